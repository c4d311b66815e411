/*
 * Lays stones along or inside an object's outline and draws them as circles with a picture on top.
 * Build copies and flattens the owner's outline, Layout picks one of two placement methods, and
 * both send their candidates through TryPlaceStone, which refuses crowded ones. BuildStoneOutlines
 * then prepares the picture and turns the accepted boxes into paths, which Draw uses for the
 * outlines and for placing the picture. SetRhinestone skips the layout and makes a single stone
 * where the object stands.
 */
#include "objects/decorations/object_rhinestone.h"

#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"
#include "objects/operations/clipper_adapter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kRed = 0x0000FF;  // packed 0x00BBGGRR
constexpr std::uint32_t kBlue = 0xFF0000;
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr char kSquareStone[] = "Stone Sq.svg";
/// 4/3 (sqrt(2) - 1) with sqrt(2) - 1 in single precision: the handle length of a quarter circle.
constexpr double kQuarterHandle = 4.0 * 0.41421353816986084 / 3.0;

bool UsableLength(double millimetres)
{
    return std::isfinite(millimetres) && millimetres > 0.0;
}

/// Half-way from each colour byte of the picture to the stone colour; white stays white.
std::uint32_t Tinted(std::uint32_t colour, std::uint32_t stone)
{
    // The top byte is ignored in this test, and white is returned with that byte unchanged.
    if ((colour & 0xFFFFFF) == 0xFFFFFF)
        return colour;
    std::uint32_t out = 0xFF000000;
    for (int shift = 0; shift < 24; shift += 8) {
        // Bytes are averaged one by one and rounded down: 0x40 in the picture and 0xC0 in the
        // stone give 0x80.
        const std::uint32_t mixed = (((colour >> shift) & 0xFF) + ((stone >> shift) & 0xFF)) / 2;
        out |= mixed << shift;
    }
    return out;
}

/// A point of the cubic from p0 over c1 and c2 to p3.
CZM_PointD Bezier(CZM_PointD p0, CZM_PointD c1, CZM_PointD c2, CZM_PointD p3, double t)
{
    const double u = 1.0 - t;
    return {u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
            u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
}

/// Emits a path's nodes into the context: anchors as lines, control pairs as curves.
void EmitPath(CZM_DrawContext& context, const CZM_TalvoPath& path)
{
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    // Drawing has to start at an anchor, so leading control nodes are passed over; a path without
    // an anchor emits nothing.
    while (i < nodes.size() && nodes[i]->type != CZM_NodeType::Anchor)
        ++i;
    if (i == nodes.size())
        return;
    context.MoveTo(nodes[i]->x, nodes[i]->y);
    for (++i; i < nodes.size(); ++i) {
        // A curve uses up two controls and its end point. In anchor, control, control, anchor, the
        // curve starts at index 1, and i moves on to 4. A control with fewer than two nodes after
        // it is skipped.
        if (nodes[i]->type == CZM_NodeType::Control && i + 2 < nodes.size()) {
            context.CurveTo(nodes[i]->x, nodes[i]->y, nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x,
                            nodes[i + 2]->y);
            i += 2;
        } else if (nodes[i]->type == CZM_NodeType::Anchor) {
            context.LineTo(nodes[i]->x, nodes[i]->y);
        }
    }
    if (path.IsClosed())
        context.ClosePath();
}

}  // namespace

CZM_TalvoObjectRhinestone::CZM_TalvoObjectRhinestone()
{
    SetKind(CZM_ObjectKind::Rhinestone);
}

CZM_TalvoObjectRhinestone::~CZM_TalvoObjectRhinestone() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectRhinestone::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectRhinestone>();
}

// The grid holds indices into stones_, so the two must be emptied together; the paths are made
// from the same stones.
void CZM_TalvoObjectRhinestone::ClearStones()
{
    stones_.clear();
    grid_.clear();
    ClearPaths();
}

std::int64_t CZM_TalvoObjectRhinestone::CellKey(double x, double y) const
{
    // The cell is at least 1 unit wide, which avoids dividing by zero while no distance is set.
    // Rounding down keeps negative coordinates in cells of their own: with a cell of 10, the point
    // 25, -3 lies in column 2, row -1.
    const double cell = std::max(minimumDistance_, 1.0);
    const auto cx = static_cast<std::int64_t>(std::floor(x / cell));
    const auto cy = static_cast<std::int64_t>(std::floor(y / cell));
    return (cx << 32) ^ (cy & 0xFFFFFFFF);
}

