// The document commands on a page of many objects: flipping and aligning them as one undo step,
// pasting a thousand copies, and saving and reopening the project.
#include "app/workspace/commands/arrange_commands.h"
#include "app/workspace/commands/edit_commands.h"
#include "app/workspace/document_session.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/workspace_documents.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/file_dialog.h"
#include "workspace/command_table.h"
#include "workspace/view_host.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

class QuietView final : public CZM_ViewHost {
public:
    CZM_Dialog& GetMainDialog() override { return dialog_; }
    void RedrawCanvas(bool) override { }
    void RefreshProperties(bool) override { }
    void RefreshPageBar() override { }
    void UpdateMenus() override { }
    bool OnSelectionChanged(CZM_TalvoSelection*, int) override { return true; }
    void UpdateMenuItems(CZM_Menu&) override { }
    void ShowSelectionPosition(double, double) override { }
    void SetStatusMessage(std::string_view) override { }
    void ShowPointerPosition(double, double) override { }
    void ClearPointerPosition() override { }
    void SetZoomAt(double, double, double) override { }
    void SelectToolById(CZM_ToolKind) override { }
    // Null because there is no canvas here: a command timed through this host must be able to run
    // without one.
    CZM_TalvoControlMatUI* GetMatControl() const override { return nullptr; }

private:
    CZM_Dialog dialog_;
};

// Answers each question at once with a fixed reply, so that no benchmark can stall on a prompt.
// File choosers return an empty optional, as if nothing was picked, and messages are dropped.
class QuietWindow final : public CZM_DocumentWindowServices {
public:
    CZM_SaveChangesAnswer AskToSaveChanges() override { return CZM_SaveChangesAnswer::DontSave; }
    CZM_ChangedFileAnswer AskToReplaceChangedFile(std::string_view) override
    {
        return CZM_ChangedFileAnswer::Cancel;
    }
    bool AskToRetrySaveBusyElsewhere(std::string_view) override { return false; }
    std::optional<std::string> ChooseFontReplacement(std::string_view) override { return {}; }
    void ShowError(StringId, StringId, std::initializer_list<std::string_view>) override { }
    bool AskToTurnObjectsWithMat() override { return false; }
    // The one yes/no question here that is answered with yes.
    bool AskToDeletePage(std::string_view) override { return true; }
    bool AskToRecoverWork() override { return false; }
    bool AskToForgetMissingRecent(std::string_view) override { return false; }
    void ShowNote(StringId, StringId, std::initializer_list<std::string_view>) override { }
    void ShowErrorText(StringId, std::string_view) override { }
    void ShowWarningText(StringId, std::string_view) override { }
    std::optional<std::filesystem::path> ChooseFileToOpen(const CZM_FileDialogOptions&) override
    {
        return {};
    }
    std::optional<std::filesystem::path> ChooseExportFile(const std::filesystem::path&,
                                                          std::string_view) override
    {
        return {};
    }
    std::optional<std::filesystem::path> ChooseProjectToOpen() override { return {}; }
    std::optional<std::filesystem::path> ChooseProjectSavePath(std::string_view,
                                                               const std::filesystem::path&) override
    {
        return {};
    }
    void SetWindowTitle(std::string_view) override { }
    void Quit() override { }
    void RecentFilesChanged(const CZM_RecentFileList&) override { }
    void SetBusy(bool) override { }
    void RefreshLibraryWindow() override { }
    void AddFileToLibrary(const std::filesystem::path&) override { }
    void AddFileToLibraryAlt(const std::filesystem::path&) override { }
    void FileImported() override { }
};

