/*
 * Checks the options that CZM_FileChoosers prepares for the open and save dialogs, without showing
 * a dialog: filters, title, flags and start folder.
 */
#include "app/workspace/file_choosers.h"

#include "string_ids/doc_commands.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::TempDir;

TEST(FileChoosers, ImagesOnlyOfferTheFivePictureKinds)
{
    const CZM_FileDialogOptions options = CZM_FileChoosers::FilesToOpenOptions(CZM_OpenFileKinds::Images);
    ASSERT_EQ(options.filters.GetCount(), 2);
    EXPECT_EQ(options.filters.GetFilter(0)->Name(), "All Readable Files");
    // The first filter gathers the extensions of the kinds asked for, so with Images alone it
    // matches tiff but not svg.
    EXPECT_TRUE(options.filters.GetFilter(0)->MatchesExtension("tiff"));
    EXPECT_FALSE(options.filters.GetFilter(0)->MatchesExtension("svg"));
    EXPECT_EQ(options.filters.GetFilter(1)->Name(), "All Images (*.bmp,*.gif,*.jpg,*.png,*.tiff)");
    EXPECT_EQ(std::string_view(options.title), std::string_view(CZM_String(strings::ChooseImageTitle)));
    EXPECT_EQ(options.flags & FileDialogFlag::Several, 0u);
}

TEST(FileChoosers, ProjectsAndDrawingsComeInTheirOrder)
{
    // Svg and Projects each add a filter after the gathering one, which makes three names. Several
    // adds none; it only sets the flag checked below.
    const CZM_FileDialogOptions options = CZM_FileChoosers::FilesToOpenOptions(
        CZM_OpenFileKinds::Several | CZM_OpenFileKinds::Svg | CZM_OpenFileKinds::Projects);
    std::vector<std::string> names;
    options.filters.FillNameArray(names);
    EXPECT_EQ(names,
              (std::vector<std::string> {"All Readable Files", "All Scalable Vector Graphic (*.svg, *.svgz)",
                                         "All Zorvek Project (*.drelm, *.drelm2, *.drelm3, *.drelm4)"}));
    EXPECT_NE(options.flags & FileDialogFlag::Several, 0u);
}

TEST(FileChoosers, SaveStartsInTheNearestProjectsFolderThatExists)
{
    TempDir temp;
    // Neither of the two folders under temp exists, so the start folder climbs two levels to temp
    // itself, the nearest one that does.
    const CZM_FileDialogOptions options
        = CZM_FileChoosers::ProjectSaveOptions("Card.mq4", CZM_FilePath(temp / "Vel Mara" / "My Projects"));
    EXPECT_EQ(std::string_view(options.fileName), "Card.mq4");
    EXPECT_NE(options.flags & FileDialogFlag::StartFolder, 0u);
    EXPECT_EQ(options.startFolder.GetFsPath(), temp.path());
    ASSERT_EQ(options.filters.GetCount(), 1);
    EXPECT_TRUE(options.filters.GetFilter(0)->MatchesExtension("mq4"));
}

}  // namespace
