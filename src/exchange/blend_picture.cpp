/*
 * Turns a blend mode's name into a mode, and renders a layer mixed into its backdrop by that mode
 * as a picture object. The canvas covers the layer's drawn box, so the backdrop counts just where
 * the layer can paint. The backdrop goes down first, then the layer is composited over it in one
 * step with the matching Cairo operator.
 */
#include "exchange/blend_picture.h"

#include "exchange/printed_picture.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/object.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace {

// The switch has no default, so a compiler that checks enum switches can point out a mode added
// without an operator; a value outside the enum paints plainly over.
cairo_operator_t OperatorOf(CZM_BlendMode mode)
{
    switch (mode) {
    case CZM_BlendMode::Multiply:
        return CAIRO_OPERATOR_MULTIPLY;
    case CZM_BlendMode::Screen:
        return CAIRO_OPERATOR_SCREEN;
    case CZM_BlendMode::Overlay:
        return CAIRO_OPERATOR_OVERLAY;
    case CZM_BlendMode::Darken:
        return CAIRO_OPERATOR_DARKEN;
    case CZM_BlendMode::Lighten:
        return CAIRO_OPERATOR_LIGHTEN;
    case CZM_BlendMode::ColorDodge:
        return CAIRO_OPERATOR_COLOR_DODGE;
    case CZM_BlendMode::ColorBurn:
        return CAIRO_OPERATOR_COLOR_BURN;
    case CZM_BlendMode::HardLight:
        return CAIRO_OPERATOR_HARD_LIGHT;
    case CZM_BlendMode::SoftLight:
        return CAIRO_OPERATOR_SOFT_LIGHT;
    case CZM_BlendMode::Difference:
        return CAIRO_OPERATOR_DIFFERENCE;
    case CZM_BlendMode::Exclusion:
        return CAIRO_OPERATOR_EXCLUSION;
    case CZM_BlendMode::Hue:
        return CAIRO_OPERATOR_HSL_HUE;
    case CZM_BlendMode::Saturation:
        return CAIRO_OPERATOR_HSL_SATURATION;
    case CZM_BlendMode::Color:
        return CAIRO_OPERATOR_HSL_COLOR;
    case CZM_BlendMode::Luminosity:
        return CAIRO_OPERATOR_HSL_LUMINOSITY;
    }
    return CAIRO_OPERATOR_OVER;
}

}  // namespace

std::optional<CZM_BlendMode> BlendModeNamed(std::string_view name)
{
    // "color-dodge" and "ColorDodge" alike: letters only, in lower case.
    std::string key;
    for (const char c : name) {
        // Only hyphens are dropped, so a name with a space in it matches nothing. The cast is
        // needed because tolower is undefined for negative char values.
        if (c != '-')
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static constexpr std::pair<std::string_view, CZM_BlendMode> kModes[] = {
        {"multiply", CZM_BlendMode::Multiply},     {"screen", CZM_BlendMode::Screen},
        {"overlay", CZM_BlendMode::Overlay},       {"darken", CZM_BlendMode::Darken},
        {"lighten", CZM_BlendMode::Lighten},       {"colordodge", CZM_BlendMode::ColorDodge},
        {"colorburn", CZM_BlendMode::ColorBurn},   {"hardlight", CZM_BlendMode::HardLight},
        {"softlight", CZM_BlendMode::SoftLight},   {"difference", CZM_BlendMode::Difference},
        {"exclusion", CZM_BlendMode::Exclusion},   {"hue", CZM_BlendMode::Hue},
        {"saturation", CZM_BlendMode::Saturation}, {"color", CZM_BlendMode::Color},
        {"luminosity", CZM_BlendMode::Luminosity},
    };
    for (const auto& [known, mode] : kModes) {
        if (key == known)
            return mode;
    }
    return std::nullopt;
}

std::unique_ptr<CZM_TalvoObject> NewBlendPicture(CZM_TalvoObject& layer, CZM_TalvoObject& backdrop,
                                                 CZM_BlendMode mode, bool isolated)
{
    layer.UpdateBoundsFromChildren();
    const std::optional<CZM_Bounds> area = DrawnBounds(layer);
    auto canvas = area ? CZM_PrintedCanvas::Over(*area) : nullptr;
    if (!canvas)
        return nullptr;
    CZM_DrawContext& context = canvas->Context();
    // The base changes the mix: Difference of a 0.2 grey with white gives 0.8, while over nothing
    // the grey stays 0.2.
    if (!isolated)
        context.FillRect({0, 0, canvas->Width(), canvas->Height()}, 0xFFFFFFFF);  // the paper
    canvas->Draw(backdrop);
    cairo_t* cr = context.GetCairo();
    // The group lets the layer's parts paint over each other first, so the mode applies once to
    // the result. Where two opaque 0.5 greys overlap, Multiply then halves the backdrop instead of
    // quartering it.
    cairo_push_group(cr);
    canvas->Draw(layer);
    cairo_pop_group_to_source(cr);
    // Set after the pop, because popping a group restores the graphics state saved by the push.
    cairo_set_operator(cr, OperatorOf(mode));
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    return canvas->TakePicture();
}
