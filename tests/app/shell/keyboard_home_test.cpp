// The keyboard goes back to the drawing when the panel field that had it goes away: Ctrl+Z then
// undoes the document's last step and the arrows nudge the selection, as they do after a click on
// the canvas, instead of reaching the zoom box that comes next in the tab order.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using marlo::test::EditingWindow;

/// A text "hi" typed with the text tool, selected with the arrow tool.
struct FocusWindow : EditingWindow {
    FocusWindow() { TypeTextAndSelectIt("hi"); }
    CZM_DialogDriver Driver() { return CZM_DialogDriver(window.GetWindowRef()); }
    /// Clicks into a field of the properties panel, its section shown first, as a user does.
    void ClickInto(const char* field)
    {
        marlo::test::ShowPropertiesSectionOf(*window.GetWindowRef(), field);
        QWidget* widget = Driver().Find(FourCharCodeFromText(field));
        ASSERT_NE(widget, nullptr) << field;
        QTest::mouseClick(widget, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), widget) << field;
    }
    /// Deletes the current page, answering its question with OK as a user would.
    void DeletePage()
    {
        QTimer::singleShot(0, [] {
            if (QWidget* question = QApplication::activeModalWidget()) {
                QTest::keyClick(question, Qt::Key_Return);
            }
        });
        ASSERT_TRUE(Choose(cmd::DeletePage));
        QApplication::processEvents();
    }
    /// The signature of the control that has the keyboard, as text ("" for none).
    static std::string Holder()
    {
        const QWidget* widget = QApplication::focusWidget();
        return widget != nullptr ? FourCharText(WidgetSignature(widget)) : std::string();
    }
};

TEST(KeyboardHomeTest, CtrlZReachesTheDocumentWhenThePanelFieldThatHadTheKeysGoesAway)
{
    struct Case {
        const char* name;
        const char* field;
        std::function<void(FocusWindow&)> change;
        bool textAfterUndo;  // the step Ctrl+Z undoes leaves the typed text on the page
    };
    const Case cases[] = {
        // The page's question takes the keyboard; the field is gone once it comes back.
        {"position field, Delete Page", "ePsx", [](FocusWindow& w) { w.DeletePage(); }, true},
        {"size field, Delete Page", "ePsh", [](FocusWindow& w) { w.DeletePage(); }, true},
        // Deselecting is no step of its own: Ctrl+Z undoes the typing.
        {"size field, Deselect All", "ePsw", [](FocusWindow& w) { ASSERT_TRUE(w.Choose(cmd::DeselectAll)); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FocusWindow w;
        w.ClickInto(c.field);
        const int steps = w.UndoPosition();
        c.change(w);
        QApplication::processEvents();
        EXPECT_NE(FocusWindow::Holder(), "mZmm") << "the zoom box took the keyboard";
        EXPECT_NE(FocusWindow::Holder(), c.field) << "the field kept the keyboard";
        w.Keys(QKeySequence::Undo);
        EXPECT_LT(w.UndoPosition(), steps + 1) << "Ctrl+Z reached the document";
        EXPECT_EQ(w.Document().GetPageCount(), 1);
        EXPECT_EQ(w.Page().GetRoot().Children().empty(), !c.textAfterUndo);
    }
}

}  // namespace
