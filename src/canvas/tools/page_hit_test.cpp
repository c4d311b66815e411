#include "canvas/tools/page_hit_test.h"

#include "canvas/tools/tool_box.h"
#include "canvas/tools/tool_canvas.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/system/in_parts.h"
#include "geometry/math/box_grid.h"
#include "geometry/paths/drawing_settings.h"
#include "geometry/paths/outline_reach.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <typeinfo>
#include <vector>

namespace {

bool IsFolder(const CZM_TalvoObject& object)
{
    return object.GetKind() == CZM_ObjectKind::LayerFolder;
}

constexpr double kLineTolerance = 4.0;  // storage units, as an open path's outline is hit

/// Whether HitsObject may answer true at (px, py), storage units: a shape of no children only near
/// its outline's hull (MayHitOutline, within the line tolerance). A container's members are hit by
/// their own outlines, which may lie outside its box: it is always asked, and leaves out the
/// members far from the point itself (CZM_TalvoObjectGroup::HitTestOutline).
bool MayHitObject(const CZM_TalvoObject& object, double px, double py)
{
    return object.GetChildCount() != 0
        || MayHitOutline(object.GetShapeOutline(), px, py, kLineTolerance + GetHitTestExtra());
}

/// A shape without fill shows only its lines, so only its lines take a click: a frame drawn
/// around other objects (weed lines, a border) leaves them within reach. Filled shapes, groups
/// and shapes with a shadow or blackout are hit anywhere inside their outline. A large group is
/// asked through the memo's grid of its members where there is one.
bool HitsObject(CZM_TalvoObject& object, double x, double y, CZM_PickMemo* memo = nullptr)
{
    if (memo != nullptr && object.GetChildCount() != 0) {
        if (const std::optional<bool> hit = memo->HitsLargeGroup(object, x, y)) {
            return *hit;
        }
    }
    CZM_FillType fill = CZM_FillType::Color;
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    const bool unfilled = object.GetChildCount() == 0 && object.GetFillType(fill) == CZM_QueryAnswer::Same
        && fill == CZM_FillType::None && object.GetStyle(style) == CZM_QueryAnswer::Same
        && style == CZM_ObjectStyle::Normal;
    if (!unfilled) {
        return object.HitTestOutline(x, y, CZM_HitTest::Wide);
    }
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    return object.GetShapeOutline().HitTestAnyOutline(x * k, y * k, nullptr,
                                                      kLineTolerance + GetHitTestExtra(), CZM_HitTest::Plain);
}

/// The top-level objects the tools may pick, top-most first: layers, and the layers inside
/// visible, unlocked layer folders.
template <typename Visit> bool VisitPickable(CZM_TalvoObject& parent, Visit&& visit)
{
    const auto& children = parent.Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (!child.IsVisible() || child.IsLocked()) {
            continue;
        }
        if (IsFolder(child)) {
            if (VisitPickable(child, visit)) {
                return true;
            }
        } else if (visit(child)) {
            return true;
        }
    }
    return false;
}

/// VisitPickable's descent over some of the root's children, given in the root's order: those
/// whose boxes come near what is looked for, when the others' boxes, and so their members', lie
/// too far from it.
template <typename Visit> bool VisitNear(std::span<CZM_TalvoObject* const> near, Visit&& visit)
{
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (!child.IsVisible() || child.IsLocked()) {
            continue;
        }
        if (IsFolder(child) ? VisitPickable(child, visit) : visit(child)) {
            return true;
        }
    }
    return false;
}

/// The first of the selected objects whose outline the point hits, and the first whose box the
/// point hits (within the tolerance), in the listed order; each null when there is none.
struct SelectedHits {
    CZM_TalvoObject* outline = nullptr;
    CZM_TalvoObject* box = nullptr;
    /// The selection is every child of the root, none of them a layer folder: a pick's walk of
    /// the top-level objects would ask only objects whose outlines were asked here.
    bool everyTopObject = false;
};

/// Whether a pick needs to know which object takes the point, or only that one does.
enum class PickFor { Object, Press };

