// The Appearance and Style sections' refresh with every object of a large page selected: each
// reads the common fill, stroke, dash, style and cut values of the whole selection.
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/appearance/talvo_properties_section_ui4_style.h"
#include "selection_refresh.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void BM_AppearanceAndStyleRefresh(benchmark::State& state)
{
    MeasureSelectionRefresh(
        state,
        [](CZM_TalvoPropertiesUI4& panel) {
            panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Appearance>(panel));
            panel.InstallSection(std::make_unique<CZM_TalvoPropertiesSectionUI4Style>(panel));
        },
        // Every second square blue, so that the fill colour is mixed.
        [](CZM_TalvoObjectShape& shape, int i) { shape.SetFillColor(i % 2 == 0 ? 0xFFFF0000 : 0xFF0000FF); });
}
BENCHMARK(BM_AppearanceAndStyleRefresh)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
