/*
 * Turns the fractions kept in the trace settings into whole steps and back. Each setter checks its
 * range first and otherwise returns false with the field left as it was; the getters round to the
 * nearest step.
 */
#include "imaging/trace/trace_settings.h"

#include <algorithm>

namespace {

// The corner threshold at 100 percent; the slider works in this exact value, not 4/3.
constexpr double kAlphaMaxFull = 1.333;

// Negative values fail as large unsigned ones.
bool InRange(int value, unsigned low, unsigned high)
{
    const auto v = static_cast<unsigned>(value);
    return v >= low && v <= high;
}

}  // namespace

int CZM_TraceSettings::GetThresholdLevel() const
{
    // Adding 0.5 before the cut rounds to nearest, so a level survives the round trip: 128 is
    // stored as about 0.50196 and read back as 128. The default 0.5 gives 127.5 + 0.5, also 128.
    return std::clamp(static_cast<int>(threshold * 255.0 + 0.5), 0, 255);
}

bool CZM_TraceSettings::SetThresholdLevel(int level)
{
    if (!InRange(level, 0, 255)) {
        return false;
    }
    threshold = level / 255.0;
    return true;
}

int CZM_TraceSettings::GetAlphaMaxPercent() const
{
    // The default 1.0 gives 75.02 + 0.5, cut to 75.
    return std::min(static_cast<int>(alphaMax / kAlphaMaxFull * 100.0 + 0.5), 100);
}

bool CZM_TraceSettings::SetAlphaMaxPercent(int percent)
{
    if (!InRange(percent, 0, 100)) {
        return false;
    }
    alphaMax = percent / 100.0 * kAlphaMaxFull;
    return true;
}

bool CZM_TraceSettings::SetTurdSize(int size)
{
    if (!InRange(size, 0, 100)) {
        return false;
    }
    turdSize = size;
    return true;
}

int CZM_TraceSettings::GetOptTolerancePercent() const
{
    return std::clamp(static_cast<int>(optTolerance * 100.0 + 0.5), 0, 100);
}

bool CZM_TraceSettings::SetOptTolerancePercent(int percent)
{
    if (!InRange(percent, 0, 100)) {
        return false;
    }
    optTolerance = percent / 100.0;
    return true;
}

bool CZM_TraceSettings::SetColorCount(int count)
{
    if (!InRange(count, 2, 255)) {
        return false;
    }
    colorCount = count;
    return true;
}
