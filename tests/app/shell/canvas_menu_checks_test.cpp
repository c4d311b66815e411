// The canvas's right-click menu on the mat, opened with the mouse in the main window: it ticks the
// document's units, mat size and orientation and the view's grid and rulers as they stand.
#include "app/shell/editing_window.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using marlo::test::EditingWindow;

/// Tick of every checkable item of the menu and its submenus, by command.
void CollectTicks(const QMenu& menu, std::map<std::string, bool>& ticks)
{
    for (QAction* item : menu.actions()) {
        if (item->menu() != nullptr) {
            CollectTicks(*item->menu(), ticks);
        } else if (item->isCheckable()) {
            const std::uint32_t code = item->data().toUInt();
            const char text[] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
            ticks[text] = item->isChecked();
        }
    }
}

std::map<std::string, bool> TicksOfTheMatMenu(EditingWindow& w)
{
    std::map<std::string, bool> ticks;
    CZM_DialogDriver::WhenMenuOpens([&ticks](QMenu& menu) {
        CollectTicks(menu, ticks);
        menu.close();
    });
    // A right click on the empty mat, as the desktop reports it.
    const QPoint at = w.At(6, 6);
    QTest::mousePress(w.CanvasView(), Qt::RightButton, Qt::NoModifier, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, w.CanvasView()->mapToGlobal(at));
    QApplication::sendEvent(w.CanvasView(), &menuEvent);
    QTest::mouseRelease(w.CanvasView(), Qt::RightButton, Qt::NoModifier, at);
    return ticks;
}

TEST(CanvasMenuChecksTest, TheMatMenuTicksWhatTheDocumentAndTheViewShow)
{
    EditingWindow w;
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("mRu3")));  // millimetres
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("mMoV")));
    const bool grid = ThePreferences().showGrid;
    const bool rulers = ThePreferences().showRulers;
    std::map<std::string, bool> ticks = TicksOfTheMatMenu(w);
    const std::map<std::string, bool> expected {
        {"mRu1", false}, {"mRu3", true},   {"mRu2", false}, {"mMoV", true},  {"mMoH", false},
        {"mGrd", grid},  {"mSrl", rulers}, {"mSz2", true},  {"mSz3", false}, {"mSz5", false},
    };
    EXPECT_EQ(ticks, expected);

    ASSERT_TRUE(w.Choose(FourCharCodeFromText("mGrd")));
    ASSERT_TRUE(w.Choose(FourCharCodeFromText("mRu1")));
    ticks = TicksOfTheMatMenu(w);
    EXPECT_EQ(ticks["mGrd"], !grid);
    EXPECT_TRUE(ticks["mRu1"]);
    EXPECT_FALSE(ticks["mRu3"]);
}

}  // namespace
