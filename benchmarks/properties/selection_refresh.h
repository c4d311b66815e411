// What the properties panel benchmarks share: a page of many small squares, all selected, and
// the panel's refresh after the selection changed.
#pragma once

#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_fixtures.h"
#include "objects/object_shape.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <benchmark/benchmark.h>

#include <functional>

/// `count` squares a twentieth of an inch wide in rows of 100, a tenth of an inch apart, added as
/// layers of the page and all selected. `paint`, when given, styles each square by its index.
inline void AddSelectedSquares(CZM_TalvoPage& page, int count,
                               const std::function<void(CZM_TalvoObjectShape&, int)>& paint = {})
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (int i = 0; i < count; ++i) {
        const double x = (i % 100) * 0.1 * k;
        const double y = (i / 100) * 0.1 * k;
        auto shape = marlo::test::MakeRect(x, y, x + 0.05 * k, y + 0.05 * k);
        if (paint) {
            paint(*shape, i);
        }
        (void)page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
    CZM_TalvoSelection& selection = page.GetSelection();
    CZM_TalvoObject& root = page.GetRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        selection.Add(root.GetChild(i), false, false);
    }
}

/// Measures the panel's refresh after a selection change: the sections `install` puts on a panel
/// over a fake window whose page holds range(0) selected squares, styled by `paint`.
template <typename Install>
void MeasureSelectionRefresh(benchmark::State& state, Install install,
                             const std::function<void(CZM_TalvoObjectShape&, int)>& paint = {})
{
    marlo::test::EnsureOffscreenApplication();
    CZM_FakeWorkspace workspace;
    AddSelectedSquares(*workspace.GetCurrentPage(), int(state.range(0)), paint);
    CZM_TalvoPropertiesUI4 panel(workspace);
    install(panel);
    if (!panel.CreateSections(nullptr)) {
        state.SkipWithError("no sections");
        return;
    }
    for (auto _ : state) {
        panel.NotifySelectionChanged();
    }
    state.counters["selected"] = workspace.GetCurrentPage()->GetSelection().GetCount();
}
