#include "objects/draw/paint_reach.h"

#include "objects/groups/child_answers.h"
#include "objects/groups/object_group.h"
#include "objects/object.h"
#include "objects/styles/stroke_frame.h"
#include "objects/text/object_group_text.h"

#include "foundation/system/in_parts.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <optional>
#include <typeinfo>
#include <unordered_set>
#include <vector>

const CZM_TalvoObject& OutermostGroupOf(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject* top = &object;
    for (const CZM_TalvoObject* parent = top->GetParent(); parent != nullptr
         && parent->GetKind() != CZM_ObjectKind::Root && parent->GetKind() != CZM_ObjectKind::LayerFolder;
         parent = parent->GetParent()) {
        top = parent;
    }
    return *top;
}

bool PaintsOnThreads(const CZM_TalvoObject& object)
{
    return object.GetPaintCounts().singleThreaded == 0;
}

bool PaintsWithinBoxes(const CZM_TalvoObject& tree)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    return counts.singleThreaded == 0 && counts.shadows == 0 && counts.editedTexts == 0;
}

bool PaintsWithinBoxesOnOneThread(const CZM_TalvoObject& tree)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    return counts.singleThreaded == counts.pictures && counts.shadows == 0 && counts.editedTexts == 0;
}

namespace {

/// Whether the tree's counts leave the one text being edited, if any, to be `edited`, within the
/// tree and held by the page's root or by plain groups below it: the canvas culls such a text,
/// and each group holding it, by what it paints (PaintedBox). Folders are culled by their own
/// boxes, which leave out a member's cells.
bool EditsOnlyOneText(const CZM_TalvoObject& tree, const CZM_TalvoObject::PaintCounts& counts,
                      const CZM_TalvoObject* edited)
{
    if (counts.editedTexts == 0)
        return true;
    const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(edited);
    if (counts.editedTexts != 1 || text == nullptr || !text->GetCaretFlag())
        return false;
    bool inTree = &tree == edited;
    for (const CZM_TalvoObject* parent = edited->GetParent(); parent != nullptr;
         parent = parent->GetParent()) {
        inTree = inTree || parent == &tree;
        if (parent->GetKind() == CZM_ObjectKind::Root)
            return inTree;
        if (parent->GetKind() != CZM_ObjectKind::Group)
            return false;
    }
    return false;
}

/// The one text being edited in the tree, found down the branches that count it; null where the
/// tree counts none or more than one.
const CZM_TalvoObject* EditedTextIn(const CZM_TalvoObject& tree)
{
    if (tree.GetPaintCounts().editedTexts != 1)
        return nullptr;
    const CZM_TalvoObject* at = &tree;
    while (!at->IsTextGroup()) {
        const auto& children = at->Children();
        const auto holding = std::find_if(children.begin(), children.end(), [](const auto& child) {
            return child->GetPaintCounts().editedTexts != 0;
        });
        if (holding == children.end())
            return nullptr;
        at = holding->get();
    }
    return at;
}

/// How many objects of the tree the painter draws on one thread that may paint past the boxes the
/// canvas culls by: every decorated object and every plain picture counts once among those drawn
/// on one thread, and CullBox takes in a decoration, as a picture's outline holds its pixels.
int OnOneThreadPastCullBoxes(const CZM_TalvoObject::PaintCounts& counts)
{
    return counts.singleThreaded - counts.decorated - counts.pictures;
}

/// Unites into `box` where the shadows and decorations of the tree paint: each one's box widened
/// by its widest stroke. Only the branches that hold one are walked.
void UnitePaintedPastBox(const CZM_TalvoObject& tree, CZM_Bounds& box)
{
    if (!PaintsPastItsBox(tree))
        return;
    for (const CZM_TalvoObject* painted :
         {tree.GetShadowObject(), tree.GetRhinestoneObject(), tree.GetLatticeObject(),
          tree.GetLineFillObject(), tree.GetPierceObject()}) {
        if (painted == nullptr || painted->GetHullBox().IsAllZero())
            continue;
        const CZM_Bounds& hull = painted->GetHullBox();
        const double pad = WidestStroke(*painted);
        box.Unite({hull.left - pad, hull.top - pad, hull.right + pad, hull.bottom + pad});
    }
    for (const auto& child : tree.Children())
        UnitePaintedPastBox(*child, box);
}

}  // namespace

bool PaintsWithinCullBoxes(const CZM_TalvoObject& tree)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    return OnOneThreadPastCullBoxes(counts) == 0 && counts.editedTexts == 0;
}

