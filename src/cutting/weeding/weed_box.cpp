/*
 * Puts a margin box around a set of objects and runs straight lines across it that leave out the
 * design or, for the Invert type, cover only the design. SetObjects stores the objects and the
 * box; ComputeLineBreaks then cuts each line against the outlines, with LineCrossings finding the
 * crossings and CollectInsideIntervals pairing them for each leaf object. The result is kept in
 * line.breaks, which Draw and BuildWeedShape only read. Box, margins and line positions are in
 * inches, while outlines and breaks are in 1/96 inch, so kF stands wherever the two meet.
 */
#include "cutting/weeding/weed_box.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/segment_walk.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/draw_flags.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

constexpr double kF = CZM_TalvoObject::kUnitsPerInch;
constexpr std::uint32_t kStretchColor = 0xff0000ff;  // red, 0x00BBGGRR packing, opaque
constexpr std::uint32_t kShapeStrokeColor = 0xff888888;
constexpr double kFindTolerance = 3.0;  // 1/96 inch
constexpr double kShortestStretch = 1e-6;  // 1/96 inch; shorter stretches cut nothing

using Interval = std::pair<double, double>;

/// Where the outlines of one object cross a straight line, as coordinates along it. A point lies
/// across the line when its coordinate across is greater than `level`; an edge crosses when its
/// ends lie on different sides. Counting this way gives an even number of crossings for every
/// closed outline, however it touches the line: at a vertex, along an edge or at a tangent.
class LineCrossings {
public:
    LineCrossings(bool horizontal, double level)
        : horizontal_(horizontal)
        , level_(level)
    { }

    void AddLine(CZM_PointD p, CZM_PointD q)
    {
        const double ap = Across(p);
        const double aq = Across(q);
        // With level 10, an edge from 5 to 10 does not cross and the next one from 10 to 15 does,
        // so an outline that passes through a vertex on the line counts once. Past this test aq
        // and ap differ, which keeps the division below from dividing by zero.
        if ((ap > level_) == (aq > level_))
            return;
        const double t = (level_ - ap) / (aq - ap);
        crossings_.push_back(Along(p) + t * (Along(q) - Along(p)));
    }

    /// The cubic is split where it turns across the line's direction; each monotone piece then
    /// crosses at most once and its crossing is found by bisection to full precision.
    void AddCubic(CZM_PointD p0, CZM_PointD p1, CZM_PointD p2, CZM_PointD p3)
    {
        const std::array<double, 4> a {Across(p0), Across(p1), Across(p2), Across(p3)};
        const double lo = std::min(std::min(a[0], a[1]), std::min(a[2], a[3]));
        const double hi = std::max(std::max(a[0], a[1]), std::max(a[2], a[3]));
        // A cubic stays within the range of its control points. The two comparisons differ because
        // a point exactly on the level belongs to the lower side: hi equal to the level means no
        // crossing, lo equal to it may mean one.
        if (hi <= level_ || lo > level_)
            return;
        // Derivative of the cubic's coordinate across, over 3: qa t^2 + qb t + qc.
        const double d0 = a[1] - a[0];
        const double d1 = a[2] - a[1];
        const double d2 = a[3] - a[2];
        std::vector<double> cuts {0.0};
        std::vector<double> turns;
        // Control values 0, 30, -20, 10 give differences 30, -50, 30 and so 160 t^2 - 160 t + 30,
        // whose roots 0.25 and 0.75 split the curve into three pieces.
        CZM_TalvoBezierSegment::SolveQuadraticInUnitRange(d0 - 2 * d1 + d2, 2 * (d1 - d0), d0, turns);
        std::sort(turns.begin(), turns.end());
        for (double t : turns) {
            // 0 and 1 are in the list anyway; a root there would only add an empty piece.
            if (t > 0.0 && t < 1.0)
                cuts.push_back(t);
        }
        cuts.push_back(1.0);
        const std::array<CZM_PointD, 4> pts {p0, p1, p2, p3};
        for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
            AddMonotonePiece(pts, cuts[i], cuts[i + 1]);
    }

    std::vector<double>& Values() { return crossings_; }

private:
    double Across(CZM_PointD p) const { return horizontal_ ? p.y : p.x; }
    double Along(CZM_PointD p) const { return horizontal_ ? p.x : p.y; }