// Takes the centre of a stone in internal units and adds it unless the limit is reached or another
// centre is too near. Centres exactly at the minimum distance are accepted, so stones may touch.
bool CZM_TalvoObjectRhinestone::TryPlaceStone(double x, double y)
{
    if (!std::isfinite(x) || !std::isfinite(y) || GetStoneCount() >= kMaxStones)
        return false;
    const double r = Units(settings_.size) * 0.5;
    // Only stones in the neighbouring cells can be closer than the minimum distance.
    const double cell = std::max(minimumDistance_, 1.0);
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            const auto found = grid_.find(CellKey(x + dx * cell, y + dy * cell));
            if (found == grid_.end())
                continue;
            for (const int index : found->second) {
                const CZM_Bounds& box = stones_[static_cast<std::size_t>(index)];
                const CZM_PointD centre {(box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0};
                if (PointDistance(centre, {x, y}) < minimumDistance_)
                    return false;
            }
        }
    }
    // The index is stored before the stone is appended, because the current count is the place the
    // new stone will take.
    grid_[CellKey(x, y)].push_back(GetStoneCount());
    stones_.push_back({x - r, y - r, x + r, y + r});
    return true;
}

bool CZM_TalvoObjectRhinestone::Build(CZM_TalvoObject* owner, const CZM_TalvoRhinestoneSettings* settings)
{
    // The owner is set even if the call then fails, which the base class uses to renew the link by
    // passing null settings.
    owner_ = owner;
    SetDecorationOwner(owner);
    if (!owner || !settings)
        return false;
    ClearStones();
    settings_ = *settings;
    outline_ = std::make_unique<CZM_TalvoObject>();
    const CZM_TalvoPathList& source = owner->GetOutlinePaths(CZM_OutlineRequest::Shadow);
    // An owner without an outline leaves this object with no stones but with the new settings.
    if (source.GetPathCount() == 0)
        return false;
    // The layout works on this flattened copy, so it walks straight segments and the owner's paths
    // stay as they are.
    outline_->GetPathList().AppendCopies(&source, CZM_PathCopy::BakeCurrent);
    outline_->GetPathList().FlattenAll(5.0, 1.0, false);
    outline_->RestoreBoundsFromPaths();
    // The colours must arrive before Layout, since BuildStoneOutlines tints the picture with this
    // object's fill.
    owner->CopyPropertiesTo(*this, CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill);
    Layout();
    return true;
}

void CZM_TalvoObjectRhinestone::Layout()
{
    ClearStones();
    // A size or spacing that is no positive length (a damaged file) lays out nothing.
    if (UsableLength(settings_.size) && std::isfinite(settings_.spacing) && settings_.spacing >= 0.0
        && outline_) {
        // One stone's width between centres means that stones never overlap, in either layout.
        minimumDistance_ = Units(settings_.size);
        if (settings_.fill)
            LayoutFill();
        else
            LayoutAlongOutline();
    }
    // Runs even when nothing was laid out, so that the picture always matches the current
    // settings.
    BuildStoneOutlines();
    SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
}

void CZM_TalvoObjectRhinestone::LayoutAlongOutline()
{
    const double r = Units(settings_.size) * 0.5;
    // Half the spacing is added to the stone's width. With r = 10 and a spacing of 8 units the gap
    // is 24 and the step 5, so the second stone on a long straight line lands on the sample at 25.
    const double gap = 2.0 * r + Units(settings_.spacing) * 0.5;
    const double step = r * 0.5;
    for (const CZM_TalvoPath* path : outline_->GetPathList().Paths()) {
        const auto& nodes = path->Nodes();
        if (nodes.size() < 2)
            continue;
        (void)TryPlaceStone(nodes.front()->x, nodes.front()->y);
        // The last placed stone is carried across corners, and the gap to it is measured in a
        // straight line. It moves on only when a stone is accepted; after a refusal the next
        // sample is tried.
        CZM_PointD last {nodes.front()->x, nodes.front()->y};
        for (std::size_t i = 1; i < nodes.size(); ++i) {
            const CZM_PointD a {nodes[i - 1]->x, nodes[i - 1]->y};
            const CZM_PointD b {nodes[i]->x, nodes[i]->y};
            const double length = PointDistance(a, b);
            for (double t = 0.0; t <= length; t += step) {
                CZM_PointD p;
                PointAlongLine(a, b, t, p);
                if (PointDistance(p, last) >= gap && TryPlaceStone(p.x, p.y))
                    last = p;
            }
            // Once the stone limit is reached, further samples could only be refused.
            if (GetStoneCount() >= kMaxStones)
                return;
        }
    }
}

