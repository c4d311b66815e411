// CZM_SelectionSnapper: the edges a moving or resizing selection snaps to: the left, right and
// centre lines of the other objects on the page, their top, bottom and centre lines, or the grid.
// A drag collects the lines once when it starts and searches them at every step.
//
// Units: inches. The snap distance is 10 units of 1/96 inch.
#pragma once

#include "canvas/tools/transform_math.h"

#include <optional>
#include <vector>

class CZM_TalvoPage;

/// The lines each edge of the searched rectangle snapped to; unset where nothing was near.
struct CZM_SnapHits {
    std::optional<double> left;
    std::optional<double> right;
    std::optional<double> centreX;
    std::optional<double> top;
    std::optional<double> bottom;
    std::optional<double> centreY;

    int Count() const;
};

class CZM_SelectionSnapper {
public:
    static constexpr double kSnapDistance = 10.0 / 96.0;

    /// The edges and centres of the page's visible top-level objects, the selected ones left out.
    void Collect(CZM_TalvoPage& page);
    void Clear();
    bool IsEmpty() const { return xLines_.empty() && yLines_.empty(); }

    /// The lines near the rectangle's edges named by the mask; centres are searched with every
    /// mask. `exact` accepts only lines the edge already lies on.
    CZM_SnapHits Search(const CZM_RectD& rect, CZM_EdgeMask edges, bool exact) const;

    /// Grid lines at multiples of a positive step near the named edges (the centres are not
    /// searched). Without a positive step nothing snaps.
    static CZM_SnapHits SearchGrid(const CZM_RectD& rect, CZM_EdgeMask edges, double step);

private:
    std::vector<double> xLines_;  // sorted
    std::vector<double> yLines_;  // sorted
};