    // Gives exactly p[0] at t = 0 and p[3] at t = 1. Neighbouring segments thus agree on the side
    // of the point they share, which the even count of crossings depends on.
    static CZM_PointD At(const std::array<CZM_PointD, 4>& p, double t)
    {
        const double u = 1.0 - t;
        const double b0 = u * u * u;
        const double b1 = 3 * u * u * t;
        const double b2 = 3 * u * t * t;
        const double b3 = t * t * t;
        return {b0 * p[0].x + b1 * p[1].x + b2 * p[2].x + b3 * p[3].x,
                b0 * p[0].y + b1 * p[1].y + b2 * p[2].y + b3 * p[3].y};
    }

    void AddMonotonePiece(const std::array<CZM_PointD, 4>& p, double t0, double t1)
    {
        const bool side0 = Across(At(p, t0)) > level_;
        if (side0 == (Across(At(p, t1)) > level_))
            return;
        // t0 stays on the side where the piece began and t1 on the other, so the crossing remains
        // between them. From a width of 1 it takes 50 halvings to get below 1e-15; the limit of 64
        // ends the loop in any case.
        for (int i = 0; i < 64 && t1 - t0 > 1e-15; ++i) {
            const double mid = 0.5 * (t0 + t1);
            if ((Across(At(p, mid)) > level_) == side0)
                t0 = mid;
            else
                t1 = mid;
        }
        crossings_.push_back(Along(At(p, 0.5 * (t0 + t1))));
    }

    bool horizontal_;
    double level_;
    std::vector<double> crossings_;
};

void CollectLeafCrossings(const CZM_TalvoObject& object, bool horizontal, double level, LineCrossings& out)
{
    const CZM_TalvoPathList& list = object.GetOutlinePaths(CZM_OutlineRequest::Any);
    for (const CZM_TalvoPath* path : list.Paths()) {
        // An open path has no inside, so it contributes no crossings.
        if (!path->IsClosed() || path->GetNodeCount() < 2)
            continue;
        // Bounds reject: a path wholly on one side of the line cannot cross it.
        const CZM_Bounds& hull = path->GetHullBounds();
        // The range across the line is top to bottom for a horizontal line and left to right for a
        // vertical one, tested by the same rule as in AddCubic.
        const double lo = horizontal ? hull.top : hull.left;
        const double hi = horizontal ? hull.bottom : hull.right;
        if (hi <= level || lo > level)
            continue;
        // `first` keeps the start of the outline and `last` follows the end of each segment, so
        // that the closing edge can be added after the walk.
        CZM_PointD first;
        CZM_PointD last;
        const bool walked = WalkSegments(
            path->Nodes(), [&](const CZM_TalvoPathNode& start) { first = last = start.Point(); },
            [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& to) {
                out.AddLine(from.Point(), to.Point());
                last = to.Point();
            },
            [&](const CZM_TalvoPathNode& from, const CZM_TalvoPathNode& c1, const CZM_TalvoPathNode& c2,
                const CZM_TalvoPathNode& to) {
                out.AddCubic(from.Point(), c1.Point(), c2.Point(), to.Point());
                last = to.Point();
            });
        if (walked)
            out.AddLine(last, first);  // the closing edge; nothing when the ends meet
    }
}

/// Appends the stretches of the line that lie inside each leaf object: the whole span from its
/// first to its last crossing for a normal line, else the odd-even inside intervals (holes out).
void CollectInsideIntervals(const CZM_TalvoObject& object, bool horizontal, double level, bool whole,
                            std::vector<Interval>& out)
{
    // Each leaf is paired on its own. If the crossings of two overlapping objects were mixed,
    // odd-even pairing would take their overlap for a hole.
    if (object.HasChildren()) {
        for (const auto& child : object.Children())
            CollectInsideIntervals(*child, horizontal, level, whole, out);
        return;
    }
    LineCrossings crossings(horizontal, level);
    CollectLeafCrossings(object, horizontal, level, crossings);
    std::vector<double>& values = crossings.Values();
    if (values.size() < 2)
        return;
    std::sort(values.begin(), values.end());
    if (whole) {
        out.emplace_back(values.front(), values.back());
        return;
    }
    // Crossings at 10, 20, 30 and 40 through a ring give 10 to 20 and 30 to 40, with the hole left
    // out; the whole span above would be 10 to 40.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        out.emplace_back(values[i], values[i + 1]);
}

