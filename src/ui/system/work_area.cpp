/*
 * Fits top-level windows into the usable part of a screen. Both window functions add the
 * decoration to the content geometry, pick the screen from that outer frame, calculate there, and
 * take the decoration off again before resizing, because Qt sizes a window by its content.
 */
#include "ui/system/work_area.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QRect FitFrameToArea(QRect frame, const QRect& area, const QSize& minimum)
{
    // The minimum is applied last and so wins over the area. The default QSize has sides of -1 and
    // changes nothing.
    frame.setWidth(std::max(std::min(frame.width(), area.width()), minimum.width()));
    frame.setHeight(std::max(std::min(frame.height(), area.height()), minimum.height()));
    // Back from the right and bottom edges first, so that a frame larger than the area keeps its
    // title bar and left edge on it.
    frame.moveLeft(std::max(std::min(frame.left(), area.right() + 1 - frame.width()), area.left()));
    // QRect's bottom is top + height - 1, hence the + 1. In an area from 0 with height 1080, a
    // frame 400 high at 900 moves to 1079 + 1 - 400 = 680; one 1200 high gives -120, which is
    // raised to 0.
    frame.moveTop(std::max(std::min(frame.top(), area.bottom() + 1 - frame.height()), area.top()));
    return frame;
}

QRect WorkAreaFor(const QRect& frame)
{
    const QScreen* best = nullptr;
    qint64 bestShown = 0;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shown = screen->geometry().intersected(frame);
        const qint64 area = qint64(shown.width()) * shown.height();
        // On a tie the screen listed first stays chosen.
        if (!shown.isEmpty() && area > bestShown) {
            best = screen;
            bestShown = area;
        }
    }
    if (best == nullptr) {
        best = QGuiApplication::primaryScreen();
    }
    // Without any screen the frame serves as its own area, so fitting does not move it.
    return best != nullptr ? best->availableGeometry() : frame;
}

std::optional<QMargins> FrameMargins(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    // Equal rectangles mean that no border is known, which callers must tell apart from measured
    // margins.
    if (!window.isVisible() || outer == inner) {
        return std::nullopt;
    }
    const QMargins margins {inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0) {
        return std::nullopt;
    }
    return margins;
}

QMargins WindowDecoration(const QWidget& window)
{
    if (const std::optional<QMargins> own = FrameMargins(window)) {
        return *own;
    }
    // A window not yet framed borrows the margins of the first other window that has some, as an
    // estimate of its own.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isWindow()) {
            continue;
        }
        if (const std::optional<QMargins> margins = FrameMargins(*other)) {
            return *margins;
        }
    }
    return {};
}

void ShrinkWindowToWorkArea(QWidget& window)
{
    if (!window.isWindow() || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    const QMargins decoration = WindowDecoration(window);
    const QRect outer = window.geometry().marginsAdded(decoration);
    // With a work area of 1920 x 1040 and margins of 1, 30, 1 and 1, the content may take 1918 x
    // 1009.
    const QSize room = WorkAreaFor(outer).size().shrunkBy(decoration);
    const QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size()) {
        window.resize(size);
    }
}

void FitWindowToWorkArea(QWidget& window)
{
    if (!window.isWindow() || (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        return;
    }
    const QMargins decoration = WindowDecoration(window);
    const QRect inner = window.geometry();
    const QRect outer = inner.marginsAdded(decoration);
    // FitFrameToArea compares whole frames, so the content's minimum has to include the decoration
    // too.
    const QSize minimum = window.minimumSize().grownBy(decoration);
    const QRect fitted = FitFrameToArea(outer, WorkAreaFor(outer), minimum);
    if (fitted == outer) {
        return;
    }
    const QRect content = fitted.marginsRemoved(decoration);
    // A move places the frame's corner; a resize sizes the content.
    window.move(fitted.topLeft());
    window.resize(content.size());
}