/// The outlines of a long selection lie all over memory: a first pass reads only each object's
/// boxes, asking for the objects a few ahead, a long listing in ranges on a few threads (it
/// changes nothing); the outlines of the few whose hulls come near the point are then tried on
/// this thread, in the listed order (an outline may note what it learnt of its paths). For a
/// press, a selection of every top-level object with a box that takes the point leaves nothing
/// for the outlines to decide: whichever object takes the press, it is a selected one, and the
/// members of a large group are not read one by one.
SelectedHits HitSelected(const CZM_TalvoObject& root, const CZM_ObjectList& selected, double x, double y,
                         double tolerance, PickFor pickFor, CZM_PickMemo* memo)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    constexpr std::size_t kAhead = 8;
    const std::size_t count = selected.size();
    const std::size_t parts = TakenPartsFor(count, kObjectsPerReadingPart, kMostObjectParts);
    // For each range: the places of the objects whose outlines may be hit, and the first place
    // whose box is hit (`count` for none).
    std::vector<std::vector<std::size_t>> near(parts);
    std::vector<std::size_t> firstBox(parts, count);
    // Whether each range's objects are all children of the root and no layer folder: the parent
    // and the kind lie on the header the range reads anyway.
    std::vector<std::uint8_t> onTheRoot(parts, 1);
    InTakenParts(count, parts, PartsFor(count, kObjectsPerReadingPart, kMostObjectParts),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i) {
                         if (i + kAhead < end) {
                             // The flags, the boxes and the outline's list, with the path the pen
                             // draws; then, once the list has come, the outline's boxes, which a
                             // list of one path keeps in its path.
                             const CZM_TalvoObject* ahead = selected[i + kAhead];
                             ahead->AskForHeader();
                             __builtin_prefetch(&ahead->GetPathList());
                         }
                         if (i + kAhead / 2 < end) {
                             selected[i + kAhead / 2]->GetPathList().AskForBoxes();
                         }
                         const CZM_TalvoObject& object = *selected[i];
                         if (object.GetParent() != &root || IsFolder(object)) {
                             onTheRoot[part] = 0;
                         }
                         if (MayHitObject(object, x * k, y * k)) {
                             near[part].push_back(i);
                         }
                         if (firstBox[part] == count && object.HitTestBounds(x, y, tolerance, tolerance)) {
                             firstBox[part] = i;
                         }
                     }
                 });
    SelectedHits hits;
    const auto box = std::min_element(firstBox.begin(), firstBox.end());
    if (*box < count) {
        hits.box = selected[*box];
    }
    // The selection holds each object once: as many objects as the root's children, all of them
    // its children, are all of them.
    hits.everyTopObject = count != 0 && count == root.Children().size()
        && std::all_of(onTheRoot.begin(), onTheRoot.end(), [](std::uint8_t on) { return on != 0; });
    if (pickFor == PickFor::Press && hits.everyTopObject && hits.box != nullptr) {
        return hits;
    }
    for (const std::vector<std::size_t>& places : near) {
        for (const std::size_t i : places) {
            if (HitsObject(*selected[i], x, y, memo)) {
                hits.outline = selected[i];
                return hits;
            }
        }
    }
    return hits;
}

/// The pick, with `walk` visiting the top-level objects that may be hit, top-most first, until
/// the visit answers true; large groups asked through the memo where one is given.
template <typename Walk>
CZM_TalvoObject* Pick(CZM_TalvoPage& page, double x, double y, double tolerance, Walk&& walk,
                      PickFor pickFor = PickFor::Object, CZM_PickMemo* memo = nullptr)
{
    const SelectedHits selected
        = HitSelected(page.GetRoot(), page.GetSelection().Objects(), x, y, tolerance, pickFor, memo);
    if (selected.outline != nullptr) {
        return selected.outline;
    }
    // Where every top-level object is selected, the walk would find no outline that the selection
    // did not: a press on a selection of the whole page, after an edit of all of it, reads no
    // index again.
    if (selected.everyTopObject) {
        return selected.box;
    }
    CZM_TalvoObject* found = nullptr;
    walk([&](CZM_TalvoObject& object) {
        if (object.HitTestBounds(x, y, tolerance, tolerance) && HitsObject(object, x, y, memo)) {
            found = &object;
        }
        return found != nullptr;
    });
    return found != nullptr ? found : selected.box;
}

}  // namespace

