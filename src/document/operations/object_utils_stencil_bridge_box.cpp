/*
 * Computes and draws straight bridge lines across a rectangle around a set of objects. Build fixes
 * the rectangle and remembers the object list; adding a line then intersects it with the closed
 * outlines of the leaves and stores the sorted coordinates in the line's segments. Draw only reads
 * those stored coordinates as pairs, so they show the objects as they were when the line was
 * added. Build therefore has to come before lines are added. Positions are held in inches and
 * multiplied by kU wherever they meet path coordinates.
 */
#include "document/operations/object_utils_stencil_bridge_box.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/segment_walk.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kU = CZM_TalvoObject::kUnitsPerInch;

/// A straight bridge line in internal units, and the coordinate along it of a crossing point.
struct BridgeSegment {
    CZM_PointD from;
    CZM_PointD to;
    bool horizontal = true;

    double Along(CZM_PointD p) const { return horizontal ? p.x : p.y; }
};

/// Appends to `out` where the closed outlines of one leaf cross the line: one value per line
/// segment that meets it at a single point, and one per crossing of a cubic.
void CollectLeafCrossings(const CZM_TalvoObject& leaf, const BridgeSegment& line, std::vector<double>& out)
{
    std::vector<CZM_PointD> points;
    std::vector<double> parameters;
    // Only a single crossing point counts; other results, such as no meeting, add nothing.
    const auto addLine = [&](CZM_PointD p, CZM_PointD q) {
        double x = 0.0;
        double y = 0.0;
        if (SegmentIntersection(p.x, p.y, q.x, q.y, line.from.x, line.from.y, line.to.x, line.to.y, x, y)
            == CZM_SegmentCrossing::Crossing) {
            out.push_back(line.Along({x, y}));
        }
    };
    for (const CZM_TalvoPath* path : leaf.GetOutlinePaths(CZM_OutlineRequest::Any).Paths()) {
        // Open paths are skipped because they enclose no area, and the pairs of coordinates rely
        // on a line that enters an outline also leaving it.
        if (!path->IsClosed()) {
            continue;
        }
        CZM_PointD first;
        CZM_PointD last;
        // first keeps the start node and last follows the end of each segment, so that the closing
        // edge can be added after the walk.
        const bool walked = WalkSegments(
            path->Nodes(), [&](const CZM_TalvoPathNode& start) { first = last = start.Point(); },
            [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& to) {
                addLine(from.Point(), to.Point());
                last = to.Point();
            },
            [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1, const CZM_TalvoPathNode& c2,
                const CZM_TalvoPathNode& to) {
                const CZM_TalvoBezierSegment curve(from.Point(), c1.Point(), c2.Point(), to.Point());
                curve.IntersectLineSegment(line.from, line.to, points, parameters);
                // Every entry of points is taken after each curve, so this relies on
                // IntersectLineSegment replacing the contents of the shared buffer.
                for (CZM_PointD p : points) {
                    out.push_back(line.Along(p));
                }
                last = to.Point();
            });
        // The closing edge, where the path does not repeat its first node.
        if (walked && !(last == first)) {
            addLine(last, first);
        }
    }
}

/// Depth first over the leaves below the object: each leaf's crossings, sorted, join the list
/// when there are at least two; a normal line takes only the outermost two, so it skips the leaf
/// as a whole.
void CollectCrossings(const CZM_TalvoObject& object, const BridgeSegment& line, CZM_StencilLineKind kind,
                      std::vector<double>& out)
{
    if (object.HasChildren()) {
        for (const auto& child : object.Children()) {
            CollectCrossings(*child, line, kind, out);
        }
        return;
    }
    std::vector<double> crossings;
    CollectLeafCrossings(object, line, crossings);
    // One crossing alone, for example where the outline is merely touched, gives no entry and exit
    // and would shift the pairing of all later coordinates.
    if (crossings.size() < 2) {
        return;
    }
    std::sort(crossings.begin(), crossings.end());
    // For a ring crossed at 10, 20, 30 and 40, a normal line takes 10 and 40 and so skips the hole
    // as well; the other kinds take all four.
    if (kind == CZM_StencilLineKind::Normal) {
        out.push_back(crossings.front());
        out.push_back(crossings.back());
    } else {
        out.insert(out.end(), crossings.begin(), crossings.end());
    }
}

