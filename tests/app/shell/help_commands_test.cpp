#include "app/workspace/help_commands.h"
#include "app/workspace/workspace_dialog.h"
#include "document/document.h"
#include "document/page.h"
#include "foundation/files/file_path.h"
#include "foundation/preferences/preferences.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/menus/menu.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

using marlo::test::TempDir;

/// Runs the event loop until the condition holds or the time is up; whether it holds.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    return done();
}

TEST(HelpCommandsTest, TheHelpDocumentFollowsTheLanguageWhenItsFileExists)
{
    TempDir folder;
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "Marlo Help DE.pdf", "%PDF-1.4"));
    EXPECT_EQ(HelpDocumentPath(folder.path(), ""), folder / "Marlo Help.pdf");
    EXPECT_EQ(HelpDocumentPath(folder.path(), "EN"), folder / "Marlo Help.pdf");
    EXPECT_EQ(HelpDocumentPath(folder.path(), "DE"), folder / "Marlo Help DE.pdf");
    EXPECT_EQ(HelpDocumentPath(folder.path(), "FR"), folder / "Marlo Help.pdf");
}

TEST(HelpCommandsTest, TheGuideIsFoundInTheDataFolderThenBesideTheBuiltProgram)
{
    TempDir tree;
    const std::filesystem::path data = tree / "share" / "marlo";
    const std::filesystem::path program = tree / "bin";
    std::filesystem::create_directories(data);
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(tree / "help");
    // Neither holds the guide: the data folder is named, and Help stays disabled.
    EXPECT_EQ(HelpFolder(data, program), data);

    ASSERT_TRUE(marlo::test::WriteFileBytes(tree / "help" / "Marlo Help.pdf", "%PDF-1.4"));
    EXPECT_EQ(HelpFolder(data, program), tree / "help");
    EXPECT_EQ(HelpFolder(data, program / ""), tree / "help");

    ASSERT_TRUE(marlo::test::WriteFileBytes(data / "Marlo Help.pdf", "%PDF-1.4"));
    EXPECT_EQ(HelpFolder(data, program), data);
}

// The build lays the guide out beside the test programs, so Help opens it from a built tree.
TEST(HelpCommandsTest, HelpIsEnabledOnTheGuideTheBuildMade)
{
    CZM_FilePath program;
    ASSERT_TRUE(CZM_FilePath::SetToApplicationFolder(program));
    const std::filesystem::path resources = marlo::test::SourcePath("resources");
    const std::filesystem::path guide = HelpDocumentPath(HelpFolder(resources, program.GetFsPath()), "EN");
    EXPECT_EQ(guide.filename(), "Marlo Help.pdf");
    std::string start(5, '\0');
    std::ifstream(guide, std::ios::binary).read(start.data(), 5);
    EXPECT_EQ(start, "%PDF-") << guide;

    TempDir temp;
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    ThePreferences().SetDefaults();
    CZM_TalvoWorkspaceDialog window {{resources, temp / "Desktop", temp / "Marlo"}};
    ASSERT_TRUE(window.CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                      CZM_TalvoWorkspaceDialog::kDialogNumber));
    const auto state = window.Commands().StateOf(FourCharCode("help"));
    ASSERT_TRUE(state.has_value());
    EXPECT_TRUE(state->enabled);
}

