// What the canvas of the real main window shows after each edit, given as a user gives it (keys,
// menu commands, the wheel), is what drawing the whole view again from the page shows: no edit
// leaves pixels of where an object was, and no object is left undrawn where it now is.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/main_window_fixture.h"
#include "app/workspace/session_fixture.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>

namespace {

using marlo::test::RectInches;

std::unique_ptr<CZM_TalvoObject> Filled(std::unique_ptr<CZM_TalvoObject> shape, std::uint32_t colour)
{
    shape->SetFillColor(colour);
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
    CZM_TalvoControlLayers& Layers() { return *window.GetLayersControl()->GetLayersList(); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* canvas = Canvas().GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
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
    /// The view as the edit left it, once the event loop has run what it deferred, against the
    /// view drawn again whole, mat included.
    void ExpectAsDrawnWhole(const char* step)
    {
        QApplication::processEvents();
        const QImage shown = Canvas().CopyViewImage();
        Canvas().Redraw(1);
        const QImage whole = Canvas().CopyViewImage();
        ASSERT_FALSE(whole.isNull()) << step;
        EXPECT_TRUE(shown == whole) << step;
    }
};

TEST(CanvasAfterEditTest, EveryEditShowsWhatDrawingTheWholeViewShows)
{
    EditedWindow f;
    const struct {
        const char* name;
        std::function<void(EditedWindow&)> edit;
    } steps[] = {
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
        {"bring to front", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::BringToFront); }},
        {"hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::HideSelected); }},
        {"undo of the hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"redo of the hide", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of the hide again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"lock", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::LockSelected); }},
        {"undo of the lock", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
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
        {"select all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"nudge of all", [](EditedWindow& w) { w.Key(Qt::Key_Left); }},
        {"undo of that", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"deselect all", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::DeselectAll); }},
        {"select all again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::SelectAll); }},
        {"zoom in", [](EditedWindow& w) { w.Wheel(1); }},
        {"delete", [](EditedWindow& w) { w.Key(Qt::Key_Delete); }},
        {"undo of the delete", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"zoom out", [](EditedWindow& w) { w.Wheel(-1); }},
        {"redo of the delete", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Redo); }},
        {"undo of the delete again", [](EditedWindow& w) { (void)w.window.OnCommand(cmd::Undo); }},
        {"delete with the distort tool",
         [](EditedWindow& w) {
             w.window.SelectToolById(CZM_ToolKind::Distort);
             w.Key(Qt::Key_Delete);
         }},
    };
    for (const auto& step : steps) {
        step.edit(f);
        f.ExpectAsDrawnWhole(step.name);
    }
}

}  // namespace
