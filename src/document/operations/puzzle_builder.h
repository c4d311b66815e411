// The jigsaw puzzle template: CZM_TalvoPuzzleParams holds the numbers a user sets (size, corner
// radius, rows, columns, how far the inner lines may wander), and CZM_TalvoPuzzleBuilder turns
// them into one cut shape: the outline, and one wavy, knobbed cut line for every inner column and
// row boundary. The lines are random, so two builds with the same numbers differ.
//
// Units: sizes in the record are inches; the shape is 1/96 inch with its corner at the origin.
#pragma once

#include "geometry/math/bezier_segment.h"

#include <cstdint>
#include <memory>
#include <vector>

class CZM_TalvoObjectShape;

/// An ordered run of cubic segments.
using CZM_TalvoSegmentList = std::vector<CZM_TalvoBezierSegment>;

class CZM_TalvoPuzzleParams {
public:
    void Reset() { *this = CZM_TalvoPuzzleParams(); }

    // Setters refuse what makes no puzzle (false, the field unchanged).
    [[nodiscard]] bool SetWidth(double inches);
    [[nodiscard]] bool SetHeight(double inches);
    [[nodiscard]] bool SetCornerRadius(double inches);
    [[nodiscard]] bool SetColumns(int columns);
    [[nodiscard]] bool SetRows(int rows);
    [[nodiscard]] bool SetReservedValue(double value);
    void SetColumnJitter(double jitter) { columnJitter_ = jitter; }
    void SetRowJitter(double jitter) { rowJitter_ = jitter; }

    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    double GetCornerRadius() const { return cornerRadius_; }
    int GetColumns() const { return columns_; }
    int GetRows() const { return rows_; }
    double GetReservedValue() const { return reserved_; }
    /// How far inner column lines may move sideways: a tenth of a column width per unit.
    double GetColumnJitter() const { return columnJitter_; }
    double GetRowJitter() const { return rowJitter_; }

private:
    double width_ = 1.0;
    double height_ = 1.0;
    double cornerRadius_ = 0.0;
    std::int32_t rows_ = 2;
    std::int32_t columns_ = 2;
    double reserved_ = 10.0;  // kept with the record; no part of the puzzle
    double columnJitter_ = 0.5;
    double rowJitter_ = 0.5;
};

class CZM_TalvoPuzzleBuilder {
public:
    /// The puzzle's cut shape: the outline, then the knobbed vertical and horizontal lines as
    /// open paths; stroked black, unfilled. The caller owns it; the builder keeps the lines it
    /// drew until Clear.
    std::unique_ptr<CZM_TalvoObjectShape> Build(const CZM_TalvoPuzzleParams& params);
    void Clear();

    const std::vector<CZM_TalvoSegmentList>& GetWavyVerticalLines() const { return wavyVertical_; }
    const std::vector<CZM_TalvoSegmentList>& GetKnobbedVerticalLines() const { return knobbedVertical_; }
    const std::vector<CZM_TalvoSegmentList>& GetKnobbedHorizontalLines() const { return knobbedHorizontal_; }

private:
    /// Each pair of segments (one span between crossings) gains a knob at its middle.
    CZM_TalvoSegmentList AddKnobs(const CZM_TalvoSegmentList& wavy, bool vertical) const;
    std::unique_ptr<CZM_TalvoObjectShape> BuildShape() const;

    std::vector<CZM_TalvoSegmentList> wavyVertical_;
    std::vector<CZM_TalvoSegmentList> wavyHorizontal_;
    std::vector<CZM_TalvoSegmentList> knobbedVertical_;
    std::vector<CZM_TalvoSegmentList> knobbedHorizontal_;
    double columnWidth_ = 0.0;
    double rowHeight_ = 0.0;
    CZM_TalvoPuzzleParams params_;
};
