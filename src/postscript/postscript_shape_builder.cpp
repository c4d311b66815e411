#include "postscript/postscript_shape_builder.h"

#include "exchange/dash_style.h"
#include "exchange/picture_tile_fill.h"
#include "exchange/shading_ramp.h"
#include "exchange/svg/svg_fill_rule.h"
#include "foundation/color/color.h"
#include "foundation/progress/work_limit.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/operations/clipper_adapter.h"
#include "objects/styles/gradient.h"
#include "postscript/postscript_outline_settler.h"
#include "postscript/postscript_path.h"
#include "postscript/postscript_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace {

/// Internal units per PostScript point.
constexpr double kUnitsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
/// Outlines past this many internal units from the origin (about 1,000 feet) are dropped.
constexpr double kMaxInternal = 1.2e6;

/// Each component 0 to 1 as a byte, truncated (0.5 gives 127), in the objects' 0x00BBGGRR form.
std::uint32_t PackColor(double red, double green, double blue)
{
    auto byte = [](double c) -> std::uint32_t {
        const double v = std::trunc(c * 255.0);
        return !(v > 0.0) ? 0u : v > 255.0 ? 255u : static_cast<std::uint32_t>(v);
    };
    return 0xFF000000u | byte(blue) << 16 | byte(green) << 8 | byte(red);
}

bool IsSound(double v)
{
    return std::isfinite(v) && std::fabs(v * kUnitsPerPoint) < kMaxInternal;
}

bool IsSoundSubPath(const CZM_PostscriptVM_SubPath& subpath)
{
    return std::all_of(subpath.points.begin(), subpath.points.end(),
                       [](const CZM_PostscriptVM_PathPoint& p) { return IsSound(p.x) && IsSound(p.y); });
}

/// Adds the sound subpaths of `path` to what is drawn, in internal units: each closed when it is
/// or when the outline is filled, and else where its ends meet.
void AddDrawn(CZM_PsDrawnOutline& drawn, const CZM_PostscriptVM_Path& path, bool fill)
{
    drawn.points.reserve(drawn.points.size() + path.PointCount());
    const double f = kUnitsPerPoint;
    for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths()) {
        const auto& points = subpath.points;
        if (points.size() < 2 || !IsSoundSubPath(subpath)) {
            continue;
        }
        for (const CZM_PostscriptVM_PathPoint& p : points)
            drawn.points.push_back({p.x * f, -p.y * f, p.control});
        // A closed subpath ends on its start; a fill closes every subpath; a stroke leaves an
        // open one open unless its ends meet.
        drawn.runs.push_back({static_cast<std::uint32_t>(points.size()), subpath.closed || fill});
    }
}

/// True when a subpath of lines is neither closed nor ends where it starts.
bool HasOpenSubPath(const CZM_PostscriptVM_Path& path)
{
    return std::any_of(path.SubPaths().begin(), path.SubPaths().end(), [](const CZM_PostscriptVM_SubPath& s) {
        return !s.closed && s.points.size() >= 2
            && (s.points.front().x != s.points.back().x || s.points.front().y != s.points.back().y);
    });
}

/// True when every point of every subpath, controls included, lies on one line through the
/// subpath's first point: a fill of such a path covers no area.
bool EnclosesNoArea(const CZM_PostscriptVM_Path& path)
{
    return std::all_of(path.SubPaths().begin(), path.SubPaths().end(), [](const CZM_PostscriptVM_SubPath& s) {
        if (s.points.size() < 2)
            return true;
        const CZM_PostscriptVM_PathPoint& a = s.points.front();
        // The first point farthest from the first.
        const CZM_PostscriptVM_PathPoint* far = &a;
        double length = 0.0;
        for (const CZM_PostscriptVM_PathPoint& p : s.points) {
            // A point whose squared distance falls short of the length's square by far more than
            // the rounding of either lies nearer: only the others need the exact distance. Below
            // 1e-100 the squares could lose their precision to underflow, and every point is measured.
            const double dx = p.x - a.x;
            const double dy = p.y - a.y;
            if (length > 1e-100 && dx * dx + dy * dy < length * length * (1.0 - 1e-9))
                continue;
            const double distance = std::hypot(dx, dy);
            if (distance > length) {
                far = &p;
                length = distance;
            }
        }
        const double dx = far->x - a.x;
        const double dy = far->y - a.y;
        // Off the line by less than a millionth of its length is on it.
        return std::all_of(s.points.begin(), s.points.end(), [&](const CZM_PostscriptVM_PathPoint& p) {
            return std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) <= 1e-6 * length * length;
        });
    });
}

}  // namespace

CZM_PostscriptShapeBuilder::CZM_PostscriptShapeBuilder(CZM_TalvoStrokeStyleList* strokeStyles)
    : strokeStyles_(strokeStyles)
{ }
CZM_PostscriptShapeBuilder::~CZM_PostscriptShapeBuilder() = default;

void CZM_PostscriptShapeBuilder::SetRgbColor(double red, double green, double blue)
{
    color_ = PackColor(red, green, blue);
}

void CZM_PostscriptShapeBuilder::PaintPathList(const CZM_PostscriptVM_Path& path, double lineWidth)
{
    Paint(path, false, lineWidth);
}

