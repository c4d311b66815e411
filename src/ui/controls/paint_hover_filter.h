// CZM_PaintHoverFilter: the event filter of a custom-drawn control. It hands the widget's paint
// events to the control's painter and tells it when the pointer enters or leaves; every other
// event passes on. It installs itself on the widget and takes itself off again when it goes.
// Controls that also follow the mouse derive from it and handle those events first.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class CZM_PaintHoverFilter : public QObject {
public:
    /// Watches `widget` (not owned) and turns its hover events on.
    CZM_PaintHoverFilter(QWidget& widget, std::function<void()> paint, std::function<void(bool)> hover);
    ~CZM_PaintHoverFilter() override;
    CZM_PaintHoverFilter(const CZM_PaintHoverFilter&) = delete;
    CZM_PaintHoverFilter& operator=(const CZM_PaintHoverFilter&) = delete;

    bool eventFilter(QObject* watched, QEvent* event) override;

protected:
    bool IsWatched(const QObject* object) const { return object == widget_.data(); }

private:
    QPointer<QWidget> widget_;
    std::function<void()> paint_;
    std::function<void(bool)> hover_;
};
