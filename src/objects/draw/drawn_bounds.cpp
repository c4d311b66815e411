#include "objects/draw/drawn_bounds.h"

#include "objects/object.h"
#include "objects/styles/stroke_frame.h"

#include <algorithm>

namespace {

std::optional<CZM_Bounds> Intersect(const CZM_Bounds& a, const CZM_Bounds& b)
{
    const CZM_Bounds both {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                           std::min(a.bottom, b.bottom)};
    if (both.left > both.right || both.top > both.bottom) {
        return std::nullopt;
    }
    return both;
}

void Include(std::optional<CZM_Bounds>& into, const CZM_Bounds& box)
{
    if (into) {
        into->Unite(box);
    } else {
        into = box;
    }
}

/// The widest stroke of the object and everything below it, internal units.
double WidestStroke(const CZM_TalvoObject& object)
{
    double widest = 0.0;
    CZM_StrokeType type {};
    double width = 0.0;
    // A picture keeps the stroke settings it was made with but paints only its pixels.
    const bool stroked = !object.IsGroup() && object.GetKind() != CZM_ObjectKind::Image;
    if (stroked && object.GetStrokeType(type) == CZM_QueryAnswer::Same && type != CZM_StrokeType::None
        && object.GetStrokeWidth(width) == CZM_QueryAnswer::Same) {
        const CZM_Matrix& frame = object.GetPaintedStrokeFrame();
        widest = CZM_Matrix::IsIdentity(frame) ? width : width * stroke_frame::LargestStretch(frame);
    }
    for (const auto& child : object.Children()) {
        widest = std::max(widest, WidestStroke(*child));
    }
    return widest;
}

/// An object drawn as one piece (a shape, a picture, a text with its glyphs): its tight box and
/// half its widest stroke around it.
std::optional<CZM_Bounds> PieceBounds(const CZM_TalvoObject& object)
{
    const CZM_Bounds& box = object.GetTightBox();
    if (box.IsAllZero()) {
        return std::nullopt;  // as for the tight box: no outline
    }
    const double half = WidestStroke(object) / 2.0;
    return CZM_Bounds {box.left - half, box.top - half, box.right + half, box.bottom + half};
}

}  // namespace

std::optional<CZM_Bounds> DrawnBounds(const CZM_TalvoObject& object)
{
    const CZM_ObjectKind kind = object.GetKind();
    const bool container = kind == CZM_ObjectKind::Root || CZM_TalvoObject::IsContainerKind(kind);
    if (!container || !object.HasChildren()) {
        return PieceBounds(object);
    }
    // As painting has it: the root and layer folders pass their children on unclipped; in other
    // containers a clip child draws nothing and clips the siblings after it, up to the next one.
    const bool passThrough = kind == CZM_ObjectKind::Root || kind == CZM_ObjectKind::LayerFolder;
    std::optional<CZM_Bounds> drawn;
    std::optional<CZM_Bounds> clip;
    bool clipping = false;
    for (const auto& child : object.Children()) {
        if (!passThrough && child->GetKind() == CZM_ObjectKind::ClipChild) {
            const CZM_Bounds& outline = child->GetTightBox();
            clip = outline.IsAllZero() ? std::nullopt : std::optional(outline);
            clipping = true;
            continue;
        }
        std::optional<CZM_Bounds> box = DrawnBounds(*child);
        if (box && clipping) {
            box = clip ? Intersect(*box, *clip) : std::nullopt;  // an empty clip shows nothing
        }
        if (box) {
            Include(drawn, *box);
        }
    }
    return drawn;
}