CZM_TalvoObject* HitTestPageObjects(CZM_TalvoPage& page, double x, double y, double tolerance)
{
    return Pick(page, x, y, tolerance, [&page](auto&& visit) { (void)VisitPickable(page.GetRoot(), visit); });
}

CZM_TalvoObject* HitTestPageObjects(CZM_TalvoPage& page, double x, double y, double tolerance,
                                    std::span<CZM_TalvoObject* const> near)
{
    return Pick(page, x, y, tolerance, [near](auto&& visit) { (void)VisitNear(near, visit); });
}

namespace {

/// The object a press on the selection of every child of the root lands on, asking only `near`,
/// the children whose boxes in the canvas's index come near the point: those of the selected
/// objects that may take it. Null where it lands on none, or where one of them is a layer folder,
/// whose members the pick asks on their own (`folderNear`).
CZM_TalvoObject* PressOnEveryChild(std::span<CZM_TalvoObject* const> near, double x, double y,
                                   double tolerance, bool& folderNear)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    folderNear = std::any_of(near.begin(), near.end(),
                             [](const CZM_TalvoObject* child) { return IsFolder(*child); });
    if (folderNear) {
        return nullptr;
    }
    // Every object is selected, so which of them takes the press does not matter.
    for (CZM_TalvoObject* child : near) {
        if (child->HitTestBounds(x, y, tolerance, tolerance)) {
            return child;
        }
    }
    for (CZM_TalvoObject* child : near) {
        if (MayHitObject(*child, x * k, y * k) && HitsObject(*child, x, y)) {
            return child;
        }
    }
    return nullptr;
}

/// The pick on a selection that lists every child of the root, top-most first, asking only
/// `near`, the children whose boxes in the canvas's index come near the point, in the root's
/// order: the first in the listing whose outline takes the point, or else the first whose box
/// does, as HitSelected finds them over the whole listing. The walk after it would find nothing
/// more: every top-level object is selected. Null where it lands on none; false, with nothing
/// picked, where one of them is a layer folder, whose members the pick asks on their own.
bool PickOnEveryChild(std::span<CZM_TalvoObject* const> near, double x, double y, double tolerance,
                      CZM_PickMemo& memo, CZM_TalvoObject*& picked)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    picked = nullptr;
    if (std::any_of(near.begin(), near.end(),
                    [](const CZM_TalvoObject* child) { return IsFolder(*child); })) {
        return false;
    }
    CZM_TalvoObject* box = nullptr;
    for (auto it = near.rbegin(); it != near.rend(); ++it) {
        CZM_TalvoObject& child = **it;
        if (MayHitObject(child, x * k, y * k) && HitsObject(child, x, y, &memo)) {
            picked = &child;
            return true;
        }
        if (box == nullptr && child.HitTestBounds(x, y, tolerance, tolerance)) {
            box = &child;
        }
    }
    picked = box;
    return true;
}

