// The Appearance and Style sections' refresh with every object of a large page selected: each
// reads the common fill, stroke, dash, style and cut values of the whole selection.
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/appearance/talvo_properties_section_ui4_style.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

/// `count` small squares, every second one blue (so the fill colour is mixed), all selected.
void FillAndSelect(CZM_TalvoPage& page, int count)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 0.1 * k;
        const double y = (i / 100) * 0.1 * k;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        shape->GetPathList().AddRectangle(CZM_Bounds {x, y, x + 0.05 * k, y + 0.05 * k});
        shape->SetFillColor(i % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF);
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_TalvoObject& root = page.GetRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        selection.Add(root.GetChild(i), false, false);
    }
}

void BM_AppearanceAndStyleRefresh(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    FillAndSelect(*workspace.GetCurrentPage(), int(state.range(0)));
    CZM_TalvoPropertiesUI4 panel(workspace);
    panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Appearance>(panel));
    panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Style>(panel));
    if (!panel.CreateSections(nullptr)) {
        state.SkipWithError("no sections");
        return;
    }
    for (auto _ : state) {
        panel.NotifySelectionChanged();
    }
    state.counters["selected"] = workspace.GetCurrentPage()->GetSelection().GetCount();
}
BENCHMARK(BM_AppearanceAndStyleRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
