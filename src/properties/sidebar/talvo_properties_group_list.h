// CZM_TalvoPropertiesGroupList: the groups of the property side bar, top to bottom, and the layout
// arithmetic that keeps them filling the side bar: every group at least its minimum height, each
// top the sum of the heights above it. Splitting, merging, dragging and restoring a saved layout
// all go through it. It works without any widget (no parent view), which the tests use.
#pragma once

#include "properties/sidebar/talvo_properties_group.h"

#include <functional>
#include <memory>
#include <vector>

class CZM_TalvoPropertiesGroupList {
public:
    /// Tells the side bar that the bands changed (repaint and refresh the parent view).
    using ChangedNotice = std::function<void()>;

    CZM_TalvoPropertiesGroupList() = default;
    ~CZM_TalvoPropertiesGroupList();
    CZM_TalvoPropertiesGroupList(const CZM_TalvoPropertiesGroupList&) = delete;
    CZM_TalvoPropertiesGroupList& operator=(const CZM_TalvoPropertiesGroupList&) = delete;

    /// The view the groups' bands are made in; null keeps them without views.
    void SetParentView(QWidget* parentView) { parentView_ = parentView; }
    /// An icon and its gap at full size, and the least they shrink to, side-bar pixels.
    static constexpr int kFullIconPitch
        = CZM_TalvoPropSideBarUI_Entry::kIconHeight + CZM_TalvoPropertiesGroup::kIconSpacing;
    static constexpr int kSmallestIconPitch = 18;

    /// The side bar's client height H, which the groups share. The icons shrink to fit it.
    void SetClientHeight(int height);
    int GetClientHeight() const { return clientHeight_; }
    void SetChangedNotice(ChangedNotice notice) { changed_ = std::move(notice); }
    /// A group's split bar was dragged (press, moves, release) to a y of the parent view.
    void BeginDrag(CZM_TalvoPropertiesGroup& group, int y);
    void DragTo(int y);
    void EndDrag();
    bool IsDragging() const { return dragGroup_ != nullptr; }
    /// Whether a split bar was dragged since the flag was last cleared.
    bool WasDragged() const { return dragged_; }
    void ClearDragged() { dragged_ = false; }

    CZM_TalvoPropertiesGroup& InsertGroup(int index);
    void RemoveGroup(CZM_TalvoPropertiesGroup& group);
    void RenumberTops(bool layout);
    /// A drag of the group's handle or split bar to height h.
    void ResizeGroup(CZM_TalvoPropertiesGroup& group, int h);
    /// A saved layout's height h for the group.
    void SetGroupHeight(CZM_TalvoPropertiesGroup& group, int h);
    /// Frees `amount` pixels below the bottom and from the groups from the bottom up.
    void TakeHeight(CZM_TalvoPropertiesGroup& group, int amount);
    /// Splits the entry's group so that the entry starts a new group; false for a group's first
    /// entry or an entry in no group.
    bool SplitAtEntry(CZM_TalvoPropSideBarUI_Entry& entry);
    /// Merges the group after the handle's group into it; false for the last group.
    bool MergeWithNext(CZM_TalvoPropSideBarUI_Entry& handle);
    void MergeAll();
    /// Raises groups below their minimum, taking the room from the groups above.
    void FitGroups();
    /// Takes what the groups stand out past the client height from the groups' room above their
    /// minimum, the bottom group first.
    void ShrinkToClientHeight();
    /// Picks the icon pitch: full size while every group's icons fit the client height, smaller
    /// (down to kSmallestIconPitch) on a short side bar, as on a small screen at 2x. Full size
    /// while the height is not known yet.
    void FitIconsToHeight();
    /// The height of an icon with its gap, and of the icon alone.
    int GetIconPitch() const { return iconPitch_; }
    int GetIconSize() const;
    CZM_TalvoPropSideBarUI_Entry* FindEntryByKind(CZM_PropertiesEntryKind kind) const;
    /// The icon or handle at y of the side bar; null for none.
    CZM_TalvoPropSideBarUI_Entry* EntryAt(int x, int y) const;
    /// Gives every group the width.
    void LayoutToRect(int width);

    std::size_t GetCount() const { return groups_.size(); }
    CZM_TalvoPropertiesGroup& GetGroup(std::size_t index) const { return *groups_[index]; }
    /// The group's index; -1 when it is not in the list.
    int IndexOf(const CZM_TalvoPropertiesGroup& group) const;
    CZM_TalvoPropertiesGroup* GetLastGroup() const
    {
        return groups_.empty() ? nullptr : groups_.back().get();
    }
    CZM_TalvoPropertiesGroup* GetNext(const CZM_TalvoPropertiesGroup& group) const;
    void NotifyChanged() const;

private:
    std::vector<std::unique_ptr<CZM_TalvoPropertiesGroup>> groups_;
    QWidget* parentView_ = nullptr;  // not owned; the window's
    int clientHeight_ = 0;
    int iconPitch_ = kFullIconPitch;
    ChangedNotice changed_;
    CZM_TalvoPropertiesGroup* dragGroup_ = nullptr;
    int dragStartY_ = 0;
    int dragStartHeight_ = 0;
    bool dragged_ = false;
};