/// Sorts and joins intervals that overlap or touch.
std::vector<Interval> MergeIntervals(std::vector<Interval> intervals)
{
    // In order of their starts, each interval needs comparing only with the last one kept: (0,5),
    // (3,8), (8,9), (12,15) become (0,9), (12,15). The max below keeps a long interval from being
    // shortened by one nested in it.
    std::sort(intervals.begin(), intervals.end());
    std::vector<Interval> merged;
    for (const Interval& next : intervals) {
        if (!merged.empty() && next.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, next.second);
        else
            merged.push_back(next);
    }
    return merged;
}

// Also drops a stretch whose end lies before its start. ComputeLineBreaks relies on this when the
// design reaches beyond the box, where clipping gives such reversed pairs.
void AppendStretch(std::vector<double>& breaks, double from, double to)
{
    if (to - from > kShortestStretch) {
        breaks.push_back(from);
        breaks.push_back(to);
    }
}

void AddRectangle(CZM_TalvoPathList& list, const CZM_Bounds& box)
{
    list.MoveTo(box.left * kF, box.top * kF, CZM_PathEnd::CloseIfEndsMeet);
    list.LineTo(box.right * kF, box.top * kF);
    list.LineTo(box.right * kF, box.bottom * kF);
    list.LineTo(box.left * kF, box.bottom * kF);
    // Three lines reach the four corners, and Close supplies the last side.
    list.EndPath(CZM_PathEnd::Close);
}

}  // namespace

CZM_TalvoObjectWeedBox::CZM_TalvoObjectWeedBox()
{
    SetKind(CZM_ObjectKind::Shape);
}

CZM_TalvoObjectWeedBox::~CZM_TalvoObjectWeedBox() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectWeedBox::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectWeedBox>();
}

// Keeps the pointers and not copies, so the objects have to stay alive as long as lines are added
// or the margin is changed. Without common bounds it returns false and leaves the box as it was,
// but the new objects are kept.
bool CZM_TalvoObjectWeedBox::SetObjects(std::span<CZM_TalvoObject* const> objects, double marginX,
                                        double marginY)
{
    objects_.assign(objects.begin(), objects.end());
    objectsSet_ = true;
    CZM_Bounds bounds;
    if (!GetUnionBounds(objects_, bounds))
        return false;
    SetBoxAround(marginX, marginY);
    SetFillType(CZM_FillType::None);
    return true;
}

bool CZM_TalvoObjectWeedBox::SetMargin(double marginX, double marginY)
{
    CZM_Bounds bounds;
    if (!objectsSet_ || !GetUnionBounds(objects_, bounds))
        return false;
    SetBoxAround(marginX, marginY);
    // Breaks begin and end at the box edges, so the stored ones no longer fit once box_ has
    // changed.
    for (auto& line : horizontal_)
        ComputeLineBreaks(*line);
    for (auto& line : vertical_)
        ComputeLineBreaks(*line);
    return true;
}

// Expects that the caller has already obtained bounds from the same objects, which is why the
// result is not tested here.
void CZM_TalvoObjectWeedBox::SetBoxAround(double marginX, double marginY)
{
    CZM_Bounds bounds;
    (void)GetUnionBounds(objects_, bounds);
    // Objects from 2 to 5 inches across with a marginX of 0.25 give a box from 1.75 to 5.25.
    box_ = {bounds.left - marginX, bounds.top - marginY, bounds.right + marginX, bounds.bottom + marginY};
    hasBox_ = true;
    // The old rectangle has to go first, or each change of margin would add another one to the
    // paths.
    ClearPaths();
    AddRectangle(GetPathList(), box_);
    GetPathList().RecomputeBounds();
}

