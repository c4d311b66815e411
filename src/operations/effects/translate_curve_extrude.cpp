/*
 * Sweeps an object's outline into black side faces and paints them with the red front into a
 * bitmap. TranslateOutline drives the base walk: the MoveTo, LineTo and CurveTo overrides record
 * the unsplit outline in front_ and pass each step on to the base, and the Emit overrides build
 * one face for each edge they receive, starting at previous_. The corners of the faces grow the
 * base's bounds, from which Render sizes its bitmap. Set dx, dy, depth and perspective before
 * TranslateOutline; Render only reads what that walk stored.
 */
#include "operations/effects/translate_curve_extrude.h"

#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"

#include <cmath>

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kRed = 0xFF0000FF;  // 0x00BBGGRR
constexpr double kMargin = 50.0;

void Trace(CZM_DrawContext& context, const CZM_TalvoPath& path)
{
    bool first = true;
    const auto& nodes = path.Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const CZM_TalvoPathNode& node = *nodes[i];
        if (first) {
            if (!node.IsAnchor()) {
                continue;
            }
            context.MoveTo(node.x, node.y);
            first = false;
        } else if (node.IsAnchor()) {
            context.LineTo(node.x, node.y);
        } else if (i + 2 < nodes.size()) {
            // An off-curve node and the next one are the two controls, and the third is the end
            // anchor. For anchor, control, control, anchor the curve starts at i = 1 and i ends on
            // 3. Controls without two followers are dropped.
            context.CurveTo(node.x, node.y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                            nodes[i + 2]->y);
            i += 2;
        }
    }
    if (!first) {
        context.ClosePath();
    }
}

}  // namespace

CZM_TalvoTranslateCurve_Extrude::CZM_TalvoTranslateCurve_Extrude()
    : front_(std::make_unique<CZM_TalvoPathList>())
{ }

CZM_TalvoTranslateCurve_Extrude::~CZM_TalvoTranslateCurve_Extrude() = default;

bool CZM_TalvoTranslateCurve_Extrude::TranslateOutline(const CZM_TalvoObject* object)
{
    // A null object returns before anything is reset, so the faces and front of the last walk stay
    // in place.
    if (object == nullptr) {
        return false;
    }
    const CZM_TalvoPathList& outline = object->GetOutlinePaths(CZM_OutlineRequest::Any);
    (void)Prepare();
    BeginRun(frame_);
    front_ = std::make_unique<CZM_TalvoPathList>();
    frontPath_.reset();
    for (const CZM_TalvoPath* path : outline.Paths()) {
        (void)TranslatePath(path);
    }
    (void)Finish();
    sides_ = TakeOutput();
    return sides_ != nullptr;
}

void CZM_TalvoTranslateCurve_Extrude::CloseFrontPath()
{
    if (frontPath_) {
        (void)frontPath_->CloseIfEndsMeet();
        frontPath_->RecomputeBounds();
        (void)front_->AddPath(std::move(frontPath_));
    }
}

void CZM_TalvoTranslateCurve_Extrude::MoveTo(CZM_PointD p)
{
    // A new subpath ends the one before it; the last subpath has no successor, so Finish closes
    // that one.
    CloseFrontPath();
    frontPath_ = std::make_unique<CZM_TalvoPath>();
    frontPath_->StartAt(p.x, p.y);
    CZM_TalvoTranslateCurve::MoveTo(p);
}

void CZM_TalvoTranslateCurve_Extrude::LineTo(CZM_PointD p)
{
    if (frontPath_) {
        frontPath_->LineTo(p.x, p.y);
    }
    CZM_TalvoTranslateCurve::LineTo(p);
}

void CZM_TalvoTranslateCurve_Extrude::CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p)
{
    if (frontPath_) {
        frontPath_->CurveTo(c1.x, c1.y, c2.x, c2.y, p.x, p.y);
    }
    CZM_TalvoTranslateCurve::CurveTo(c1, c2, p);
}

bool CZM_TalvoTranslateCurve_Extrude::Finish()
{
    CloseFrontPath();
    return true;
}