/// The pick through the canvas's index of the page's boxes, as HitTestPageObjects makes it.
CZM_TalvoObject* PickThroughIndex(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double x, double y,
                                  double tolerance, PickFor pickFor)
{
    const CZM_TalvoWorkspaceUI* workspace = canvas.GetWorkspace();
    const CZM_TalvoDocument* document = workspace != nullptr ? workspace->GetDocument() : nullptr;
    if (document == nullptr || document->GetToolData().pathInProgress != nullptr) {
        return HitTestPageObjects(page, x, y, tolerance);
    }
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    // A press on a selection of the whole page asks the index where it stands (as it does after
    // a drag of everything and its undo), and the few objects it gives: a box takes the point
    // within the tolerance (one unit for a thin box), an outline within the line tolerance of its
    // hull and a unit past it (MayHitObject), each within the box the index holds; one unit more
    // is left for the index's rounding. A pick at the pointer's motion over a selection that
    // Select All listed, top-most first, asks the same few in that order.
    const CZM_TalvoObject& root = page.GetRoot();
    const double margin = std::max({tolerance, 1.0, kLineTolerance + GetHitTestExtra() + 1.0}) + 1.0;
    const CZM_Bounds within {x * k - margin, y * k - margin, x * k + margin, y * k + margin};
    if (pickFor == PickFor::Press && page.GetSelection().ListsEveryChildOf(root)) {
        if (const std::vector<CZM_TalvoObject*>* near = canvas.RootChildrenNearAsKept(root, within)) {
            bool folderNear = false;
            CZM_TalvoObject* pressed = PressOnEveryChild(*near, x, y, tolerance, folderNear);
            if (!folderNear) {
                return pressed;
            }
        }
    }
    // A press may land on a large group once after an edit, and stop at its first member: only
    // the pointer's motion, which asks again and again, lays the group's members in a grid.
    CZM_PickMemo& memo = canvas.GetToolBox().pickMemo;
    if (pickFor == PickFor::Object && memo.ListsEveryChildTopMostFirst(page.GetSelection(), root)) {
        if (const std::vector<CZM_TalvoObject*>* near = canvas.RootChildrenNearAsKept(root, within)) {
            CZM_TalvoObject* picked = nullptr;
            if (PickOnEveryChild(*near, x, y, tolerance, memo, picked)) {
                return picked;
            }
        }
    }
    // Every box that answers a hit lies within the tolerance of the point, or within one unit
    // for a box thinner than that (CZM_TalvoObject::HitTestBounds).
    const double reach = std::max(tolerance, 1.0);
    const CZM_Bounds around {x * k - reach, y * k - reach, x * k + reach, y * k + reach};
    // The index is asked only when no selected outline takes the point: a press on the
    // selection, after an edit of many objects the index would read again, reads nothing.
    return Pick(
        page, x, y, tolerance,
        [&](auto&& visit) {
            if (const std::vector<CZM_TalvoObject*>* near = canvas.RootChildrenNear(page.GetRoot(), around)) {
                (void)VisitNear(*near, visit);
            } else {
                (void)VisitPickable(page.GetRoot(), visit);
            }
        },
        pickFor, pickFor == PickFor::Object ? &memo : nullptr);
}

}  // namespace

/// The hulls of a large group's members in a grid, for the page's tree as it was when read: each
/// member listed in the cells its hull covers, those of too wide a hull, or one that may leave out
/// a path, asked at every point.
struct CZM_PickMemo::MemberGrid {
    const CZM_TalvoObject* group = nullptr;
    std::uint64_t tree = 0;  // the tree revision of the group's top
    std::uint64_t changes = 0;  // CZM_TalvoObject::GetChangesEver()
    std::size_t count = 0;
    bool laid = false;  // asked a second time at this stamp
    bool serves = false;  // laid, of shapes of no children and no clip outline
    CZM_BoxGrid grid;
    std::vector<std::uint32_t> cellStarts;  // each cell's first place in cellMembers, and the end
    std::vector<std::uint32_t> cellMembers;
    std::vector<std::uint32_t> anywhere;
};

namespace {

/// The top of the object's tree, the page's root for an object on a page.
const CZM_TalvoObject& TopOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = &object;
    while (top->GetParent() != nullptr) {
        top = top->GetParent();
    }
    return *top;
}

/// A group of fewer members is walked: at 2,000 squares its hit test takes a few microseconds.
constexpr std::size_t kGriddedMembers = 2000;
/// A hull over more cells than this is asked at every point.
constexpr int kMostCellsAMember = 16;

