#include "document/page.h"

#include "document/document.h"
#include "document/page_order.h"
#include "document/undo_recorder.h"
#include "foundation/system/in_parts.h"
#include "objects/root_union_deferral.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"

#include <algorithm>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

CZM_TalvoTextHooks*& TextHooks()
{
    static CZM_TalvoTextHooks* hooks = nullptr;
    return hooks;
}

CZM_TalvoObjectOperationHooks*& OperationHooks()
{
    static CZM_TalvoObjectOperationHooks* hooks = nullptr;
    return hooks;
}

bool BoxesOverlap(const CZM_Bounds& a, const CZM_Bounds& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool BoxContains(const CZM_Bounds& outer, const CZM_Bounds& inner)
{
    return outer.left <= inner.left && outer.top <= inner.top && outer.right >= inner.right
        && outer.bottom >= inner.bottom;
}

/// True for a layer an eraser of that outline and box cuts: a visible, unlocked child of the root
/// inside the outline, or whose box holds the eraser's.
bool Erases(CZM_TalvoObject& layer, const CZM_TalvoPath& path, const CZM_Bounds& eraserBox)
{
    return layer.IsVisible() && !layer.IsLocked()
        && (layer.IsInsidePath(path, false) || BoxContains(layer.GetTightBox(), eraserBox));
}

/// Whether the eraser cuts a leaf: one that can be edited and is no picture. A picture is
/// printed, never cut: its frame only bounds its pixels, and the eraser leaves it whole.
bool CutsLeaf(const CZM_TalvoObject& leaf)
{
    return leaf.IsVisible() && !leaf.IsLocked() && leaf.GetKind() != CZM_ObjectKind::Image;
}

/// Hands `take` the erase operands below a touched layer, in the page's order, until it answers
/// false: a container gives those children whose boxes overlap the eraser's, a leaf gives itself
/// when the eraser cuts it. Answers whether `take` stopped the walk.
template <typename Take>
bool CollectEraseOperands(CZM_TalvoObject& object, const CZM_Bounds& eraserBox, Take&& take)
{
    if (!object.IsGroup())
        return CutsLeaf(object) && !take(object);
    return std::ranges::any_of(object.Children(), [&eraserBox, &take](const auto& child) {
        return BoxesOverlap(child->GetTightBox(), eraserBox) && CollectEraseOperands(*child, eraserBox, take);
    });
}

/// The layers an eraser cuts: touched by the eraser and holding something it cuts. A layer with
/// nothing the eraser cuts near it is left as it is.
bool ErasesLayer(CZM_TalvoObject& layer, const CZM_TalvoPath& path, const CZM_Bounds& eraserBox)
{
    return Erases(layer, path, eraserBox)
        && CollectEraseOperands(layer, eraserBox, [](const CZM_TalvoObject&) { return false; });
}

bool IsEmptyContainerOf(const CZM_TalvoObject& object, CZM_EmptyKinds kinds)
{
    const CZM_ObjectKind kind = object.GetKind();
    return !object.HasChildren()
        && ((kind == CZM_ObjectKind::Group && Has(kinds, CZM_EmptyKinds::Groups))
            || (kind == CZM_ObjectKind::Text && Has(kinds, CZM_EmptyKinds::Texts))
            || (kind == CZM_ObjectKind::LayerFolder && Has(kinds, CZM_EmptyKinds::Folders)));
}

void CollectEmptyContainers(CZM_TalvoObject& object, CZM_EmptyKinds kinds, CZM_ObjectList& out)
{
    if (IsEmptyContainerOf(object, kinds))
        out.push_back(&object);
    for (const auto& child : object.Children())
        CollectEmptyContainers(*child, kinds, out);
}

/// The groups, texts and folders of those kinds that hold nothing, anywhere below `top`, in the
/// page's order. A long list of its children is read in ranges on a few threads: each child is a
/// cache miss, and most hold nothing to go into.
CZM_ObjectList EmptyContainersOf(CZM_TalvoObject& top, CZM_EmptyKinds kinds)
{
    const auto& children = top.Children();
    CZM_ObjectList empty;
    CollectInTakenParts(
        children.size(), kObjectsPerReadingPart, kMostObjectParts, empty,
        [&](std::size_t i, CZM_ObjectList& list) { CollectEmptyContainers(*children[i], kinds, list); });
    return empty;
}

void Unlist(const CZM_TalvoObject& object, std::unordered_set<const CZM_TalvoObject*>& waiting)
{
    waiting.erase(&object);
    for (const auto& child : object.Children())
        Unlist(*child, waiting);
}

}  // namespace