// A closed 10 by 10 square in document units, with its top-left corner at (left, top).
std::unique_ptr<CZM_TalvoObject> Square(double left, double top)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left, top, CZM_PathEnd::AsIs);
    paths.LineTo(left + 10, top);
    paths.LineTo(left + 10, top + 10);
    paths.LineTo(left, top + 10);
    paths.EndPath(CZM_PathEnd::Close);
    // Comes after the path is closed, so that the geometry is worked out from all four corners.
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// A session over one page of `count` squares, with the work files in a folder of its own.
class Bench {
public:
    // Members are built in the order of their declaration, so the folder, view, window and
    // documents exist before the session that is given them.
    explicit Bench(int count)
        : documents_(CZM_TalvoWorkspaceDocuments::Create(NextId()))
        , session_(*documents_, view_, window_, CZM_FilePath(folder_ / "undo"))
    {
        CZM_TalvoDocument& document = *documents_->GetCurrent();
        (void)document.AppendPage(document.CreatePage());
        // Lays the squares out in rows of 100 at a pitch of 12, which leaves gaps of 2. Square
        // 250, for example, lands in column 50 of row 2, at (600, 24).
        for (int i = 0; i < count; ++i)
            (void)document.GetCurrentPage()->AddLayer(Square((i % 100) * 12.0, (i / 100) * 12.0),
                                                      CZM_LayerFlags::None, nullptr);
        // Selected after the loop, so that the last square added is included too.
        document.GetCurrentPage()->SetAllSelected(true);
    }

    CZM_DocumentSession& Session() { return session_; }
    CZM_ViewHost& View() { return view_; }
    CZM_DocumentWindowServices& Window() { return window_; }
    const std::filesystem::path& Folder() const { return folder_.path(); }

private:
    // Counts up across the whole process, giving 9001, then 9002 and so on. The library may call a
    // benchmark function several times to settle its iteration count, and each call builds a new
    // Bench.
    static int NextId()
    {
        static int id = 9000;
        return ++id;
    }

    // Must stay the first member: it is then destroyed last, after the session whose undo path
    // lies inside it.
    marlo::test::TempDir folder_;  // removed with everything in it when the bench goes
    QuietView view_;
    QuietWindow window_;
    CZM_TalvoWorkspaceDocuments* documents_;
    CZM_DocumentSession session_;
};

/// Runs one arrange command per iteration on every object of the page.
void RunArrange(benchmark::State& state, const char (&code)[5])
{
    // The object count comes from the Arg values given at registration.
    Bench bench(static_cast<int>(state.range(0)));
    CZM_DocumentCommandContext context {bench.Session(), bench.View(), nullptr};
    CZM_ArrangeSettings settings;
    settings.align = CZM_AlignReference::Page;
    CZM_CommandTable table;
    RegisterArrangeCommands(table, context, settings);
    for (auto _ : state)
        (void)table.Dispatch(FourCharCode(code));
    state.SetComplexityN(state.range(0));
}

void BM_FlipAsOneUndoStep(benchmark::State& state)
{
    // Each iteration flips the squares as the one before left them, so there is work to do every
    // time.
    RunArrange(state, "mOth");
}
// Two sizes give Complexity something to fit: it relates the times to the N that RunArrange sets.
BENCHMARK(BM_FlipAsOneUndoStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

/// Aligned to the page once, the objects stay: later runs measure a command that changes nothing.
void BM_AlignToPage(benchmark::State& state)
{
    RunArrange(state, "mOlC");
}
BENCHMARK(BM_AlignToPage)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_PasteAThousandCopies(benchmark::State& state)
{
    Bench bench(1000);
    CZM_DocumentCommandContext context {bench.Session(), bench.View(), nullptr};
    CZM_EditClipboards clipboards;
    CZM_CommandTable table;
    RegisterEditCommands(table, context, clipboards);
    (void)table.Dispatch(FourCharCode("copy"));
    // Only the paste is timed. The undo runs with the clock stopped and takes the copies away
    // again, so each paste starts from the same 1000 squares instead of a page that grows by 1000
    // each time.
    for (auto _ : state) {
        (void)table.Dispatch(FourCharCode("mPst"));
        state.PauseTiming();
        (void)table.Dispatch(FourCharCode("undV"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PasteAThousandCopies)->Unit(benchmark::kMillisecond);

void BM_SaveAndReopenProject(benchmark::State& state)
{
    Bench bench(static_cast<int>(state.range(0)));
    const std::filesystem::path file = bench.Folder() / "bench.mq4";
    // Does no harm if the folder already exists, and makes sure the first save has somewhere to
    // write.
    std::filesystem::create_directories(bench.Folder());
    // One iteration is a save plus a load, so the time reported is the sum of both. Each pass
    // writes to the same path, so from the second on the save meets an existing file.
    for (auto _ : state) {
        (void)bench.Session().SaveProjectTo(file);
        (void)bench.Session().LoadProjectFile(file, CZM_OpenFlags::None);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveAndReopenProject)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
