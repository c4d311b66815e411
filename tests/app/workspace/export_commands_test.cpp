#include "app/workspace/commands/export_commands.h"

#include "command_fixture.h"
#include "string_ids/doc_commands.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::CommandFixture;
using marlo::test::HasProgram;
using marlo::test::ReadFileBytes;
using marlo::test::RunProgram;

class Exports : public CommandFixture, public ::testing::Test {
protected:
    Exports()
        : exporter(context, window)
    {
        RegisterExportCommands(table, exporter);
    }

    CZM_FileExport exporter;
};

TEST_F(Exports, ExportWritesAnSvgThatRendersAndChangesNothing)
{
    AddRect(1, 1, 2, 3);
    const std::filesystem::path file = temp / "page.svg";
    window.saveChoice = file;
    Send("mExp");
    EXPECT_EQ(window.proposedNames, std::vector<std::string> {"Untitled.svg"});
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_NE(ReadFileBytes(file).find("<svg"), std::string::npos);
    EXPECT_TRUE(window.errors.empty());
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(session.HasUnsavedChanges());
    if (HasProgram("rsvg-convert")) {
        const std::filesystem::path png = temp / "page.png";
        EXPECT_EQ(RunProgram({"rsvg-convert", "-o", png.string(), file.string()}), 0);
        EXPECT_TRUE(std::filesystem::exists(png));
    }
}

TEST_F(Exports, AnUnwritableTargetIsReported)
{
    AddRect(1, 1, 2, 3);
    window.saveChoice = temp / "no such folder" / "page.svg";
    Send("mExp");
    ASSERT_EQ(window.errors.size(), 1u);
    EXPECT_EQ(window.errors[0], strings::ExportFailed);
}

TEST_F(Exports, SelectionOnlyWritesTheSelectedObjects)
{
    CZM_TalvoObject& kept = AddRect(1, 1, 2, 2);
    AddRect(4, 4, 5, 5);
    Select({&kept});
    const std::filesystem::path all = temp / "all.svg";
    const std::filesystem::path selected = temp / "selected.svg";
    ASSERT_TRUE(exporter.ExportTo(all, false));
    ASSERT_TRUE(exporter.ExportTo(selected, true));
    const auto paths = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("<path"); at != std::string::npos; at = text.find("<path", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(paths(ReadFileBytes(all)), 2 * paths(ReadFileBytes(selected)));
}

TEST_F(Exports, CancelWritesNothing)
{
    EXPECT_FALSE(exporter.CmdExportImage(false));
    EXPECT_TRUE(window.errors.empty());
}

}  // namespace
