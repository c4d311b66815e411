/*
 * Takes compound objects apart into one shape per path, joins open paths whose ends meet, and
 * removes doubled paths. Breaking apart either replaces objects where they stand or moves the
 * pieces into new layer folders; both ways build a detached folder first and give up the source
 * object last. Joining collects single open paths, lets each grow by copying nodes from its
 * partners, and deletes the consumed objects after the search. Doubles are found by comparing
 * bounding boxes inside one path list. Many steps delete or move children, so the loops that do so
 * walk copied lists of pointers.
 */
#include "document/operations/object_utils_break_apart.h"

#include "document/page.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_base.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"
#include "objects/object_clip_shape.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// For folders: the pieces inside carry the fill and stroke themselves.
constexpr CZM_PropertyFlags kNameAndLayer = CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;
constexpr CZM_PropertyFlags kStyleAndName = CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke
    | CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes;

bool IsBlackout(const CZM_TalvoObject& object)
{
    // Normal is set beforehand because the return value of GetStyle is ignored; an object that
    // supplies no style counts as no blackout.
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    (void)object.GetStyle(style);
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

void AppendToName(CZM_TalvoObject& object, std::string_view suffix)
{
    // The name is copied into a string of its own first, so that SetName is not handed a view of
    // the text it replaces.
    std::string name(std::string_view(object.GetName()));
    name += suffix;
    object.SetName(name);
}

/// The piece of path `index` of the source's outline, styled like `styleFrom` and numbered; null
/// when nothing was copied and `keepEmpty` is false.
std::unique_ptr<CZM_TalvoObject> MakePiece(const CZM_TalvoObject& source, const CZM_TalvoObject& styleFrom,
                                           int index, CZM_PathCopy copy, bool patternIds, bool keepEmpty)
{
    auto piece = std::make_unique<CZM_TalvoObjectShape>();
    const bool copied
        = piece->GetPathList().AppendCopyOf(&source.GetOutlinePaths(CZM_OutlineRequest::Any), index, copy);
    if (!copied && !keepEmpty)
        return nullptr;
    // Text glyphs are copied without the pattern ids; the other pieces take them over from their
    // source.
    if (patternIds)
        piece->MergePatternImageIds(source);
    // Must precede the numbering, since copying the names overwrites what the piece was called.
    // Path 0 of "Star" first becomes "Star" and then "Star (1)".
    styleFrom.CopyPropertiesTo(*piece, kStyleAndName);
    // A named source's pieces are told apart by a number; an unnamed one's stay unnamed, not "(1)".
    if (!std::string_view(piece->GetName()).empty())
        AppendToName(*piece, " (" + std::to_string(index + 1) + ")");
    return piece;
}

void AddPiecesOf(const CZM_TalvoObject& object, CZM_TalvoObject& folder)
{
    // For blackout objects the inner paths are passed over, so their holes do not become pieces.
    // Numbers follow the path index: if the second of three paths is skipped, the pieces are
    // called "(1)" and "(3)".
    CZM_PathCopy copy = CZM_PathCopy::BakeCurrent;
    if (IsBlackout(object))
        copy = copy | CZM_PathCopy::SkipInner;
    const int count = object.GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount();
    for (int i = 0; i < count; ++i)
        if (std::unique_ptr<CZM_TalvoObject> piece = MakePiece(object, object, i, copy, true, false))
            folder.AddChild(std::move(piece));
}

std::unique_ptr<CZM_TalvoObject> NewFolderNamedAfter(const CZM_TalvoObject& object, bool breakSuffix)
{
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    object.CopyPropertiesTo(*folder, kNameAndLayer);
    if (breakSuffix)
        AppendToName(*folder, " <break>");
    return folder;
}

/// Puts the folder into the container, or in the object's place (the object is then deleted).
void PlaceFolder(CZM_TalvoObject& object, std::unique_ptr<CZM_TalvoObject> folder, CZM_TalvoObject* container)
{
    // With a container the source object is not removed here; it goes when the caller replaces the
    // group around it.
    if (container) {
        container->AddChild(std::move(folder));
        return;
    }
    // Without a parent there is no place to put the folder: it is destroyed on return and the
    // object stays unchanged.
    if (CZM_TalvoObject* parent = object.GetParent())
        (void)parent->ReplaceChild(&object, std::move(folder));
}

bool TextOnPathParts(CZM_TalvoObject& object, CZM_TalvoObject*& text, CZM_TalvoObject*& path)
{
    const auto* group = dynamic_cast<const CZM_TalvoObjectGroup_Base*>(&object);
    return group && group->GetTextAndPathChildren(text, path);
}

// A snapshot of raw pointers: callers remove or replace children while looping, which would upset
// a walk over the live list.
CZM_ObjectList ChildrenOf(const CZM_TalvoObject& object)
{
    CZM_ObjectList children;
    for (const auto& child : object.Children())
        children.push_back(child.get());
    return children;
}

// The pointer is dead after this call if the object had a parent, so it has to be the last use of
// the object.
void DeleteFromParent(CZM_TalvoObject* object)
{
    if (CZM_TalvoObject* parent = object->GetParent())
        (void)parent->DeleteChild(object);
}

}  // namespace

