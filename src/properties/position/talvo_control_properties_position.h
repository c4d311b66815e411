// CZM_TalvoControlPropertiesPosition: the small square beside the position fields of the
// properties panel on which the user picks the reference point of the selection's X and Y: a
// 3 x 3 grid of dots with a red marker on the chosen one (a corner, the middle of an edge, or the
// centre). The point is one value for the whole program, kept in the preferences while it runs:
// row x 3 + column, counted from the top left.
#pragma once

#include "ui/controls/control.h"

#include <functional>
#include <memory>

class QObject;
class QPainter;

class CZM_TalvoControlPropertiesPosition : public CZM_Control {
public:
    /// Tells the position section that the point changed, so that it shows X and Y again.
    using ChangedNotice = std::function<void(int referencePoint)>;

    explicit CZM_TalvoControlPropertiesPosition(ChangedNotice owner);
    ~CZM_TalvoControlPropertiesPosition() override;

    bool OnAttach() override;
    /// Only decides whether clicks count; the marker is drawn either way.
    bool Enable(bool enabled) override;

    /// A click of the first button at a point of the view: picks the cell under it.
    void OnClick(int x, int y);
    /// The point of the cell at (x, y) of a view of that size.
    static int PointAt(int x, int y, int width, int height);
    /// Paints the grid and the marker of the current point into a view of that size.
    static void Paint(QPainter& painter, int width, int height, int referencePoint);

private:
    friend class PositionControlFilter;

    ChangedNotice owner_;
    bool clickable_ = true;
    std::unique_ptr<QObject> filter_;
};
