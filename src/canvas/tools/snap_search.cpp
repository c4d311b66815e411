#include "canvas/tools/snap_search.h"

#include "document/page.h"
#include "objects/object.h"

#include <algorithm>
#include <cmath>

namespace {

/// The nearest line within the distance, on either side of the value.
std::optional<double> Nearest(const std::vector<double>& lines, double value, double distance)
{
    const auto above = std::lower_bound(lines.begin(), lines.end(), value);
    std::optional<double> best;
    double bestDistance = distance;
    const auto consider = [&](std::vector<double>::const_iterator it) {
        const double d = std::abs(*it - value);
        if (d <= bestDistance) {
            best = *it;
            bestDistance = d;
        }
    };
    if (above != lines.end()) {
        consider(above);
    }
    if (above != lines.begin()) {
        consider(std::prev(above));
    }
    return best;
}

std::optional<double> NearestGridLine(double value, double step)
{
    const double line = std::round(value / step) * step;
    if (std::abs(line - value) <= CZM_SelectionSnapper::kSnapDistance) {
        return line;
    }
    return std::nullopt;
}

}  // namespace

int CZM_SnapHits::Count() const
{
    return int(left.has_value()) + int(right.has_value()) + int(centreX.has_value()) + int(top.has_value())
        + int(bottom.has_value()) + int(centreY.has_value());
}

void CZM_SelectionSnapper::Clear()
{
    xLines_.clear();
    yLines_.clear();
}

void CZM_SelectionSnapper::Collect(CZM_TalvoPage& page)
{
    Clear();
    for (const auto& layer : page.GetRoot().Children()) {
        if (!layer->IsVisible() || layer->IsSelected()) {
            continue;
        }
        const CZM_Bounds& box = layer->GetTightBox();
        if (box.right < box.left || box.bottom < box.top) {
            continue;  // nothing drawn
        }
        const double l = box.left / CZM_TalvoObject::kUnitsPerInch;
        const double r = box.right / CZM_TalvoObject::kUnitsPerInch;
        const double t = box.top / CZM_TalvoObject::kUnitsPerInch;
        const double b = box.bottom / CZM_TalvoObject::kUnitsPerInch;
        xLines_.insert(xLines_.end(), {l, r, (l + r) / 2.0});
        yLines_.insert(yLines_.end(), {t, b, (t + b) / 2.0});
    }
    std::sort(xLines_.begin(), xLines_.end());
    std::sort(yLines_.begin(), yLines_.end());
}

CZM_SnapHits CZM_SelectionSnapper::Search(const CZM_RectD& rect, CZM_EdgeMask edges, bool exact) const
{
    const double distance = exact ? 0.0 : kSnapDistance;
    CZM_SnapHits hits;
    if (Has(edges, CZM_EdgeMask::Left)) {
        hits.left = Nearest(xLines_, rect.x, distance);
    }
    if (Has(edges, CZM_EdgeMask::Right)) {
        hits.right = Nearest(xLines_, rect.x + rect.w, distance);
    }
    if (Has(edges, CZM_EdgeMask::Top)) {
        hits.top = Nearest(yLines_, rect.y, distance);
    }
    if (Has(edges, CZM_EdgeMask::Bottom)) {
        hits.bottom = Nearest(yLines_, rect.y + rect.h, distance);
    }
    hits.centreX = Nearest(xLines_, rect.x + rect.w / 2.0, distance);
    hits.centreY = Nearest(yLines_, rect.y + rect.h / 2.0, distance);
    return hits;
}

CZM_SnapHits CZM_SelectionSnapper::SearchGrid(const CZM_RectD& rect, CZM_EdgeMask edges, double step)
{
    CZM_SnapHits hits;
    if (!(step > 0.0)) {
        return hits;
    }
    if (Has(edges, CZM_EdgeMask::Left)) {
        hits.left = NearestGridLine(rect.x, step);
    }
    if (Has(edges, CZM_EdgeMask::Right)) {
        hits.right = NearestGridLine(rect.x + rect.w, step);
    }
    if (Has(edges, CZM_EdgeMask::Top)) {
        hits.top = NearestGridLine(rect.y, step);
    }
    if (Has(edges, CZM_EdgeMask::Bottom)) {
        hits.bottom = NearestGridLine(rect.y + rect.h, step);
    }
    return hits;
}
