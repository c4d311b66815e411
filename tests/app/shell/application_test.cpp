/*
 * Checks that an application hands opened files and commands to its main dialog, here one that
 * records them, and refuses both until a dialog is set; and that the shared holder keeps a single
 * application through repeated initialisation until its release.
 */
#include "app/startup/application.h"
#include "ui/dialogs/dialog.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class OpeningDialog final : public CZM_Dialog {
public:
    void OnOpenFile(const std::filesystem::path& file) override { opened.push_back(file); }
    bool OnCommand(std::uint32_t command) override
    {
        // Answering true sets a delivered command apart from the false the application gives with
        // no dialog.
        commands.push_back(command);
        return true;
    }
    std::vector<std::filesystem::path> opened;
    std::vector<std::uint32_t> commands;
};

TEST(ApplicationTest, OpensOnlyTheFirstFileAndOnlyWithAMainWindow)
{
    CZM_Application application;
    const std::vector<std::filesystem::path> files {"/a/one.mq4", "/a/two.svg", "/a/three.png"};
    EXPECT_FALSE(application.OnOpenDocuments(files));
    EXPECT_FALSE(application.OnCommand(42));

    OpeningDialog dialog;
    application.SetMainDialog(&dialog);
    EXPECT_TRUE(application.OnOpenDocuments(files));
    EXPECT_FALSE(application.OnOpenDocuments({}));
    EXPECT_TRUE(application.OnCommand(42));
    // Exact lists also show that nothing refused earlier was queued: command 42 was sent twice but
    // is recorded once.
    EXPECT_EQ(dialog.opened, (std::vector<std::filesystem::path> {"/a/one.mq4"}));
    EXPECT_EQ(dialog.commands, (std::vector<std::uint32_t> {42}));
}

TEST(ApplicationTest, TheHolderInstallsItsHandlersOnce)
{
    CZM_ApplicationHolder& holder = CZM_ApplicationHolder::Get();
    EXPECT_TRUE(holder.Initialize());
    CZM_Application* live = holder.GetApplication();
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->HasEventHandlers());
    // A repeated call succeeds too, so only the pointer comparison shows that the first
    // application was kept.
    EXPECT_TRUE(holder.Initialize());
    EXPECT_EQ(holder.GetApplication(), live);
    holder.Release();
    EXPECT_EQ(holder.GetApplication(), nullptr);
    EXPECT_FALSE(live->HasEventHandlers());
}

}  // namespace