bool PaintsWithinCullBoxesBesides(const CZM_TalvoObject& tree, const CZM_TalvoObject* edited)
{
    const CZM_TalvoObject::PaintCounts counts = tree.GetPaintCounts();
    return OnOneThreadPastCullBoxes(counts) == 0 && EditsOnlyOneText(tree, counts, edited);
}

CZM_Bounds PaintedBox(const CZM_TalvoObject& object)
{
    CZM_Bounds box = object.GetHullBox();
    // A group holding the text being edited paints its member's cells too.
    const CZM_TalvoObject* edited
        = object.IsTextGroup() ? &object : (object.HasChildren() ? EditedTextIn(object) : nullptr);
    if (const auto* text = dynamic_cast<const CZM_TalvoObjectGroupText*>(edited))
        text->UniteSelectedCells(box);
    return box;
}

bool PaintsPastItsBox(const CZM_TalvoObject& object)
{
    const CZM_TalvoObject::PaintCounts counts = object.GetPaintCounts();
    return counts.shadows != 0 || counts.decorated != 0;
}

CZM_Bounds CullBox(const CZM_TalvoObject& object)
{
    CZM_Bounds box = PaintedBox(object);
    // The all-zero box of an empty outline is never culled, whatever the object holds.
    if (!box.IsAllZero())
        UnitePaintedPastBox(object, box);
    return box;
}

namespace {

/// StrokeWidthReach of an object whose stroke width answered `answer` with `width`.
double WidthReach(const CZM_TalvoObject& object, CZM_QueryAnswer answer, double width)
{
    if (answer != CZM_QueryAnswer::Same || !(width > 0)) {
        return 0.0;
    }
    const CZM_Matrix& frame = object.GetPaintedStrokeFrame();
    return CZM_Matrix::IsIdentity(frame) ? width : width * stroke_frame::LargestStretch(frame);
}

/// StrokeCullReach of an object whose stroke reaches `width` (StrokeWidthReach), its join and its
/// mitre limit answered as given.
double CullReach(double width, CZM_QueryAnswer joinAnswer, CZM_LineJoin join, CZM_QueryAnswer limitAnswer,
                 double limit)
{
    if (width > 0 && joinAnswer == CZM_QueryAnswer::Same && join == CZM_LineJoin::Miter
        && limitAnswer == CZM_QueryAnswer::Same) {
        return width * MitreReach(limit);
    }
    return width;
}

}  // namespace

double StrokeWidthReach(const CZM_TalvoObject& object)
{
    double width = 0.0;
    const CZM_QueryAnswer answer = object.GetStrokeWidth(width);
    return WidthReach(object, answer, width);
}

double StrokeCullReach(const CZM_TalvoObject& object)
{
    const double width = StrokeWidthReach(object);
    // A container answers for all its members, whose mitre tips reach past it as a shape's do:
    // culled by its box, it is left out of a band or a part of the view they reach into.
    CZM_LineJoin join = CZM_LineJoin::Round;
    double limit = 0.0;
    if (!(width > 0) || object.GetStrokeJoin(join) != CZM_QueryAnswer::Same || join != CZM_LineJoin::Miter) {
        return width;
    }
    const CZM_QueryAnswer limitAnswer = object.GetStrokeMiter(limit);
    return CullReach(width, CZM_QueryAnswer::Same, join, limitAnswer, limit);
}

bool StrokesLevelSides(const CZM_TalvoObject& object)
{
    if (object.HasChildren() || object.HasDash() || !CZM_Matrix::IsIdentity(object.GetPaintedStrokeFrame()))
        return false;
    bool level = false;
    for (const CZM_TalvoPath* path : object.GetOutlinePaths(CZM_OutlineRequest::Shadow).Paths()) {
        const auto& nodes = path->Nodes();
        if (!path->IsClosed() || nodes.size() < 2)
            return false;
        const CZM_TalvoPathNode* previous = nodes.back().get();
        for (const auto& node : nodes) {
            if (node->IsControlPoint() || (node->x != previous->x && node->y != previous->y))
                return false;
            previous = node.get();
        }
        level = true;
    }
    return level;
}

double LevelSidesStrokeReach(const CZM_TalvoObject& object, bool* levelSides)
{
    const bool level = StrokesLevelSides(object);
    if (levelSides != nullptr)
        *levelSides = level;
    if (!level)
        return StrokeCullReach(object);
    double width = 0.0;
    return object.GetStrokeWidth(width) == CZM_QueryAnswer::Same && width > 0 ? width / 2.0 : 0.0;
}

