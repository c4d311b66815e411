/*
 * Gathers a cut, a drawn and a printed rectangle into preview data and checks that the mirror
 * flags live in the attached job and that each filter narrows the same object list a step further.
 */
#include "cutting/layout/cut_preview_data.h"

#include "cutting/layout/cut_job.h"

#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

using marlo::test::MakeRect;

namespace {

TEST(CutPreviewData, FlagsAreTheJobsAndFiltersUseEachObjectsOwnType)
{
    auto cut = MakeRect(0, 0, 96, 96);
    auto drawn = MakeRect(192, 0, 288, 96);
    drawn->SetCutDrawType(CZM_CutDrawType::Draw);
    drawn->SetTool(1);
    auto print = MakeRect(0, 192, 96, 288);
    print->SetCutDrawType(CZM_CutDrawType::PrintCutPrint);

    CZM_TalvoControlCutPreviewData data;
    data.SetMirrorHorizontal(true);
    EXPECT_FALSE(data.IsMirrorHorizontal()) << "no job, no flags";
    CZM_TalvoCutJob job;
    data.SetCutJob(&job);
    data.SetMirrorHorizontal(true);
    data.SetMirrorVertical(false);
    EXPECT_TRUE(job.GetViewFlag2());
    EXPECT_TRUE(data.IsMirrorHorizontal());
    EXPECT_FALSE(data.IsMirrorVertical());

    EXPECT_FALSE(data.AddObject(nullptr));
    EXPECT_FALSE(data.AddObjects({}));
    ASSERT_TRUE(data.AddObjects(std::vector<CZM_TalvoObject*> {cut.get(), drawn.get(), print.get()}));
    CZM_Bounds box;
    ASSERT_TRUE(data.GetBounds(box));
    // Bounds come back in inches at 96 units each, so the union of the three rectangles, 0 to 288
    // both ways, reads as 3 by 3.
    EXPECT_EQ(box, (CZM_Bounds {0, 0, 3, 3}));
    data.SetSelectionOnly(true);
    EXPECT_FALSE(data.GetBounds(box));
    drawn->SetSelected(true, false);
    ASSERT_TRUE(data.GetBounds(box));
    EXPECT_EQ(box, (CZM_Bounds {2, 0, 3, 1}));

    data.RemoveCutObjects();
    EXPECT_EQ(data.GetObjects(), (CZM_ObjectList {drawn.get(), print.get()}));
    // Only the drawn object was given tool 1 above, so the printed one drops out here.
    data.KeepTool(1);
    EXPECT_EQ(data.GetObjects(), CZM_ObjectList {drawn.get()});
    data.RemoveDrawObjects();
    EXPECT_TRUE(data.GetObjects().empty());
}

}  // namespace
