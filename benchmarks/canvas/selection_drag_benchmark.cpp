// Dragging one object across a page of 10,000 with the arrow tool: the time of one pointer move,
// which repaints only the area the object leaves and enters. Dragging every object of a page of
// 1,000 or 10,000: a pointer move paints the picture of the selection taken when the drag began,
// so it costs the same for both. Also one pointer move with no drag, which asks what lies under
// the pointer.
#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

/// A 12 x 12 inch page of `count` squares of 0.08 inch in a grid.
void FillPage(CZM_TalvoPage& page, int count)
{
    const int columns = static_cast<int>(std::sqrt(count)) + 1;
    const double step = 11.5 * 96.0 / columns;
    for (int i = 0; i < count; ++i) {
        const double x = step * (i % columns);
        const double y = step * (i / columns);
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle({x, y, x + 0.08 * 96.0, y + 0.08 * 96.0});
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
}

struct Scene {
    explicit Scene(int count = 10000)
    {
        marlo::test::EnsureOffscreenApplication();
        ThePreferences().snapObjects = false;
        canvas = std::make_unique<CZM_TalvoControlMat>(&workspace);
        workspace.matControl = canvas.get();
        (void)canvas->CreateDetached(1366, 768);
        canvas->GetViewRef()->window()->show();
        canvas->SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal);
        FillPage(*workspace.GetCurrentPage(), count);
        canvas->SetMatSize(12.0, 12.0, CZM_MatLayoutFlags::MatHorizontal | CZM_MatLayoutFlags::Repaint);
        canvas->SelectTool(CZM_ToolKind::Arrow, true);
    }
    ~Scene() { workspace.matControl = nullptr; }

    CZM_FakeWorkspace workspace;
    std::unique_ptr<CZM_TalvoControlMat> canvas;
};

void BM_DragOneObjectAmongTenThousand(benchmark::State& state)
{
    Scene scene;
    // Press on the first square's top edge (document (0.04, 0) is view (92, 88)).
    scene.canvas->OnMouseDown(92, 88, 0);
    if (scene.workspace.GetCurrentPage()->GetSelection().GetCount() != 1) {
        state.SkipWithError("the press picked no object");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        const int offset = 20 + (step++ % 200);
        scene.canvas->OnMouseMoved(92 + offset, 88 + offset / 2, 0);
    }
    scene.canvas->OnMouseReleased(92, 88, 0);
}
BENCHMARK(BM_DragOneObjectAmongTenThousand)->Unit(benchmark::kMillisecond);

void BM_DragAllSelected(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    CZM_TalvoPage& page = *scene.workspace.GetCurrentPage();
    page.SetAllSelected(true);
    // Press on the first square's top edge (document (0.04, 0) is view (92, 88)).
    scene.canvas->OnMouseDown(92, 88, 0);
    if (page.GetSelection().GetCount() != state.range(0)) {
        state.SkipWithError("the press did not keep every object selected");
        return;
    }
    // The first step draws the picture of the selection; the frames after it are timed.
    scene.canvas->OnMouseMoved(100, 90, 0);
    int step = 0;
    for (auto _ : state) {
        const int offset = 20 + (step++ % 200);
        scene.canvas->OnMouseMoved(92 + offset, 88 + offset / 2, 0);
    }
    scene.canvas->OnMouseReleased(92, 88, 0);
}
BENCHMARK(BM_DragAllSelected)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

/// The release of such a drag: the objects are moved once and the page is drawn again.
void BM_DropAllSelected(benchmark::State& state)
{
    Scene scene(static_cast<int>(state.range(0)));
    CZM_TalvoPage& page = *scene.workspace.GetCurrentPage();
    page.SetAllSelected(true);
    int step = 0;
    for (auto _ : state) {
        const int offset = (step++ % 2) * 10;
        state.PauseTiming();
        scene.canvas->OnMouseDown(92 + offset, 88, 0);
        scene.canvas->OnMouseMoved(92 + 10 - offset, 88, 0);
        state.ResumeTiming();
        scene.canvas->OnMouseReleased(92 + 10 - offset, 88, 0);
    }
}
BENCHMARK(BM_DropAllSelected)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_HoverAmongTenThousand(benchmark::State& state)
{
    Scene scene;
    int step = 0;
    for (auto _ : state) {
        const int offset = step++ % 600;
        scene.canvas->OnMouseMoved(100 + offset, 100 + offset / 2, 0);
    }
}
BENCHMARK(BM_HoverAmongTenThousand)->Unit(benchmark::kMillisecond);

}  // namespace
