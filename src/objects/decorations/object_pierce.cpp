/*
 * Turns an outline into points at equal distances and draws them as crosses. Generate flattens a
 * copy of the source's outline, walks its contours and writes the points as nodes of open paths,
 * which Draw later reads back. The points are therefore ordinary path geometry and no separate
 * list of them exists. Clones carry the settings but not the link to the source.
 */
#include "objects/decorations/object_pierce.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;  // packed 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
// A mark therefore covers 8 by 8 units, centred on its point.
constexpr double kCross = 4.0;  // half the side of a pierce mark, internal units
/// Points beyond this many per contour are not placed: a damaged spacing must not stall.
constexpr double kMaxPoints = 100000.0;

}  // namespace

CZM_TalvoObjectPierce::CZM_TalvoObjectPierce()
{
    SetKind(CZM_ObjectKind::Pierce);
}

CZM_TalvoObjectPierce::~CZM_TalvoObjectPierce() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectPierce::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectPierce>();
}

bool CZM_TalvoObjectPierce::Generate(const CZM_TalvoObject* source, const CZM_TalvoPierceSettings* settings)
{
    // The source is remembered without being owned, and even when the call goes on to fail.
    source_ = source;
    if (!source || !settings)
        return false;
    settings_ = *settings;
    // The old paths are cleared before the spacing is checked, so a bad spacing returns false and
    // leaves the object empty.
    GetPathList().Clear();
    const double step = settings_.spacing * kUnitsPerInch;
    if (!std::isfinite(step) || step <= 0.0)
        return false;

    // Works on a private copy, so the source keeps its curves. After flattening, distances can be
    // measured along straight segments.
    CZM_TalvoPathList flat;
    flat.AppendCopies(&source->GetOutlinePaths(CZM_OutlineRequest::Any), CZM_PathCopy::BakeCurrent);
    flat.FlattenAll(5.0, 1.0, false);
    CZM_TalvoPathList& paths = GetPathList();
    for (const CZM_TalvoPath* contour : flat.Paths()) {
        const auto& nodes = contour->Nodes();
        if (nodes.empty())
            continue;
        double length = 0.0;
        for (std::size_t i = 1; i < nodes.size(); ++i)
            length += std::hypot(nodes[i]->x - nodes[i - 1]->x, nodes[i]->y - nodes[i - 1]->y);
        if (contour->IsClosed())
            length += std::hypot(nodes.front()->x - nodes.back()->x, nodes.front()->y - nodes.back()->y);
        // An overlong contour is skipped on its own; the others still get points and the result is
        // still true.
        if (length / step > kMaxPoints)
            continue;

        CZM_TalvoPath* pierce = paths.MoveTo(nodes.front()->x, nodes.front()->y, CZM_PathEnd::AsIs);
        if (pierce)
            pierce->SetPierce(true);
        // Distances run on across corners. With a step of 4 and two segments of 10, points fall at
        // 4 and 8 on the first; the next, at 12, lies on the second at t = (12 - 10) / 10 = 0.2. A
        // corner gets no point of its own.
        double walked = 0.0;  // length from the start to the current segment's start
        double next = step;  // distance of the next point from the start
        // A closed contour has one segment more, from the last node back to the first, which the
        // modulo below provides.
        const std::size_t segments = contour->IsClosed() ? nodes.size() : nodes.size() - 1;
        for (std::size_t i = 0; i < segments; ++i) {
            const CZM_TalvoPathNode& from = *nodes[i];
            const CZM_TalvoPathNode& to = *nodes[(i + 1) % nodes.size()];
            const double segment = std::hypot(to.x - from.x, to.y - from.y);
            // Segments of zero length from doubled nodes are passed over, as t would divide by
            // zero. The small tolerance keeps a point that rounding pushes just past the segment's
            // end. On a closed contour of length 40 with step 4, the last point, at 40, falls on
            // the start.
            while (segment > 0.0 && next <= walked + segment + 1e-9) {
                const double t = (next - walked) / segment;
                paths.LineTo(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t);
                next += step;
            }
            walked += segment;
        }
        if (CZM_TalvoPath* ended = paths.EndPath(CZM_PathEnd::AsIs))
            ended->SetPierce(true);
    }
    SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    return true;
}

