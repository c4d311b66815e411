// The Appearance and Style sections' refresh with every object of a large page selected: each
// reads the common fill, stroke, dash, style and cut values of the whole selection.
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/appearance/talvo_properties_section_ui4_style.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "support/offscreen_application.h"
#include "support/selected_squares.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void BM_AppearanceAndStyleRefresh(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    // Every second square blue, so that the fill colour is mixed.
    AddSelectedSquares(
        *workspace.GetCurrentPage(), int(state.range(0)),
        [](CZM_TalvoObjectShape& shape, int i) { shape.SetFillColor(i % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF); });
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
