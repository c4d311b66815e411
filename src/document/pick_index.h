// CZM_TalvoPickIndex: a grid over the boxes of the objects a page's walkers visit, so that a
// click or a hover asks only the few objects near the pointer instead of every object of the
// page. It answers exactly what the root's FindObjectAt and PickObjectAt answer.
//
// The grid follows the tree's revision: when a box or a child list anywhere on the page changed
// since it was built, the next pick builds it again. Visibility and locks are not part of the
// grid; they are read from the objects at each pick.
//
// Units: points in inches, tolerances and boxes in internal units (1/96 inch).
#pragma once

#include "objects/object.h"

#include <cstdint>
#include <vector>

class CZM_TalvoPickIndex {
public:
    /// The object root.FindObjectAt would find; nothing is selected.
    CZM_TalvoObject* FindObjectAt(CZM_TalvoObject& root, double x, double y, double toleranceX,
                                  double toleranceY);
    /// The object root.PickObjectAt would pick; nothing is selected.
    CZM_TalvoObject* PickObjectAt(CZM_TalvoObject& root, double x, double y, double toleranceX,
                                  double toleranceY, CZM_PickFlags flags);

private:
    /// The front-most walker child whose box may be hit, reachable and accepted by `accept`.
    template <typename Accept>
    CZM_TalvoObject* FirstAt(CZM_TalvoObject& root, double x, double y, double toleranceX, double toleranceY,
                             Accept&& accept);
    void Rebuild(CZM_TalvoObject& root);
    /// The cells a box covers, first and last column and row, inclusive.
    struct CellSpan {
        int c0 = 0;
        int r0 = 0;
        int c1 = 0;
        int r1 = 0;
    };
    CellSpan SpanOf(const CZM_Bounds& box) const;
    template <typename Visit> void ForEachCell(const CellSpan& span, Visit&& visit) const;
    /// The ranks of the objects whose box may lie within the rectangle, front to back.
    void Candidates(const CZM_Bounds& around);

    const CZM_TalvoObject* root_ = nullptr;
    std::uint64_t revision_ = 0;
    /// The walker children, front to back: an object's rank is its place here.
    CZM_ObjectList objects_;
    /// Ranks asked at every pick: boxes that cover many cells, and paths being drawn, whose
    /// loose end widens the box without changing it.
    std::vector<std::uint32_t> always_;
    CZM_Bounds area_;
    double cellWidth_ = 1.0;
    double cellHeight_ = 1.0;
    int columns_ = 0;
    int rows_ = 0;
    /// Cell c holds cellRanks_[cellStart_[c] .. cellStart_[c + 1]), in rank order.
    std::vector<std::uint32_t> cellStart_;
    std::vector<std::uint32_t> cellRanks_;
    std::vector<std::uint32_t> candidates_;
};
