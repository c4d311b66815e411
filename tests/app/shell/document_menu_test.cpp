// The document's right-click menu on the canvas shows the state of the document with check marks,
// as the menu bar does: the units, the mat size and orientation, the grid and the rulers.
#include "app/shell/editing_window.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using marlo::test::EditingWindow;

/// The commands of the checked items of a menu and its submenus.
void CollectChecked(const QMenu& menu, std::set<std::string>& out)
{
    for (const QAction* item : menu.actions()) {
        if (item->menu() != nullptr) {
            CollectChecked(*item->menu(), out);
        } else if (item->isChecked()) {
            out.insert(FourCharText(item->data().toUInt()));
        }
    }
}

TEST(DocumentMenuTest, TheCanvasMenuChecksWhatTheMenuBarChecks)
{
    EditingWindow w;
    w.window.UpdateMenus();
    std::set<std::string> barChecked;
    for (const QAction* item : marlo::test::MenuBarItems(*w.window.GetWindowRef())) {
        if (item->isChecked()) {
            barChecked.insert(FourCharText(item->data().toUInt()));
        }
    }
    std::set<std::string> shown;
    bool opened = false;
    CZM_DialogDriver::WhenMenuOpens([&](QMenu& menu) {
        opened = true;
        CollectChecked(menu, shown);
        menu.close();
    });
    // A right-click on the empty mat, as the desktop announces it after the press.
    QContextMenuEvent click(QContextMenuEvent::Mouse, w.At(8, 8), w.CanvasView()->mapToGlobal(w.At(8, 8)));
    QApplication::sendEvent(w.CanvasView(), &click);
    ASSERT_TRUE(opened);
    // The units, a mat size and an orientation are always chosen.
    EXPECT_GE(shown.size(), 3u);
    for (const std::string& command : shown) {
        EXPECT_TRUE(barChecked.contains(command)) << command << " is checked only in the canvas menu";
    }
    for (const char* command : {"mRu1", "mRu2", "mRu3"}) {
        EXPECT_EQ(shown.contains(command), barChecked.contains(command)) << command;
    }
}

}  // namespace
