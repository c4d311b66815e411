// A canvas of 800 x 600 view pixels over the fake workspace's one-page document, with a 12 x 12
// inch horizontal mat at zoom 1 (document point (0, 0) at view point (88, 88)), and helpers to put
// rectangles on the page and read pixels of what the view shows.
#pragma once

#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/preferences/preferences.h"
#include "geometry/paths/path_list.h"
#include "objects/object.h"
#include "objects/object_shape.h"
#include "workspace/testing/fake_workspace.h"

#include <QColor>
#include <QImage>

#include <limits>
#include <memory>

namespace canvas_test {

constexpr int kViewWidth = 800;
constexpr int kViewHeight = 600;

inline std::unique_ptr<CZM_TalvoObjectShape> MakeRect(double left, double top, double right, double bottom,
                                                      std::uint32_t fill)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo(right * k, top * k);
    paths.LineTo(right * k, bottom * k);
    paths.LineTo(left * k, bottom * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RestoreBoundsFromPaths();
    shape->SetFillColor(fill);
    shape->SetStrokeColor(fill);
    return shape;
}

/// Restores the preferences the canvas reads when a test is done with them.
class PreferenceGuard {
public:
    PreferenceGuard()
        : saved_(static_cast<const CZM_PreferenceSettings&>(ThePreferences()))
    { }
    ~PreferenceGuard() { static_cast<CZM_PreferenceSettings&>(ThePreferences()) = saved_; }
    PreferenceGuard(const PreferenceGuard&) = delete;
    PreferenceGuard& operator=(const PreferenceGuard&) = delete;

private:
    CZM_PreferenceSettings saved_;
};

class CanvasFixture {
public:
    CanvasFixture()
    {
        workspace.matControl = &canvas;
        workspace.GetDocument()->SetMatOrientation(CZM_MatOrientation::Horizontal, false);
        (void)canvas.CreateDetached(kViewWidth, kViewHeight, CZM_CanvasViewKind::Offscreen);
        canvas.SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        // The tests read the view right after each zoom, scroll or resize: it is drawn whole in
        // the step, never shown scaled first, however long the last drawing took on a busy
        // machine.
        canvas.SetStandInThreshold(std::numeric_limits<double>::infinity());
    }

    CZM_TalvoPage& Page() { return *workspace.GetCurrentPage(); }

    /// Adds the rectangle (inches) to the page as a layer.
    CZM_TalvoObject* AddRect(double left, double top, double right, double bottom,
                             std::uint32_t fill = 0xFF0000FF)
    {
        auto shape = MakeRect(left, top, right, bottom, fill);
        CZM_TalvoObject* raw = shape.get();
        (void)Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        return raw;
    }

    /// The colour the view shows at the view point.
    QColor PixelAt(int x, int y) { return QColor(canvas.CopyViewImage().pixel(x, y)); }

    /// The view point of a document point.
    QPoint ViewPoint(double x, double y) const
    {
        double vx = 0;
        double vy = 0;
        canvas.DocumentToView(x, y, vx, vy);
        return {static_cast<int>(vx), static_cast<int>(vy)};
    }

    PreferenceGuard preferences;
    CZM_FakeWorkspace workspace;
    CZM_TalvoControlMat canvas {&workspace};
};

/// Red clearly above green and blue: a red object shows there.
inline bool IsReddish(const QColor& color)
{
    return color.red() > color.green() + 60 && color.red() > color.blue() + 60;
}

}  // namespace canvas_test