void CZM_PostscriptShapeBuilder::PaintPathList2(const CZM_PostscriptVM_Path& path)
{
    if (EnclosesNoArea(path)) {
        // A fill of no area still marks the pixels its outline passes through: it prints as the
        // thinnest solid line, and the blade follows it once.
        nextEvenOdd_ = false;
        const CZM_PsLineStyle style = std::exchange(lineStyle_, CZM_PsLineStyle {});
        Paint(path, false, 0.0);
        lineStyle_ = style;
        return;
    }
    Fill(path);
}

void CZM_PostscriptShapeBuilder::Fill(const CZM_PostscriptVM_Path& path)
{
    const bool evenOdd = std::exchange(nextEvenOdd_, false);
    Paint(path, true, 0.0);
    if (!evenOdd && last_ != nullptr)
        nonzero_[IndexOf(last_)] = 1;
}

void CZM_PostscriptShapeBuilder::PaintCutOutline(const CZM_PostscriptVM_Path& path)
{
    PaintPathList2(path);
    if (last_ != nullptr && !pageDone_)
        last_->SetFillType(CZM_FillType::None);
}

void CZM_PostscriptShapeBuilder::PaintShadedPath(const CZM_PostscriptVM_Path& path,
                                                 const CZM_TalvoGradient* gradient, bool cut)
{
    if (gradient != nullptr)
        color_ = AverageStopColor(*gradient);
    Fill(path);
    if (last_ == nullptr || pageDone_)
        return;
    if (gradient != nullptr) {
        CZM_TalvoGradient placed = *gradient;
        placed.PlaceInSpace(CZM_Matrix::Scaling(kUnitsPerPoint, -kUnitsPerPoint));
        (void)last_->SetFillGradient(&placed, nullptr);
        last_->SetFillType(CZM_FillType::Gradient);
    }
    if (!cut)
        last_->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
}

namespace {

/// A device point (points, y up) in internal units (y down).
CZM_PointD ToInternal(const CZM_PostscriptVM_Matrix& matrix, double x, double y)
{
    matrix.TransformPoint(x, y);
    return {x * kUnitsPerPoint, -y * kUnitsPerPoint};
}

/// The cell's corners on the device, in internal units, round the cell from its top-left.
std::optional<std::array<CZM_PointD, 4>> CellCorners(const CZM_PsTiling& tiling,
                                                     const CZM_PostscriptVM_Matrix& matrix)
{
    const double l = tiling.left;
    const double b = tiling.bottom;
    const double r = l + tiling.xStep;
    const double t = b + tiling.yStep;
    const std::array<CZM_PointD, 4> corners = {ToInternal(matrix, l, t), ToInternal(matrix, r, t),
                                               ToInternal(matrix, r, b), ToInternal(matrix, l, b)};
    for (const CZM_PointD& corner : corners) {
        if (!(std::fabs(corner.x) < kMaxInternal && std::fabs(corner.y) < kMaxInternal))
            return std::nullopt;
    }
    return corners;
}

std::uint32_t PackRgb(const CZM_PsRgb& c)
{
    return PackedToRgb(PackColor(c.r, c.g, c.b));
}

}  // namespace

bool CZM_PostscriptShapeBuilder::PaintTiledPath(const CZM_PostscriptVM_Path& path, const CZM_PsTiling& tiling,
                                                const CZM_PsCellPainting& paintCell)
{
    CZM_FillType fillType = CZM_FillType::None;
    const bool overFill = last_ != nullptr && lastFill_ && path.Generation() == lastGeneration_
        && path.PointCount() == lastPointCount_ && clip_ == lastClip_
        && last_->GetFillType(fillType) == CZM_QueryAnswer::Same && fillType != CZM_FillType::None;
    if (!overFill)
        return PaintPattern(path, tiling, paintCell);
    CZM_TalvoObjectShape* const under = last_;
    last_ = nullptr;
    held_.push_back(under);
    const bool ran = PaintPattern(path, tiling, paintCell);
    held_.pop_back();
    if (last_ != nullptr && last_ != under)
        last_->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    last_ = under;
    return ran;
}

bool CZM_PostscriptShapeBuilder::PaintPattern(const CZM_PostscriptVM_Path& path, const CZM_PsTiling& tiling,
                                              const CZM_PsCellPainting& paintCell)
{
    PaintPathList2(path);
    if (last_ == nullptr || pageDone_)
        return true;
    BuildOutline(*last_);  // the cells are laid, and the tiles placed, by its outline
    const CZM_PostscriptVM_Matrix& m = tiling.matrix;
    const TileKey key {
        tiling.pattern, tiling.ink ? PackRgb(*tiling.ink) : 0u, {m.a(), m.b(), m.c(), m.d(), m.tx(), m.ty()}};
    // Past so many tiles a file paints its patterns in the colour set before them: each tile is
    // a picture of its own.
    if (tiles_.size() >= kMaxTiles && !tiles_.contains(key))
        return true;
    auto [known, added] = tiles_.try_emplace(key);
    if (added) {
        bool ran = true;
        known->second = MakeTile(tiling, paintCell, ran);
        if (!ran)
            return false;
    }
    if (!known->second)
        return true;  // no cell to paint: the colour set before the pattern stays
    const Tile& tile = *known->second;
    if (tile.fill) {
        // The grid runs through the top-left corner of the cell at the pattern's origin.
        ApplyPictureTileFill(*last_, *tile.fill, ToInternal(m, tiling.left, tiling.bottom + tiling.yStep));
    } else if (tile.cell.empty() || !LayCells(*last_, tiling, tile)) {
        last_->SetFillColor(tile.mean);
    }
    return true;
}