void CZM_TalvoObjectRhinestone::LayoutFill()
{
    const double pitch = Units(settings_.size) * 0.5 * 2.0 + Units(settings_.spacing) * 0.5;
    const CZM_Bounds& bounds = outline_->GetPathList().GetTightBounds();
    const double height = bounds.bottom - bounds.top;
    // The negated test also catches a height that is not a number, and the limit keeps the row
    // count within an int.
    if (!(height >= 0.0) || height / pitch > kMaxStones)
        return;
    const int rows = static_cast<int>(std::trunc(height / pitch));
    // Rows are stretched to run from 2 units below the top to 2 above the bottom. Height 104 and
    // pitch 24 give 4 gaps of (104 - 4 - 96) / 4 + 24 = 25, so five rows at 2, 27, 52, 77 and 102.
    // If no whole pitch fits, one row is laid.
    const double spacing = rows > 0 ? (height - 2.0 - 2.0 - pitch * rows) / rows + pitch : 0.0;

    // Every row at once: one open line per row, clipped to the closed outlines.
    CZM_TalvoObjectShape lines;
    double y = bounds.top + 2.0;
    for (int row = 0; row <= rows; ++row, y += spacing) {
        // The lines stick out by 48 units on both sides, so the clip with the outline decides
        // where the runs end.
        lines.GetPathList().MoveTo(bounds.right + 48.0, y, CZM_PathEnd::AsIs);
        lines.GetPathList().LineTo(bounds.left - 48.0, y);
    }
    lines.GetPathList().EndPath(CZM_PathEnd::AsIs);
    lines.SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    const std::unique_ptr<CZM_TalvoObjectShape> runs
        = CZM_TalvoClipperAdapter::CombineTwo(&lines, outline_.get(), CZM_ClipCombine::Intersection, false);
    if (!runs)
        return;
    for (const CZM_TalvoPath* run : runs->GetPathList().Paths()) {
        const auto& nodes = run->Nodes();
        for (std::size_t i = 0; i + 1 < nodes.size(); i += 2) {
            // The runs may point either way after clipping, so the left end and the length are
            // taken without regard to direction.
            const double x0 = std::min(nodes[i]->x, nodes[i + 1]->x);
            const double length = std::abs(nodes[i + 1]->x - nodes[i]->x);
            const int count = static_cast<int>(std::trunc(length / pitch));
            // The remainder is shared out so that both ends of a run get a stone: length 60 and
            // pitch 24 give 2 gaps of 30, hence stones at 0, 30 and 60. A run shorter than the
            // pitch gets one stone at its left end.
            const double advance = count > 0 ? (length - pitch * count) / count + pitch : 0.0;
            double x = x0;
            // A refused stone is left out and the run goes on. Neighbours in a run are at least a
            // pitch apart, so refusals come from stones of other runs.
            for (int k = 0; k <= count; ++k, x += advance)
                (void)TryPlaceStone(x, nodes[i]->y);
            if (GetStoneCount() >= kMaxStones)
                return;
        }
    }
}

void CZM_TalvoObjectRhinestone::BuildStoneOutlines()
{
    picture_.reset();
    if (!settings_.stone || !settings_.stone->GetObject())
        return;
    // A private clone, because it is recoloured and resized below and the settings' own picture
    // must not change.
    picture_ = settings_.stone->GetObject()->Clone(CZM_CloneFlags::Geometry,
                                                   static_cast<CZM_PropertyFlags>(0xFFFF));
    std::uint32_t stone = 0;
    (void)GetFillColor(stone);
    for (const auto& child : picture_->Children()) {
        std::uint32_t colour = 0;
        (void)child->GetFillColor(colour);
        // Tinted hands white back with its top byte as it was, so that byte is forced on here for
        // all colours.
        child->SetFillColor(Tinted(colour, stone) | 0xFF000000);
    }
    const bool squareFitted = std::string_view(picture_->GetName()) == kSquareStone;
    if (stones_.empty())
        return;

    // The stones of one layout share one size, so the first box gives the size for the picture.
    const double w = stones_.front().Width() / kUnitsPerInch;
    const double h = stones_.front().Height() / kUnitsPerInch;
    const double pw = picture_->GetWidth();
    const double ph = picture_->GetHeight();
    // The picture is fitted into the stone with its proportions kept. For a stone 1 inch wide, a 2
    // by 1 picture becomes 1 by 0.5 and a 1 by 2 picture 0.5 by 1. A picture without width or
    // height is not resized.
    if (pw > 0.0 && ph > 0.0) {
        double nw = w;
        double nh = w * ph / pw;
        if (squareFitted) {
            // Here the diagonal is made equal to the stone's width, so the corners lie on the
            // circle: a 1 by 1 picture on a 1 inch stone shrinks to about 0.707.
            const double k = w / std::sqrt(pw * pw + ph * ph);
            nw = pw * k;
            nh = ph * k;
        } else if (w * ph / pw > h) {
            nw = pw * h / ph;
            nh = h;
        }
        (void)picture_->SetSize(nw, nh);
        (void)picture_->SetPosition(w / 2.0 - nw / 2.0, h / 2.0 - nh / 2.0);
        // The way from the left midpoint of a stone, where the curved outline starts, to the
        // picture's top left corner. A 1 by 0.5 picture on a 1 inch stone gives 0 and -0.25.
        pictureOffset_ = {(w - nw) * 0.5, -(nh * 0.5)};
    }
    for (const CZM_Bounds& box : stones_)
        AddStoneOutline(box);
}

