// CZM_SelectionSnapper: the canvas's side of snapping a moving or resizing selection. It fills its
// own snap targets (document/snap_targets.h) from the page's other objects at a drag's first step
// (a press released where it began never reads them), with the View menu's settings of the
// moment, and at every step keeps the hits of the searched rectangle: for each edge and centre,
// the target it snapped to. The canvas paints the guides of those hits through the same store.
// The store follows the page from one drag to the next, reading again only what changed; it
// never reads a page that is gone (its box log tells it).
#pragma once

#include "canvas/tools/transform_math.h"
#include "document/snap_targets.h"

#include <optional>

class CZM_DrawContext;
class CZM_TalvoPage;
class CZM_TalvoSelection;

class CZM_SelectionSnapper {
public:
    static constexpr double kSnapDistance = 10.0 / 96.0;

    /// Copies the snap switches and the grid step of the preferences into the snap settings.
    static void ApplyPreferences();
    /// The line a hit stands for, inches; unset without a hit.
    static std::optional<double> Inches(const CZM_TalvoSnapTarget* hit);
    /// The grid step snapping uses, inches: the run's step, else the grid's own spacing.
    static double GridStep();
    /// With Snap to Grid on, the grid point nearest the point (inches); the point itself otherwise.
    static CZM_PointD OnGrid(CZM_PointD point);

    /// The edges and centres of the page's visible objects (inside groups when that is on), the
    /// selected ones left out: none where every top-level object is selected, which reads none.
    void Collect(CZM_TalvoPage& page);
    /// Reads the page's lines ahead of its first drag (in the canvas's idle time after it shows
    /// a page), where the store does not follow the page already and no drag holds the lines.
    /// Snapping inside groups reads the page at each drag: nothing is read ahead then.
    void ReadAhead(const CZM_TalvoPage& page);
    /// Brings the lines the store keeps up to date with the page's changes (the edits since the
    /// last drag: a release of thousands of moved objects), in the canvas's idle time, so that the
    /// next drag's Collect finds little left to read. The hits are forgotten. Snapping inside
    /// groups reads the page at each drag: nothing is read then, nor where every object of the
    /// page is selected (the release of their drag would change every line read).
    void CatchUp(const CZM_TalvoPage& page);
    /// Forgets the hits; the targets stand unread until the next Collect.
    void Clear();
    bool IsEmpty() const;

    /// The object lines near the rectangle's edges named by the mask; centres are searched when
    /// snapping to centres is on. `exact` accepts only lines the edge already lies on. The hits
    /// point into the store and stay valid until the next search or Clear.
    const CZM_TalvoSnapResult& Search(const CZM_RectD& rect, CZM_EdgeMask edges, bool exact);
    /// The nearest grid line of a positive step within reach of each named edge, the first edge
    /// of each axis before the second (the centres are not searched). Without a positive step
    /// nothing snaps.
    const CZM_TalvoSnapResult& SearchGrid(const CZM_RectD& rect, CZM_EdgeMask edges, double step);

    /// The hits of the last search.
    const CZM_TalvoSnapResult& Hits() const { return hits_; }
    void ForgetHits() { hits_ = {}; }
    /// A resize moves edges only: its centres are not shown.
    void ForgetCentreHits();

    /// Strokes the guides of the last hits from each target to the selection's box (1/96 inch, in
    /// the context's current transform) and returns how many; `drawn` becomes the area they cover.
    int DrawGuides(const CZM_Bounds& selectionBox, CZM_DrawContext& context, CZM_Bounds& drawn) const;

private:
    mutable CZM_TalvoSnapTargets
        targets_;  // the page's objects' lines and the grid lines hit; laid out on first use
    bool collected_ = false;
    // Every object of the page moves: no line stands, and none was read.
    bool everythingMoves_ = false;
    CZM_TalvoSnapResult hits_;  // points into targets_
};
