// Object flags: selected, visible, locked, clip type, weld and tool, and how far each setter
// reaches into children and decorations.
#include "objects/object.h"
#include "objects/visibility_revision.h"

#include <algorithm>
#include <atomic>

namespace {

/// Raised by every change of an object's visibility, on whichever thread edits its tree.
std::atomic<std::uint64_t> visibilityRevision {0};
/// Raised by every change of a lock or a parent, and by an emptied selected object.
std::atomic<std::uint64_t> listingRevision {0};
/// Raised by every change of what SharesPlainAppearance compares.
std::atomic<std::uint64_t> appearanceRevision {0};
/// Raised by every change of what MovesAlone reads and of a stroke frame.
std::atomic<std::uint64_t> makeupRevision {0};

}  // namespace

std::uint64_t ObjectVisibilityRevision()
{
    return visibilityRevision.load(std::memory_order_relaxed);
}

std::uint64_t ObjectListingRevision()
{
    return listingRevision.load(std::memory_order_relaxed);
}

void NoteObjectListingChange()
{
    listingRevision.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t ObjectAppearanceRevision()
{
    return appearanceRevision.load(std::memory_order_relaxed);
}

void NoteObjectAppearanceChange(const CZM_TalvoObject& changed)
{
    // An object being read or built, not yet in any tree, is compared by no container's reading:
    // the many such changes of an opened file each skip the counter's shared line.
    if (changed.GetParent() != nullptr)
        appearanceRevision.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t ObjectMakeupRevision()
{
    return makeupRevision.load(std::memory_order_relaxed);
}

void NoteObjectMakeupChange(const CZM_TalvoObject& changed)
{
    // As for the looks: an object outside every tree joins one later, raising the listing revision.
    if (changed.GetParent() != nullptr)
        makeupRevision.fetch_add(1, std::memory_order_relaxed);
}

void CZM_TalvoObject::SetKind(CZM_ObjectKind kind)
{
    if (kind != kind_)
        NoteObjectMakeupChange(*this);
    kind_ = kind;
}

bool CZM_TalvoObject::IsSelected() const
{
    const CZM_TalvoObject* owner = GetDecorationOwner();
    return owner ? owner->IsSelected() : selected_;
}

void CZM_TalvoObject::SetSelected(bool selected, bool recursive)
{
    // The dash and lattice objects answer IsSelected for the object they decorate, so only the
    // flag itself is written: selecting a large group reads nothing else of its members.
    selected_ = selected;
    if (recursive) {
        // The members of a large group lie apart in memory: a few ahead are asked for at once.
        constexpr std::size_t kAhead = 16;
        for (std::size_t i = 0; i < children_.size(); ++i) {
            if (i + kAhead < children_.size())
                __builtin_prefetch(&children_[i + kAhead]->selected_, 1);
            children_[i]->SetSelected(selected, true);
        }
    }
}

void CZM_TalvoObject::SetVisible(bool visible)
{
    if (visible != visible_) {
        visible_ = visible;
        ++ChangeCounter();
        visibilityRevision.fetch_add(1, std::memory_order_relaxed);
    }
    for (auto& child : children_)
        child->SetVisible(visible);
}

void CZM_TalvoObject::ToggleVisible()
{
    visible_ = !visible_;
    ++ChangeCounter();
    visibilityRevision.fetch_add(1, std::memory_order_relaxed);
    for (auto& child : children_)
        child->ToggleVisible();
}

void CZM_TalvoObject::SetLocked(bool locked)
{
    if (locked != locked_) {
        locked_ = locked;
        ++ChangeCounter();
        NoteObjectListingChange();
    }
    for (auto& child : children_)
        child->SetLocked(locked);
}

void CZM_TalvoObject::ToggleLocked()
{
    locked_ = !locked_;
    ++ChangeCounter();
    NoteObjectListingChange();
    for (auto& child : children_)
        child->ToggleLocked();
}

CZM_QueryAnswer CZM_TalvoObject::GetClipType(CZM_ClipType& out) const
{
    out = clipType_;
    return CZM_QueryAnswer::Same;
}

CZM_ClipType CZM_TalvoObject::SetClipType(CZM_ClipType type)
{
    if (type != clipType_) {
        clipType_ = type;
        ++ChangeCounter();
    }
    return type;
}

CZM_QueryAnswer CZM_TalvoObject::GetWeld(bool& out) const
{
    out = weld_;
    return CZM_QueryAnswer::Same;
}

bool CZM_TalvoObject::SetWeld(bool weld)
{
    if (weld != weld_) {
        weld_ = weld;
        NoteObjectAppearanceChange(*this);
        ++ChangeCounter();
    }
    return weld;
}

CZM_QueryAnswer CZM_TalvoObject::GetTool(int& out) const
{
    out = Given().tool;
    return CZM_QueryAnswer::Same;
}

void CZM_TalvoObject::SetTool(int tool)
{
    tool = std::max(tool, 0);
    if (tool != Given().tool) {
        EditGiven().tool = tool;
        ++ChangeCounter();
    }
}

void CZM_TalvoObject::SetLatticeUpdateStateRecursive(CZM_LatticeUpdate state)
{
    SetLatticeUpdateState(state);
    for (auto& child : children_)
        child->SetLatticeUpdateStateRecursive(state);
}