CZM_PointD CZM_TalvoTranslateCurve_Extrude::Back(CZM_PointD p) const
{
    // With depth 20 and dx 96 the shift is 20 in x. In perspective mode the result is (p + t * d)
    // / (1 + t) with t = depth / 96, so depth 96 lands halfway between p and (dx, dy), and a point
    // at (dx, dy) stays put.
    CZM_PointD back {p.x + depth / 96.0 * dx, p.y + depth / 96.0 * dy};
    if (perspective) {
        const double shrink = (depth + 96.0) / 96.0;
        back = {back.x / shrink, back.y / shrink};
    }
    return back;
}

void CZM_TalvoTranslateCurve_Extrude::EmitMoveTo(CZM_PointD p)
{
    previous_ = p;
}

void CZM_TalvoTranslateCurve_Extrude::EmitLineTo(CZM_PointD p)
{
    const CZM_PointD q = previous_;
    // The corners run q, p, backP, backQ, around the face; swapping the two back corners would
    // cross its sides.
    const CZM_PointD backP = Back(p);
    const CZM_PointD backQ = Back(q);
    if (CZM_TalvoPathList* out = Output()) {
        (void)out->MoveTo(q.x, q.y, CZM_PathEnd::CloseIfEndsMeet);
        out->LineTo(p.x, p.y);
        out->LineTo(backP.x, backP.y);
        out->LineTo(backQ.x, backQ.y);
        out->LineTo(q.x, q.y);
        (void)out->EndPath(CZM_PathEnd::Close);
    }
    // The back corners may lie outside the outline, so they must count in the bounds or Render
    // would cut them off.
    for (const CZM_PointD corner : {q, p, backP, backQ}) {
        ExtendBounds(corner);
    }
    previous_ = p;
}

void CZM_TalvoTranslateCurve_Extrude::EmitCurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p)
{
    // The piece is swept as its control polygon, which gives three faces.
    EmitLineTo(c1);
    EmitLineTo(c2);
    EmitLineTo(p);
}

std::unique_ptr<CZM_Image> CZM_TalvoTranslateCurve_Extrude::Render(int& originX, int& originY) const
{
    // The bounds are inverted when nothing extended them. A y bound that is not finite is caught
    // by the size test below, whose negated form also refuses NaN.
    if (!sides_ || !std::isfinite(MinX()) || !std::isfinite(MaxX()) || MinX() > MaxX() || MinY() > MaxY()) {
        return nullptr;
    }
    const double width = std::trunc(MaxX() - MinX() + 2.0 * kMargin);
    const double height = std::trunc(MaxY() - MinY() + 2.0 * kMargin);
    // A bitmap of the extrusion's whole size, one pixel per unit: an enormous outline would ask
    // for gigabytes, so it is refused.
    if (!(width <= kMaxSide && height <= kMaxSide && width * height <= static_cast<double>(kMaxPixels))) {
        return nullptr;
    }
    // For MinX 10.5 and MaxX 60.2 the width is 149 and originX is -39, so the leftmost point is
    // drawn at 49.5.
    originX = static_cast<int>(std::trunc(MinX() - kMargin));
    originY = static_cast<int>(std::trunc(MinY() - kMargin));
    CZM_DrawContext context;
    if (!context.Create(static_cast<int>(width), static_cast<int>(height), CZM_SurfaceKind::Argb32)) {
        return nullptr;
    }
    context.PaintColor(kWhite);
    context.Translate(-originX, -originY);
    context.SetColor(kBlack);
    // Each face is filled by itself, so overlapping faces add up instead of cancelling each other.
    for (const CZM_TalvoPath* face : sides_->Paths()) {
        Trace(context, *face);
        context.Fill();
    }
    context.SetColor(kRed);
    // The front goes on last, over the faces, and its paths are filled together under the even-odd
    // rule so that holes stay open.
    context.SetFillRule(CZM_FillRule::EvenOdd);
    for (const CZM_TalvoPath* path : front_->Paths()) {
        Trace(context, *path);
    }
    context.Fill();
    return context.ToImage();
}
