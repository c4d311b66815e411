/*
 * Both entry points reduce their input to a source rectangle in inches, let Place find the scale
 * that fits it into the target box, and hand both to PaintPlaced, which sets the transform and
 * draws the objects in list order. The source is either the objects' own extent or a given tile,
 * which is also clipped. When no usable scale comes out, nothing is painted. PaintPlaced leaves
 * its transform on the context, so its callers bracket it with Save and Restore.
 */
#include "objects/draw/fitted_previews.h"

#include "objects/draw/draw_context.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

// Flags of every preview: stroke, fill, containers' contents, the preview bit and hidden objects.
constexpr CZM_DrawFlags kPreviewFlags = CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents
    | CZM_DrawFlags::Preview | CZM_DrawFlags::DrawHidden;
// kPreviewFlags holds neither GivenFillColor nor GivenStrokeColor, so this value does not choose
// the preview's colours.
constexpr std::uint32_t kUnusedColor = 0x00FF0000;

/// A source picture of width × height inches with its top-left corner at origin.
struct Source {
    double width = 1.0;
    double height = 1.0;
    CZM_PointD origin;
};

/// The scale that fits the source into the box, aspect kept, and the fitted size in inches.
struct Placement {
    double scale = 0.0;
    double fittedWidth = 0.0;
    double fittedHeight = 0.0;
    double boxWidth = 0.0;
    double boxHeight = 0.0;
};

std::optional<Placement> Place(const Source& source, const ZM_ImageRect& rect)
{
    Placement p;
    p.boxWidth = rect.Width() / kUnits;
    p.boxHeight = rect.Height() / kUnits;
    // The negated comparison refuses NaN as well as zero and negative sizes.
    if (!(p.boxWidth > 0.0) || !(p.boxHeight > 0.0))
        return std::nullopt;
    // Full width is tried first, then full height if that comes out too tall. A source 2 wide and
    // 4 tall in a 1 by 1 box would be 2 tall, so it becomes 0.5 by 1 at scale 0.25.
    p.fittedWidth = p.boxWidth;
    p.fittedHeight = source.height / source.width * p.boxWidth;
    if (p.fittedHeight > p.boxHeight) {
        p.fittedWidth = source.width / source.height * p.boxHeight;
        p.fittedHeight = p.boxHeight;
    }
    p.scale = p.fittedWidth / source.width;
    if (!(p.scale > 0.0) || !std::isfinite(p.scale))
        return std::nullopt;
    return p;
}

/// Scales and centres the source in the box, paints the objects and restores the context.
void PaintPlaced(const CZM_ObjectList& objects, CZM_DrawContext& context, const ZM_ImageRect& rect,
                 const Source& source, const Placement& p)
{
    const double s = p.scale;
    const double previousScale = context.GetScale();
    context.Scale(s, s);
    context.SetScale(s);
    // These translations come after the scaling, so page distances are divided by s. A source
    // point q lands at s × (q - origin), plus half the spare room, plus the box's corner.
    context.Translate(-(source.origin.x * kUnits - (p.boxWidth - p.fittedWidth) * 0.5 * kUnits / s),
                      -(source.origin.y * kUnits - (p.boxHeight - p.fittedHeight) * 0.5 * kUnits / s));
    context.Translate(rect.left / s, rect.top / s);
    context.SetLineWidth(1.0 / s);
    for (CZM_TalvoObject* object : objects) {
        // DrawObjectsInTile passes its list unfiltered, so null entries have to be skipped here.
        if (object)
            object->Draw(context, kPreviewFlags, kUnusedColor, kUnusedColor);
    }
    context.SetScale(previousScale);
}

// Needs a non-empty list without nulls, which DrawObjectsFitted ensures. Bounds arrive in internal
// units and are divided down to inches; positions are already in inches.
Source SourceOf(const CZM_ObjectList& objects)
{
    Source source;
    if (objects.size() == 1) {
        source.width = objects.front()->GetWidth();
        source.height = objects.front()->GetHeight();
        source.origin = objects.front()->GetPosition();
    } else {
        double left = 999999.0, right = -9999999.0, top = 999999.0, bottom = -9999999.0;
        source.origin = {999999.0, 999999.0};
        for (const CZM_TalvoObject* object : objects) {
            double l = 0, r = 0, t = 0, b = 0;
            object->GetBoundsRaw(l, r, t, b);
            left = std::min(left, l);
            right = std::max(right, r);
            top = std::min(top, t);
            bottom = std::max(bottom, b);
            source.origin.x = std::min(source.origin.x, object->GetPosition().x);
            source.origin.y = std::min(source.origin.y, object->GetPosition().y);
        }
        source.width = (right - left) / kUnits;
        source.height = (bottom - top) / kUnits;
    }
    // A straight horizontal or vertical line has no extent one way; one inch stands in, as Place
    // divides by both sizes.
    if (source.width == 0.0)
        source.width = 1.0;
    if (source.height == 0.0)
        source.height = 1.0;
    return source;
}

}  // namespace

void DrawObjectsFitted(const CZM_ObjectList& objects, CZM_DrawContext& context, const ZM_ImageRect& rect)
{
    CZM_ObjectList present;
    std::copy_if(objects.begin(), objects.end(), std::back_inserter(present),
                 [](auto* o) { return o != nullptr; });
    context.Save();
    if (!present.empty()) {
        const Source source = SourceOf(present);
        if (const std::optional<Placement> placement = Place(source, rect))
            PaintPlaced(present, context, rect, source, *placement);
    }
    context.Restore();
}

void DrawObjectsInTile(const CZM_ObjectList& objects, const ZM_ImageRect& tile, CZM_DrawContext& context,
                       const ZM_ImageRect& rect)
{
    Source source;
    source.width = tile.Width() / kUnits;
    source.height = tile.Height() / kUnits;
    if (source.width == 0.0)
        source.width = 1.0;
    if (source.height == 0.0)
        source.height = 1.0;
    source.origin = {tile.left / kUnits, tile.top / kUnits};
    const std::optional<Placement> placement = Place(source, rect);
    context.Save();
    if (placement) {
        const double s = placement->scale;
        const double clipWidth = tile.Width() * s;
        const double clipHeight = tile.Height() * s;
        // The clip is set before PaintPlaced scales the context, so it is given in the box's own
        // units. Its offset drops the fraction: 51 units of spare height put it 25 down.
        context.ClipToRect(rect.left + std::trunc((rect.Width() - clipWidth) * 0.5),
                           rect.top + std::trunc((rect.Height() - clipHeight) * 0.5), clipWidth, clipHeight);
        PaintPlaced(objects, context, rect, source, *placement);
    }
    context.Restore();
}
