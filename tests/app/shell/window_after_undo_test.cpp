// What the window shows after the steps that give their objects back as new ones (a layer's
// colour, a row moved in the layers list, node kinds, deleted nodes), a deletion and a page
// added, done, undone and redone: the panels, the page tabs, the side bar and the quick bar as
// they are painted on the screen are what a fresh refresh of the selection and a repaint of every
// widget show, and the menus are what a fresh reading of their states gives.
#include "app/panels/talvo_control_layers.h"
#include "app/panels/talvo_layers_ui.h"
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using marlo::test::RectInches;

struct UndoneWindow : marlo::test::EditingWindow {
    UndoneWindow()
    {
        window.ShowWorkspace();
        window.SelectToolById(CZM_ToolKind::Arrow);
        for (double left : {1.0, 3.0}) {
            EXPECT_TRUE(
                Page().AddLayer(RectInches(left, 1.0, left + 1.0, 2.0), CZM_LayerFlags::None, nullptr));
        }
        SelectTarget();
    }
    /// The first square, the list's second row, alone selected as a click shows it.
    CZM_TalvoObject& Target() { return *Page().GetRoot().GetChild(0); }
    void SelectTarget()
    {
        CZM_TalvoSelection& selection = Page().GetSelection();
        selection.Clear();
        selection.Add(&Target(), false, false);
        (void)window.OnSelectionChanged(&selection, 0);
        window.RedrawCanvas(false);
    }
    /// The target with two of its corners picked.
    void PickCorners()
    {
        SelectTarget();
        CZM_TalvoPath* path = Target().GetPathList().GetPath(0);
        for (int node : {0, 2}) {
            Page().GetSelection().GetNodeSelection().ToggleNode(&Target(), path->GetNode(node), path,
                                                                CZM_NodeToggle::Add);
        }
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
    }
    /// A click on the target row's colour swatch, the colour picker answering.
    void PickColour(std::uint32_t colour)
    {
        CZM_TalvoControlLayers& list = *window.GetLayersControl()->GetLayersList();
        constexpr int kRow = CZM_TalvoControlLayersUI::kRowHeight;
        list.SetColorPicker([colour](std::uint32_t) { return std::optional<std::uint32_t>(colour); });
        (void)list.OnMouseDown(48, kRow + kRow / 2, 0);
        list.OnMouseUp(48, kRow + kRow / 2, 0);
    }
    /// The target's row dragged by its name above the row over it, at the top level.
    void DragTargetRowUp()
    {
        CZM_TalvoControlLayers& list = *window.GetLayersControl()->GetLayersList();
        constexpr int kRow = CZM_TalvoControlLayersUI::kRowHeight;
        (void)list.OnMouseDown(200, kRow + kRow / 2, 0);
        list.OnMouseDragged(200, kRow / 2);
        list.OnMouseDragged(90, 3);
        list.OnMouseUp(90, 3, 0);
    }
    /// The window as its widgets last painted it.
    QImage Shown()
    {
        QApplication::processEvents();
        QWidget& top = *window.GetWindowRef();
        return top.screen()->grabWindow(top.winId()).toImage();
    }
    /// The window after a fresh refresh of the selection, the page tabs and the side bar, and a
    /// repaint of every widget. Each field and check box is first given a value no refresh
    /// gives, so that the refresh sets every one it shows; those it leaves get theirs back.
    QImage Refreshed()
    {
        const QString none = QStringLiteral("\u2400");
        std::vector<std::pair<QLineEdit*, QString>> fields;
        for (QLineEdit* field : window.GetWindowRef()->findChildren<QLineEdit*>()) {
            fields.emplace_back(field, field->text());
            field->setText(none);
        }
        std::vector<std::tuple<QCheckBox*, bool, Qt::CheckState>> boxes;
        for (QCheckBox* box : window.GetWindowRef()->findChildren<QCheckBox*>()) {
            boxes.emplace_back(box, box->isTristate(), box->checkState());
            box->setTristate(true);
            box->setCheckState(Qt::PartiallyChecked);
        }
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
        for (const auto& [field, text] : fields) {
            if (field->text() == none) {
                field->setText(text);
            }
        }
        for (const auto& [box, tristate, state] : boxes) {
            if (box->checkState() == Qt::PartiallyChecked && box->isTristate()) {
                box->setTristate(tristate);
                box->setCheckState(state);
            }
        }
        window.RefreshPageBar();
        if (CZM_TalvoPropSideBarUI* sideBar = window.GetPropSideBar()) {
            sideBar->Redraw();
        }
        for (QWidget* widget : window.GetWindowRef()->findChildren<QWidget*>()) {
            widget->update();
        }
        return Shown();
    }
    /// Each item of the menu bar, depth first, as the menus show it.
    struct Item {
        QString text;
        bool visible;
        bool enabled;
        bool checked;
        bool operator==(const Item&) const = default;
    };
    std::vector<Item> MenuItems()
    {
        std::vector<Item> items;
        const std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
            for (const QAction* action : actions) {
                items.push_back(
                    {action->text(), action->isVisible(), action->isEnabled(), action->isChecked()});
                if (const QMenu* menu = action->menu()) {
                    collect(menu->actions());
                }
            }
        };
        if (const auto* bar = window.GetWindowRef()->findChild<QMenuBar*>()) {
            collect(bar->actions());
        }
        return items;
    }
    void ExpectAsRefreshed(const char* step, const char* when)
    {
        const QImage shown = Shown();
        const std::vector<Item> menus = MenuItems();
        EXPECT_TRUE(shown == Refreshed()) << step << when;
        window.UpdateMenus();
        EXPECT_TRUE(menus == MenuItems()) << step << when << ": the menus";
    }
};

