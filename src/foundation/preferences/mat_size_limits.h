// CZM_MatSizeLimits: the smallest and largest mat the user may choose, per side, as the document
// keeps the two sides. The installed edition may lower the maxima at start-up; the custom mat size
// dialog and the mat-size commands read them.
#pragma once

#include <cstdint>

struct CZM_MatSizeLimits {
    static constexpr std::int32_t kDefaultMinimumMilli = 1000;  // 1 inch
    static constexpr std::int32_t kDefaultMaximumMilli = 1200000;  // 1200 inches

    std::int32_t minWidthMilli = kDefaultMinimumMilli;  // thousandths of an inch
    std::int32_t minHeightMilli = kDefaultMinimumMilli;
    std::int32_t maxWidthMilli = kDefaultMaximumMilli;
    std::int32_t maxHeightMilli = kDefaultMaximumMilli;

    /// Both sides within their limits.
    bool Allows(std::int32_t widthMilli, std::int32_t heightMilli) const
    {
        return widthMilli >= minWidthMilli && widthMilli <= maxWidthMilli && heightMilli >= minHeightMilli
            && heightMilli <= maxHeightMilli;
    }

    friend bool operator==(const CZM_MatSizeLimits&, const CZM_MatSizeLimits&) = default;
};

/// The limits of the process; main thread only.
CZM_MatSizeLimits& TheMatSizeLimits();
