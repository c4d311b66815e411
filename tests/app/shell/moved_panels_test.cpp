// After a nudge, and after the undo or redo of a move, the properties panel and the menus show what
// a full refresh of them shows: the position fields where the objects are now, the appearance of
// the same objects, the items enabled and checked as before. Only a move that gives back the
// selection it found may leave the rest of the panel and the menus' rules as they were.
#include "app/shell/editing_window.h"
#include "app/workspace/session_fixture.h"
#include "command_codes.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/panel/talvo_properties_ui4.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPixmap>

#include <gtest/gtest.h>

#include <string>

namespace {

using marlo::test::EditingWindow;
using marlo::test::RectInches;

/// Every value a user reads off the selection's sections of the panel and off the menu bar: the
/// fields' texts, the buttons' and items' states and the sections' pictures.
std::string Shown(CZM_TalvoWorkspaceDialog& window)
{
    std::string out;
    const auto add = [&out](const QString& text) { out += text.toStdString() + "|"; };
    for (CZM_PropertiesEntryKind kind : {CZM_PropertiesEntryKind::Document, CZM_PropertiesEntryKind::Text,
                                         CZM_PropertiesEntryKind::Appearance, CZM_PropertiesEntryKind::Style,
                                         CZM_PropertiesEntryKind::Position}) {
        CZM_TalvoPropertiesSectionUI4* section = window.GetPropertiesUI()->GetSection(kind);
        if (section == nullptr || section->GetWindowRef() == nullptr)
            continue;
        QWidget& pane = *section->GetWindowRef();
        for (QWidget* widget : pane.findChildren<QWidget*>()) {
            add(widget->isEnabled() ? "on" : "off");
            if (auto* edit = qobject_cast<QLineEdit*>(widget))
                add(edit->text());
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                add(button->text() + (button->isChecked() ? "+" : "-"));
            else if (auto* list = qobject_cast<QComboBox*>(widget))
                add(list->currentText());
            else if (auto* spin = qobject_cast<QAbstractSpinBox*>(widget))
                add(spin->text());
            else if (auto* label = qobject_cast<QLabel*>(widget))
                add(label->text());
        }
        const QImage picture = pane.grab().toImage();
        add(QString::number(picture.width()) + "x" + QString::number(picture.height()));
        out += std::string(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes());
    }
    for (QAction* item : window.GetWindowRef()->findChildren<QMenuBar*>().front()->findChildren<QAction*>())
        add(item->text() + (item->isEnabled() ? " on" : " off") + (item->isChecked() ? " checked" : ""));
    return out;
}

/// Squares of several fills and strokes on the page, so that the panel shows mixed values.
struct SquaresPage : EditingWindow {
    SquaresPage()
    {
        ThePreferences().arrowKeyIncrement = 0.05;
        const std::uint32_t fills[] = {0xFF2040C0, 0xFF2040C0, 0xFFC04020, 0xFF2040C0};
        for (int i = 0; i < 4; ++i) {
            auto square = RectInches(0.5 + 0.6 * i, 0.5 + 0.2 * i, 0.9 + 0.6 * i, 0.9 + 0.2 * i);
            square->SetFillType(CZM_FillType::Color);
            square->SetFillColor(fills[i]);
            (void)square->SetStrokeWidth(1.0 + i % 2);
            EXPECT_TRUE(Page().AddLayer(std::move(square), CZM_LayerFlags::None, nullptr));
        }
        window.ShowWorkspace();
        window.SelectToolById(CZM_ToolKind::Arrow);
        Command(cmd::SelectAll);
    }
    void Command(std::uint32_t command)
    {
        EXPECT_TRUE(window.OnCommand(command));
        QApplication::processEvents();
    }
    /// What the panel and the menus show once they refresh in full.
    std::string ShownAfterFullRefresh()
    {
        (void)window.OnSelectionChanged(&Page().GetSelection(), 0);
        window.UpdateMenus();
        QApplication::processEvents();
        return Shown(window);
    }
};

TEST(MovedPanelsTest, UndoAndRedoOfAMoveShowWhatAFullRefreshShows)
{
    SquaresPage w;
    const std::string before = Shown(w.window);
    w.Key(Qt::Key_Right);
    QApplication::processEvents();
    const std::string moved = Shown(w.window);
    EXPECT_NE(moved, before) << "the position fields follow the nudge";
    EXPECT_EQ(moved, w.ShownAfterFullRefresh()) << "after the nudge";
    for (const std::uint32_t command : {cmd::Undo, cmd::Redo, cmd::Undo}) {
        w.Command(command);
        const std::string shown = Shown(w.window);
        EXPECT_EQ(shown, w.ShownAfterFullRefresh()) << "after command " << command;
    }
}

// The undo gives back every square while one is selected, or the squares that a deselection left:
// the whole panel and the menus' rules follow the selection given back.
TEST(MovedPanelsTest, AMoveThatGivesBackAnotherSelectionRefreshesEverything)
{
    SquaresPage w;
    w.Key(Qt::Key_Right);
    QApplication::processEvents();
    CZM_TalvoSelection& selection = w.Page().GetSelection();
    CZM_TalvoObject* one = selection.Objects().back();
    selection.Clear();
    selection.Add(one, false, false);
    (void)w.window.OnSelectionChanged(&selection, 0);
    QApplication::processEvents();
    w.Command(cmd::Undo);
    EXPECT_EQ(selection.GetCount(), 4);
    EXPECT_EQ(Shown(w.window), w.ShownAfterFullRefresh());
}

}  // namespace
