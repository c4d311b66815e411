#include "exchange/blend_picture.h"

#include "foundation/images/image.h"
#include "geometry/math/matrix.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/object_image.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>

namespace {

/// Pixels per inch of the printed picture, and its largest side.
constexpr double kResolution = 150.0;
constexpr double kMaxSide = 4096.0;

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
    const double scale = kResolution / CZM_TalvoObject::kUnitsPerInch;
    if (!area || !(area->Width() > 0.0 && area->Height() > 0.0) || !(area->Width() * scale < kMaxSide)
        || !(area->Height() * scale < kMaxSide))
        return nullptr;
    const int w = static_cast<int>(std::ceil(area->Width() * scale));
    const int h = static_cast<int>(std::ceil(area->Height() * scale));
    CZM_DrawContext context;
    if (!context.Create(w, h, CZM_SurfaceKind::Argb32))
        return nullptr;
    if (!isolated)
        context.FillRect({0, 0, w, h}, 0xFFFFFFFF);  // the paper beneath the drawing
    const auto flags
        = CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents | CZM_DrawFlags::Output;
    context.Save();
    context.Scale(scale, scale);
    context.SetScale(scale);
    context.Translate(-area->left, -area->top);
    backdrop.Draw(context, flags, 0, 0);
    cairo_t* cr = context.GetCairo();
    cairo_push_group(cr);
    layer.Draw(context, flags, 0, 0);
    cairo_pop_group_to_source(cr);
    cairo_set_operator(cr, OperatorOf(mode));
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    context.Restore();
    context.SetScale(1.0);
    context.Flush();
    context.MarkDirty();
    CZM_Image picture;
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    image->TakeNewFileNames();
    if (!context.CopyToImage(picture) || !image->StorePng(picture.EncodePng(), false)
        || !image->SaveThumbnail(picture))
        return nullptr;
    image->SetPixelSize(w, h);
    image->SetResolution(static_cast<int>(kResolution), static_cast<int>(kResolution));
    image->RegisterStoredFiles();
    image->SetRectangleOutline();
    CZM_Matrix place;
    place.m[0][0] = 1.0 / scale;
    place.m[1][1] = 1.0 / scale;
    place.m[2][0] = area->left;
    place.m[2][1] = area->top;
    image->SetMatrices(place);
    image->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    return image;
}
