// What a user does to one object on a full page, through the real main window: each command is
// given as the menus and keys give it, with the panels' refresh and the undo record it causes, on
// a page that also holds 1,000 or 100,000 small squares. Each iteration does the command, undoes
// it and redoes it, and puts the page back; `do_ms`, `undo_ms` and `redo_ms` are their means.
#include "app/workspace/document_session.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/localization.h"
#include "support/offscreen_application.h"
#include "support/run_end.h"
#include "support/square_shape.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// A square of `side` inches with its top-left corner at (left, top) inches, laid out.
std::unique_ptr<CZM_TalvoObject> Square(double left, double top, double side)
{
    auto shape = MakeSquareShape(left * kInch, top * kInch, side * kInch);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// The main window over a page of `count` squares of 0.02 inch below two one-inch squares that
/// overlap: the object the commands act on and the partner that grouping and welding take.
class FullPage {
public:
    explicit FullPage(int count)
    {
        marlo::test::EnsureOffscreenApplication();
        (void)OpenDefaultLocalization(marlo::test::SourcePath("resources"));
        (void)CZM_TalvoObjectOperations::Install();
        // Settings, recovery files and caches of a folder of its own: no other run's work is offered.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_STATE_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            setenv(name, (temp_ / name).c_str(), 1);
        ThePreferences().SetDefaults();
        window_ = std::make_unique<CZM_TalvoWorkspaceDialog>(CZM_TalvoWorkspaceDialog::Places {
            marlo::test::SourcePath("resources"), temp_ / "Desktop", temp_ / "Marlo"});
        (void)window_->CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                      CZM_TalvoWorkspaceDialog::kDialogNumber);
        window_->ShowWorkspace();
        window_->SelectToolById(CZM_ToolKind::Arrow);
        CZM_TalvoPage& page = Page();
        const int columns = 316;
        for (int i = 0; i < count; ++i)
            (void)page.AddLayer(Square(0.5 + (i % columns) * 0.03, 2.0 + (i / columns) * 0.03, 0.02),
                                CZM_LayerFlags::None, nullptr);
        (void)page.AddLayer(Square(0.5, 0.5, 1.0), CZM_LayerFlags::None, nullptr);
        (void)page.AddLayer(Square(1.0, 0.75, 1.0), CZM_LayerFlags::None, nullptr);
        Settle();
    }

    CZM_TalvoWorkspaceDialog& Window() { return *window_; }
    CZM_TalvoPage& Page() { return *window_->GetCurrentPage(); }
    /// The one-inch square the commands act on: the page's last object but one.
    CZM_TalvoObject& Target() { return *Page().GetRoot().GetChild(Page().GetRoot().GetChildCount() - 2); }
    CZM_TalvoObject& Partner() { return *Page().GetRoot().GetChild(Page().GetRoot().GetChildCount() - 1); }

    void SelectOnly(CZM_TalvoObject& object, CZM_TalvoObject* also = nullptr)
    {
        CZM_TalvoSelection& selection = Page().GetSelection();
        selection.Clear();
        selection.Add(&object, false, false);
        if (also != nullptr)
            selection.Add(also, false, false);
        window_->RefreshProperties(false);
        Settle();
    }
    void Command(std::uint32_t command)
    {
        (void)window_->OnCommand(command);
        Settle();
    }
    void Key(int key)
    {
        QWidget* canvas = window_->GetMatControl()->GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(canvas, &press);
        QApplication::sendEvent(canvas, &release);
        Settle();
    }
    /// A click on the left edge of the object, as the pointer gives it to the canvas.
    void Click(const CZM_TalvoObject& object)
    {
        CZM_TalvoControlMatUI& canvas = *window_->GetMatControl();
        double x = 0;
        double y = 0;
        canvas.DocumentToView(object.GetLeft(), object.GetTop() + object.GetHeight() / 2, x, y);
        (void)canvas.OnMouseDown(int(x), int(y), 0);
        (void)canvas.OnMouseUp(int(x), int(y), 0);
        Settle();
    }
    /// Runs what the edit left for the event loop: deferred refreshes of the panels and the canvas.
    static void Settle() { QApplication::processEvents(); }

private:
    marlo::test::TempDir temp_;
    std::unique_ptr<CZM_TalvoWorkspaceDialog> window_;
};

