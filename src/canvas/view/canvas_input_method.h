// CZM_CanvasInputMethod: the desktop's input method for the text tools. Chinese, Japanese and
// Korean are typed through one: it asks the widget that has the keyboard whether it takes text and
// where its caret stands, shows its candidates beside that caret, and hands over the text being
// composed, which the canvas shows at the caret, and then the text chosen, which goes into the
// text as typed letters do. The canvas takes no focus of its own (its keys reach it through its
// window), so the filter watches the window as well as the viewport.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

class CZM_TalvoControlMatUI;

class CZM_CanvasInputMethod final : public QObject {
public:
    /// Watches the viewport, and the window it stands in.
    CZM_CanvasInputMethod(CZM_TalvoControlMatUI& canvas, QWidget& viewport);

    /// Follows the viewport into another window, where a window took the view in.
    void WatchWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CZM_TalvoControlMatUI& canvas_;
    QPointer<QWidget> viewport_;
    QPointer<QWidget> window_;
};
