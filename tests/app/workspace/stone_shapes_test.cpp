/*
 * Loads the stone drawings from the source tree's resource folder, checks the set they form, and
 * runs one stone along a line to see the template that comes out. The set is reached through
 * FindRhinestoneSet and outlives the load call, so a second load has to leave its count at two.
 * The stone found by file name goes into the line's settings as a pointer to the shape.
 */
#include "app/workspace/stone_shapes.h"

#include "objects/decorations/object_rhinestone.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/object_shape.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

TEST(StoneShapes, TheShippedStonesLoadAndTintInTemplates)
{
    LoadStoneShapes(marlo::test::SourcePath("resources/rhinestones"));
    const CZM_TalvoRhinestoneSet* stones = FindRhinestoneSet(0);
    ASSERT_NE(stones, nullptr);
    ASSERT_EQ(stones->GetCount(), 2);
    const CZM_TalvoRhinestoneShape* square = stones->FindShapeByName("Stone Sq.svg");
    ASSERT_NE(square, nullptr);
    ASSERT_NE(stones->FindShapeByName("Stone Round.svg"), nullptr);

    // Loading again keeps the set as it is.
    LoadStoneShapes(marlo::test::SourcePath("resources/rhinestones"));
    EXPECT_EQ(FindRhinestoneSet(0)->GetCount(), 2);

    // One inch in object units: the open line runs from x = 0 to 1 inch.
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoObjectShape line;
    line.GetPathList().MoveTo(0.0, 0.0, CZM_PathEnd::AsIs);
    line.GetPathList().LineTo(k, 0.0);
    line.GetPathList().EndPath(CZM_PathEnd::AsIs);
    line.SetTransform(CZM_Matrix(), CZM_TransformFlags::None);
    CZM_TalvoRhinestoneSettings settings;
    settings.stone = square;
    ASSERT_TRUE(line.SetRhinestone(&settings, true));
    const auto* template_ = dynamic_cast<const CZM_TalvoObjectRhinestone*>(line.GetRhinestoneObject());
    ASSERT_NE(template_, nullptr);
    EXPECT_GT(template_->GetStoneCount(), 5);
    ASSERT_NE(template_->GetPicture(), nullptr);
    EXPECT_GE(template_->GetPicture()->GetChildCount(), 2);  // parts to tint
}
