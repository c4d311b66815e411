#include "document/snap_targets.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>

namespace {

CZM_SnapSettings& MutableSettings()
{
    static CZM_SnapSettings settings;
    return settings;
}

constexpr std::uint32_t kGuideColor = 0xFFFF0000;  // 0x00BBGGRR with the high byte set: blue

}  // namespace

const CZM_SnapSettings& SnapSettings()
{
    return MutableSettings();
}

void SetSnapToCenters(bool on)
{
    MutableSettings().toCentres = on;
}

void SetSnapInsideGroups(bool on)
{
    MutableSettings().insideGroups = on;
}

void SetSnapToGrid(bool on)
{
    MutableSettings().toGrid = on;
}

void SetSnapGridSpacing(double inches)
{
    if (inches > 0.0 && std::isfinite(inches)) {
        MutableSettings().gridSpacing = inches;
    }
}

int CZM_TalvoSnapResult::Count() const
{
    return int(left != nullptr) + int(centreX != nullptr) + int(right != nullptr) + int(top != nullptr)
        + int(centreY != nullptr) + int(bottom != nullptr);
}

CZM_TalvoSnapTargets::CZM_TalvoSnapTargets() = default;

void CZM_TalvoSnapTargets::Clear()
{
    vertical_.clear();
    horizontal_.clear();
    sorted_ = true;
}

void CZM_TalvoSnapTargets::CollectFromPage(const CZM_TalvoPage* page, bool skipSelected)
{
    Clear();
    if (page == nullptr) {
        return;
    }
    for (const auto& child : page->GetRoot().Children()) {
        AddObject(child.get(), skipSelected);
    }
}

void CZM_TalvoSnapTargets::AddObject(const CZM_TalvoObject* object, bool skipSelected)
{
    if (object == nullptr || !object->IsVisible()) {
        return;
    }
    // A selected container moves with the selection: its members are no targets either.
    if (skipSelected && object->IsSelected()) {
        return;
    }
    const CZM_SnapSettings& settings = SnapSettings();
    if (settings.insideGroups && object->IsContainerKind()) {
        for (const auto& child : object->Children()) {
            AddObject(child.get(), skipSelected);
        }
        return;
    }
    const CZM_Bounds& box = object->GetTightBox();
    if (!(box.right >= box.left && box.bottom >= box.top)) {
        return;  // nothing drawn
    }
    const double cx = box.left + (box.right - box.left) * 0.5;
    const double cy = box.top + (box.bottom - box.top) * 0.5;
    const auto add
        = [object](std::vector<CZM_TalvoSnapTarget>& list, double coordinate, double from, double to) {
              list.push_back({coordinate, from, to, object, CZM_SnapTargetKind::Object});
          };
    add(vertical_, box.left, box.top, box.bottom);
    add(vertical_, box.right, box.top, box.bottom);
    add(horizontal_, box.top, box.left, box.right);
    add(horizontal_, box.bottom, box.left, box.right);
    if (settings.toCentres) {
        add(vertical_, cx, cy, cy);
        add(horizontal_, cy, cx, cx);
    }
    sorted_ = false;
}

void CZM_TalvoSnapTargets::SortIfNeeded()
{
    if (sorted_) {
        return;
    }
    // One sort for the whole batch; reversing first puts the later of two equal lines in front.
    for (std::vector<CZM_TalvoSnapTarget>* list : {&vertical_, &horizontal_}) {
        std::reverse(list->begin(), list->end());
        std::stable_sort(list->begin(), list->end(),
                         [](const CZM_TalvoSnapTarget& a, const CZM_TalvoSnapTarget& b) {
                             return a.coordinate < b.coordinate;
                         });
    }
    sorted_ = true;
}

const std::vector<CZM_TalvoSnapTarget>& CZM_TalvoSnapTargets::VerticalTargets()
{
    SortIfNeeded();
    return vertical_;
}

const std::vector<CZM_TalvoSnapTarget>& CZM_TalvoSnapTargets::HorizontalTargets()
{
    SortIfNeeded();
    return horizontal_;
}

int CZM_TalvoSnapTargets::SnapToGrid(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result)
{
    const double step = SnapSettings().gridSpacing * CZM_TalvoObject::kUnitsPerInch;
    const double reach = (flags & SnapEdge::Exact) != 0 ? 0.0 : kSnapDistance;
    // The nearest grid line, above or below.
    const auto line = [step](double value) { return std::round(value / step) * step; };
    const auto snapsAt = [&](double value, double& at) {
        at = line(value);
        return std::abs(at - value) <= reach;
    };
    bool snappedX = false;
    bool snappedY = false;
    double at = 0.0;
    if ((flags & SnapEdge::Left) != 0 && snapsAt(rect.left, at)) {
        gridX_.coordinate = at;
        result.left = &gridX_;
        snappedX = true;
    } else if ((flags & SnapEdge::Right) != 0 && snapsAt(rect.right, at)) {
        gridX_.coordinate = at;
        result.right = &gridX_;
        snappedX = true;
    }
    if ((flags & SnapEdge::Top) != 0 && snapsAt(rect.top, at)) {
        gridY_.coordinate = at;
        result.top = &gridY_;
        snappedY = true;
    } else if ((flags & SnapEdge::Bottom) != 0 && snapsAt(rect.bottom, at)) {
        gridY_.coordinate = at;
        result.bottom = &gridY_;
        snappedY = true;
    }
    return int(snappedX) + int(snappedY);
}