bool CZM_TalvoObjectUtilsBreakApart::Breaks(const CZM_TalvoObject& object)
{
    if (!object.HasVectorOutline() || IsOneClipRun(object))
        return false;
    // An object with children counts at once, whereas a leaf needs at least two paths. One path
    // alone has nothing to be parted from.
    return object.HasChildren() || object.GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount() > 1;
}

bool CZM_TalvoObjectUtilsBreakApart::BreakApart(CZM_BreakMode mode)
{
    mode_ = mode;
    if (mode == CZM_BreakMode::NewLayers)
        return BreakIntoNewLayers();
    // Copied because breaking an input replaces and deletes it while this loop is still running.
    const CZM_ObjectList inputs = GetInputObjects();
    for (CZM_TalvoObject* input : inputs)
        BreakInPlace(input, nullptr);
    return true;
}

bool CZM_TalvoObjectUtilsBreakApart::BreakIntoNewLayers()
{
    const CZM_ObjectList inputs = GetInputObjects();
    if (inputs.empty())
        return false;
    for (CZM_TalvoObject* input : inputs) {
        if (!input || !input->GetPage())
            continue;
        CZM_TalvoObject* root = &input->GetPage()->GetRoot();
        // Root and folder are both obtained before BreakInto, as that call may delete the input
        // they are read from. The folder joins the page after it has been filled.
        std::unique_ptr<CZM_TalvoObject> folder = NewFolderNamedAfter(*input, false);
        BreakInto(input, *folder);
        root->AddChild(std::move(folder));
    }
    return true;
}

void CZM_TalvoObjectUtilsBreakApart::BreakInto(CZM_TalvoObject* object, CZM_TalvoObject& folder)
{
    if (!object || !object->HasVectorOutline())
        return;
    CZM_TalvoObject* text = nullptr;
    CZM_TalvoObject* path = nullptr;
    if (TextOnPathParts(*object, text, path))
        BreakInto(text, folder);
    else if (object->HasChildren())
        BreakChildrenInto(*object, folder);
    else
        AddPiecesOf(*object, folder);
    // Comes last, once the children have been broken or moved out. Whatever still sits inside the
    // object is deleted with it.
    DeleteFromParent(object);
}

void CZM_TalvoObjectUtilsBreakApart::BreakChildrenInto(CZM_TalvoObject& object, CZM_TalvoObject& folder)
{
    // In a group a clip outline hides what lies outside it of the members after it, up to the
    // next one. A folder clips nothing: broken into it, the hidden parts would show and be cut,
    // and the outline would be a loose shape. Each outline goes into the folder whole, with the
    // members it clips, in a group of their own.
    const bool clips = object.GetKind() != CZM_ObjectKind::LayerFolder;
    // Null until the first clip outline turns up, and from then on the group that collects
    // members. For children A, clip 1, B, clip 2, C the folder receives the pieces of A, a group
    // of clip 1 and B, and a group of clip 2 and C.
    CZM_TalvoObject* run = nullptr;
    for (CZM_TalvoObject* child : ChildrenOf(object)) {
        if (clips && child->GetKind() == CZM_ObjectKind::ClipChild) {
            auto made = std::make_unique<CZM_TalvoObjectGroup>();
            made->SetName(object.GetName());
            made->SetLayerColor(object.GetLayerColor());
            // A new outline starts a new group, which ends the reach of the one before. AddChild
            // hands back the pointer because `made` is empty after the move.
            run = folder.AddChild(std::move(made));
        }
        if (run == nullptr)
            BreakChildInto(child, folder);
        else if (std::unique_ptr<CZM_TalvoObject> kept = child->RemoveFromParent())
            (void)run->AddChild(std::move(kept));
    }
}