std::optional<CZM_PostscriptShapeBuilder::Tile>
CZM_PostscriptShapeBuilder::MakeTile(const CZM_PsTiling& tiling, const CZM_PsCellPainting& paintCell,
                                     bool& ran)
{
    const CZM_PostscriptVM_Matrix& m = tiling.matrix;
    const double scale = std::sqrt(std::fabs(m.Determinant()));
    const double tolerance = 1e-9 * (std::fabs(m.a()) + std::fabs(m.d()));
    // Pattern space runs up the page, as the device does.
    const bool upright
        = m.a() > 0 && m.d() > 0 && std::fabs(m.b()) <= tolerance && std::fabs(m.c()) <= tolerance;
    const double widthInches = tiling.xStep * (upright ? m.a() : scale) / 72.0;
    const double heightInches = tiling.yStep * (upright ? m.d() : scale) / 72.0;
    if (tileDepth_ >= kMaxTileDepth || !(widthInches > 1e-3 && heightInches > 1e-3)
        || !(widthInches < 1e3 && heightInches < 1e3))
        return std::nullopt;
    // A cell that does not lie upright is also painted upright at its own scale, for its mean colour.
    const auto cell
        = PaintCell(tiling, upright ? m : CZM_PostscriptVM_Matrix(scale, 0, 0, scale, 0, 0), paintCell, ran);
    if (!cell)
        return std::nullopt;
    const std::optional<std::uint32_t> ink
        = tiling.ink ? std::optional<std::uint32_t>(PackRgb(*tiling.ink)) : std::nullopt;
    Tile tile;
    if (upright) {
        tile.fill = NewCellTileFill(*cell, widthInches, heightInches, ink);
        if (tile.fill)
            return tile;
    }
    // The cell painted small on white: about 64 pixels a side shows its detail.
    constexpr double kSide = 64.0;
    const double k = kSide / std::max(widthInches, heightInches);
    CZM_DrawContext context;
    if (!PaintCellPicture(*cell, std::max(1, static_cast<int>(std::lround(widthInches * k))),
                          std::max(1, static_cast<int>(std::lround(heightInches * k))), 0xFFFFFFFF, context))
        return std::nullopt;
    const std::array<double, 4> mean = MeanOfPixels(context);
    // An uncoloured cell paints in black: its darkness is the ink's coverage.
    const auto tint = [&](double value, double inkChannel) {
        return tiling.ink ? 1.0 - (1.0 - value) * (1.0 - inkChannel) : value;
    };
    const CZM_PsRgb inkColor = tiling.ink.value_or(CZM_PsRgb {});
    tile.mean = PackColor(tint(mean[0], inkColor.r), tint(mean[1], inkColor.g), tint(mean[2], inkColor.b));
    if (!upright) {
        CZM_PostscriptShapeBuilder turned(strokeStyles_);
        turned.tileDepth_ = tileDepth_ + 1;
        ran = paintCell(turned, m);
        if (!ran)
            return std::nullopt;
        if (!turned.Overflowed())
            tile.cell = turned.TakeShapes();
        for (const auto& shape : tile.cell) {
            if (tiling.ink) {
                shape->SetFillColor(PackColor(inkColor.r, inkColor.g, inkColor.b));
                shape->SetStrokeColor(PackColor(inkColor.r, inkColor.g, inkColor.b));
            }
            shape->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        }
    }
    return tile;
}

std::unique_ptr<CZM_TalvoObject>
CZM_PostscriptShapeBuilder::PaintCell(const CZM_PsTiling& tiling, const CZM_PostscriptVM_Matrix& placement,
                                      const CZM_PsCellPainting& paintCell, bool& ran)
{
    const auto corners = CellCorners(tiling, placement);
    if (!corners)
        return nullptr;
    CZM_PostscriptShapeBuilder cellBuilder(strokeStyles_);
    cellBuilder.tileDepth_ = tileDepth_ + 1;
    ran = paintCell(cellBuilder, placement);
    if (!ran || cellBuilder.Overflowed())
        return nullptr;
    auto cell = std::make_unique<CZM_TalvoObjectGroup>();
    cell->AddChild(NewPolygonClip(*corners));
    cellBuilder.Finish(*cell);
    return cell;
}