const CZM_TalvoSnapTarget* CZM_TalvoSnapTargets::Nearest(const std::vector<CZM_TalvoSnapTarget>& list,
                                                         double value, double reach) const
{
    const auto above
        = std::lower_bound(list.begin(), list.end(), value,
                           [](const CZM_TalvoSnapTarget& t, double v) { return t.coordinate < v; });
    const CZM_TalvoSnapTarget* best = nullptr;
    double bestDistance = 0.0;
    const auto consider = [&](const CZM_TalvoSnapTarget& target) {
        const double d = std::abs(target.coordinate - value);
        if (d <= reach && (best == nullptr || d < bestDistance)) {
            best = &target;
            bestDistance = d;
        }
    };
    // The line at or above the value first: of two equally near lines it wins.
    if (above != list.end()) {
        consider(*above);
    }
    if (above != list.begin()) {
        consider(*std::prev(above));
    }
    return best;
}

int CZM_TalvoSnapTargets::Snap(const CZM_Bounds& rect, std::uint32_t flags, CZM_TalvoSnapResult& result)
{
    result = {};
    const CZM_SnapSettings& settings = SnapSettings();
    if (settings.toGrid) {
        const int snapped = SnapToGrid(rect, flags, result);
        if (snapped > 0) {
            return snapped;
        }
    }
    SortIfNeeded();
    const double reach = (flags & SnapEdge::Exact) != 0 ? 0.0 : kSnapDistance;
    if ((flags & SnapEdge::Left) != 0) {
        result.left = Nearest(vertical_, rect.left, reach);
    }
    if ((flags & SnapEdge::Right) != 0) {
        result.right = Nearest(vertical_, rect.right, reach);
    }
    if ((flags & SnapEdge::Top) != 0) {
        result.top = Nearest(horizontal_, rect.top, reach);
    }
    if ((flags & SnapEdge::Bottom) != 0) {
        result.bottom = Nearest(horizontal_, rect.bottom, reach);
    }
    if (settings.toCentres) {
        result.centreX = Nearest(vertical_, rect.left + (rect.right - rect.left) * 0.5, reach);
        result.centreY = Nearest(horizontal_, rect.top + (rect.bottom - rect.top) * 0.5, reach);
    }
    return result.Count();
}

int CZM_TalvoSnapTargets::DrawGuides(const CZM_Bounds& selectionBox, const CZM_TalvoSnapResult& result,
                                     CZM_DrawContext& context, CZM_Bounds& drawn) const
{
    const CZM_Bounds& s = selectionBox;
    const double sx = (s.left + s.right) * 0.5;
    const double sy = (s.top + s.bottom) * 0.5;
    int lines = 0;
    const auto addLine = [&](double x0, double y0, double x1, double y1) {
        context.MoveTo(x0, y0);
        context.LineTo(x1, y1);
        const CZM_Bounds extent {std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)};
        drawn = lines == 0
            ? extent
            : CZM_Bounds {std::min(drawn.left, extent.left), std::min(drawn.top, extent.top),
                          std::max(drawn.right, extent.right), std::max(drawn.bottom, extent.bottom)};
        ++lines;
    };
    const auto vertical = [&](const CZM_TalvoSnapTarget* hit, double from, double to) {
        if (hit != nullptr) {
            addLine(hit->coordinate, std::min(hit->from, from), hit->coordinate, std::max(hit->to, to));
        }
    };
    const auto horizontal = [&](const CZM_TalvoSnapTarget* hit, double from, double to) {
        if (hit != nullptr) {
            addLine(std::min(hit->from, from), hit->coordinate, std::max(hit->to, to), hit->coordinate);
        }
    };
    vertical(result.left, s.top, s.bottom);
    vertical(result.right, s.top, s.bottom);
    horizontal(result.top, s.left, s.right);
    horizontal(result.bottom, s.left, s.right);
    vertical(result.centreX, sy, sy);
    horizontal(result.centreY, sx, sx);
    if (lines > 0) {
        context.Save();
        context.SetColor(kGuideColor);
        context.SetLineWidth(1.0);
        context.Stroke();
        context.Restore();
    }
    return lines;
}
