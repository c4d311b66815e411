// CZM_MatSizeLimits: the smallest and largest mat the program accepts, per side, in 1/1000 inch.
// Start-up narrows them for install bundles with smaller cutters; the mat dialogs check against
// them. One record for the whole process, written on the main thread at start-up only.
#pragma once

#include <cstdint>

struct CZM_MatSizeLimits {
    std::int32_t minWidth = 1000;
    std::int32_t maxWidth = 1200000;
    std::int32_t minHeight = 1000;
    std::int32_t maxHeight = 1200000;
};

/// The process's limits.
CZM_MatSizeLimits& TheMatSizeLimits();
