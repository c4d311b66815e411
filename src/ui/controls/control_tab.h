// Tabs that switch panes, and a row of icon segments.
#pragma once

#include "foundation/events/event.h"
#include "ui/controls/control.h"

#include <QIcon>

#include <memory>
#include <string_view>
#include <vector>

class QObject;

/// Each tab shows a pane {0, pane id}: a page of the window file, or one the tab makes to hold a
/// pane dialog. Selecting a tab shows its pane and fires the tab event; tab clicks never reach the
/// dialog's command handler.
class CZM_ControlTab : public CZM_Control {
public:
    CZM_ControlTab();
    ~CZM_ControlTab() override;
    bool OnAttach() override;

    /// Adds a tab titled with the id's text holding the pane dialog's view; when the window already
    /// has the pane, only the view goes into it. Returns the number of panes.
    int AddTab(CZM_Dialog& paneDialog, std::int32_t paneId, StringId title);
    /// Records a pane of the window file for the next tab; 0.
    int AddPane(std::int32_t paneId, StringId title);
    int AddPaneId(std::int32_t paneId);
    int GetSelectedTab() const;
    bool SelectTab(int index, bool redraw);
    TZM_Event<CZM_ControlTab&>& TabEvent() { return tabEvent_; }

private:
    QWidget* FindPane(std::int32_t paneId) const;

    TZM_Event<CZM_ControlTab&> tabEvent_;
    std::vector<std::int32_t> panes_;
    std::unique_ptr<QObject> connections_;
};

/// A row of icon segments (checkable buttons in a widget); the first two behave as radio buttons.
class CZM_ControlSegmentedView : public CZM_Control {
public:
    ~CZM_ControlSegmentedView() override;
    bool OnAttach() override;
    bool SetSegmentIcon(int index, std::string_view fileName, std::uint32_t id);
    void SelectSegment(int index);
    /// The selected segment among the first two, -1 for none.
    int GetSelectedSegment() const;

private:
    QIcon icon_;
    std::uint32_t iconId_ = 0;
};
