// What the canvas of the real main window shows after each edit, given as a user gives it (keys,
// menu commands, the wheel), is what drawing the whole view again from the page shows: no edit
// leaves pixels of where an object was, and no object is left undrawn where it now is.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/panels/talvo_status_bar_ui.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/commands/preview_commands.h"
#include "app/workspace/document_session.h"
#include "app/workspace/session_fixture.h"
#include "app/workspace/workspace_dialog.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "cutting/layout/cut_layout.h"
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "exchange/svg/object_exporter_svg.h"
#include "foundation/images/image.h"
#include "foundation/preferences/preferences.h"
#include "geometry/math/matrix.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "imaging/dialogs/scan_cut_dialog.h"
#include "objects/draw/paint_reach.h"
#include "objects/editing/node_selection.h"
#include "objects/groups/object_group.h"
#include "objects/object_fixtures.h"
#include "objects/object_image.h"
#include "objects/operations/clipping_fixtures.h"
#include "objects/styles/stroke_style.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/curved_shape.h"
#include "support/gradient_picture.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using marlo::test::RectInches;

std::unique_ptr<CZM_TalvoObject> Filled(std::unique_ptr<CZM_TalvoObject> shape, std::uint32_t colour)
{
    shape->SetFillColor(colour);
    return shape;
}

/// A thin wedge pointing down, its tip at (x, tipY) inches: its mitred stroke's point reaches
/// far past the tip, more than its width.
std::unique_ptr<CZM_TalvoObject> Wedge(double x, double top, double tipY, double width)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo((x - 0.03) * k, top * k, CZM_PathEnd::AsIs);
    paths.LineTo((x + 0.03) * k, top * k);
    paths.LineTo(x * k, tipY * k);
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_TRUE(shape->SetStrokeWidth(width * k));
    shape->SetStrokeJoin(CZM_LineJoin::Miter);
    EXPECT_TRUE(shape->SetStrokeMiter(30.0));
    return shape;
}

/// An outline through the points (inches), open or closed, stroked `width` inches wide with the
/// join and cap given: a zigzag's corners and ends show how far each paints past its box.
std::unique_ptr<CZM_TalvoObject> Stroked(std::vector<std::pair<double, double>> points, bool closed,
                                         double width, CZM_LineJoin join, CZM_LineCap cap, double miter = 4.0)
{
    auto shape = marlo::test::MakeStrokedInches(points, closed, width, join, cap, miter);
    shape->SetFillColor(0xFFC08020);
    shape->SetStrokeColor(0xFF202080);
    return shape;
}

/// The main window, shown, over a row of squares with the second one selected.
struct EditedWindow : marlo::test::WindowFixture {
    EditedWindow()
    {
        (void)CZM_TalvoObjectOperations::Install();
        // A nudge moves further than the margin a redraw of the moved square takes around it.
        ThePreferences().arrowKeyIncrement = 3.0;
        window.ShowWorkspace();
        // Keys reach the canvas only once the window manager has made the window the active one.
        EXPECT_TRUE(marlo::test::WaitActive(window.GetWindowRef())) << "the main window never became active";
        window.SelectToolById(CZM_ToolKind::Arrow);
        CZM_TalvoPage& page = *window.GetCurrentPage();
        // Beneath the row, a larger one that the moved square lies over.
        EXPECT_TRUE(
            page.AddLayer(Filled(RectInches(0.3, 0.8, 2.0, 1.8), 0xFF20A040), CZM_LayerFlags::None, nullptr));
        for (int i = 0; i < 6; ++i) {
            const double left = 0.5 + i * 0.75;
            EXPECT_TRUE(page.AddLayer(Filled(RectInches(left, 1, left + 0.5, 1.5), 0xFF3050E0),
                                      CZM_LayerFlags::None, nullptr));
        }
        page.GetSelection().Add(page.GetRoot().GetChild(2), false, false);
        window.RedrawCanvas(false);
        QApplication::processEvents();
    }
    ~EditedWindow() { CZM_TalvoPage::SetOperationHooks(nullptr); }

    CZM_TalvoControlMatUI& Canvas() { return *window.GetMatControl(); }
    /// Takes every object off the page, the selection first.
    void EmptyPage()
    {
        CZM_TalvoPage& page = *window.GetCurrentPage();
        page.GetSelection().Clear();
        while (page.GetRoot().GetChildCount() > 0) {
            ASSERT_TRUE(page.DeleteLayer(page.GetRoot().GetChild(0), nullptr));
        }
    }
    /// Types `text` into a field of the panel and presses Return, then gives the canvas the focus.
    void Enter(CZM_DialogDriver& panel, const char* field, const char* text)
    {
        ASSERT_TRUE(panel.Type(FourCharCodeFromText(field), text)) << field;
        QWidget* edit = panel.Find(FourCharCodeFromText(field));
        ASSERT_NE(edit, nullptr) << field;
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        Canvas().GetWidget()->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
    }
    CZM_TalvoControlLayers& Layers() { return *window.GetLayersControl()->GetLayersList(); }
    /// Selects the page's object at `index` alone, with its first and third corners picked.
    void PickCorners(int index)
    {
        CZM_TalvoPage& page = *window.GetCurrentPage();
        CZM_TalvoObject* object = page.GetRoot().GetChild(index);
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.Clear();
        selection.Add(object, false, false);
        CZM_TalvoPath* path = object->GetPathList().GetPath(0);
        for (int node : {0, 2})
            selection.GetNodeSelection().ToggleNode(object, path->GetNode(node), path, CZM_NodeToggle::Add);
        (void)window.OnSelectionChanged(&selection, 0);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {})
    {
        QWidget* canvas = Canvas().GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(canvas, &press);
        QApplication::sendEvent(canvas, &release);
    }
    void Wheel(int notches)
    {
        QWidget* view = Canvas().GetViewRef();
        const QPointF at(view->width() / 3.0, view->height() / 3.0);
        QWheelEvent wheel(at, view->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &wheel);
    }
    /// A press and release of the pointer at (x0, y0) inches, dragged to (x1, y1) between them.
    void Drag(double x0, double y0, double x1, double y1)
    {
        double vx = 0;
        double vy = 0;
        Canvas().DocumentToView(x0, y0, vx, vy);
        (void)Canvas().OnMouseDown(int(vx), int(vy), 0);
        Canvas().DocumentToView(x1, y1, vx, vy);
        (void)Canvas().OnMouseMoved(int(vx), int(vy), 0);
        (void)Canvas().OnMouseReleased(int(vx), int(vy), 0);
    }
    /// Chooses a menu bar item, as a click on it does.
    void Choose(const char* command)
    {
        window.UpdateMenus();
        QAction* item = marlo::test::MenuBarItem(*window.GetWindowRef(), FourCharCodeFromText(command));
        ASSERT_NE(item, nullptr) << command;
        ASSERT_TRUE(item->isEnabled()) << command;
        item->trigger();
    }
    /// Opens a window of the Effects menu and closes it with OK, its preview on the page.
    void ApplyEffect(const char* command)
    {
        CZM_DialogDriver::WhenModalOpens(
            [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); });
        Choose(command);
    }
    /// Runs a command whose window previews its edit over the page, and closes it with OK;
    /// `checkPreview` first makes the `change` (none when empty), which shows the preview again,
    /// and holds the view with the preview against the view drawn again whole.
    void ApplyPreviewed(std::uint32_t command, bool checkPreview,
                        std::function<void(CZM_DialogDriver&)> change = {})
    {
        CZM_DialogDriver::WhenModalOpens([this, checkPreview, change](CZM_DialogDriver& d) {
            if (change) {
                change(d);
            }
            if (checkPreview) {
                const QImage shown = Canvas().CopyViewImage();
                Canvas().Redraw(1);
                EXPECT_TRUE(shown == Canvas().CopyViewImage()) << "the preview";
            }
            EXPECT_TRUE(d.Click(CommonCommand::Ok));
        });
        (void)window.OnCommand(command);
    }
    /// Chooses an item of a drop list of the properties panel, its section shown first.
    void ChooseInPanel(const char* control, int item)
    {
        marlo::test::ShowPropertiesSectionOf(*window.GetWindowRef(), control);
        ASSERT_TRUE(CZM_DialogDriver(window.GetWindowRef()).Choose(FourCharCodeFromText(control), item))
            << control;
    }
    /// Groups the text with the first of the row of squares through the Group command, the arrow
    /// chosen; answers the text's parent after it.
    CZM_TalvoObject* GroupWithASquare(CZM_TalvoObject& text)
    {
        window.SelectToolById(CZM_ToolKind::Arrow);
        CZM_TalvoPage& page = *window.GetCurrentPage();
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.Clear();
        selection.Add(&text, false, false);
        selection.Add(page.GetRoot().GetChild(1), false, false);
        EXPECT_TRUE(window.OnCommand(cmd::Group));
        return text.GetParent();
    }
    /// Marks a pixel in the top-left corner of the objects layer, under the rulers and far from
    /// the objects, that only a drawing of the whole view reaches.
    void MarkLayerCorner()
    {
        CZM_DrawContext& layer = Canvas().GetObjectsLayer();
        layer.Flush();
        const std::span<std::uint8_t> pixels = layer.GetPixels();
        std::uint8_t* at = pixels.data() + 2 * layer.GetStride() + 2 * 4;
        std::copy(at, at + 4, cornerKept.begin());
        std::copy(kCornerMark.begin(), kCornerMark.end(), at);
        layer.MarkDirty();
    }
    /// Whether the mark is still there once the event loop has run what the edit left for it, no
    /// drawing of the layer since having reached it; the pixel goes back as it was.
    bool LayerCornerKept()
    {
        RunDeferred();
        CZM_DrawContext& layer = Canvas().GetObjectsLayer();
        layer.Flush();
        const std::span<std::uint8_t> pixels = layer.GetPixels();
        std::uint8_t* at = pixels.data() + 2 * layer.GetStride() + 2 * 4;
        const bool kept = std::equal(kCornerMark.begin(), kCornerMark.end(), at);
        if (kept)
            std::copy(cornerKept.begin(), cornerKept.end(), at);
        layer.MarkDirty();
        return kept;
    }
    static constexpr std::array<std::uint8_t, 4> kCornerMark {7, 201, 13, 255};
    std::array<std::uint8_t, 4> cornerKept {};
    /// Selects the root's child alone, as a click on it would show it.
    void Select(int child) { SelectObject(*window.GetCurrentPage()->GetRoot().GetChild(child)); }
    /// Selects the object alone, wherever it lies in the page.
    void SelectObject(CZM_TalvoObject& object)
    {
        CZM_TalvoSelection& selection = window.GetCurrentPage()->GetSelection();
        selection.Clear();
        selection.Add(&object, false, false);
        (void)window.OnSelectionChanged(&selection, 0);
        Canvas().RedrawSelectionChange();
    }
    /// Runs what the edit left for the event loop, the sharp drawing after a picture shown in the
    /// page's place among it: the slices after a zoom step wait a frame after the stand-in is
    /// painted, the area of a move shown from its picture is drawn right after the paint.
    void RunDeferred()
    {
        QApplication::processEvents();
        // Only a drawing that never ends reaches the bound: a loaded machine draws the slices of
        // a large page in seconds.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Canvas().IsSharpening() && std::chrono::steady_clock::now() < deadline) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        }
    }
    /// The objects layer against the page drawn whole into a surface of its own, so that the
    /// layer and the pictures kept beside it stay as the step left them; and the view against
    /// that drawing composed as the canvas composes it: the selection over it, the rulers over
    /// both (a frame zoomed in reaches under the left ruler).
    void ExpectAsDrawnAside(const char* step)
    {
        const QImage shown = Canvas().CopyViewImage();
        CZM_DrawContext& whole = Canvas().GetBackgroundSnapshot();
        Canvas().DrawDocument(whole, 255);
        EXPECT_TRUE(ScreenImage(Canvas().GetObjectsLayer()) == ScreenImage(whole)) << step;
        CZM_DrawContext& composed = Canvas().GetComposedView();
        whole.PaintOnto(0, 0, composed);
        Canvas().DrawSelection(composed);
        Canvas().DrawRulerMarkers(false);
        EXPECT_TRUE(shown == Canvas().CopyViewImage()) << step;
    }
    /// After a step (an undo when `undone`): the event loop's deferred work run, the view as
    /// ExpectAsDrawnAside checks it, and whether the picture kept on the other side of the step on
    /// top of the stack it went to stands for the page there.
    void ExpectStepAsDrawnAside(const char* step, bool undone, bool keeps)
    {
        RunDeferred();
        EXPECT_FALSE(Canvas().IsSharpening()) << step;
        ExpectAsDrawnAside(step);
        const CZM_UndoManager_Talvo& manager = *window.GetUndoManager();
        const CZM_UndoAction* across = undone ? manager.GetRedoAction() : manager.GetUndoAction();
        EXPECT_EQ(Canvas().ArmPictureAcross(across, !undone), keeps) << step;
    }
    /// The view as the edit left it, once the event loop has run what it deferred, against the
    /// view drawn again whole, mat included.
    void ExpectAsDrawnWhole(const char* step)
    {
        RunDeferred();
        EXPECT_FALSE(Canvas().IsSharpening()) << step;
        const QImage shown = Canvas().CopyViewImage();
        Canvas().Redraw(1);
        const QImage whole = Canvas().CopyViewImage();
        ASSERT_FALSE(whole.isNull()) << step;
        EXPECT_TRUE(shown == whole) << step;
    }
};

/// A step of a test that moves everything and goes back and forth over the move: after it, whether
/// it left the page as it was before its move (`undone`) and whether the picture kept on its other
/// side stands for the page there (`keeps`).
struct StepAcross {
    const char* name;
    std::function<void(EditedWindow&)> edit;
    bool keeps;
    bool undone;
};

/// Runs each step in turn, checking the view after it as ExpectStepAsDrawnAside does.
void RunStepsAcross(EditedWindow& f, std::span<const StepAcross> steps)
{
    for (const StepAcross& step : steps) {
        step.edit(f);
        f.ExpectStepAsDrawnAside(step.name, step.undone, step.keeps);
    }
}

/// One step of a table of edits made through the window, named for the failure message.
struct EditStep {
    const char* name;
    std::function<void(EditedWindow&)> edit;
};

/// The Rotate window's angle set to 37 degrees, and OK.
void RotateInTheWindow(EditedWindow& w)
{
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.Type(FourCharCode("eOra"), "37"));
        EXPECT_TRUE(d.Click(CommonCommand::Ok));
    });
    (void)w.window.OnCommand(cmd::Rotate);
}

TEST(CanvasAfterEditTest, EveryEditShowsWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    const EditStep steps[] = {
        {"nudge", [](EditedWindow& w) { w.Key(Qt::Key_Right); }},
        {"nudge down", [](EditedWindow& w) { w.Key(Qt::Key_Down); }},
        {"undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"flip", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::FlipHorizontal); }},
        {"flip vertically", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::FlipVertical); }},
        {"undo of the flip", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"paste",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Copy);
             (void)w.window.OnCommand(cmd::Paste);
         }},
        {"paste again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Paste); }},
        {"undo of the paste", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the paste", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"cut", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Cut); }},
        {"undo of the cut", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"duplicate",
         [](EditedWindow& w) {
             CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(FourCharCode("ok  ")); });
             (void)w.window.OnCommand(cmd::Duplicate);
         }},
        {"undo of the duplicate", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"send to back", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SendToBack); }},
        {"undo of the send to back", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the send to back", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"duplicate in the layers menu",
         [](EditedWindow& w) { (void)w.window.OnCommand(cmd::LayerDuplicate); }},
        {"nudge of the original from under its copy", [](EditedWindow& w) { w.Key(Qt::Key_Right); }},
        {"undo of the nudge", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"undo of the layers menu's duplicate", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"bring to front", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::BringToFront); }},
        {"hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::HideSelected); }},
        {"undo of the hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of the hide again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"lock", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::LockSelected); }},
        {"undo of the lock", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a new folder", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::LayerNewFolder); }},
        {"undo of the new folder", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the new folder", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of the new folder again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"hidden in the layer properties",
         [](EditedWindow& w) {
             CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
                 EXPECT_TRUE(d.Click(FourCharCode("cLps")));
                 EXPECT_TRUE(d.Click(CommonCommand::Ok));
             });
             (void)w.window.OnCommand(cmd::LayerProperties);
         }},
        {"undo of the layer properties", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a drop on top in the layers list", [](EditedWindow& w) { (void)w.Layers().MoveRow(0, 0); }},
        {"undo of the drop", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the drop", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"a layer colour in the layers list",
         [](EditedWindow& w) {
             w.Layers().SetColorPicker([](std::uint32_t) { return std::optional<std::uint32_t>(0x20A0F0); });
             (void)w.Layers().OnMouseDown(48, CZM_TalvoControlLayersUI::kRowHeight / 2, 0);
         }},
        {"undo of the colour", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"group", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Group); }},
        {"ungroup", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Ungroup); }},
        {"undo of the ungroup", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"split a square at two corners",
         [](EditedWindow& w) {
             w.PickCorners(3);
             (void)w.window.OnCommand(cmd::SplitPath);
         }},
        {"undo of the split", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the split", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"corners made smooth",
         [](EditedWindow& w) {
             w.PickCorners(4);
             (void)w.window.OnCommand(cmd::NodesToSmooth);
         }},
        {"undo of the smooth corners", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"fill the cutting area with copies",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Copy);
             (void)w.window.OnCommand(cmd::PasteFill);
         }},
        {"undo of the fill", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        // The preview checked draws the whole view at last, the one not checked leaves its part.
        {"offset, its preview checked",
         [](EditedWindow& w) {
             w.Select(3);
             w.ApplyPreviewed(cmd::Offset, true);
         }},
        {"undo of that offset", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"offset", [](EditedWindow& w) { w.ApplyPreviewed(cmd::Offset, false); }},
        {"undo of the offset", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the offset", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"wave, its preview checked",
         [](EditedWindow& w) {
             w.Select(4);
             w.ApplyPreviewed(cmd::Wave, true);
         }},
        {"undo of that wave", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        // A high wave shown first leaves pixels well outside the low one that replaces it.
        {"wave made low again, its preview checked",
         [](EditedWindow& w) {
             w.ApplyPreviewed(cmd::Wave, true, [](CZM_DialogDriver& d) {
                 for (const char* amplitude : {"2", "0.05"}) {
                     EXPECT_TRUE(d.Type(FourCharCode("eAmp"), amplitude));
                     EXPECT_TRUE(d.Click(FourCharCode("bUpd")));
                 }
             });
         }},
        {"undo of the low wave", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"wave", [](EditedWindow& w) { w.ApplyPreviewed(cmd::Wave, false); }},
        {"undo of the wave", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the wave", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"select all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"nudge of all", [](EditedWindow& w) { w.Key(Qt::Key_Left); }},
        {"undo of that", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of that", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of that again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"deselect all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::DeselectAll); }},
        {"select all again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"zoom in", [](EditedWindow& w) { w.Wheel(1); }},
        {"delete", [](EditedWindow& w) { w.Key(Qt::Key_Delete); }},
        {"undo of the delete", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"zoom out", [](EditedWindow& w) { w.Wheel(-1); }},
        {"redo of the delete", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of the delete again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        // With the node tool chosen, which undo and redo choose again.
        {"delete of two corners with the node tool",
         [](EditedWindow& w) {
             w.window.SelectToolById(CZM_ToolKind::ArrowNode);
             w.PickCorners(3);
             w.Key(Qt::Key_Delete);
         }},
        {"undo of the corners' delete", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the corners' delete", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"delete with the distort tool",
         [](EditedWindow& w) {
             w.window.SelectToolById(CZM_ToolKind::Distort);
             w.Key(Qt::Key_Delete);
         }},
        {"the knife across the last square",
         [](EditedWindow& w) {
             w.window.SelectToolById(CZM_ToolKind::Cut);
             w.Drag(4.1, 1.2, 4.9, 1.2);
         }},
        {"undo of the knife", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the knife", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        // A click that selects moves nothing: the picture of the page stands.
        {"a click on a square",
         [](EditedWindow& w) {
             w.window.SelectToolById(CZM_ToolKind::Arrow);
             w.Drag(2.25, 1.25, 2.25, 1.25);
         }},
        {"a click on the square beneath the row", [](EditedWindow& w) { w.Drag(0.4, 1.7, 0.4, 1.7); }},
        {"a click beside everything", [](EditedWindow& w) { w.Drag(3.0, 3.5, 3.0, 3.5); }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
}

// A step whose result covers most of the view paints what it adds over the picture of the page,
// and its undo and redo show the picture kept on the step's other side. Each check draws the page
// whole into a surface of its own, so that the pictures kept stay as the steps left them; the
// changes between the steps (outside undo, drawn or not, a zoom) must each make the canvas draw.
// The eraser shows the bare mat through its stamps while it drags; after the release the view
// shows the page, erased where the stamps touched it, as a whole drawing does.
TEST(CanvasAfterEditTest, AnEraserDragShowsWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    const auto erase = [](double x0, double y0, double x1, double y1) {
        return [=](EditedWindow& w) {
            w.window.SelectToolById(CZM_ToolKind::Erase);
            w.Drag(x0, y0, x1, y1);
            w.window.SelectToolById(CZM_ToolKind::Arrow);
        };
    };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const EditStep steps[] = {
        {"across two squares and the one beneath", erase(0.4, 1.25, 1.6, 1.3)},
        {"undo", undo},
        {"redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"over the bare mat", erase(4.0, 3.0, 5.0, 3.5)},
        {"through the middle of a square", erase(3.1, 1.2, 3.3, 1.3)},
        {"undo", undo},
    };
    const int position = f.window.GetUndoManager()->GetPosition();
    for (const EditStep& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
    EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), position + 1);
}

// The eraser cuts shapes, never a picture: a drag across a picture leaves it whole, in the page
// and on the view, and a drag across a picture and a shape cuts the shape alone.
TEST(CanvasAfterEditTest, AnEraserDragLeavesAPictureWhole)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    CZM_Image pixels;
    ASSERT_TRUE(pixels.Create(100, 100, 24));
    pixels.Fill(0xFF406080);
    auto made = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(made->SetImage(pixels, CZM_SetImageFlags::Store));
    auto* picture = made.get();
    ASSERT_TRUE(page.AddLayer(std::move(made), CZM_LayerFlags::None, nullptr));
    ASSERT_TRUE(picture->SetPosition(4.0, 2.2));
    ASSERT_TRUE(picture->SetSize(1.0, 1.0));
    // A square in front of the picture's left part, taller than the eraser is wide.
    ASSERT_TRUE(
        page.AddLayer(Filled(RectInches(3.7, 2.4, 4.2, 3.0), 0xFF3050E0), CZM_LayerFlags::None, nullptr));
    CZM_TalvoObject* square = page.GetRoot().GetChild(page.GetRoot().GetChildCount() - 1);
    page.GetSelection().Clear();
    f.window.RedrawCanvas(false);
    f.ExpectAsDrawnWhole("the picture laid");
    f.window.SelectToolById(CZM_ToolKind::Erase);
    const std::filesystem::path stored = picture->GetStoredPath();
    const CZM_Bounds box = picture->GetTightBox();
    const auto expectPictureWhole = [&](const char* step) {
        ASSERT_EQ(page.GetRoot().GetChild(7), picture) << step;
        EXPECT_EQ(picture->GetKind(), CZM_ObjectKind::Image) << step;
        EXPECT_EQ(static_cast<const std::filesystem::path&>(picture->GetStoredPath()), stored) << step;
        EXPECT_EQ(picture->GetTightBox(), box) << step;
        CZM_Image kept;
        ASSERT_TRUE(picture->LoadStoredImage(kept)) << step;
        std::uint32_t pixel = 0;
        ASSERT_TRUE(kept.GetPixel(70, 50, pixel)) << step;
        EXPECT_EQ(pixel & 0xFFFFFF, 0x406080U) << step;
    };
    const int position = f.window.GetUndoManager()->GetPosition();
    const QImage before = f.Canvas().CopyViewImage();
    double vx = 0;
    double vy = 0;
    f.Canvas().DocumentToView(4.7, 2.7, vx, vy);
    const QPoint onThePicture {static_cast<int>(vx), static_cast<int>(vy)};

    f.Drag(4.5, 2.7, 4.9, 2.7);
    expectPictureWhole("across the picture");
    EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), position) << "nothing erased, no step";
    EXPECT_TRUE(f.Canvas().CopyViewImage() == before) << "the mat the stamps showed is gone";
    f.ExpectAsDrawnWhole("across the picture");

    f.Drag(3.5, 2.7, 4.9, 2.7);
    expectPictureWhole("across the square and the picture");
    EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), position + 1);
    square = page.GetRoot().GetChild(8);
    EXPECT_EQ(square->GetPathCount(true), 2) << "the square cut in two";
    EXPECT_EQ(f.Canvas().CopyViewImage().pixel(onThePicture), before.pixel(onThePicture));
    f.ExpectAsDrawnWhole("across the square and the picture");
    (void)f.window.OnCommand(cmd::Undo);
    expectPictureWhole("undone");
    EXPECT_EQ(page.GetRoot().GetChild(8)->GetPathCount(true), 1) << "undone";
    f.ExpectAsDrawnWhole("undone");
}