TEST(WindowAfterUndoTest, PanelsTabsAndSideBarShowWhatAFreshRefreshShows)
{
    UndoneWindow w;
    struct Step {
        const char* name;
        std::function<void(UndoneWindow&)> prepare;
        std::function<void(UndoneWindow&)> edit;
    };
    const Step steps[] = {
        {"layer colour", [](UndoneWindow& u) { u.SelectTarget(); },
         [](UndoneWindow& u) { u.PickColour(0x2080F0); }},
        // The objects of rows moved in the list are no longer selected.
        {"a row dragged in the layers list", [](UndoneWindow& u) { u.SelectTarget(); },
         [](UndoneWindow& u) { u.DragTargetRowUp(); }},
        {"nodes to smooth", [](UndoneWindow& u) { u.PickCorners(); },
         [](UndoneWindow& u) { ASSERT_TRUE(u.Choose(cmd::NodesToSmooth)); }},
        {"delete nodes",
         [](UndoneWindow& u) {
             u.window.SelectToolById(CZM_ToolKind::ArrowNode);
             u.PickCorners();
         },
         [](UndoneWindow& u) { u.Key(Qt::Key_Delete); }},
        // Steps whose undo changes what the position fields show.
        {"a nudge",
         [](UndoneWindow& u) {
             u.window.SelectToolById(CZM_ToolKind::Arrow);
             u.SelectTarget();
             u.CanvasView()->setFocus(Qt::OtherFocusReason);
         },
         [](UndoneWindow& u) { u.Key(Qt::Key_Right); }},
        {"a width typed into the panel",
         [](UndoneWindow& u) {
             u.SelectTarget();
             marlo::test::ShowPropertiesSectionOf(*u.window.GetWindowRef(), "ePsw");
         },
         [](UndoneWindow& u) {
             CZM_DialogDriver driver(u.window.GetWindowRef());
             ASSERT_TRUE(driver.Type(FourCharCode("ePsw"), "1.5"));
             u.Key(Qt::Key_Return);
             u.CanvasView()->setFocus(Qt::OtherFocusReason);
             QApplication::processEvents();
             // The text the field leaves selected is its own, not what a refresh shows.
             if (auto* field = qobject_cast<QLineEdit*>(driver.Find(FourCharCode("ePsw")))) {
                 field->deselect();
             }
         }},
        {"cut type draw",
         [](UndoneWindow& u) {
             u.SelectTarget();
             marlo::test::ShowPropertiesSectionOf(*u.window.GetWindowRef(), "mEcd");
         },
         [](UndoneWindow& u) {
             CZM_DialogDriver driver(u.window.GetWindowRef());
             ASSERT_TRUE(driver.Choose(FourCharCode("mEcd"), 1));
         }},
        // A text typed beside the squares, selected alone, made bold: its row's thumbnail and
        // its width change.
        {"bold",
         [](UndoneWindow& u) {
             u.TypeText(2.5, 3.0, "hi");
             CZM_TalvoSelection& selection = u.Page().GetSelection();
             selection.Clear();
             selection.Add(u.Page().GetRoot().Children().back().get(), false, false);
             (void)u.window.OnSelectionChanged(&selection, 0);
             u.window.RedrawCanvas(false);
             marlo::test::ShowPropertiesSectionOf(*u.window.GetWindowRef(), "bTbl");
         },
         [](UndoneWindow& u) {
             ASSERT_TRUE(CZM_DialogDriver(u.window.GetWindowRef()).Click(FourCharCode("bTbl")));
         }},
        // The quick bar's Cut and Copy go grey with the selection and come back with its undo.
        {"delete", [](UndoneWindow& u) { u.SelectTarget(); },
         [](UndoneWindow& u) { ASSERT_TRUE(u.Choose(cmd::Delete)); }},
        {"a page added", [](UndoneWindow&) {},
         [](UndoneWindow& u) {
             CZM_DialogDriver::WhenModalOpens(
                 [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); });
             ASSERT_TRUE(u.Choose(cmd::NewPage));
         }},
    };
    ASSERT_FALSE(w.Shown().isNull());
    const double left = w.Target().GetLeft();
    for (const Step& step : steps) {
        step.prepare(w);
        const int before = w.UndoPosition();
        step.edit(w);
        ASSERT_EQ(w.UndoPosition(), before + 1) << step.name;
        w.ExpectAsRefreshed(step.name, "");
        ASSERT_TRUE(w.Choose(cmd::Undo)) << step.name;
        w.ExpectAsRefreshed(step.name, ", its undo");
        ASSERT_TRUE(w.Choose(cmd::Redo)) << step.name;
        w.ExpectAsRefreshed(step.name, ", its redo");
        ASSERT_TRUE(w.Choose(cmd::Undo)) << step.name;
        w.ExpectAsRefreshed(step.name, ", undone again");
    }
    EXPECT_EQ(w.window.GetDocument()->GetPageCount(), 1);
    EXPECT_EQ(w.Target().GetLeft(), left);
}