void CZM_TalvoObjectUtilsBreakApart::BreakChildInto(CZM_TalvoObject* child, CZM_TalvoObject& folder)
{
    // A picture or other child with nothing to break would go with its container: it moves into
    // the folder beside the pieces, keeping its place on the page.
    if (child->HasVectorOutline()) {
        BreakInto(child, folder);
        return;
    }
    if (std::unique_ptr<CZM_TalvoObject> kept = child->RemoveFromParent())
        folder.AddChild(std::move(kept));
}

void CZM_TalvoObjectUtilsBreakApart::BreakInPlace(CZM_TalvoObject* object, CZM_TalvoObject* container)
{
    if (!object)
        return;
    // Text is handled before the general case, because its glyphs are to be gathered in folders
    // per glyph rather than broken as ordinary children.
    if (object->GetKind() == CZM_ObjectKind::Text) {
        BreakText(object, container);
        return;
    }
    CZM_TalvoObject* text = nullptr;
    CZM_TalvoObject* path = nullptr;
    // Both parts are broken into a detached folder while the group still exists, and the group is
    // then replaced as a whole. Replacing it earlier would delete the text and path still to be
    // read.
    if (TextOnPathParts(*object, text, path)) {
        std::unique_ptr<CZM_TalvoObject> folder = NewFolderNamedAfter(*object, false);
        BreakInPlace(text, folder.get());
        BreakInPlace(path, folder.get());
        if (CZM_TalvoObject* parent = object->GetParent())
            (void)parent->ReplaceChild(object, std::move(folder));
        return;
    }
    for (CZM_TalvoObject* child : ChildrenOf(*object))
        BreakInPlace(child, container);
    const int count = object->GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount();
    // A single path in place needs no folder. With a container it must still be copied over: the
    // line under a text on a path has one path, and would otherwise vanish with the group.
    if (!object->HasVectorOutline() || count == 0 || (count == 1 && !container))
        return;
    std::unique_ptr<CZM_TalvoObject> folder = NewFolderNamedAfter(*object, true);
    AddPiecesOf(*object, *folder);
    PlaceFolder(*object, std::move(folder), container);
}

void CZM_TalvoObjectUtilsBreakApart::BreakText(CZM_TalvoObject* text, CZM_TalvoObject* container)
{
    if (!text || !text->HasVectorOutline())
        return;
    std::unique_ptr<CZM_TalvoObject> outer = NewFolderNamedAfter(*text, true);
    // Inner paths are skipped for all text, not just for blackout objects as in AddPiecesOf.
    const CZM_PathCopy copy = CZM_PathCopy::BakeCurrent | CZM_PathCopy::SkipInner;
    for (const auto& glyph : text->Children()) {
        const int count = glyph->GetOutlinePaths(CZM_OutlineRequest::Any).GetPathCount();
        if (count == 1) {
            // The outline comes from the glyph, style and name from the text. keepEmpty is true,
            // so MakePiece returns a shape in any case and AddChild is not handed null.
            outer->AddChild(MakePiece(*glyph, *text, 0, copy, false, true));
            continue;
        }
        if (count == 0)
            continue;
        // A glyph of several paths gets a folder of its own, so its parts stay together. In the
        // text "ij", each letter with a stem and a dot, the outer folder holds two folders.
        std::unique_ptr<CZM_TalvoObject> inner = NewFolderNamedAfter(*text, true);
        for (int i = 0; i < count; ++i)
            inner->AddChild(MakePiece(*glyph, *text, i, copy, false, true));
        outer->AddChild(std::move(inner));
    }
    PlaceFolder(*text, std::move(outer), container);
}

