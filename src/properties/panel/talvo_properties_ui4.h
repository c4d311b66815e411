// CZM_TalvoPropertiesUI4: the properties panel on the right of the main window. It owns the eight
// sections (edition information, Document, Text, Appearance, Style, position and size, Hints,
// Layers), gives each its pane and its side-bar entry, and passes the workspace's notices on.
//
// The window installs the sections it offers (InstallSection) before CreateSections; a kind with
// no section, or whose pane cannot be built, is simply left out of every call. Notices reach the
// selection-dependent sections (Document, Text, Appearance, Style, position and size, in that
// order) whether or not they are visible, but a change or a move of the selection passes by the
// Text, Appearance, Style and position sections while the side bar holds them out of view: each
// change would otherwise set their controls unseen, and a step that takes the selection away and
// its undo would clear and disable the position fields, then fill and enable them again. They read
// the selection as they come into view; the Appearance section's style record follows it all the
// same (FollowSelectionOutOfView).
#pragma once

#include "document/selection/selection_mark.h"
#include "document/selection/selection_summary.h"
#include "properties/panel/properties_entry_kind.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

class CZM_TalvoPropSideBarUI;
class CZM_TalvoPropertiesSectionUI4;
class CZM_TalvoWorkspaceUI;
class QWidget;

class CZM_TalvoPropertiesUI4 {
public:
    explicit CZM_TalvoPropertiesUI4(CZM_TalvoWorkspaceUI& workspace);
    virtual ~CZM_TalvoPropertiesUI4();
    CZM_TalvoPropertiesUI4(const CZM_TalvoPropertiesUI4&) = delete;
    CZM_TalvoPropertiesUI4& operator=(const CZM_TalvoPropertiesUI4&) = delete;

    /// Takes the section for its kind, replacing any earlier one. Before CreateSections.
    void InstallSection(std::unique_ptr<CZM_TalvoPropertiesSectionUI4> section);
    /// The section of that kind; null when none is installed or its pane could not be built.
    CZM_TalvoPropertiesSectionUI4* GetSection(CZM_PropertiesEntryKind kind) const;
    template <typename Section> Section* GetSectionAs(CZM_PropertiesEntryKind kind) const
    {
        return dynamic_cast<Section*>(GetSection(kind));
    }

    /// Builds every installed section's pane and, with a side bar, attaches each to its entry.
    /// Sections whose pane cannot be built are dropped. Always true.
    bool CreateSections(CZM_TalvoPropSideBarUI* sideBar);
    /// The side bar goes away before the panel: its entries let go of the sections themselves,
    /// and the panel must not reach it any more.
    void ForgetSideBar() { sideBar_ = nullptr; }
    /// Enables or disables every pane except the Hints pane. True.
    bool EnableSections(bool enabled);

    /// Dialogs opened from a section open without a parent window.
    virtual QWidget* GetParentWindow() const { return nullptr; }
    virtual void NotifyUnitsChanged();
    virtual void NotifyCutterChanged();
    virtual void NotifySelectionChanged();
    /// Since the page's tree had the revision `treeRevisionBefore`, the objects of the selection
    /// moved and nothing else changed: not the objects listed, nor any setting but where they
    /// lie. When the sections last read this selection at that revision, only the position
    /// section reads it again (the others show nothing a move changes); else every section does.
    virtual void NotifySelectionMoved(std::uint64_t treeRevisionBefore);
    /// The sections last read the current page's selection, and since then no box or child list
    /// of the page changed, nor the objects listed.
    bool ShowsSelectionAsItIs() const { return !refreshing_ && read_ && read_ == CurrentMark(); }
    /// The side bar is about to show the section: it reads the selection. The position section
    /// reads it only when a refresh passed it by while it was out of view, or when it does not
    /// show the selection as it is.
    void BringIntoView(CZM_TalvoPropertiesSectionUI4& section);
    /// True brings the Text entry forward under the side bar's rule; false does nothing.
    virtual void SelectSideBarTab(bool showText);

    CZM_TalvoWorkspaceUI& GetWorkspace() const { return workspace_; }

    /// The appearance the sections show of the selection. While NotifySelectionChanged runs, it
    /// is read once and every section gets that one summary; at any other time (a section
    /// showing the result of its own edit) it is read afresh.
    const CZM_SelectionSummary& SummaryOf(const CZM_TalvoSelection& selection);

private:
    static std::size_t SlotOf(CZM_PropertiesEntryKind kind);
    /// What every section last read: the selection, its membership revision and the revision of
    /// its page's tree at that moment.
    std::optional<CZM_SelectionMark> CurrentMark() const;
    /// The section of that kind sits in the side bar and is not the one its band shows.
    bool IsOutOfView(CZM_PropertiesEntryKind kind) const;

    CZM_TalvoWorkspaceUI& workspace_;
    CZM_TalvoPropSideBarUI* sideBar_ = nullptr;  // not owned; the window's
    std::array<std::unique_ptr<CZM_TalvoPropertiesSectionUI4>, 8> sections_;  // by kind, 2 first
    bool refreshing_ = false;
    const CZM_TalvoSelection* summarised_ = nullptr;
    std::optional<CZM_SelectionSummary> summary_;
    std::optional<CZM_SelectionMark> read_;
    /// A refresh passed the position section by while it was out of view.
    bool positionBehind_ = false;
};
