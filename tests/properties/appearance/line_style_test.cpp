/*
 * Checks how a stroke pattern is turned into pixel runs for the preview, and how the line style
 * dialog edits, adds and replaces patterns. The first part calls DashLineSegments directly. The
 * second runs the dialog modally with a script armed beforehand, against a style list that saves
 * its custom styles to a temporary folder.
 */
#include "objects/styles/stroke_style.h"
#include "properties/appearance/talvo_control_line_style_preview.h"
#include "properties/appearance/talvo_edit_line_style_dialog.h"

#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using Segments = std::vector<std::pair<int, int>>;

// Lengths has a fixed size and starts out all zero, so entries not given stay zero and count as
// unused. The caller must pass no more values than the array holds.
CZM_TalvoStrokeStyle Style(std::initializer_list<double> values)
{
    CZM_TalvoStrokeStyle::Lengths lengths {};
    std::size_t i = 0;
    for (double value : values) {
        lengths[i++] = value;
    }
    return CZM_TalvoStrokeStyle(lengths);
}

}  // namespace

TEST(DashLine, WalksThePatternFromFourPixelsInside)
{
    const CZM_TalvoStrokeStyle solid;
    // A solid line is one run with 4 pixels left free at each end, so 0 to 100 gives 4 to 96. A
    // null style is treated the same way.
    EXPECT_EQ(DashLineSegments(&solid, 0, 100), (Segments {{4, 96}}));
    EXPECT_EQ(DashLineSegments(nullptr, 10, 40), (Segments {{14, 36}}));

    const CZM_TalvoStrokeStyle sixThree = Style({6, 3});
    // Starting at 4, a dash of 6 ends at 10 and a gap of 3 leads to 13, then 19, 22 and 28. The
    // next dash would start at 31, beyond the inner end at 26.
    EXPECT_EQ(DashLineSegments(&sixThree, 0, 30), (Segments {{4, 10}, {13, 19}, {22, 28}}));
    // The last dash may reach past the end.
    EXPECT_EQ(DashLineSegments(&sixThree, 0, 20), (Segments {{4, 10}, {13, 19}}));
    const CZM_TalvoStrokeStyle fractions = Style({2.7, 1.2});
    // Lengths are cut to whole pixels, 2.7 to 2 and 1.2 to 1. The third dash would start at 10,
    // which is already the inner end, so it is not drawn.
    EXPECT_EQ(DashLineSegments(&fractions, 0, 14), (Segments {{4, 6}, {7, 9}}));

    // A pattern that starts part-way: 2 into the dash shortens it, 7 (in the gap) begins with
    // the gap's last 2 pixels.
    const CZM_TalvoStrokeStyle inDash(CZM_TalvoStrokeStyle::Lengths {6, 3}, 2.0);
    EXPECT_EQ(DashLineSegments(&inDash, 0, 30), (Segments {{4, 8}, {11, 17}, {20, 26}}));
    const CZM_TalvoStrokeStyle inGap(CZM_TalvoStrokeStyle::Lengths {6, 3}, 7.0);
    EXPECT_EQ(DashLineSegments(&inGap, 0, 30), (Segments {{6, 12}, {15, 21}, {24, 30}}));
}

TEST(DashLine, LengthsBelowAPixelStillEndTheWalk)
{
    // A file may bring dashes of 0.01 units; each step still moves one pixel.
    const CZM_TalvoStrokeStyle tiny = Style({0.01, 0.5});
    const Segments dashes = DashLineSegments(&tiny, 0, 1000);
    // Both lengths are raised to one pixel, so a dash starts every 2 pixels. The 992 pixels
    // between 4 and 996 hold 496 of them.
    ASSERT_EQ(dashes.size(), 496u);
    EXPECT_EQ(dashes.front(), (std::pair {4, 5}));
}