/// A short line keeps only the two coordinates around the click c: the last one not above it and
/// the first one above it. A click before the first or after the last coordinate keeps them all.
void KeepPieceAround(std::vector<double>& segments, double c)
{
    // The list must be sorted. Since its first value is below c here, upper_bound cannot return
    // begin, and above - 1 is a valid element.
    if (segments.empty() || !(segments.front() < c)) {
        return;
    }
    const auto above = std::upper_bound(segments.begin(), segments.end(), c);
    if (above == segments.end()) {
        return;
    }
    // Both values are copied into the initializer list before the vector is overwritten. With 0,
    // 10, 40, 100 and c 25 the result is 10, 40; with c exactly 40 it is 40, 100.
    segments = {*(above - 1), *above};
}

}  // namespace

CZM_TalvoObjectStencilBox::CZM_TalvoObjectStencilBox()
{
    SetKind(CZM_ObjectKind::Shape);
}

CZM_TalvoObjectStencilBox::~CZM_TalvoObjectStencilBox() = default;

// The new box starts empty: the rectangle, the lines and the object list are not carried over.
std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectStencilBox::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectStencilBox>();
}

bool CZM_TalvoObjectStencilBox::Build(const CZM_ObjectList& objects, double marginX, double marginY)
{
    CZM_Bounds bounds;
    // Leaves before any member is written, so a failed Build keeps the former rectangle and object
    // list.
    if (!GetUnionBounds(objects, bounds)) {
        return false;
    }
    objects_ = &objects;
    // The box is kept in inches and only the path is scaled. Bounds from 1 to 3 with a margin of
    // 0.5 give 0.5 to 3.5, which is 48 to 336 in the path.
    x1_ = bounds.left - marginX;
    y1_ = bounds.top - marginY;
    x2_ = bounds.right + marginX;
    y2_ = bounds.bottom + marginY;
    ClearPaths();
    CZM_TalvoPathList& paths = GetPathList();
    paths.MoveTo(x1_ * kU, y1_ * kU, CZM_PathEnd::AsIs);
    paths.LineTo(x2_ * kU, y1_ * kU);
    paths.LineTo(x2_ * kU, y2_ * kU);
    paths.LineTo(x1_ * kU, y2_ * kU);
    paths.EndPath(CZM_PathEnd::Close);
    RefreshGeometry(CZM_TransformFlags::None);
    SetFillType(CZM_FillType::None);
    return true;
}

bool CZM_TalvoObjectStencilBox::AddHorizontalLine(double x, double y, CZM_StencilLineKind kind)
{
    // Lines on the edge are accepted, and the negated form refuses NaN. The x value is not
    // checked, as it matters only for the choice of piece on a short line.
    if (!(y >= y1_ && y <= y2_)) {
        return false;
    }
    return AddLine(x, y, kind, CZM_TalvoStencilLine::kHorizontal);
}

bool CZM_TalvoObjectStencilBox::AddVerticalLine(double x, double y, CZM_StencilLineKind kind)
{
    if (!(x >= x1_ && x <= x2_)) {
        return false;
    }
    return AddLine(x, y, kind, CZM_TalvoStencilLine::kVertical);
}

bool CZM_TalvoObjectStencilBox::AddLine(double x, double y, CZM_StencilLineKind kind, int direction)
{
    auto line = std::make_unique<CZM_TalvoStencilLine>();
    line->x = x;
    line->y = y;
    // Kind and direction share one integer: a short horizontal line gets 0x1002. Position and
    // flags must be set before ComputeLineSegments, which reads them.
    line->flags = static_cast<int>(kind) | direction;
    ComputeLineSegments(*line);
    (direction == CZM_TalvoStencilLine::kHorizontal ? horizontal_ : vertical_).push_back(std::move(line));
    return true;
}

