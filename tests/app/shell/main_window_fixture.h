// The real main window over a fresh untitled document, its settings and recovery folders in a
// folder of its own.
#pragma once

#include "app/workspace/workspace_dialog.h"
#include "document/workspace_documents.h"
#include "foundation/preferences/preferences.h"
#include "support/shown_window.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace marlo::test {

struct WindowFixture {
    WindowFixture()
    {
        setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
        // Recovery folders left by other runs would stop the window on its recovery question.
        setenv("XDG_STATE_HOME", (temp / "state").c_str(), 1);
        ThePreferences().SetDefaults();
        ThePreferences().recentProjects.Clear();  // what earlier windows of this run saved
        StartFromOneEmptyDocument();
        EXPECT_TRUE(window.CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                          CZM_TalvoWorkspaceDialog::kDialogNumber));
    }

    /// Shows the window as a user first meets it: mapped, placed and active, once the window
    /// manager has done so.
    void Show() { EXPECT_TRUE(ShowActive(*window.GetWindowRef())) << "the main window never became active"; }

    /// The main windows of a process share its one set of documents: what an earlier window of
    /// this run left there would be read as the new window starts, before its start-up document
    /// takes its place (the text format it adopts from a selection among them).
    static void StartFromOneEmptyDocument()
    {
        CZM_TalvoWorkspaceDocuments* documents
            = CZM_TalvoWorkspaceDocuments::Find(CZM_TalvoWorkspaceDialog::kDocumentSet);
        if (documents == nullptr)
            return;
        const CZM_TalvoDocument* fresh = nullptr;
        {
            auto document = std::make_unique<CZM_TalvoDocument>();
            fresh = document.get();
            ASSERT_TRUE(documents->AddDocument(std::move(document)));
        }
        while (documents->GetCount() > 1) {
            const CZM_TalvoDocument* first = documents->GetDocumentAt(0);
            const CZM_TalvoDocument* left = first != fresh ? first : documents->GetDocumentAt(1);
            ASSERT_TRUE(documents->RemoveDocument(left->GetDocumentNumber()));
        }
        ASSERT_EQ(documents->GetCurrent(), fresh);
    }

    TempDir temp;
    CZM_TalvoWorkspaceDialog window {{SourcePath("resources"), temp / "Desktop", temp / "Marlo"}};
};

/// Every item of the window's menu bar, in its menus and their submenus, separators left out.
inline std::vector<QAction*> MenuBarItems(QWidget& window)
{
    std::vector<QAction*> items;
    auto* bar = window.findChild<QMenuBar*>();
    std::vector<QMenu*> menus;
    for (QAction* title : bar != nullptr ? bar->actions() : QList<QAction*> {}) {
        if (title->menu() != nullptr) {
            menus.push_back(title->menu());
        }
    }
    for (std::size_t i = 0; i < menus.size(); ++i) {
        for (QAction* item : menus[i]->actions()) {
            if (item->menu() != nullptr) {
                menus.push_back(item->menu());
            } else if (!item->isSeparator()) {
                items.push_back(item);
            }
        }
    }
    return items;
}

/// The item of the window's menu bar that carries the command; null without one.
inline QAction* MenuBarItem(QWidget& window, std::uint32_t command)
{
    for (QAction* item : MenuBarItems(window)) {
        if (item->data().toUInt() == command) {
            return item;
        }
    }
    return nullptr;
}

/// Clicks down the properties side bar's column of tabs until the section with the control
/// shows in the window, as a user looks for it.
inline void ShowPropertiesSectionOf(QWidget& window, const char* control)
{
    const CZM_DialogDriver driver(&window);
    QWidget* bar = driver.Find(FourCharCode("uPrb"));
    ASSERT_NE(bar, nullptr);
    const auto shown = [&] {
        QWidget* widget = driver.Find(FourCharCodeFromText(control));
        return widget != nullptr && widget->isVisibleTo(&window);
    };
    for (int y = 2; y < bar->height() && !shown(); y += 6) {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, y));
    }
    ASSERT_TRUE(shown()) << control;
}

}  // namespace marlo::test
