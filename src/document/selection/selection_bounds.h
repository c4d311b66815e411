// How a selection's bounds are taken from its objects' tight boxes, shared by the measuring
// queries and by the refresh before a move, which measures in the same pass over the objects.
#pragma once

#include "document/selection/selection.h"

#include <algorithm>
#include <cmath>

/// The union of the non-empty boxes given to it (an all-zero box is no box), internal units.
class CZM_SelectionBoundsUnion {
public:
    /// False when the box is empty and was passed over.
    bool Add(const CZM_Bounds& box)
    {
        if (box.left == 0.0 && box.top == 0.0 && box.right == 0.0 && box.bottom == 0.0)
            return false;
        if (!started_) {
            bounds_ = {box.left, box.top, box.right, box.bottom};
            started_ = true;
            return true;
        }
        bounds_.x1 = std::min(bounds_.x1, box.left);
        bounds_.y1 = std::min(bounds_.y1, box.top);
        bounds_.x2 = std::max(bounds_.x2, box.right);
        bounds_.y2 = std::max(bounds_.y2, box.bottom);
        return true;
    }
    /// Adds what another union took, as if its boxes were added here after these.
    void Unite(const CZM_SelectionBoundsUnion& other)
    {
        if (!other.started_)
            return;
        if (!started_) {
            *this = other;
            return;
        }
        bounds_.x1 = std::min(bounds_.x1, other.bounds_.x1);
        bounds_.y1 = std::min(bounds_.y1, other.bounds_.y1);
        bounds_.x2 = std::max(bounds_.x2, other.bounds_.x2);
        bounds_.y2 = std::max(bounds_.y2, other.bounds_.y2);
    }
    /// Whether a side of the union is NaN.
    bool HasNaN() const
    {
        return started_
            && (std::isnan(bounds_.x1) || std::isnan(bounds_.y1) || std::isnan(bounds_.x2)
                || std::isnan(bounds_.y2));
    }
    /// Internal units; (0, 0, 0, 0) when no box was added.
    const CZM_CornerRect& InUnits() const { return bounds_; }
    CZM_CornerRect InInches() const
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        return {bounds_.x1 / k, bounds_.y1 / k, bounds_.x2 / k, bounds_.y2 / k};
    }

private:
    CZM_CornerRect bounds_;
    bool started_ = false;
};
