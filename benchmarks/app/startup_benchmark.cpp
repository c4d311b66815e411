// Start-up of the main window: the window built from its file with its menus, canvas and
// document, shown and laid out, as far as the first paint.
#include "app/full_page_window.h"
#include "app/workspace/workspace_dialog.h"
#include "foundation/strings/localization.h"
#include "support/offscreen_application.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

void BM_OpenMainWindow(benchmark::State& state)
{
    // Its windows take over the process's one set of documents, as a full page's window does.
    marlo::bench::LetGoOfKeptPage();
    marlo::test::EnsureOffscreenApplication();
    const std::filesystem::path resources = std::filesystem::path(MARLO_SOURCE_DIR) / "resources";
    if (!OpenDefaultLocalization(resources)) {
        state.SkipWithError("no string tables");
        return;
    }
    // Settings and recovery files of a folder of this run's own: a recovery folder another run
    // is writing or clearing at the same time would stop the window on a message.
    const marlo::test::TempDir scratch;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        setenv(name, (scratch / name).c_str(), 1);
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
}
BENCHMARK(BM_OpenMainWindow)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
