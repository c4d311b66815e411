// CZM_TalvoSnapTargets: the lines of a page that a moving or resizing selection snaps to: the left
// and right edges of the other objects (vertical lines), their top and bottom edges (horizontal
// lines), optionally their centres, and the grid. Each page owns one store; the canvas fills it
// when a drag starts (CollectFromPage) and asks it at every step (Snap).
//
// Units: 1/96 inch throughout. A target's extent along the other axis (from, to) is where a
// guide line is drawn. The targets are owned by the store; a snap result points into it and is
// valid until the store is filled again.
#pragma once

#include "geometry/math/bounds.h"

#include <cstdint>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoSelection;

enum class CZM_SnapTargetKind : int { Object = 0, Grid = 1 };

struct CZM_TalvoSnapTarget {
    double coordinate = 0.0;  // x of a vertical line, y of a horizontal one
    double from = 0.0;  // extent along the other axis
    double to = 0.0;
    const CZM_TalvoObject* object = nullptr;  // not owned; null for a grid line
    CZM_SnapTargetKind kind = CZM_SnapTargetKind::Object;
};

/// The target each edge and centre of a rectangle snapped to, or null.
struct CZM_TalvoSnapResult {
    const CZM_TalvoSnapTarget* left = nullptr;
    const CZM_TalvoSnapTarget* centreX = nullptr;
    const CZM_TalvoSnapTarget* right = nullptr;
    const CZM_TalvoSnapTarget* top = nullptr;
    const CZM_TalvoSnapTarget* centreY = nullptr;
    const CZM_TalvoSnapTarget* bottom = nullptr;

    int Count() const;
};

/// Edges of a snap request; Exact snaps only what already lies on a target.
namespace SnapEdge {
inline constexpr std::uint32_t Left = 0x1;
inline constexpr std::uint32_t Top = 0x2;
inline constexpr std::uint32_t Right = 0x4;
inline constexpr std::uint32_t Bottom = 0x8;
inline constexpr std::uint32_t All = 0xF;
inline constexpr std::uint32_t Exact = 0x100;
}  // namespace SnapEdge

/// The program-wide snap settings (the View menu's snap switches and the grid spacing).
struct CZM_SnapSettings {
    bool toCentres = false;
    bool insideGroups = false;
    bool toGrid = false;
    bool optionD = false;  // kept for the View menu; no snap reads it
    double gridSpacing = 1.0;  // inches
};
const CZM_SnapSettings& SnapSettings();
void SetSnapToCenters(bool on);
void SetSnapInsideGroups(bool on);
void SetSnapToGrid(bool on);
/// Ignored unless positive.
void SetSnapGridSpacing(double inches);

class CZM_TalvoSnapTargets {
public:
    /// How near an edge must come to a line to snap.
    static constexpr double kSnapDistance = 10.0;

    CZM_TalvoSnapTargets();

    /// Forgets the object targets; the grid targets stay.
    void Clear();
    /// Clears, then takes the targets of every top-level object of the page (none without one),
    /// skipping selected objects when asked.
    void CollectFromPage(const CZM_TalvoPage* page, bool skipSelected);
    /// Adds the targets of one object: with snapping inside groups, of each object in a
    /// container instead of the container's own box. Hidden objects give none.
    void AddObject(const CZM_TalvoObject* object, bool skipSelected);

    /// Snaps the edges named by the flags to the nearest grid line within reach; returns how many
    /// axes snapped (0 to 2). On each axis the first edge (left, top) is tried before the second.
    int SnapToGrid(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result);
    /// Snaps the rectangle: to the grid when that is on and snaps, else each named edge (and the
    /// centres when snapping to centres) to the nearest object line within reach. Returns the
    /// number of hits.
    int Snap(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result);
    /// Strokes one blue guide per hit, from the target's extent to the selection's box (1/96
    /// inch), and returns the number of lines; `drawn` becomes the area they cover (1/96 inch).
    int DrawGuides(const CZM_Bounds& selectionBox, const CZM_TalvoSnapResult& result,
                   CZM_DrawContext& context, CZM_Bounds& drawn) const;

    /// Ordered by coordinate; among equal coordinates the target added last comes first.
    const std::vector<CZM_TalvoSnapTarget>& VerticalTargets();
    const std::vector<CZM_TalvoSnapTarget>& HorizontalTargets();

private:
    /// Puts the lists in order once after a batch of additions.
    void SortIfNeeded();
    const CZM_TalvoSnapTarget* Nearest(const std::vector<CZM_TalvoSnapTarget>& list, double value,
                                       double reach) const;

    std::vector<CZM_TalvoSnapTarget> vertical_;
    std::vector<CZM_TalvoSnapTarget> horizontal_;
    CZM_TalvoSnapTarget gridX_ {0.0, 0.0, 0.0, nullptr, CZM_SnapTargetKind::Grid};
    CZM_TalvoSnapTarget gridY_ {0.0, 0.0, 0.0, nullptr, CZM_SnapTargetKind::Grid};
    bool sorted_ = true;
};
