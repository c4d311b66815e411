// The Open Recent menu shows each project's path as it is on disk.

#include "app/shell/main_window_fixture.h"
#include "app/workspace/command_ranges.h"
#include "app/workspace/document_session.h"
#include "support/temp_dir.h"

#include <QAction>
#include <QString>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

/// The text a menu shows for an item's text: a lone "&" marks the letter after it, "&&" is one "&".
std::string ShownText(const QString& text)
{
    std::string shown;
    const std::string bytes = text.toStdString();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '&' && ++i == bytes.size())
            break;
        shown += bytes[i];
    }
    return shown;
}

}  // namespace

// A craft project is often named "Mr & Mrs" or "Salt & Pepper": the "&" is part of the name,
// never a menu's marked letter.
TEST(RecentFilesMenu, ShowsTheNamesOfProjectsWithAmpersandsAsTheyAre)
{
    marlo::test::WindowFixture fixture;
    const std::filesystem::path project = fixture.temp / "Mr & Mrs && more.mq4";
    ASSERT_TRUE(fixture.window.Session().SaveProjectTo(project));
    QAction* item = marlo::test::MenuBarItem(*fixture.window.GetWindowRef(), CZM_CommandRanges::kRecentFiles);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(ShownText(item->text()), project.string());
}
