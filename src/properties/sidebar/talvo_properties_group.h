// CZM_TalvoPropertiesGroup: one group of the property side bar: a run of icons and the band of the
// properties parent view that shows the group's current section under a 22-pixel title bar, with
// a 7-pixel handle (a split bar in the view) at its bottom. The group list owns its groups and keeps
// their tops and heights consistent; the group itself only knows its own numbers and views.
#pragma once

#include "properties/sidebar/talvo_prop_side_bar_entry.h"
#include "ui/controls/control_placeholder.h"

#include <QPointer>

#include <vector>

class CZM_TalvoPropertiesGroup;
class CZM_TalvoPropertiesGroupList;

/// The bar at the bottom of a group's band: dragging it up or down changes the group's height.
class CZM_TalvoControlPropertiesGroupSplitBar : public CZM_ControlSplitBar {
public:
    explicit CZM_TalvoControlPropertiesGroupSplitBar(CZM_TalvoPropertiesGroup& group);

    bool TrackDrag(int x, int y, std::uint32_t modifiers) override;
    void OnDragStep(int x, int y) override;
    int EndTracking() override;

private:
    CZM_TalvoPropertiesGroup& group_;
};

class CZM_TalvoPropertiesGroup {
public:
    static constexpr int kTitleHeight = 22;
    static constexpr int kHandleHeight = 7;
    static constexpr int kIconSpacing = 10;  // the gap under a full-size icon

    explicit CZM_TalvoPropertiesGroup(CZM_TalvoPropertiesGroupList& list);
    ~CZM_TalvoPropertiesGroup();
    CZM_TalvoPropertiesGroup(const CZM_TalvoPropertiesGroup&) = delete;
    CZM_TalvoPropertiesGroup& operator=(const CZM_TalvoPropertiesGroup&) = delete;

    /// Makes the band's content pane and split bar in the parent view (none without one).
    void CreateViews(QWidget* parentView);
    void DestroyViews();
    /// Places the content pane and split bar for the current top and height and resizes the shown
    /// section to the content pane.
    void Layout();
    /// Hides the current entry and shows `entry` (none clears the band).
    void SelectEntry(CZM_TalvoPropSideBarUI_Entry* entry);
    /// Appends the entry; the minimum height grows by one icon pitch of the list.
    void AddEntry(CZM_TalvoPropSideBarUI_Entry& entry, bool layout);
    /// False when the entry is not in this group.
    bool RemoveEntry(CZM_TalvoPropSideBarUI_Entry& entry, bool layout);
    /// The tallest designed section of the group plus the title and handle.
    int GetNeededHeight() const;
    /// The entry whose icon span holds y (side-bar coordinates); null for none.
    CZM_TalvoPropSideBarUI_Entry* EntryAt(int y) const;
    /// Width of the content pane and split bar.
    void ResizeWidth(int width);

    int GetTop() const { return top_; }
    int GetHeight() const { return height_; }
    /// The title, the handle and one icon pitch of the list per entry.
    int GetMinimumHeight() const;
    int GetBottom() const { return top_ + height_; }
    void SetTop(int top, bool layout);
    void SetHeight(int height, bool layout);
    const std::vector<CZM_TalvoPropSideBarUI_Entry*>& GetEntries() const { return entries_; }
    CZM_TalvoPropSideBarUI_Entry* GetCurrentEntry() const { return current_; }
    CZM_TalvoPropSideBarUI_Entry& GetHandleEntry() { return handle_; }
    CZM_TalvoPropertiesGroupList& GetList() const { return list_; }
    QWidget* GetContentPane() const { return contentPane_.data(); }

private:
    CZM_TalvoPropertiesGroupList& list_;
    int top_ = 0;
    int height_ = kTitleHeight + kHandleHeight;
    std::vector<CZM_TalvoPropSideBarUI_Entry*> entries_;  // not owned; the side bar's
    CZM_TalvoPropSideBarUI_Entry* current_ = nullptr;
    CZM_TalvoPropSideBarUI_Entry handle_ {CZM_PropertiesEntryKind::Handle};
    QPointer<QWidget> contentPane_;  // a child of the parent view
    CZM_TalvoControlPropertiesGroupSplitBar splitBar_ {*this};
};
