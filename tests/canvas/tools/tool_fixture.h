// A canvas on a fake workspace for the tool tests: a 12 x 12 inch mat at zoom 1, so document
// point (0, 0) is view point (88, 88) and an inch is 96 pixels. Helpers put rectangles on the page
// and turn inches into the view points a pointer would deliver.
#pragma once

#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "workspace/testing/fake_workspace.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace marlo::test {

class CanvasToolTest : public ::testing::Test {
protected:
    static constexpr double kOrigin = 88.0;
    static constexpr double kPerInch = 96.0;

    void SetUp() override
    {
        savedPreferences_ = ThePreferences();
        // Snapping and the mat clamp are switched on by the tests that need them.
        ThePreferences().snapObjects = false;
        ThePreferences().snapGrid = false;
        ThePreferences().keepDragObjectsOnMat = false;
        ThePreferences().gripMode = GripMode::Basic;
        canvas_ = std::make_unique<CZM_TalvoControlMat>(&workspace_);
        workspace_.matControl = canvas_.get();
        ASSERT_TRUE(canvas_->CreateDetached(1400, 1400));
        canvas_->GetViewRef()->window()->show();
        canvas_->SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        canvas_->SelectTool(CZM_ToolKind::Arrow, true);
    }

    void TearDown() override
    {
        workspace_.matControl = nullptr;
        canvas_.reset();
        static_cast<CZM_PreferenceSettings&>(ThePreferences()) = savedPreferences_;
    }

    CZM_TalvoControlMatUI& Canvas() { return *canvas_; }
    CZM_TalvoPage& Page() { return *workspace_.GetCurrentPage(); }
    CZM_TalvoSelection& Selection() { return Page().GetSelection(); }
    int UndoSteps() { return workspace_.GetUndoManager()->GetPosition(); }

    static int V(double inches) { return static_cast<int>(std::lround(kOrigin + inches * kPerInch)); }

    CZM_TalvoObject* AddRect(double left, double top, double right, double bottom)
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
        paths.LineTo(right * k, top * k);
        paths.LineTo(right * k, bottom * k);
        paths.LineTo(left * k, bottom * k);
        paths.EndPath(CZM_PathEnd::Close);
        CZM_TalvoObject* added = shape.get();
        EXPECT_TRUE(Page().AddLayer(std::move(shape), CZM_LayerFlags::NextColor, nullptr));
        return added;
    }

    /// Press, move in steps and release, as a pointer would, in inches.
    void Drag(double x0, double y0, double x1, double y1, std::uint32_t modifiers = 0)
    {
        Canvas().OnMouseDown(V(x0), V(y0), modifiers);
        for (int i = 1; i <= 4; ++i) {
            const double t = i / 4.0;
            Canvas().OnMouseMoved(V(x0 + (x1 - x0) * t), V(y0 + (y1 - y0) * t), modifiers);
        }
        Canvas().OnMouseReleased(V(x1), V(y1), modifiers);
    }

    /// The space bar as the program's key watch sees it.
    static void SetSpace(bool down)
    {
        QObject target;
        QKeyEvent event(down ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &event);
    }

    void Click(double x, double y, std::uint32_t modifiers = 0)
    {
        Canvas().OnMouseMoved(V(x), V(y), modifiers);
        Canvas().OnMouseDown(V(x), V(y), modifiers);
        Canvas().OnMouseReleased(V(x), V(y), modifiers);
    }

    static CZM_PointD OriginOf(const CZM_TalvoObject& object)
    {
        const CZM_Bounds& box = object.GetTightBox();
        return {box.left / CZM_TalvoObject::kUnitsPerInch, box.top / CZM_TalvoObject::kUnitsPerInch};
    }

    CZM_FakeWorkspace workspace_;
    std::unique_ptr<CZM_TalvoControlMat> canvas_;

private:
    CZM_PreferenceSettings savedPreferences_;
};

}  // namespace marlo::test