// A list holding the default styles and a folder of its own for each test. The tests count on six
// defaults: one added style makes 7.
class LineStyleDialogTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kDash1 = FourCharCode("eDs1");
    static constexpr std::uint32_t kGap1 = FourCharCode("eGp1");
    static constexpr std::uint32_t kDash2 = FourCharCode("eDs2");
    static constexpr std::uint32_t kReplace = FourCharCode("bRep");
    static constexpr std::uint32_t kAdd = FourCharCode("bAdd");

    void SetUp() override
    {
        ASSERT_TRUE(styles.AddDefaultStyles());
        // Adding or replacing a style writes the custom styles file, so the list is pointed at the
        // temporary folder before a dialog opens.
        styles.SetFolder(folder.path());
    }

    // The script has to be armed first, because DoModal returns only when the dialog closes. In
    // these tests Add, Replace and Cancel each close it.
    std::int32_t Run(CZM_TalvoEditLineStyleDialog& dialog,
                     const std::function<void(CZM_DialogDriver&)>& script)
    {
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.DoModal(CZM_TalvoEditLineStyleDialog::kWindowName, nullptr,
                              CZM_TalvoEditLineStyleDialog::kDialogNumber);
    }

    // Declared before the list, so it is destroyed after it and the folder exists for as long as
    // the list does.
    marlo::test::TempDir folder;
    CZM_TalvoStrokeStyleList styles {99};
};

TEST_F(LineStyleDialogTest, AddingABuiltInUnchangedAppendsACustomCopyThatSurvivesARestart)
{
    CZM_TalvoEditLineStyleDialog dialog(styles, styles.GetAt(2));
    // Starts as true so that the false expected below must have been read from the dialog.
    bool replaceEnabled = true;
    EXPECT_EQ(Run(dialog,
                  [&](CZM_DialogDriver& d) {
                      replaceEnabled = d.IsEnabled(kReplace);
                      EXPECT_EQ(d.Text(kDash1), "6");
                      EXPECT_EQ(d.Text(kGap1), "3");
                      d.Click(kAdd);
                  }),
              DialogResult::Ok);
    EXPECT_FALSE(replaceEnabled);
    ASSERT_EQ(styles.GetCount(), 7);
    // The dialog hands back the new entry at the end of the list, not the built-in it was opened
    // with.
    EXPECT_EQ(dialog.GetStyle(), styles.GetAt(6));
    EXPECT_TRUE(styles.GetAt(6)->IsCustom());
    EXPECT_FALSE(styles.GetAt(2)->IsCustom());

    // A second list on the same folder plays the part of the next program start. Only custom
    // styles are in the file, so it holds 1 and not 7.
    CZM_TalvoStrokeStyleList reloaded(98);
    reloaded.SetFolder(folder.path());
    ASSERT_TRUE(reloaded.LoadCustomStyles());
    ASSERT_EQ(reloaded.GetCount(), 1);
    EXPECT_EQ(reloaded.GetAt(0)->GetDash(), (std::vector<double> {6, 3}));
}

TEST_F(LineStyleDialogTest, TypedValuesAreRecountedOnLeavingAFieldAndUsedUncommitted)
{
    CZM_TalvoEditLineStyleDialog dialog(styles, styles.GetAt(0));
    std::vector<double> afterFocus;
    EXPECT_EQ(Run(dialog,
                  [&](CZM_DialogDriver& d) {
                      d.Type(kDash1, "5");
                      d.PressKey(Qt::Key_Tab);
                      // Leaving the field recounts the pattern: a dash of 5 without a gap gets an
                      // equal one, giving 5, 5.
                      afterFocus = dialog.GetWorkingStyle().GetDash();
                      d.Type(kGap1, "2");
                      d.Type(kDash2, "1");  // never committed by Tab
                      d.Click(kAdd);
                  }),
              DialogResult::Ok);
    EXPECT_EQ(afterFocus, (std::vector<double> {5, 5}));
    // Add reads the fields as they stand, so the dash of 1 counts without Tab. The three lengths
    // 5, 2, 1 are then completed with a gap of 1.
    EXPECT_EQ(dialog.GetStyle()->GetDash(), (std::vector<double> {5, 2, 1, 1}));
}

