// CZM_TalvoControlLayers: the layers list as a control: the rows of CZM_TalvoControlLayersUI on a
// view inside a scroll view that scrolls by whole rows. It paints the visible rows and passes the
// view's mouse to the rows: press, moves with the button down, release, double click.
#pragma once

#include "app/panels/talvo_control_layers_ui.h"
#include "ui/controls/control_scroll_view.h"

#include <memory>

class QObject;
class QPaintEvent;
class QRegion;

class CZM_TalvoControlLayers : public CZM_TalvoControlLayersUI, public CZM_ControlScrollViewContent {
public:
    explicit CZM_TalvoControlLayers(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoControlLayers() override;

    /// Takes over the view's drawing and mouse.
    bool OnAttach() override;
    /// One column; as many lines as rows (the scroll view steps by rows).
    void GetContentSize(int& width, int& height) const override;
    void OnScrollChanged(bool redraw) override;

    int GetScrollTop() const override;
    void ScrollTo(int column, int row) override;
    int GetViewWidth() const override;
    int GetViewHeight() const override;
    bool IsViewShown() const override;
    using CZM_ControlScrollViewContent::Refresh;
    void Refresh(bool post) override;
    /// The scroll view reads the rows' height and the list's position again.
    void PostScrollChanged();

protected:
    void UpdateView() override;
    void UpdateViewRows(int top, int bottom) override;
    RowPaint RowPainted(int top, int bottom) const override;

private:
    friend class LayersListFilter;
    void Paint(const QPaintEvent& event);

    std::unique_ptr<QObject> filter_;
    const QRegion* painting_ = nullptr;  // the region of the paint event under way
};
