// Frames of the canvas with 10,000 objects on the page, at 1366 x 768: a scroll step, a drag step
// of one selected object, and a full repaint, also with one object mixed into those beneath it.
// Zoom 1 shows part of the mat (objects outside the view are culled); the fitted zoom shows every
// object. A zoom step at 1920 x 1080 over 10,000 and 100,000 filled and stroked circles, for
// comparison with PaintBareCairo: `shown_ms` until the view shows the new zoom, `sharp_ms` until
// it shows it sharply.
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/strings/localization.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/operations/clipping_fixtures.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

constexpr int kViewWidth = 1366;
constexpr int kViewHeight = 768;
constexpr int kSide = 100;  // objects per row and column: 10,000 in all

std::unique_ptr<CZM_TalvoObjectShape> Square(double left, double top, double side)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo((left + side) * k, top * k);
    paths.LineTo((left + side) * k, (top + side) * k);
    paths.LineTo(left * k, (top + side) * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RestoreBoundsFromPaths();
    shape->SetFillColor(0xFF3050E0);
    return shape;
}

/// A canvas over a 24 x 24 inch mat covered by a 100 x 100 grid of squares.
struct Scene {
    explicit Scene(bool fitted)
    {
        marlo::test::EnsureOffscreenApplication();
        workspace.matControl = &canvas;
        workspace.GetDocument()->SetMatOrientation(CZM_MatOrientation::Horizontal, false);
        (void)workspace.GetDocument()->SetMatSizeMilli(24000, 24000);
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        for (int row = 0; row < kSide; ++row) {
            for (int column = 0; column < kSide; ++column) {
                (void)page.AddLayer(Square(0.1 + column * 0.238, 0.1 + row * 0.238, 0.2),
                                    CZM_LayerFlags::None, nullptr);
            }
        }
        (void)canvas.CreateDetached(kViewWidth, kViewHeight, CZM_CanvasViewKind::Offscreen);
        canvas.SetMatSize(24.0, 24.0, CZM_MatLayoutFlags::MatHorizontal);
        canvas.SetZoom(fitted ? canvas.ZoomToFitMat() : 1.0);
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoControlMat canvas {&workspace};
};

void CanvasScrollFrame(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    int step = 0;
    for (auto _ : state) {
        scene.canvas.SetScrollPosition(40 + (step++ % 2) * 10, 40);
        benchmark::DoNotOptimize(scene.canvas.GetComposedView().GetPixels().data());
    }
}
BENCHMARK(CanvasScrollFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CanvasDragFrame(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    CZM_TalvoPage& page = *scene.workspace.GetCurrentPage();
    CZM_TalvoObject* dragged = page.GetRoot().GetChild(kSide + 1);
    page.GetSelection().Add(dragged, false, true);
    dragged->SetSelected(true, true);
    page.GetSelection().BeginTransform();
    // The drag starts by drawing the page without the selection; each step moves the object and
    // puts the scene with the object at its new place on the screen.
    scene.canvas.DrawDocument(scene.canvas.GetBackgroundSnapshot(), 2);
    int step = 0;
    for (auto _ : state) {
        scene.canvas.DragSelectionBy((step++ % 2) * 4.0, 0);
        scene.canvas.GetScratchLayer().PaintOnto(0, 0, scene.canvas.GetComposedView());
        scene.canvas.DrawSelection(scene.canvas.GetComposedView());
        scene.canvas.DrawRulerMarkers(true);
        benchmark::DoNotOptimize(scene.canvas.GetComposedView().GetPixels().data());
    }
}
BENCHMARK(CanvasDragFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void CanvasFullRepaint(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    for (auto _ : state) {
        scene.canvas.Redraw(1);
        benchmark::DoNotOptimize(scene.canvas.GetComposedView().GetPixels().data());
    }
}
BENCHMARK(CanvasFullRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// The full repaint with one more object, a 4-inch square over some 300 of the others, mixed
/// into them in multiply mode.
void CanvasFullRepaintWithAMixedObject(benchmark::State& state)
{
    Scene scene(state.range(0) != 0);
    auto mixed = std::make_unique<CZM_TalvoObjectGroup>();
    mixed->AddChild(Square(2.0, 2.0, 4.0));
    mixed->SetBlendMode(CZM_BlendMode::Multiply);
    (void)scene.workspace.GetCurrentPage()->AddLayer(std::move(mixed), CZM_LayerFlags::None, nullptr);
    for (auto _ : state) {
        scene.canvas.Redraw(1);
        benchmark::DoNotOptimize(scene.canvas.GetComposedView().GetPixels().data());
    }
}
BENCHMARK(CanvasFullRepaintWithAMixedObject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// A circle of radius r about (cx, cy), inches, filled and stroked as PaintBareCairo's are.
std::unique_ptr<CZM_TalvoObjectShape> Circle(double cx, double cy, double r)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = marlo::test::MakeCircle(cx * k, cy * k, r * k);
    shape->RestoreBoundsFromPaths();
    shape->SetFillColor(0xFF3366CC);
    shape->SetStrokeColor(0xFF000000);
    (void)shape->SetStrokeWidth(1.5);
    return shape;
}

/// Steps of the zoom about the middle of the mat, step i to `zoomOf(i, fitted)`, over a 24 x 24
/// inch mat covered by a grid of n circles: the canvas draws the page at the new zoom, or shows a
/// view a step left, and the scroll view takes the new scroll position, as a step of the zoom tool
/// or the wheel does.
void ZoomSteps(benchmark::State& state, const std::function<double(int, double)>& zoomOf)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    CZM_TalvoControlMat canvas {&workspace};
    workspace.matControl = &canvas;
    workspace.GetDocument()->SetMatOrientation(CZM_MatOrientation::Horizontal, false);
    (void)workspace.GetDocument()->SetMatSizeMilli(24000, 24000);
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(state.range(0)))));
    const double pitch = 23.8 / side;
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) {
            (void)page.AddLayer(Circle(0.1 + (column + 0.5) * pitch, 0.1 + (row + 0.5) * pitch, pitch * 0.4),
                                CZM_LayerFlags::None, nullptr);
        }
    }
    (void)canvas.CreateDetached(1920, 1080, CZM_CanvasViewKind::Offscreen);
    canvas.SetMatSize(24.0, 24.0, CZM_MatLayoutFlags::MatHorizontal);
    const double fitted = canvas.ZoomToFitMat();
    canvas.SetZoom(fitted);
    int step = 0;
    double shown = 0;
    double sharp = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        canvas.ZoomAtPoint(zoomOf(step++, fitted), 12.0, 12.0);
        int width = 0;
        int height = 0;
        int x = 0;
        int y = 0;
        canvas.OnGetScrollInfo(width, height, x, y);
        benchmark::DoNotOptimize(canvas.GetComposedView().GetPixels().data());
        const auto showing = std::chrono::steady_clock::now();
        // A large page is shown scaled first and drawn sharply between events.
        while (canvas.IsSharpening()) {
            QCoreApplication::processEvents();
        }
        benchmark::DoNotOptimize(canvas.GetComposedView().GetPixels().data());
        const auto end = std::chrono::steady_clock::now();
        shown += std::chrono::duration<double, std::milli>(showing - start).count();
        sharp += std::chrono::duration<double, std::milli>(end - start).count();
    }
    state.counters["shown_ms"] = shown / double(state.iterations());
    state.counters["sharp_ms"] = sharp / double(state.iterations());
    // The views the steps left, kept for the steps back to them.
    state.counters["kept_mb"] = static_cast<double>(canvas.KeptViewsBytes()) / 1e6;
    workspace.matControl = nullptr;
}

/// One step of the zoom, alternately in by a quarter from the fitted zoom and back out: after the
/// first two, each step goes back to the view the step before left.
void BM_ZoomStep(benchmark::State& state)
{
    ZoomSteps(state, [](int step, double fitted) { return step % 2 == 0 ? fitted * 1.25 : fitted; });
}
BENCHMARK(BM_ZoomStep)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// The same steps in and out, each to a zoom the view has not shown before: a thousandth further
/// in at every step.
void BM_ZoomStepToNewZoom(benchmark::State& state)
{
    ZoomSteps(state,
              [](int step, double fitted) { return fitted * ((step % 2 == 0 ? 1.25 : 1.0) + 0.001 * step); });
}
BENCHMARK(BM_ZoomStepToNewZoom)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