TEST(CanvasAfterEditTest, StepsOverMostOfTheViewShowWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    CZM_Image photo;
    ASSERT_TRUE(photo.Create(300, 300, 24));
    photo.Fill(0xFFC0D0E0);
    const std::filesystem::path photoPath = f.temp / "mat.png";
    ASSERT_TRUE(photo.SavePng(photoPath));
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
    // The square beneath the row, which the copies cover in places.
    const auto recolour = [](EditedWindow& w, bool drawn) {
        CZM_TalvoObject& square = *w.window.GetCurrentPage()->GetRoot().GetChild(0);
        square.SetFillColor(drawn ? 0xFFE03030 : 0xFF30E0E0);
        if (drawn) {
            CZM_TalvoObject* const objects[] = {&square};
            w.Canvas().RedrawArea(*PaintReachOf(objects));
        }
    };
    const EditStep steps[] = {
        {"fill the cutting area with copies",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Copy);
             (void)w.window.OnCommand(cmd::PasteFill);
         }},
        {"undo of the fill", undo},
        {"redo of the fill", redo},
        {"undo of the fill again", undo},
        {"redo of the fill again", redo},
        {"a recolour beneath the copies outside undo, drawn, then the undo",
         [&](EditedWindow& w) {
             recolour(w, true);
             undo(w);
         }},
        {"redo after a whole drawing", redo},
        {"a recolour outside undo, not drawn, then the undo",
         [&](EditedWindow& w) {
             recolour(w, false);
             undo(w);
         }},
        {"redo", redo},
        {"a zoom step, then the undo",
         [&](EditedWindow& w) {
             w.Wheel(1);
             undo(w);
         }},
        {"a zoom step back, then the redo",
         [&](EditedWindow& w) {
             w.Wheel(-1);
             redo(w);
         }},
        {"the outline view, then the undo",
         [&](EditedWindow& w) {
             ThePreferences().outlinesOnly = true;
             w.window.RedrawCanvas(false);
             undo(w);
         }},
        {"the outline view left, then the redo",
         [&](EditedWindow& w) {
             ThePreferences().outlinesOnly = false;
             w.window.RedrawCanvas(false);
             redo(w);
         }},
        {"a fill on top of the fill", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::PasteFill); }},
        {"its undo", undo},
        {"the undo of the first fill", undo},
        {"both redone",
         [&](EditedWindow& w) {
             redo(w);
             redo(w);
         }},
        {"a scanned mat placed over everything",
         [&](EditedWindow& w) {
             CZM_DialogDriver::WhenModalOpens([&photoPath](CZM_DialogDriver& d) {
                 auto* wizard = dynamic_cast<CZM_TalvoScanCutDialog*>(CZM_Dialog::FromRootWidget(d.Window()));
                 ASSERT_NE(wizard, nullptr);
                 EXPECT_TRUE(wizard->ChooseSourcePicture(photoPath));
                 (void)d.Click(FourCharCode("cMrk"));  // no marks to pick: the mat's corners
                 (void)d.Click(FourCharCode("ok  "));
             });
             (void)w.window.OnCommand(cmd::ScanToCut);
         }},
        {"undo of the scan", undo},
        {"redo of the scan", redo},
        // The scan covers the mat: the picture after it is the same without the grid.
        {"the grid hidden, then the undo of the scan",
         [&](EditedWindow& w) {
             ThePreferences().showGrid = false;
             w.Canvas().Redraw(1);
             undo(w);
         }},
        {"the grid shown, then the redo",
         [&](EditedWindow& w) {
             ThePreferences().showGrid = true;
             w.Canvas().Redraw(1);
             redo(w);
         }},
        {"undo of the scan again", undo},
        {"a recolour beneath the scan outside undo, drawn, then its redo",
         [&](EditedWindow& w) {
             recolour(w, true);
             redo(w);
         }},
        {"undo of the scan after a whole drawing", undo},
    };
    for (const auto& step : steps) {
        step.edit(f);
        QApplication::processEvents();
        f.ExpectAsDrawnAside(step.name);
    }
    f.ExpectAsDrawnWhole("at the end");
}

// A stroke paints past its object's box: an edit beside a wide stroke, or of the object that has
// one, draws again as far as the stroke reaches, on either side of the part it changed.
TEST(CanvasAfterEditTest, WideStrokesAreDrawnAgainAsFarAsTheyReach)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    // A bar far to the right of the selected square paints over it with its stroke, and the
    // square's neighbour has one wider than the gap between them.
    auto bar = RectInches(6.0, 1.0, 6.1, 1.5);
    ASSERT_TRUE(bar->SetStrokeWidth(9.0 * CZM_TalvoObject::kUnitsPerInch));
    EXPECT_TRUE(page.AddLayer(std::move(bar), CZM_LayerFlags::None, nullptr));
    ASSERT_TRUE(page.GetRoot().GetChild(3)->SetStrokeWidth(0.6 * CZM_TalvoObject::kUnitsPerInch));
    // Above the selected square, a wedge whose mitred point, three quarters of an inch past its
    // tip, paints into the square.
    EXPECT_TRUE(page.AddLayer(Wedge(1.5, 0.0, 0.45, 0.1), CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    QApplication::processEvents();
    const EditStep steps[] = {
        {"nudge under the stroke", [](EditedWindow& w) { w.Key(Qt::Key_Right); }},
        {"undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"nudge of the stroked square",
         [](EditedWindow& w) {
             w.Select(3);
             w.Key(Qt::Key_Down);
         }},
        {"its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"its flip", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::FlipVertical); }},
        {"delete of the stroked square", [](EditedWindow& w) { w.Key(Qt::Key_Delete); }},
        {"its undo again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"nudge under the mitre's point",
         [](EditedWindow& w) {
             w.Select(2);
             w.Key(Qt::Key_Down);
         }},
        {"and its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        // A drag's release draws again where the dragged square lay and where it lands.
        {"a drag of the stroked square", [](EditedWindow& w) { w.Drag(2.25, 1.25, 2.7, 1.9); }},
        {"the drag's undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a drag under the mitre's point and under the stroke",
         [](EditedWindow& w) { w.Drag(1.5, 1.25, 1.6, 1.1); }},
        {"a drag of the square away from both", [](EditedWindow& w) { w.Drag(1.6, 1.1, 1.4, 2.6); }},
        // Drawn sharply in bands after a zoom step: the strokes reach into bands their boxes do not.
        {"zoom in, drawn sharply after",
         [](EditedWindow& w) {
             w.Canvas().SetDeferredDrawThreshold(0.0);
             w.Wheel(1);
             EXPECT_TRUE(w.Canvas().IsSharpening());
         }},
        {"zoom in again", [](EditedWindow& w) { w.Wheel(1); }},
        {"zoom out", [](EditedWindow& w) { w.Wheel(-1); }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
}

// A group's members may paint past its box: their mitred points, and a stroke wider than the
// others'. A band of a whole drawing, or a part drawn again, that they reach into paints them,
// however far the group's box lies.
TEST(CanvasAfterEditTest, TheStrokesOfAGroupsMembersAreDrawnWhereverTheyReach)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    // Above the fourth square, two wedges stroked alike, their points an inch and a half past
    // their tips, over the square.
    auto wedges = std::make_unique<CZM_TalvoObjectGroup>();
    for (const double x : {2.9, 3.1}) {
        auto wedge = Wedge(x, -0.6, -0.15, 0.2);
        wedge->SetStrokeColor(0xFF202080);
        (void)wedges->AddChild(std::move(wedge));
    }
    EXPECT_TRUE(page.AddLayer(std::move(wedges), CZM_LayerFlags::None, nullptr));
    // Above the fifth, a small square whose stroke, four inches wide, reaches over it, grouped
    // with one of the thin stroke every shape starts with.
    auto mixed = std::make_unique<CZM_TalvoObjectGroup>();
    auto wide = RectInches(4.0, -0.9, 4.1, -0.8);
    wide->SetStrokeColor(0xFF208020);
    EXPECT_TRUE(wide->SetStrokeWidth(4.0 * CZM_TalvoObject::kUnitsPerInch));
    wide->SetStrokeJoin(CZM_LineJoin::Round);
    CZM_TalvoObject* wideMember = mixed->AddChild(std::move(wide));
    (void)mixed->AddChild(RectInches(4.3, -0.9, 4.4, -0.8));
    EXPECT_TRUE(page.AddLayer(std::move(mixed), CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    const auto nudge = [](int child) {
        return [child](EditedWindow& w) {
            w.Select(child);
            w.Key(Qt::Key_Down);
        };
    };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const EditStep steps[] = {
        {"nudge under the points", nudge(4)},
        {"its undo", undo},
        {"its redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"nudge under the wide stroke", nudge(5)},
        {"the undo of that nudge", undo},
        // The member alone, which reaches as far as its own stroke.
        {"the square of the wide stroke nudged",
         [wideMember](EditedWindow& w) {
             w.SelectObject(*wideMember);
             w.Key(Qt::Key_Left);
         }},
        {"its undo", undo},
        {"its redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
    f.Canvas().SetDrawThreads(1);
    f.Canvas().Redraw(1);
    const QImage single = f.Canvas().CopyViewImage();
    f.Canvas().SetDrawThreads(8);
    f.Canvas().Redraw(1);
    EXPECT_TRUE(single == f.Canvas().CopyViewImage()) << "the whole view in bands against one thread";
}

// Close, Join and Separate Ends change nothing on a closed square: the objects are not drawn
// again, no step is left, and the view shows the selection as it now stands (Separate Ends lets
// go of it). On an open path Close changes it, and the part drawn again shows it closed.
TEST(CanvasAfterEditTest, PathCommandsThatChangeNothingDrawNoObjectAgain)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    const CZM_UndoManager_Talvo& undo = *f.window.GetUndoManager();
    for (const std::uint32_t command : {cmd::ClosePath, cmd::JoinPaths, cmd::SeparatePathEnds}) {
        f.Select(2);
        const std::uint64_t draws = f.Canvas().ObjectsLayerDrawCount();
        const int position = undo.GetPosition();
        (void)f.window.OnCommand(command);
        EXPECT_EQ(f.Canvas().ObjectsLayerDrawCount(), draws) << FourCharText(command);
        EXPECT_EQ(undo.GetPosition(), position) << FourCharText(command);
        EXPECT_EQ(page.GetSelection().IsEmpty(), command == cmd::SeparatePathEnds) << FourCharText(command);
        f.ExpectAsDrawnWhole(FourCharText(command).c_str());
    }
    EXPECT_TRUE(page.AddLayer(
        Stroked({{3.0, 2.2}, {3.5, 2.6}, {4.0, 2.2}}, false, 0.05, CZM_LineJoin::Miter, CZM_LineCap::Butt),
        CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    f.Select(page.GetRoot().GetChildCount() - 1);
    const int position = undo.GetPosition();
    (void)f.window.OnCommand(cmd::ClosePath);
    EXPECT_EQ(undo.GetPosition(), position + 1);
    EXPECT_TRUE(
        page.GetRoot().GetChild(page.GetRoot().GetChildCount() - 1)->GetPathList().GetPath(0)->IsClosed());
    f.ExpectAsDrawnWhole("close of an open path");
    (void)f.window.OnCommand(cmd::Undo);
    f.ExpectAsDrawnWhole("its undo");
}

// A group of many small squares under the row: a part drawn again around an edit beside it, or of
// one of its members, walks only the members near that part.
TEST(CanvasAfterEditTest, EditsOverALargeGroupShowWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 1200; ++i) {
        const double left = 0.2 + (i % 60) * 0.08;
        const double top = 0.9 + (i / 60) * 0.08;
        (void)group->AddChild(Filled(RectInches(left, top, left + 0.05, top + 0.05), 0xFFE04030));
    }
    CZM_TalvoObject* members = group.get();
    EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    members->SendToBack();
    // Beside it, a group of three that a duplicate of all its members takes off the page.
    auto three = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 3; ++i)
        (void)three->AddChild(Filled(RectInches(3.0 + i * 0.2, 0.3, 3.15 + i * 0.2, 0.6), 0xFF8040C0));
    CZM_TalvoObject* few = three.get();
    EXPECT_TRUE(page.AddLayer(std::move(three), CZM_LayerFlags::None, nullptr));
    // And a group holding a group of two squares and a square.
    auto pair = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 2; ++i)
        (void)pair->AddChild(Filled(RectInches(4.2 + i * 0.2, 0.3, 4.35 + i * 0.2, 0.45), 0xFF30A060));
    auto nest = std::make_unique<CZM_TalvoObjectGroup>();
    CZM_TalvoObject* inner = nest->AddChild(std::move(pair));
    (void)nest->AddChild(Filled(RectInches(4.2, 0.55, 4.35, 0.7), 0xFF30A060));
    EXPECT_TRUE(page.AddLayer(std::move(nest), CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    QApplication::processEvents();
    // Duplicate through its window, two columns: the first copies where the members were.
    const auto duplicateTwice = [](EditedWindow& w) {
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
            (void)d.Type(FourCharCode("eCol"), "2");
            (void)d.Type(FourCharCode("eRow"), "1");
            d.Click(FourCharCode("ok  "));
        });
        (void)w.window.OnCommand(cmd::Duplicate);
    };
    const EditStep steps[] = {
        {"nudge over the group", [](EditedWindow& w) { w.Key(Qt::Key_Right); }},
        {"undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"delete over the group", [](EditedWindow& w) { w.Key(Qt::Key_Delete); }},
        {"its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a member nudged",
         [members](EditedWindow& w) {
             w.SelectObject(*members->GetChild(70));
             w.Key(Qt::Key_Down);
         }},
        {"its undo too", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"its redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"and its undo again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a member at the group's edge flipped",
         [members](EditedWindow& w) {
             w.SelectObject(*members->GetChild(0));
             (void)w.window.OnCommand(cmd::FlipHorizontal);
         }},
        {"the flip undone", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"the flip redone", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"the member at the edge nudged out", [](EditedWindow& w) { w.Key(Qt::Key_Left); }},
        {"and back in by its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"the flip undone too", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a square in a group in a group nudged",
         [inner](EditedWindow& w) {
             w.SelectObject(*inner->GetChild(1));
             w.Key(Qt::Key_Right);
         }},
        {"and flipped", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::FlipVertical); }},
        {"the flip of the square inside undone",
         [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"its nudge undone", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"both redone",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Redo);
             (void)w.window.OnCommand(cmd::Redo);
         }},
        {"a member deleted",
         [members](EditedWindow& w) {
             w.SelectObject(*members->GetChild(75));
             w.Key(Qt::Key_Delete);
         }},
        {"and put back", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"a member duplicated",
         [members, duplicateTwice](EditedWindow& w) {
             w.SelectObject(*members->GetChild(80));
             duplicateTwice(w);
         }},
        {"the duplicate undone", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"the duplicate redone", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"the duplicate undone again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"every member of the group of three duplicated",
         [few, duplicateTwice](EditedWindow& w) {
             CZM_TalvoSelection& selection = w.window.GetCurrentPage()->GetSelection();
             selection.Clear();
             for (const auto& member : few->Children())
                 selection.Add(member.get(), false, false);
             (void)w.window.OnSelectionChanged(&selection, 0);
             w.Canvas().RedrawSelectionChange();
             duplicateTwice(w);
         }},
        {"the group of three put back", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"and taken apart again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"and put back again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        // The group's row opened in the Layers panel: a click on its front-most member's row
        // selects that member alone, and one past the rows selects nothing.
        {"a member chosen in the Layers panel",
         [members](EditedWindow& w) {
             members->SetExpanded(true);
             CZM_TalvoControlLayers& list = w.Layers();
             int row = 0;
             while (row < list.GetRowCount() && list.GetRowAt(row) != members)
                 ++row;
             const int y = (row + 1) * CZM_TalvoControlLayersUI::kRowHeight
                 + CZM_TalvoControlLayersUI::kRowHeight / 2;
             (void)list.OnMouseDown(200, y, 0);
             list.OnMouseUp(200, y, 0);
             QApplication::processEvents();
             const CZM_ObjectList chosen = w.window.GetCurrentPage()->GetSelection().Objects();
             ASSERT_EQ(chosen.size(), 1u);
             EXPECT_EQ(chosen.front(), members->GetChild(members->GetChildCount() - 1));
         }},
        {"it locked", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::LockSelected); }},
        {"its lock undone", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"it hidden", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::HideSelected); }},
        {"shown again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"nothing chosen in the Layers panel",
         [](EditedWindow& w) {
             CZM_TalvoControlLayers& list = w.Layers();
             const int y = list.GetRowCount() * CZM_TalvoControlLayersUI::kRowHeight + 2;
             (void)list.OnMouseDown(200, y, 0);
             list.OnMouseUp(200, y, 0);
             QApplication::processEvents();
             EXPECT_TRUE(w.window.GetCurrentPage()->GetSelection().IsEmpty());
         }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
}

// The undo and redo of a step on thousands of objects in a corner of a page of twice as many draw
// again only where the step's objects were and are, as a whole drawing shows them. Two squares
// apart from the block, the first and the last selected, are each alone in reaching one side of
// where the step draws: a turn or an alignment that left out where one of them was or is would
// leave its old pixels, or miss its new ones.
TEST(CanvasAfterEditTest, ALargeStepInACornerOfAPageOfTwiceAsManyDrawsItsAreaAsAWholeDrawingShowsIt)
{
    EditedWindow f;
    f.EmptyPage();
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    constexpr int kColumns = 100;
    constexpr int kRows = 90;
    constexpr int kBlock = 65;  // rows and columns of the corner's block: 4,225 squares
    constexpr double kPitch = 0.02;
    const auto square = [&](double left, double top, double side, std::uint32_t colour) {
        EXPECT_TRUE(page.AddLayer(Filled(RectInches(left, top, left + side, top + side), colour),
                                  CZM_LayerFlags::None, nullptr));
        return page.GetRoot().GetChild(page.GetRoot().GetChildCount() - 1);
    };
    CZM_TalvoObject* right = square(2.7, 1.0, 0.1, 0xFFE04030);
    std::vector<CZM_TalvoObject*> block;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            CZM_TalvoObject* each = square(0.5 + column * kPitch, 1.0 + row * kPitch, 0.015, 0xFF3050E0);
            if (row < kBlock && column < kBlock)
                block.push_back(each);
        }
    CZM_TalvoObject* below = square(0.5, 3.0, 0.1, 0xFF20A040);
    const auto selectCorner = [&] {
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.Clear();
        selection.Add(right, false, false);
        for (CZM_TalvoObject* each : block)
            selection.Add(each, false, false);
        selection.Add(below, false, false);
        (void)f.window.OnSelectionChanged(&selection, 0);
        f.Canvas().RedrawSelectionChange();
    };
    f.window.RedrawCanvas(false);
    f.RunDeferred();
    const struct {
        const char* name;
        std::function<void(EditedWindow&)> step;
    } steps[] = {
        {"align left", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::AlignLeft); }},
        {"rotate", RotateInTheWindow},
        {"flip", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::FlipVertical); }},
        {"hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::HideSelected); }},
    };
    for (const auto& each : steps) {
        selectCorner();
        f.RunDeferred();
        const std::string name = each.name;
        each.step(f);
        f.ExpectAsDrawnWhole(each.name);
        for (const auto& [what, command] :
             {std::pair {"its undo", cmd::Undo}, {"its redo", cmd::Redo}, {"its undo again", cmd::Undo}}) {
            f.MarkLayerCorner();
            (void)f.window.OnCommand(command);
            EXPECT_TRUE(f.LayerCornerKept()) << name << ": " << what << " drew the whole view";
            f.ExpectAsDrawnWhole((name + ": " + what).c_str());
        }
    }
}