// The menus' answer is kept between their refreshes, and follows the guide when it comes or goes
// while the program runs: at once in a folder that was there at the start, when the Help menu
// opens (Forget) in one that was not. A language asks for its own file.
TEST(HelpCommandsTest, TheGuidesPresenceFollowsItsFolderWhileTheProgramRuns)
{
    TempDir folder;
    const std::filesystem::path english = folder / "Marlo Help.pdf";
    ASSERT_TRUE(marlo::test::WriteFileBytes(english, "%PDF-1.4"));
    int changes = 0;
    CZM_HelpGuide guide(folder.path(), [&changes] { ++changes; });
    EXPECT_TRUE(guide.IsThere("EN"));
    EXPECT_EQ(guide.PathFor("DE"), english);

    std::filesystem::remove(english);
    ASSERT_TRUE(PumpUntil([&] { return changes > 0; }, 5000)) << "the removal went unseen";
    EXPECT_FALSE(guide.IsThere("EN"));
    const int seen = changes;
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "Marlo Help DE.pdf", "%PDF-1.4"));
    ASSERT_TRUE(PumpUntil([&] { return changes > seen; }, 5000)) << "the new guide went unseen";
    EXPECT_FALSE(guide.IsThere("EN"));
    EXPECT_TRUE(guide.IsThere("DE"));
    EXPECT_EQ(guide.PathFor("DE"), folder / "Marlo Help DE.pdf");

    const std::filesystem::path later = folder / "later";
    CZM_HelpGuide unwatched(later, [&changes] { ++changes; });
    EXPECT_FALSE(unwatched.IsThere("EN"));
    std::filesystem::create_directories(later);
    ASSERT_TRUE(marlo::test::WriteFileBytes(later / "Marlo Help.pdf", "%PDF-1.4"));
    EXPECT_FALSE(unwatched.IsThere("EN")) << "the disk asked again at a refresh";
    unwatched.Forget();
    EXPECT_TRUE(unwatched.IsThere("EN"));
}

// Help hands the guide to the desktop's opener without waiting for it, and says where the guide
// is when the opener did not show it: that nothing could show it, or that the opener failed. The
// stand-in opener notes the file it was given, waits for the test's word, then ends with the status
// the test set, or crashes. The note appears whole, by a rename, so that the test never reads it
// half written. The opener is a child process, so the thread checker's run leaves the test out
// (.ci/run says why).
TEST(HelpCommandsTest, HelpSaysWhyAndWhereTheGuideIsWhenTheForkedOpenerDoesNotShowIt)
{
    TempDir temp;
    const std::filesystem::path bin = temp / "bin";
    std::filesystem::create_directories(bin);
    const std::filesystem::path opener = bin / "xdg-open";
    ASSERT_TRUE(marlo::test::WriteFileBytes(opener,
                                            "#!/bin/sh\n"
                                            "printf '%s' \"$1\" > \"$0.part\"\n"
                                            "mv \"$0.part\" \"$0.opened\"\n"
                                            "n=0\n"
                                            "while [ ! -e \"$0.go\" ] && [ $n -lt 400 ]; do\n"
                                            "  sleep 0.05; n=$((n+1))\n"
                                            "done\n"
                                            "touch \"$0.done\"\n"
                                            "code=$(cat \"$0.code\")\n"
                                            "[ \"$code\" = crash ] && kill -KILL $$\n"
                                            "exit $code\n"));
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);

    CZM_FilePath program;
    ASSERT_TRUE(CZM_FilePath::SetToApplicationFolder(program));
    const std::filesystem::path resources = marlo::test::SourcePath("resources");
    const std::filesystem::path guide = HelpDocumentPath(HelpFolder(resources, program.GetFsPath()), "EN");
    setenv("XDG_CONFIG_HOME", (temp / "config").c_str(), 1);
    ThePreferences().SetDefaults();
    CZM_TalvoWorkspaceDialog window {{resources, temp / "Desktop", temp / "Marlo"}};
    ASSERT_TRUE(window.CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                      CZM_TalvoWorkspaceDialog::kDialogNumber));

    // The opener's statuses: 3, no program for the file's kind; 2, the file gone; 4, the viewer
    // failed; 5, the file unreadable; 0, shown.
    constexpr const char* kNoViewer = "No program to show PDF files was found";
    constexpr const char* kFailed = "stopped with an error";
    const std::pair<const char*, const char*> cases[] {
        {"3", kNoViewer}, {"2", kFailed}, {"4", kFailed}, {"5", kFailed}, {"crash", kFailed}, {"0", nullptr},
    };
    for (const auto& [status, told] : cases) {
        SCOPED_TRACE(status);
        for (const char* note : {".opened", ".go", ".done"})
            std::filesystem::remove(opener.string() + note);
        ASSERT_TRUE(marlo::test::WriteFileBytes(opener.string() + ".code", status));
        // Whatever message shows is noted and closed.
        std::string shown;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = (box->text() + "\n" + box->informativeText()).toStdString();
                box->done(QMessageBox::Ok);
            }
        });
        watch.start(20);
        ASSERT_TRUE(window.Commands().Dispatch(FourCharCode("help")));
        EXPECT_TRUE(shown.empty()) << "told before the opener answered";
        ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(opener.string() + ".opened"); }, 5000));
        EXPECT_EQ(marlo::test::ReadFileBytes(opener.string() + ".opened"), guide.string());
        ASSERT_TRUE(marlo::test::WriteFileBytes(opener.string() + ".go", ""));
        ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(opener.string() + ".done"); }, 5000));
        (void)PumpUntil([&] { return !shown.empty(); }, told != nullptr ? 3000 : 500);
        if (told != nullptr) {
            EXPECT_NE(shown.find(told), std::string::npos) << shown;
            EXPECT_NE(shown.find(guide.string()), std::string::npos) << shown;
        } else {
            EXPECT_EQ(shown, "");
        }
    }
    setenv("PATH", path.c_str(), 1);
}