// A line exactly on the top or bottom edge is accepted. x is not checked; it matters only for the
// Short type, where it selects the stretch to keep.
bool CZM_TalvoObjectWeedBox::AddHorizontalLine(double x, double y, CZM_WeedLineType type)
{
    if (y < box_.top || y > box_.bottom)
        return false;
    auto line = std::make_unique<ZM_WEED_LINE>();
    line->x = x;
    line->y = y;
    // The type and the direction share one word: Type() reads the first back and IsHorizontal the
    // second.
    line->flags = static_cast<std::uint32_t>(type) | ZM_WEED_LINE::kHorizontal;
    // Before SetObjects there is nothing to cut against; the breaks stay empty and the line draws
    // nothing.
    if (objectsSet_)
        ComputeLineBreaks(*line);
    horizontal_.push_back(std::move(line));
    return true;
}

// The counterpart of AddHorizontalLine: here x has to lie within the box, and y selects the
// stretch of a Short line.
bool CZM_TalvoObjectWeedBox::AddVerticalLine(double x, double y, CZM_WeedLineType type)
{
    if (x < box_.left || x > box_.right)
        return false;
    auto line = std::make_unique<ZM_WEED_LINE>();
    line->x = x;
    line->y = y;
    line->flags = static_cast<std::uint32_t>(type) | ZM_WEED_LINE::kVertical;
    if (objectsSet_)
        ComputeLineBreaks(*line);
    vertical_.push_back(std::move(line));
    return true;
}

// Measures only the distance across a line, so a point beyond its ends or in a gap finds it too.
// It returns the first line within reach, not the nearest, and horizontal lines win where two
// cross. The tolerance of 3 units is 1/32 inch. The pointer stays valid while other lines are
// added, since every line is allocated by itself.
ZM_WEED_LINE* CZM_TalvoObjectWeedBox::FindLineAt(double x, double y)
{
    for (auto& line : horizontal_) {
        if (std::abs(y - line->y) * kF < kFindTolerance)
            return line.get();
    }
    for (auto& line : vertical_) {
        if (std::abs(x - line->x) * kF < kFindTolerance)
            return line.get();
    }
    return nullptr;
}

void CZM_TalvoObjectWeedBox::RemoveLine(const ZM_WEED_LINE* line)
{
    if (line == nullptr)
        return;
    // The direction is read through the pointer, so it has to refer to a line that still exists; a
    // pointer kept after its line was removed may not be passed in.
    auto& lines = IsHorizontal(*line) ? horizontal_ : vertical_;
    std::erase_if(lines, [line](const auto& held) { return held.get() == line; });
}

void CZM_TalvoObjectWeedBox::ClearLines()
{
    horizontal_.clear();
    vertical_.clear();
}

// Fills breaks with pairs of start and end along the line, so the size is always even, and the
// loops that read them step by two. The pairs are in ascending order and do not overlap.
void CZM_TalvoObjectWeedBox::ComputeLineBreaks(ZM_WEED_LINE& line) const
{
    line.breaks.clear();
    const bool horizontal = IsHorizontal(line);
    const double level = (horizontal ? line.y : line.x) * kF;
    const double start = (horizontal ? box_.left : box_.top) * kF;
    const double end = (horizontal ? box_.right : box_.bottom) * kF;
    const CZM_WeedLineType type = line.Type();

    std::vector<Interval> inside;
    // For a Normal line every object counts as solid from its first to its last crossing, so the
    // line does not enter holes. The other types see the holes as free.
    for (const CZM_TalvoObject* object : objects_)
        CollectInsideIntervals(*object, horizontal, level, type == CZM_WeedLineType::Normal, inside);
    const std::vector<Interval> design = MergeIntervals(std::move(inside));

    if (type == CZM_WeedLineType::Invert) {
        // Clipped to the box; a span wholly outside comes out reversed, and AppendStretch drops
        // it.
        for (const Interval& span : design)
            AppendStretch(line.breaks, std::max(span.first, start), std::min(span.second, end));
        return;
    }
    // The line from box edge to box edge, less the design.
    double from = start;
    // With edges at 0 and 100 and a design at 20 to 30 and 50 to 70, the stretches are 0 to 20, 30
    // to 50 and 70 to 100. The max keeps `from` at the box edge when a span ends before it.
    for (const Interval& span : design) {
        AppendStretch(line.breaks, from, std::min(span.first, end));
        from = std::max(from, span.second);
    }
    AppendStretch(line.breaks, from, end);

    if (type == CZM_WeedLineType::Short) {
        // Only the stretch around the placed point; placed inside the design or beyond the box,
        // every stretch stays.
        const double placed = (horizontal ? line.x : line.y) * kF;
        // In that example a point placed at 40 keeps just 30 to 50, while one at 25 falls into the
        // design and keeps all three.
        for (std::size_t i = 0; i + 1 < line.breaks.size(); i += 2) {
            if (line.breaks[i] <= placed && placed <= line.breaks[i + 1]) {
                line.breaks = {line.breaks[i], line.breaks[i + 1]};
                // The loop has to end here, because breaks now holds a single pair.
                break;
            }
        }
    }
}