// A deletion or a cut of many members of a group keeps the picture of the page before it, and its
// undo and redo show the picture kept on the step's other side; a change no step records, or a
// deletion of a few, leaves the page to be drawn again.
TEST(CanvasAfterEditTest, ADeletionOfManyObjectsShowsWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 600; ++i) {
        const double left = 0.2 + (i % 60) * 0.08;
        const double top = 1.9 + (i / 60) * 0.08;
        (void)group->AddChild(Filled(RectInches(left, top, left + 0.05, top + 0.05), 0xFFE04030 + i));
    }
    // A square under the members, where their undo draws again.
    auto under = Filled(RectInches(1.0, 2.0, 1.3, 2.3), 0xFF208040);
    CZM_TalvoObject& square = *under;
    EXPECT_TRUE(page.AddLayer(std::move(under), CZM_LayerFlags::None, nullptr));
    EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    QApplication::processEvents();
    // The first `count` members, or every one, selected inside the group, the page's last object
    // (an undo that reads its step's file puts back another group than the one it took out).
    const auto select = [](EditedWindow& w, std::size_t count) {
        const CZM_TalvoObject& root = w.window.GetCurrentPage()->GetRoot();
        const CZM_TalvoObject& members = *root.GetChild(root.GetChildCount() - 1);
        CZM_TalvoSelection& selection = w.window.GetCurrentPage()->GetSelection();
        selection.Clear();
        for (std::size_t i = 0; i < members.Children().size() && i < count; ++i)
            selection.Add(members.Children()[i].get(), true, true);
        (void)w.window.OnSelectionChanged(&selection, 0);
        w.Canvas().RedrawSelectionChange();
    };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
    const StepAcross steps[] = {
        {"delete of every member",
         [&](EditedWindow& w) {
             select(w, 600);
             w.Key(Qt::Key_Delete);
         },
         true, false},
        {"its undo", undo, true, true},
        {"its redo", redo, true, false},
        {"a square recoloured outside undo, then the undo",
         [&](EditedWindow& w) {
             square.SetFillColor(0xFF30E0E0);
             undo(w);
         },
         false, true},
        {"cut of the first 400",
         [&](EditedWindow& w) {
             select(w, 400);
             (void)w.window.OnCommand(cmd::Cut);
         },
         true, false},
        {"its undo", undo, true, true},
        {"delete of the first 20",
         [&](EditedWindow& w) {
             select(w, 20);
             w.Key(Qt::Key_Delete);
         },
         false, false},
        {"and its undo", undo, false, true},
    };
    RunStepsAcross(f, steps);
    f.ExpectAsDrawnWhole("at the end");
}

// The steps of a turn of the wheel come a few milliseconds apart: each is painted as its stand-in,
// and the slices start only a frame after the last paint, so none is drawn for a step that the
// next one replaces.
TEST(CanvasAfterEditTest, AStandInIsPaintedBeforeItsSlicesStart)
{
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::milliseconds(CZM_TalvoControlMatUI::kSharpAfterPaintMs);
    // What is seen once the frame is over tells nothing: a machine that holds the test up that
    // long between a paint and the next step or the look has its turn of the wheel tried again, in
    // a window of its own (the held-up paint's slices may have drawn its view sharp, and a step
    // back to a view drawn sharp shows that drawing, kept). Each turn goes in, out and in again:
    // only its middle step lands where a view is kept.
    bool looked = false;
    for (int turn = 0; turn < 10 && !looked; ++turn) {
        EditedWindow f;
        f.Canvas().SetDeferredDrawThreshold(0.0);
        Clock::time_point painting;
        bool heldUp = false;
        std::vector<int> notSharpening;
        for (int step = 0; step < 3; ++step) {
            f.Wheel(step == 1 ? -1 : 1);
            heldUp = heldUp || (step > 0 && Clock::now() >= painting + frame);
            if (step != 1 && !f.Canvas().IsSharpening()) {
                notSharpening.push_back(step);
            }
            painting = Clock::now();
            QApplication::processEvents();
        }
        // Well within the frame the slices wait for, the event loop has run all it may run now.
        while (Clock::now() - painting < frame / 2) {
            QApplication::processEvents();
        }
        const bool sharpening = f.Canvas().IsSharpening();
        if (!heldUp && Clock::now() < painting + frame) {
            for (const int step : notSharpening) {
                ADD_FAILURE() << "step " << step << " shown as its stand-in";
            }
            EXPECT_TRUE(sharpening) << "no slice before the frame after the paint";
            looked = true;
        }
        f.ExpectAsDrawnWhole("after the turn of the wheel");
    }
    if (!looked) {
        GTEST_SKIP() << "every turn was held up past the frame after its paint";
    }
}

// A page that draws within a couple of frames, yet slowly enough for a stand-in to be worth it,
// shows a zoom step as its stand-in and is drawn whole in the pass of the event loop right after
// the paint, without the frame the slices of a slower page wait for; so do steps that come before
// the paint. (A step back to where the page was last drawn shows that drawing, as the test after
// the next holds: the turns here end elsewhere.)
TEST(CanvasAfterEditTest, AQuickPageShownScaledIsDrawnWholeRightAfterThePaint)
{
    EditedWindow f;
    f.Canvas().SetStandInThreshold(0.0);
    // The page is taken as one that draws within two frames: its measured drawing time, which a
    // loaded machine stretches, does not choose the way here.
    f.Canvas().SetSharpWholeWithin(std::numeric_limits<double>::infinity());
    const std::pair<std::vector<int>, const char*> turns[]
        = {{{1}, "in"}, {{1}, "in again"}, {{-1, -1, -1}, "out three times"}};
    for (const auto& [notches, name] : turns) {
        const QImage before = f.Canvas().CopyViewImage();
        for (const int notch : notches) {
            f.Wheel(notch);
        }
        EXPECT_TRUE(f.Canvas().IsSharpening()) << name;
        EXPECT_FALSE(f.Canvas().CopyViewImage() == before) << "shown at once, " << name;
        QApplication::processEvents();
        EXPECT_TRUE(f.Canvas().IsSharpening()) << "drawn in the pass that painted, " << name;
        QApplication::processEvents();
        EXPECT_FALSE(f.Canvas().IsSharpening()) << "left after the pass after the paint, " << name;
        f.ExpectAsDrawnWhole(name);
    }
}

// A zoom step that shows or hides a scroll bar lays the bars out before it draws: the view it
// draws is of the viewport's final size, and the bar's resize that follows in the event loop
// leaves it as it is, where it drew the page once more.
// A turn of the wheel back to the view a step left shows the picture kept of it, as a whole
// drawing shows the view, without drawing it again; after an edit between the steps the step back
// draws the page afresh.
TEST(CanvasAfterEditTest, AZoomStepBackToTheViewItLeftShowsItsPictureUntilAnEdit)
{
    EditedWindow f;
    // Once the wheel has turned each way, its steps land on the views they left.
    for (const int notch : {1, -1, 1}) {
        f.Wheel(notch);
        f.RunDeferred();
    }
    f.MarkLayerCorner();
    f.Wheel(-1);
    f.RunDeferred();
    f.Wheel(1);
    EXPECT_TRUE(f.LayerCornerKept()) << "the step back drew the view again";
    f.ExpectAsDrawnWhole("the step back");

    f.MarkLayerCorner();
    f.Wheel(-1);
    f.RunDeferred();
    f.Select(1);
    f.Key(Qt::Key_Right);
    f.RunDeferred();
    f.Wheel(1);
    EXPECT_FALSE(f.LayerCornerKept()) << "the step back after a nudge showed the picture from before it";
    f.ExpectAsDrawnWhole("the step back after a nudge");
}

TEST(CanvasAfterEditTest, AZoomStepThatShowsOrHidesAScrollBarDrawsTheViewOnceAtItsFinalSize)
{
    EditedWindow f;
    QWidget* viewport = f.Canvas().GetViewRef();
    auto* area = qobject_cast<QAbstractScrollArea*>(viewport->parentWidget());
    ASSERT_NE(area, nullptr);
    const auto barShown = [area] {
        return area->horizontalScrollBar()->isVisible() || area->verticalScrollBar()->isVisible();
    };
    for (int step = 0; step < 12 && barShown(); ++step) {
        f.Wheel(-1);
        f.RunDeferred();
    }
    ASSERT_FALSE(barShown()) << "a zoom without bars";
    for (const auto& [notch, name] :
         {std::pair {1, "in until a bar shows"}, std::pair {-1, "out until none"}}) {
        bool toggled = false;
        for (int step = 0; step < 12 && !toggled; ++step) {
            const bool shownBefore = barShown();
            f.Wheel(notch);
            const QImage drawn = f.Canvas().CopyViewImage();
            QApplication::processEvents();
            toggled = barShown() != shownBefore;
            if (toggled) {
                EXPECT_EQ(drawn.size(), viewport->size()) << name;
                EXPECT_TRUE(drawn == f.Canvas().CopyViewImage()) << name;
            }
        }
        EXPECT_TRUE(toggled) << name;
        f.ExpectAsDrawnWhole(name);
    }
}

// A zoom step back to a view a step left, where the page was drawn whole, the page and the mat as
// they were, shows that drawing at once: nothing is drawn again. Anything drawn differently since, an
// object, the mat, the outline view, has the page drawn again as any other step has it.
TEST(CanvasAfterEditTest, AZoomStepBackToWhereThePageWasDrawnShowsThatDrawing)
{
    EditedWindow f;
    f.Canvas().SetStandInThreshold(0.0);
    CZM_TalvoDocument& document = *f.window.GetDocument();
    const int family = document.GetCutterFamily();
    struct Between {
        const char* name;
        std::function<void(EditedWindow&)> change;
        bool kept;
    };
    const Between cases[] = {
        {"nothing", [](EditedWindow&) {}, true},
        {"an object's fill",
         [](EditedWindow& w) {
             CZM_TalvoObject& square = *w.window.GetCurrentPage()->GetRoot().GetChild(0);
             square.SetFillColor(0xFF30E0E0);
             w.Canvas().RedrawArea(square.GetHullBox());
         },
         false},
        {"the mat's look",
         [&document](EditedWindow& w) {
             document.SetCutterFamily(1);
             w.Canvas().Redraw(1);
         },
         false},
        {"the outline view",
         [](EditedWindow& w) {
             ThePreferences().outlinesOnly = true;
             w.Canvas().Redraw(0);
         },
         false},
    };
    for (const Between& each : cases) {
        f.RunDeferred();
        f.MarkLayerCorner();
        f.Wheel(1);
        f.RunDeferred();
        each.change(f);
        f.RunDeferred();
        f.Wheel(-1);
        EXPECT_EQ(f.Canvas().IsSharpening(), !each.kept) << each.name;
        EXPECT_EQ(f.LayerCornerKept(), each.kept) << each.name;
        f.ExpectAsDrawnWhole(each.name);
        ThePreferences().outlinesOnly = false;
        document.SetCutterFamily(family);
        f.Canvas().Redraw(1);
    }
}

// A page that draws slowly is shown after a zoom or a scroll first as its last picture scaled,
// then drawn sharply in slices between events: what the view ends with is what a whole redraw
// shows, whatever comes between the slices.
TEST(CanvasAfterEditTest, AScaledPictureGivesWayToTheWholeDrawing)
{
    EditedWindow f;
    f.Canvas().SetDeferredDrawThreshold(0.0);
    const auto zoomIn = [](EditedWindow& w) {
        const QImage before = w.Canvas().CopyViewImage();
        w.Wheel(1);
        EXPECT_TRUE(w.Canvas().IsSharpening());
        EXPECT_FALSE(w.Canvas().CopyViewImage() == before) << "the zoom shows at once";
    };
    const EditStep steps[] = {
        {"zoom in", zoomIn},
        {"zoom out", [](EditedWindow& w) { w.Wheel(-1); }},
        {"zoom in and out again at once",
         [](EditedWindow& w) {
             w.Wheel(1);
             w.Wheel(-1);
         }},
        {"a further step after a slice",
         [](EditedWindow& w) {
             w.Wheel(1);
             QApplication::processEvents();
             w.Wheel(1);
         }},
        {"a zoom step and a scroll before the end",
         [](EditedWindow& w) {
             w.Wheel(1);
             w.Canvas().OnScrollTo(w.Canvas().GetScrollX() + 26, w.Canvas().GetScrollY() + 14);
         }},
        {"a scroll before the end",
         [](EditedWindow& w) {
             w.Wheel(-1);
             w.Canvas().OnScrollTo(w.Canvas().GetScrollX() + 37, w.Canvas().GetScrollY() + 11);
         }},
        {"a nudge before the end",
         [](EditedWindow& w) {
             w.Wheel(1);
             w.Key(Qt::Key_Right);
         }},
        {"an undo before the end",
         [](EditedWindow& w) {
             w.Wheel(-1);
             (void)w.window.OnCommand(cmd::Undo);
         }},
        {"a resize of the view, as the scroll bars come or go",
         [](EditedWindow& w) {
             QWidget* view = w.Canvas().GetViewRef();
             view->resize(view->width() - 40, view->height() - 30);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "shown from its picture";
         }},
        {"a zoom step and a resize before the end",
         [](EditedWindow& w) {
             w.Wheel(1);
             QWidget* view = w.Canvas().GetViewRef();
             view->resize(view->width() + 40, view->height() + 30);
             EXPECT_TRUE(w.Canvas().IsSharpening());
         }},
        {"select all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"a nudge of everything",
         [](EditedWindow& w) {
             w.Key(Qt::Key_Up);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "shown moved from its picture";
         }},
        {"a further nudge of everything before the end",
         [](EditedWindow& w) {
             w.Key(Qt::Key_Left);
             w.Key(Qt::Key_Left);
         }},
        {"its undo",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Undo);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "shown moved back from its picture";
         }},
        {"its redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"an undo and a redo before the end",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Undo);
             QApplication::processEvents();
             (void)w.window.OnCommand(cmd::Redo);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "moved again from the stand-in";
         }},
        {"a zoom before the end of a nudge of everything",
         [](EditedWindow& w) {
             w.Key(Qt::Key_Down);
             w.Wheel(-1);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "scaled from the moved picture";
         }},
        {"select none before the end",
         [](EditedWindow& w) {
             w.Wheel(1);
             (void)w.window.OnCommand(cmd::DeselectAll);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "composed over the stand-in";
         }},
        {"a nudge of everything, its undo and select none before the end",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::SelectAll);
             w.Key(Qt::Key_Up);
             (void)w.window.OnCommand(cmd::Undo);
             (void)w.window.OnCommand(cmd::DeselectAll);
             EXPECT_FALSE(w.Canvas().IsSharpening()) << "composed over the picture from before the nudge";
         }},
        {"a click before the end",
         [](EditedWindow& w) {
             w.Wheel(1);
             (void)w.Canvas().OnMouseDown(5, 5, 0);
             EXPECT_TRUE(w.Canvas().IsSharpening()) << "a press on an empty spot goes over the stand-in";
             (void)w.Canvas().OnMouseReleased(5, 5, 0);
         }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
}

/// Everything selected, nudged and the nudge undone, with a zoom step in and out between that
/// drops the pictures kept for the undo: the view shows the page moved back from its picture, and
/// its sharp drawing is still to come. Then the pointer's press, moves and release at points given
/// in inches.
struct UndoLeftToSharpen : EditedWindow {
    UndoLeftToSharpen()
    {
        Canvas().SetDeferredDrawThreshold(0.0);
        (void)window.OnCommand(cmd::SelectAll);
        Key(Qt::Key_Right);
        (void)window.OnCommand(cmd::Undo);
        (void)window.OnCommand(cmd::Redo);
        Wheel(1);
        RunDeferred();
        Wheel(-1);
        RunDeferred();
        (void)window.OnCommand(cmd::Undo);
    }
    CZM_Point<int> At(double x, double y)
    {
        double vx = 0;
        double vy = 0;
        Canvas().DocumentToView(x, y, vx, vy);
        return {int(std::lround(vx)), int(std::lround(vy))};
    }
    void Press(double x, double y)
    {
        const CZM_Point<int> at = At(x, y);
        (void)Canvas().OnMouseDown(at.x, at.y, 0);
    }
    void MoveTo(double x, double y)
    {
        const CZM_Point<int> at = At(x, y);
        (void)Canvas().OnMouseMoved(at.x, at.y, 0);
    }
    void Release(double x, double y)
    {
        const CZM_Point<int> at = At(x, y);
        (void)Canvas().OnMouseReleased(at.x, at.y, 0);
    }
    std::vector<CZM_TalvoObject*> Selected()
    {
        const std::span<CZM_TalvoObject* const> listed = window.GetCurrentPage()->GetSelection().Objects();
        return {listed.begin(), listed.end()};
    }
};

// A press on an empty spot right after such an undo clears the selection and begins a rubber band
// over the stand-in, the sharp drawing going on in its slices; the band keeps its marks when the
// drawing replaces the stand-in under it, and, released over two squares, selects them.
TEST(CanvasAfterEditTest, ARubberBandBegunOverAStandInSelectsWhatItHolds)
{
    UndoLeftToSharpen f;
    ASSERT_TRUE(f.Canvas().IsSharpening()) << "the undo left its sharp drawing to come";
    const std::uint64_t draws = f.Canvas().ObjectsLayerDrawCount();
    // Below the squares, away from the selection's grips.
    f.Press(4.1, 5.0);
    EXPECT_TRUE(f.Canvas().IsSharpening()) << "the press waits for no drawing of the page";
    EXPECT_EQ(f.Canvas().ObjectsLayerDrawCount(), draws) << "nor draws it whole";
    EXPECT_TRUE(f.Selected().empty());
    f.MoveTo(3.3, 1.5);
    f.RunDeferred();
    ASSERT_FALSE(f.Canvas().IsSharpening());
    // The band as a step of the drag to where it already is draws it: the same pixels.
    const QImage banded = f.Canvas().CopyViewImage();
    f.MoveTo(3.3, 1.5);
    EXPECT_TRUE(banded == f.Canvas().CopyViewImage()) << "the band over the sharp drawing";
    f.MoveTo(2.6, 0.9);
    f.Release(2.6, 0.9);
    const CZM_TalvoObject& root = f.window.GetCurrentPage()->GetRoot();
    std::vector<CZM_TalvoObject*> selected = f.Selected();
    std::ranges::sort(selected);
    std::vector<CZM_TalvoObject*> held {root.GetChild(4), root.GetChild(5)};
    std::ranges::sort(held);
    EXPECT_EQ(selected, held);
    f.ExpectAsDrawnWhole("the band released");
}

// A click on an empty spot right after such an undo, released where it began, selects nothing;
// a press on a shape of the selection then drags the selection from the sharp drawing. The view
// ends as a whole redraw shows either.
TEST(CanvasAfterEditTest, APressOnTheSelectionOverAStandInDragsItFromTheSharpDrawing)
{
    {
        UndoLeftToSharpen g;
        ASSERT_TRUE(g.Canvas().IsSharpening());
        g.Press(3.0, 6.0);
        g.Release(3.0, 6.0);
        EXPECT_TRUE(g.Canvas().IsSharpening());
        EXPECT_TRUE(g.Selected().empty());
        g.ExpectAsDrawnWhole("a click on an empty spot");
    }
    UndoLeftToSharpen f;
    ASSERT_TRUE(f.Canvas().IsSharpening());
    CZM_TalvoObject& square = *f.window.GetCurrentPage()->GetRoot().GetChild(1);
    const double left = square.GetLeft();
    const double top = square.GetTop();
    const std::size_t everything = f.Selected().size();
    f.Press(0.75, 1.25);
    EXPECT_FALSE(f.Canvas().IsSharpening()) << "the drag starts from the sharp drawing";
    f.MoveTo(1.0, 1.4);
    f.MoveTo(1.25, 1.55);
    f.Release(1.25, 1.55);
    EXPECT_EQ(f.Selected().size(), everything);
    // Within a view pixel of the pointer's way.
    EXPECT_NEAR(square.GetLeft() - left, 0.5, 0.05);
    EXPECT_NEAR(square.GetTop() - top, 0.3, 0.05);
    f.ExpectAsDrawnWhole("the selection dragged");
}

// Small curves in groups along a strip of a few rows, as a document's imported pages lie: the
// slices after a zoom step give their bands enough rows that few curves are drawn by two of them,
// and what the view ends with is still what a whole redraw shows.
/// Three groups of 400 small circles in a strip a tenth of an inch high below the row of squares,
/// each circle of its own colour and some stroked, 1,206 objects on the page in all.
void AddStripOfCurvesInGroups(CZM_TalvoPage& page)
{
    constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;
    for (int group = 0; group < 3; ++group) {
        auto pageOfCurves = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 400; ++i) {
            const double x = 0.3 + (group * 400 + i) % 300 * 0.02;
            const double y = 2.2 + (group * 400 + i) / 300 * 0.025;
            auto circle = marlo::test::MakeCircle(x * kInch, y * kInch, 0.008 * kInch);
            circle->RestoreBoundsFromPaths();
            circle->SetFillColor(0xFF000000 | static_cast<std::uint32_t>(0x2050A0 + group * 0x301000 + i));
            (void)circle->SetStrokeWidth(i % 3 * 0.5);
            pageOfCurves->AddChild(std::move(circle));
        }
        EXPECT_TRUE(page.AddLayer(std::move(pageOfCurves), CZM_LayerFlags::None, nullptr));
    }
}

TEST(CanvasAfterEditTest, AStripOfCurvesInGroupsIsSharpenedAsTheWholeDrawing)
{
    EditedWindow f;
    AddStripOfCurvesInGroups(*f.window.GetCurrentPage());
    f.window.RedrawCanvas(false);
    f.Canvas().SetDeferredDrawThreshold(0.0);
    const EditStep steps[] = {
        {"zoom in", [](EditedWindow& w) { w.Wheel(1); }},
        {"zoom in again", [](EditedWindow& w) { w.Wheel(1); }},
        {"zoom out", [](EditedWindow& w) { w.Wheel(-1); }},
        {"zoom out past the first view", [](EditedWindow& w) { w.Wheel(-2); }},
    };
    for (const EditStep& step : steps) {
        step.edit(f);
        EXPECT_TRUE(f.Canvas().IsSharpening()) << step.name << ": shown scaled, then sharpened in slices";
        f.ExpectAsDrawnWhole(step.name);
    }
}

// The sharp drawing that the undo of a nudge of everything leaves, on a page whose objects lie in
// one strip of the view, gives the event loop back once each pass's time is up, whichever slice the
// strip falls in: with no time a pass, each band draws one object a pass, so the drawing takes as
// many passes as its largest band holds objects. Select None between the passes, and a click on an
// empty spot, compose over the stand-in while the passes go on, and either way the view ends as a
// whole drawing shows it. Alike in bands on the drawing threads and on the calling thread alone.
TEST(CanvasAfterEditTest, TheSharpDrawingOfAStripGivesTheEventLoopBackEachPass)
{
    struct Case {
        const char* name;
        int threads;
        bool clicked;  // a click on an empty spot between the passes, else Select None
    };
    for (const Case& each : {Case {"in bands, Select None between the passes", 0, false},
                             Case {"in bands, a click on an empty spot between the passes", 0, true},
                             Case {"on one thread, Select None between the passes", 1, false}}) {
        SCOPED_TRACE(each.name);
        EditedWindow f;
        AddStripOfCurvesInGroups(*f.window.GetCurrentPage());
        if (each.threads > 0) {
            f.Canvas().SetDrawThreads(each.threads);
        }
        f.window.RedrawCanvas(false);
        f.Canvas().SetDeferredDrawThreshold(0.0);
        f.Canvas().SetSharpPass(std::chrono::microseconds(0));
        (void)f.window.OnCommand(cmd::SelectAll);
        f.Key(Qt::Key_Right);
        f.RunDeferred();
        // A whole drawing since the nudge: the undo draws the page again in slices.
        f.Canvas().Redraw(1);
        (void)f.window.OnCommand(cmd::Undo);
        ASSERT_TRUE(f.Canvas().IsSharpening());
        const auto pass = [] { QApplication::processEvents(QEventLoop::WaitForMoreEvents); };
        // The undo's paint, the sorting and the first objects.
        for (int i = 0; i < 3; ++i) {
            pass();
        }
        ASSERT_TRUE(f.Canvas().IsSharpening());
        if (each.clicked) {
            double vx = 0;
            double vy = 0;
            f.Canvas().DocumentToView(8.0, 0.5, vx, vy);
            (void)f.Canvas().OnMouseDown(int(vx), int(vy), 0);
            (void)f.Canvas().OnMouseReleased(int(vx), int(vy), 0);
        } else {
            (void)f.window.OnCommand(cmd::DeselectAll);
        }
        EXPECT_TRUE(f.Canvas().IsSharpening()) << "composed over the stand-in";
        int passes = 0;
        while (f.Canvas().IsSharpening() && passes < 5000) {
            pass();
            ++passes;
        }
        // Each of the curves in the view is drawn by one band or two.
        EXPECT_GE(passes, 1200 / CZM_TalvoControlMatUI::kMaxDrawThreads);
        EXPECT_TRUE(f.window.GetCurrentPage()->GetSelection().Objects().empty());
        f.ExpectAsDrawnWhole("settled");
    }
}

