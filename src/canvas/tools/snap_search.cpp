#include "canvas/tools/snap_search.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "document/snap_targets.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

CZM_Bounds Units(const CZM_RectD& rect)
{
    return {rect.x * kUnits, rect.y * kUnits, (rect.x + rect.w) * kUnits, (rect.y + rect.h) * kUnits};
}

std::uint32_t EdgeFlags(CZM_EdgeMask edges, bool exact)
{
    return static_cast<std::uint32_t>(edges) | (exact ? SnapEdge::Exact : 0u);
}

/// Whether the selection holds every top-level object of the page, so that, snapping to whole
/// top-level objects, none gives a line.
bool EverythingMoves(const CZM_TalvoPage& page)
{
    return !SnapSettings().insideGroups && page.GetSelection().ListsEveryChildOf(page.GetRoot());
}

}  // namespace

std::optional<double> CZM_SelectionSnapper::Inches(const CZM_TalvoSnapTarget* hit)
{
    return hit != nullptr ? std::optional<double>(hit->coordinate / kUnits) : std::nullopt;
}

double CZM_SelectionSnapper::GridStep()
{
    const CZM_Preferences& preferences = ThePreferences();
    return preferences.gridSnapStep > 0.0 ? preferences.gridSnapStep : preferences.GetGridSpacing();
}

CZM_PointD CZM_SelectionSnapper::OnGrid(CZM_PointD point)
{
    if (!ThePreferences().snapGrid) {
        return point;
    }
    const double step = GridStep();
    return {RoundToStep(point.x, step), RoundToStep(point.y, step)};
}

void CZM_SelectionSnapper::ApplyPreferences()
{
    const CZM_Preferences& preferences = ThePreferences();
    SetSnapToCenters(preferences.snapObjectCentres);
    SetSnapInsideGroups(preferences.snapObjectLines);
    SetSnapToGrid(preferences.snapGrid);
    SetSnapGridSpacing(preferences.gridSnapStep > 0.0 ? preferences.gridSnapStep
                                                      : preferences.GetGridSpacing());
}

void CZM_SelectionSnapper::Clear()
{
    // The store keeps the lines it read, for the next drag to bring up to date.
    hits_ = {};
    collected_ = false;
    everythingMoves_ = false;
}

bool CZM_SelectionSnapper::IsEmpty() const
{
    return !collected_ || everythingMoves_ || targets_.IsEmpty();
}

void CZM_SelectionSnapper::Collect(CZM_TalvoPage& page)
{
    hits_ = {};
    ApplyPreferences();
    // The store is left as it was, for the drag after this one to bring up to date.
    everythingMoves_ = EverythingMoves(page);
    if (!everythingMoves_) {
        targets_.FollowPage(page);
    }
    collected_ = true;
}

void CZM_SelectionSnapper::ReadAhead(const CZM_TalvoPage& page)
{
    ApplyPreferences();
    if (collected_ || SnapSettings().insideGroups || targets_.Follows(page)) {
        return;
    }
    targets_.FollowPage(page);
}

void CZM_SelectionSnapper::CatchUp(const CZM_TalvoPage& page)
{
    hits_ = {};
    ApplyPreferences();
    if (!SnapSettings().insideGroups && !EverythingMoves(page)) {
        targets_.FollowPage(page);
    }
}

const CZM_TalvoSnapResult& CZM_SelectionSnapper::Search(const CZM_RectD& rect, CZM_EdgeMask edges, bool exact)
{
    hits_ = {};
    // With every object of the page moving (all selected), no line stands to snap to: the lines
    // the store keeps of the moving objects are not put in order only to be passed over.
    if (!collected_ || everythingMoves_ || targets_.IsEmpty()) {
        return hits_;
    }
    // The grid is the canvas's own first search; here only the object lines answer.
    const bool grid = SnapSettings().toGrid;
    SetSnapToGrid(false);
    (void)targets_.Snap(Units(rect), EdgeFlags(edges, exact), hits_);
    SetSnapToGrid(grid);
    return hits_;
}

const CZM_TalvoSnapResult& CZM_SelectionSnapper::SearchGrid(const CZM_RectD& rect, CZM_EdgeMask edges,
                                                            double step)
{
    hits_ = {};
    if (!(step > 0.0)) {
        return hits_;
    }
    SetSnapGridSpacing(step);
    (void)targets_.SnapToGrid(Units(rect), EdgeFlags(edges, false), hits_);
    return hits_;
}

void CZM_SelectionSnapper::ForgetCentreHits()
{
    hits_.centreX = nullptr;
    hits_.centreY = nullptr;
}

int CZM_SelectionSnapper::DrawGuides(const CZM_Bounds& selectionBox, CZM_DrawContext& context,
                                     CZM_Bounds& drawn) const
{
    return targets_.DrawGuides(selectionBox, hits_, context, drawn);
}