namespace {

// Compared axis by axis and strictly, so the reach is a square and not a circle. Two points 0.9 of
// the tolerance apart on both axes meet, while a difference of exactly the tolerance on one axis
// does not.
bool Meet(const CZM_TalvoPathNode& a, const CZM_TalvoPathNode& b)
{
    constexpr double t = CZM_TalvoObjectUtilsPathSegmentJoin::kMeetTolerance;
    return std::abs(a.x - b.x) < t && std::abs(a.y - b.y) < t;
}

// Joining needs two free ends. Null is returned for compound shapes, closed paths and single dots,
// and the callers take a non-null result to have at least two nodes.
CZM_TalvoPath* OpenSinglePath(CZM_TalvoObject& object)
{
    CZM_TalvoPathList& paths = object.GetPathList();
    if (paths.GetPathCount() != 1)
        return nullptr;
    CZM_TalvoPath* path = paths.GetPath(0);
    return path && !path->IsClosed() && path->GetNodeCount() >= 2 ? path : nullptr;
}

/// Applies the first joining rule that holds; false when B's ends meet none of A's.
bool JoinInto(CZM_TalvoPath& a, const CZM_TalvoPath& b)
{
    const auto& nodes = b.Nodes();
    const std::size_t n = nodes.size();
    const auto copy = [&nodes](std::size_t i) { return CZM_TalvoPathNode::Copy(*nodes[i], true); };
    // A's end meets B's start: B is appended in its own direction. Its first node is left out
    // because A already has that point, so 1-2 and 2-3 give 1-2-3.
    if (Meet(*a.GetLastNode(), *nodes.front())) {
        for (std::size_t i = 1; i < n; ++i)
            a.AddNode(copy(i));
    } else if (Meet(*a.GetFirstNode(), *nodes.back())) {
        // Walks from B's second last node back to its first, each going in at the front, which
        // restores B's direction. With A 2-3 and B 0-1-2, first 1 and then 0 go in, giving
        // 0-1-2-3.
        for (std::size_t i = n - 1; i-- > 0;)
            a.InsertNodeBefore(0, copy(i));
    } else if (Meet(*a.GetLastNode(), *nodes.back())) {
        // The ends meet each other, so B is appended backwards: 1-2 and 3-2 give 1-2-3.
        for (std::size_t i = n - 1; i-- > 0;)
            a.AddNode(copy(i));
        // B's other end may meet A's start as well. The two then form a ring, and closing it also
        // stops JoinPass from growing this path further.
        if (Meet(*a.GetFirstNode(), *nodes.front()))
            a.Close();
    } else if (Meet(*a.GetFirstNode(), *nodes.front())) {
        // The starts meet, so B goes in front reversed: A 1-2 and B 1-3-4 take in 3 and then 4,
        // giving 4-3-1-2.
        for (std::size_t i = 1; i < n; ++i)
            a.InsertNodeBefore(0, copy(i));
    } else {
        return false;
    }
    return true;
}

}  // namespace

