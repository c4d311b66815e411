// The real main window over a page of many small squares, for benchmarks that time what a user
// does through the window's own handlers: commands as the menus give them, keys and clicks as the
// canvas gets them, and the event loop's deferred refreshes after each.
#pragma once

#include "app/workspace/workspace_dialog.h"
#include "canvas/tools/tool_box.h"
#include "canvas/view/control_mat_ui.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/localization.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/curved_shape.h"
#include "support/offscreen_application.h"
#include "support/run_end.h"
#include "support/square_shape.h"
#include "support/temp_dir.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>

namespace marlo::bench {

inline constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
/// How long a modal window may show before it counts as one that nobody will answer.
inline constexpr int kWindowLeftOpenMs = 60000;

/// How long the work takes, in milliseconds of the steady clock.
inline double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// A square of `side` inches with its top-left corner at (left, top) inches, laid out.
inline std::unique_ptr<CZM_TalvoObject> Square(double left, double top, double side)
{
    auto shape = MakeSquareShape(left * kInch, top * kInch, side * kInch);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    return shape;
}

/// Where the page's many squares lie: each at the page's top level, or all in one group; or, in
/// their place, curved shapes in groups of 400 side by side, as the pages of an imported document;
/// or letters of many curves in pages of 500 side by side, every tenth page holding a block of
/// them clipped by an outline, as a typeset manual's pages imported together.
enum class PageShape { Flat, OneGroup, CurvedGroups, LetterPages };

/// Lets go of the window that FullPageOf keeps, if it keeps one. The main windows of a process all
/// work on its one set of documents: a window built beside the kept one empties the kept window's
/// document and takes it over, and a project opened there frees it under the kept window's undo
/// and recovery, whose next check then reads the freed document. So a window goes before the next
/// is built, and a benchmark that builds a main window of its own calls this first.
inline void LetGoOfKeptPage();

/// The main window over a page of `count` squares of 0.02 inch below two one-inch squares that
/// overlap: the object the commands act on and the partner that grouping and welding take.
class FullPage {
public:
    explicit FullPage(int count, PageShape shape = PageShape::Flat)
    {
        LetGoOfKeptPage();
        marlo::test::EnsureOffscreenApplication();
        // A window that nobody answers ends its benchmark with an error, not the run in a wait.
        CZM_DialogDriver::CloseWindowsLeftOpen(kWindowLeftOpenMs);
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
        const auto square
            = [](int i) { return Square(0.5 + (i % columns) * 0.03, 2.0 + (i / columns) * 0.03, 0.02); };
        if (shape == PageShape::LetterPages) {
            AddLetterPages(page, count);
        } else if (shape == PageShape::CurvedGroups) {
            constexpr int kPerGroup = 400;
            for (int first = 0; first < count; first += kPerGroup) {
                auto group = std::make_unique<CZM_TalvoObjectGroup>();
                for (int i = first; i < std::min(count, first + kPerGroup); ++i)
                    (void)group->AddChild(MakeCurvedShape((i % columns) * 0.03, (i / columns) * 0.03, 0.02));
                // Placed as an import places a page: its own matrix says where it stands.
                group->Translate(0.5, 2.0, CZM_TransformFlags::Store);
                (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
            }
        } else if (shape == PageShape::OneGroup) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < count; ++i)
                (void)group->AddChild(square(i));
            (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
        } else {
            for (int i = 0; i < count; ++i)
                (void)page.AddLayer(square(i), CZM_LayerFlags::None, nullptr);
        }
        (void)page.AddLayer(Square(0.5, 0.5, 1.0), CZM_LayerFlags::None, nullptr);
        (void)page.AddLayer(Square(1.0, 0.75, 1.0), CZM_LayerFlags::None, nullptr);
        // Shown as an opened project is, drawn whole once: the first step timed is then a step,
        // not the page's first drawing.
        window_->RedrawCanvas(false);
        Settle();
        // The canvas reads the page's boxes into its culling grid at the first part it draws
        // again: here, not in the first benchmark's first step.
        window_->GetMatControl()->RedrawArea(Target().GetHullBox());
        Settle();
        // The snapper reads the page's lines at the page's first drag and follows the page's
        // changes from then on: here, not in the first drag timed.
        CZM_SelectionSnapper& snapper = window_->GetMatControl()->GetToolBox().snapper;
        snapper.Collect(Page());
        snapper.Clear();
        // An opened project's recovery forms are made in the idle time after it shows (about a
        // second at 100,000), and its first change writes them: here, as that idle time would,
        // not one slice in each of the first hundred steps timed.
        CZM_UndoManager_Talvo& undo = *window_->GetUndoManager();
        undo.MakeAutosaveForms();
        while (undo.AutosaveSlice(std::chrono::steady_clock::now())) { }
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
        // As a click selects: the canvas draws the selection's frame and grips, and the panels
        // and the menus follow it.
        window_->GetMatControl()->RedrawSelectionChange();
        (void)window_->OnSelectionChanged(&selection, 0);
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
    /// The key of a lower-case letter or a space, with its text, as the canvas gets it.
    void TypeLetter(char letter)
    {
        QWidget* canvas = window_->GetMatControl()->GetWidget();
        const QString text {QChar(letter)};
        const int key = letter == ' ' ? int(Qt::Key_Space) : Qt::Key_A + (letter - 'a');
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(canvas, &press);
        QApplication::sendEvent(canvas, &release);
        Settle();
    }
    /// One notch of the wheel with Ctrl at the middle of the canvas: a zoom step about that point,
    /// in when `in`.
    void ZoomStep(bool in)
    {
        QWidget* canvas = window_->GetMatControl()->GetViewRef();
        const QPointF middle(canvas->width() / 2.0, canvas->height() / 2.0);
        QWheelEvent wheel(middle, canvas->mapToGlobal(middle), QPoint(), QPoint(0, in ? 120 : -120),
                          Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        Settle();
    }
    /// One notch of the wheel with Ctrl with the pointer at (x, y) inches: a zoom step about that
    /// point, in when `in`.
    void ZoomStepAt(bool in, double x, double y)
    {
        QWidget* canvas = window_->GetMatControl()->GetViewRef();
        const QPointF at = ViewPoint(x, y);
        QWheelEvent wheel(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, in ? 120 : -120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &wheel);
        Settle();
    }
    /// The pointer moved, no button down, to (x, y) inches, as the canvas gets a motion.
    void MoveTo(double x, double y)
    {
        const QPointF at = ViewPoint(x, y);
        (void)window_->GetMatControl()->OnMouseMoved(int(std::lround(at.x())), int(std::lround(at.y())), 0);
        Settle();
    }
    /// A click a quarter of the way into the object from its left edge, halfway down.
    void Click(const CZM_TalvoObject& object)
    {
        ClickAt(object.GetLeft() + object.GetWidth() / 4, object.GetTop() + object.GetHeight() / 2);
    }
    /// A click at (x, y) inches, press and release as the pointer gives them to the canvas.
    void ClickAt(double x, double y)
    {
        CZM_TalvoControlMatUI& canvas = *window_->GetMatControl();
        double vx = 0;
        double vy = 0;
        canvas.DocumentToView(x, y, vx, vy);
        (void)canvas.OnMouseDown(int(std::lround(vx)), int(std::lround(vy)), 0);
        (void)canvas.OnMouseReleased(int(std::lround(vx)), int(std::lround(vy)), 0);
        Settle();
    }
    /// A drag of the pointer in four steps from (x0, y0) to (x1, y1) inches.
    void Drag(double x0, double y0, double x1, double y1)
    {
        CZM_TalvoControlMatUI& canvas = *window_->GetMatControl();
        const auto at = [&canvas](double x, double y) {
            double vx = 0;
            double vy = 0;
            canvas.DocumentToView(x, y, vx, vy);
            return std::pair {int(vx), int(vy)};
        };
        const auto [startX, startY] = at(x0, y0);
        (void)canvas.OnMouseDown(startX, startY, 0);
        constexpr int kSteps = 4;
        for (int step = 1; step <= kSteps; ++step) {
            const auto [x, y] = at(x0 + (x1 - x0) * step / kSteps, y0 + (y1 - y0) * step / kSteps);
            (void)canvas.OnMouseMoved(x, y, 0);
        }
        const auto [endX, endY] = at(x1, y1);
        (void)canvas.OnMouseReleased(endX, endY, 0);
        Settle();
    }
    /// Runs what the edit left for the event loop: deferred refreshes of the panels and the canvas.
    static void Settle() { QApplication::processEvents(); }
    /// Runs the event loop until it has had nothing to do for a while (50 ms), as a window does
    /// while its user pauses: the work it leaves for idle time is done.
    static void SettleIdle()
    {
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 50) {
            QElapsedTimer pass;
            pass.start();
            QApplication::processEvents(QEventLoop::AllEvents, 10);
            if (pass.nsecsElapsed() > 1'000'000) {
                quiet.restart();
            }
        }
    }
    /// Runs the event loop until the canvas shows the page exactly: no picture stands in for it
    /// and no sharp drawing is left to do.
    void SettleExactly()
    {
        Settle();
        const CZM_TalvoControlMatUI& canvas = *window_->GetMatControl();
        while (canvas.IsSharpening()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

private:
    QPointF ViewPoint(double x, double y) const
    {
        double vx = 0;
        double vy = 0;
        window_->GetMatControl()->DocumentToView(x, y, vx, vy);
        return {vx, vy};
    }
    /// `count` letters of 16 curves in pages of 500 (8 by 10 inches), each page a group placed by
    /// its own matrix beside the last, so that the view shows a page or two as it shows a manual's;
    /// every tenth page's first 40 letters in a group of their own under a clip outline.
    static void AddLetterPages(CZM_TalvoPage& page, int count)
    {
        constexpr int kPerPage = 500;
        constexpr int kColumns = 20;
        constexpr int kClipped = 40;
        constexpr double kPitch = 0.4;
        const auto letter = [](int i) {
            return MakeLetterShape((i % kColumns) * kPitch, (i / kColumns) * kPitch, 0.12, 16, unsigned(i));
        };
        for (int first = 0, number = 0; first < count; first += kPerPage, ++number) {
            const int end = std::min(count, first + kPerPage);
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            int i = 0;
            if (number % 10 == 0 && end - first > kClipped) {
                auto block = std::make_unique<CZM_TalvoObjectGroup>();
                auto clip = std::make_unique<CZM_TalvoObjectClipShape>();
                CZM_TalvoPathList& outline = clip->GetPathList();
                const double right = kColumns * kPitch * kInch;
                const double bottom = kClipped / kColumns * kPitch * kInch * 0.8;
                outline.MoveTo(0, 0, CZM_PathEnd::AsIs);
                outline.LineTo(right, 0);
                outline.LineTo(right, bottom);
                outline.LineTo(0, bottom);
                outline.EndPath(CZM_PathEnd::Close);
                clip->RefreshGeometry(CZM_TransformFlags::None);
                (void)block->AddChild(std::move(clip));
                for (; i < kClipped; ++i)
                    (void)block->AddChild(letter(i));
                (void)group->AddChild(std::move(block));
            }
            for (; first + i < end; ++i)
                (void)group->AddChild(letter(i));
            group->Translate(0.5 + number * (kColumns * kPitch + 0.5), 2.0, CZM_TransformFlags::Store);
            (void)page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
        }
    }

    marlo::test::TempDir temp_;
    std::unique_ptr<CZM_TalvoWorkspaceDialog> window_;
};

/// The window that FullPageOf keeps.
inline std::unique_ptr<FullPage>& KeptPage()
{
    static std::unique_ptr<FullPage> page;
    return page;
}

inline void LetGoOfKeptPage()
{
    KeptPage().reset();
}

/// The window of the page size asked for, kept while the next benchmark asks for the same size:
/// building a page of 100,000 takes a while. Run one size at a time (a filter of `/1000/` or
/// `/100000/`) to build each page once. The last window goes when the run ends, before the
/// registries it unregisters from.
inline FullPage& FullPageOf(int count, PageShape shape = PageShape::Flat)
{
    std::unique_ptr<FullPage>& page = KeptPage();
    static int pageCount = -1;
    static PageShape pageShape = PageShape::Flat;
    [[maybe_unused]] static const bool released = [] {
        AtRunEnd(LetGoOfKeptPage);
        return true;
    }();
    if (!page || pageCount != count || pageShape != shape) {
        page.reset();
        page = std::make_unique<FullPage>(count, shape);
        pageCount = count;
        pageShape = shape;
    }
    return *page;
}

}  // namespace marlo::bench
