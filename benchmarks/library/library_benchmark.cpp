// Indexing a user's folder of 5,000 SVG drawings (the first start after they were copied in), and
// reopening that library at a later start: the folder is listed, each drawing's description read
// and its row written again. Both should stay well under a few seconds. A later start and a
// search are timed at 1,000 and 5,000 drawings: a search lists every drawing whose title or
// keywords hold the text. Choosing a folder of thousands again, which lists what it holds now,
// must cost little next to reading it, and so must a start after design files given tags of the
// user's own took new times with the same bytes (a backup put back), which reads them whole.
#include "foundation/files/app_folders.h"
#include "geometry/paths/path.h"
#include "library/database/library_database.h"
#include "library/managers/designs_manager.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/designfile/design_file_tags.h"
#include "support/temp_dir.h"

#include <chrono>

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

    /// The services of a start: the databases opened anew.
    CZM_LibraryServices Services()
    {
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
        CZM_TalvoLibraryDatabaseSet* databases = CZM_TalvoLibraryDatabaseSet::Create(0, folders);
        (void)databases->OpenAll();
        CZM_LibraryServices services;
        services.folders = &folders;
        services.databases = databases;
        return services;
    }

    /// A start of the program: the databases and the designs library, with My Designs loaded.
    std::size_t Start()
    {
        CZM_TalvoMyLibraryManager_MyLibrary manager(Services());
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
    CZM_TalvoMyLibraryManager_MyLibrary manager(library.Services());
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

/// Choosing My Designs again in a started library: its folder is listed and compared with what
/// the window shows; nothing changed.
void BM_LibraryChooseFolderAgain(benchmark::State& state)
{
    Library library(static_cast<int>(state.range(0)));
    (void)library.Start();
    CZM_TalvoMyLibraryManager_MyLibrary manager(library.Services());
    (void)manager.Open();
    (void)manager.LoadFolder(*manager.GetMyLibraryFolder());
    for (auto _ : state)
        benchmark::DoNotOptimize(manager.RefreshFolder(*manager.GetMyLibraryFolder()));
    CZM_TalvoLibraryDatabaseSet::DestroyAll();
}
BENCHMARK(BM_LibraryChooseFolderAgain)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(1000)->Arg(5000);

/// A start over design files of a traced outline of 2,000 nodes each that were each given a title
/// and tags (second argument 0), and the same after every file took a new time with the same bytes
/// (1): each is then read whole once to know it is the one described.
void BM_LibraryReopenDescribedDesigns(benchmark::State& state)
{
    Library library(0);
    const fs::path designs = library.folders.GetFolder(CZM_AppFolders::Folder::Designs).GetFsPath();
    CZM_TalvoDigiFile file;
    auto header = std::make_unique<CZM_TalvoDigiFile_TagHeader>();
    header->SetTitle("Fox");
    file.SetHeaderTag(std::move(header));
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    for (int i = 1; i < 2000; ++i)
        shape->GetPathList().LineTo(i * 0.5, (i * 37 % 101) * 0.25);
    shape->GetPathList().EndPath(CZM_PathEnd::Close);
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(std::move(shape));
    auto contents = std::make_unique<CZM_TalvoDigiFile_TagContents>();
    contents->SetObjects(std::move(group));
    file.SetContentsTag(std::move(contents));
    (void)file.Save(library.temp / "fox.talvo");
    for (int i = 0; i < state.range(0); ++i)
        fs::copy_file(library.temp / "fox.talvo", designs / ("fox" + std::to_string(i) + ".talvo"));
    {
        const CZM_LibraryServices services = library.Services();
        CZM_TalvoMyLibraryManager_MyLibrary manager(services);
        (void)manager.Open();
        (void)manager.LoadFolder(*manager.GetMyLibraryFolder());
        {
            const CZM_IndexBatch batch(&services.databases->Designs());
            for (CZM_TalvoFileEntry* design : manager.GetMyLibraryFolder()->GetFiles()) {
                design->SetKeywords({"mine"});
                (void)manager.UpdateEntry(design);
            }
        }
        CZM_TalvoLibraryDatabaseSet::DestroyAll();
    }
    for (auto _ : state) {
        state.PauseTiming();
        for (const fs::directory_entry& entry : fs::directory_iterator(designs)) {
            if (state.range(1) != 0)
                fs::last_write_time(entry.path(),
                                    fs::last_write_time(entry.path()) + std::chrono::seconds(2));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(library.Start());
    }
}
BENCHMARK(BM_LibraryReopenDescribedDesigns)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgsProduct({{1000, 5000}, {0, 1}});

}  // namespace
