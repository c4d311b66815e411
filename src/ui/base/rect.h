// ZM_RECT: the framework's rectangle in pixels. Sizes are right - left and bottom - top.
#pragma once

#include <cstdint>

struct ZM_RECT {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    std::int32_t Width() const { return right - left; }
    std::int32_t Height() const { return bottom - top; }
    friend bool operator==(const ZM_RECT&, const ZM_RECT&) = default;
};
