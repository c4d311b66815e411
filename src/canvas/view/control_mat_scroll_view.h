// CZM_TalvoControlMatScrollView: the canvas's scroll container in the main window, a scroll area
// whose viewport shows the canvas's composed picture. It keeps its scroll bars in step with the canvas's own
// scroll position and turns Qt's pointer, wheel, gesture, paint and resize events into calls of the canvas's
// handlers. Keys go to the main window, which hands them to the canvas: neither the area nor its viewport
// takes focus.
//
// Touchpad gestures arrive as a begin, any number of zoom or rotate steps, and an end. The view
// turns each sequence into one magnify or one rotate gesture of the canvas, whichever step comes
// first (a pinch that also turns a little stays a magnify), with amounts since the gesture's
// start: the product of the zoom steps and the sum of the rotate steps in radians.
//
// The pointer's place on the view also changes with no motion event, when the view or a widget
// it lies in moves (the window manager moves the window, a panel beside the view comes or goes)
// or the pointer comes to or leaves the window: the view watches those widgets for it, and the
// canvas's rulers and the status bar's position follow.
#pragma once

#include <QAbstractScrollArea>
#include <QPointer>

#include <cstdint>
#include <vector>

class CZM_TalvoControlMatUI;
class QNativeGestureEvent;

class CZM_TalvoControlMatScrollView final : public QAbstractScrollArea {
public:
    explicit CZM_TalvoControlMatScrollView(CZM_TalvoControlMatUI& canvas, QWidget* parent = nullptr);

    /// Sets the bars' ranges, steps and values from the canvas (image size, view size, scroll
    /// position) without telling the canvas back. With `layOutFirst`, for a zoom step the canvas
    /// is about to draw, the bars take their ranges and are laid out first: a bar that comes or
    /// goes resizes the viewport before the step is drawn, which is then drawn once, at the
    /// viewport's final size.
    void SyncScrollBars(bool layOutFirst = false);
    /// The viewport's width and height with neither scroll bar shown: the room the view has,
    /// whichever bars the zoom and scroll of the moment show.
    void GetRoomWithoutBars(int& width, int& height) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    /// Leaves every key to the window, which gives the canvas its keys (nudges, tool letters).
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    /// The widgets the view lies in: a move of one, or the pointer coming or going.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Gesture { None, Magnify, Rotate };

    void OnNativeGesture(const QNativeGestureEvent& event);
    /// Ends the gesture in progress, as finished or as cancelled.
    void EndGesture(int x, int y, std::uint32_t modifiers, bool cancelled);
    /// Sets the bars' ranges and steps for an image of this size over the viewport.
    void SetRanges(int imageWidth, int imageHeight);
    /// Watches the widgets the view now lies in, up to its window, and no others.
    void WatchAncestors();
    /// After an event of the view or of a widget it lies in: a move, a new parent, or the pointer
    /// coming or going. The canvas follows the pointer's place on the view.
    void FollowPointerAfter(const QEvent& event);

    CZM_TalvoControlMatUI& canvas_;
    bool syncing_ = false;  // the bars are being set from the canvas
    bool layingOut_ = false;  // the bars are being laid out before the canvas draws
    bool otherButtonDown_ = false;
    Gesture gesture_ = Gesture::None;
    bool gestureOpen_ = false;  // between a begin and an end of the platform's sequence
    double magnification_ = 1.0;  // since the gesture's start
    double rotation_ = 0.0;  // radians since the gesture's start
    std::vector<QPointer<QWidget>> watched_;  // the view's parent, its parent's, ... its window
};