/// Pages side by side below the row of squares, as an import places them: each a group placed by
/// its own matrix, two large ones, whose undo shifts each whole, and a small one, which takes its
/// matrices back. The second large page is of curved strokes, whose outlines the move maps again
/// through their curves.
void AddPagesInGroups(CZM_TalvoPage& page)
{
    struct Page {
        int count;
        double top;  // inches
        bool curved;
    };
    for (const auto& [count, top, curved] :
         {Page {300, 2.0, false}, Page {300, 3.2, true}, Page {12, 4.4, false}}) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < count; ++i) {
            const double left = (i % 30) * 0.09;
            const double y = (i / 30) * 0.09;
            (void)group->AddChild(curved ? Filled(MakeCurvedShape(left, y, 0.06), 0xFF3060C0)
                                         : Filled(RectInches(left, y, left + 0.05, y + 0.05), 0xFFE04030));
        }
        group->Translate(0.4, top, CZM_TransformFlags::Store);
        EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    }
}

// The undo and redo of a nudge of everything drawn sharply show the picture of the page on the
// step's other side, kept from before the nudge, instead of drawing the page again in slices;
// anything drawn or changed since draws the page as before. An undo before the slices end shows the
// picture kept from before the nudge at once, and its redo the moved picture again, then sharp, as
// the nudge shows it. Alike for the row of squares alone and beside pages in groups, everything
// staying selected.
TEST(CanvasAfterEditTest, TheUndoOfANudgeOfEverythingShowsThePictureFromBeforeIt)
{
    for (const bool pages : {false, true}) {
        SCOPED_TRACE(pages ? "beside pages in groups" : "the squares alone");
        EditedWindow f;
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        if (pages) {
            AddPagesInGroups(page);
            f.window.RedrawCanvas(false);
            QApplication::processEvents();
        }
        f.Canvas().SetDeferredDrawThreshold(0.0);
        (void)f.window.OnCommand(cmd::SelectAll);
        f.ExpectAsDrawnWhole("select all");
        const auto finishSlices = [](EditedWindow& w) { w.RunDeferred(); };
        const auto nudge = [&](EditedWindow& w) {
            w.Key(Qt::Key_Down);
            EXPECT_TRUE(w.Canvas().IsSharpening());
            finishSlices(w);
        };
        const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
        const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
        const auto recolour = [](EditedWindow& w) {
            w.window.GetCurrentPage()->GetRoot().GetChild(3)->SetFillColor(0xFF30E0E0);
        };
        struct Step {
            const char* name;
            std::function<void(EditedWindow&)> edit;
            bool fromPicture;  // shown at once, no slices begun
        };
        const Step steps[] = {
            {"a nudge of everything", [](EditedWindow& w) { w.Key(Qt::Key_Down); }, false},
            {"its undo", undo, true},
            {"its redo", redo, true},
            {"its undo again", undo, true},
            {"a nudge, a recolour outside undo, then the undo",
             [&](EditedWindow& w) {
                 nudge(w);
                 recolour(w);
                 undo(w);
             },
             false},
            {"a nudge, a whole drawing, then the undo",
             [&](EditedWindow& w) {
                 nudge(w);
                 w.Canvas().Redraw(1);
                 undo(w);
             },
             false},
            {"a nudge undone before its slices end",
             [&](EditedWindow& w) {
                 w.Key(Qt::Key_Down);
                 undo(w);
             },
             true},
            {"its redo, and its undo before the redo's slices end",
             [&](EditedWindow& w) {
                 redo(w);
                 EXPECT_TRUE(w.Canvas().IsSharpening()) << "moved again from the picture kept";
                 undo(w);
             },
             true},
            {"its redo, drawn sharply in slices", redo, false},
            {"two nudges, the second before the first's slices end, then an undo",
             [&](EditedWindow& w) {
                 w.Key(Qt::Key_Down);
                 w.Key(Qt::Key_Down);
                 // The second moves the stand-in again: passing the pages' matrices to their
                 // members changed nothing it shows.
                 EXPECT_TRUE(w.Canvas().IsSharpening());
                 finishSlices(w);
                 undo(w);
             },
             false},
        };
        for (const auto& step : steps) {
            step.edit(f);
            EXPECT_EQ(!f.Canvas().IsSharpening(), step.fromPicture) << step.name;
            finishSlices(f);
            f.ExpectAsDrawnAside(step.name);
            EXPECT_EQ(page.GetSelection().Objects().size(), page.GetRoot().Children().size()) << step.name;
        }
        f.ExpectAsDrawnWhole("at the end");
    }
}

// A page in one large group of plain shapes: each nudge passes the group's matrix to its members
// before it moves the group, which changes nothing drawn. A page that draws slowly shows the nudge
// from its picture, moved, then sharp; one whose area of the move draws slowly shows the move from
// its picture, then draws that area after the paint; one that draws quickly draws the area within
// the event. Every way, the undo and redo show the pictures on either side of it. The group is long
// enough to be saved and read in ranges on several threads, and the mitred point of a wedge above
// its top row reaches past every box: an area that leaves out the group's widest stroke misses it.
/// A layer of one group of 4,400 small squares from (0.2, 0.4) inches and a wedge, close
/// together, so that the area of a move stays below half the view, which is drawn whole.
void AddCloseSquaresInOneGroup(CZM_TalvoPage& page)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    constexpr int kMembers = 4400;
    for (int i = 0; i < kMembers; ++i) {
        const double left = 0.2 + (i % 110) * 0.03;
        const double top = 0.4 + (i / 110) * 0.03;
        (void)group->AddChild(Filled(RectInches(left, top, left + 0.02, top + 0.02), 0xFFE04030));
    }
    (void)group->AddChild(Wedge(1.0, 0.9, 0.4, 0.04));
    EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
}

TEST(CanvasAfterEditTest, ANudgedPageInOneGroupIsShownFromThePicturesOnEitherSide)
{
    // The lines of a whole drawing's cost, and of the last area's, past which a move of
    // everything, or its area, is shown from its picture first: none, or out of any page's reach;
    // and the time within which an area drawn right after the paint spares a slow page its
    // slices: none, or any.
    constexpr double kAny = std::numeric_limits<double>::infinity();
    struct Way {
        const char* name;
        double line;
        double areaLine;
        double areaWithin;
        bool fromPicture;
        bool areaOnly;
    };
    const Way ways[] = {
        {"shown from its picture", 0.0, 1e9, 0.0, true, false},
        {"shown from its picture, its area too slow to draw after the paint", 0.0, 0.0, 0.0, true, false},
        {"slow, its area shown from its picture as it draws in time after the paint", 0.0, 0.0, kAny, true,
         true},
        {"its area shown from its picture", 1e9, 0.0, 0.0, true, true},
        {"drawn within the event", 1e9, 1e9, 0.0, false, false},
    };
    for (const auto& [way, line, areaLine, areaWithin, fromPicture, areaOnly] : ways) {
        SCOPED_TRACE(way);
        EditedWindow f;
        ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
        AddCloseSquaresInOneGroup(*f.window.GetCurrentPage());
        f.Canvas().SetDeferredDrawThreshold(line);
        f.Canvas().SetSharpWholeWithin(areaWithin);
        f.Canvas().SetMovedAreaPictureThreshold(areaLine);
        f.window.RedrawCanvas(false);
        QApplication::processEvents();
        (void)f.window.OnCommand(cmd::SelectAll);
        f.ExpectAsDrawnWhole("select all");
        for (const char* step : {"a nudge", "a second nudge"}) {
            f.Key(Qt::Key_Right);
            EXPECT_EQ(f.Canvas().IsSharpening(), fromPicture) << step;
            EXPECT_EQ(f.Canvas().SharpensMovedAreaOnly(), areaOnly) << step;
            f.ExpectStepAsDrawnAside(step, false, true);
        }
        const auto undo = [&f] { (void)f.window.OnCommand(cmd::Undo); };
        const auto redo = [&f] { (void)f.window.OnCommand(cmd::Redo); };
        const std::tuple<const char*, std::function<void()>, bool> steps[]
            = {{"its undo", undo, true}, {"its redo", redo, false}, {"its undo again", undo, true}};
        for (const auto& [name, edit, undone] : steps) {
            edit();
            EXPECT_FALSE(f.Canvas().IsSharpening()) << name;
            f.ExpectStepAsDrawnAside(name, undone, true);
        }
        // The picture from before the first nudge went when the second was kept.
        undo();
        f.ExpectAsDrawnWhole("the first nudge's undo");
        // A drag of everything from the first square: the members only move, and the area drawn
        // again is where they reached before, moved. Its undo and redo show the pictures on
        // either side of it, as the nudge's do.
        f.Drag(0.21, 0.41, 0.60, 0.62);
        f.ExpectStepAsDrawnAside("a drag of everything", false, true);
        for (const auto& [name, edit, undone] : steps) {
            edit();
            EXPECT_FALSE(f.Canvas().IsSharpening()) << name;
            f.ExpectStepAsDrawnAside(name, undone, true);
        }
        f.ExpectAsDrawnWhole("the drag's undo");
        // A nudge from the group's own place, the page changed since any reach was read beside
        // the events: the reach before the move takes the group's widest stroke from its save.
        f.Key(Qt::Key_Left);
        f.ExpectStepAsDrawnAside("a nudge after the drag's undo", false, true);
        undo();
        f.ExpectAsDrawnWhole("its undo");
        // Two nudges with nothing drawn between them but their own: the second's area is drawn
        // from the page's reading that the first's drawing kept, moved.
        f.Key(Qt::Key_Down);
        f.Key(Qt::Key_Down);
        f.ExpectAsDrawnWhole("two nudges in a row");
    }
}

TEST(CanvasAfterEditTest, ASlowPageKeepsItsNudgesWayWhileItsAreaDrawsNearTheLimit)
{
    EditedWindow f;
    ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
    AddCloseSquaresInOneGroup(*f.window.GetCurrentPage());
    // Every page slow to draw whole, every area worth its picture, and, at first, any area drawn
    // right after the paint.
    f.Canvas().SetDeferredDrawThreshold(0.0);
    f.Canvas().SetMovedAreaPictureThreshold(0.0);
    f.Canvas().SetSharpWholeWithin(std::numeric_limits<double>::infinity());
    f.window.RedrawCanvas(false);
    QApplication::processEvents();
    (void)f.window.OnCommand(cmd::SelectAll);
    f.Key(Qt::Key_Right);
    ASSERT_TRUE(f.Canvas().SharpensMovedAreaOnly());
    f.ExpectStepAsDrawnAside("a nudge by its area", false, true);
    const double area = f.Canvas().MovedAreaLine().Last();
    ASSERT_GT(area, 0.0);
    // The limit laid on either side of what that area took, key after key: crossed, the page
    // keeps its slices until the area takes well under the limit. The slices draw no area, so
    // the measure stays the one taken.
    const std::tuple<const char*, double, bool> keys[] = {
        {"the limit under the area", 0.8 * area, false},
        {"just over it", 1.25 * area, false},
        {"just under it again", 0.9 * area, false},
        {"well over it", 3.0 * area, true},
    };
    for (const auto& [name, within, areaOnly] : keys) {
        f.Canvas().SetSharpWholeWithin(within);
        f.Key(Qt::Key_Right);
        EXPECT_TRUE(f.Canvas().IsSharpening()) << name;
        EXPECT_EQ(f.Canvas().SharpensMovedAreaOnly(), areaOnly) << name;
        f.ExpectStepAsDrawnAside(name, false, true);
    }
}

// Pages placed by their own matrices, of sharp wedges with mitred strokes of several widths, whose
// tips reach some widths past their boxes, one page mixing mitred and round joins: a nudge of
// everything draws again only where the pages' strokes reach, which the pass of their matrices
// read of their members, and after a member's stroke is widened, where the wider stroke reaches.
// Each nudge drawn within its event or its area shown from its picture first.
TEST(CanvasAfterEditTest, ANudgeOfPagesOfMitredStrokesDrawsAgainWhereTheirWidestStrokeReaches)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    for (const bool fromPicture : {false, true}) {
        SCOPED_TRACE(fromPicture ? "its area shown from its picture" : "drawn within the event");
        EditedWindow f;
        ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
        ThePreferences().arrowKeyIncrement = 0.25;
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        for (int number = 0; number < 3; ++number) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < 12; ++i) {
                const double x = (i % 4) * 0.5;
                const double y = (i / 4) * 0.5;
                const CZM_LineJoin join
                    = number == 2 && i % 2 == 1 ? CZM_LineJoin::Round : CZM_LineJoin::Miter;
                (void)group->AddChild(Stroked({{x, y + 0.3}, {x + 0.035, y}, {x + 0.07, y + 0.3}}, false,
                                              0.01 + 0.04 * (i % 3), join, CZM_LineCap::Butt, 10.0));
            }
            group->Translate(0.6 + number * 2.4, 1.0, CZM_TransformFlags::Store);
            EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        }
        f.Canvas().SetDeferredDrawThreshold(1e9);
        f.Canvas().SetMovedAreaPictureThreshold(fromPicture ? 0.0 : 1e9);
        f.window.RedrawCanvas(false);
        QApplication::processEvents();
        (void)f.window.OnCommand(cmd::SelectAll);
        f.ExpectAsDrawnWhole("select all");
        f.Key(Qt::Key_Right);
        f.ExpectStepAsDrawnAside("a nudge", false, true);
        f.Key(Qt::Key_Down);
        f.ExpectStepAsDrawnAside("a second nudge", false, true);
        // The middle page's first wedge, 0.01 inch wide, takes a stroke of 0.3: its tip reaches
        // past every other member's.
        ASSERT_TRUE(page.GetRoot().GetChild(1)->GetChild(0)->SetStrokeWidth(0.3 * k));
        f.window.RedrawCanvas(false);
        QApplication::processEvents();
        f.Key(Qt::Key_Left);
        f.ExpectStepAsDrawnAside("a nudge after a stroke widened", false, true);
        f.Key(Qt::Key_Up);
        f.ExpectStepAsDrawnAside("the nudge after it", false, true);
    }
}

// A few squares placed by their group's own matrix, as an import places them: the first drag's
// press passes the matrix to the squares, which changes nothing drawn, so the release draws again
// only where they moved. Alone on the page, the group is everything, and the pictures on either
// side of the drag stand for its undo and redo, whether the release drew its area or showed it
// from its picture first.
TEST(CanvasAfterEditTest, TheFirstDragOfAGroupPlacedByItsMatrixShowsWhatDrawingTheWholeViewShows)
{
    for (const auto& [alone, fromPicture] : {std::pair {true, false}, std::pair {false, false},
                                             std::pair {true, true}, std::pair {false, true}}) {
        SCOPED_TRACE(std::string(alone ? "alone on the page" : "beside other squares")
                     + (fromPicture ? ", shown from its picture" : ""));
        EditedWindow f;
        f.Canvas().SetMovedAreaPictureThreshold(fromPicture ? 0.0 : 1e9);
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        page.GetSelection().Clear();
        if (alone) {
            ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
        }
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 3; ++i) {
            (void)group->AddChild(Filled(RectInches(i * 0.6, 0, i * 0.6 + 0.4, 0.4), 0xFFE04030));
        }
        group->Translate(0.5, 2.0, CZM_TransformFlags::Store);
        CZM_TalvoObject& placed = *group;
        EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        f.window.RedrawCanvas(false);
        QApplication::processEvents();
        f.SelectObject(placed);
        f.ExpectAsDrawnWhole("the group selected");
        const auto drag = [](EditedWindow& w) { w.Drag(0.7, 2.2, 1.1, 2.5); };
        const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
        const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
        const StepAcross steps[] = {{"the first drag", drag, alone, false},
                                    {"its undo", undo, alone, true},
                                    {"its redo", redo, alone, false},
                                    {"its undo again", undo, alone, true},
                                    {"the drag after its undo", drag, alone, false}};
        RunStepsAcross(f, steps);
        f.ExpectAsDrawnWhole("at the end");
    }
}

/// Adds a row of three red squares grouped, the group scaled by 1.5 and moved by its own matrix;
/// answers the middle one, 0.6 inches square, shown from (1.4, 2.2) to (2.0, 2.8).
CZM_TalvoObject& AddGroupPlacedByItsMatrix(CZM_TalvoPage& page)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 3; ++i) {
        (void)group->AddChild(Filled(RectInches(i * 0.6, 0, i * 0.6 + 0.4, 0.4), 0xFFE04030));
    }
    group->Scale(1.5, 1.5, CZM_TransformFlags::Store);
    group->Translate(0.5, 2.2, CZM_TransformFlags::Store);
    CZM_TalvoObject& member = *group->GetChild(1);
    EXPECT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    return member;
}

/// Adds `square`, a loose twin of a member that the commands compared land beside, to the window's
/// page and shows the position panel; answers the square, or null when the page refused it.
CZM_TalvoObject* AddTwinAndShowPositionPanel(EditedWindow& f, std::unique_ptr<CZM_TalvoObject> square)
{
    CZM_TalvoObject* twin = square.get();
    if (!f.window.GetCurrentPage()->AddLayer(std::move(square), CZM_LayerFlags::None, nullptr))
        return nullptr;
    f.window.RedrawCanvas(false);
    marlo::test::ShowPropertiesSectionOf(*f.window.GetWindowRef(), "ePsx");
    return twin;
}

// A member of a group placed by the group's own matrix (scaled and moved as a whole), selected
// alone, is turned, moved and scaled by the transform windows where it is shown: a turn keeps its
// centre, a move goes by the offset typed, a scale keeps its top-left corner. Each window previews
// first, then OK; the view shows what drawing it whole shows, and the undo and redo give the
// member back and forth.
TEST(CanvasAfterEditTest, TheTransformWindowsWorkOnAMemberOfAGroupPlacedByItsMatrixWhereItIsShown)
{
    EditedWindow f;
    CZM_TalvoObject& member = AddGroupPlacedByItsMatrix(*f.window.GetCurrentPage());
    f.window.RedrawCanvas(false);
    struct Box {
        double left, top, width, height;
    };
    const auto boxOf = [&member] {
        return Box {member.GetLeft(), member.GetTop(), member.GetWidth(), member.GetHeight()};
    };
    const auto expectBox = [](const Box& shown, const Box& expected, const char* step) {
        EXPECT_NEAR(shown.left, expected.left, 1e-6) << step;
        EXPECT_NEAR(shown.top, expected.top, 1e-6) << step;
        EXPECT_NEAR(shown.width, expected.width, 1e-6) << step;
        EXPECT_NEAR(shown.height, expected.height, 1e-6) << step;
    };
    // The member is 0.6 inches square; turned 37 degrees, its box grows about its centre.
    const double turned
        = 0.6 * (std::cos(37.0 * std::numbers::pi / 180) + std::sin(37.0 * std::numbers::pi / 180));
    const double growth = (turned - 0.6) / 2;
    const struct {
        const char* name;
        std::uint32_t command;
        const char* kindList;
        int kind;
        std::vector<std::pair<const char*, const char*>> fields;
        const char* apply;
        Box moved;  // the offset of its top-left corner, and its new size
    } windows[] = {
        {"rotate", cmd::Rotate, "mOrt", 0, {{"eOra", "37"}}, "bOra", {-growth, -growth, turned, turned}},
        {"move", cmd::Move, "mOmt", 1, {{"eOmx", "0.3"}, {"eOmy", "0.2"}}, "bOma", {0.3, 0.2, 0.6, 0.6}},
        {"scale", cmd::Scale, "mOst", 0, {{"eOsw", "0.3"}, {"eOsh", "0.3"}}, "bOsa", {0, 0, 0.3, 0.3}},
    };
    for (const auto& window : windows) {
        f.SelectObject(member);
        const Box before = boxOf();
        ASSERT_NEAR(before.width, 0.6, 1e-6) << window.name;
        CZM_DialogDriver::WhenModalOpens([&window](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Choose(FourCharCodeFromText(window.kindList), window.kind));
            for (const auto& [field, text] : window.fields)
                EXPECT_TRUE(d.Type(FourCharCodeFromText(field), text));
            EXPECT_TRUE(d.Click(FourCharCodeFromText(window.apply)));
            EXPECT_TRUE(d.Click(CommonCommand::Ok));
        });
        (void)f.window.OnCommand(window.command);
        const Box after {before.left + window.moved.left, before.top + window.moved.top, window.moved.width,
                         window.moved.height};
        expectBox(boxOf(), after, window.name);
        f.ExpectAsDrawnWhole(window.name);
        (void)f.window.OnCommand(cmd::Undo);
        expectBox(boxOf(), before, window.name);
        f.ExpectAsDrawnWhole(window.name);
        (void)f.window.OnCommand(cmd::Redo);
        expectBox(boxOf(), after, window.name);
        f.ExpectAsDrawnWhole(window.name);
        (void)f.window.OnCommand(cmd::Undo);
    }
}

