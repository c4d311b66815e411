// The properties panel's refresh after a selection change, with every object of a large page
// selected: each selection-dependent section reloads its controls.
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "selection_refresh.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_PropertiesPanelRefresh(benchmark::State& state)
{
    MeasureSelectionRefresh(state, [](CZM_TalvoPropertiesUI4& panel) {
        panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Document>(panel));
        panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4PosSize>(panel));
    });
}
BENCHMARK(BM_PropertiesPanelRefresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