bool CZM_PostscriptShapeBuilder::LayCells(CZM_TalvoObjectShape& shape, const CZM_PsTiling& tiling,
                                          const Tile& tile)
{
    CZM_PostscriptVM_Matrix toPattern = tiling.matrix;
    if (!toPattern.Invert())
        return false;
    CZM_TalvoPathList& outline = shape.GetPathList();
    outline.RecomputeBounds();
    const CZM_Bounds& box = outline.GetTightBounds();
    // The cells that reach the shape's box: its corners in pattern space, a cell more all round
    // for what a cell paints beyond its step.
    double u[2] = {HUGE_VAL, -HUGE_VAL};
    double v[2] = {HUGE_VAL, -HUGE_VAL};
    for (const CZM_PointD corner : {CZM_PointD {box.left, box.top}, CZM_PointD {box.right, box.top},
                                    CZM_PointD {box.right, box.bottom}, CZM_PointD {box.left, box.bottom}}) {
        double x = corner.x / kUnitsPerPoint;
        double y = -corner.y / kUnitsPerPoint;
        toPattern.TransformPoint(x, y);
        u[0] = std::min(u[0], x);
        u[1] = std::max(u[1], x);
        v[0] = std::min(v[0], y);
        v[1] = std::max(v[1], y);
    }
    const double i0 = std::floor((u[0] - tiling.left) / tiling.xStep) - 1.0;
    const double i1 = std::ceil((u[1] - tiling.left) / tiling.xStep);
    const double j0 = std::floor((v[0] - tiling.bottom) / tiling.yStep) - 1.0;
    const double j1 = std::ceil((v[1] - tiling.bottom) / tiling.yStep);
    const double count = (i1 - i0 + 1.0) * (j1 - j0 + 1.0) * static_cast<double>(tile.cell.size());
    if (!(count <= static_cast<double>(kMaxLaidCells - std::min(laidCells_, kMaxLaidCells))))
        return false;
    laidCells_ += static_cast<std::size_t>(count);
    // Each piece of the cell, copied into every cell, is cut to the outline. The copies are
    // united first: where a piece reaches past its cell into the next (a cell painted with a
    // bleed), the overlap is painted twice, not taken out as the even-odd rule of one outline
    // of all the copies would, which leaves gaps along the seams between the cells.
    auto layer = std::make_unique<CZM_TalvoObjectGroup>();
    for (const auto& piece : tile.cell) {
        std::vector<std::unique_ptr<CZM_TalvoObject>> copies;
        std::vector<const CZM_TalvoObject*> united;
        for (double i = i0; i <= i1; ++i) {
            for (double j = j0; j <= j1; ++j) {
                double dx = i * tiling.xStep;
                double dy = j * tiling.yStep;
                tiling.matrix.TransformVector(dx, dy);
                auto copy = piece->Clone(CZM_CloneFlags::Geometry,
                                         CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke);
                CZM_TalvoPathList& paths = copy->GetPathList();
                for (CZM_TalvoPath* path : paths.Paths())
                    path->Translate(dx * kUnitsPerPoint, -dy * kUnitsPerPoint);
                paths.RecomputeBounds();
                copy->SetBoundsFromPathList(paths);
                united.push_back(copy.get());
                copies.push_back(std::move(copy));
            }
        }
        const auto all = CZM_TalvoClipperAdapter::CombineMany(united, false);
        if (all == nullptr)
            continue;
        auto inside
            = CZM_TalvoClipperAdapter::CombineTwo(all.get(), &shape, CZM_ClipCombine::Intersection, false);
        if (inside == nullptr || inside->GetPathList().GetPathCount() == 0)
            continue;
        inside->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
        // One ramp cannot repeat with the cells: a shaded piece takes the colour it averages to.
        if (inside->GetFillGradient() != nullptr)
            inside->SetFillType(CZM_FillType::Color);
        CZM_TalvoPathList& kept = inside->GetPathList();
        kept.RecomputeBounds();
        kept.ClassifyContainment();
        inside->SetBoundsFromPathList(kept);
        layer->AddChild(std::move(inside));
    }
    shape.SetFillType(CZM_FillType::None);
    if (layer->GetChildCount() == 0)
        return true;  // the cells paint nothing inside the outline
    layer->UpdateBoundsFromChildren();
    underlays_[&shape] = std::move(layer);
    return true;
}

void CZM_PostscriptShapeBuilder::AddShape(std::unique_ptr<CZM_TalvoObjectShape> shape)
{
    shapes_.push_back(std::move(shape));
    nonzero_.push_back(0);
    if (spareDrawn_.empty()) {
        drawn_.emplace_back();
    } else {
        drawn_.push_back(std::move(spareDrawn_.back()));
        spareDrawn_.pop_back();
    }
}

void CZM_PostscriptShapeBuilder::BuildOutline(CZM_TalvoObjectShape& shape)
{
    drawn_[IndexOf(&shape) - sealed_].BuildInto(shape.GetPathList());
}

std::size_t CZM_PostscriptShapeBuilder::IndexOf(const CZM_TalvoObjectShape* shape) const
{
    std::size_t i = shapes_.size();
    while (i > 0 && shapes_[i - 1].get() != shape)
        --i;
    return i - 1;
}