// A member of a group placed by the group's own matrix, selected alone, lands where the same
// command puts a loose square lying where the member is shown: the position fields, the turn
// button, the arrow keys, Align, Flip and Fit to Cutting Area. The view shows what drawing it
// whole shows, and the undo and redo give the member back and forth.
TEST(CanvasAfterEditTest, CommandsPlacingTheSelectionByItsBoxPlaceAMemberOfAGroupWhereItIsShown)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    CZM_TalvoObject& member = AddGroupPlacedByItsMatrix(page);
    CZM_TalvoObject* loose
        = AddTwinAndShowPositionPanel(f, Filled(RectInches(1.4, 2.2, 2.0, 2.8), 0xFF30A0E0));
    ASSERT_NE(loose, nullptr);
    CZM_DialogDriver panel(f.window.GetWindowRef());
    const auto enter = [&f, &panel](const char* field, const char* text) { f.Enter(panel, field, text); };
    const struct {
        const char* name;
        std::function<void()> run;
    } commands[] = {
        {"X field", [&] { enter("ePsx", "4.25"); }},
        {"Y field", [&] { enter("ePsy", "3.5"); }},
        {"turn button", [&] { EXPECT_TRUE(panel.Click(FourCharCode("bRcw"))); }},
        {"arrow key", [&] { f.Key(Qt::Key_Right); }},
        {"align left", [&] { (void)f.window.OnCommand(cmd::AlignLeft); }},
        {"flip", [&] { (void)f.window.OnCommand(cmd::FlipVertical); }},
        {"fit to cutting area", [&] { (void)f.window.OnCommand(cmd::FitToCuttingArea); }},
    };
    const auto boxOf = [](const CZM_TalvoObject& object) {
        return std::array {object.GetLeft(), object.GetTop(), object.GetWidth(), object.GetHeight()};
    };
    const auto expectBox = [](const std::array<double, 4>& shown, const std::array<double, 4>& expected,
                              const std::string& step) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], expected[i], 1e-6) << step << ", value " << i;
    };
    (void)f.window.OnCommand(cmd::AlignToPage);
    for (const auto& command : commands) {
        const std::string name = command.name;
        f.SelectObject(*loose);
        command.run();
        const std::array<double, 4> expected = boxOf(*loose);
        (void)f.window.OnCommand(cmd::Undo);
        f.SelectObject(member);
        const std::array<double, 4> before = boxOf(member);
        expectBox(before, {1.4, 2.2, 0.6, 0.6}, name + " before");
        command.run();
        expectBox(boxOf(member), expected, name);
        f.ExpectAsDrawnWhole(command.name);
        (void)f.window.OnCommand(cmd::Undo);
        expectBox(boxOf(member), before, name + " undone");
        f.ExpectAsDrawnWhole(command.name);
        (void)f.window.OnCommand(cmd::Redo);
        expectBox(boxOf(member), expected, name + " redone");
        f.ExpectAsDrawnWhole(command.name);
        (void)f.window.OnCommand(cmd::Undo);
    }
}

/// The letters of the text, in order.
std::u16string LettersOf(const CZM_TalvoObjectGroupText& text)
{
    std::u16string letters;
    for (int i = 0; i < text.GetGlyphCount(); ++i)
        letters.push_back(static_cast<char16_t>(text.GetGlyph(i)->GetCode()));
    return letters;
}

/// The centre of a glyph's shown box, inches.
std::pair<double, double> CentreOf(const CZM_TalvoObject& object)
{
    const CZM_Bounds& box = object.GetHullBox();
    const double k = CZM_TalvoObject::kUnitsPerInch;
    return {(box.left + box.right) / 2 / k, (box.top + box.bottom) / 2 / k};
}

// A click of the text tool on a text grouped with a square, the group scaled, turned and moved by
// its own matrix, puts the caret into the text where it is shown and clicked: a letter typed there,
// Backspace, and their undo and redo edit the text in its group, which keeps its matrix, the letter
// lands where the letter after it was shown, and the view shows what drawing it whole shows,
// drawn again only where the text was and is, at the end of the edit too: a mark in the corner
// of the objects layer stays. The project saved and opened again holds the group with the text as it was
// typed.
TEST(CanvasAfterEditTest, TheTextToolTypesIntoATextOfAGroupPlacedByItsMatrixWhereItIsShown)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    const auto type = [](char c) {
        return [c](EditedWindow& w) { w.Key(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c))); };
    };
    f.window.SelectToolById(CZM_ToolKind::Text);
    ASSERT_TRUE(f.window.ApplyTextSize(1.0));
    f.Drag(1.0, 3.0, 1.0, 3.0);
    for (const char c : std::string_view("helo"))
        type(c)(f);
    CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(page.GetSingleSelectedObject());
    ASSERT_NE(text, nullptr);
    CZM_TalvoObject* group = f.GroupWithASquare(*text);
    ASSERT_NE(group, &page.GetRoot());
    // The group placed by a matrix of its own, which its members are shown through.
    page.GetSelection().Clear();
    const int at = page.GetRoot().GetChildCount() - 1;
    ASSERT_EQ(page.GetRoot().GetChild(at), group);
    std::unique_ptr<CZM_TalvoObject> placed = page.GetRoot().RemoveChild(group);
    placed->Scale(1.5, 1.5, CZM_TransformFlags::Store);
    placed->RotateAboutCenter(30.0, 30.0, CZM_TransformFlags::Store);
    placed->Translate(0.4, 0.3, CZM_TransformFlags::Store);
    ASSERT_TRUE(page.AddLayer(std::move(placed), CZM_LayerFlags::None, nullptr));
    const CZM_Matrix matrix = group->GetMatrix();
    ASSERT_FALSE(CZM_Matrix::IsIdentity(matrix));
    f.window.RedrawCanvas(false);
    f.ExpectAsDrawnWhole("the group placed");

    // A click on the left half of the cell of the 'l', a little left of its middle.
    f.window.SelectToolById(CZM_ToolKind::Text);
    const CZM_TalvoObjectGlyph& l = *text->GetGlyph(2);
    const std::pair<double, double> lShown = CentreOf(l);
    const CZM_Bounds& cell = l.GetHiliteBox().GetHullBox();
    const double k = CZM_TalvoObject::kUnitsPerInch;
    const double x = (cell.left + cell.right) / 2 / k - 0.03;
    const double y = (cell.top + cell.bottom) / 2 / k;
    f.Drag(x, y, x, y);
    ASSERT_EQ(CZM_TalvoObjectGroupText::FromObject(page.GetSingleSelectedObject()), text);
    EXPECT_EQ(text->GetCaretIndex(), 2);
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    text->GetCaretRect(x0, y0, x1, y1);
    EXPECT_LT(std::hypot((x0 + x1) / 2 / k - x, (y0 + y1) / 2 / k - y), 0.3) << "the caret where clicked";
    f.ExpectAsDrawnWhole("the click");

    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
    const auto backspace = [](EditedWindow& w) { w.Key(Qt::Key_Backspace, Qt::NoModifier, "\b"); };
    const struct {
        const char* name;
        std::function<void(EditedWindow&)> edit;
        std::u16string_view left;
    } steps[] = {
        {"a letter", type('l'), u"hello"},  {"its undo", undo, u"helo"},  {"its redo", redo, u"hello"},
        {"Backspace", backspace, u"helo"},  {"its undo", undo, u"hello"}, {"its redo", redo, u"helo"},
        {"its undo again", undo, u"hello"},
    };
    for (const auto& step : steps) {
        f.MarkLayerCorner();
        step.edit(f);
        EXPECT_TRUE(f.LayerCornerKept()) << step.name << " drew the whole view";
        f.ExpectAsDrawnWhole(step.name);
        EXPECT_EQ(LettersOf(*text), step.left) << step.name;
        EXPECT_EQ(text->GetParent(), group) << step.name;
        EXPECT_EQ(page.GetRoot().GetChild(at), group) << step.name;
        EXPECT_TRUE(CZM_Matrix::SameBits(group->GetMatrix(), matrix)) << step.name;
        if (text->GetGlyphCount() == 5) {
            // The 'l' typed stands where the one after it stood, as it was shown.
            const auto [lx, ly] = CentreOf(*text->GetGlyph(2));
            EXPECT_LT(std::hypot(lx - lShown.first, ly - lShown.second), 1e-3) << step.name;
        }
    }
    // A click on the text again, a letter typed, and the edit ended with the arrow.
    f.Drag(x, y, x, y);
    type('s')(f);
    const std::u16string typed = LettersOf(*text);
    ASSERT_EQ(typed.size(), 6u);
    f.MarkLayerCorner();
    f.window.SelectToolById(CZM_ToolKind::Arrow);
    EXPECT_TRUE(f.LayerCornerKept()) << "the end of the edit drew the whole view";
    f.ExpectAsDrawnWhole("the edit ended");

    const std::filesystem::path file = f.temp / "Grouped.mq4";
    const CZM_Bounds shown = text->GetHullBox();
    ASSERT_TRUE(f.window.Session().SaveProjectTo(file));
    ASSERT_TRUE(f.window.Session().NewDocument());
    ASSERT_TRUE(f.window.Session().OpenPath(file, CZM_OpenFlags::None));
    const CZM_TalvoObject& opened = *f.window.GetCurrentPage()->GetRoot().GetChild(at);
    ASSERT_EQ(opened.GetKind(), CZM_ObjectKind::Group);
    const CZM_TalvoObjectGroupText* again = nullptr;
    for (const auto& member : opened.Children())
        if (const auto* found = CZM_TalvoObjectGroupText::FromObject(member.get()))
            again = found;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LettersOf(*again), typed);
    const CZM_Bounds& reopened = again->GetHullBox();
    for (const auto& [a, b] :
         {std::pair {reopened.left, shown.left}, std::pair {reopened.top, shown.top},
          std::pair {reopened.right, shown.right}, std::pair {reopened.bottom, shown.bottom}})
        EXPECT_NEAR(a, b, 0.1);  // 1/96 inch
}

// A member of a group scaled unevenly or turned by the group's own matrix, selected alone, is
// sized by the W and H fields (its proportions kept or not), scaled and turned by the arrow tool's
// handles and by a pinch or a turn on a touchpad (with the distort tool too) as a loose twin shown
// where the member is: each lands the same, the view shows what drawing it whole shows, the saved
// file, the cut and the SVG export put it where it is shown, and the undo gives the member back.
TEST(CanvasAfterEditTest, FieldsAndHandlesSizeAndTurnAMemberOfAGroupScaledUnevenlyOrTurnedWhereItIsShown)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    const struct {
        const char* name;
        CZM_Matrix matrix;
    } groups[] = {
        {"scaled unevenly",
         CZM_Matrix::Product(CZM_Matrix::Scaling(1.5, 0.8), CZM_Matrix::Translation(0.5 * k, 2.2 * k))},
        {"turned", CZM_Matrix::Product(CZM_Matrix::Rotation(30), CZM_Matrix::Translation(1.5 * k, 2.2 * k))},
    };
    const auto boxOf = [](const CZM_TalvoObject& object) {
        return std::array {object.GetLeft(), object.GetTop(), object.GetWidth(), object.GetHeight()};
    };
    const auto expectBox = [](const std::array<double, 4>& shown, const std::array<double, 4>& expected,
                              double tolerance, const std::string& step) {
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_NEAR(shown[i], expected[i], tolerance) << step << ", value " << i;
    };
    for (const auto& kind : groups) {
        EditedWindow f;
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < 3; ++i)
            (void)group->AddChild(Filled(RectInches(i * 0.6, 0, i * 0.6 + 0.4, 0.4), 0xFFE04030));
        group->Transform(kind.matrix, CZM_TransformFlags::Store);
        CZM_TalvoObject& member = *group->GetChild(1);
        ASSERT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
        const int groupIndex = page.GetRoot().GetChildCount() - 1;
        auto twin = Filled(RectInches(0.6, 0, 1.0, 0.4), 0xFF30A0E0);
        twin->Transform(kind.matrix, CZM_TransformFlags::Store);
        CZM_TalvoObject* loose = AddTwinAndShowPositionPanel(f, std::move(twin));
        ASSERT_NE(loose, nullptr);
        CZM_DialogDriver panel(f.window.GetWindowRef());
        const auto enter = [&f, &panel](const char* field, const char* text) { f.Enter(panel, field, text); };
        // The top-right handle, clear of the other members in both groups; the turn takes the
        // band outside it.
        const auto pull = [&f](bool turn) {
            ZM_RECT frame;
            ASSERT_TRUE(f.Canvas().GetSelectionViewRect(frame));
            // The twin and the member would each snap to the other's edges.
            ThePreferences().snapObjects = false;
            ThePreferences().gripMode = turn ? GripMode::Advanced : GripMode::Basic;
            f.Canvas().SetGripSet(1);
            const int x = frame.right + (turn ? 6 : 4);
            const int y = frame.top - (turn ? 6 : 4);
            (void)f.Canvas().OnMouseDown(x, y, 0);
            (void)f.Canvas().OnMouseMoved(x + 15, y - 10, 0);
            (void)f.Canvas().OnMouseMoved(x + 30, y + 40, 0);
            (void)f.Canvas().OnMouseReleased(x + 30, y + 40, 0);
        };
        // A pinch or a turn of two fingers on a touchpad, with no press of the pointer before it.
        const auto gesture = [&f](bool turn, double amount) {
            CZM_TalvoControlMatUI& canvas = f.Canvas();
            EXPECT_TRUE(turn ? canvas.OnRotateGestureBegin(100, 100, 0.0, 0)
                             : canvas.OnMagnifyGestureBegin(100, 100, 0.0, 0));
            EXPECT_TRUE(turn ? canvas.OnRotateGesture(100, 100, amount, 0)
                             : canvas.OnMagnifyGesture(100, 100, amount, 0));
            (void)(turn ? canvas.OnRotateGestureEnd(100, 100, 0.0, 0)
                        : canvas.OnMagnifyGestureEnd(100, 100, 0.0, 0));
        };
        const struct {
            const char* name;
            std::function<void()> run;
            int steps;  // undo steps it leaves
        } commands[] = {
            {"distort turn gesture",
             [&] {
                 f.window.SelectToolById(CZM_ToolKind::Distort);
                 gesture(true, 0.4);
                 f.window.SelectToolById(CZM_ToolKind::Arrow);
             },
             1},
            {"pinch", [&] { gesture(false, 0.5); }, 1},
            {"turn gesture", [&] { gesture(true, 0.4); }, 1},
            {"W field", [&] { enter("ePsw", "1.1"); }, 1},
            {"H field", [&] { enter("ePsh", "0.9"); }, 1},
            {"W field, proportions free",
             [&] {
                 EXPECT_TRUE(panel.Click(FourCharCode("cRat")));
                 enter("ePsw", "1.3");
             },
             2},
            {"scale handle", [&] { pull(false); }, 1},
            {"turn handle", [&] { pull(true); }, 1},
        };
        const auto exported = [&f](CZM_TalvoObject& object) {
            f.SelectObject(object);
            CZM_TalvoExportOptions options;
            options.selectionOnly = true;
            const std::filesystem::path file = f.temp / "selection.svg";
            EXPECT_TRUE(CZM_TalvoObjectExporterSvg().Export(f.window.Session().GetDocument(),
                                                            f.window.GetCurrentPage(), file, options));
            const std::string text = marlo::test::ReadFileBytes(file);
            const std::size_t at = text.find(" d=\"");
            return at == std::string::npos ? std::string() : text.substr(at, text.find('"', at + 4) - at);
        };
        const auto undo = [&f](int steps) {
            for (int i = 0; i < steps; ++i)
                (void)f.window.OnCommand(cmd::Undo);
        };
        for (const auto& command : commands) {
            const std::string name = std::string(kind.name) + ", " + command.name;
            f.SelectObject(*loose);
            command.run();
            const std::array<double, 4> expected = boxOf(*loose);
            const std::string expectedDrawing = exported(*loose);
            undo(command.steps);
            f.SelectObject(member);
            const std::array<double, 4> before = boxOf(member);
            command.run();
            ASSERT_NE(boxOf(member), before) << name;
            expectBox(boxOf(member), expected, 1e-6, name);
            f.ExpectAsDrawnWhole(name.c_str());
            ThePreferences().gripMode = GripMode::Basic;

            const std::filesystem::path saved = f.temp / "member.mq4";
            CZM_TalvoDocument opened;
            ASSERT_TRUE(f.window.Session().SaveProjectTo(saved)) << name;
            ASSERT_TRUE(CZM_TalvoDrelmV4().Load(saved, opened, 0)) << name;
            // The file holds its numbers to about a millionth of an inch.
            expectBox(boxOf(*opened.GetPageAt(0)->GetRoot().GetChild(groupIndex)->GetChild(1)), expected,
                      1e-5, name + ", opened again");

            CZM_CutPreviewMode preview(f.window, ThePreferences());
            ASSERT_TRUE(preview.Show()) << name;
            const CZM_ObjectList& cut = preview.GetPreviewLayout()->GetCutObjects();
            EXPECT_TRUE(std::any_of(cut.begin(), cut.end(),
                                    [&](const CZM_TalvoObject* object) {
                                        const std::array<double, 4> box = boxOf(*object);
                                        return std::equal(
                                            box.begin(), box.end(), expected.begin(),
                                            [](double a, double b) { return std::abs(a - b) < 1e-6; });
                                    }))
                << name << ", cut";
            preview.End();

            EXPECT_EQ(exported(member), expectedDrawing) << name;
            undo(command.steps);
            expectBox(boxOf(member), before, 1e-9, name + " undone");
            f.ExpectAsDrawnWhole(name.c_str());
        }
    }
}

// A page that draws quickly draws the area of a nudge of everything again within its event; the
// layer as it was before stays for the undo, and the undo and redo go back and forth between the
// two pictures while nothing between them drew, changed or moved the view.
TEST(CanvasAfterEditTest, AMoveOfEverythingDrawnAtOnceKeepsThePictureOnItsOtherSide)
{
    EditedWindow f;
    (void)f.window.OnCommand(cmd::SelectAll);
    f.ExpectAsDrawnWhole("select all");
    const auto nudge = [](EditedWindow& w) { w.Key(Qt::Key_Down); };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
    const StepAcross steps[] = {
        {"a nudge of everything", nudge, true, false},
        {"its undo", undo, true, true},
        {"its redo", redo, true, false},
        {"its undo again", undo, true, true},
        {"a zoom step in and back out, then the redo",
         [&](EditedWindow& w) {
             w.Wheel(1);
             w.Wheel(-1);
             redo(w);
         },
         false, false},
        {"a nudge, a zoom step in, then the undo",
         [&](EditedWindow& w) {
             nudge(w);
             w.Wheel(1);
             undo(w);
         },
         false, true},
        {"a nudge and its undo after that zoom step",
         [&](EditedWindow& w) {
             nudge(w);
             undo(w);
         },
         true, true},
        {"a recolour outside undo, then the redo",
         [&](EditedWindow& w) {
             w.window.GetCurrentPage()->GetRoot().GetChild(3)->SetFillColor(0xFF30E0E0);
             redo(w);
         },
         false, false},
        {"a nudge, a whole drawing, then the undo",
         [&](EditedWindow& w) {
             nudge(w);
             w.Canvas().Redraw(1);
             undo(w);
         },
         false, true},
        {"a nudge of one object and its undo",
         [&](EditedWindow& w) {
             CZM_TalvoSelection& selection = w.window.GetCurrentPage()->GetSelection();
             selection.Clear();
             selection.Add(w.window.GetCurrentPage()->GetRoot().GetChild(2), false, false);
             (void)w.window.OnSelectionChanged(&selection, 0);
             nudge(w);
             undo(w);
         },
         false, true},
    };
    RunStepsAcross(f, steps);
    f.ExpectAsDrawnWhole("at the end");
}

// The picture kept across a step, put in the page's place beside the step's apply, gives the
// objects layer back as it was when the step was not applied alone after all: the page as it
// stands is then drawn from that layer, moved or in part.
TEST(CanvasAfterEditTest, APicturePutInPlaceForAStepNotAppliedAloneGivesTheLayerBack)
{
    EditedWindow f;
    (void)f.window.OnCommand(cmd::SelectAll);
    f.Key(Qt::Key_Down);
    f.ExpectStepAsDrawnAside("a nudge of everything", false, true);
    const CZM_UndoAction* step = f.window.GetUndoManager()->GetUndoAction();
    const QImage before = ScreenImage(f.Canvas().GetObjectsLayer()).copy();
    ASSERT_TRUE(f.Canvas().ArmPictureAcross(step, true));
    f.Canvas().PlacePictureAcross();
    EXPECT_FALSE(ScreenImage(f.Canvas().GetObjectsLayer()) == before);
    EXPECT_FALSE(f.Canvas().ShowPictureAcross(step, false));
    EXPECT_TRUE(ScreenImage(f.Canvas().GetObjectsLayer()) == before);
    f.ExpectAsDrawnAside("the picture given back");
}

// A turn of the wheel that the zoom's limits refuse leaves the view as it is, zoom, scroll and
// pixels: nothing is laid out or drawn again, so the picture kept for the nudge's undo stands, and
// a nudge's area still to be drawn is drawn after the paint as it would have been without it.
TEST(CanvasAfterEditTest, AWheelStepPastTheZoomsLimitsLeavesTheViewAsItIs)
{
    struct Limit {
        const char* name;
        double zoom;
        int notches;
        bool fromPicture;
        bool keeps;  // the nudge keeps the picture from before it
    };
    // So far in, the nudge keeps no picture from before it, wheel or not.
    const Limit limits[] = {
        {"the largest zoom, the nudge drawn at once", 90.0, 1, false, false},
        {"the smallest zoom, the nudge drawn at once", 0.011, -1, false, true},
        {"the smallest zoom, the nudge's area still to be drawn", 0.011, -1, true, true},
    };
    for (const Limit& limit : limits) {
        EditedWindow f;
        if (limit.fromPicture) {
            f.Canvas().SetMovedAreaPictureThreshold(0.0);
        }
        f.window.SetZoomAt(limit.zoom, 0.75, 1.0);
        (void)f.window.OnCommand(cmd::SelectAll);
        f.ExpectAsDrawnWhole(limit.name);
        f.Key(Qt::Key_Down);
        if (!limit.fromPicture) {
            f.RunDeferred();
        }
        EXPECT_EQ(f.Canvas().IsSharpening(), limit.fromPicture) << limit.name;
        const double zoom = f.Canvas().GetZoom();
        const CZM_Point<int> scroll {f.Canvas().GetScrollX(), f.Canvas().GetScrollY()};
        const QImage shown = f.Canvas().CopyViewImage();
        f.Wheel(limit.notches);
        EXPECT_EQ(f.Canvas().GetZoom(), zoom) << limit.name;
        EXPECT_EQ(f.Canvas().GetScrollX(), scroll.x) << limit.name;
        EXPECT_EQ(f.Canvas().GetScrollY(), scroll.y) << limit.name;
        EXPECT_TRUE(f.Canvas().CopyViewImage() == shown) << limit.name;
        f.ExpectStepAsDrawnAside(limit.name, false, limit.keeps);
    }
}

