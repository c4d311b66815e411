// The properties panel's refresh after a selection change, with every object of a large page
// selected: each selection-dependent section reloads its controls.
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "support/offscreen_application.h"
#include "support/selected_squares.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

void BM_PropertiesPanelRefresh(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    AddSelectedSquares(*workspace.GetCurrentPage(), int(state.range(0)));
    CZM_TalvoPropertiesUI4 panel(workspace);
    panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Document>(panel));
    panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4PosSize>(panel));
    if (!panel.CreateSections(nullptr)) {
        state.SkipWithError("no sections");
        return;
    }
    for (auto _ : state) {
        panel.NotifySelectionChanged();
    }
    state.counters["selected"] = workspace.GetCurrentPage()->GetSelection().GetCount();
}
BENCHMARK(BM_PropertiesPanelRefresh)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
