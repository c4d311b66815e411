// The layers list over a page of many objects: one paint of the visible rows and one click on a
// row, with the page unchanged between them (the rows are kept as they are).
#include "app/panels/talvo_control_layers_ui.h"
#include "document/page.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

/// A page of `folders` open folders of 100 shapes each.
void FillPage(CZM_TalvoPage& page, int folders)
{
    for (int f = 0; f < folders; ++f) {
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        folder->SetName("Folder");
        for (int s = 0; s < 100; ++s) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            shape->SetName("Shape");
            folder->AddChild(std::move(shape));
        }
        folder->SetExpanded(true);
        page.AddLayer(std::move(folder), CZM_LayerFlags::None, nullptr);
    }
}

void BM_LayersPaint(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    FillPage(*workspace.GetCurrentPage(), int(state.range(0)) / 100);
    CZM_TalvoControlLayersUI list(workspace);
    QImage image(280, 700, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        list.SyncWithPage(painter, 280, 700);
    }
    state.counters["rows"] = list.GetRowCount();
}
BENCHMARK(BM_LayersPaint)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_LayersClick(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    FillPage(*workspace.GetCurrentPage(), int(state.range(0)) / 100);
    CZM_TalvoControlLayersUI list(workspace);
    for (auto _ : state) {
        list.OnMouseDown(200, 40, 0);
        list.OnMouseUp(200, 40, 0);
    }
}
BENCHMARK(BM_LayersClick)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
