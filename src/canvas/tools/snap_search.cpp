#include "canvas/tools/snap_search.h"

#include "document/page.h"
#include "document/snap_targets.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"

namespace {

constexpr double kUnits = CZM_TalvoObject::kUnitsPerInch;

std::optional<double> Inches(const CZM_TalvoSnapTarget* target)
{
    return target != nullptr ? std::optional<double>(target->coordinate / kUnits) : std::nullopt;
}

CZM_Bounds Units(const CZM_RectD& rect)
{
    return {rect.x * kUnits, rect.y * kUnits, (rect.x + rect.w) * kUnits, (rect.y + rect.h) * kUnits};
}

std::uint32_t EdgeFlags(CZM_EdgeMask edges, bool exact)
{
    return static_cast<std::uint32_t>(edges) | (exact ? SnapEdge::Exact : 0u);
}

}  // namespace

int CZM_SnapHits::Count() const
{
    return int(left.has_value()) + int(right.has_value()) + int(centreX.has_value()) + int(top.has_value())
        + int(bottom.has_value()) + int(centreY.has_value());
}

CZM_SnapHits CZM_SnapHits::From(const CZM_TalvoSnapResult& result)
{
    return {Inches(result.left), Inches(result.right),  Inches(result.centreX),
            Inches(result.top),  Inches(result.bottom), Inches(result.centreY)};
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
    targets_.Clear();
    collected_ = false;
}

bool CZM_SelectionSnapper::IsEmpty() const
{
    return !collected_ || (targets_.VerticalTargets().empty() && targets_.HorizontalTargets().empty());
}

void CZM_SelectionSnapper::Collect(CZM_TalvoPage& page)
{
    ApplyPreferences();
    targets_.CollectFromPage(&page, true);
    collected_ = true;
}

CZM_SnapHits CZM_SelectionSnapper::Search(const CZM_RectD& rect, CZM_EdgeMask edges, bool exact) const
{
    if (!collected_) {
        return {};
    }
    // The grid is the canvas's own first search; here only the object lines answer.
    const bool grid = SnapSettings().toGrid;
    SetSnapToGrid(false);
    CZM_TalvoSnapResult result;
    (void)targets_.Snap(Units(rect), EdgeFlags(edges, exact), result);
    SetSnapToGrid(grid);
    return CZM_SnapHits::From(result);
}

CZM_SnapHits CZM_SelectionSnapper::SearchGrid(const CZM_RectD& rect, CZM_EdgeMask edges, double step)
{
    if (!(step > 0.0)) {
        return {};
    }
    SetSnapGridSpacing(step);
    CZM_TalvoSnapTargets grid;
    CZM_TalvoSnapResult result;
    (void)grid.SnapToGrid(Units(rect), EdgeFlags(edges, false), result);
    return CZM_SnapHits::From(result);
}