int CZM_TalvoObjectUtilsPathSegmentJoin::JoinPass(CZM_ObjectList& objects)
{
    if (objects.size() < 2)
        return 0;
    struct Candidate {
        CZM_TalvoObject* object;
        bool consumed;
    };
    std::vector<Candidate> pool;
    for (CZM_TalvoObject* object : objects)
        if (object && OpenSinglePath(*object))
            pool.push_back({object, false});
    const auto pathOf = [&pool](std::size_t i) { return pool[i].object->GetPathList().GetPath(0); };

    // Each candidate, A in turn, takes up every other one whose ends meet its own, in list order,
    // its own ends moving as it grows. The end points are indexed on a grid of the meeting
    // tolerance, so only neighbouring cells are looked at; an entry is checked against the
    // candidate's current ends, which lets entries for ends that have moved stay behind.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> grid;
    const auto cellOf = [](double x, double y) {
        const auto cell = [](double v) {
            // Cells are one tolerance wide: 2.5 tolerances fall in cell 2, and -0.5 in cell -1.
            // Points that meet therefore lie at most one cell apart on each axis. The clamp keeps
            // the cast to an integer defined for huge coordinates, and non-finite ones go to cell
            // 0.
            const double c = std::floor(v / kMeetTolerance);
            return static_cast<std::int64_t>(std::isfinite(c) ? std::clamp(c, -1e15, 1e15) : 0.0);
        };
        return std::pair {cell(x), cell(y)};
    };
    const auto key = [](std::int64_t cx, std::int64_t cy) {
        // Unsigned arithmetic, so that overflow wraps instead of being undefined. Two cells may
        // share a key; that costs an extra comparison but joins nothing wrongly, as the real end
        // points are tested afterwards.
        return static_cast<std::uint64_t>(cx) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(cy);
    };
    const auto index = [&](std::size_t i) {
        const CZM_TalvoPath* path = pathOf(i);
        // A path with both ends in one cell is entered twice. nextPartner turns the second entry
        // down, because it is not lower than the best already found.
        for (const CZM_TalvoPathNode* end : {path->GetFirstNode(), path->GetLastNode()}) {
            const auto [cx, cy] = cellOf(end->x, end->y);
            grid[key(cx, cy)].push_back(i);
        }
    };
    for (std::size_t i = 0; i < pool.size(); ++i)
        index(i);
    // Tests the same four pairings as JoinInto, so a partner found this way also satisfies one of
    // its rules.
    const auto ends = [](const CZM_TalvoPath& a, const CZM_TalvoPath& b) {
        return Meet(*a.GetFirstNode(), *b.GetFirstNode()) || Meet(*a.GetFirstNode(), *b.GetLastNode())
            || Meet(*a.GetLastNode(), *b.GetFirstNode()) || Meet(*a.GetLastNode(), *b.GetLastNode());
    };
    /// The first candidate after `after` (in list order) whose ends meet A's; none when absent.
    const auto nextPartner = [&](std::size_t a, std::optional<std::size_t> after) {
        const CZM_TalvoPath& path = *pathOf(a);
        std::optional<std::size_t> best;
        for (const CZM_TalvoPathNode* end : {path.GetFirstNode(), path.GetLastNode()}) {
            const auto [cx, cy] = cellOf(end->x, end->y);
            for (std::int64_t dx = -1; dx <= 1; ++dx) {
                for (std::int64_t dy = -1; dy <= 1; ++dy) {
                    const auto found = grid.find(key(cx + dx, cy + dy));
                    if (found == grid.end())
                        continue;
                    for (const std::size_t b : found->second) {
                        // The cheap index tests come before the end points are compared. They keep
                        // the lowest matching index, so the choice does not depend on the order in
                        // which cells are visited.
                        if (b == a || pool[b].consumed || (after && b <= *after) || (best && b >= *best))
                            continue;
                        if (ends(path, *pathOf(b)))
                            best = b;
                    }
                }
            }
        }
        return best;
    };

    int joins = 0;
    for (std::size_t a = 0; a < pool.size(); ++a) {
        if (pool[a].consumed)
            continue;
        // The cursor moves forward only while one candidate grows. Take 0 as 1-2, 1 as 3-4 and 2
        // as 2-3: candidate 0 takes up 2 and now ends at 3, but 1 lies behind the cursor. When its
        // own turn comes, 1 takes up 0.
        std::optional<std::size_t> after;
        while (!pathOf(a)->IsClosed()) {
            const std::optional<std::size_t> b = nextPartner(a, after);
            if (!b || !JoinInto(*pathOf(a), *pathOf(*b)))
                break;
            // Marked but not deleted yet: the pool and the grid still refer to this object by
            // index, so it has to stay alive until the search is over.
            pool[*b].consumed = true;
            ++joins;
            after = b;
            // The ends have moved, so the grown path is entered under its new cells, where later
            // candidates can find it.
            index(a);
        }
    }
    objects.clear();
    // Last first: each child is then found near the back of its parent's list and leaves
    // without shifting the others.
    CZM_ObjectList consumed;
    for (auto candidate = pool.rbegin(); candidate != pool.rend(); ++candidate)
        if (candidate->consumed)
            consumed.push_back(candidate->object);
    for (const Candidate& candidate : pool)
        if (!candidate.consumed)
            objects.push_back(candidate.object);
    // As bulk edits, the parents' boxes are united once rather than once per segment.
    CZM_TalvoObject::EditEach(consumed, [](CZM_TalvoObject& object) { DeleteFromParent(&object); });
    // Nodes were added straight to the path lists, so the geometry derived from them has to be
    // refreshed. This runs after the deletions and touches just the survivors.
    CZM_TalvoObject::EditEach(
        objects, [](CZM_TalvoObject& object) { object.RefreshGeometry(CZM_TransformFlags::None); });
    return joins;
}

void CZM_TalvoObjectUtilsPathSegmentJoin::JoinPaths()
{
    CZM_ObjectList leaves;
    CollectLeaves(leaves, CZM_LeafFilter::All);
    // Repeated because a pass may leave a partner that was already behind the cursor. Each join
    // removes one candidate, so the count falls until a pass joins nothing.
    while (JoinPass(leaves) > 0) { }
    CZM_ObjectList dots;
    for (CZM_TalvoObject* object : leaves) {
        const CZM_TalvoPathList& paths = object->GetPathList();
        if (paths.GetPathCount() == 1 && paths.GetPath(0)->GetNodeCount() <= 1)
            dots.push_back(object);
    }
    CZM_TalvoObject::EditEach(dots, [](CZM_TalvoObject& object) { DeleteFromParent(&object); });
}

