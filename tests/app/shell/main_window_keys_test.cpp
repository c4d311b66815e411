// The main window's own keys and its close box, used as a user does: key events sent to the window
// reach the canvas (edit keys act on the selection, letters choose tools, Command combinations are
// left to the menus), and the close box quits through the save-changes question.
#include "app/shell/main_window_fixture.h"
#include "app/workspace/session_fixture.h"
#include "canvas/view/control_mat_ui.h"
#include "document/document.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

using marlo::test::RectInches;

/// The main window with two squares, the back one selected.
struct KeysWindow : marlo::test::WindowFixture {
    KeysWindow()
    {
        (void)CZM_TalvoObjectOperations::Install();
        CZM_TalvoPage& page = *window.GetCurrentPage();
        for (const double left : {1.0, 4.0}) {
            EXPECT_TRUE(page.AddLayer(RectInches(left, 1, left + 1, 2), CZM_LayerFlags::None, nullptr));
        }
        page.GetSelection().Add(page.GetRoot().GetChild(0), false, false);
        window.GetWindowRef()->show();
        window.GetWindowRef()->activateWindow();
    }
    ~KeysWindow() { CZM_TalvoPage::SetOperationHooks(nullptr); }

    CZM_TalvoPage& Page() { return *window.GetCurrentPage(); }
    /// The place of the first square and how many objects the page holds, in thousandths of an inch.
    std::string Shapes()
    {
        std::string out = std::to_string(Page().GetRoot().GetChildCount());
        if (Page().GetRoot().GetChildCount() > 0) {
            const CZM_TalvoObject& first = *Page().GetRoot().GetChild(0);
            out += " at " + std::to_string(std::lround(first.GetLeft() * 1000.0)) + ","
                + std::to_string(std::lround(first.GetTop() * 1000.0));
        }
        return out;
    }
    /// Sends the key where the keyboard sends it: to the canvas, which the window gives the focus.
    void Press(int key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* canvas = window.GetMatControl()->GetWidget();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(canvas, &press);
        QApplication::sendEvent(canvas, &release);
    }
};

TEST(MainWindowKeysTest, EditKeysActOnTheSelectionAndLettersChooseTools)
{
    struct Case {
        const char* name;
        int key;
        const char* text;
        Qt::KeyboardModifiers modifiers;
        const char* shapes;  // afterwards; the squares start as "2 at 1000,1000", a nudge is 0.1 in
        int steps;  // undo steps recorded
        CZM_ToolKind tool;
    };
    const Case cases[] = {
        {"Delete", Qt::Key_Delete, "\x7f", Qt::NoModifier, "1 at 4000,1000", 1, CZM_ToolKind::Arrow},
        {"Backspace", Qt::Key_Backspace, "\b", Qt::NoModifier, "1 at 4000,1000", 1, CZM_ToolKind::Arrow},
        {"Right arrow", Qt::Key_Right, "", Qt::NoModifier, "2 at 1100,1000", 1, CZM_ToolKind::Arrow},
        {"Left arrow", Qt::Key_Left, "", Qt::NoModifier, "2 at 900,1000", 1, CZM_ToolKind::Arrow},
        {"Up arrow", Qt::Key_Up, "", Qt::NoModifier, "2 at 1000,900", 1, CZM_ToolKind::Arrow},
        {"Down arrow", Qt::Key_Down, "", Qt::NoModifier, "2 at 1000,1100", 1, CZM_ToolKind::Arrow},
        {"a", Qt::Key_A, "a", Qt::NoModifier, "2 at 1000,1000", 0, CZM_ToolKind::ArrowNode},
        {"h", Qt::Key_H, "h", Qt::NoModifier, "2 at 1000,1000", 0, CZM_ToolKind::Hand},
        {"p", Qt::Key_P, "p", Qt::NoModifier, "2 at 1000,1000", 0, CZM_ToolKind::DrawBezier},
        {"t", Qt::Key_T, "t", Qt::NoModifier, "2 at 1000,1000", 0, CZM_ToolKind::Text},
        {"z", Qt::Key_Z, "z", Qt::NoModifier, "2 at 1000,1000", 0, CZM_ToolKind::Zoom},
        {"Ctrl+H is the menus'", Qt::Key_H, "\x08", Qt::ControlModifier, "2 at 1000,1000", 0,
         CZM_ToolKind::Arrow},
    };
    for (const Case& c : cases) {
        KeysWindow f;
        f.window.SelectToolById(CZM_ToolKind::Arrow);
        const int steps = f.window.GetUndoManager()->GetPosition();
        f.Press(c.key, QString::fromLatin1(c.text), c.modifiers);
        EXPECT_EQ(f.Shapes(), c.shapes) << c.name;
        EXPECT_EQ(f.window.GetUndoManager()->GetPosition(), steps + c.steps) << c.name;
        EXPECT_EQ(f.window.GetDocument()->GetToolData().currentTool, c.tool) << c.name;
    }
}

TEST(MainWindowKeysTest, TheCloseBoxQuitsThroughTheSaveChangesQuestion)
{
    struct Case {
        const char* name;
        bool modified;
        const char* answer;  // the question's button; empty: no question expected
        bool quits;
        bool savedFileChanged;
    };
    const Case cases[] = {
        {"nothing to save", false, "", true, false},
        {"Cancel", true, "not!", false, false},
        {"Don't Save", true, "othr", true, false},
        {"Save", true, "ok  ", true, true},
    };
    for (const Case& c : cases) {
        KeysWindow f;
        const std::filesystem::path file = f.temp / "Card.mq4";
        ASSERT_TRUE(f.window.Session().SaveProjectTo(file)) << c.name;
        const auto savedSize = std::filesystem::file_size(file);
        if (c.modified) {
            f.Press(Qt::Key_Delete, "\x7f");
            ASSERT_EQ(f.Page().GetRoot().GetChildCount(), 1) << c.name;
        }
        // What quitting stores for the next start shows that the window went.
        ASSERT_TRUE(f.window.GetDocument()->SetMatSizeInches(12, 24));
        ThePreferences().lastMatHeight = 0;
        std::string asked;
        if (*c.answer != '\0') {
            CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
                if (auto* box = qobject_cast<QMessageBox*>(d.Window())) {
                    asked = box->text().toStdString();
                }
                EXPECT_TRUE(d.Click(FourCharCodeFromText(c.answer))) << c.name;
            });
        }
        (void)CZM_DialogDriver(f.window.GetWindowRef()).CloseBox();
        EXPECT_EQ(asked.empty(), *c.answer == '\0') << c.name << ": " << asked;
        EXPECT_EQ(ThePreferences().lastMatHeight == 2400, c.quits) << c.name;
        EXPECT_EQ(f.window.Session().HasUnsavedChanges(), c.modified && !c.savedFileChanged) << c.name;
        EXPECT_EQ(std::filesystem::file_size(file) != savedSize, c.savedFileChanged) << c.name;
    }
}

}  // namespace