// Whether the next move of everything is shown from its picture first goes by how long the last
// one's area took to draw, not by slow work beside the drawing threads (a first change's recovery
// copy is begun in the step's record): a move of a low strip of many, drawn in columns at once,
// is drawn exactly within the key's event after it, with no picture standing in for it.
TEST(CanvasAfterEditTest, AMoveOfEverythingAfterSlowWorkBesideTheLastAreaIsDrawnAtOnce)
{
    using namespace std::chrono_literals;
    EditedWindow f;
    ThePreferences().arrowKeyIncrement = 0.25;
    f.Canvas().SetMovedAreaPictureThreshold(50.0);
    ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    for (int i = 0; i < 2'800; ++i) {
        const double left = 0.2 + (i % 400) * 0.02;
        const double top = 2.2 + (i / 400) * 0.02;
        ASSERT_TRUE(page.AddLayer(Filled(RectInches(left, top, left + 0.014, top + 0.014), 0xFF3050E0),
                                  CZM_LayerFlags::None, nullptr));
    }
    f.window.RedrawCanvas(false);
    (void)f.window.OnCommand(cmd::SelectAll);
    f.ExpectAsDrawnWhole("select all");
    f.Canvas().RedrawMovedWhile(
        page.GetRoot().GetHullBox(), {0.0, 0.0}, [] { std::this_thread::sleep_for(120ms); }, nullptr);
    f.ExpectAsDrawnWhole("the area drawn beside slow work");
    const QImage before = f.Canvas().CopyViewImage();
    f.Key(Qt::Key_Right);
    EXPECT_FALSE(f.Canvas().IsSharpening()) << "drawn at once, not shown from its picture";
    EXPECT_FALSE(f.Canvas().CopyViewImage() == before) << "the move shows";
    f.ExpectAsDrawnWhole("the nudge");
}

/// Select All of the window's page, its objects first grouped when `inOneGroup`, the view then
/// checked against a whole drawing.
void SelectEverything(EditedWindow& f, bool inOneGroup)
{
    (void)f.window.OnCommand(cmd::SelectAll);
    if (inOneGroup) {
        ASSERT_TRUE(f.window.OnCommand(cmd::Group));
        (void)f.window.OnCommand(cmd::SelectAll);
    }
    f.ExpectAsDrawnWhole("select all");
}

/// Replaces the window's page with a row of seven squares in a group that its own matrix moves,
/// as an import places a page's artwork, and draws it.
void PlaceARowByItsGroupsMatrix(EditedWindow& f)
{
    ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 7; ++i) {
        (void)group->AddChild(Filled(RectInches(i * 0.75, 0, i * 0.75 + 0.5, 0.5), 0xFF3050E0));
    }
    group->Translate(0.5, 1.0, CZM_TransformFlags::Store);
    ASSERT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    QApplication::processEvents();
}

// A page whose moves of everything draw slowly shows such a move from its picture within the key's
// event, and draws the area of the move exactly right after the paint, over the picture kept from
// before it: the layer then shows what a whole drawing shows, and the undo and redo go between the
// pictures on either side. Anything that comes before the area is drawn leaves the same page, flat
// or with its objects in one group, whose matrix each nudge passes to them before it moves them:
// the identity of a group just made, or the move of one placed by its matrix.
TEST(CanvasAfterEditTest, AMoveOfEverythingShownFromItsPictureIsDrawnExactlyAfterThePaint)
{
    const std::tuple<const char*, bool, bool> pages[] = {{"flat", false, false},
                                                         {"in one group", true, false},
                                                         {"in a group placed by its matrix", false, true}};
    for (const auto& [name, grouped, placed] : pages) {
        SCOPED_TRACE(name);
        EditedWindow f;
        // The steps nudge the page down six times over in all: three inches a nudge take it out
        // of the view of a window as large as a window manager makes it, zoomed in a step, where
        // a move rightly shows nothing.
        ThePreferences().arrowKeyIncrement = 1.0;
        f.Canvas().SetMovedAreaPictureThreshold(0.0);
        if (placed) {
            ASSERT_NO_FATAL_FAILURE(PlaceARowByItsGroupsMatrix(f));
        }
        ASSERT_NO_FATAL_FAILURE(SelectEverything(f, grouped));
        CZM_TalvoObject& root = f.window.GetCurrentPage()->GetRoot();
        // The page's objects, or the group's members, by their place in it.
        const bool inOneGroup = grouped || placed;
        const auto object = [&root, inOneGroup](int index) {
            return inOneGroup ? root.GetChild(0)->GetChild(index) : root.GetChild(index);
        };
        const auto nudge = [](EditedWindow& w, int key = Qt::Key_Down) {
            const QImage before = w.Canvas().CopyViewImage();
            w.Key(key);
            const CZM_PointD centre = w.window.GetCurrentPage()->GetSelection().GetCenter();
            ASSERT_TRUE(w.Canvas().IsDocumentPointVisible(centre.x, centre.y)) << "nudged out of the view";
            EXPECT_TRUE(w.Canvas().IsSharpening()) << "shown moved from its picture";
            EXPECT_FALSE(w.Canvas().CopyViewImage() == before) << "the move shows at once";
        };
        const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
        const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
        const StepAcross steps[] = {
            {"a nudge of everything", nudge, true, false},
            {"its undo", undo, true, true},
            {"its redo", redo, true, false},
            {"a nudge undone before its area is drawn",
             [&](EditedWindow& w) {
                 nudge(w);
                 undo(w);
                 EXPECT_FALSE(w.Canvas().IsSharpening()) << "shown from the picture before the nudge";
             },
             true, true},
            {"two nudges, the second before the first's area is drawn",
             [&](EditedWindow& w) {
                 nudge(w);
                 nudge(w);
             },
             true, false},
            {"a nudge and a zoom step in before its area is drawn",
             [&](EditedWindow& w) {
                 nudge(w);
                 w.Wheel(1);
             },
             false, false},
            {"a nudge and a recolour outside undo before its area is drawn",
             [&](EditedWindow& w) {
                 nudge(w);
                 object(3)->SetFillColor(0xFF30E0E0);
             },
             false, false},
            {"a nudge and a whole drawing before its area is drawn",
             [&](EditedWindow& w) {
                 nudge(w);
                 w.Canvas().Redraw(1);
             },
             false, false},
            {"a nudge up undone before its area is drawn",
             [&](EditedWindow& w) {
                 nudge(w, Qt::Key_Up);
                 undo(w);
             },
             true, true},
            {"its redo before anything is drawn",
             [&](EditedWindow& w) {
                 redo(w);
                 EXPECT_TRUE(w.Canvas().IsSharpening()) << "shown moved from its picture again";
             },
             true, false},
            {"a nudge undone, redone and undone again before anything is drawn",
             [&](EditedWindow& w) {
                 nudge(w, Qt::Key_Up);
                 undo(w);
                 redo(w);
                 undo(w);
             },
             true, true},
            {"two nudges, the second undone before its area is drawn, then the first",
             [&](EditedWindow& w) {
                 nudge(w, Qt::Key_Up);
                 nudge(w, Qt::Key_Up);
                 undo(w);
                 EXPECT_FALSE(w.Canvas().IsSharpening()) << "shown from the picture before the second";
                 undo(w);
             },
             false, true},
            {"a nudge, a recolour outside undo and the nudge's undo before its area is drawn",
             [&](EditedWindow& w) {
                 nudge(w, Qt::Key_Up);
                 object(4)->SetFillColor(0xFFE03030);
                 undo(w);
             },
             false, true},
        };
        RunStepsAcross(f, steps);
        f.ExpectAsDrawnWhole("at the end");
    }
}

// A drag of everything whose area draws slowly is shown moved from its picture at the release, while
// the step is recorded beside it, on a flat page and on one whose objects lie in one group: at
// once the objects show where they went and the mat where they left, as the area drawn exactly
// after the paint then shows them.
TEST(CanvasAfterEditTest, ADragOfEverythingShownFromItsPictureShowsTheObjectsWhereTheyWentAtOnce)
{
    for (const bool inOneGroup : {false, true}) {
        SCOPED_TRACE(inOneGroup ? "in one group" : "flat");
        EditedWindow f;
        ThePreferences().snapObjects = false;
        ThePreferences().snapGrid = false;
        f.Canvas().SetMovedAreaPictureThreshold(0.0);
        ASSERT_NO_FATAL_FAILURE(SelectEverything(f, inOneGroup));
        // The last small square, one inch down: where it lay only the mat lies after.
        const auto pixel = [&f](const QImage& view, double x, double y) {
            double vx = 0;
            double vy = 0;
            f.Canvas().DocumentToView(x, y, vx, vy);
            return view.pixel(int(vx), int(vy));
        };
        f.Drag(4.5, 1.25, 4.5, 2.25);
        ASSERT_TRUE(f.Canvas().IsSharpening()) << "shown moved from its picture";
        const QImage atOnce = f.Canvas().CopyViewImage();
        f.ExpectAsDrawnWhole("the area drawn after the paint");
        const QImage exact = f.Canvas().CopyViewImage();
        for (const auto& [x, y, name] :
             {std::tuple {4.5, 1.2, "where it left"}, std::tuple {4.5, 2.2, "where it went"},
              std::tuple {1.0, 2.6, "the large square moved"}}) {
            EXPECT_EQ(pixel(atOnce, x, y), pixel(exact, x, y)) << name;
        }
        EXPECT_NE(pixel(exact, 4.5, 1.2), pixel(exact, 4.5, 2.2)) << "the square is shown where it went";
    }
}

// A drag of everything whose boxes lie in a small part of the view, but where one square's stroke
// reaches over most of it, or one shape has no outline to tell where it reaches: the area is none
// to draw alone after the paint, and the view is drawn whole at the release.
TEST(CanvasAfterEditTest, ADragOfEverythingThatReachesFarOrNowhereKnownIsDrawnWholeAtTheRelease)
{
    enum class Far { Stroke, NoOutline };
    for (const Far far : {Far::Stroke, Far::NoOutline}) {
        SCOPED_TRACE(far == Far::Stroke ? "a wide stroke" : "a shape with no outline");
        EditedWindow f;
        ThePreferences().snapObjects = false;
        ThePreferences().snapGrid = false;
        f.Canvas().SetMovedAreaPictureThreshold(0.0);
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        if (far == Far::Stroke) {
            ASSERT_TRUE(page.GetRoot().GetChild(3)->SetStrokeWidth(8.0 * CZM_TalvoObject::kUnitsPerInch));
        } else {
            ASSERT_TRUE(
                page.AddLayer(std::make_unique<CZM_TalvoObjectShape>(), CZM_LayerFlags::None, nullptr));
        }
        f.window.RedrawCanvas(false);
        QApplication::processEvents();
        (void)f.window.OnCommand(cmd::SelectAll);
        f.ExpectAsDrawnWhole("select all");
        f.Drag(4.5, 1.25, 4.5, 2.25);
        EXPECT_FALSE(f.Canvas().IsSharpening()) << "drawn whole at once";
        const QImage atOnce = f.Canvas().CopyViewImage();
        f.Canvas().Redraw(1);
        EXPECT_TRUE(atOnce == f.Canvas().CopyViewImage()) << "as drawn whole";
        ASSERT_NE(f.window.GetUndoManager()->GetUndoAction(), nullptr);
        (void)f.window.OnCommand(cmd::Undo);
        f.ExpectAsDrawnWhole("its undo");
    }
}

// The pass of the event loop that paints a nudge shown from its picture does not also draw its
// area, even where another timer falls due in it (the autosave check's tick): the next key is read
// before that drawing. The pass after the paint draws it, without waiting for the timer that
// stands in for a paint that does not come.
TEST(CanvasAfterEditTest, TheAreaOfAMoveShownFromItsPictureIsDrawnInThePassAfterThePaint)
{
    EditedWindow f;
    f.Canvas().SetMovedAreaPictureThreshold(0.0);
    (void)f.window.OnCommand(cmd::SelectAll);
    f.RunDeferred();
    const std::pair<int, const char*> keys[]
        = {{Qt::Key_Down, "down"}, {Qt::Key_Right, "right"}, {Qt::Key_Up, "up"}};
    for (const auto& [key, name] : keys) {
        f.Key(key);
        ASSERT_TRUE(f.Canvas().IsSharpening()) << name;
        // A timer of its own, due at once: a single shot of 0 ms would be a posted call.
        int ticks = 0;
        QTimer tick;
        tick.setSingleShot(true);
        QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
        tick.start(0);
        QApplication::processEvents();
        EXPECT_EQ(ticks, 1) << name;
        EXPECT_TRUE(f.Canvas().IsSharpening()) << "drawn in the pass that painted, " << name;
        QApplication::processEvents();
        EXPECT_FALSE(f.Canvas().IsSharpening()) << "left after the pass after the paint, " << name;
    }
    f.ExpectAsDrawnWhole("after the nudges");
}

// A page of many objects is sorted into the slices and their bands in ranges on the drawing
// threads, a plain group's members in its place: every object, wide strokes and mitred points
// included, still lands in each slice and band it reaches into, so the view after a zoom or a move
// of everything is the whole drawing, whether the objects lie loose on the page, in one group, in
// groups of a few hundred (whose members' outlines the nudge reads for the sorting as it maps
// them), in groups of groups, or half in a group between loose ones.
class ManyInSlices : public testing::TestWithParam<const char*> { };

