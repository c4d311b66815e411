// The properties panel's refresh after a selection change, with every object of a large page
// selected: each selection-dependent section reloads its controls.
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "properties/position/talvo_properties_section_ui4_pos_size.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

/// `count` half-inch squares in rows of 100, all selected.
void FillAndSelect(CZM_TalvoPage& page, int count)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 0.1 * k;
        const double y = (i / 100) * 0.1 * k;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        paths.LineTo(x + 0.05 * k, y);
        paths.LineTo(x + 0.05 * k, y + 0.05 * k);
        paths.LineTo(x, y + 0.05 * k);
        paths.EndPath(CZM_PathEnd::Close);
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_TalvoObject& root = page.GetRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        selection.Add(root.GetChild(i), false, false);
    }
}

void BM_PropertiesPanelRefresh(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    FillAndSelect(*workspace.GetCurrentPage(), int(state.range(0)));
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
