// What lies under the pointer on a page, for the selection tools: the object a click picks, and
// the objects a rubber band catches.
//
// Points are inches; the tolerance is internal units (1/96 inch).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class CZM_TalvoObject;
class CZM_TalvoPage;
class CZM_TalvoSelection;
class CZM_TalvoToolCanvas;

/// What the picks through a canvas learnt of the page between motions of the pointer: whether the
/// selection lists every child of the root, top-most first, as Select All lists them, so that a
/// pick over a page of 100,000 objects all selected asks the canvas's index for the few near the
/// point; and the hulls of a large group's members in a grid, so that a pick over the group asks
/// the members near the point. Each is read again once the listing or the page's tree changed.
/// The canvas's tools keep one (CZM_ToolBox).
class CZM_PickMemo {
public:
    CZM_PickMemo();
    ~CZM_PickMemo();
    CZM_PickMemo(const CZM_PickMemo&) = delete;
    CZM_PickMemo& operator=(const CZM_PickMemo&) = delete;

    /// Whether `selection` lists exactly the children of `root`, its last child first.
    bool ListsEveryChildTopMostFirst(const CZM_TalvoSelection& selection, const CZM_TalvoObject& root);
    /// Whether the group's outline takes (x, y), inches, as its own hit test with a wide tolerance
    /// answers, asking only the members whose hulls come near the point: for a plain group of many
    /// shapes of no children, none a clip outline, asked a second time with the page unchanged
    /// (the first is walked, and lays nothing). Nothing where the group's own hit test is to walk.
    std::optional<bool> HitsLargeGroup(CZM_TalvoObject& group, double x, double y);

private:
    struct MemberGrid;
    const CZM_TalvoSelection* selection_ = nullptr;
    const CZM_TalvoObject* root_ = nullptr;
    std::uint64_t membership_ = 0;
    std::uint64_t tree_ = 0;
    bool lists_ = false;
    std::unique_ptr<MemberGrid> members_;
};

/// The object a click at (x, y) picks: a selected object whose outline is hit first, then the
/// top-most top-level object of a visible, unlocked layer (looking inside layer folders) whose
/// box and outline are both hit, and finally a selected object whose box is hit. A shape without
/// fill is hit on its lines only, never inside them. Null when nothing is there.
CZM_TalvoObject* HitTestPageObjects(CZM_TalvoPage& page, double x, double y, double tolerance);

/// The same pick, asking only `near` of the page's top-level objects: the root's children, in the
/// root's order, among which is every one whose box comes within the tolerance of the point (or
/// within one unit, for a box thinner than that).
CZM_TalvoObject* HitTestPageObjects(CZM_TalvoPage& page, double x, double y, double tolerance,
                                    std::span<CZM_TalvoObject* const> near);

/// The same pick through the canvas's index of the page's boxes, so that a click on a page of
/// many objects asks the few near the pointer, and so does the pointer's motion over a page all
/// of whose objects Select All listed. Every object is asked where the canvas keeps no
/// index, or while a path is being drawn (the pen's pulled handle widens the box it is hit by
/// past the box the index holds).
CZM_TalvoObject* HitTestPageObjects(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double x, double y,
                                    double tolerance);

/// For a press, which asks only whether it lands on the selection or on which other object: the
/// same pick, but where every top-level object is selected and a selected box takes the point,
/// that box's object, with no outline tried. While the canvas's index stands for the page, such a
/// selection asks only the objects the index gives near the point, and the object is any one of
/// those the point takes: every one of them is selected.
CZM_TalvoObject* HitTestPressedObject(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double x, double y,
                                      double tolerance);

/// Replaces the page's selection by the top-level objects of visible, unlocked layers that lie
/// wholly inside the rectangle or, with `touching`, overlap it. Returns how many were selected.
int SelectObjectsInBand(CZM_TalvoPage& page, double left, double top, double right, double bottom,
                        bool touching);

/// The same through the canvas's index of the page's boxes, which names every top-level object
/// whose box meets the rectangle; every object is asked where the canvas keeps no index.
int SelectObjectsInBand(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double left, double top,
                        double right, double bottom, bool touching);
