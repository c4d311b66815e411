// CZM_DrawFlags: the one flags word every painter of a drawing object takes. It chooses what is
// painted (fill, stroke, node markers), how (given colours, faded, outline mode, hairlines) and
// which objects (selection filters, hidden objects, decorations standing in). Bits a painter does
// not test are passed on unchanged to overrides and decorations.
#pragma once

#include "geometry/paths/path_flags.h"

#include <cstdint>

enum class CZM_DrawFlags : std::uint32_t {
    None = 0,
    Stroke = 0x1,
    Fill = 0x2,
    Contents = 0x4,  // containers paint their children; thumbnails and previews set it
    GivenFillColor = 0x8,  // fill with the first colour argument
    GivenStrokeColor = 0x10,  // stroke with the second colour argument
    Faded = 0x20,  // fill alpha times the class-wide faded alpha
    NodeMarkers = 0x40,  // node markers and handles after the object (node editing)
    SmallMarkers = 0x80,
    GlyphNodeMarkers = 0x100,  // texts paint their glyphs' node markers only with this bit
    Highlight = 0x200,  // one device pixel in the second colour; hatches do not stand in
    NoRhinestone = 0x400,
    Preview = 0x800,  // set by the fitted previews; not read by the base painter
    Hairline = 0x1000,  // one device pixel, after every other width setting
    AtLeastHairline = 0x800000,  // unfilled objects' strokes no thinner than one device pixel
    OutlineMode = 0x2000,  // lines coloured by cut/draw type, opaque, one device pixel
    GreyWhenUnstroked = 0x4000,
    DrawHidden = 0x10000,
    NoDecorations = 0x20000,
    ThinDrawLines = 0x40000,  // outline mode: draw lines without their wide underlay
    Output = 0x80000,  // print and export: score lines skipped, patterns at output quality
    SelectedOnly = 0x200000,
    UnselectedOnly = 0x400000,
    Opaque = 0x2000000,  // fills and strokes at full opacity, groups without their own: the shape painted
    // The caller kept the object by its box, stroke and edge, and everything it paints lies within
    // those: the painter does not ask the clip again.
    Culled = 0x4000000,
};
template <> struct CZM_IsFlagSet<CZM_DrawFlags> : std::true_type { };

constexpr CZM_DrawFlags Without(CZM_DrawFlags set, CZM_DrawFlags bits)
{
    return static_cast<CZM_DrawFlags>(static_cast<std::uint32_t>(set) & ~static_cast<std::uint32_t>(bits));
}

constexpr bool HasAny(CZM_DrawFlags set, CZM_DrawFlags bits)
{
    return (set & bits) != CZM_DrawFlags::None;
}