const std::array<std::uint32_t, CZM_TalvoPage::kLayerColorCount>& CZM_TalvoPage::PageLayerColors()
{
    static const std::array<std::uint32_t, kLayerColorCount> colors {
        0xFF0000DD, 0xFF00DD00, 0xFFDD0000, 0xFFDD00DD, 0xFFDDDD00, 0xFF00DDDD,
        0xFF7096FF, 0xFF8CD9B4, 0xFFCF966E, 0xFFB06E8F, 0xFFB585ED, 0xFF4155E9,
        0xFF33BE7E, 0xFF495D00, 0xFF7A00E1, 0xFF88A3B9, 0xFF112B4C};
    return colors;
}

void CZM_TalvoPage::SetTextHooks(CZM_TalvoTextHooks* hooks)
{
    TextHooks() = hooks;
}

CZM_TalvoTextHooks* CZM_TalvoPage::GetTextHooks()
{
    return TextHooks();
}

void CZM_TalvoPage::SetOperationHooks(CZM_TalvoObjectOperationHooks* hooks)
{
    OperationHooks() = hooks;
}

CZM_TalvoPage::CZM_TalvoPage(CZM_TalvoDocument& document)
    : selection_(this)
    , document_(&document)
{
    id_ = document.NextPageId(true);
    Reset();
    document.SetPageNameNumber(document.GetPageNameNumber() + 1);
    snapTargets_ = std::make_unique<CZM_TalvoSnapTargets>();
}

CZM_TalvoPage::~CZM_TalvoPage()
{
    // The selection refers into the tree; it must not outlive it.
    selection_.Clear();
}

void CZM_TalvoPage::Reset()
{
    selection_.Clear();
    root_ = std::make_unique<CZM_TalvoObjectRoot>();
    root_->SetPage(this);
    regMarkMode_ = CZM_RegMarkMode::None;
    regMarkRect_ = {};
    document_->NextPageName(name_, false);
    color_ = document_->NextPageColor(true);
    if (!attachedList_.empty()) {
        attachedList_.clear();
        CZM_TalvoObject::AddToChangeCount(1);
    }
}

void CZM_TalvoPage::SetName(std::string_view name)
{
    if (std::string_view(name_) == name)
        return;
    name_ = CZM_String(name);
    CZM_TalvoObject::AddToChangeCount(1);
}

void CZM_TalvoPage::SetColor(std::uint32_t color)
{
    if (color == color_)
        return;
    color_ = color;
    CZM_TalvoObject::AddToChangeCount(1);
}

int CZM_TalvoPage::GetIndex() const
{
    return document_ ? document_->IndexOfPage(this) : -1;
}

// ---- Registration marks

void CZM_TalvoPage::SetRegMarkRect(double left, double top, double right, double bottom)
{
    regMarkRect_ = {left, top, right, bottom};
}

CZM_EdgeRect CZM_TalvoPage::GetRegMarkCornerBounds() const
{
    const auto& [tl, tr, br, bl] = corners_;
    return {std::min(tl.x, bl.x), std::min(tl.y, tr.y), std::max(tr.x, br.x), std::max(bl.y, br.y)};
}

// ---- Layers and objects

void CZM_TalvoPage::ApplyNextLayerColor(CZM_TalvoObject& object)
{
    object.SetLayerColor(PageLayerColors()[static_cast<std::size_t>(nextLayerColor_)]);
    nextLayerColor_ = (nextLayerColor_ + 1) % kLayerColorCount;
}

bool CZM_TalvoPage::AddLayer(std::unique_ptr<CZM_TalvoObject> object, CZM_LayerFlags flags,
                             CZM_TalvoUndoRecorder* undo)
{
    if (!object)
        return false;
    object->SetPage(this);
    if (object->GetKind() == CZM_ObjectKind::Glyph)
        return AddGlyph(std::move(object), flags, undo);
    if (Has(flags, CZM_LayerFlags::NextColor))
        ApplyNextLayerColor(*object);
    CZM_TalvoObject* added = root_->AddChild(std::move(object));
    if (undo)
        undo->RecordAddLayer(*added);
    return true;
}