namespace {

/// WidestStroke of a container of at least kObjectsPerMovingPart children, each a plain shape
/// (MovesAlone), in ranges on the walk threads; nothing, once any child is not one.
std::optional<double> WidestStrokeOfPlainShapes(const CZM_TalvoObject& object)
{
    const auto& members = object.Children();
    const std::size_t count = members.size();
    const std::size_t parts = PartsFor(count, kObjectsPerMovingPart, kMostObjectParts);
    if (parts < 2) {
        return std::nullopt;
    }
    constexpr std::size_t kAhead = 8;
    std::vector<CZM_PlainStrokes> ranges(parts);
    std::atomic<bool> plain {true};
    InTakenParts(count, parts, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        CZM_PlainStrokes range;
        for (std::size_t i = begin; i < end && plain.load(std::memory_order_relaxed); ++i) {
            if (i + kAhead < end) {
                members[i + kAhead]->AskForHeader();
            }
            const CZM_TalvoObject& child = *members[i];
            if (!child.MovesAlone()) {
                plain.store(false, std::memory_order_relaxed);
                break;
            }
            range.Add(child);
        }
        ranges[part] = range;
    });
    if (!plain.load(std::memory_order_relaxed)) {
        return std::nullopt;
    }
    return WidestStrokeOf(object, ranges);
}

}  // namespace

void CZM_PlainStrokes::Add(const CZM_TalvoObject& shape)
{
    double shapeWidth = 0.0;
    CZM_LineJoin shapeJoin = CZM_LineJoin::Round;
    double shapeLimit = 0.0;
    (void)shape.GetStrokeWidth(shapeWidth);
    (void)shape.GetStrokeJoin(shapeJoin);
    (void)shape.GetStrokeMiter(shapeLimit);
    if (!any) {
        width = shapeWidth;
        join = shapeJoin;
        limit = shapeLimit;
        any = true;
    } else {
        sameWidth = sameWidth && shapeWidth == width;
        sameJoin = sameJoin && shapeJoin == join;
        sameLimit = sameLimit && shapeLimit == limit;
    }
    evenPens = evenPens && !shape.HasStrokeFrames();
    // StrokeCullReach of the shape from what it just answered; as a fold from the container's own
    // reach would, a NaN one is passed over.
    const CZM_QueryAnswer same = CZM_QueryAnswer::Same;
    widest
        = std::max(widest, CullReach(WidthReach(shape, same, shapeWidth), same, shapeJoin, same, shapeLimit));
}

double WidestStrokeOf(const CZM_TalvoObject& container, std::span<const CZM_PlainStrokes> ranges)
{
    // A plain shape answers each question with its own value, never Empty: the container's fold
    // is the first child's value where every child's is exactly it, and mixed otherwise.
    const CZM_PlainStrokes* first = nullptr;
    double children = -std::numeric_limits<double>::infinity();
    bool sameWidth = true;
    bool sameJoin = true;
    bool sameLimit = true;
    for (const CZM_PlainStrokes& range : ranges) {
        if (!range.any) {
            continue;
        }
        if (first == nullptr) {
            first = &range;
        }
        sameWidth = sameWidth && range.sameWidth && range.width == first->width;
        sameJoin = sameJoin && range.sameJoin && range.join == first->join;
        sameLimit = sameLimit && range.sameLimit && range.limit == first->limit;
        children = std::max(children, range.widest);
    }
    if (first == nullptr) {
        return StrokeCullReach(container);
    }
    const auto answer = [](bool same) { return same ? CZM_QueryAnswer::Same : CZM_QueryAnswer::Mixed; };
    const double own = CullReach(WidthReach(container, answer(sameWidth), first->width), answer(sameJoin),
                                 first->join, answer(sameLimit), first->limit);
    return std::max(own, children);
}

