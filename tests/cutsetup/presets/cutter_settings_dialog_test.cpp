/*
 * Runs the cutter settings dialog against a shipped cutter model and against a test model whose
 * option bits choose the groups on offer, then checks which values reach the settings. RunDialog
 * carries every test: it queues a script, opens the dialog modally and returns the closing
 * command. Most fields are stored on OK and dropped on Cancel, whereas mark values are taken when
 * their field is left and the defaults apply at once. Lengths depend on the user's units in the
 * global preferences, which the tests that change them put back.
 */
#include "cutsetup/presets/cutter_settings_dialog.h"

#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/layout/reg_marks.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"
#include "cutsetup/presets/test_cutter.h"
#include "cutsetup/support/cut_dialog_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using marlo::test::TestCutter;
namespace option = cutter_settings_option;

namespace {

// The array type accepts only literals of four characters plus the terminator, so a signature of
// the wrong length does not compile.
constexpr std::uint32_t Sig(const char (&code)[5])
{
    return FourCharCode(code);
}

/// Closes the next message box, noting its text.
void ExpectMessage(std::string& text)
{
    // The string is filled when the box opens, so it has to outlive the click that raises it, and
    // this call has to come before that click.
    marlo::test::AnswerNextMessageBox(true, &text);
}

/// The reseller's cutter with the resolution the figures below assume.
void UseInchSteps(CZM_TalvoCutter& cutter)
{
    // With 1016 steps an inch, a millimetre is exactly 40 steps, which keeps the expected figures
    // whole: 0.5 in is 508 steps and 12.7 mm is 508 as well.
    CZM_TalvoCutterSettings& settings = *cutter.GetSettings();
    settings.baseResolution = 1016;
    settings.resolutionX = 1016;
    settings.resolutionY = 1016;
}

std::int32_t RunDialog(CZM_TalvoCutter& cutter, std::function<void(CZM_DialogDriver&)> script)
{
    // The option bits are read here, so a test has to set them on the cutter before calling
    // RunDialog.
    CZM_TalvoCutterSettingsDialog dialog(cutter, cutter.GetSettings()->optionBits);
    // Queued before Run, because Run does not return until the script has closed the dialog.
    CZM_DialogDriver::WhenModalOpens(std::move(script));
    return dialog.Run(nullptr);
}

}  // namespace