// One factor keeps the proportions: for 1.1 and 0.7 the distances from 1 are 0.1 and 0.3, so both
// directions scale by 0.7.
void CZM_TalvoObjectPierce::ScaleUniform(double sx, double sy)
{
    const double factor = std::abs(sx - 1.0) > std::abs(sy - 1.0) ? sx : sy;
    Scale(factor, factor, CZM_TransformFlags::None);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectPierce::Clone(CZM_CloneFlags what,
                                                              CZM_PropertyFlags properties) const
{
    auto clone = std::make_unique<CZM_TalvoObjectPierce>();
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, *clone);
    if (Has(what, CZM_CloneFlags::Geometry)) {
        // The points are made again from the owner; only the placement travels.
        clone->ClearIf(true);
        clone->SetTransform(GetMatrix(), CZM_TransformFlags::Store);
    } else {
        clone->RefreshGeometry(CZM_TransformFlags::None);
    }
    // The settings travel, but source_ stays null in the clone until Generate is called on it.
    clone->settings_ = settings_;
    std::uint32_t fill = 0;
    (void)GetFillColor(fill);
    clone->SetFillColor(fill);
    if (Has(properties, CZM_PropertyFlags::Names)) {
        clone->SetLibraryName(GetLibraryName());
        clone->SetName(GetName());
    }
    return clone;
}

void CZM_TalvoObjectPierce::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                 std::uint32_t)
{
    using F = CZM_DrawFlags;
    const bool outlineMode = Has(flags, F::OutlineMode);
    if (!HasAny(flags, F::Stroke | F::Fill | F::OutlineMode))
        return;
    context.Save();
    context.SetColorAlpha(a, Has(flags, F::Faded) ? GetFadedAlpha() : 1.0);
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    (void)GetStyle(style);
    // In the two blackout styles the marks of inner contours are left out.
    const bool outerOnly = style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
    // One screen pixel in drawing units: 0.25 at a zoom of 4. The lower bound prevents a division
    // by zero.
    const double pixel = 1.0 / std::max(GetViewZoom(), 1e-6);
    for (const CZM_TalvoPath* path : GetPathList().Paths()) {
        if (outerOnly && path->IsInner())
            continue;
        const auto& nodes = path->Nodes();
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const CZM_TalvoPathNode& node = *nodes[i];
            if (node.type != CZM_NodeType::Anchor)
                continue;
            // The crosses of one path are collected and stroked together at the end of the loop.
            context.MoveTo(node.x - kCross, node.y - kCross);
            context.LineTo(node.x + kCross, node.y + kCross);
            context.MoveTo(node.x + kCross, node.y - kCross);
            context.LineTo(node.x - kCross, node.y + kCross);
        }
        if (outlineMode) {
            CZM_CutDrawType type = CZM_CutDrawType::Cut;
            (void)GetCutDrawType(type);
            context.SetLineWidth(pixel);
            if (type == CZM_CutDrawType::Cut) {
                context.SetColor(kRed);
            } else if (type == CZM_CutDrawType::Draw) {
                // A wide translucent band goes under the thin line. The same crosses are stroked
                // twice, so the first stroke has to keep the path, and width and miter limit are
                // set back in between.
                if (!Has(flags, F::ThinDrawLines)) {
                    context.SetMiterLimit(5.0);
                    context.SetLineWidth(10.0 * pixel);
                    context.SetColorAlpha(GetStrokeColor(), 0.6);
                    context.Stroke(true);
                    context.SetMiterLimit(10.0);
                    context.SetLineWidth(pixel);
                }
                context.SetColor(kBlue);
            } else {
                context.SetColor(kGreen);
            }
        }
        context.Stroke();
    }
    context.Restore();
}