void CZM_TalvoObjectRhinestone::AddStoneOutline(const CZM_Bounds& box)
{
    CZM_TalvoPathList& paths = GetPathList();
    const double rx = box.Width() / 2.0;
    const double ry = box.Height() / 2.0;
    // A radius of 10 gives handles of about 5.52. One length serves both axes, which suits the
    // square boxes made by TryPlaceStone.
    const double q = rx * kQuarterHandle;
    const CZM_PointD left {box.left, box.top + ry};
    const CZM_PointD top {box.left + rx, box.top};
    const CZM_PointD right {box.right, box.top + ry};
    const CZM_PointD bottom {box.right - rx, box.bottom};
    struct Quarter {
        CZM_PointD from, c1, c2, to;
    };
    // The quarters run from left over top, right and bottom back to left, so one ends where the
    // next begins.
    const Quarter quarters[4] = {
        {left, {box.left, box.top + ry - q}, {box.left + rx - q, box.top}, top},
        {top, {box.right - rx + q, box.top}, {box.right, box.top + ry - q}, right},
        {right, {box.right, box.bottom - ry + q}, {box.right - rx + q, box.bottom}, bottom},
        {bottom, {box.left + rx - q, box.bottom}, {box.left, box.bottom - ry + q}, left},
    };
    if (!settings_.polygon) {
        paths.BeginPath();
        paths.MoveTo(left.x, left.y, CZM_PathEnd::CloseIfEndsMeet);
        for (const Quarter& quarter : quarters)
            paths.CurveTo(quarter.c1.x, quarter.c1.y, quarter.c2.x, quarter.c2.y, quarter.to.x, quarter.to.y);
        paths.EndPath(CZM_PathEnd::Close);
        return;
    }
    // As polylines: from the right midpoint to the left one over the top, then under the bottom.
    const auto sampled = [&](std::initializer_list<Quarter> arcs, bool reversed) {
        // Both halves start at the right midpoint and add four points per quarter, eight in all.
        // The upper half uses its quarters against their own direction, so t falls there from 0.75
        // to 0.
        paths.MoveTo(right.x, right.y, CZM_PathEnd::CloseIfEndsMeet);
        for (const Quarter& quarter : arcs) {
            for (int i = 1; i <= 4; ++i) {
                const double t = reversed ? 1.0 - i / 4.0 : i / 4.0;
                const CZM_PointD p = Bezier(quarter.from, quarter.c1, quarter.c2, quarter.to, t);
                paths.LineTo(p.x, p.y);
            }
        }
    };
    sampled({quarters[1], quarters[0]}, true);
    sampled({quarters[2], quarters[3]}, false);
    paths.EndPath(CZM_PathEnd::AsIs);
}

// Replaces all stones by one whose box starts at the object's present corner. A size that is no
// positive length leaves no stone, yet the call still returns true.
bool CZM_TalvoObjectRhinestone::SetRhinestone(const CZM_TalvoRhinestoneSettings* settings, bool)
{
    if (!settings)
        return false;
    settings_ = *settings;
    // The position is read before the paths are cleared, since it is needed both to place the
    // stone and to put the object back at the end.
    const CZM_PointD position = GetPosition();
    ClearStones();
    minimumDistance_ = UsableLength(settings_.size) ? Units(settings_.size) : 0.0;
    if (minimumDistance_ > 0.0) {
        // TryPlaceStone wants a centre, so the radius is added to the corner. The grid was just
        // emptied, so no neighbour can refuse the stone.
        const double r = Units(settings_.size) * 0.5;
        (void)TryPlaceStone(position.x * kUnitsPerInch + r, position.y * kUnitsPerInch + r);
    }
    BuildStoneOutlines();
    SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    (void)SetPosition(position.x, position.y);
    return true;
}

