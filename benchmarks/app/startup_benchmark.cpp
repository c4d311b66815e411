// Start-up of the main window: the window built from its file with its menus, canvas and
// document, shown and laid out, as far as the first paint.
#include "app/workspace/workspace_dialog.h"
#include "foundation/strings/localization.h"
#include "support/offscreen_application.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

void BM_OpenMainWindow(benchmark::State& state)
{
    marlo::test::EnsureOffscreenApplication();
    const std::filesystem::path resources = std::filesystem::path(MARLO_SOURCE_DIR) / "resources";
    if (!OpenDefaultLocalization(resources)) {
        state.SkipWithError("no string tables");
        return;
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "marlo-startup-benchmark";
    setenv("XDG_CONFIG_HOME", (scratch / "config").c_str(), 1);
    for (auto _ : state) {
        auto window = std::make_unique<CZM_TalvoWorkspaceDialog>(
            CZM_TalvoWorkspaceDialog::Places {resources, scratch / "Desktop", scratch / "Marlo"});
        if (!window->CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                    CZM_TalvoWorkspaceDialog::kDialogNumber)) {
            state.SkipWithError("the window did not open");
            return;
        }
        window->ShowWorkspace();
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->GetWindowRef());
    }
    std::error_code error;
    std::filesystem::remove_all(scratch, error);
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
