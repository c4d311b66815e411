// CZM_CanvasView: the canvas's widget, a scroll area whose viewport shows the canvas's composed
// picture. It keeps its scroll bars in step with the canvas's own scroll position and turns Qt's
// pointer, wheel, paint and resize events into calls of the canvas's handlers. Keys go to the
// main window, which hands them to the canvas: neither the area nor its viewport takes focus.
#pragma once

#include <QAbstractScrollArea>

#include <cstdint>

class CZM_TalvoControlMatUI;

/// KeyModifier bits (ui/dialogs/dialog.h) of Qt's modifiers: Ctrl is Command, Alt is Option.
std::uint32_t CanvasModifierBits(Qt::KeyboardModifiers modifiers);

class CZM_CanvasView final : public QAbstractScrollArea {
public:
    explicit CZM_CanvasView(CZM_TalvoControlMatUI& canvas, QWidget* parent = nullptr);

    /// Sets the bars' ranges, steps and values from the canvas (image size, view size, scroll
    /// position) without telling the canvas back.
    void SyncScrollBars();

protected:
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    CZM_TalvoControlMatUI& canvas_;
    bool syncing_ = false;  // the bars are being set from the canvas
    bool otherButtonDown_ = false;
};
