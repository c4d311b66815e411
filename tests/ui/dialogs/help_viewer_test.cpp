#include "ui/dialogs/help_viewer.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

TEST(HelpViewer, ShowsAPageAndComesBackAfterClosing)
{
    marlo::test::TempDir temp;
    CZM_TalvoPublishHelpDialog viewer;
    EXPECT_FALSE(viewer.ShowPage(CZM_FilePath(temp / "missing.html"), nullptr));
    EXPECT_EQ(viewer.GetWindowRef(), nullptr);  // nothing is built for a page that is not there

    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "index.html", "<p>Weed the letters first.</p>"));
    const CZM_FilePath page(temp / "index.html");
    ASSERT_TRUE(viewer.ShowPage(page, nullptr));
    EXPECT_TRUE(viewer.IsVisible());
    EXPECT_EQ(viewer.GetHomeFile().GetFsPath(), page.GetFsPath());
    QWidget* window = viewer.GetWindowRef();
    EXPECT_EQ(viewer.GetShownFile().GetFsPath(), page.GetFsPath());

    ASSERT_TRUE(viewer.Close());
    EXPECT_FALSE(viewer.IsVisible());
    ASSERT_TRUE(viewer.ShowPage(page, nullptr));
    EXPECT_EQ(viewer.GetWindowRef(), window);  // the same window, shown again
    EXPECT_TRUE(viewer.IsVisible());
}

}  // namespace
