#include "foundation/preferences/workspace_layout.h"

#include "string_ids/workspace_layouts.h"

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
    const double scaled = std::trunc(value * 100.0);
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