bool CZM_TalvoPage::AddGlyph(std::unique_ptr<CZM_TalvoObject> glyph, CZM_LayerFlags flags,
                             CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoTextHooks* hooks = TextHooks();
    if (!hooks)
        return false;
    CZM_TalvoObject* text = selection_.GetSingleText();
    CZM_TalvoObject* pathObject = nullptr;
    const bool newText = text == nullptr;
    if (newText) {
        const CZM_TextKind kind = hooks->GetGlyphTextKind(*glyph);
        if (kind == CZM_TextKind::OnPath) {
            // A locked path stays as it is: grouping the text with it would change it, and the
            // group could not take it in, leaving a text on no path.
            pathObject = selection_.GetSingleSinglePathObject();
            if (!pathObject || pathObject->IsLocked())
                return false;
        }
        std::unique_ptr<CZM_TalvoObject> created = hooks->CreateText(kind, pathObject);
        if (!created)
            return false;
        created->SetPage(this);
        if (Has(flags, CZM_LayerFlags::NextColor))
            ApplyNextLayerColor(*created);
        text = root_->AddChild(std::move(created));
        if (kind != CZM_TextKind::OnPath) {
            const CZM_PointD at = document_->GetInsertionPoint();
            text->SetPosition(at.x, at.y);
        }
        selection_.Clear();
        selection_.Add(text, false, false);
    }
    CZM_TalvoObject* inserted = hooks->InsertGlyph(*text, std::move(glyph), undo);
    if (!inserted)
        return false;
    // The selection marks every member of what it holds; a letter typed into a selected text is
    // marked with it, or a cut or export of the selection would leave it out.
    if (text->IsSelected())
        inserted->SetSelected(true, true);
    // Recorded before the text is named after its new content: undo gives back the name it had.
    if (undo && !newText)
        undo->RecordAddGlyph(*inserted);
    // The text lays its glyphs out under its own matrix only; a group it sits in shows them
    // under the group's too.
    text->RefreshTopGroup();
    text->UpdateNameFromContent();
    const bool onPath = hooks->GetTextKind(*text) == CZM_TextKind::OnPath;
    if (newText && onPath && pathObject) {
        // The typed text and its path become one group on the path.
        // Letting go of the text puts its caret back to the start: it goes back after the letter,
        // where the next one is typed.
        CZM_TalvoObjectGroupText* typed = CZM_TalvoObjectGroupText::FromObject(text);
        const int caret = typed ? typed->GetCaretIndex() : 0;
        // The path leaves its place for the group: undo must put it back there, or it went with
        // the group.
        CZM_TalvoObject* pathParent = pathObject->GetParent();
        const int pathIndex = pathParent ? pathParent->IndexOfChild(pathObject) : -1;
        std::unique_ptr<CZM_TalvoObject> pathAsItWas;
        if (undo && pathParent)
            pathAsItWas = pathObject->Clone(CZM_CloneFlags::Geometry | CZM_CloneFlags::KeepId,
                                            static_cast<CZM_PropertyFlags>(0xFFFF));
        selection_.Add(pathObject, false, false);
        if (GroupSelectionAs(CZM_GroupKind::OnPath)) {
            if (typed)
                typed->SetCaret(caret);
            if (undo) {
                if (pathAsItWas)
                    undo->RecordDeleteLayer(std::move(pathAsItWas), *pathParent, pathIndex);
                undo->RecordAddLayer(*selection_.GetAt(0));
            }
            return true;
        }
    } else if (onPath) {
        hooks->Rebuild(*text);
    }
    if (undo && newText)
        undo->RecordAddLayer(*text);
    return true;
}

void CZM_TalvoPage::DeleteLayerNow(CZM_TalvoObject& object, CZM_TalvoUndoRecorder* undo,
                                   std::unordered_set<const CZM_TalvoObject*>* waiting)
{
    CZM_TalvoObject* removed = &object;
    CZM_TalvoObject* parent = object.GetParent();
    if (parent && parent->GetKind() == CZM_ObjectKind::GroupPath) {
        removed = parent;
        parent = removed->GetParent();
    }
    if (!parent)
        return;
    selection_.Forget(*removed);
    int index = -1;
    std::unique_ptr<CZM_TalvoObject> taken = parent->RemoveChild(removed, &index);
    if (!taken)
        return;
    if (waiting && !waiting->empty())
        Unlist(*taken, *waiting);
    // The member's item goes first: undo meets the container first and puts the member back
    // into it.
    if (undo)
        undo->RecordDeleteLayer(std::move(taken), *parent, index);
    taken.reset();
    // A group left with nothing but a clip outline shows nothing: it goes, as an empty one does.
    const auto& rest = parent->Children();
    if (CZM_TalvoObject::IsContainerKind(parent->GetKind())
        && std::all_of(rest.begin(), rest.end(),
                       [](const auto& child) { return child->GetKind() == CZM_ObjectKind::ClipChild; }))
        DeleteLayerNow(*parent, undo, waiting);
}