/// The window of the page size asked for, kept while the next benchmark asks for the same size:
/// building a page of 100,000 takes a while. Run one size at a time (a filter of `/1000/` or
/// `/100000/`) to build each page once. The last window goes when the run ends.
FullPage& PageOf(int count)
{
    static std::unique_ptr<FullPage> page;
    static int pageCount = -1;
    [[maybe_unused]] static const bool released = [] {
        marlo::bench::AtRunEnd([] { page.reset(); });
        return true;
    }();
    if (!page || pageCount != count) {
        page.reset();
        page = std::make_unique<FullPage>(count);
        pageCount = count;
    }
    return *page;
}

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A command on the target: `prepare` sets the page up and `cleanup` puts it back (both
/// untimed), `work` is the user's step.
struct Step {
    const char* name;
    std::function<void(FullPage&)> prepare;
    std::function<void(FullPage&)> work;
    bool undoable = true;
    std::function<void(FullPage&)> cleanup = {};
};

void RunStep(benchmark::State& state, const Step& step)
{
    FullPage& page = PageOf(int(state.range(0)));
    double done = 0;
    double undone = 0;
    double redone = 0;
    for (auto _ : state) {
        step.prepare(page);
        double total = Milliseconds([&] { step.work(page); });
        done += total;
        if (step.undoable) {
            const double undo = Milliseconds([&] { page.Command(cmd::Undo); });
            const double redo = Milliseconds([&] { page.Command(cmd::Redo); });
            undone += undo;
            redone += redo;
            total += undo + redo;
            page.Command(cmd::Undo);
        }
        if (step.cleanup)
            step.cleanup(page);
        state.SetIterationTime(total / 1000.0);
    }
    const double n = double(state.iterations());
    state.counters["do_ms"] = done / n;
    state.counters["undo_ms"] = undone / n;
    state.counters["redo_ms"] = redone / n;
}

void SelectTarget(FullPage& page)
{
    page.SelectOnly(page.Target());
}
void SelectBoth(FullPage& page)
{
    page.SelectOnly(page.Target(), &page.Partner());
}
std::function<void(FullPage&)> Run(std::uint32_t command)
{
    return [command](FullPage& page) { page.Command(command); };
}

const Step kSteps[] = {
    {"Click", [](FullPage& page) { page.Page().GetSelection().Clear(); },
     [](FullPage& page) { page.Click(page.Target()); }, false},
    {"Nudge", SelectTarget, [](FullPage& page) { page.Key(Qt::Key_Right); }},
    {"Flip", SelectTarget, Run(cmd::FlipHorizontal)},
    {"Duplicate", SelectTarget,
     [](FullPage& page) {
         CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(FourCharCode("ok  ")); });
         page.Command(cmd::Duplicate);
     }},
    {"Copy", SelectTarget, Run(cmd::Copy), false},
    {"Paste",
     [](FullPage& page) {
         SelectTarget(page);
         page.Command(cmd::Copy);
     },
     Run(cmd::Paste)},
    {"Cut", SelectTarget, Run(cmd::Cut)},
    {"Delete", SelectTarget, Run(cmd::Delete)},
    {"Group", SelectBoth, Run(cmd::Group)},
    {"Ungroup",
     [](FullPage& page) {
         SelectBoth(page);
         page.Command(cmd::Group);
     },
     Run(cmd::Ungroup), true, Run(cmd::Undo)},
    {"Weld", SelectBoth, Run(cmd::Union)},
    {"SendToBack", SelectTarget, Run(cmd::SendToBack)},
    {"BringToFront", SelectTarget, Run(cmd::BringToFront)},
    {"Lock", SelectTarget, Run(cmd::LockSelected)},
    {"Hide", SelectTarget, Run(cmd::HideSelected)},
};

const bool kRegistered = [] {
    for (const Step& step : kSteps)
        benchmark::RegisterBenchmark((std::string("BM_OneObject") + step.name).c_str(),
                                     [&step](benchmark::State& state) { RunStep(state, step); })
            ->Arg(1000)
            ->Arg(100000)
            ->Iterations(5)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return true;
}();

}  // namespace