void CZM_PostscriptShapeBuilder::SealShapes()
{
    if (workLimit_ == nullptr)
        return;  // the shapes are settled when taken, under a limit of their own
    // A paint changes only the shape of the latest paint, the compound path's and those a paint
    // under way holds, each among the latest few made; one further back leaves the rest unsealed
    // for now.
    constexpr std::size_t kLookBack = 16;
    std::size_t until = shapes_.size();
    const auto keep = [&](const CZM_TalvoObjectShape* shape) {
        if (shape == nullptr)
            return;
        std::size_t i = shapes_.size();
        while (i > sealed_ && shapes_.size() - i < kLookBack && shapes_[i - 1].get() != shape)
            --i;
        until = std::min(until, i > sealed_ && shapes_[i - 1].get() == shape ? i - 1 : sealed_);
    };
    keep(last_);
    keep(compound_);
    for (const CZM_TalvoObjectShape* shape : held_)
        keep(shape);
    if (until <= sealed_)
        return;
    if (!settler_)
        settler_ = std::make_unique<CZM_PsOutlineSettler>(*workLimit_, supply_.get());
    SealUntil(until);
}

void CZM_PostscriptShapeBuilder::SealUntil(std::size_t until)
{
    // What was drawn goes to the settler, and its storage serves the shapes made next.
    constexpr std::size_t kMostSpares = 8;
    const std::size_t count = until - sealed_;
    for (std::size_t i = 0; i < count; ++i) {
        CZM_PsDrawnOutline& drawn = drawn_[i];
        settler_->Add(*shapes_[sealed_ + i], nonzero_[sealed_ + i] != 0, drawn);
        if (spareDrawn_.size() < kMostSpares) {
            drawn.Clear();
            spareDrawn_.push_back(std::move(drawn));
        }
    }
    drawn_.erase(drawn_.begin(), drawn_.begin() + static_cast<std::ptrdiff_t>(count));
    sealed_ = until;
}

std::vector<std::unique_ptr<CZM_TalvoObjectShape>> CZM_PostscriptShapeBuilder::TakeShapes()
{
    EndShape();
    FlushPictures();
    // Every shape is finished now: what the settler does not hold yet goes to it.
    const CZM_WorkLimit ownLimit;
    if (!settler_)
        settler_ = std::make_unique<CZM_PsOutlineSettler>(workLimit_ != nullptr ? *workLimit_ : ownLimit);
    SealUntil(shapes_.size());
    supply_.reset();
    const std::vector<CZM_PsOutlineSettler::Step> steps = std::exchange(settler_, nullptr)->Finish();
    for (std::size_t i = 0; i < shapes_.size(); ++i) {
        if (steps[i] == CZM_PsOutlineSettler::Step::None)
            continue;  // settled whole on the settler's threads
        CZM_TalvoPathList& paths = shapes_[i]->GetPathList();
        paths.RecomputeBounds();
        paths.ClassifyContainment();
        shapes_[i]->SetBoundsFromPathList(paths);
    }
    last_ = compound_ = nullptr;
    nonzero_.clear();
    spareDrawn_.clear();
    sealed_ = 0;
    return std::exchange(shapes_, {});
}

namespace {

/// The rectangle, in internal units, that a clip of one upright rectangle covers.
std::optional<CZM_Bounds> UprightRectangle(const CZM_PostscriptVM_Path& path)
{
    if (path.SubPaths().size() != 1)
        return std::nullopt;
    const auto& points = path.SubPaths().front().points;
    if (points.size() < 4 || points.size() > 5
        || std::any_of(points.begin(), points.end(), [](const auto& p) { return p.control; }))
        return std::nullopt;
    if (points.size() == 5 && (points[4].x != points[0].x || points[4].y != points[0].y))
        return std::nullopt;
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& a = points[i];
        const auto& b = points[(i + 1) % 4];
        if (a.x != b.x && a.y != b.y)
            return std::nullopt;
    }
    const auto [left, right] = std::minmax({points[0].x, points[1].x, points[2].x, points[3].x});
    const auto [bottom, top] = std::minmax({points[0].y, points[1].y, points[2].y, points[3].y});
    return CZM_Bounds {left * kUnitsPerPoint, -top * kUnitsPerPoint, right * kUnitsPerPoint,
                       -bottom * kUnitsPerPoint};
}

}  // namespace

const CZM_PsClip* CZM_PostscriptShapeBuilder::ClipOf(const CZM_TalvoObjectShape* shape) const
{
    const auto found = clipOf_.find(shape);
    return found != clipOf_.end() ? found->second.get() : nullptr;
}

std::vector<const CZM_PsClip*>
CZM_PostscriptShapeBuilder::ClipsCutting(const CZM_TalvoObjectShape& shape) const
{
    // The outline decides: a rectangle that holds it whole clips at most the outer half of its
    // line, and leaving the shape plain keeps it cut as drawn.
    const CZM_Bounds& box = shape.GetPathList().GetTightBounds();
    const auto holds = [&box](const CZM_Bounds& frame) {
        return box.left >= frame.left && box.right <= frame.right && box.top >= frame.top
            && box.bottom <= frame.bottom;
    };
    std::vector<const CZM_PsClip*> clips;
    for (const CZM_PsClip* clip = ClipOf(&shape); clip != nullptr; clip = clip->outer.get()) {
        const std::optional<CZM_Bounds> frame = UprightRectangle(clip->path);
        if (!frame || !holds(*frame))
            clips.push_back(clip);
    }
    if (pageClip_ && !holds(pageFrame_))
        clips.push_back(pageClip_.get());
    std::reverse(clips.begin(), clips.end());
    return clips;
}

