// CZM_TalvoMatStyle: the colours and label of one look of the mat picture, and the rectangles the
// mat painter lays out for it (pixels of the mat layer before scrolling). Colours are packed
// 0xAABBGGRR; the painter uses the low three bytes.
#pragma once

#include "foundation/images/image.h"
#include "foundation/strings/string.h"

#include <cstdint>

struct CZM_TalvoMatStyle {
    // Filled by the painter.
    ZM_ImageRect inner;  // the cutting area widened left and right over the tick bands
    ZM_ImageRect band;  // the cutting area widened up and down over the tick bands
    ZM_ImageRect mat;  // the mat body
    ZM_ImageRect grid;  // the cutting area: exactly the mat's size in inches

    // Chosen by the style.
    std::uint32_t background = 0;
    std::uint32_t matColor = 0;
    std::uint32_t innerColor = 0;
    std::uint32_t minorGrid = 0;  // grid subdivisions, half-inch circles
    std::uint32_t majorGrid = 0;  // grid lines, whole-inch circles, the cuttable-area frame
    std::uint32_t ticks = 0;
    std::uint32_t label = 0;
    std::uint32_t numbers = 0;
    CZM_String text;  // printed in the four corners of the mat
    bool roundedInner = false;  // the cutting area as two overlapping rounded rectangles

    /// The standard cutters' look: blue mat on a cream ground.
    static CZM_TalvoMatStyle Default();
    /// The dark look of the reseller's cutters and the cut plug-ins, with a corner label.
    static CZM_TalvoMatStyle Named(std::string_view text);
};
