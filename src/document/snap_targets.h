// CZM_TalvoSnapTargets: the points of a page that moving objects snap to (corners, centres,
// guides). The page creates, holds and deletes the collection; the canvas fills and reads it.
#pragma once

#include "geometry/math/point.h"

#include <vector>

struct CZM_TalvoSnapTarget {
    CZM_PointD point;  // inches
    int kind = 0;
};

class CZM_TalvoSnapTargets {
public:
    const std::vector<CZM_TalvoSnapTarget>& Targets() const { return targets_; }
    void Add(const CZM_TalvoSnapTarget& target) { targets_.push_back(target); }
    void Clear() { targets_.clear(); }

private:
    std::vector<CZM_TalvoSnapTarget> targets_;
};