bool CZM_TalvoPage::DeleteLayer(CZM_TalvoObject* object, CZM_TalvoUndoRecorder* undo)
{
    if (!object || !object->GetParent())
        return false;
    DeleteLayerNow(*object, undo);
    return true;
}

int CZM_TalvoPage::DeleteLayers(std::span<CZM_TalvoObject* const> objects, CZM_TalvoUndoRecorder* undo)
{
    // The root's children leave one at a time: Select All lists them last first, so each is found
    // at the back and leaves without a shift of the rest.
    std::vector<CZM_TalvoObject*> onTheRoot;
    std::vector<CZM_TalvoObject*> parents;
    std::unordered_map<CZM_TalvoObject*, std::vector<CZM_TalvoObject*>> leaving;
    // A child of a path group takes the group along, once however many of its children are listed.
    std::unordered_set<const CZM_TalvoObject*> pathGroups;
    int count = 0;
    for (CZM_TalvoObject* object : objects) {
        CZM_TalvoObject* removed = object;
        if (removed && removed->GetParent() && removed->GetParent()->GetKind() == CZM_ObjectKind::GroupPath)
            removed = removed->GetParent();
        if (!removed || !removed->GetParent()
            || (removed->GetKind() == CZM_ObjectKind::GroupPath && !pathGroups.insert(removed).second))
            continue;
        ++count;
        selection_.Forget(*removed);
        CZM_TalvoObject* parent = removed->GetParent();
        if (parent == root_.get()) {
            onTheRoot.push_back(removed);
            continue;
        }
        const auto [at, added] = leaving.try_emplace(parent);
        if (added)
            parents.push_back(parent);
        at->second.push_back(removed);
    }
    CZM_TalvoObject::EditEach(onTheRoot, [&](CZM_TalvoObject& object) { DeleteLayerNow(object, undo); });
    CZM_TalvoObject::EditEach(
        parents, [&](CZM_TalvoObject& parent) { DeleteChildrenNow(parent, leaving[&parent], undo); });
    return count;
}

