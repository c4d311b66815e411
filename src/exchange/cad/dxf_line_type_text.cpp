/*
 * Repeats a line type's pattern along a flattened outline and places a copy of each of its texts
 * where the text's element ends. One forward walk serves every repeat, so the distances asked of
 * it must not decrease. Placement stops at the outline's end, at an element the pattern lacks, or
 * when the caller's character budget cannot cover the next text.
 */
#include "exchange/cad/dxf_line_type_text.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kCubicPieces = 16;  // chords per cubic when walking along a curve

/// The outline as a polyline, back to its start when it is closed.
std::vector<CZM_PointD> Flattened(const CZM_CadOutline& outline)
{
    std::vector<CZM_PointD> points = FlattenedOutline(outline, kCubicPieces);
    if (outline.closed && points.size() > 1) {
        points.push_back(points.front());
    }
    return points;
}

/// Walks a polyline forward: the point and direction at increasing distances from its start.
class Walker {
public:
    explicit Walker(std::vector<CZM_PointD> points)
        : points_(std::move(points))
    { }

    /// False past the end.
    bool At(double distance, CZM_PointD& point, CZM_PointD& direction)
    {
        // The segment reached is kept between calls. On (0,0), (10,0), (10,5), distance 12 passes
        // the first segment, start_ becomes 10, and t = 2 gives (10,2).
        while (segment_ + 1 < points_.size()) {
            const CZM_PointD a = points_[segment_], b = points_[segment_ + 1];
            const double length = std::hypot(b.x - a.x, b.y - a.y);
            // Repeated points make segments of no length, which would divide by zero. A distance
            // exactly at a corner takes the direction of the segment before it.
            if (distance <= start_ + length && length > 0.0) {
                direction = {(b.x - a.x) / length, (b.y - a.y) / length};
                const double t = distance - start_;
                point = {a.x + direction.x * t, a.y + direction.y * t};
                return true;
            }
            start_ += length;
            ++segment_;
        }
        return false;
    }

private:
    std::vector<CZM_PointD> points_;
    std::size_t segment_ = 0;
    double start_ = 0.0;  // distance to the current segment's start
};

}  // namespace

std::vector<CZM_DxfText> PlaceDxfLineTypeTexts(const CZM_CadOutline& outline, const CZM_DxfLineLook& look,
                                               double dot, std::size_t& budget)
{
    std::vector<CZM_DxfText> out;
    // Where each element ends in one repeat of the pattern.
    std::vector<double> ends;
    double period = 0.0;
    for (const double length : look.pattern) {
        // Gaps count by their size, and dashes shorter than a dot as a dot: 5, -2, 0 with dot 0.5
        // end at 5, 7 and 7.5.
        period += length < 0.0 ? -length : std::max(length, dot);
        ends.push_back(period);
    }
    // With no texts the loop below would have no way out, and a zero period would never advance
    // it.
    if (look.texts.empty() || !(period > 0.0) || !std::isfinite(period)) {
        return out;
    }
    Walker walker(Flattened(outline));
    for (double repeat = 0.0;; repeat += period) {
        for (const CZM_DxfLineTypeText& text : look.texts) {
            CZM_PointD point, direction;
            if (text.element >= ends.size() || !walker.At(repeat + ends[text.element], point, direction)) {
                return out;
            }
            // A text is placed whole or not at all.
            if (text.run.characters.size() > budget) {
                budget = 0;
                return out;
            }
            budget -= text.run.characters.size();
            // With direction (0,1), along 2 and across 1 shift the origin by (-1,2).
            const CZM_PointD origin {point.x + direction.x * text.along - direction.y * text.across,
                                     point.y + direction.y * text.along + direction.x * text.across};
            const double turn = text.absolute
                ? text.rotation
                : std::atan2(direction.y, direction.x) * 180.0 / std::numbers::pi + text.rotation;
            CZM_DxfText& placed = out.emplace_back();
            placed.paragraphs.push_back({{text.run}});
            placed.placement
                = DxfThen(CZM_Matrix::Rotation(turn), CZM_Matrix::Translation(origin.x, origin.y));
            placed.colour = look.colour;
            placed.printedOnly = true;
        }
    }
}
