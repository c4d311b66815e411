// A self-drawn control larger than its frame inside a scroll view. The content draws itself at the
// current scroll origin; the view keeps that origin, clamps it to the content's extent, and keeps
// its scroll bars in step. Contents whose rows have one height measure their height and vertical
// origin in rows (SetLineHeight).
#pragma once

#include "ui/controls/control.h"

#include <memory>

class CZM_ControlScrollViewContent;
class QObject;
class QScrollBar;

class CZM_ControlScrollView : public CZM_Control {
public:
    CZM_ControlScrollView();
    ~CZM_ControlScrollView() override;

    /// Puts the content's widget inside the view beside the view's scroll bars.
    virtual void SetContent(CZM_ControlScrollViewContent* content);
    CZM_ControlScrollViewContent* GetContent() const { return content_; }
    virtual bool GetContentClientRect(ZM_RECT& rect) const;
    /// The largest origin the content allows.
    virtual void GetScrollRange(int& x, int& y) const;
    /// Scrolls as the program asks: clamped, then the content repaints.
    virtual void ScrollTo(int x, int y);
    virtual void ScrollToPosition(int x, int y) { ScrollTo(x, y); }
    virtual void ScrollToOrigin();
    virtual void GetOrigin(int& x, int& y) const;
    void SetScrollPosition(int x, int y) override;
    void GetScrollPosition(int& x, int& y) const override { GetOrigin(x, y); }
    bool Show(bool visible) override { return CZM_Control::Show(visible); }

    void SetLineWidth(int width) { lineWidth_ = std::max(width, 1); }
    void SetLineHeight(int height) { lineHeight_ = std::max(height, 1); }
    int LineHeight() const { return lineHeight_; }

    /// Re-clamps the origin to the content's extent and shows the bars as they are (after a resize
    /// or a change of the content's extent).
    void UpdateScrollInfo();

private:
    friend class ScrollViewFilter;
    void Layout();
    /// Clamps the origin and sets the bars' ranges, leaving their places as they are.
    void UpdateScrollRange();
    void UserScrolled();

    CZM_ControlScrollViewContent* content_ = nullptr;
    QScrollBar* horizontal_ = nullptr;
    QScrollBar* vertical_ = nullptr;
    std::unique_ptr<QObject> filter_;
    int lineWidth_ = 1;
    int lineHeight_ = 1;
    int originX_ = 0;
    int originY_ = 0;
    bool programScroll_ = false;
    bool layingOut_ = false;
};

/// The base of every control that draws a surface larger than its frame.
class CZM_ControlScrollViewContent : public CZM_Control {
public:
    /// The full extent: pixels wide, pixels (or rows) high.
    virtual void GetContentSize(int& width, int& height) const = 0;
    /// Binds the pair; the one call that does.
    virtual void SetScrollView(CZM_ControlScrollView* view);
    CZM_ControlScrollView* GetScrollView() const { return view_; }
    virtual void GetVisibleRect(ZM_RECT& rect) const;
    virtual void GetScrollOrigin(int& x, int& y) const;
    /// The origin moved: repaint (and invalidate when `redraw`).
    virtual void OnScrollChanged(bool /*redraw*/) { }
    void SetScrollPosition(int x, int y) override;

private:
    CZM_ControlScrollView* view_ = nullptr;
};