void CZM_TalvoPage::DeleteChildrenNow(CZM_TalvoObject& parent, std::span<CZM_TalvoObject* const> children,
                                      CZM_TalvoUndoRecorder* undo)
{
    if (children.size() == 1) {
        DeleteLayerNow(*children.front(), undo);
        return;
    }
    // The children are recorded last place first, each at the place it had: none of them moved
    // before its own removal, and undo, which puts them back first place first, fills each
    // place in turn.
    std::vector<CZM_TalvoObject*> lastFirst;
    std::vector<int> places;
    if (undo) {
        std::unordered_set<const CZM_TalvoObject*> wanted(children.begin(), children.end());
        const auto& all = parent.Children();
        for (std::size_t i = all.size(); i-- > 0 && lastFirst.size() < children.size();) {
            if (wanted.contains(all[i].get())) {
                lastFirst.push_back(all[i].get());
                places.push_back(static_cast<int>(i));
            }
        }
        children = lastFirst;
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> taken = parent.TakeChildren(children);
    if (undo)
        for (std::size_t k = 0; k < taken.size(); ++k)
            undo->RecordDeleteLayer(std::move(taken[k]), parent, places[k]);
    taken.clear();
    // A group left with nothing but a clip outline shows nothing: it goes, as an empty one does.
    const auto& rest = parent.Children();
    if (CZM_TalvoObject::IsContainerKind(parent.GetKind())
        && std::all_of(rest.begin(), rest.end(),
                       [](const auto& child) { return child->GetKind() == CZM_ObjectKind::ClipChild; }))
        DeleteLayerNow(parent, undo);
}

bool CZM_TalvoPage::DeleteSelected(CZM_TalvoUndoRecorder* undo)
{
    const CZM_ObjectList listed = selection_.Objects();
    selection_.Clear();
    const std::unordered_set<const CZM_TalvoObject*> members(listed.begin(), listed.end());
    const auto insideAnother = [&members](const CZM_TalvoObject* object) {
        for (const CZM_TalvoObject* up = object->GetParent(); up; up = up->GetParent())
            if (members.contains(up))
                return true;
        return false;
    };
    // Objects inside another listed one go with it; deleting them first would leave the list
    // pointing at freed objects.
    CZM_ObjectList doomed;
    for (CZM_TalvoObject* object : listed)
        if (!insideAnother(object))
            doomed.push_back(object);
    if (DeleteLayers(doomed, undo) > 0)
        CZM_TalvoObject::AddToChangeCount(1);
    return true;
}

int CZM_TalvoPage::RemoveEmptyContainers(CZM_EmptyKinds kinds, CZM_TalvoUndoRecorder* undo)
{
    return RemoveEmptyContainersIn(*root_, kinds, undo);
}

int CZM_TalvoPage::RemoveEmptyContainersIn(CZM_TalvoObject& object, CZM_EmptyKinds kinds,
                                           CZM_TalvoUndoRecorder* undo)
{
    // Listed first, then removed: a removal changes the tree the listing walks. A deletion can
    // take more than the object it is given: a group on a path goes whole, with any other listed
    // object it held. Each leaves the waiting set before it is freed, and is then passed over.
    const CZM_ObjectList listed = EmptyContainersOf(object, kinds);
    std::unordered_set<const CZM_TalvoObject*> waiting(listed.begin(), listed.end());
    int removed = 0;
    for (CZM_TalvoObject* empty : listed) {
        if (!waiting.contains(empty))
            continue;
        DeleteLayerNow(*empty, undo, &waiting);
        ++removed;
    }
    return removed;
}

void CZM_TalvoPage::RemoveAllLayers()
{
    selection_.Clear();
    root_->DeleteAllChildren();
}

bool CZM_TalvoPage::DuplicateObjects(CZM_TalvoObject* object, CZM_TalvoUndoRecorder* undo)
{
    if (!object) {
        const CZM_ObjectList listed = selection_.Objects();
        for (CZM_TalvoObject* each : listed)
            (void)DuplicateObjects(each, undo);
        return true;
    }
    CZM_TalvoObject* parent = object->GetParent();
    if (!parent)
        return false;
    std::unique_ptr<CZM_TalvoObject> clone
        = object->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
    if (!clone)
        return false;
    CZM_TalvoObject* added = parent->AddChild(std::move(clone));
    CZM_TalvoObject* top = parent->GetTopLevelAncestor();
    if (parent != root_.get())
        (top ? top : parent)->RefreshGeometry(CZM_TransformFlags::None);
    if (undo)
        undo->RecordAddLayer(*added);
    return true;
}

bool CZM_TalvoPage::InsertBeside(std::unique_ptr<CZM_TalvoObject> object, CZM_TalvoObject* reference,
                                 CZM_LayerFlags flags)
{
    if (!object || !reference || !reference->GetParent())
        return false;
    CZM_TalvoObject* parent = reference->GetParent();
    // Taking the reference's own index puts the object directly below it.
    const int index = std::max(parent->IndexOfChild(reference), 0);
    if (Has(flags, CZM_LayerFlags::NextColor))
        ApplyNextLayerColor(*object);
    return parent->InsertChild(std::move(object), index) != nullptr;
}

bool CZM_TalvoPage::MoveSelectionInto(CZM_TalvoObject* target, CZM_TalvoObject* after)
{
    // Moving an object into itself or into its own descendant would make a cycle.
    if (!target || selection_.CoversObject(target))
        return false;
    // Nor may the move nest objects deeper than a page holds.
    if (!CanMoveSelectionWithinNesting(*target))
        return false;
    CZM_TalvoObject* top = target->GetTopLevelAncestor();
    if (target != root_.get())
        (top ? top : target)->ReapplyTransform(CZM_TransformFlags::None);
    const CZM_ObjectList listed = selection_.Objects();
    selection_.Clear();
    // Objects moved among the root's own children leave its boxes as they were: the root's union
    // waits through the move, instead of uniting every child again whenever one that holds a side
    // of it leaves.
    const bool restack = target == root_.get()
        && std::all_of(listed.begin(), listed.end(),
                       [this](const CZM_TalvoObject* object) { return object->GetParent() == root_.get(); });
    std::optional<CZM_RootChildrenEdit> rootEdit;
    if (restack) {
        rootEdit.emplace(*root_);
        for (const CZM_TalvoObject* object : listed)
            rootEdit->TakingOut(*object);
    }
    std::vector<std::unique_ptr<CZM_TalvoObject>> moving;
    std::vector<CZM_TalvoObject*> formerParents;
    for (CZM_TalvoObject* object : listed) {
        CZM_TalvoObject* parent = object->GetParent();
        if (std::unique_ptr<CZM_TalvoObject> taken = object->RemoveFromParent()) {
            moving.push_back(std::move(taken));
            formerParents.push_back(parent);
        }
    }
    int index = 0;
    if (after && after->GetParent() == target)
        index = target->IndexOfChild(after) + 1;
    for (auto& object : moving) {
        CZM_TalvoObject* inserted = target->InsertChild(std::move(object), index);
        if (rootEdit && inserted)
            rootEdit->PutIn(*inserted);
    }
    if (rootEdit)
        rootEdit->Finish();
    RemoveEmptiedGroups(formerParents);
    return true;
}

void CZM_TalvoPage::RemoveEmptiedGroups(std::vector<CZM_TalvoObject*> formerParents)
{
    // A group the move emptied holds nothing and goes, and so does a group that held only it;
    // layer folders stay, empty or not, as the user made them. The deepest go first, so that a
    // group is never looked at after the removal of an emptied group below it took it away.
    std::sort(
        formerParents.begin(), formerParents.end(),
        [](const CZM_TalvoObject* a, const CZM_TalvoObject* b) { return a->GetDepth() > b->GetDepth(); });
    std::unordered_set<const CZM_TalvoObject*> removed;
    for (CZM_TalvoObject* group : formerParents) {
        while (group != nullptr && group != root_.get() && !removed.contains(group)
               && group->GetKind() == CZM_ObjectKind::Group && !group->HasChildren()) {
            CZM_TalvoObject* parent = group->GetParent();
            removed.insert(group);
            (void)parent->DeleteChild(group);
            group = parent;
        }
    }
}

bool CZM_TalvoPage::CanMoveSelectionWithinNesting(const CZM_TalvoObject& target) const
{
    const int targetLevel = &target == root_.get() ? 0 : target.GetDepth() + 1;
    for (const CZM_TalvoObject* object : selection_.Objects())
        if (targetLevel + object->GetTreeHeight() > kMaxObjectNesting)
            return false;
    return true;
}

bool CZM_TalvoPage::GroupSelection()
{
    return GroupSelectionAs(CZM_GroupKind::Plain);
}

bool CZM_TalvoPage::CanGroupSelectionWithinNesting() const
{
    // The new group stands on the top level, each selected object one level below it.
    int height = 0;
    for (const CZM_TalvoObject* object : selection_.Objects())
        height = std::max(height, object->GetTreeHeight());
    return 1 + height <= kMaxObjectNesting;
}

bool CZM_TalvoPage::GroupSelectionAs(CZM_GroupKind kind)
{
    CZM_TalvoObjectOperationHooks* operations = OperationHooks();
    if (!operations || selection_.IsEmpty() || !CanGroupSelectionWithinNesting())
        return false;
    const CZM_ObjectList listed = selection_.Objects();
    selection_.Clear();
    // Objects of the top level go into a group that goes on top: the root's union waits for it,
    // which holds every side they held, instead of uniting every other child as they leave.
    std::optional<CZM_RootChildrenEdit> rootEdit;
    if (std::all_of(listed.begin(), listed.end(),
                    [this](const CZM_TalvoObject* object) { return object->GetParent() == root_.get(); })) {
        rootEdit.emplace(*root_);
        for (const CZM_TalvoObject* object : listed)
            rootEdit->TakingOut(*object);
    }
    std::unique_ptr<CZM_TalvoObject> group = operations->GroupObjectList(listed, kind);
    if (!group)
        return false;
    CZM_TalvoObject* added = group.get();
    if (!AddLayer(std::move(group), CZM_LayerFlags::None, nullptr))
        return false;
    if (rootEdit) {
        rootEdit->PutIn(*added);
        rootEdit->Finish();
    }
    selection_.Add(added, false, false);
    return true;
}

bool CZM_TalvoPage::UngroupSelection()
{
    CZM_TalvoObjectOperationHooks* operations = OperationHooks();
    if (!operations)
        return false;
    const CZM_ObjectList listed = selection_.Objects();
    selection_.Clear();
    if (operations->UngroupObjectList(listed))
        return true;
    // Nothing came apart, so every object listed still stands where it was.
    for (CZM_TalvoObject* object : listed)
        selection_.Add(object, false, false);
    return false;
}

CZM_ObjectList CZM_TalvoPage::LayersErasedBy(const CZM_TalvoObject& eraser, const CZM_ObjectList* near) const
{
    const CZM_TalvoPath* path = eraser.GetPathList().GetPath(0);
    if (!path)
        return {};
    CZM_ObjectList layers;
    const auto ask = [&](CZM_TalvoObject& child) {
        if (ErasesLayer(child, *path, eraser.GetTightBox()))
            layers.push_back(&child);
    };
    if (near != nullptr) {
        for (CZM_TalvoObject* child : *near)
            ask(*child);
    } else {
        for (const auto& child : root_->Children())
            ask(*child);
    }
    return layers;
}

CZM_ObjectList CZM_TalvoPage::ObjectsErasedBy(const CZM_ObjectList& layers)
{
    // An erase that cuts no layer sweeps nothing away either.
    if (layers.empty())
        return {};
    // Listed last first, as the record has always taken them.
    const CZM_ObjectList empty = EmptyContainersOf(*root_, CZM_EmptyKinds::All);
    CZM_ObjectList objects;
    objects.reserve(layers.size() + empty.size());
    objects.insert(objects.end(), layers.begin(), layers.end());
    objects.insert(objects.end(), empty.rbegin(), empty.rend());
    return objects;
}

int CZM_TalvoPage::EraseWith(CZM_TalvoObject& eraser, const CZM_ObjectList& touched, bool flag,
                             CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoObjectOperationHooks* operations = OperationHooks();
    if (!operations)
        return 0;
    selection_.Clear();
    if (!eraser.GetPathList().GetPath(0))
        return 0;
    const CZM_Bounds& eraserBox = eraser.GetTightBox();
    for (CZM_TalvoObject* layer : touched) {
        // The pieces the eraser leaves are built from the outlines as drawn and take their
        // places inside the same groups: no group may still apply its matrix to them.
        layer->ReapplyTransform(CZM_TransformFlags::None);
        layer->ReapplyTransform(CZM_TransformFlags::Commit);
    }
    eraser.SetOrderIndex(9999999);
    CZM_ObjectList operands {&eraser};
    for (CZM_TalvoObject* object : touched) {
        (void)CollectEraseOperands(*object, eraserBox, [&operands](CZM_TalvoObject& operand) {
            operands.push_back(&operand);
            return true;
        });
    }
    // The eraser replaces the paths it cuts, and a text running along one loses its baseline
    // with it: each such group is linked again, from where its text started. A text whose letters
    // the eraser took closes up around the rest, as a text read from a file does; one left
    // without a baseline keeps the rest where they stand.
    std::vector<std::pair<CZM_TalvoObjectGroupPath*, double>> onPaths;
    std::vector<std::pair<CZM_TalvoObjectGroupText*, int>> texts;
    for (CZM_TalvoObject* operand : operands) {
        CZM_TalvoObject* parent = operand->GetParent();
        auto* group = dynamic_cast<CZM_TalvoObjectGroupPath*>(parent);
        if (group && group->GetPathObject() == operand && group->GetTextObject()
            && std::ranges::find(onPaths, group, &std::pair<CZM_TalvoObjectGroupPath*, double>::first)
                == onPaths.end())
            onPaths.emplace_back(group, group->GetTextObject()->GetPathOffset());
        auto* text = CZM_TalvoObjectGroupText::FromObject(parent);
        if (text
            && std::ranges::find(texts, text, &std::pair<CZM_TalvoObjectGroupText*, int>::first)
                == texts.end())
            texts.emplace_back(text, text->GetGlyphCount());
    }
    operations->Erase(operands, flag ? 7 : 15, 0.2);
    for (const auto& [group, startLength] : onPaths)
        (void)group->RelinkChildren(startLength);
    for (const auto& [text, glyphs] : texts) {
        const auto* onPath = dynamic_cast<const CZM_TalvoObjectGroupTextPath*>(text);
        if (text->GetGlyphCount() != glyphs && (!onPath || onPath->HasBaseline()))
            text->RelayoutOnPath();
    }
    if (!touched.empty())
        RemoveEmptyContainers(CZM_EmptyKinds::All, undo);
    return static_cast<int>(touched.size());
}

CZM_TalvoObject* CZM_TalvoPage::FindObjectById(int id) const
{
    if (root_->GetId() == id)
        return root_.get();
    return root_->FindObjectById(id);
}

void CZM_TalvoPage::RenumberObjects()
{
    (void)NumberTree(*root_, 1);
}

void CZM_TalvoPage::ToggleAllVisible()
{
    root_->ToggleVisible();
    selection_.Clear();
}

void CZM_TalvoPage::ToggleAllLocked()
{
    root_->ToggleLocked();
    selection_.Clear();
}

bool CZM_TalvoPage::BringSelectionToFront()
{
    CZM_TalvoObject::Restack(selection_.Objects(), CZM_Restack::ToFront);
    return true;
}

bool CZM_TalvoPage::BringSelectionForward()
{
    CZM_TalvoObject::Restack(selection_.Objects(), CZM_Restack::Forward);
    return true;
}

bool CZM_TalvoPage::SendSelectionBackward()
{
    CZM_TalvoObject::Restack(selection_.Objects(), CZM_Restack::Backward);
    return true;
}

bool CZM_TalvoPage::SendSelectionToBack()
{
    CZM_TalvoObject::Restack(selection_.Objects(), CZM_Restack::ToBack);
    return true;
}

bool CZM_TalvoPage::DeleteInSelectedText(bool backward, CZM_TalvoUndoRecorder* undo)
{
    CZM_TalvoObject* text = selection_.GetSingleText();
    CZM_TalvoTextHooks* hooks = TextHooks();
    if (!text || !hooks)
        return false;
    if (hooks->DeleteGlyphs(*text, backward ? CZM_DeleteDirection::Backward : CZM_DeleteDirection::Forward,
                            undo)
        > 0)
        CZM_TalvoObject::AddToChangeCount(1);
    return true;
}

// ---- Selection and hit tests

CZM_SelectObject CZM_TalvoPage::Adder(CZM_TalvoSelection* selection)
{
    if (!selection)
        return {};
    return [selection](CZM_TalvoObject& object, bool toggle) { selection->Add(&object, toggle, false); };
}

void CZM_TalvoPage::SetAllSelected(bool selected)
{
    if (selected)
        selection_.SelectAllChildren(*root_);
    else
        selection_.Clear();
}

CZM_TalvoObject* CZM_TalvoPage::FindObjectAt(double x, double y, double toleranceX, double toleranceY)
{
    return pickIndex_.FindObjectAt(*root_, x, y, toleranceX, toleranceY);
}

CZM_TalvoObject* CZM_TalvoPage::HitTestTopObject(double x, double y, double toleranceX, double toleranceY)
{
    return pickIndex_.PickObjectAt(*root_, x, y, toleranceX, toleranceY, CZM_PickFlags::None);
}

CZM_TalvoObject* CZM_TalvoPage::PickObjectAt(double x, double y, CZM_TalvoSelection* selection,
                                             bool clearFirst, double toleranceX, double toleranceY,
                                             CZM_PickFlags flags)
{
    CZM_TalvoSelection* into = selection ? selection : &selection_;
    if (clearFirst)
        into->Clear();
    CZM_TalvoObject* found = pickIndex_.PickObjectAt(*root_, x, y, toleranceX, toleranceY, flags);
    if (found)
        into->Add(found, Has(flags, CZM_PickFlags::Toggle), false);
    return found;
}

int CZM_TalvoPage::SelectTouchingRect(double left, double top, double right, double bottom,
                                      CZM_TalvoSelection* selection, CZM_PickFlags flags)
{
    return root_->SelectInRect(left, top, right - left, bottom - top, Adder(selection), flags);
}

int CZM_TalvoPage::SelectEditableInRect(double left, double top, double right, double bottom)
{
    (void)root_->SelectEditableInRect(left, top, right - left, bottom - top, Adder(&selection_),
                                      CZM_PickFlags::Touching);
    return selection_.CountLeafObjects();
}

int CZM_TalvoPage::SelectInsidePath(const CZM_TalvoPath& lasso, CZM_TalvoSelection* selection,
                                    CZM_PickFlags flags)
{
    return root_->SelectInsidePath(lasso, Adder(selection), flags);
}

int CZM_TalvoPage::SelectInRectWithin(double left, double top, double right, double bottom,
                                      CZM_TalvoSelection& selection, CZM_PickFlags flags)
{
    const double width = right - left;
    const double height = bottom - top;
    if (selection.IsEmpty())
        return root_->SelectInRect(left, top, width, height, Adder(&selection), flags);
    const CZM_ObjectList within = selection.Objects();
    selection.Clear();
    int found = 0;
    for (CZM_TalvoObject* object : within)
        found += object->SelectInRect(left, top, width, height, Adder(&selection), flags);
    return found;
}