TEST_F(LineStyleDialogTest, ReplaceEditsACustomStyleAndCancelChangesNothing)
{
    auto custom = std::make_unique<CZM_TalvoStrokeStyle>(Style({8, 2}));
    // The custom mark is what makes Replace available; for the built-in in the earlier test it was
    // disabled.
    custom->SetCustom(true);
    // Taken before the move. The list keeps this same object, which is why the tests can compare
    // pointers.
    CZM_TalvoStrokeStyle* edited = custom.get();
    ASSERT_TRUE(styles.Add(std::move(custom)));

    CZM_TalvoEditLineStyleDialog cancelled(styles, edited);
    EXPECT_EQ(Run(cancelled,
                  [&](CZM_DialogDriver& d) {
                      d.Type(kDash1, "3");
                      d.Click(CommonCommand::Cancel);
                  }),
              DialogResult::Cancel);
    // After Cancel the dialog still returns the style it was given. Typing changed only the
    // working copy.
    EXPECT_EQ(cancelled.GetStyle(), edited);
    EXPECT_EQ(edited->GetDash(), (std::vector<double> {8, 2}));
    EXPECT_EQ(styles.GetCount(), 7);

    CZM_TalvoEditLineStyleDialog dialog(styles, edited);
    EXPECT_EQ(Run(dialog,
                  [&](CZM_DialogDriver& d) {
                      EXPECT_TRUE(d.IsEnabled(kReplace));
                      d.Type(kDash1, "3");
                      d.Click(kReplace);
                  }),
              DialogResult::Ok);
    EXPECT_EQ(dialog.GetStyle(), edited);
    // The values are written into the existing object, so the pointer stays good and the count
    // stays at 7. The gap of 2 was not typed over and is kept.
    EXPECT_EQ(edited->GetDash(), (std::vector<double> {3, 2}));
    EXPECT_EQ(styles.GetCount(), 7);
    EXPECT_TRUE(std::filesystem::exists(styles.GetCustomStylesFile()));
}

namespace {

// All four dash and gap pairs, typed and added: the pattern holds the leading lengths that are not
// zero, a lone last dash getting an equal gap.
TEST_F(LineStyleDialogTest, EveryPairOfFieldsReachesThePattern)
{
    struct Case {
        std::vector<const char*> typed;  // eDs1, eGp1, eDs2, ... eGp4
        std::vector<double> dash;
    };
    // In the second row the last gap is zero, so the dash of 7 is left alone and gets a gap of 7.
    // In the third the zero in the fifth field ends the pattern, and the 6, 7 and 8 after it are
    // ignored.
    const std::vector<Case> cases = {
        {{"1", "2", "3", "4", "5", "6", "7", "8"}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {{"1", "2", "3", "4", "5", "6", "7", "0"}, {1, 2, 3, 4, 5, 6, 7, 7}},
        {{"1", "2", "3", "4", "0", "6", "7", "8"}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Each round starts again from the same default style with a new dialog, so no typed value
        // carries over to the next case.
        CZM_TalvoEditLineStyleDialog dialog(styles, styles.GetAt(0));
        EXPECT_EQ(Run(dialog,
                      [&c](CZM_DialogDriver& d) {
                          for (std::size_t i = 0; i < c.typed.size(); ++i) {
                              // Even positions are dashes and odd ones gaps, two to a pair: i = 5
                              // gives \"eGp\" and 5 / 2 + 1 = 3, so \"eGp3\".
                              const std::string field
                                  = (i % 2 == 0 ? "eDs" : "eGp") + std::to_string(i / 2 + 1);
                              EXPECT_TRUE(d.Type(FourCharCodeFromText(field), c.typed[i])) << field;
                          }
                          EXPECT_TRUE(d.Click(kAdd));
                      }),
                  DialogResult::Ok);
        EXPECT_EQ(dialog.GetStyle()->GetDash(), c.dash);
    }
}

}  // namespace