TEST_P(ManyInSlices, APageOfManyIsSortedIntoSlicesOnThreadsAsAWholeDrawingDrawsIt)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    const std::string_view layout = GetParam();
    // Enough for several ranges; every seventh square has a stroke wider than the gap between
    // the rows, and every eleventh is a wedge whose mitred point reaches down into the next row.
    constexpr int kColumns = 200;
    constexpr int kCount = 24'000;
    std::vector<std::unique_ptr<CZM_TalvoObject>> shapes;
    for (int i = 0; i < kCount; ++i) {
        const double left = 0.2 + (i % kColumns) * 0.04;
        const double top = 2.0 + (i / kColumns) * 0.05;
        std::unique_ptr<CZM_TalvoObject> shape = i % 11 == 0
            ? Wedge(left + 0.015, top, top + 0.03, 0.004)
            : Filled(RectInches(left, top, left + 0.03, top + 0.03), 0xFF000000U | (i * 2654435761U >> 8));
        if (i % 7 == 0) {
            EXPECT_TRUE(shape->SetStrokeWidth(0.03 * CZM_TalvoObject::kUnitsPerInch));
        }
        shapes.push_back(std::move(shape));
    }
    const auto groupOf = [&shapes](int first, int end) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = first; i < end; ++i) {
            (void)group->AddChild(std::move(shapes[static_cast<std::size_t>(i)]));
        }
        return group;
    };
    std::vector<std::unique_ptr<CZM_TalvoObject>> top;
    if (layout == "in one group") {
        top.push_back(groupOf(0, kCount));
    } else if (layout == "in groups of 400") {
        for (int first = 0; first < kCount; first += 400) {
            top.push_back(groupOf(first, first + 400));
        }
    } else if (layout == "in groups of groups") {
        for (int outer = 0; outer < kCount; outer += 1000) {
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (int inner = outer; inner < outer + 1000; inner += 100) {
                (void)group->AddChild(groupOf(inner, inner + 100));
            }
            top.push_back(std::move(group));
        }
    } else {
        const int first = layout == "half in a group" ? kCount / 4 : kCount;
        const int end = layout == "half in a group" ? 3 * kCount / 4 : kCount;
        for (int i = 0; i < kCount; ++i) {
            if (i == first) {
                top.push_back(groupOf(first, end));
            }
            if (i < first || i >= end) {
                top.push_back(std::move(shapes[static_cast<std::size_t>(i)]));
            }
        }
    }
    for (auto& object : top) {
        ASSERT_TRUE(page.AddLayer(std::move(object), CZM_LayerFlags::None, nullptr));
    }
    f.window.RedrawCanvas(false);
    f.Canvas().SetDeferredDrawThreshold(0.0);
    const EditStep steps[] = {
        {"zoom in", [](EditedWindow& w) { w.Wheel(1); }},
        {"select all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"a nudge of everything",
         [](EditedWindow& w) {
             w.Key(Qt::Key_Down);
             EXPECT_TRUE(w.Canvas().IsSharpening());
         }},
        {"its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"its redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"zoom out", [](EditedWindow& w) { w.Wheel(-1); }},
    };
    // After the move and its undo and redo, however they were shown, the status bar's position
    // field gives where the selection now is.
    const auto origin = [&f] {
        const CZM_PointD at = f.window.GetCurrentPage()->GetSelection().GetOrigin();
        const double factor = f.Canvas().GetUnitFactor();
        char text[64];
        std::snprintf(text, sizeof text, " %.2f, %.2f", at.x * factor, at.y * factor);
        return std::string(text);
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
        if (std::string_view(step.name).starts_with("a nudge")
            || std::string_view(step.name).starts_with("its ")) {
            EXPECT_EQ(f.window.GetStatusBar()->GetFieldText(0).str(), origin()) << step.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(CanvasAfterEditTest, ManyInSlices,
                         testing::Values("loose", "in one group", "in groups of 400", "in groups of groups",
                                         "half in a group"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

// A strip across the page holding many objects, too low for bands of rows, is drawn again in
// columns of the part on the drawing threads: each column's edge cuts through squares and strokes,
// and what the view ends with is what a whole drawing shows. Where the strip is the whole page, its
// columns are drawn beside the step's recording, culled from the page's own list, over the area it
// covered moved by the step; the picture from before each step is kept for its undo and redo. A
// whole page long enough to be read in more ranges than a step has columns beside its recording
// has its columns culled from that reading as it was kept; stepped again with every area drawn at
// once, none shown first from its picture, its nudges' columns are drawn by the threads that moved
// its squares, kept on their cores for them; so are those of the long page in one group, selected
// with the squares beside it, by the threads that mapped its members. The same strip in one group
// is drawn in columns too, each column culling the group's members; where the group is the whole
// page, its members are sorted into the columns in its place, with a square under them and one
// over them drawn in their order, and a translucent group, which paints its members in a layer of
// its own, is drawn whole by each column. A drag of the strip draws the area of its move as the
// nudges do; dragged far, the area's columns are laid over where the strip went, the first also
// taking in where it was. Where the squares beside the group are selected with it, every object
// of the page moves: the drags after the first, and their undos, cull the columns from the
// members' last reading with its boxes moved, and some of the group's members are groups of their
// own, which a whole drawing takes apart and a part's drawing draws as they stand.
TEST(CanvasAfterEditTest, ALowStripOfManyIsDrawnAgainInColumnsAsAWholeDrawingDrawsIt)
{
    enum class Strip {
        BesideOthers,
        WholePage,
        LongWholePage,
        LongWholePageDrawnAtOnce,
        InOneGroup,
        WholePageInOneGroup,
        EverythingInOneGroup,
        LongPageInOneGroupDrawnAtOnce,
        Translucent
    };
    for (const Strip strip :
         {Strip::BesideOthers, Strip::WholePage, Strip::LongWholePage, Strip::LongWholePageDrawnAtOnce,
          Strip::InOneGroup, Strip::WholePageInOneGroup, Strip::EverythingInOneGroup,
          Strip::LongPageInOneGroupDrawnAtOnce, Strip::Translucent}) {
        const bool longGroup = strip == Strip::LongPageInOneGroupDrawnAtOnce;
        const bool atOnce = strip == Strip::LongWholePageDrawnAtOnce || longGroup;
        const bool longPage = strip == Strip::LongWholePage || atOnce;
        const bool wholePage = strip == Strip::WholePage || (longPage && !longGroup);
        const bool everything = strip == Strip::EverythingInOneGroup;
        const bool pageInGroup
            = strip == Strip::WholePageInOneGroup || everything || longGroup || strip == Strip::Translucent;
        const bool grouped = strip == Strip::InOneGroup || pageInGroup;
        SCOPED_TRACE(longGroup    ? "the strip is a long page in one group selected with the page, each area "
                                    "drawn at once"
                         : atOnce ? "the strip is a long whole page, each area drawn at once"
                         : longPage                    ? "the strip is a long whole page"
                         : wholePage                   ? "the strip is the whole page"
                         : strip == Strip::Translucent ? "the strip is a whole page in a translucent group"
                         : everything                  ? "the strip in one group is selected with the page"
                         : pageInGroup                 ? "the strip is a whole page in one group"
                         : grouped                     ? "the strip in one group"
                                                       : "the strip beside other objects");
        EditedWindow f;
        // The whole page moves further than the margins of the area drawn again around it.
        ThePreferences().arrowKeyIncrement = wholePage ? 0.25 : 0.01;
        // Each step draws its area within it, however long a slow machine (or the thread checker)
        // takes over the whole drawing: no move is shown first as the page's picture moved.
        f.Canvas().SetDeferredDrawThreshold(1e9);
        // Nor is any area shown first from the picture kept before its step: the nudges' columns
        // are drawn beside their records by the threads that moved the squares.
        if (atOnce) {
            f.Canvas().SetMovedAreaPictureThreshold(1e9);
        }
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        CZM_TalvoSelection& selection = page.GetSelection();
        selection.Clear();
        if (wholePage || pageInGroup) {
            ASSERT_NO_FATAL_FAILURE(f.EmptyPage());
        }
        // Squares across the strip's first rows, one under the group and one over it, within
        // the area each step of the group draws again.
        const auto acrossTheStrip = [&](double left, std::uint32_t colour) {
            ASSERT_TRUE(page.AddLayer(Filled(RectInches(left, 2.21, left + 0.35, 2.25), colour),
                                      CZM_LayerFlags::None, nullptr));
        };
        if (pageInGroup) {
            acrossTheStrip(0.25, 0xFF2060C0U);
        }
        // The long page is as low, its squares half the size.
        const int perRow = longPage ? 600 : 400;
        const int count = longPage ? 8'400 : 2'800;
        const double pitch = longPage ? 0.01 : 0.02;
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        for (int i = 0; i < count; ++i) {
            const double left = 0.2 + (i % perRow) * pitch;
            const double top = 2.2 + (i / perRow) * pitch;
            auto shape = Filled(RectInches(left, top, left + 0.7 * pitch, top + 0.7 * pitch),
                                0xFF000000U | (i * 2654435761U >> 8));
            if (i % 7 == 0) {
                EXPECT_TRUE(shape->SetStrokeWidth(0.008 * CZM_TalvoObject::kUnitsPerInch));
            }
            if (everything && i % 10 == 0) {
                // A group of its own inside the page's group: a whole drawing takes it apart, a
                // part's drawing draws it as it stands.
                auto held = std::make_unique<CZM_TalvoObjectGroup>();
                (void)held->AddChild(std::move(shape));
                (void)held->AddChild(
                    Filled(RectInches(left, top, left + 0.3 * pitch, top + 0.3 * pitch), 0xFFFFFFFFU));
                (void)group->AddChild(std::move(held));
                continue;
            }
            if (grouped) {
                (void)group->AddChild(std::move(shape));
                continue;
            }
            CZM_TalvoObject* added = shape.get();
            ASSERT_TRUE(page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr));
            selection.Add(added, false, false);
        }
        if (grouped) {
            if (strip == Strip::Translucent) {
                ASSERT_TRUE(group->SetOpacity(0.5));
            }
            CZM_TalvoObject* added = group.get();
            ASSERT_TRUE(page.AddLayer(std::move(group), CZM_LayerFlags::None, nullptr));
            selection.Add(added, false, false);
        }
        if (pageInGroup) {
            acrossTheStrip(0.45, 0xFFC06020U);
        }
        if (everything || longGroup) {
            selection.Clear();
            for (int i = 0; i < page.GetRoot().GetChildCount(); ++i) {
                selection.Add(page.GetRoot().GetChild(i), false, false);
            }
        }
        (void)f.window.OnSelectionChanged(&selection, 0);
        f.window.RedrawCanvas(false);
        QApplication::processEvents();
        struct Step {
            const char* name;
            std::function<void(EditedWindow&)> edit;
            bool undone;
        };
        // Pressed inside the strip's top-left square, released further than the area's margins
        // reach.
        const auto drag = [&selection](EditedWindow& w, double dx, double dy) {
            const CZM_CornerRect box = selection.GetBounds();
            const double x = box.x1 / CZM_TalvoObject::kUnitsPerInch + 0.007;
            const double y = box.y1 / CZM_TalvoObject::kUnitsPerInch + 0.007;
            w.Drag(x, y, x + dx, y + dy);
        };
        std::vector<Step> steps = {
            {"a nudge of the strip", [](EditedWindow& w) { w.Key(Qt::Key_Right); }, false},
            {"another, down", [](EditedWindow& w) { w.Key(Qt::Key_Down); }, false},
            {"another, up and left",
             [](EditedWindow& w) {
                 w.Key(Qt::Key_Up);
                 w.Key(Qt::Key_Left);
             },
             false},
            {"its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }, true},
            {"its redo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }, false},
            // Drawn with nothing between: the page read for the last nudge, moved by the steps.
            {"an undo, then a nudge",
             [](EditedWindow& w) {
                 (void)w.window.OnCommand(cmd::Undo);
                 w.Key(Qt::Key_Down);
             },
             false},
            {"an undo and a redo, then a nudge",
             [](EditedWindow& w) {
                 (void)w.window.OnCommand(cmd::Undo);
                 (void)w.window.OnCommand(cmd::Redo);
                 w.Key(Qt::Key_Left);
             },
             false},
            {"a drag of the strip", [&drag](EditedWindow& w) { drag(w, 0.3, 0.1); }, false},
            {"the drag's undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }, true},
            // Dragged far, the area drawn at once however long the last one took: its columns
            // share out where the strip now lies, the first of them taking the wide part it left.
            {"a long drag of the strip",
             [&drag](EditedWindow& w) {
                 w.Canvas().SetMovedAreaPictureThreshold(1e9);
                 drag(w, 3.0, 0.1);
             },
             false},
            {"its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }, true},
        };
        if (everything) {
            steps.push_back({"a second drag", [&drag](EditedWindow& w) { drag(w, 0.25, -0.05); }, false});
            steps.push_back({"a third drag", [&drag](EditedWindow& w) { drag(w, -0.4, 0.05); }, false});
            steps.push_back({"its undo", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }, true});
            steps.push_back({"a drag after it", [&drag](EditedWindow& w) { drag(w, 0.1, 0.02); }, false});
        }
        for (const auto& step : steps) {
            step.edit(f);
            if (grouped) {
                f.ExpectAsDrawnWhole(step.name);
            } else {
                f.ExpectStepAsDrawnAside(step.name, step.undone, wholePage);
            }
        }
        f.ExpectAsDrawnWhole("at the end");
    }
}

// A copy of a group of many pasted beside it is drawn again in columns of the part, the part being
// too low for bands of rows: the slanted sides of the strokes inside it and beside it cross the
// columns' sides, and each of their pixels comes out as a whole drawing gives it, after the paste,
// its undo and its redo.
TEST(CanvasAfterEditTest, APasteOfAGroupOfManyDrawnInColumnsShowsWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    f.Canvas().SetDrawThreads(4);
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    const auto zigzag = [](double x, double y, double width, CZM_LineJoin join, CZM_LineCap cap) {
        return Stroked({{x, y + 0.25}, {x + 0.2, y}, {x + 0.4, y + 0.25}, {x + 0.6, y}}, false, width, join,
                       cap, 9.0);
    };
    auto many = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 1'100; ++i) {
        const double left = 0.2 + (i % 55) * 0.09;
        const double top = 2.0 + (i / 55) * 0.09;
        (void)many->AddChild(Filled(RectInches(left, top, left + 0.05, top + 0.05), 0xFFE04030));
    }
    (void)many->AddChild(zigzag(2.6, 3.4, 0.09, CZM_LineJoin::Miter, CZM_LineCap::Square));
    CZM_TalvoObject* group = many.get();
    ASSERT_TRUE(page.AddLayer(std::move(many), CZM_LayerFlags::None, nullptr));
    ASSERT_TRUE(page.AddLayer(zigzag(2.0, 2.2, 0.12, CZM_LineJoin::Round, CZM_LineCap::Round),
                              CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    f.SelectObject(*group);
    const std::pair<const char*, std::vector<std::uint32_t>> steps[]
        = {{"copy and paste", {cmd::Copy, cmd::Paste}}, {"its undo", {cmd::Undo}}, {"its redo", {cmd::Redo}}};
    for (const auto& [name, commands] : steps) {
        for (const std::uint32_t command : commands)
            (void)f.window.OnCommand(command);
        f.ExpectAsDrawnWhole(name);
    }
    EXPECT_EQ(page.GetRoot().GetChildCount(), 10);
}

// A change of fill, stroke or cut type from the properties panel draws again only where the objects
// were and are drawn: a stroke made wide paints past where the square was, and a group's members
// change with it. Each change and its undo against the view drawn again whole.
TEST(CanvasAfterEditTest, FillAndStrokeChangesFromThePanelShowWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    const auto choose = [](const char* list, int item) {
        return [list, item](EditedWindow& w) { w.ChooseInPanel(list, item); };
    };
    const auto click = [](const char* button) {
        return [button](EditedWindow& w) {
            marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), button);
            EXPECT_TRUE(CZM_DialogDriver(w.window.GetWindowRef()).Click(FourCharCodeFromText(button)))
                << button;
        };
    };
    const auto type = [](const char* field, const char* text) {
        return [field, text](EditedWindow& w) {
            marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), field);
            CZM_DialogDriver driver(w.window.GetWindowRef());
            EXPECT_TRUE(driver.Type(FourCharCodeFromText(field), text)) << field;
            EXPECT_TRUE(driver.PressKey(Qt::Key_Return)) << field;
        };
    };
    const EditStep changes[] = {
        {"no fill", choose("mFil", 0)},
        {"no stroke", choose("mSil", 0)},
        {"a dashed line", choose("mLns", 2)},
        {"round joins", click("bJnr")},
        {"a stroke an inch wide", type("eStw", "1")},
        {"fill opacity", type("eFla", "40")},
        {"drawn with a pen", choose("mEcd", 1)},
    };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    for (const bool grouped : {false, true}) {
        if (grouped) {
            CZM_TalvoPage& page = *f.window.GetCurrentPage();
            CZM_TalvoSelection& selection = page.GetSelection();
            selection.Clear();
            selection.Add(page.GetRoot().GetChild(2), false, false);
            selection.Add(page.GetRoot().GetChild(3), false, false);
            (void)f.window.OnSelectionChanged(&selection, 0);
            (void)f.window.OnCommand(cmd::Group);
        }
        for (const EditStep& change : changes) {
            const std::string name = std::string(change.name) + (grouped ? " of a group" : "");
            const CZM_TalvoObject& root = f.window.GetCurrentPage()->GetRoot();
            const auto group = std::find_if(root.Children().begin(), root.Children().end(),
                                            [](const auto& child) { return child->HasChildren(); });
            ASSERT_EQ(group != root.Children().end(), grouped);
            f.SelectObject(grouped ? **group : *root.GetChild(2));
            change.edit(f);
            f.ExpectAsDrawnWhole(name.c_str());
            undo(f);
            f.ExpectAsDrawnWhole(("undo of " + name).c_str());
        }
    }
}

// A shadow, a blackout or a decoration changes where the object paints, and the canvas draws again
// where it painted and paints now; the nudges of a neighbour after it show whether the canvas
// learned of it. Each change comes through the panel or window a user would use.
TEST(CanvasAfterEditTest, PaintChangesFromThePanelsAndWindowsShowWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    // The changes go to the third square, the nudges to the fourth beside it.
    const auto nudgeNeighbour = [](EditedWindow& w) {
        w.Select(3);
        w.Key(Qt::Key_Left);
    };
    const auto changed = [](EditedWindow& w) -> CZM_TalvoObject& {
        return *w.window.GetCurrentPage()->GetRoot().GetChild(2);
    };
    const auto style = [changed](int item, bool shadow) {
        return [changed, item, shadow](EditedWindow& w) {
            w.Select(2);
            w.ChooseInPanel("mSty", item);
            EXPECT_EQ(changed(w).GetShadowObject() != nullptr, shadow);
        };
    };
    const auto effect = [changed](const char* command) {
        return [changed, command](EditedWindow& w) {
            w.Select(2);
            w.ApplyEffect(command);
            EXPECT_TRUE(changed(w).HasDecorations()) << command;
        };
    };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const EditStep steps[] = {
        {"shadow", style(1, true)},
        {"nudge beside the shadow", nudgeNeighbour},
        {"blackout with shadow", style(5, true)},
        {"nudge beside the blackout", nudgeNeighbour},
        {"normal again", style(0, false)},
        {"nudge with the shadow gone", nudgeNeighbour},
        {"undo of that nudge", undo},
        {"undo to the blackout", undo},
        {"nudge beside the blackout again", nudgeNeighbour},
        {"line fill", effect("mOlf")},
        {"rhinestones", effect("mOrh")},
        {"lattice", effect("mOLt")},
        {"pierce", effect("mOpc")},
        {"nudge beside the decorations", nudgeNeighbour},
        {"undo of that nudge", undo},
        {"undo of the pierce", undo},
        {"undo of the lattice", undo},
        {"undo of the rhinestones", undo},
        {"undo of the line fill", undo},
        {"undo of the last nudge beside the blackout", undo},
        {"undo of the first nudge beside it", undo},
        {"undo to the shadow", undo},
        {"undo of the nudge beside the shadow", undo},
        {"undo to no shadow", undo},
        {"redo of the shadow", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of it again", undo},
        {"nudge with every change taken back", nudgeNeighbour},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
    // What the steps took back is gone from the page: it paints as plainly as it began.
    EXPECT_EQ(changed(f).GetShadowObject(), nullptr);
    EXPECT_FALSE(changed(f).HasDecorations());
}

// Stones far wider than their square lie across its outline, reaching past its box further than
// the canvas's culling pads it: a part drawn again around the neighbours they cover, or around
// the square's own edits, paints them as a whole drawing does.
TEST(CanvasAfterEditTest, DecorationsPaintedPastTheirObjectAreDrawnAgainWhereTheyPaint)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    CZM_TalvoObject& square = *page.GetRoot().GetChild(2);
    // Above the square, further from it than the culling's pad, within reach of its stones.
    EXPECT_TRUE(
        page.AddLayer(Filled(RectInches(1.0, -0.2, 1.2, -0.05), 0xFFE0A030), CZM_LayerFlags::None, nullptr));
    f.window.RedrawCanvas(false);
    const auto stones = [](const char* millimetres) {
        return [millimetres](EditedWindow& w) {
            w.Select(2);
            CZM_DialogDriver::WhenModalOpens([millimetres](CZM_DialogDriver& d) {
                EXPECT_TRUE(d.Type(FourCharCode("eSiz"), millimetres));
                EXPECT_TRUE(d.Click(CommonCommand::Ok));
            });
            w.Choose("mOrh");
        };
    };
    const auto nudge = [](int child, int key) {
        return [child, key](EditedWindow& w) {
            w.Select(child);
            w.Key(key);
        };
    };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
    const EditStep steps[] = {
        {"stones of 60 mm", stones("60")},
        {"nudge of the next square", nudge(3, Qt::Key_Right)},
        {"nudge of the square after it", nudge(4, Qt::Key_Left)},
        {"nudge of the square before", nudge(1, Qt::Key_Down)},
        {"undo of that nudge", undo},
        {"nudge of the square above", nudge(7, Qt::Key_Left)},
        {"undo of the nudge above", undo},
        {"a drag of the square above", [](EditedWindow& w) { w.Drag(1.1, -0.12, 0.8, -0.3); }},
        {"undo of the drag", undo},
        {"nudge of the stoned square", nudge(2, Qt::Key_Up)},
        {"its undo", undo},
        {"its redo", redo},
        {"stones of 90 mm", stones("90")},
        {"undo of the larger stones", undo},
        {"undo of the nudge", undo},
        {"undo of the next nudge", undo},
        {"undo of the first nudge", undo},
        {"undo of the stones", undo},
        {"redo of the stones", redo},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
        if (std::string_view(step.name) == "stones of 60 mm") {
            // Past the box by more than the culling's pad, an inch at this zoom or less.
            const CZM_Bounds& box = square.GetHullBox();
            const CZM_Bounds painted = CullBox(square);
            EXPECT_GT(std::max({box.left - painted.left, box.top - painted.top, painted.right - box.right,
                                painted.bottom - box.bottom}),
                      CZM_TalvoObject::kUnitsPerInch);
        }
    }
    EXPECT_TRUE(square.HasDecorations());
}

// Typing into a text draws again only where the text was and is, over the squares it lies on;
// the cells of selected characters, which reach past the glyphs, go with the letter typed over
// them.
TEST(CanvasAfterEditTest, TypingIntoATextShowsWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    // Letters large enough that their cells reach past them by more than the widest stroke,
    // and far enough that the text's part of the view is drawn alone.
    f.Wheel(-2);
    f.window.SelectToolById(CZM_ToolKind::Text);
    ASSERT_TRUE(f.window.ApplyTextSize(8.0));
    // A click where the zoom kept the page: the insertion point.
    QWidget* view = f.Canvas().GetViewRef();
    double x = 0;
    double y = 0;
    f.Canvas().ViewToDocument(view->width() / 3, view->height() / 3, x, y);
    f.Drag(x, y, x, y);
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    const auto text
        = [&page] { return dynamic_cast<CZM_TalvoObjectGroupText*>(page.GetSingleSelectedObject()); };
    const auto type = [](char c) {
        return [c](EditedWindow& w) { w.Key(Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c))); };
    };
    // A click on a button of the text section, or a value typed into its field and Enter.
    const auto textSection = [](const char* control, const char* typed) {
        return [control, typed](EditedWindow& w) {
            marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), control);
            CZM_DialogDriver driver(w.window.GetWindowRef());
            if (typed == nullptr) {
                EXPECT_TRUE(driver.Click(FourCharCodeFromText(control))) << control;
            } else {
                EXPECT_TRUE(driver.Type(FourCharCodeFromText(control), typed)) << control;
                (void)driver.PressKey(Qt::Key_Return);
            }
        };
    };
    const EditStep steps[] = {
        {"the first letter", type('a')},
        {"the second", type('c')},
        {"the third", type('e')},
        {"a click on the text",
         [&text](EditedWindow& w) {
             const CZM_Bounds& cell = text()->GetGlyph(1)->GetHiliteBox().GetHullBox();
             const double k = CZM_TalvoObject::kUnitsPerInch;
             const double x = (cell.left + cell.right) / 2 / k;
             const double y = (cell.top + cell.bottom) / 2 / k;
             w.Drag(x, y, x, y);
             ASSERT_TRUE(text()->GetCaretFlag());
         }},
        {"a letter at the caret", type('i')},
        {"two letters selected, as a drag over them leaves them",
         [&text](EditedWindow& w) {
             text()->SetSelection(0, 2);
             w.Canvas().UpdateTextCaret();
             w.window.RedrawCanvas(false);
         }},
        {"a letter over them", type('o')},
        {"a line break", [](EditedWindow& w) { w.Key(Qt::Key_Return, Qt::NoModifier, "\r"); }},
        {"a letter on the new line", type('u')},
        {"the arrow chosen, a click on the text",
         [&text](EditedWindow& w) {
             const CZM_Bounds& cell = text()->GetGlyph(0)->GetHullBox();
             const double k = CZM_TalvoObject::kUnitsPerInch;
             w.window.SelectToolById(CZM_ToolKind::Arrow);
             w.Drag((cell.left + cell.right) / 2 / k, (cell.top + cell.bottom) / 2 / k,
                    (cell.left + cell.right) / 2 / k, (cell.top + cell.bottom) / 2 / k);
             ASSERT_NE(text(), nullptr);
         }},
        // The text, selected with the arrow, changed from the Text menu and the text section.
        {"a size from the Text menu", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::FontSize2In); }},
        {"bold", textSection("bTbl", nullptr)},
        {"justified right", textSection("bJsr", nullptr)},
        {"wider spacing", textSection("eTtk", "60")},
        {"undo of the spacing", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"undo of the size",
         [](EditedWindow& w) {
             for (int i = 0; i < 3; ++i)
                 (void)w.window.OnCommand(cmd::Undo);
         }},
        {"undo of the typing", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
        if (std::string_view(step.name) == "a letter at the caret") {
            // The page holding the text being edited is still drawn in part.
            ASSERT_NE(text(), nullptr);
            EXPECT_TRUE(PaintsWithinCullBoxesBesides(page.GetRoot(), text()));
        }
    }
}

// A letter typed, a letter taken out with Backspace and words pasted with the text tool, each
// undone and redone with the tool still typing: the text comes back as each step left it, and the
// view shows what drawing it whole shows, for a text on the page itself and for one in a group.
TEST(CanvasAfterEditTest, TheUndoAndRedoOfTypingInTheTextToolShowWhatDrawingTheWholeViewShows)
{
    for (const bool inGroup : {false, true}) {
        SCOPED_TRACE(inGroup ? "a text in a group" : "a text on the page");
        EditedWindow f;
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        const auto type = [&f](char c) {
            f.Key(c == ' ' ? int(Qt::Key_Space) : Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
        };
        f.window.SelectToolById(CZM_ToolKind::Text);
        ASSERT_TRUE(f.window.ApplyTextSize(1.0));
        f.Drag(1.0, 3.0, 1.0, 3.0);
        // A space ends the word: the letter after it is a step of its own.
        for (const char c : std::string_view("ac "))
            type(c);
        CZM_TalvoObjectGroupText* text = CZM_TalvoObjectGroupText::FromObject(page.GetSingleSelectedObject());
        ASSERT_NE(text, nullptr);
        if (inGroup) {
            ASSERT_NE(f.GroupWithASquare(*text), &page.GetRoot());
            f.window.SelectToolById(CZM_ToolKind::Text);
            // The text selected in the group, as a click on its row in the layers list selects
            // it, and typed into at its end with the text tool.
            f.SelectObject(*text);
            f.window.SelectToolById(CZM_ToolKind::Text);
            text->SetCaret(text->GetGlyphCount());
            ASSERT_EQ(CZM_TalvoObjectGroupText::FromObject(page.GetSingleSelectedObject()), text);
        }
        const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
        const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
        const struct {
            const char* name;
            std::function<void(EditedWindow&)> edit;
            std::u16string_view left;
        } steps[] = {
            {"a letter", [&type](EditedWindow&) { type('e'); }, u"ac e"},
            {"its undo", undo, u"ac "},
            {"its redo", redo, u"ac e"},
            {"Backspace", [](EditedWindow& w) { w.Key(Qt::Key_Backspace, Qt::NoModifier, "\b"); }, u"ac "},
            {"its undo", undo, u"ac e"},
            {"its redo", redo, u"ac "},
            {"a paste",
             [](EditedWindow& w) {
                 QGuiApplication::clipboard()->setText(QStringLiteral("xy"));
                 (void)w.window.OnCommand(cmd::Paste);
             },
             u"ac xy"},
            {"its undo", undo, u"ac "},
            {"its redo", redo, u"ac xy"},
        };
        for (const auto& step : steps) {
            step.edit(f);
            f.ExpectAsDrawnWhole(step.name);
            std::u16string letters;
            for (int i = 0; i < text->GetGlyphCount(); ++i)
                letters.push_back(static_cast<char16_t>(text->GetGlyph(i)->GetCode()));
            EXPECT_EQ(letters, step.left) << step.name;
            EXPECT_EQ(CZM_TalvoObjectGroupText::FromObject(page.GetSingleSelectedObject()), text)
                << step.name;
        }
        // The undo of a nudge of a square while two letters of the text are selected: ending the
        // edit takes their mark away.
        f.window.SelectToolById(CZM_ToolKind::Arrow);
        f.Select(inGroup ? 2 : 3);
        f.Key(Qt::Key_Right);
        f.SelectObject(*text);
        f.window.SelectToolById(CZM_ToolKind::Text);
        text->SetCaretFlag(true);
        text->SetSelection(0, 2);
        f.Canvas().ResumeTextCaret();
        f.window.RedrawCanvas(false);
        (void)f.window.OnCommand(cmd::Undo);
        f.ExpectAsDrawnWhole("the undo of a nudge with letters selected");
    }
}

// A letter typed into a text, its size and bold, and a copy made in the layers list, each undone
// and redone: the page's boxes are what uniting its objects' boxes afresh gives, the text being
// the page's rightmost object, whose letters and size move the page's right side.
TEST(CanvasAfterEditTest, TextStepsAndALayersCopyUndoneAndRedoneLeaveThePageWithItsObjectsBoxes)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    f.window.SelectToolById(CZM_ToolKind::Text);
    ASSERT_TRUE(f.window.ApplyTextSize(0.5));
    f.Drag(5.5, 1.0, 5.5, 1.0);
    for (const char c : std::string_view("ac "))
        f.Key(c == ' ' ? int(Qt::Key_Space) : Qt::Key_A + (c - 'a'), Qt::NoModifier, QString(QChar(c)));
    CZM_TalvoObject* text = page.GetSingleSelectedObject();
    ASSERT_NE(text, nullptr);
    // United here without touching the page, whose revision tells an undo that it still stands
    // as the step left it.
    const auto expectFreshBoxes = [&page](const std::string& step) {
        const CZM_TalvoObject& root = page.GetRoot();
        ASSERT_TRUE(root.HasChildren());
        CZM_Bounds hull = root.GetChild(0)->GetHullBox();
        CZM_Bounds tight = root.GetChild(0)->GetTightBox();
        for (const auto& child : root.Children()) {
            hull.Unite(child->GetHullBox());
            tight.Unite(child->GetTightBox());
        }
        const auto describe = [](const CZM_Bounds& b) {
            return std::to_string(b.left) + "," + std::to_string(b.top) + "," + std::to_string(b.right) + ","
                + std::to_string(b.bottom);
        };
        EXPECT_TRUE(hull == root.GetHullBox())
            << step << ": " << describe(root.GetHullBox()) << " against " << describe(hull);
        EXPECT_TRUE(tight == root.GetTightBox())
            << step << ": " << describe(root.GetTightBox()) << " against " << describe(tight);
    };
    // `movesASide`: the step changes the page's boxes, which its undo must take back.
    const auto undoAndRedo = [&f, &expectFreshBoxes, &page](const char* name, bool movesASide,
                                                            const std::function<void()>& step) {
        const CZM_Bounds before = page.GetRoot().GetHullBox();
        step();
        EXPECT_EQ(before != page.GetRoot().GetHullBox(), movesASide) << name;
        expectFreshBoxes(name);
        for (const char* way : {"undo", "redo", "undo again", "redo again"}) {
            (void)f.window.OnCommand(way[0] == 'u' ? cmd::Undo : cmd::Redo);
            expectFreshBoxes(std::string(name) + ", " + way);
        }
    };
    undoAndRedo("a letter", true, [&f] { f.Key(Qt::Key_E, Qt::NoModifier, "e"); });
    f.window.SelectToolById(CZM_ToolKind::Arrow);
    f.SelectObject(*text);
    undoAndRedo("a size from the Text menu", true, [&f] { (void)f.window.OnCommand(cmd::FontSize2In); });
    undoAndRedo("bold", true, [&f] {
        marlo::test::ShowPropertiesSectionOf(*f.window.GetWindowRef(), "bTbl");
        EXPECT_TRUE(CZM_DialogDriver(f.window.GetWindowRef()).Click(FourCharCode("bTbl")));
    });
    undoAndRedo("the copy", false, [&f] { (void)f.window.OnCommand(cmd::LayerDuplicate); });
}

