/*
 * Generates the cutting lines of a jigsaw puzzle as one unfilled shape. Build places the column
 * and row boundaries, draws each inner boundary as a wavy line with two cubics per cell, lets
 * AddKnobs turn each such pair into four cubics with a knob, and hands the result to BuildShape,
 * which adds the outer frame. The steps share the cell sizes, the parameters and the line lists as
 * members, so their order matters. Parameters are in inches; everything computed from them is in
 * units of 1/96 inch.
 */
#include "document/operations/puzzle_builder.h"

#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/object_shape.h"

#include <cmath>

namespace {

constexpr double kUnits = 96.0;  // 1/96 inch per inch

double Distance(CZM_PointD a, CZM_PointD b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The point at the given distance from `from` in the direction of `to`. AddKnobs uses it to place
// curve handles.
CZM_PointD Toward(CZM_PointD from, CZM_PointD to, double distance)
{
    CZM_PointD out;
    MovePointAlong(from, to, from, distance, out);
    return out;
}

/// Boundary positions 0, then each inner one moved by up to `jitter` tenths of a cell, then the end.
std::vector<int> Positions(int cells, double cell, double jitter, double end)
{
    std::vector<int> positions(static_cast<std::size_t>(cells) + 1, 0);
    for (int i = 1; i < cells; ++i) {
        // With cells of 96 units and jitter 2, j is 19, so the first inner boundary falls between
        // 77 and 115. Offsets apply to the nominal place i * cell and do not add up along the row.
        // Two neighbours can close 0.2 * jitter of a cell between them, so a jitter of 5 or more
        // lets boundaries meet or change order.
        const int j = static_cast<int>(0.1 * jitter * cell);
        const int offset = RandomIntInRange(j, -j);
        positions[static_cast<std::size_t>(i)] = static_cast<int>(i * cell + offset);
    }
    positions.back() = static_cast<int>(end);
    return positions;
}

}  // namespace

bool CZM_TalvoPuzzleParams::SetWidth(double inches)
{
    // The negated comparison refuses NaN along with zero and negative values; a refused value
    // leaves the former one in place. The other setters follow the same pattern.
    if (!(inches > 0.0)) {
        return false;
    }
    width_ = inches;
    return true;
}

bool CZM_TalvoPuzzleParams::SetHeight(double inches)
{
    if (!(inches > 0.0)) {
        return false;
    }
    height_ = inches;
    return true;
}

bool CZM_TalvoPuzzleParams::SetCornerRadius(double inches)
{
    // Zero is allowed here and makes BuildShape use plain corners.
    if (!(inches >= 0.0)) {
        return false;
    }
    cornerRadius_ = inches;
    return true;
}

bool CZM_TalvoPuzzleParams::SetColumns(int columns)
{
    // A count of at least one also keeps the divisions in Build defined.
    if (columns <= 0) {
        return false;
    }
    columns_ = columns;
    return true;
}

bool CZM_TalvoPuzzleParams::SetRows(int rows)
{
    if (rows <= 0) {
        return false;
    }
    rows_ = rows;
    return true;
}

bool CZM_TalvoPuzzleParams::SetReservedValue(double value)
{
    if (!(value >= 0.0)) {
        return false;
    }
    reserved_ = value;
    return true;
}

void CZM_TalvoPuzzleBuilder::Clear()
{
    wavyVertical_.clear();
    wavyHorizontal_.clear();
    knobbedVertical_.clear();
    knobbedHorizontal_.clear();
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoPuzzleBuilder::Build(const CZM_TalvoPuzzleParams& params)
{
    // The line lists are members and are appended to below, so a second Build would otherwise add
    // to the lines of the first.
    Clear();
    params_ = params;
    const int columns = params.GetColumns();
    const int rows = params.GetRows();
    const double w = params.GetWidth() * kUnits;
    const double h = params.GetHeight() * kUnits;
    // Set before the lines are made, because AddKnobs scales its knobs by these nominal cell
    // sizes, not by the jittered ones.
    columnWidth_ = params.GetWidth() / columns * kUnits;
    rowHeight_ = params.GetHeight() / rows * kUnits;
    const std::vector<int> xs = Positions(columns, columnWidth_, params.GetColumnJitter(), w);
    const std::vector<int> ys = Positions(rows, rowHeight_, params.GetRowJitter(), h);

    // A single column has no inner boundary, so the list stays empty.
    if (columns >= 2) {
        for (int k = 1; k < columns; ++k) {
            CZM_TalvoSegmentList& line = wavyVertical_.emplace_back();
            const double x = xs[static_cast<std::size_t>(k)];
            for (int r = 0; r < rows; ++r) {
                const double y0 = ys[static_cast<std::size_t>(r)];
                const double y1 = ys[static_cast<std::size_t>(r) + 1];
                const int limit = static_cast<int>(0.15 * columnWidth_);
                // The bulge is at most 15 percent of the column width, cut to a whole number: 14
                // units for a width of 96.
                const double b = RandomIntInRange(limit, -limit);
                const double s = y1 - y0;
                const double v = 0.2 * s;
                const double ym = y0 + 0.5 * s;
                // The line leaves its nominal x, bulges by b at mid-cell and is back at y1, so
                // vertical and horizontal lines meet in the shared grid corners. All handles are
                // parallel to the line, which makes the joins smooth. For a cell from 0 to 100, v
                // is 20 and the handles sit at 20, 30, 70 and 80.
                line.push_back({{x, y0}, {x, y0 + v}, {x + b, ym - v}, {x + b, ym}});
                line.push_back({{x + b, ym}, {x + b, ym + v}, {x, y1 - v}, {x, y1}});
            }
        }
    }
    if (rows >= 2) {
        for (int k = 1; k < rows; ++k) {
            CZM_TalvoSegmentList& line = wavyHorizontal_.emplace_back();
            const double y = ys[static_cast<std::size_t>(k)];
            for (int c = 0; c < columns; ++c) {
                const double x0 = xs[static_cast<std::size_t>(c)];
                const double x1 = xs[static_cast<std::size_t>(c) + 1];
                const int limit = static_cast<int>(0.15 * rowHeight_);
                const double b = RandomIntInRange(limit, -limit);
                const double s = x1 - x0;
                const double v = 0.2 * s;
                const double xm = x0 + 0.5 * s;
                // The same curve with the axes exchanged: it runs along x and bulges in y, limited
                // by the row height.
                line.push_back({{x0, y}, {x0 + v, y}, {xm - v, y + b}, {xm, y + b}});
                line.push_back({{xm, y + b}, {xm + v, y + b}, {x1 - v, y}, {x1, y}});
            }
        }
    }
    for (const CZM_TalvoSegmentList& line : wavyVertical_) {
        knobbedVertical_.push_back(AddKnobs(line, true));
    }
    for (const CZM_TalvoSegmentList& line : wavyHorizontal_) {
        knobbedHorizontal_.push_back(AddKnobs(line, false));
    }
    return BuildShape();
}

// Each pair of cubics keeps its first and last quarter, a and b, and the middle is replaced by c
// and d, which run out to the tip and back. The list must hold an even number of segments, two per
// cell, as Build makes them.
CZM_TalvoSegmentList CZM_TalvoPuzzleBuilder::AddKnobs(const CZM_TalvoSegmentList& wavy, bool vertical) const
{
    CZM_TalvoSegmentList knobbed;
    for (std::size_t i = 0; i + 1 < wavy.size(); i += 2) {
        const CZM_TalvoBezierSegment& s1 = wavy[i];
        const CZM_TalvoBezierSegment& s2 = wavy[i + 1];
        CZM_TalvoBezierSegment a;
        CZM_TalvoBezierSegment unused;
        // For a cell from 0 to 100 with bulge 10, a ends at offset 5 and position 25, and b starts
        // at offset 5 and position 75, so the neck below is 50 wide.
        s1.SplitAt(a, unused, 0.5);
        CZM_TalvoBezierSegment b;
        s2.SplitAt(unused, b, 0.5);

        // The knob points away from the side the wavy line bends to.
        CZM_PointD tip = s1.p3;
        if (vertical) {
            // With bulge 10 and a column width of 100 the tip lies at 10 - 30 = -20 from the
            // nominal line. As the bulge is at most 0.15 of the width, the tip always ends up on
            // the other side. A bulge of 0 takes the negative direction.
            tip.x += s1.p3.x < s1.p0.x ? 0.3 * columnWidth_ : -0.3 * columnWidth_;
        } else {
            tip.y += s1.p3.y < s1.p0.y ? 0.3 * rowHeight_ : -0.3 * rowHeight_;
        }
        CZM_TalvoBezierSegment c {a.p3, {}, {}, tip};
        CZM_TalvoBezierSegment d {tip, {}, {}, b.p0};
        const double f = Distance(c.p0, d.p3);  // the neck
        const double g = Distance(d.p3, tip);
        // r1, r3, r4 and r5 are percentages, while r2 is a shift in units. Drawing them in
        // separate statements fixes their order, so equal random sequences give equal knobs.
        const int r1 = RandomIntInRange(10, -10);
        const int r2 = RandomIntInRange(5, -5);
        const int r3 = RandomIntInRange(15, -15);
        const int r4 = RandomIntInRange(15, -15);
        const int r5 = RandomIntInRange(10, -10);
        // The handle is measured from the opposite end of the neck, so the curve first heads
        // inward and pinches the neck. Its length factor varies from 0.3 to 0.5.
        c.p1 = Toward(d.p3, tip, (0.4 + r1 / 100.0) * g);
        if (vertical) {
            // These handles reach about one neck width to either side of the tip and swell the
            // head. The shift r2 enters with opposite signs, which tilts the head while the curve
            // stays nearly straight through the tip.
            c.p2 = {tip.x + r2, tip.y - (1.0 + r3 / 100.0) * f};
            d.p1 = {tip.x - r2, tip.y + (1.0 + r4 / 100.0) * f};
        } else {
            c.p2 = {tip.x - (1.0 + r3 / 100.0) * f, tip.y + r2};
            d.p1 = {(1.0 + r4 / 100.0) * f + tip.x, tip.y - r2};
        }
        d.p2 = Toward(c.p0, tip, (0.4 + r5 / 100.0) * Distance(c.p0, tip));

        // Smooth joins into the knob: the neighbours' handles line up with the knob's.
        a.p2 = Toward(c.p0, c.p0 + (c.p0 - c.p1), Distance(a.p3, a.p2));
        b.p1 = Toward(d.p3, d.p3 + (d.p3 - d.p2), Distance(b.p0, b.p1));
        knobbed.push_back(a);
        knobbed.push_back(c);
        knobbed.push_back(d);
        knobbed.push_back(b);
    }
    return knobbed;
}

std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoPuzzleBuilder::BuildShape() const
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    const CZM_Bounds outline {0.0, 0.0, params_.GetWidth() * kUnits, params_.GetHeight() * kUnits};
    if (params_.GetCornerRadius() != 0.0) {
        paths.AddRoundedRectangle(outline, params_.GetCornerRadius() * kUnits);
    } else {
        paths.AddRectangle(outline);
    }
    bool open = false;
    for (const auto* lines : {&knobbedVertical_, &knobbedHorizontal_}) {
        for (const CZM_TalvoSegmentList& line : *lines) {
            if (line.empty()) {
                continue;
            }
            paths.MoveToNode(std::make_unique<CZM_TalvoPathNode>(line.front().p0.x, line.front().p0.y),
                             CZM_PathEnd::CloseIfEndsMeet);
            for (const CZM_TalvoBezierSegment& segment : line) {
                // Only three points are passed because each segment starts where the one before it
                // ended.
                paths.CurveTo(segment.p1.x, segment.p1.y, segment.p2.x, segment.p2.y, segment.p3.x,
                              segment.p3.y);
            }
            open = true;
        }
    }
    // With one column and one row no line was started, so there is no path left to end after the
    // frame.
    if (open) {
        paths.EndPath(CZM_PathEnd::AsIs);
    }
    shape->SetStrokeColor(0xFF000000);
    shape->SetFillColor(0xFFFFFFFF);
    // The white fill colour is stored, but with this type the shape stays unfilled.
    shape->SetFillType(CZM_FillType::None);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}