void CZM_PostscriptShapeBuilder::ClipToPage(const std::array<double, 4>& page)
{
    const auto [left, bottom, right, top] = page;
    auto clip = std::make_shared<CZM_PsClip>();
    clip->path.StartSubPath(left, bottom);
    clip->path.AddLine(right, bottom);
    clip->path.AddLine(right, top);
    clip->path.AddLine(left, top);
    clip->path.CloseSubPath();
    clip->evenOdd = true;  // a rectangle fills alike by either rule
    pageClip_ = std::move(clip);
    pageFrame_ = CZM_Bounds {left * kUnitsPerPoint, -top * kUnitsPerPoint, right * kUnitsPerPoint,
                             -bottom * kUnitsPerPoint};
}

std::unique_ptr<CZM_TalvoObject> CZM_PostscriptShapeBuilder::NewClipGroup(const CZM_PsClip& clip,
                                                                          const CZM_WorkLimit& limit)
{
    auto outline = std::make_unique<CZM_TalvoObjectClipShape>();
    CZM_PsDrawnOutline drawn;
    AddDrawn(drawn, clip.path, true);  // a clip is the area its outline fills
    CZM_TalvoPathList& paths = outline->GetPathList();
    drawn.BuildInto(paths);
    if (!clip.evenOdd) {
        const svg::CZM_SvgFilledOutline filled {&paths, false};
        (void)svg::FillAsOddEven({&filled, 1}, paths, limit);
    }
    if (paths.GetPathCount() == 0)
        return nullptr;
    outline->SetFillType(CZM_FillType::None);
    outline->SetStrokeType(CZM_StrokeType::None);
    paths.ClassifyContainment();
    paths.RecomputeBounds();
    outline->SetBoundsFromPathList(paths);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(outline));
    return group;
}

void CZM_PostscriptShapeBuilder::Finish(CZM_TalvoObject& group)
{
    const CZM_WorkLimit ownLimit;
    const CZM_WorkLimit& limit = workLimit_ != nullptr ? *workLimit_ : ownLimit;
    // The clip groups open at the shape before, outermost first; a null group hides what its
    // clip holds (a clip that covers nothing). Each is filled before it joins the group it lies
    // in, so that its box is what shows of it when it joins: among many siblings, a group that
    // joined holding only its clip would have them all united again by its first shown child.
    struct Open {
        const CZM_PsClip* clip;
        std::unique_ptr<CZM_TalvoObject> group;
    };
    std::vector<Open> open;
    const auto hostOf
        = [&open, &group]() -> CZM_TalvoObject* { return open.empty() ? &group : open.back().group.get(); };
    const auto closeTo = [&open, &hostOf](std::size_t depth) {
        while (open.size() > depth) {
            std::unique_ptr<CZM_TalvoObject> closed = std::move(open.back().group);
            open.pop_back();
            if (CZM_TalvoObject* host = hostOf(); closed && host != nullptr)
                host->AddChild(std::move(closed));
        }
    };
    std::vector<CZM_TalvoObject*> made;  // in the order made: each after the group it lies in
    for (auto& shape : TakeShapes()) {
        const std::vector<const CZM_PsClip*> clips = ClipsCutting(*shape);
        std::size_t shared = 0;
        while (shared < open.size() && shared < clips.size() && open[shared].clip == clips[shared])
            ++shared;
        closeTo(shared);
        for (std::size_t i = shared; i < clips.size(); ++i) {
            std::unique_ptr<CZM_TalvoObject> clipGroup;
            if (hostOf() != nullptr) {
                clipGroup = NewClipGroup(*clips[i], limit);
                if (clipGroup)
                    made.push_back(clipGroup.get());
            }
            open.push_back({clips[i], std::move(clipGroup)});
        }
        CZM_TalvoObject* host = hostOf();
        auto underlay = underlays_.extract(shape.get());
        if (host == nullptr)
            continue;
        if (underlay)
            host->AddChild(std::move(underlay.mapped()));
        if (auto picture = pictures_.extract(shape.get()))
            host->AddChild(std::move(picture.mapped()));
        else
            host->AddChild(std::move(shape));
    }
    closeTo(0);
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        (*it)->UpdateBoundsFromChildren();
    underlays_.clear();
    pictures_.clear();
    clipOf_.clear();
    lastClip_ = nullptr;
}

void CZM_PostscriptShapeBuilder::PaintPicture(const CZM_Image& picture,
                                              const CZM_PostscriptVM_Matrix& placement, bool smooth)
{
    if (pageDone_)
        return;
    const bool joins = CZM_PsPictureRun::Joins(picture, placement);
    if (run_.Count() > 0 && (!joins || clip_ != runClip_ || smooth != runSmooth_))
        FlushPictures();
    if (!joins) {
        PlacePicture(picture, placement, smooth, clip_);
        return;
    }
    if (!run_.Add(picture, placement)) {
        FlushPictures();
        (void)run_.Add(picture, placement);
    }
    runClip_ = clip_;
    runSmooth_ = smooth;
}