// A page of objects that paint past their outlines in each way the program knows, edited one
// object at a time by a fixed run of random steps as a user gives them: after every step the view
// shows what drawing it whole shows. A picture, and then a shadow, which makes the canvas draw the
// whole view while it is on the page, join the page for the last steps, so that their removal and
// return are among them.
/// "Mw" typed with each text tool, at a size of 1 inch, in the upper left, on the right and
/// lower down; the arrow tool chosen after.
void TypeTexts(EditedWindow& f)
{
    for (const auto& [tool, x, y] :
         {std::tuple {CZM_ToolKind::Text, 0.5, 4.3}, std::tuple {CZM_ToolKind::TextVertical, 5.3, 1.0},
          std::tuple {CZM_ToolKind::TextArch, 2.5, 4.6}}) {
        f.window.SelectToolById(tool);
        ASSERT_TRUE(f.window.ApplyTextSize(1.0));
        f.Drag(x, y, x, y);
        for (const char c : std::string_view("Mw"))
            f.Key(Qt::Key_A + (std::tolower(c) - 'a'), Qt::NoModifier, QString(QChar(c)));
    }
    f.window.SelectToolById(CZM_ToolKind::Arrow);
}

// Where the bands of a whole drawing lie changes no pixel: texts typed with each text tool, whose
// glyphs' many short edges cross the bands' edges, drawn with the bands laid at other rows by
// each count of threads and by a square moved beside them, show what one thread draws. The view
// is made narrower and wider again now and then, as a window's edge dragged makes it, so that the
// bands also draw on surfaces kept from a wider view.
TEST(CanvasAfterEditTest, WhereverTheBandsLieTheViewShowsWhatOneThreadDraws)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    TypeTexts(f);
    if (::testing::Test::HasFatalFailure())
        return;
    auto made = Filled(RectInches(0.2, 0.5, 0.6, 0.9), 0xFF30C0C0);
    CZM_TalvoObject* square = made.get();
    ASSERT_TRUE(page.AddLayer(std::move(made), CZM_LayerFlags::None, nullptr));
    QWidget* view = f.Canvas().GetViewRef();
    for (int move = 0; move < 24; ++move) {
        SCOPED_TRACE(move);
        if (move % 4 == 1) {
            view->resize(view->width() + (move % 8 == 1 ? -60 : 60), view->height());
            QApplication::processEvents();
        }
        f.Canvas().SetDrawThreads(1);
        f.Canvas().Redraw(1);
        const QImage alone = f.Canvas().CopyViewImage();
        for (const int threads : {2, 3, 5, 6, CZM_TalvoControlMatUI::kMaxDrawThreads}) {
            f.Canvas().SetDrawThreads(threads);
            f.Canvas().Redraw(1);
            EXPECT_TRUE(alone == f.Canvas().CopyViewImage()) << threads << " threads";
        }
        square->Translate(0.0, 13.0, CZM_TransformFlags::Store);
    }
    f.Canvas().SetDrawThreads(CZM_TalvoControlMatUI::kMaxDrawThreads);
}

/// Steps picked by the seed over a page of paint of every kind, each checked against the whole view.
void RunRandomStepsOverPaintOfEveryKind(std::uint32_t seed)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    if (GetStrokeStyleList(0) == nullptr) {
        ASSERT_TRUE(CreateStrokeStyleList(0)->AddDefaultStyles());
    }
    using Points = std::vector<std::pair<double, double>>;
    const auto zigzag = [](double x, double y) {
        return Points {{x, y + 0.25}, {x + 0.2, y}, {x + 0.4, y + 0.25}, {x + 0.6, y}};
    };
    const auto group = [](std::vector<std::unique_ptr<CZM_TalvoObject>> members) {
        auto made = std::make_unique<CZM_TalvoObjectGroup>();
        for (auto& member : members)
            (void)made->AddChild(std::move(member));
        return made;
    };
    const auto two = [&](double x, double y) {
        std::vector<std::unique_ptr<CZM_TalvoObject>> members;
        members.push_back(Stroked(zigzag(x, y), false, 0.07, CZM_LineJoin::Miter, CZM_LineCap::Square, 8.0));
        members.push_back(Filled(RectInches(x + 0.1, y + 0.1, x + 0.5, y + 0.4), 0xFF30C0C0));
        return members;
    };
    // The right edge of the view, in inches: an object lies across it.
    QWidget* view = f.Canvas().GetViewRef();
    double viewRight = 0;
    double viewTop = 0;
    f.Canvas().ViewToDocument(view->width(), 0, viewRight, viewTop);
    const struct {
        const char* name;
        std::function<std::unique_ptr<CZM_TalvoObject>()> make;
    } kinds[] = {
        {"mitred zigzag with butt ends",
         [&] {
             return Stroked(zigzag(0.4, 2.2), false, 0.08, CZM_LineJoin::Miter, CZM_LineCap::Butt, 10.0);
         }},
        {"bevelled zigzag with square ends",
         [&] { return Stroked(zigzag(1.2, 2.2), false, 0.1, CZM_LineJoin::Bevel, CZM_LineCap::Square); }},
        {"round zigzag",
         [&] { return Stroked(zigzag(2.0, 2.2), false, 0.12, CZM_LineJoin::Round, CZM_LineCap::Round); }},
        {"mitre point past the tip", [] { return Wedge(3.0, 2.0, 2.5, 0.06); }},
        {"dashed square with square ends",
         [] {
             auto dashed = Stroked({{3.4, 2.2}, {3.9, 2.2}, {3.9, 2.6}, {3.4, 2.6}}, true, 0.06,
                                   CZM_LineJoin::Miter, CZM_LineCap::Square);
             dashed->SetDashStyle(GetStrokeStyleList(0)->GetAt(1), true);
             return dashed;
         }},
        {"turned triangle",
         [] {
             auto turned = Stroked({{4.2, 2.2}, {4.8, 2.3}, {4.3, 2.5}}, true, 0.05, CZM_LineJoin::Miter,
                                   CZM_LineCap::Butt, 12.0);
             turned->RotateAboutCenter(33.0, 33.0, CZM_TransformFlags::Store);
             return turned;
         }},
        {"stretched diamond",
         [] {
             auto stretched = Stroked({{0.6, 2.8}, {0.7, 2.7}, {0.8, 2.8}, {0.7, 2.9}}, true, 0.03,
                                      CZM_LineJoin::Miter, CZM_LineCap::Butt, 10.0);
             stretched->Scale(4.0, 0.5, CZM_TransformFlags::Store);
             return stretched;
         }},
        {"clip group",
         [&] {
             auto clip = group(two(1.6, 2.8));
             (void)clip->SetClipType(CZM_ClipType::ClipPath);
             return clip;
         }},
        {"translucent group",
         [&] {
             auto translucent = group(two(2.4, 2.8));
             EXPECT_TRUE(translucent->SetOpacity(0.5));
             return translucent;
         }},
        {"multiplied group",
         [&] {
             auto mixed = group(two(3.2, 2.8));
             mixed->SetBlendMode(CZM_BlendMode::Multiply);
             return mixed;
         }},
        {"group in a group",
         [&] {
             std::vector<std::unique_ptr<CZM_TalvoObject>> outer;
             outer.push_back(group(two(4.0, 2.8)));
             outer.push_back(Wedge(4.7, 2.7, 3.1, 0.05));
             return group(std::move(outer));
         }},
        {"across the view's edge",
         [&] {
             return Stroked({{viewRight - 0.3, 1.2}, {viewRight + 0.3, 1.3}, {viewRight - 0.2, 1.6}}, true,
                            0.08, CZM_LineJoin::Miter, CZM_LineCap::Butt, 10.0);
         }},
        {"large group under the rest",
         [&] {
             auto large = std::make_unique<CZM_TalvoObjectGroup>();
             for (int i = 0; i < 1100; ++i) {
                 const double left = 0.2 + (i % 55) * 0.09;
                 const double top = 2.0 + (i / 55) * 0.09;
                 (void)large->AddChild(Filled(RectInches(left, top, left + 0.05, top + 0.05), 0xFFE04030));
             }
             (void)large->AddChild(
                 Stroked(zigzag(2.6, 3.4), false, 0.09, CZM_LineJoin::Miter, CZM_LineCap::Square, 9.0));
             return large;
         }},
    };
    for (const auto& kind : kinds) {
        EXPECT_TRUE(page.AddLayer(kind.make(), CZM_LayerFlags::None, nullptr)) << kind.name;
    }
    page.GetRoot().GetChild(page.GetRoot().GetChildCount() - 1)->SendToBack();
    // Texts typed with each text tool where nothing lies yet, at a size of their own.
    TypeTexts(f);
    if (::testing::Test::HasFatalFailure())
        return;
    f.window.RedrawCanvas(false);
    f.ExpectAsDrawnWhole("the page laid");
    ASSERT_TRUE(PaintsWithinBoxes(page.GetRoot())) << "the first steps draw parts of the view";

    const auto panelField = [](const char* field, const char* text) {
        return [field, text](EditedWindow& w) {
            marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), field);
            CZM_DialogDriver driver(w.window.GetWindowRef());
            if (driver.Type(FourCharCodeFromText(field), text))
                (void)driver.PressKey(Qt::Key_Return);
        };
    };
    const auto panelButton = [](const char* button) {
        return [button](EditedWindow& w) {
            marlo::test::ShowPropertiesSectionOf(*w.window.GetWindowRef(), button);
            (void)CZM_DialogDriver(w.window.GetWindowRef()).Click(FourCharCodeFromText(button));
        };
    };
    const auto command
        = [](std::uint32_t code) { return [code](EditedWindow& w) { (void)w.window.OnCommand(code); }; };
    const EditStep steps[] = {
        {"nudge right", [](EditedWindow& w) { w.Key(Qt::Key_Right); }},
        {"nudge up", [](EditedWindow& w) { w.Key(Qt::Key_Up); }},
        {"flip", command(cmd::FlipHorizontal)},
        {"flip vertically", command(cmd::FlipVertical)},
        {"rotate", RotateInTheWindow},
        {"delete", [](EditedWindow& w) { w.Key(Qt::Key_Delete); }},
        {"copy and paste",
         [](EditedWindow& w) {
             (void)w.window.OnCommand(cmd::Copy);
             (void)w.window.OnCommand(cmd::Paste);
         }},
        {"stroke width", panelField("eStw", "0.2")},
        {"mitre limit", panelField("eJmt", "20")},
        {"stroke opacity", panelField("eSta", "40")},
        {"mitred joins", panelButton("bJnm")},
        {"round joins", panelButton("bJnr")},
        {"square ends", panelButton("bEns")},
        {"undo", command(cmd::Undo)},
        {"undo", command(cmd::Undo)},
        {"redo", command(cmd::Redo)},
    };
    std::mt19937 random(seed);
    const auto pick = [&random](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    const auto run = [&](int count) {
        for (int i = 0; i < count; ++i) {
            // The object edited: one of the page's, or now and then a member of one of its groups.
            const CZM_TalvoObject& root = page.GetRoot();
            CZM_TalvoObject* object = root.GetChild(static_cast<int>(pick(root.GetChildCount())));
            if (object->HasChildren() && !object->IsTextGroup() && pick(2) == 0)
                object = object->GetChild(static_cast<int>(pick(object->GetChildCount())));
            f.SelectObject(*object);
            const auto& step = steps[pick(std::size(steps))];
            step.edit(f);
            const std::string name = std::string(step.name) + " (step " + std::to_string(i) + ")";
            f.ExpectAsDrawnWhole(name.c_str());
            if (::testing::Test::HasFailure())
                return;
        }
    };
    run(120);
    // A picture makes the canvas draw everything while it is on the page; a shadow draws parts.
    auto picture = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(picture->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
    picture->Scale(4.0, 4.0, CZM_TransformFlags::Store);
    picture->Translate(4.2, 3.6, CZM_TransformFlags::Store);
    EXPECT_TRUE(page.AddLayer(std::move(picture), CZM_LayerFlags::None, nullptr));
    f.Select(4);
    f.ChooseInPanel("mSty", 1);
    f.ExpectAsDrawnWhole("a picture and a shadow");
    run(60);
}

// The second seed soon draws again parts whose top or bottom row crosses the slanted edge of a
// wide stroke: the part must come out as the whole drawing does there too.
TEST(CanvasAfterEditTest, RandomStepsOverPaintOfEveryKindShowWhatDrawingTheWholeViewShows)
{
    for (const std::uint32_t seed : {20261231U, 2U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        RunRandomStepsOverPaintOfEveryKind(seed);
        if (::testing::Test::HasFailure())
            return;
    }
}

// A picture paints within its outline, so a page that holds one draws again only where an edit
// reaches: the edits of a square over it and of the picture itself, each undone and done again,
// show what drawing the whole view shows.
TEST(CanvasAfterEditTest, EditsOfAndOverAPictureShowWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    auto made = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(made->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
    // Resampled: its pixels land across the view's.
    made->Scale(19.3, 17.1, CZM_TransformFlags::Store);
    made->Translate(0.9, 1.2, CZM_TransformFlags::Store);
    CZM_TalvoObject* picture = made.get();
    ASSERT_TRUE(page.AddLayer(std::move(made), CZM_LayerFlags::None, nullptr));
    picture->SendToBack();
    f.window.RedrawCanvas(false);
    f.ExpectAsDrawnWhole("the picture laid");
    ASSERT_TRUE(PaintsWithinBoxesOnOneThread(page.GetRoot())) << "the steps draw parts of the view";

    const auto command
        = [](std::uint32_t code) { return [code](EditedWindow& w) { (void)w.window.OnCommand(code); }; };
    const auto steps = [&](CZM_TalvoObject& object) {
        return std::vector<EditStep> {
            {"select", [&object](EditedWindow& w) { w.SelectObject(object); }},
            {"nudge right", [](EditedWindow& w) { w.Key(Qt::Key_Right); }},
            {"nudge down", [](EditedWindow& w) { w.Key(Qt::Key_Down); }},
            {"flip", command(cmd::FlipHorizontal)},
            {"rotate", RotateInTheWindow},
            {"undo", command(cmd::Undo)},
            {"redo", command(cmd::Redo)},
            {"delete", [](EditedWindow& w) { w.Key(Qt::Key_Delete); }},
            {"undo", command(cmd::Undo)},
            {"redo", command(cmd::Redo)},
            {"undo", command(cmd::Undo)},
        };
    };
    for (CZM_TalvoObject* object : {page.GetRoot().GetChild(2), picture}) {
        for (const EditStep& step : steps(*object)) {
            step.edit(f);
            f.ExpectAsDrawnWhole(step.name);
        }
    }
    // The picture windows give the picture new pixels: OK draws again only where it lies.
    for (const char* window : {"mIbw", "mIgr", "mIhf", "mIbr"}) {
        f.SelectObject(*page.GetRoot().GetChild(0));
        const int position = f.window.GetUndoManager()->GetPosition();
        f.ApplyEffect(window);
        EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), position + 1) << window;
        f.ExpectAsDrawnWhole(window);
        (void)f.window.OnCommand(cmd::Undo);
        f.ExpectAsDrawnWhole((std::string(window) + ", undone").c_str());
        (void)f.window.OnCommand(cmd::Redo);
        f.ExpectAsDrawnWhole((std::string(window) + ", redone").c_str());
    }
}

}  // namespace

// A zoom step between a nudge of everything and its undo, or before both, leaves the selection's
// frame and handles where a fresh selection of the same objects puts them, over the mat's border
// as elsewhere, and the view the whole drawing.
TEST(CanvasAfterEditTest, TheUndoOfANudgeOfEverythingAroundAZoomFramesTheSelectionAsAFreshSelectionDoes)
{
    EditedWindow f;
    f.Canvas().SetDeferredDrawThreshold(0.0);
    // Its left edge on the mat's: the left handles lie over the border.
    ASSERT_TRUE(f.window.GetCurrentPage()->AddLayer(Filled(RectInches(0.0, 0.2, 0.2, 0.4), 0xFF20A040),
                                                    CZM_LayerFlags::None, nullptr));
    const auto nudge = [](EditedWindow& w) { w.Key(Qt::Key_Right); };
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto zoomIn = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::ZoomIn); };
    const EditStep steps[] = {
        {"a turn of the wheel, a nudge, its undo",
         [&](EditedWindow& w) {
             w.Wheel(1);
             nudge(w);
             undo(w);
         }},
        {"a nudge, a turn of the wheel back, its undo",
         [&](EditedWindow& w) {
             nudge(w);
             w.Wheel(-1);
             undo(w);
         }},
        {"zoom in, a nudge, its undo",
         [&](EditedWindow& w) {
             zoomIn(w);
             nudge(w);
             undo(w);
         }},
        {"a nudge, zoom in, its undo",
         [&](EditedWindow& w) {
             nudge(w);
             zoomIn(w);
             undo(w);
         }},
    };
    for (const auto& step : steps) {
        (void)f.window.OnCommand(cmd::SelectAll);
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
        const QImage undone = f.Canvas().CopyViewImage();
        (void)f.window.OnCommand(cmd::DeselectAll);
        (void)f.window.OnCommand(cmd::SelectAll);
        f.ExpectAsDrawnWhole(step.name);
        EXPECT_TRUE(undone == f.Canvas().CopyViewImage()) << step.name;
    }
}

// A zoom step left in place between a nudge of everything and its undo, and before its redo,
// over a page drawn within each event and over a page shown from its pictures and drawn sharply
// afterwards: the view, the selection's frame and handles over it, is the view drawn whole.
TEST(CanvasAfterEditTest, TheUndoAndRedoOfANudgeOfEverythingAfterAZoomShowTheWholeDrawing)
{
    const auto undo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); };
    const auto redo = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); };
    const auto zoomIn = [](EditedWindow& w) { (void)w.window.OnCommand(cmd::ZoomIn); };
    const EditStep steps[] = {
        {"select all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"a nudge, a turn of the wheel, its undo",
         [&](EditedWindow& w) {
             w.Key(Qt::Key_Right);
             w.Wheel(1);
             undo(w);
         }},
        {"a turn of the wheel back, the redo",
         [&](EditedWindow& w) {
             w.Wheel(-1);
             redo(w);
         }},
        {"a nudge, zoom in, its undo",
         [&](EditedWindow& w) {
             w.Key(Qt::Key_Down);
             zoomIn(w);
             undo(w);
         }},
        {"zoom in, the redo",
         [&](EditedWindow& w) {
             zoomIn(w);
             redo(w);
         }},
        {"a nudge, a turn of the wheel back and its undo at once",
         [&](EditedWindow& w) {
             w.Key(Qt::Key_Up);
             w.Wheel(-1);
             undo(w);
             redo(w);
             undo(w);
         }},
    };
    for (const bool fromPictures : {false, true}) {
        EditedWindow f;
        if (fromPictures) {
            f.Canvas().SetDeferredDrawThreshold(0.0);
        }
        // A few hundred squares, the first on the mat's left edge, so the left handles lie over
        // the border.
        CZM_TalvoPage& page = *f.window.GetCurrentPage();
        for (int i = 0; i < 300; ++i) {
            const double left = (i % 30) * 0.2;
            const double top = 2.0 + (i / 30) * 0.2;
            ASSERT_TRUE(page.AddLayer(
                Filled(RectInches(left, top, left + 0.15, top + 0.15), 0xFF000000U | (i * 2654435761U >> 8)),
                CZM_LayerFlags::None, nullptr));
        }
        f.window.RedrawCanvas(false);
        for (const auto& step : steps) {
            step.edit(f);
            const std::string name = std::string(step.name) + (fromPictures ? " (from pictures)" : "");
            f.ExpectAsDrawnWhole(name.c_str());
        }
    }
}

// The weld tick changes no pixel: its undo and redo leave the view as it is while the square
// stays selected, and show the selection they give back when another square, or none, was
// selected after the tick.
TEST(CanvasAfterEditTest, TheUndoAndRedoOfTheWeldTickShowWhatDrawingTheWholeViewShows)
{
    const struct {
        const char* name;
        std::function<void(EditedWindow&)> between;  // after the tick, before its undo
    } cases[] = {
        {"the square still selected", [](EditedWindow&) {}},
        {"another square selected", [](EditedWindow& w) { w.Select(4); }},
        {"nothing selected", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::DeselectAll); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EditedWindow f;
        CZM_TalvoObject& square = *f.window.GetCurrentPage()->GetRoot().GetChild(2);
        f.Select(2);
        const auto welded = [&square] {
            bool weld = false;
            return square.GetWeld(weld) == CZM_QueryAnswer::Same && weld;
        };
        const auto selected = [&f] { return f.window.GetCurrentPage()->GetSelection().Objects(); };
        ASSERT_FALSE(welded());
        marlo::test::ShowPropertiesSectionOf(*f.window.GetWindowRef(), "cWld");
        ASSERT_TRUE(CZM_DialogDriver(f.window.GetWindowRef()).Click(FourCharCode("cWld")));
        ASSERT_TRUE(welded());
        c.between(f);
        f.ExpectAsDrawnWhole("the tick");
        (void)f.window.OnCommand(cmd::Undo);
        EXPECT_FALSE(welded());
        EXPECT_EQ(selected(), CZM_ObjectList {&square});
        f.ExpectAsDrawnWhole("its undo");
        f.Select(5);
        (void)f.window.OnCommand(cmd::Redo);
        EXPECT_TRUE(welded());
        EXPECT_EQ(selected(), CZM_ObjectList {&square});
        f.ExpectAsDrawnWhole("its redo after another square was selected");
        (void)f.window.OnCommand(cmd::Undo);
        f.ExpectAsDrawnWhole("its undo again");
    }
}