double WidestStroke(const CZM_TalvoObject& object)
{
    if (!object.HasChildren() || !CZM_ChildStyleFold::FoldsChildren(object)) {
        double widest = StrokeCullReach(object);
        for (const auto& child : object.Children()) {
            widest = std::max(widest, WidestStroke(*child));
        }
        return widest;
    }
    if (object.Children().size() >= kObjectsPerMovingPart) {
        if (const std::optional<double> plain = WidestStrokeOfPlainShapes(object)) {
            return *plain;
        }
    }
    // A container's own width, join and limit are folds of its children's answers, as its getters
    // fold them, each asked from the values StrokeCullReach asks with: they are taken in the one
    // walk that reads each child's own widest stroke, where the getters would walk the children
    // three times more. A long group of plain shapes is read once on a nudge, not four times.
    CZM_ChildAnswer<double> width(0.0, child_answer_start::kStrokeWidth);
    CZM_ChildAnswer<CZM_LineJoin> join(CZM_LineJoin::Round, child_answer_start::kStrokeJoin);
    CZM_ChildAnswer<double> limit(0.0, child_answer_start::kStrokeMiter);
    // As a fold from the container's own reach would: a NaN child is passed over.
    double children = -std::numeric_limits<double>::infinity();
    for (const auto& child : object.Children()) {
        if (!width.IsMixed()) {
            width.Take(child->GetStrokeWidth(width.Next()));
        }
        if (!join.IsMixed()) {
            join.Take(child->GetStrokeJoin(join.Next()));
        }
        if (!limit.IsMixed()) {
            limit.Take(child->GetStrokeMiter(limit.Next()));
        }
        children = std::max(children, WidestStroke(*child));
    }
    const double own = CullReach(WidthReach(object, width.Answer(), width.Value()), join.Answer(),
                                 join.Value(), limit.Answer(), limit.Value());
    return std::max(own, children);
}

std::optional<CZM_Bounds> PaintReach(const CZM_TalvoObject& object)
{
    return PaintReach(object, std::nullopt);
}

namespace {

/// Whether the object, below the page's top level, paints what it paints by itself alone: a plain
/// shape (MovesAlone) whose every group up to its outermost one is a plain group without clips,
/// which draws each member as the member alone would be drawn.
bool PaintsAloneInItsGroups(const CZM_TalvoObject& object)
{
    const auto standsInGroups = [](const CZM_TalvoObject* parent) {
        return parent != nullptr && parent->GetKind() != CZM_ObjectKind::Root
            && parent->GetKind() != CZM_ObjectKind::LayerFolder;
    };
    if (!standsInGroups(object.GetParent()) || !object.MovesAlone())
        return false;
    for (const CZM_TalvoObject* group = object.GetParent(); standsInGroups(group); group = group->GetParent())
        if (typeid(*group) != typeid(CZM_TalvoObjectGroup) || group->GetClipChild() != nullptr)
            return false;
    return true;
}

}  // namespace

std::optional<CZM_Bounds> PaintReach(const CZM_TalvoObject& object, std::optional<double> widestStroke)
{
    // A member that paints alone reaches where it does, however far the others of its group do.
    if (PaintsAloneInItsGroups(object)) {
        const CZM_Bounds box = CullBox(object);
        if (box.IsAllZero() || !PaintsWithinCullBoxesBesides(object, nullptr))
            return std::nullopt;
        const double pad = WidestStroke(object);
        return CZM_Bounds {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
    }
    const CZM_TalvoObject& top = OutermostGroupOf(object);
    const CZM_Bounds box = CullBox(top);
    const CZM_TalvoObject* edited = top.IsTextGroup() ? &top : EditedTextIn(top);
    if (box.IsAllZero() || !PaintsWithinCullBoxesBesides(top, edited)) {
        return std::nullopt;
    }
    const double pad = widestStroke && &top == &object ? *widestStroke : WidestStroke(top);
    return CZM_Bounds {box.left - pad, box.top - pad, box.right + pad, box.bottom + pad};
}

std::optional<CZM_Bounds> PaintReachOf(std::span<CZM_TalvoObject* const> objects,
                                       std::span<const std::optional<double>> widestStrokes)
{
    const bool given = widestStrokes.size() == objects.size();
    std::optional<CZM_Bounds> reach;
    // The members of one group reach as far as the group does: it is read once for all of them,
    // not its every member for each.
    std::unordered_set<const CZM_TalvoObject*> groupsRead;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const CZM_TalvoObject& top = OutermostGroupOf(*objects[i]);
        if (&top != objects[i] && !PaintsAloneInItsGroups(*objects[i]) && !groupsRead.insert(&top).second)
            continue;
        const std::optional<CZM_Bounds> box
            = PaintReach(*objects[i], given ? widestStrokes[i] : std::optional<double> {});
        if (!box)
            return std::nullopt;
        if (reach)
            reach->Unite(*box);
        else
            reach = box;
    }
    return reach;
}
