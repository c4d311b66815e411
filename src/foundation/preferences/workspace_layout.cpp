#include "foundation/preferences/workspace_layout.h"

#include "string_ids/workspace_layouts.h"

#include <algorithm>
#include <cmath>
#include <limits>

CZM_WorkspaceLayout::CZM_WorkspaceLayout()
    : name(strings::WorkspaceLayoutDefaultName)
{ }

bool CZM_WorkspaceLayout::CopyFrom(const CZM_WorkspaceLayout* source)
{
    if (!source) {
        return false;
    }
    if (source != this) {
        *this = *source;
    }
    return savedByUser;
}

double HundredthsToDouble(std::int32_t hundredths)
{
    return static_cast<double>(hundredths / 100) + static_cast<double>(hundredths % 100) / 100.0;
}

std::int32_t DoubleTimes100(double value)
{
    // Decimal sizes are rarely exact in binary: 8.2 x 100 is 819.99999999999989. A nudge of a few
    // parts in 10^12 away from zero lets such products reach the hundredth they stand for before
    // the cut, without lifting any value that is truly below it.
    const double product = value * 100.0;
    const double scaled
        = std::trunc(product + std::copysign(1e-9 * std::max(1.0, std::abs(product)), product));
    if (std::isnan(scaled)) {
        return 0;
    }
    if (scaled <= std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (scaled >= std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(scaled);
}