// Group and ungroup given by their keys, and the undo and redo of each, read the menus once as
// they end, not once for each of their steps (the undo step, the selection's refresh, the command
// itself), and leave the window and the menus as a fresh refresh shows them.
TEST(WindowAfterUndoTest, GroupUngroupAndTheirUndoAndRedoReadTheMenusOnce)
{
    UndoneWindow w;
    w.Page().GetSelection().Add(w.Page().GetRoot().GetChild(1), false, false);
    (void)w.window.OnSelectionChanged(&w.Page().GetSelection(), 0);
    w.CanvasView()->setFocus(Qt::OtherFocusReason);
    const std::pair<const char*, const char*> steps[] = {
        {"group", "Ctrl+G"},         {"undo", "Ctrl+Z"}, {"redo", "Ctrl+Y"},
        {"ungroup", "Ctrl+Shift+G"}, {"undo", "Ctrl+Z"}, {"redo", "Ctrl+Y"},
    };
    for (const auto& [name, keys] : steps) {
        const int position = w.UndoPosition();
        const int read = w.window.MenuRefreshCount();
        w.Keys(QKeySequence(QString::fromLatin1(keys)));
        EXPECT_NE(w.UndoPosition(), position) << name << ": no step taken";
        EXPECT_EQ(w.window.MenuRefreshCount() - read, 1) << name;
        w.ExpectAsRefreshed(name, "");
    }
    EXPECT_EQ(w.Page().GetRoot().GetChildCount(), 2);
}

}  // namespace