void CZM_TalvoObjectWeedBox::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                  std::uint32_t b)
{
    // Whatever the caller passes, bits 0x01 and 0x10 end up set and 0x02 clear, while the others
    // go through: 0x06 becomes 0x15.
    const auto bits = (static_cast<std::uint32_t>(flags) & ~0x13u) | 0x11u;
    CZM_TalvoObject::Draw(context, static_cast<CZM_DrawFlags>(bits), a, b);
    // Paired with Restore at the end, so the colour and width set here do not carry over into what
    // is drawn next.
    context.Save();
    context.SetColor(kStretchColor);
    context.SetLineWidth(1.0);
    // Works on one line at a time and strokes all its stretches together; a line without breaks is
    // skipped.
    auto strokeLine = [&](const ZM_WEED_LINE& line) {
        if (line.breaks.size() < 2)
            return;
        for (std::size_t i = 0; i + 1 < line.breaks.size(); i += 2) {
            if (IsHorizontal(line)) {
                context.MoveTo(line.breaks[i], line.y * kF);
                context.LineTo(line.breaks[i + 1], line.y * kF);
            } else {
                context.MoveTo(line.x * kF, line.breaks[i]);
                context.LineTo(line.x * kF, line.breaks[i + 1]);
            }
        }
        context.Stroke();
    };
    for (const auto& line : vertical_)
        strokeLine(*line);
    for (const auto& line : horizontal_)
        strokeLine(*line);
    context.Restore();
}

namespace {

// Every stretch begins with its own MoveTo, so the gaps over the design are not joined. A line
// without breaks adds nothing, which BuildWeedShape relies on when it counts the paths.
void AddLineToPath(CZM_TalvoPathList& list, const ZM_WEED_LINE& line)
{
    if (line.breaks.size() < 2)
        return;
    const bool horizontal = CZM_TalvoObjectWeedBox::IsHorizontal(line);
    for (std::size_t i = 0; i + 1 < line.breaks.size(); i += 2) {
        if (horizontal) {
            list.MoveTo(line.breaks[i], line.y * kF, CZM_PathEnd::CloseIfEndsMeet);
            list.LineTo(line.breaks[i + 1], line.y * kF);
        } else {
            list.MoveTo(line.x * kF, line.breaks[i], CZM_PathEnd::CloseIfEndsMeet);
            list.LineTo(line.x * kF, line.breaks[i + 1]);
        }
    }
    list.EndPath(CZM_PathEnd::AsIs);
}

}  // namespace

// Turns the box and its lines into a plain shape with paths of its own, so later changes to the
// box do not reach it. The caller owns the result and has to expect null.
std::unique_ptr<CZM_TalvoObjectShape> BuildWeedShape(const CZM_TalvoObjectWeedBox& box)
{
    if (!box.HasBox())
        return nullptr;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->SetName(box.GetName());
    CZM_TalvoPathList& list = shape->GetPathList();
    if (box.GetIncludeOutline())
        AddRectangle(list, box.GetBox());
    shape->SetFillType(CZM_FillType::None);
    shape->SetStrokeType(CZM_StrokeType::Color);
    shape->SetStrokeColor(kShapeStrokeColor);
    for (const auto& line : box.VerticalLines())
        AddLineToPath(list, *line);
    for (const auto& line : box.HorizontalLines())
        AddLineToPath(list, *line);
    list.EndPath(CZM_PathEnd::AsIs);
    // Happens when the outline is switched off and no line has a stretch left, for instance when
    // the design covers them all.
    if (list.GetPathCount() == 0)
        return nullptr;
    // Bounds come last, after every path has been added.
    list.RecomputeBounds();
    shape->RestoreBoundsFromPaths();
    return shape;
}
