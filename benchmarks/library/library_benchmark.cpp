// Indexing a user's folder of 5,000 SVG drawings (the first start after they were copied in), and
// reopening that library at a later start: the folder is listed, each drawing's description read
// and its row written again. Both should stay well under a few seconds. A later start and a
// search are timed at 1,000 and 5,000 drawings: a search lists every drawing whose title or
// keywords hold the text.
#include "foundation/files/app_folders.h"
#include "library/database/library_database.h"
#include "library/managers/designs_manager.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kDrawings = 5000;

struct Library {
    marlo::test::TempDir temp;
    CZM_AppFolders folders;

    explicit Library(int drawings = kDrawings)
    {
        folders.FillFromUserFolder(CZM_FilePath(temp / "user"));
        folders.GetFolder(CZM_AppFolders::Folder::Installed) = CZM_FilePath(temp / "content");
        fs::create_directories(temp / "content" / "Library");
        (void)folders.CreateFolders();
        const fs::path designs = folders.GetFolder(CZM_AppFolders::Folder::Designs).GetFsPath();
        for (int i = 0; i < drawings; ++i) {
            const std::string n = std::to_string(i);
            (void)marlo::test::WriteFileBytes(
                designs / ("drawing" + n + ".svg"),
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" "
                "height=\"100\"><metadata><talvo_meta "
                "title=\"Drawing "
                    + n + "\" keywords=\"leaf tree number" + n
                    + "\"/></metadata><path d=\"M10 10 L90 10 L50 90 Z\"/></svg>");
        }
    }

    /// A start of the program: the databases and the designs library, with My Designs loaded.
    std::size_t Start()
    {
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        CZM_TalvoLibraryDatabaseSet* databases = CZM_TalvoLibraryDatabaseSet::Create(0, folders);
        (void)databases->OpenAll();
        CZM_LibraryServices services;
        services.folders = &folders;
        services.databases = databases;
        CZM_TalvoMyLibraryManager_MyLibrary manager(services);
        (void)manager.Open();
        (void)manager.LoadFolder(*manager.GetMyLibraryFolder());
        const std::size_t files = manager.GetMyLibraryFolder()->GetFiles().size();
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        return files;
    }
};

void BM_LibraryIndexDrawings(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<Library>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(library->Start());
        state.PauseTiming();
        library.reset();  // the folder goes outside the measured time
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LibraryIndexDrawings)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibraryReopen(benchmark::State& state)
{
    Library library(static_cast<int>(state.range(0)));
    (void)library.Start();
    for (auto _ : state)
        benchmark::DoNotOptimize(library.Start());
}
BENCHMARK(BM_LibraryReopen)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(5000);

/// A search in a started library: "tree" finds every drawing, "number42" a few.
void BM_LibrarySearch(benchmark::State& state)
{
    Library library(static_cast<int>(state.range(0)));
    (void)library.Start();
    CZM_TalvoLibraryDatabaseSet* databases = CZM_TalvoLibraryDatabaseSet::Create(0, library.folders);
    (void)databases->OpenAll();
    CZM_LibraryServices services;
    services.folders = &library.folders;
    services.databases = databases;
    CZM_TalvoMyLibraryManager_MyLibrary manager(services);
    (void)manager.Open();
    (void)manager.LoadFolder(*manager.GetMyLibraryFolder());
    std::size_t found = 0;
    for (auto _ : state) {
        for (const char* text : {"tree", "number42"}) {
            CZM_TalvoFileEntry* result = manager.Search(text);
            found += result != nullptr ? result->GetFiles().size() : 0;
        }
    }
    benchmark::DoNotOptimize(found);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    CZM_TalvoLibraryDatabaseSet::DestroyAll();
}
BENCHMARK(BM_LibrarySearch)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(1000)->Arg(5000);

/// The first search of a start whose drawings were copied in while the program was closed and
/// whose folder was never shown: the search reads them into the index first.
void BM_LibraryFirstSearch(benchmark::State& state)
{
    std::size_t found = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto library = std::make_unique<Library>(static_cast<int>(state.range(0)));
        CZM_TalvoLibraryDatabaseSet* databases = CZM_TalvoLibraryDatabaseSet::Create(0, library->folders);
        (void)databases->OpenAll();
        CZM_LibraryServices services;
        services.folders = &library->folders;
        services.databases = databases;
        auto manager = std::make_unique<CZM_TalvoMyLibraryManager_MyLibrary>(services);
        (void)manager->Open();
        state.ResumeTiming();
        CZM_TalvoFileEntry* result = manager->Search("number42");
        found += result != nullptr ? result->GetFiles().size() : 0;
        state.PauseTiming();
        manager.reset();
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        library.reset();  // the folder goes outside the measured time
        state.ResumeTiming();
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LibraryFirstSearch)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(1000)->Arg(5000);

}  // namespace
