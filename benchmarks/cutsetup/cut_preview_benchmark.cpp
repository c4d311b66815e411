// A frame of scrolling the cut preview of 100 copies (10 x 10) of a design of 200 shapes, in an
// 800 x 600 preview zoomed so that part of the copies is in view.
#include "cutsetup/preview/talvo_control_cut_preview.h"
#include "cutting/layout/cut_job.h"
#include "cutting/layout/cut_preview_data.h"
#include "document/document.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "support/offscreen_application.h"

#include "star_shape.h"

#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using marlo::bench::Star;

// Members are destroyed in reverse order, so the view and the preview go first, then the preview
// data, and only then the job and the shapes whose addresses the data was given. Keep that order
// when adding members.
struct Scene {
    Scene()
    {
        marlo::test::EnsureOffscreenApplication();
        (void)document.SetMatSizeInches(24, 24);
        // Twenty shapes to a row, ten rows: shape 0 is placed at (0.1, 0.1) and shape 199, in
        // column 19 of row 9, at (2.0, 1.0).
        for (int i = 0; i < 200; ++i)
            shapes.push_back(Star(0.1 + (i % 20) * 0.1, 0.1 + (i / 20) * 0.1, 0.05));
        // The shapes stay owned by the vector; the data gets plain pointers.
        for (const auto& shape : shapes)
            (void)data.AddObject(shape.get());
        job.SetCopiesEnabled(true);
        (void)job.SetCopiesExtentA(24);
        (void)job.SetCopiesExtentB(24);
        (void)job.SetColumns(10);
        (void)job.SetRows(10);
        data.SetCutJob(&job);
        auto* widget = new QWidget;
        widget->resize(800, 600);
        (void)preview.BindOwned(widget);
        (void)view.BindOwned(new QWidget);
        preview.SetScrollView(&view);
        (void)preview.OnAttach();
        preview.SetPreviewData(&data, true);
        preview.Zoom(CZM_TalvoControlCutPreview::ZoomKind::In, 0.6);
    }

    CZM_TalvoDocument document;
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    CZM_TalvoCutJob job;
    CZM_TalvoControlCutPreviewData data;
    CZM_TalvoControlCutPreview preview {document, nullptr};
    CZM_TalvoControlCutPreviewScrollView view;
};

void BM_CutPreviewScroll100Copies(benchmark::State& state)
{
    // Built before the loop, so the set-up is not timed.
    Scene scene;
    int x = 0;
    for (auto _ : state) {
        // Runs 16, 32, up to 784, then 0: fifty positions before they repeat, so no step scrolls
        // to the place it is already at.
        x = (x + 16) % 800;
        scene.view.ScrollTo(x, x / 2);  // the preview repaints at the new origin
        benchmark::DoNotOptimize(scene.preview.GetSurface().GetWidth());
    }
    // Read once after the loop, so it tells of the last scroll position, not a mean.
    state.counters["placed"] = scene.preview.GetPlacedCopyCount();
}
BENCHMARK(BM_CutPreviewScroll100Copies)->Unit(benchmark::kMillisecond);

}  // namespace