CZM_TalvoStencilLine* CZM_TalvoObjectStencilBox::FindLine(double x, double y)
{
    for (const auto& line : horizontal_) {
        if (std::abs(y - line->y) * kU < kFindDistance) {
            return line.get();
        }
    }
    for (const auto& line : vertical_) {
        if (std::abs(x - line->x) * kU < kFindDistance) {
            return line.get();
        }
    }
    return nullptr;
}

void CZM_TalvoObjectStencilBox::RemoveLine(const CZM_TalvoStencilLine* line)
{
    if (line == nullptr) {
        return;
    }
    // Only addresses are compared; the line passed in is not read.
    const auto same = [line](const auto& held) { return held.get() == line; };
    std::erase_if(horizontal_, same);
    std::erase_if(vertical_, same);
}

void CZM_TalvoObjectStencilBox::ClearLines()
{
    horizontal_.clear();
    vertical_.clear();
}

void CZM_TalvoObjectStencilBox::ComputeLineSegments(CZM_TalvoStencilLine& line) const
{
    const bool horizontal = line.IsHorizontal();
    BridgeSegment bridge;
    bridge.horizontal = horizontal;
    if (horizontal) {
        bridge.from = {x1_ * kU, line.y * kU};
        bridge.to = {x2_ * kU, line.y * kU};
    } else {
        bridge.from = {line.x * kU, y1_ * kU};
        bridge.to = {line.x * kU, y2_ * kU};
    }
    const CZM_StencilLineKind kind = line.Kind();
    std::vector<double>& segments = line.segments;
    segments.clear();
    // The box edges make the pairs begin outside the objects. With edges 0 and 960 and crossings
    // 200, 300, 500 and 600, a normal line has the pieces 0-200, 300-500 and 600-960. An inverted
    // line leaves the edges out, so the same crossings pair up as 200-300 and 500-600.
    if (kind != CZM_StencilLineKind::Invert) {
        segments.push_back(bridge.Along(bridge.from));
        segments.push_back(bridge.Along(bridge.to));
    }
    if (objects_ != nullptr) {
        for (const CZM_TalvoObject* object : *objects_) {
            if (object != nullptr) {
                CollectCrossings(*object, bridge, kind, segments);
            }
        }
    }
    // Crossings were appended leaf by leaf, so the whole list needs sorting before it can be read
    // in pairs or searched.
    std::sort(segments.begin(), segments.end());
    if (kind == CZM_StencilLineKind::Short) {
        // The placement point is taken along the line: x for a horizontal line, y for a vertical
        // one, scaled to match the segments.
        KeepPieceAround(segments, (horizontal ? line.x : line.y) * kU);
    }
}

void CZM_TalvoObjectStencilBox::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                     std::uint32_t /*b*/)
{
    const CZM_DrawFlags outline
        = Without(flags, CZM_DrawFlags::Fill) | CZM_DrawFlags::Stroke | CZM_DrawFlags::GivenStrokeColor;
    CZM_TalvoObject::Draw(context, outline, a, kColor);
    // Save and Restore keep the colour and line width set here from reaching whatever is drawn
    // next.
    context.Save();
    context.SetColor(kColor);
    context.SetLineWidth(1.0);
    const auto strokePieces = [&context](const CZM_TalvoStencilLine& line) {
        // Steps over whole pairs; a coordinate without a partner at the end is not drawn.
        for (std::size_t i = 0; i + 1 < line.segments.size(); i += 2) {
            if (line.IsHorizontal()) {
                context.MoveTo(line.segments[i], line.y * kU);
                context.LineTo(line.segments[i + 1], line.y * kU);
            } else {
                context.MoveTo(line.x * kU, line.segments[i]);
                context.LineTo(line.x * kU, line.segments[i + 1]);
            }
        }
        context.Stroke();
    };
    for (const auto& line : vertical_) {
        strokePieces(*line);
    }
    for (const auto& line : horizontal_) {
        strokePieces(*line);
    }
    context.Restore();
}