/// Lays the members' hulls in the grid; false where a member holds members of its own or is a
/// clip outline, whose group's hit test the grid does not give. A hull with a NaN side is never
/// near a point (MayHitOutline), and is left out.
bool LayMembers(const CZM_TalvoObject& group, CZM_BoxGrid& grid, std::vector<std::uint32_t>& cellStarts,
                std::vector<std::uint32_t>& cellMembers, std::vector<std::uint32_t>& anywhere)
{
    const auto& members = group.Children();
    std::vector<CZM_Bounds> hulls(members.size());
    std::vector<std::uint8_t> laid(members.size(), 0);
    CZM_Bounds area {INFINITY, INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < members.size(); ++i) {
        const CZM_TalvoObject& member = *members[i];
        if (member.HasChildren() || member.GetKind() == CZM_ObjectKind::ClipChild) {
            return false;
        }
        const CZM_TalvoPathList& outline = member.GetShapeOutline();
        const CZM_Bounds& hull = outline.GetHullBounds();
        if (outline.HullMayLeaveOutAPath()) {
            anywhere.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        if (std::isnan(hull.left) || std::isnan(hull.top) || std::isnan(hull.right)
            || std::isnan(hull.bottom)) {
            continue;
        }
        if (!std::isfinite(hull.left) || !std::isfinite(hull.top) || !std::isfinite(hull.right)
            || !std::isfinite(hull.bottom)) {
            anywhere.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        // A hull whose sides cross still takes points near them: the grid lays what lies between.
        hulls[i] = {std::min(hull.left, hull.right), std::min(hull.top, hull.bottom),
                    std::max(hull.left, hull.right), std::max(hull.top, hull.bottom)};
        laid[i] = 1;
        area = {std::min(area.left, hulls[i].left), std::min(area.top, hulls[i].top),
                std::max(area.right, hulls[i].right), std::max(area.bottom, hulls[i].bottom)};
    }
    if (area.left > area.right) {
        area = {};
    }
    grid = CZM_BoxGrid::Over(area, members.size());
    // Counted, then placed: each cell's members in their order.
    cellStarts.assign(grid.CellCount() + 1, 0);
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (laid[i] == 0) {
            continue;
        }
        const CZM_BoxGrid::CellSpan span = grid.SpanOf(hulls[i]);
        if (span.Count() > kMostCellsAMember) {
            laid[i] = 0;
            anywhere.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        grid.ForEachCell(span, [&](std::size_t cell) { ++cellStarts[cell + 1]; });
    }
    for (std::size_t cell = 1; cell < cellStarts.size(); ++cell) {
        cellStarts[cell] += cellStarts[cell - 1];
    }
    cellMembers.resize(cellStarts.back());
    std::vector<std::uint32_t> next(cellStarts.begin(), cellStarts.end() - 1);
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (laid[i] != 0) {
            grid.ForEachCell(grid.SpanOf(hulls[i]), [&](std::size_t cell) {
                cellMembers[next[cell]++] = static_cast<std::uint32_t>(i);
            });
        }
    }
    return true;
}

}  // namespace

CZM_PickMemo::CZM_PickMemo() = default;
CZM_PickMemo::~CZM_PickMemo() = default;

std::optional<bool> CZM_PickMemo::HitsLargeGroup(CZM_TalvoObject& group, double x, double y)
{
    if (group.Children().size() < kGriddedMembers || typeid(group) != typeid(CZM_TalvoObjectGroup)) {
        return std::nullopt;
    }
    const std::uint64_t tree = TopOf(group).GetTreeRevision();
    const std::uint64_t changes = CZM_TalvoObject::GetChangesEver();
    const std::size_t count = group.Children().size();
    if (members_ == nullptr || members_->group != &group || members_->tree != tree
        || members_->changes != changes || members_->count != count) {
        members_ = std::make_unique<MemberGrid>();
        members_->group = &group;
        members_->tree = tree;
        members_->changes = changes;
        members_->count = count;
        return std::nullopt;
    }
    MemberGrid& kept = *members_;
    if (!kept.laid) {
        kept.laid = true;
        kept.serves = LayMembers(group, kept.grid, kept.cellStarts, kept.cellMembers, kept.anywhere);
    }
    if (!kept.serves) {
        return std::nullopt;
    }
    // The group's own walk asks a member of no children where its hull comes within the outline
    // tolerance of the point, and a unit more (MayHitOutline): the cells of that square hold it.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const double px = x * k;
    const double py = y * k;
    const double tolerance = OutlineHitTolerance(CZM_HitTest::Wide);
    const double reach = tolerance + 1.0;
    std::vector<std::uint32_t> near(kept.anywhere);
    kept.grid.ForEachCell(kept.grid.SpanOf({px - reach, py - reach, px + reach, py + reach}),
                          [&](std::size_t cell) {
                              near.insert(near.end(), kept.cellMembers.begin() + kept.cellStarts[cell],
                                          kept.cellMembers.begin() + kept.cellStarts[cell + 1]);
                          });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    const auto& members = group.Children();
    return std::any_of(near.begin(), near.end(), [&](std::uint32_t i) {
        CZM_TalvoObject& member = *members[i];
        return MayHitOutline(member.GetShapeOutline(), px, py, tolerance)
            && member.HitTestOutline(x, y, CZM_HitTest::Wide);
    });
}