// Turns a scaled stone back into a regular one of the size it now has. The width alone decides; a
// differing height is dropped.
void CZM_TalvoObjectRhinestone::RebuildRhinestone()
{
    ReapplyTopGroupTransform(CZM_TransformFlags::Commit);
    // The size is changed in a copy, and SetRhinestone then stores it. Inches become millimetres:
    // a width of 0.5 gives 0.5 * 2.54 * 10 = 12.7.
    CZM_TalvoRhinestoneSettings resized = settings_;
    resized.size = GetWidth() * 2.54 * 10.0;
    (void)SetRhinestone(&resized, true);
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectRhinestone::Clone(CZM_CloneFlags what,
                                                                  CZM_PropertyFlags properties) const
{
    auto clone = std::make_unique<CZM_TalvoObjectRhinestone>();
    if (Has(what, CZM_CloneFlags::KeepId))
        ShareId(*this, *clone);
    clone->MergePatternImageIds(*this);
    if (Has(what, CZM_CloneFlags::Geometry)) {
        clone->ClearIf(true);
        clone->SetTransform(GetMatrix(), CZM_TransformFlags::Store);
    } else {
        clone->RefreshGeometry(CZM_TransformFlags::None);
    }
    // The picture is cloned again, because Draw moves it about and two objects must not share it.
    // Its offset belongs to it and goes along.
    if (picture_)
        clone->picture_ = picture_->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
    clone->pictureOffset_ = pictureOffset_;
    // The placed stones, the grid and the flattened outline are not copied; the clone gets an
    // outline of its own when Build is called on it.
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

void CZM_TalvoObjectRhinestone::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                     std::uint32_t)
{
    using F = CZM_DrawFlags;
    // Without a picture nothing is drawn, not even the outlines.
    if (!picture_ || !HasAny(flags, F::Stroke | F::Fill | F::OutlineMode))
        return;
    context.Save();
    context.SetColorAlpha(a, Has(flags, F::Faded) ? 0.8 : 1.0);
    const double pixel = 1.0 / std::max(GetViewZoom(), 1e-6);
    for (const CZM_TalvoPath* path : GetPathList().Paths()) {
        EmitPath(context, *path);
        if (Has(flags, F::OutlineMode)) {
            CZM_CutDrawType type = CZM_CutDrawType::Cut;
            (void)GetCutDrawType(type);
            if (type == CZM_CutDrawType::Cut) {
                context.SetLineWidth(pixel);
                context.SetColor(kRed);
            } else if (type == CZM_CutDrawType::Draw) {
                if (!Has(flags, F::ThinDrawLines)) {
                    context.SetMiterLimit(5.0);
                    context.SetLineWidth(10.0 * pixel);
                    context.SetColorAlpha(GetStrokeColor(), 0.6);
                    // The outline is stroked once as a wide band and again as a thin line after
                    // the branch, so the first stroke has to keep the path.
                    context.Stroke(true);
                    context.SetMiterLimit(10.0);
                }
                context.SetLineWidth(pixel);
                context.SetColor(kBlue);
            } else {
                if (type == CZM_CutDrawType::Score)
                    context.SetLineWidth(pixel);
                context.SetColor(kGreen);
            }
        }
        context.Stroke();
    }
    // The state is restored before the second pass, so the pictures are not drawn with the
    // outline's colour and width.
    context.Restore();
    if (HasAny(flags, F::NoRhinestone | F::Preview))
        return;
    // One picture serves for all stones: it is moved to the first node of a path, drawn, and moved
    // on. Its position after the call is merely that of the last stone.
    for (const CZM_TalvoPath* path : GetPathList().Paths()) {
        const auto& nodes = path->Nodes();
        if (nodes.empty())
            continue;
        (void)picture_->SetPosition(nodes.front()->x / kUnitsPerInch + pictureOffset_.x,
                                    nodes.front()->y / kUnitsPerInch + pictureOffset_.y);
        picture_->Draw(context, F::Fill | F::Contents, 0, 0);
    }
}
