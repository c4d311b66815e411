// Opening the cut settings dialog as the Cut command does, on a page of many objects in ten
// colours: preparing the job, building the windows and panes, loading the settings, listing the
// colours and painting the preview once. The dialog closes as soon as it shows.
#include "cutsetup/cut_settings_dialog.h"
#include "cutsetup/support/cut_dialog_fixture.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/flow/cut_ui.h"
#include "document/page.h"
#include "foundation/strings/localization.h"
#include "objects/object_shape.h"
#include "support/offscreen_application.h"
#include "workspace/testing/fake_workspace.h"

#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

void EnsureApplication()
{
    marlo::test::EnsureOffscreenApplication();
    static const bool texts = OpenDefaultLocalization(std::filesystem::path(MARLO_SOURCE_DIR) / "resources");
    (void)texts;
}

/// Squares of a quarter inch in a grid, in ten colours (0x00BBGGRR).
void FillPage(CZM_FakeWorkspace& workspace, int count)
{
    constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
    for (int i = 0; i < count; ++i) {
        const double left = 0.3 * (i % 40) * inch;
        const double top = 0.3 * (i / 40 % 40) * inch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(left, top, CZM_PathEnd::AsIs);
        paths.LineTo(left + inch / 4, top);
        paths.LineTo(left + inch / 4, top + inch / 4);
        paths.LineTo(left, top + inch / 4);
        paths.EndPath(CZM_PathEnd::Close);
        shape->SetFillType(CZM_FillType::Color);
        shape->SetFillColor(0x101010u * static_cast<std::uint32_t>(i % 10 + 1));
        (void)workspace.GetCurrentPage()->AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
    }
}

/// Opens the dialog and closes it once its first events ran; nothing is cut.
class OpenAndCloseHost final : public marlo::test::cut_dialog::SettingsDialogOnlyHost {
public:
    using SettingsDialogOnlyHost::SettingsDialogOnlyHost;

    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override
    {
        CZM_TalvoCutSettings2Dialog dialog(flow);
        QTimer::singleShot(0, [&dialog] { dialog.EndWithResult(CZM_CutSettingsResult::Cancel); });
        return dialog.Run(nullptr);
    }
};

void BM_OpenCutSettingsDialog(benchmark::State& state)
{
    EnsureApplication();
    CZM_FakeWorkspace workspace;
    FillPage(workspace, static_cast<int>(state.range(0)));
    CZM_TalvoCutter_Ostral cutter;
    OpenAndCloseHost host(workspace);
    CZM_TalvoCutUI flow(host);
    for (auto _ : state) {
        (void)flow.Cut(&cutter, CZM_CutCommand::Cut);
    }
}
BENCHMARK(BM_OpenCutSettingsDialog)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