void CZM_PostscriptShapeBuilder::FlushPictures()
{
    // Every paint asks, and most follow no picture.
    if (run_.Count() > 0) {
        CZM_Image sheet;
        CZM_PostscriptVM_Matrix placement;
        if (run_.Take(sheet, placement))
            PlacePicture(sheet, placement, runSmooth_, runClip_);
    }
    runClip_ = nullptr;
}

void CZM_PostscriptShapeBuilder::PlacePicture(const CZM_Image& picture,
                                              const CZM_PostscriptVM_Matrix& placement, bool smooth,
                                              const std::shared_ptr<const CZM_PsClip>& clip)
{
    if (shapes_.size() >= kMaxShapes) {
        overflowed_ = true;
        return;
    }
    std::optional<CZM_PsPlacedPicture> placed = pictureStore_.Place(picture, placement, smooth);
    if (!placed)
        return;
    auto standIn = std::make_unique<CZM_TalvoObjectShape>();
    standIn->SetFillType(CZM_FillType::None);
    standIn->SetStrokeType(CZM_StrokeType::None);
    CZM_TalvoPathList& paths = standIn->GetPathList();
    paths.BeginPath();
    paths.MoveTo(placed->corners[0].x, placed->corners[0].y, CZM_PathEnd::CloseIfEndsMeet);
    for (std::size_t i = 1; i < placed->corners.size(); ++i)
        paths.LineTo(placed->corners[i].x, placed->corners[i].y);
    paths.EndPath(CZM_PathEnd::Close);
    pictures_[standIn.get()] = std::move(placed->object);
    if (clip)
        clipOf_.emplace(standIn.get(), clip);
    AddShape(std::move(standIn));
    last_ = compound_ = nullptr;
    SealShapes();
}

void CZM_PostscriptShapeBuilder::Paint(const CZM_PostscriptVM_Path& path, bool fill, double lineWidth)
{
    if (pageDone_)
        return;
    FlushPictures();
    // A lone moveto draws nothing, and a path of nothing else gives no shape.
    const bool drawable = std::any_of(path.SubPaths().begin(), path.SubPaths().end(),
                                      [](const CZM_PostscriptVM_SubPath& s) { return s.points.size() >= 2; });
    if (!drawable) {
        last_ = nullptr;
        return;
    }
    // The same outline painted again (a fill and a stroke of one path, or a fill between gsave and
    // grestore and a stroke after it) is one shape, filled and stroked. A fill closes an open
    // outline and its stroke does not: that stroke is a shape of its own, printed but never cut,
    // so the blade goes round the filled outline once, as it would round one shape.
    const bool samePath = last_ != nullptr && path.Generation() == lastGeneration_
        && path.PointCount() == lastPointCount_ && clip_ == lastClip_;
    const bool openPath = samePath && fill != lastFill_ && HasOpenSubPath(path);
    if (samePath && !openPath) {
        Style(*last_, fill, lineWidth);
        return;
    }
    const std::int32_t counter = path.GetCompoundCounter();
    CZM_TalvoObjectShape* shape = counter >= 2 && ClipOf(compound_) == clip_.get() ? compound_ : nullptr;
    if (shape == nullptr) {
        if (shapes_.size() >= kMaxShapes) {
            overflowed_ = true;
            return;
        }
        if (!supply_ && workLimit_ != nullptr)
            supply_ = std::make_unique<CZM_ShapeSupply>();
        auto made = supply_ ? supply_->Take() : std::make_unique<CZM_TalvoObjectShape>();
        made->SetFillType(CZM_FillType::None);
        made->SetStrokeType(CZM_StrokeType::None);
        shape = made.get();
        AddShape(std::move(made));
        if (clip_)
            clipOf_.emplace(shape, clip_);
        compound_ = counter >= 1 ? shape : nullptr;
    }
    AppendOutline(*shape, path, fill);
    Style(*shape, fill, lineWidth);
    if (openPath && !fill) {
        shape->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);
    }
    last_ = shape;
    lastClip_ = clip_;
    lastFill_ = fill;
    lastGeneration_ = path.Generation();
    lastPointCount_ = path.PointCount();
    SealShapes();
}

void CZM_PostscriptShapeBuilder::AppendOutline(CZM_TalvoObjectShape& shape, const CZM_PostscriptVM_Path& path,
                                               bool fill)
{
    // Kept as drawn, to be built into the shape's paths once nothing more is painted into it, off
    // this thread where the settler takes it.
    AddDrawn(drawn_[IndexOf(&shape) - sealed_], path, fill);
}