TEST(CutterSettingsDialog, OkStoresOnlyTheFieldsTheUserEdited)
{
    CZM_TalvoCutter_Ostral cutter;
    UseInchSteps(cutter);
    CZM_TalvoCutterSettings& settings = *cutter.GetSettings();
    // The displayed text is rounded: 300 / 1016 is 0.2953 in, and reading 0.295 back gives 299.72
    // steps. An untouched field therefore has to keep its stored steps instead of being converted
    // again.
    settings.jogStepNormal = 300;  // shown as 0.295 in
    settings.jogStepFast = 300;
    settings.resolutionX = 1019;  // shown as 1.003 in
    const auto result = RunDialog(cutter, [](CZM_DialogDriver& d) {
        EXPECT_EQ(d.Text(Sig("eJg1")), "0.295");
        EXPECT_EQ(d.Text(Sig("eRsx")), "1.003");
        EXPECT_FALSE(d.Find(Sig("gBld"))->isVisible()) << "the model has no blade group";
        EXPECT_TRUE(d.Find(Sig("sJog"))->isVisible());
        d.Type(Sig("eJg2"), "0.5");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(result, CommonCommand::Ok);
    EXPECT_EQ(settings.jogStepNormal, 300);
    EXPECT_EQ(settings.jogStepFast, 508);
    EXPECT_EQ(settings.resolutionX, 1019);
}

TEST(CutterSettingsDialog, ResolutionsOutsideTenToThreeThousandAreRefused)
{
    struct Case {
        const char* typed;
        bool accepted;
    };
    // Both limits belong to the accepted range, so each is paired with the nearest value outside
    // it.
    for (const Case& c : {Case {"9", false}, Case {"10", true}, Case {"3000", true}, Case {"3001", false}}) {
        // A new cutter for each row keeps an accepted resolution from becoming the starting value
        // of the next one.
        CZM_TalvoCutter_Ostral cutter;
        UseInchSteps(cutter);
        std::string message;
        const auto result = RunDialog(cutter, [&](CZM_DialogDriver& d) {
            // In cutter steps the typed number is the resolution itself, so no conversion or
            // rounding blurs the limits.
            d.Choose(Sig("mUni"), 2);  // cutter steps
            EXPECT_EQ(d.Text(Sig("eRsx")), "1016");
            d.Type(Sig("eRsy"), c.typed);
            if (!c.accepted) {
                ExpectMessage(message);
            }
            d.Click(CommonCommand::Ok);
            if (!c.accepted) {
                // A refusal leaves the dialog open, and without this click Run would not return.
                d.Click(CommonCommand::Cancel);
            }
        });
        EXPECT_EQ(result, c.accepted ? CommonCommand::Ok : CommonCommand::Cancel) << c.typed;
        EXPECT_EQ(cutter.GetSettings()->resolutionY, c.accepted ? std::stoi(c.typed) : 1016) << c.typed;
        EXPECT_EQ(message.empty(), c.accepted) << c.typed;
    }
}

TEST(CutterSettingsDialog, SwitchingUnitsShowsTheSameStepsWithoutStoringThem)
{
    CZM_TalvoCutter_Ostral cutter;
    UseInchSteps(cutter);
    (void)RunDialog(cutter, [](CZM_DialogDriver& d) {
        d.Type(Sig("eRsx"), "0.5");
        d.Choose(Sig("mUni"), 2);
        // The unit switch converts the edited but unsaved value: 0.5 in x 1016 = 508 steps, and
        // 508 / 40 = 12.700 mm.
        EXPECT_EQ(d.Text(Sig("eRsx")), "508");
        d.Choose(Sig("mUni"), 1);
        EXPECT_EQ(d.Text(Sig("eRsx")), "12.700");
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(cutter.GetSettings()->resolutionX, 1016);
}

TEST(CutterSettingsDialog, MarksShowInTheUsersUnitsAndAMarginIsTakenWhenItsFieldIsLeft)
{
    struct Case {
        int units;  // the user's: 0 in, 1 mm, 2 cm
        const char* label;
        const char* margin;  // half an inch
        const char* tooLarge;  // 500 mm
        const char* keptSize;  // 20 mm
        const char* limits;  // 2 to 100 mm
    };
    // Each row states the same lengths in another unit. The kept size of 20 mm is 20 / 25.4 =
    // 0.787 in, and the limits of 2 and 100 mm are 0.079 and 3.937 in. The size in the third text
    // column only has to exceed 100 mm.
    const Case cases[] = {
        {0, "Margin (in):", "0.5", "20", "0.787", "0.079 in and 3.937 in"},
        {1, "Margin (mm):", "12.7", "500", "20.00", "2.00 mm and 100.00 mm"},
        {2, "Margin (cm):", "1.27", "50", "2.000", "0.200 cm and 10.000 cm"},
    };
    // The preferences are shared by the whole process, so the user's unit is saved here and put
    // back after the loop; otherwise later tests would read their lengths in centimetres.
    const int usersUnits = ThePreferences().currentUnits;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Set before the dialog is built, so that its labels and fields start in this unit.
        ThePreferences().currentUnits = c.units;
        CZM_TalvoCutter_Ostral cutter;
        UseInchSteps(cutter);
        CZM_TalvoRegMarksBase& marks = *cutter.GetRegMarks();
        std::string message;
        (void)RunDialog(cutter, [&](CZM_DialogDriver& d) {
            EXPECT_EQ(qobject_cast<QLabel*>(d.Find(Sig("sMko")))->text().toStdString(), c.label);
            d.Type(Sig("eMko"), c.margin);
            // Tab moves the focus away, and that alone commits the margin, as the next check shows
            // while the dialog is still open. The mark offset is held in inches whatever unit was
            // typed, while the mark size checked further down is in millimetres.
            d.PressKey(Qt::Key_Tab);
            EXPECT_NEAR(marks.GetMarkOffset(), 0.5, 1e-9);
            d.Type(Sig("eMks"), c.tooLarge);
            // Here the box is raised by leaving the field, not by OK, so the answer has to be
            // queued before the Tab.
            ExpectMessage(message);
            d.PressKey(Qt::Key_Tab);
            EXPECT_EQ(d.Text(Sig("eMks")), c.keptSize) << "the kept size again";
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_NE(message.find(c.limits), std::string::npos) << message;
        EXPECT_NEAR(marks.GetMarkOffset(), 0.5, 1e-9) << "Cancel does not undo a committed mark value";
        EXPECT_DOUBLE_EQ(marks.GetMarkSize(), 20.0);
    }
    ThePreferences().currentUnits = usersUnits;
}

TEST(CutterSettingsDialog, OriginToolHeightAndMoveSpeedOfAModelThatHasThem)
{
    TestCutter cutter(0);
    CZM_TalvoCutterSettings& settings = cutter.Settings();
    settings.optionBits = option::kOrigin | option::kToolOffsets | option::kMoveSpeed | option::kCurves;
    std::string message;
    const auto result = RunDialog(cutter, [&](CZM_DialogDriver& d) {
        EXPECT_FALSE(d.Find(Sig("lMVs"))->isEnabled());
        d.Click(Sig("cMVs"));
        EXPECT_TRUE(d.Find(Sig("lMVs"))->isEnabled());
        d.Type(Sig("eSfh"), "700");
        // 1.576 in is 40.03 mm, while the limit of 40 mm shows as 1.575 in, so this is the
        // smallest step beyond it that three decimals can express.
        d.Type(Sig("eBlX"), "1.576");  // just beyond 40 mm
        ExpectMessage(message);
        d.Click(CommonCommand::Ok);
        EXPECT_EQ(d.Text(Sig("eBlX")), "0.000");
        // The refused OK leaves the dialog open with the other edits intact, so only this field is
        // typed again. 1.5 in is 38.1 mm, or 38.1 x 40 = 1524 steps.
        d.Type(Sig("eBlX"), "1.5");
        d.Choose(Sig("mCrv"), 2);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(result, CommonCommand::Ok);
    EXPECT_NE(message.find("-1.575 in and 1.575 in"), std::string::npos) << message;
    EXPECT_EQ(settings.originOffsetX, 1524);  // 38.1 mm
    // The typed 700 does not stop the dialog from closing with OK, but is expected to be stored as
    // 670.
    EXPECT_EQ(settings.toolSurfaceHeight, 670);
    EXPECT_TRUE(settings.useMoveSpeed);
    EXPECT_EQ(settings.curveResolution, CurveResolution::High);
}

TEST(CutterSettingsDialog, DefaultsApplyAtOnceAndStayAfterCancel)
{
    TestCutter cutter(0);
    cutter.Settings().optionBits = option::kJog;
    // Any value other than the default of 50 will do, so that the reset can be seen. 50 / 1016
    // shows as 0.049 in.
    cutter.Settings().jogStepNormal = 123;
    (void)RunDialog(cutter, [](CZM_DialogDriver& d) {
        d.Click(Sig("bDef"));
        EXPECT_EQ(d.Text(Sig("eJg1")), "0.049");
        d.Click(CommonCommand::Cancel);
    });
    // The button writes to the settings directly, so Cancel has nothing left to undo.
    EXPECT_EQ(cutter.Settings().jogStepNormal, 50);
}

namespace {

// The controls no test above uses, each in its own row: what it sets after OK, the lengths typed in
// the user's millimetres. The shipped family gives the baud rate, the mark layout and thickness; a
// test model gives the rest.
TEST(CutterSettingsDialog, EachRemainingControlStoresItsValueOnOk)
{
    using Script = std::function<void(CZM_DialogDriver&)>;
    using Check = std::function<void(const CZM_TalvoCutter&)>;
    // One row for each control: the script edits it while the dialog is open, and the check reads
    // the cutter after OK. The options both pick the model and decide which groups the test model
    // offers.
    struct Case {
        const char* name;
        std::uint32_t options;  // 0: the shipped family's own
        Script script;
        Check check;
    };
    const auto settingsOf = [](const CZM_TalvoCutter& cutter) -> const CZM_TalvoCutterSettings& {
        return *cutter.GetSettings();
    };
    const Case cases[] = {
        {"baud rate", 0, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(Sig("mBrt"), 7)); },
         [&](const CZM_TalvoCutter& c) { EXPECT_EQ(settingsOf(c).serial.lineSpeed, 115200u); }},
        {"mark layout", 0,
         [](CZM_DialogDriver& d) {
             auto* list = qobject_cast<QComboBox*>(d.Find(Sig("mP2m")));
             ASSERT_NE(list, nullptr);
             // The entry is looked up by its text, so the row does not depend on its position in
             // the list. The stored value 2 is checked separately.
             const int item = list->findText("3 (TL,BL,BR)");
             // A failed assertion returns from this script only; the caller still clicks OK, so
             // the dialog closes and the loop goes on.
             ASSERT_GE(item, 0);
             EXPECT_TRUE(d.Choose(Sig("mP2m"), item));
         },
         [&](const CZM_TalvoCutter& c) { EXPECT_EQ(settingsOf(c).printAndCutMarks, 2); }},
        {"mark thickness", 0, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Type(Sig("eMkt"), "0.75")); },
         [](const CZM_TalvoCutter& c) { EXPECT_DOUBLE_EQ(c.GetRegMarks()->GetMarkThickness(), 0.75); }},
        {"blade offset", option::kBladeOffset,
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Type(Sig("eBlW"), "0.5")); },
         [&](const CZM_TalvoCutter& c) { EXPECT_NEAR(settingsOf(c).GetBladeOffsetMm(0), 0.5, 1e-6); }},
        {"overcut", option::kOvercut, [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Type(Sig("eOvr"), "1.5")); },
         [&](const CZM_TalvoCutter& c) { EXPECT_NEAR(settingsOf(c).GetOvercutMm(0), 1.5, 1e-6); }},
        {"communication speed", option::kCommSpeed,
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Choose(Sig("mSpd"), 0)); },
         [&](const CZM_TalvoCutter& c) { EXPECT_EQ(settingsOf(c).commSpeed, CommSpeed::Slow); }},
        {"simple speed and force", option::kSimpleSpeed,
         [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(Sig("cSPs"))); },
         [&](const CZM_TalvoCutter& c) { EXPECT_TRUE(settingsOf(c).simpleSpeedForce); }},
        {"tool offsets", option::kToolOffsets,
         [](CZM_DialogDriver& d) {
             EXPECT_TRUE(d.Type(Sig("eTox"), "12.7"));
             EXPECT_TRUE(d.Type(Sig("eToy"), "6.35"));
         },
         [&](const CZM_TalvoCutter& c) {
             // 12.7 mm x 40 = 508 steps and 6.35 mm x 40 = 254, which also shows that the two axes
             // are not swapped.
             EXPECT_EQ(settingsOf(c).rtoolOffsetX, 508);
             EXPECT_EQ(settingsOf(c).rtoolOffsetY, 254);
         }},
    };
    const int usersUnits = ThePreferences().currentUnits;
    ThePreferences().currentUnits = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_TalvoCutter_Ostral shipped;
        TestCutter model(0);
        // The cast gives both branches the same base type, so the reference binds to the chosen
        // cutter itself and not to a copy.
        CZM_TalvoCutter& cutter = c.options == 0 ? static_cast<CZM_TalvoCutter&>(shipped) : model;
        UseInchSteps(cutter);
        if (c.options != 0) {
            // Replaces all the option bits, so the dialog offers just this row's group. It has to
            // happen before RunDialog reads them.
            model.Settings().optionBits = c.options;
        }
        marlo::test::cut_dialog::Boxes refusals;  // answers any, so a refusal fails the row
        EXPECT_EQ(RunDialog(cutter,
                            [&](CZM_DialogDriver& d) {
                                c.script(d);
                                d.Click(CommonCommand::Ok);
                            }),
                  CommonCommand::Ok);
        c.check(cutter);
        // The message after the check is evaluated only when the check fails, which means when
        // there is at least one text, so front() is not called on an empty list.
        EXPECT_TRUE(refusals.texts.empty()) << refusals.texts.front();
    }
    ThePreferences().currentUnits = usersUnits;
}

}  // namespace
