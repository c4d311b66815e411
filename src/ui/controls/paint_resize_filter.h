// CZM_PaintResizeFilter: the event filter of a self-drawn picture (the dialogs' previews and
// swatch lists). It hands the widget's paint events to the control's painter, tells the control
// when the widget changes size, so that it can lay its surface out again, and, for a control that
// is clicked or dragged, hands it the left button; every other event passes on. It installs
// itself on the widget and takes itself off again when it goes.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class CZM_PaintResizeFilter final : public QObject {
public:
    /// A drag of the left button, in widget pixels: its press, each move while it is down (with
    /// or without Shift) and its release; `hover`, when given, gets the moves with no button down.
    struct LeftDrag {
        std::function<void(int x, int y)> press;
        std::function<void(int x, int y, bool shift)> move;
        std::function<void(int x, int y)> release;
        std::function<void(int x, int y)> hover;
    };

    /// Watches `widget` (not owned): `paint` draws it, `resized` runs after each change of size.
    /// With `leftPress`, which gets the press's widget pixel, the filter takes every mouse press.
    CZM_PaintResizeFilter(QWidget& widget, std::function<void()> paint, std::function<void()> resized,
                          std::function<void(int x, int y)> leftPress = {});
    /// The same for a control that is dragged: the filter takes every press, move and release.
    CZM_PaintResizeFilter(QWidget& widget, std::function<void()> paint, std::function<void()> resized,
                          LeftDrag drag);
    ~CZM_PaintResizeFilter() override;
    CZM_PaintResizeFilter(const CZM_PaintResizeFilter&) = delete;
    CZM_PaintResizeFilter& operator=(const CZM_PaintResizeFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> widget_;
    std::function<void()> paint_;
    std::function<void()> resized_;
    std::function<void(int, int)> leftPress_;
    std::function<void(int, int, bool)> leftMove_;
    std::function<void(int, int)> leftRelease_;
    std::function<void(int, int)> hover_;
    bool drags_ = false;  // made with a LeftDrag: every press, move and release stops here
};
