// CZM_SelectionSnapper: the canvas's side of snapping a moving or resizing selection. It fills its
// own snap targets (document/snap_targets.h) from the page's other objects when a drag starts, with
// the View menu's settings of the moment, and answers in inches at every step: the lines each
// edge and centre of the searched rectangle snapped to. It keeps no pointer to the page, which
// may be gone by the next drag.
#pragma once

#include "canvas/tools/transform_math.h"
#include "document/snap_targets.h"

#include <optional>

class CZM_TalvoPage;

/// The lines each edge of the searched rectangle snapped to (inches); unset where nothing was near.
struct CZM_SnapHits {
    std::optional<double> left;
    std::optional<double> right;
    std::optional<double> centreX;
    std::optional<double> top;
    std::optional<double> bottom;
    std::optional<double> centreY;

    int Count() const;
    /// The hits of a snap result, in inches.
    static CZM_SnapHits From(const CZM_TalvoSnapResult& result);
};

class CZM_SelectionSnapper {
public:
    static constexpr double kSnapDistance = 10.0 / 96.0;

    /// Copies the snap switches and the grid step of the preferences into the snap settings.
    static void ApplyPreferences();

    /// The edges and centres of the page's visible objects (inside groups when that is on), the
    /// selected ones left out.
    void Collect(CZM_TalvoPage& page);
    void Clear();
    bool IsEmpty() const;

    /// The object lines near the rectangle's edges named by the mask; centres are searched when
    /// snapping to centres is on. `exact` accepts only lines the edge already lies on.
    CZM_SnapHits Search(const CZM_RectD& rect, CZM_EdgeMask edges, bool exact) const;

    /// The nearest grid line of a positive step within reach of each named edge, the first edge
    /// of each axis before the second (the centres are not searched). Without a positive step
    /// nothing snaps.
    static CZM_SnapHits SearchGrid(const CZM_RectD& rect, CZM_EdgeMask edges, double step);

private:
    mutable CZM_TalvoSnapTargets targets_;  // searching sorts them on first use
    bool collected_ = false;
};