bool CZM_TalvoObjectUtilsPathSegmentUnjoin::SeparatePaths()
{
    CZM_ObjectList leaves;
    CollectLeaves(leaves, CZM_LeafFilter::All);
    return true;
}

bool CZM_TalvoObjectUtilsRemoveDoubleLines::RemoveDoubleLines(double tolerance)
{
    tolerance_ = tolerance;
    const CZM_ObjectList inputs = GetInputObjects();
    for (CZM_TalvoObject* input : inputs)
        (void)RemoveDoublesOf(input);
    return true;
}

// Doubles are sought within this one object's paths, so the same line in two objects stays. True
// means that there was an object to look at, not that something was removed.
bool CZM_TalvoObjectUtilsRemoveDoubleLines::RemoveDoublesOf(CZM_TalvoObject* shape)
{
    if (!shape)
        return false;
    (void)RemoveDoublesFrom(shape->GetPathList(), tolerance_);
    return true;
}

// Paths count as doubles when all four sides of their boxes agree within the tolerance; their
// nodes are not compared. Returns how many paths were removed.
int CZM_TalvoObjectUtilsRemoveDoubleLines::RemoveDoublesFrom(CZM_TalvoPathList& paths, double tolerance)
{
    const std::span<CZM_TalvoPath* const> all = paths.Paths();
    const std::size_t count = all.size();
    std::vector<CZM_Bounds> boxes(count);
    std::vector<double> lengths(count);
    for (std::size_t i = 0; i < count; ++i) {
        boxes[i] = all[i]->ComputeTightBounds();
        lengths[i] = all[i]->GetLength();
    }
    // Paths ordered by their left side: the candidates of a path lie in one window of this order,
    // so a trace of thousands of outlines is no all-pairs scan.
    std::vector<std::size_t> byLeft(count);
    for (std::size_t i = 0; i < count; ++i)
        byLeft[i] = i;
    std::sort(byLeft.begin(), byLeft.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });

    // Deletions are just marked during the scan, since removing a path at once would shift the
    // indices shared by boxes, lengths and `byLeft`.
    std::vector<bool> deleted(count, false);
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    for (std::size_t r = 0; r < count; ++r) {
        if (deleted[r])
            continue;
        const CZM_Bounds& box = boxes[r];
        // Binary search for the start of the window. With a left side of 10 and a tolerance of
        // 0.5, the loop runs over paths whose left side lies from 9.5 to 10.5, so the test inside
        // needs just the other three sides.
        const auto first
            = std::lower_bound(byLeft.begin(), byLeft.end(), box.left - tolerance,
                               [&](std::size_t i, double value) { return boxes[i].left < value; });
        std::size_t best = count;
        for (auto it = first; it != byLeft.end() && boxes[*it].left <= box.left + tolerance; ++it) {
            const std::size_t c = *it;
            if (c == r || deleted[c] || !near(boxes[c].top, box.top) || !near(boxes[c].right, box.right)
                || !near(boxes[c].bottom, box.bottom))
                continue;
            // The shortest match wins, and equal lengths go to the lower index. That tie rule is
            // needed because std::sort may put paths with equal left sides in either order.
            if (best == count || lengths[c] < lengths[best] || (lengths[c] == lengths[best] && c < best))
                best = c;
        }
        if (best == count)
            continue;
        const double rWidth = box.right - box.left;
        const double cWidth = boxes[best].right - boxes[best].left;
        // The wider of the two stays, and at equal width `r` goes. Of three identical paths the
        // first two are marked on their own turns and the third finds no partner left, so one of a
        // set remains.
        deleted[rWidth > cWidth ? best : r] = true;
    }

    // Pointers are collected before the removal, because `all` is a view of the list that
    // RemovePaths changes.
    std::vector<CZM_TalvoPath*> doomed;
    for (std::size_t i = 0; i < count; ++i)
        if (deleted[i])
            doomed.push_back(all[i]);
    if (!doomed.empty())
        paths.RemovePaths(doomed);
    return static_cast<int>(doomed.size());
}
