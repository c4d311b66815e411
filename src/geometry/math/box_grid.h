// CZM_BoxGrid: the cells of a grid that an index of boxes lays over their area: about one cell a
// box, shaped after the area, at most 1,024 a side; and the cells a box covers, a box beyond the
// area giving the edge cells.
#pragma once

#include "geometry/math/bounds.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

struct CZM_BoxGrid {
    static constexpr int kMaxCellsPerSide = 1024;

    /// The cells a box covers, first and last column and row, inclusive.
    struct CellSpan {
        int c0 = 0;
        int r0 = 0;
        int c1 = 0;
        int r1 = 0;
        int Count() const { return (c1 - c0 + 1) * (r1 - r0 + 1); }
    };

    /// A grid over `over` for `count` boxes.
    static CZM_BoxGrid Over(const CZM_Bounds& over, std::size_t count)
    {
        CZM_BoxGrid grid;
        grid.area = over;
        const double width = std::max(over.Width(), 1.0);
        const double height = std::max(over.Height(), 1.0);
        const double boxes = static_cast<double>(count);
        grid.columns
            = std::clamp(static_cast<int>(std::ceil(std::sqrt(boxes * width / height))), 1, kMaxCellsPerSide);
        grid.rows = std::clamp(static_cast<int>(std::ceil(boxes / grid.columns)), 1, kMaxCellsPerSide);
        grid.cellWidth = width / grid.columns;
        grid.cellHeight = height / grid.rows;
        return grid;
    }

    std::size_t CellCount() const
    {
        return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows);
    }

    CellSpan SpanOf(const CZM_Bounds& box) const
    {
        // Clamped before the conversion: a far edge gives the edge cell.
        const auto cell = [](double offset, double size, int count) {
            return static_cast<int>(
                std::clamp(std::floor(offset / size), 0.0, static_cast<double>(count - 1)));
        };
        return {cell(box.left - area.left, cellWidth, columns), cell(box.top - area.top, cellHeight, rows),
                cell(box.right - area.left, cellWidth, columns),
                cell(box.bottom - area.top, cellHeight, rows)};
    }

    /// Calls visit(cell) for the index of each cell of the span, row by row.
    template <typename Visit> void ForEachCell(const CellSpan& span, Visit&& visit) const
    {
        for (int r = span.r0; r <= span.r1; ++r)
            for (int c = span.c0; c <= span.c1; ++c)
                visit(static_cast<std::size_t>(r) * static_cast<std::size_t>(columns)
                      + static_cast<std::size_t>(c));
    }

    CZM_Bounds area;
    double cellWidth = 1.0;
    double cellHeight = 1.0;
    int columns = 0;  // no cells until laid over an area
    int rows = 0;
};