bool CZM_PickMemo::ListsEveryChildTopMostFirst(const CZM_TalvoSelection& selection,
                                               const CZM_TalvoObject& root)
{
    if (&selection != selection_ || &root != root_ || selection.GetMembershipRevision() != membership_
        || root.GetTreeRevision() != tree_) {
        // Only the two lists are read, none of the objects.
        const CZM_ObjectList& listed = selection.Objects();
        const auto& children = root.Children();
        lists_ = !listed.empty() && listed.size() == children.size()
            && std::equal(
                listed.begin(), listed.end(), children.rbegin(),
                [](const CZM_TalvoObject* object, const auto& child) { return object == child.get(); });
        selection_ = &selection;
        root_ = &root;
        membership_ = selection.GetMembershipRevision();
        tree_ = root.GetTreeRevision();
    }
    return lists_;
}

CZM_TalvoObject* HitTestPageObjects(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double x, double y,
                                    double tolerance)
{
    return PickThroughIndex(canvas, page, x, y, tolerance, PickFor::Object);
}

CZM_TalvoObject* HitTestPressedObject(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double x, double y,
                                      double tolerance)
{
    return PickThroughIndex(canvas, page, x, y, tolerance, PickFor::Press);
}

namespace {

/// The band's selection, with `walk` visiting the top-level objects that may lie in it.
template <typename Walk>
int SelectInBand(CZM_TalvoPage& page, double left, double top, double right, double bottom, bool touching,
                 Walk&& walk)
{
    CZM_TalvoSelection& selection = page.GetSelection();
    selection.Clear();
    int count = 0;
    walk([&](CZM_TalvoObject& object) {
        if (object.IntersectsRect(left, top, right - left, bottom - top, !touching)) {
            selection.Add(&object, false, false);
            ++count;
        }
        return false;
    });
    return count;
}

}  // namespace

int SelectObjectsInBand(CZM_TalvoPage& page, double left, double top, double right, double bottom,
                        bool touching)
{
    return SelectInBand(page, left, top, right, bottom, touching,
                        [&page](auto&& visit) { (void)VisitPickable(page.GetRoot(), visit); });
}

int SelectObjectsInBand(CZM_TalvoToolCanvas& canvas, CZM_TalvoPage& page, double left, double top,
                        double right, double bottom, bool touching)
{
    // An object inside the band, or touching it, has its box meet the band: the others are not
    // asked. The band is in inches, the index in internal units.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const CZM_Bounds band {std::min(left, right) * k, std::min(top, bottom) * k, std::max(left, right) * k,
                           std::max(top, bottom) * k};
    const std::vector<CZM_TalvoObject*>* near = canvas.RootChildrenNear(page.GetRoot(), band);
    if (near == nullptr) {
        return SelectObjectsInBand(page, left, top, right, bottom, touching);
    }
    return SelectInBand(page, left, top, right, bottom, touching,
                        [near](auto&& visit) { (void)VisitNear(*near, visit); });
}
