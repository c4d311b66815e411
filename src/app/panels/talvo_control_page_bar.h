// CZM_TalvoControlPageBar: the strip of tabs along the canvas, one per page of the current
// document, with the current page's tab highlighted and an add-page button after the last tab.
// Clicking a tab makes its page current, its close box deletes the page, the add button adds one,
// dragging a tab sideways moves the page, and a double click opens the page's settings. The bar
// keeps no page list: it draws whatever the current document holds.
#pragma once

#include "ui/controls/control.h"
#include "ui/resources/icon.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CZM_TalvoWorkspaceUI;
class QObject;
class QPainter;

/// Where a drop between tabs lands: the gap before tab `index` (the tab count: after the last),
/// drawn at `x`.
struct CZM_PageBarGap {
    int index = 0;
    int x = 0;
};

class CZM_TalvoControlPageBar : public CZM_Control {
public:
    static constexpr int kAddButtonWidth = 24;
    static constexpr int kCloseBoxWidth = 18;

    explicit CZM_TalvoControlPageBar(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoControlPageBar() override;

    /// Loads the icons and takes over the view's drawing and mouse.
    bool OnAttach() override;
    /// Shows the tabs again (after pages changed, and after a drag).
    void Refresh() override;
    using CZM_Control::Invalidate;
    /// 0 shows the tabs, 1 the tabs with the drop marker of a drag.
    void Invalidate(int mode);

    // The mouse, in the bar's own pixels.
    bool OnMouseDown(int x, int y);
    void OnMouseDragged(int x, int y);
    void OnMouseUp(int x, int y);
    /// True when it hit a tab (and asked for that page's settings).
    bool OnDoubleClick(int x, int y);

    /// True when x lies over a tab; the gap is where a dropped tab would go.
    bool HitTestGap(int x, CZM_PageBarGap& gap) const;
    /// What the bar's part at x does, for its tool tip (empty right of the add button).
    std::string ToolTipAt(int x);
    /// Recomputes the tabs' right edges from the current document (in page order).
    void LayoutTabs();
    const std::vector<int>& TabEdges() const { return edges_; }
    int GetDrawMode() const { return drawMode_; }
    bool IsDragging() const { return dragging_; }
    int GetDropGap() const { return dropGap_; }

private:
    friend class PageBarFilter;
    /// What the tabs show: each page's name and colour, and which one is current.
    struct ShownTabs {
        std::vector<std::pair<std::string, std::uint32_t>> pages;
        int current = -1;
        bool operator==(const ShownTabs&) const = default;
    };
    ShownTabs TabsNow() const;
    void Paint();
    void PaintTabs(QPainter& painter, int width, int height);
    int TabAt(int x) const;
    void MovePage(int from, int gap);

    CZM_TalvoWorkspaceUI& workspace_;
    std::vector<int> edges_;
    CZM_Icon closeIcon_ {1};
    CZM_Icon addIcon_ {1};
    int drawMode_ = 0;
    // The drag of a tab: press, moves beyond the threshold, release.
    bool pressed_ = false;
    bool dragging_ = false;
    int pressX_ = 0;
    int pressY_ = 0;
    int sourceTab_ = 0;
    int dropGap_ = 0;
    int dropX_ = 0;
    std::unique_ptr<QObject> filter_;
    std::optional<ShownTabs> painted_;  // what the last paint of the plain tabs showed
};