void CZM_PostscriptShapeBuilder::Style(CZM_TalvoObjectShape& shape, bool fill, double lineWidth) const
{
    if (fill) {
        shape.SetFillColor(color_);
        shape.SetFillType(CZM_FillType::Color);
        return;
    }
    shape.SetStrokeColor(color_);
    shape.SetStrokeType(CZM_StrokeType::Color);
    // A zero width is the thinnest line the device shows: one pixel at 96 per inch. Any other
    // width is the line's own, however thin: a hairline of 0.4 points prints at 0.4 points, not at
    // the 0.75 of that pixel.
    const double width = lineWidth * kUnitsPerPoint;
    (void)shape.SetStrokeWidth(std::isfinite(width) && width > 0.0 ? std::min(width, kMaxInternal) : 1.0);
    // The language's cap and join codes are the objects' own; codes past them draw as the first.
    const auto code = [](std::int32_t value) { return value >= 0 && value <= 2 ? value : 0; };
    shape.SetStrokeCap(static_cast<CZM_LineCap>(code(lineStyle_.cap)));
    shape.SetStrokeJoin(static_cast<CZM_LineJoin>(code(lineStyle_.join)));
    if (std::isfinite(lineStyle_.miterLimit) && lineStyle_.miterLimit >= 1.0)
        (void)shape.SetStrokeMiter(lineStyle_.miterLimit);
    // The width is the pen's mean; a matrix that scales unevenly stretches the pen with the
    // outline, as the language strokes it (the page's y runs down, so b and c turn round). A
    // frame no pen can be drawn in leaves it even.
    const auto [a, b, c, d] = lineStyle_.frame;
    CZM_Matrix frame;
    frame.m[0][0] = a;
    frame.m[0][1] = -b;
    frame.m[1][0] = -c;
    frame.m[1][1] = d;
    (void)shape.SetStrokeFrame(frame);
    SetDashes(shape);
}

void CZM_PostscriptShapeBuilder::SetDashes(CZM_TalvoObjectShape& shape) const
{
    std::vector<double> lengths;
    for (const double length : lineStyle_.dashes)
        lengths.push_back(length * kUnitsPerPoint);
    ApplyDashLengths(std::move(lengths), lineStyle_.dashOffset * kUnitsPerPoint, strokeStyles_, shape);
}

// ---- Direct drawing

CZM_TalvoPathList* CZM_PostscriptShapeBuilder::DirectPaths()
{
    return direct_ ? &direct_->GetPathList() : nullptr;
}

void CZM_PostscriptShapeBuilder::MoveTo(double x, double y)
{
    if (!IsSound(x) || !IsSound(y)) {
        return;
    }
    if (!direct_) {
        direct_ = std::make_unique<CZM_TalvoObjectShape>();
        direct_->GetPathList().BeginPath();
    }
    direct_->GetPathList().MoveTo(x * kUnitsPerPoint, -y * kUnitsPerPoint, CZM_PathEnd::CloseIfEndsMeet);
    point_ = start_ = {x, y};
}

void CZM_PostscriptShapeBuilder::LineTo(double x, double y)
{
    CZM_TalvoPathList* paths = DirectPaths();
    if (paths && IsSound(x) && IsSound(y)) {
        paths->LineTo(x * kUnitsPerPoint, -y * kUnitsPerPoint);
        point_ = {x, y};
    }
}

void CZM_PostscriptShapeBuilder::CurveTo(double x1, double y1, double x2, double y2, double x3, double y3)
{
    CZM_TalvoPathList* paths = DirectPaths();
    if (!paths || !std::ranges::all_of(std::array {x1, y1, x2, y2, x3, y3}, IsSound)) {
        return;
    }
    const double f = kUnitsPerPoint;
    paths->CurveTo(x1 * f, -y1 * f, x2 * f, -y2 * f, x3 * f, -y3 * f);
    point_ = {x3, y3};
}

void CZM_PostscriptShapeBuilder::RelativeMoveTo(double dx, double dy)
{
    MoveTo(point_.x + dx, point_.y + dy);
}

void CZM_PostscriptShapeBuilder::RelativeLineTo(double dx, double dy)
{
    LineTo(point_.x + dx, point_.y + dy);
}

void CZM_PostscriptShapeBuilder::RelativeCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3,
                                                 double dy3)
{
    const CZM_PointD p = point_;
    CurveTo(p.x + dx1, p.y + dy1, p.x + dx2, p.y + dy2, p.x + dx3, p.y + dy3);
}

void CZM_PostscriptShapeBuilder::QuadraticCurveTo(double x1, double y1, double x2, double y2)
{
    CurveTo(point_.x, point_.y, x1, y1, x2, y2);
}

void CZM_PostscriptShapeBuilder::ClosePath()
{
    if (CZM_TalvoPathList* paths = DirectPaths(); paths && paths->GetEditPath()) {
        paths->EndPath(CZM_PathEnd::Close);
        point_ = start_;  // a closed subpath leaves the pen at its start
    }
}

void CZM_PostscriptShapeBuilder::EndShape()
{
    if (!direct_) {
        return;
    }
    FlushPictures();
    CZM_TalvoPathList& paths = direct_->GetPathList();
    if (paths.GetEditPath()) {
        paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    }
    if (direct_->GetPathCountRaw() == 0 || shapes_.size() >= kMaxShapes) {
        overflowed_ = overflowed_ || direct_->GetPathCountRaw() > 0;
        direct_.reset();
        point_ = start_ = {};
        return;
    }
    last_ = nullptr;
    point_ = start_ = {};
    AddShape(std::move(direct_));
    SealShapes();
}