TEST(HelpCommandsTest, TheSystemInformationStartsWithTheVersionAndThePaths)
{
    const CZM_HelpPlaces places {"/nowhere", "/home/someone/Desktop"};
    const std::string text = SystemInfoText(nullptr, places);
    EXPECT_EQ(text.rfind("TALVO: 4;57\n[App]: ", 0), 0u);
    EXPECT_NE(text.find("[Desktop] /home/someone/Desktop\n"), std::string::npos);
    EXPECT_NE(text.find("CUTTER: NA"), std::string::npos);
    EXPECT_LT(text.find("[SYSTEM]"), text.find("[FTDI]"));
}

TEST(HelpCommandsTest, ThePageMenuKeepsItsOwnItemsAndListsThePagesWithinThePageCommands)
{
    CZM_TalvoDocument document;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    }
    QMenu menu;
    menu.addAction("New Page");
    menu.addSeparator();
    const auto commands = [&menu] {
        std::vector<std::uint32_t> found;
        for (const QAction* action : menu.actions()) {
            found.push_back(MenuItemCommand(action));
        }
        return found;
    };

    BuildPageMenu(menu, 2, &document);
    ASSERT_EQ(menu.actions().size(), 5);
    EXPECT_EQ(menu.actions()[0]->text(), "New Page");
    EXPECT_EQ(menu.actions()[3]->text().toStdString(), document.GetPageAt(1)->GetName().str());
    const std::vector<std::uint32_t> listed = commands();
    EXPECT_EQ(std::vector<std::uint32_t>(listed.begin() + 2, listed.end()),
              (std::vector<std::uint32_t> {6500, 6501, 6502}));

    // Building again replaces the page items instead of adding to them.
    ASSERT_TRUE(document.DeletePageAt(2));
    BuildPageMenu(menu, 2, &document);
    EXPECT_EQ(menu.actions().size(), 4);
    BuildPageMenu(menu, 2, nullptr);
    EXPECT_EQ(menu.actions().size(), 2);

    for (int i = 2; i < 120; ++i) {
        ASSERT_TRUE(document.AppendPage(document.CreatePage()));
    }
    BuildPageMenu(menu, 2, &document);
    ASSERT_EQ(menu.actions().size(), 102);
    EXPECT_EQ(commands().back(), 6599u);  // never 6600, the first cutter's command
}

}  // namespace
