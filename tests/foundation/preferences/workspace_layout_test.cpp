/*
 * Checks the starting values and the copying of workspace layouts and canvas settings, and the
 * conversion between doubles and whole hundredths in which mat sizes are kept. The two CopyFrom
 * methods answer differently: the layout's returns a bool and accepts null, while the canvas
 * settings' returns an object on which the next copy can be chained.
 */
#include "foundation/preferences/canvas_settings.h"
#include "foundation/preferences/workspace_layout.h"
#include "foundation/strings/localization.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

TEST(WorkspaceLayoutTest, StartsAsATwelveInchVerticalMat)
{
    (void)OpenDefaultLocalization(marlo::test::SourcePath("resources"));
    // The default name is localized text fetched during construction, so the tables must be open
    // here and may close straight after.
    const CZM_WorkspaceLayout layout;
    CloseDefaultLocalization();
    EXPECT_EQ(layout.name.str(), "My Workspace");
    EXPECT_EQ(layout.matUnits, MatUnits::Inch);
    EXPECT_EQ(layout.matOrientation, MatOrientation::Vertical);
    EXPECT_DOUBLE_EQ(HundredthsToDouble(layout.matWidth), 12.0);
    EXPECT_DOUBLE_EQ(HundredthsToDouble(layout.matHeight), 12.0);
}

TEST(WorkspaceLayoutTest, CopyReplacesTheListsAndReportsWhoSavedIt)
{
    CZM_WorkspaceLayout source;
    source.sectionIds = {1, 2, 3};
    source.sectionHeights = {10, 20, 30};
    source.name = CZM_String("Mine");
    source.savedByUser = true;
    CZM_WorkspaceLayout target;
    // Longer than the source's lists, so elements left over from the target would make the
    // comparison fail.
    target.sectionIds = {9, 9, 9, 9, 9};
    target.sectionHeights = {9, 9, 9, 9, 9};
    EXPECT_TRUE(target.CopyFrom(&source));
    EXPECT_EQ(target, source);
    // A null source gives false and leaves the target as it was.
    EXPECT_FALSE(target.CopyFrom(nullptr));
    EXPECT_EQ(target, source);
}

TEST(WorkspaceLayoutTest, HundredthsConvertBothWays)
{
    struct Case {
        std::int32_t hundredths;
        double value;
    };
    for (const Case& c : {Case {1234, 12.34}, Case {-150, -1.5}, Case {0, 0.0}, Case {7, 0.07}}) {
        EXPECT_DOUBLE_EQ(HundredthsToDouble(c.hundredths), c.value) << c.hundredths;
    }
    struct Back {
        double value;
        std::int32_t hundredths;
    };
    // The product is cut toward zero, so 12.345 gives 1234 and -1.239 gives -123. A plain cast is
    // not enough: 0.29 * 100 is slightly below 29 in binary floating point, yet 29 is expected.
    // Values out of range stop at the int32 limits, and NaN gives 0.
    for (const Back& c : {Back {12.345, 1234}, Back {-1.239, -123}, Back {0.999, 99}, Back {8.2, 820},
                          Back {-8.2, -820}, Back {1199.99, 119999}, Back {0.29, 29}, Back {1e12, INT32_MAX},
                          Back {-1e12, INT32_MIN}, Back {std::nan(""), 0}}) {
        EXPECT_EQ(DoubleTimes100(c.value), c.hundredths) << c.value;
    }
}

TEST(CanvasSettingsTest, CopyKeepsItsOwnProportionsFlagAndCountsChanges)
{
    CZM_CanvasSettings source;
    EXPECT_DOUBLE_EQ(source.color.green, 0.9);
    EXPECT_TRUE(source.thirdFlag);
    source.firstText = CZM_String("mat");
    source.width = 12.0;
    source.rotation = 90.0;
    source.firstNumber = 4;
    source.secondFlag = true;
    source.keepProportions = true;
    source.changeCount = 40;
    source.color.SetRGB(1, 0, 0);

    CZM_CanvasSettings target;
    // Each copy adds one to the target's own count, giving 2 whatever the source's 40 says, and
    // the source's keepProportions is not taken over.
    target.CopyFrom(source).CopyFrom(source);
    EXPECT_EQ(target.changeCount, 2);
    EXPECT_FALSE(target.keepProportions);
    EXPECT_EQ(target.firstText.str(), "mat");
    EXPECT_DOUBLE_EQ(target.width, 12.0);
    EXPECT_DOUBLE_EQ(target.rotation, 90.0);
    EXPECT_EQ(target.firstNumber, 4);
    EXPECT_TRUE(target.secondFlag);
    EXPECT_DOUBLE_EQ(target.color.red, 1.0);
}
