/*
 * Drives the options dialog as a user would, through a scripted driver, and compares what its
 * fields show and what it writes back to the preferences. A script is registered first and runs
 * once the modal dialog is open; it must end by clicking OK or Cancel so that the blocking call
 * returns its answer. Distances are stored in inches and converted to the chosen units for
 * display, so the expected values are worked out by hand. Preference objects are local to a test,
 * while the default locale and the SVG resolution are shared by the whole process.
 */
#include "app/dialogs/options_dialog.h"
#include "app/workspace/settings_commands.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QLocale>
#include <QMessageBox>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// Returns the dialog's answer, Ok or Cancel. The dialog works on the caller's `preferences`, so a
// test reads the outcome from that same object after the call.
std::int32_t RunDialog(CZM_Preferences& preferences, int page, CZM_OptionsUnits units,
                       std::function<void(CZM_DialogDriver&)> script)
{
    // Must come before DoModal, which does not return until the dialog closes; a script registered
    // after it would come too late to close the dialog.
    CZM_DialogDriver::WhenModalOpens(std::move(script));
    CZM_TalvoOptionsDialog dialog(preferences, page, units);
    return dialog.DoModal(CZM_TalvoOptionsDialog::kWindowName, nullptr,
                          CZM_TalvoOptionsDialog::kDialogNumber);
}

/// Clicks OK in the dialog; a message box it opens is answered, its text added to `messages`.
bool ClickOk(CZM_DialogDriver& d, std::vector<std::string>& messages)
{
    // Registered before the click, because the message box opens and closes inside it. Return then
    // closes the box and lets Click come back to the outer script.
    CZM_DialogDriver::WhenModalOpens([&messages](CZM_DialogDriver& box) {
        // A window of another kind is still answered but adds no text, so the number of messages
        // counts real message boxes.
        if (auto* shown = qobject_cast<QMessageBox*>(box.Window()); shown != nullptr)
            messages.push_back(shown->informativeText().toStdString());
        (void)box.PressKey(Qt::Key_Return);
    });
    return d.Click(FourCharCode("ok  "));
}

TEST(OptionsDialogTest, DistancesShowInTheDocumentsUnitsAndComeBackInInches)
{
    CZM_Preferences preferences;
    preferences.nudgeIncrement = 0.01;
    // The box shows the opposite of this preference: false appears as checked, and the click that
    // unchecks it stores true.
    preferences.keepProportionsFreeTransform = false;
    std::string shownNudge;
    bool freeChecked = false;
    const std::int32_t answer
        = RunDialog(preferences, 1, CZM_OptionsUnits::Millimetres, [&](CZM_DialogDriver& d) {
              shownNudge = d.Text(FourCharCode("eNud"));
              freeChecked = d.IsChecked(FourCharCode("cFpr"));
              EXPECT_TRUE(d.Type(FourCharCode("eArr"), "5"));
              for (const std::uint32_t field : {FourCharCode("eAng"), FourCharCode("eSmp")}) {
                  EXPECT_TRUE(d.Type(field, ""));  // selects the text, which Delete then removes
                  EXPECT_TRUE(d.PressKey(Qt::Key_Delete));
                  EXPECT_EQ(d.Text(field), "");
              }
              EXPECT_TRUE(d.Click(FourCharCode("cFpr")));
              EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
          });
    EXPECT_EQ(answer, DialogResult::Ok);
    // Compares the beginning only, since a unit may follow the number. 0.01 inch times 25.4 is
    // 0.254 mm.
    EXPECT_EQ(shownNudge.rfind("0.254", 0), 0u) << shownNudge;
    EXPECT_TRUE(freeChecked);  // checked while free transform does not keep proportions
    EXPECT_NEAR(preferences.nudgeIncrement, 0.01, 1e-9);
    // The 5 typed is read as millimetres: 5 / 25.4 is about 0.19685 inch.
    EXPECT_NEAR(preferences.arrowKeyIncrement, 5 / 25.4, 1e-9);
    EXPECT_DOUBLE_EQ(preferences.angleConstrain, 15.0);  // an empty field keeps its value
    EXPECT_EQ(preferences.autoSimplifyThreshold, 0);
    EXPECT_TRUE(preferences.keepProportionsFreeTransform);
}

TEST(OptionsDialogTest, TheAngleTakesADecimalCommaAndKeepsItsValueForOneThatReadsTwoWays)
{
    // In German the comma is the decimal sign, so both spellings give 22.5. In English "22,5"
    // cannot be a thousands group and is read as 22.5, but "22,500" could be 22.5 or 22500, so the
    // field keeps the earlier 15.
    struct Case {
        QLocale::Language language;
        const char* typed;
        double angle;
    };
    // A default-constructed QLocale copies the current default, which the loop replaces; it is put
    // back at the end so that later tests do not read numbers the German way.
    const QLocale before;
    for (const Case& c : {Case {QLocale::German, "22,5", 22.5}, Case {QLocale::German, "22,500", 22.5},
                          Case {QLocale::English, "22,5", 22.5}, Case {QLocale::English, "22,500", 15.0}}) {
        QLocale::setDefault(QLocale(c.language));
        CZM_Preferences preferences;
        preferences.angleConstrain = 15.0;
        const std::int32_t answer
            = RunDialog(preferences, 1, CZM_OptionsUnits::Inches, [&](CZM_DialogDriver& d) {
                  EXPECT_TRUE(d.Type(FourCharCode("eAng"), c.typed));
                  EXPECT_EQ(d.Text(FourCharCode("eAng")), c.typed);
                  EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
              });
        EXPECT_EQ(answer, DialogResult::Ok);
        EXPECT_DOUBLE_EQ(preferences.angleConstrain, c.angle) << c.typed;
    }
    QLocale::setDefault(before);
}

TEST(OptionsDialogTest, ANumberTypedIntoADistanceFieldShowsAgainWithThreeDecimalsOnceLeft)
{
    CZM_Preferences preferences;
    std::string nudge;
    std::string arrows;
    (void)RunDialog(preferences, 1, CZM_OptionsUnits::Inches, [&](CZM_DialogDriver& d) {
        // Typing in the next field takes the focus away from this one, and that is when ".5"
        // becomes "0.500". The text is therefore read only after two more fields have been typed
        // in.
        EXPECT_TRUE(d.Type(FourCharCode("eNud"), ".5"));
        EXPECT_TRUE(d.Type(FourCharCode("eArr"), "two"));
        EXPECT_TRUE(d.Type(FourCharCode("eAng"), "3"));  // the arrow field is left too
        nudge = d.Text(FourCharCode("eNud"));
        arrows = d.Text(FourCharCode("eArr"));
        EXPECT_TRUE(d.Click(FourCharCode("not!")));
    });
    EXPECT_EQ(nudge.rfind("0.500", 0), 0u) << nudge;
    // Text that is no number is left as typed when the field loses the focus.
    EXPECT_EQ(arrows, "two");
}

TEST(OptionsDialogTest, CancelKeepsEveryPreferenceEvenAfterShowingTheDefaults)
{
    CZM_Preferences preferences;
    // Differs from the default, which is on, so showing the defaults visibly changes the box.
    preferences.rememberLastMatSize = false;
    preferences.svgDpiIndex = 3;
    // Copies just the settings part of the preferences, the part compared again after Cancel.
    const CZM_PreferenceSettings before = preferences;
    bool rememberShown = false;
    const std::int32_t answer = RunDialog(preferences, 0, CZM_OptionsUnits::Inches, [&](CZM_DialogDriver& d) {
        // The defaults button opens an alert of its own, so its answer has to be waiting before
        // the click.
        CZM_DialogDriver::WhenModalOpens(
            [](CZM_DialogDriver& alert) { (void)alert.PressKey(Qt::Key_Return); });
        EXPECT_TRUE(d.Click(FourCharCode("bDef")));
        // Proves the defaults really reached the controls; without it, unchanged preferences would
        // say nothing about Cancel.
        rememberShown = d.IsChecked(FourCharCode("cMsz"));
        EXPECT_TRUE(d.Click(FourCharCode("not!")));
    });
    EXPECT_EQ(answer, DialogResult::Cancel);
    EXPECT_TRUE(rememberShown);
    EXPECT_TRUE(static_cast<const CZM_PreferenceSettings&>(preferences) == before);
}

TEST(OptionsDialogTest, OkGivesTheSvgReaderTheChosenResolutionAtOnce)
{
    CZM_FakeWorkspace workspace;
    CZM_Preferences preferences;
    // The preferences carry over from one round to the next, so each choice replaces the one
    // before: 96, then 300, then 72.
    for (const auto& [index, resolution] : {std::pair {2, 96.0}, std::pair {4, 300.0}, std::pair {0, 72.0}}) {
        // RunOptionsDialog builds the dialog itself, so the script is registered here afresh for
        // each round.
        CZM_DialogDriver::WhenModalOpens([index](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Choose(FourCharCode("mDpi"), index));
            EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
        });
        ASSERT_TRUE(RunOptionsDialog(workspace, preferences, CZM_TalvoOptionsDialog::kGeneralPage));
        EXPECT_EQ(preferences.svgDpiIndex, index);
        EXPECT_DOUBLE_EQ(GetSvgImportDpi(), resolution);
    }
}

TEST(OptionsDialogTest, ASimplifyThresholdOutsideItsRangeIsRefusedWithAMessage)
{
    // 99999 hundredths would smooth every weld by about ten inches.
    CZM_Preferences preferences;
    preferences.autoSimplifyThreshold = 10;
    std::vector<std::string> messages;
    // Stays -1 if the script never runs and becomes -2 if the tab widget is not found, so neither
    // can pass for a page index.
    int shownTab = -1;
    const std::int32_t answer = RunDialog(preferences, 0, CZM_OptionsUnits::Inches, [&](CZM_DialogDriver& d) {
        // 101 is the first value past the limit, and 99999999999 does not fit in 32 bits, so a
        // conversion that wrapped or failed must be refused as well.
        for (const char* typed : {"101", "99999", "99999999999"}) {
            EXPECT_TRUE(d.Type(FourCharCode("eSmp"), typed));
            EXPECT_TRUE(ClickOk(d, messages));
        }
        const auto* tabs = qobject_cast<QTabWidget*>(d.Find(FourCharCode("tbPf")));
        shownTab = tabs != nullptr ? tabs->currentIndex() : -2;
        // The upper limit itself is accepted: this OK closes the dialog and stores 100.
        EXPECT_TRUE(d.Type(FourCharCode("eSmp"), "100"));
        EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
    });
    EXPECT_EQ(answer, DialogResult::Ok);
    EXPECT_EQ(shownTab, CZM_TalvoOptionsDialog::kEditingPage) << "the field at fault is in view";
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& message : messages)
        EXPECT_NE(message.find("from 0 to 100"), std::string::npos) << message;
    EXPECT_EQ(preferences.autoSimplifyThreshold, 100);
}

// A negative distance would nudge the selection the wrong way: OK refuses it, in any field and
// whatever unit it was typed in, and stores nothing until it is mended.
TEST(OptionsDialogTest, ANegativeDistanceIsRefusedWithAMessage)
{
    CZM_Preferences preferences;
    std::vector<std::string> messages;
    int shownTab = -1;
    const std::int32_t answer
        = RunDialog(preferences, 0, CZM_OptionsUnits::Millimetres, [&](CZM_DialogDriver& d) {
              // The fields are in millimetres, but "-0.1 in" names its own unit and is refused all
              // the same.
              for (const auto& [field, typed] :
                   {std::pair {"eArr", "-2.54"}, std::pair {"eNud", "-0.1 in"}, std::pair {"eShz", "-1"}}) {
                  EXPECT_TRUE(d.Type(FourCharCodeFromText(field), typed)) << field;
                  EXPECT_TRUE(ClickOk(d, messages)) << field;
                  // Zero is allowed, and it clears this fault so that the next OK is refused for
                  // the next field alone.
                  EXPECT_TRUE(d.Type(FourCharCodeFromText(field), "0")) << field;
              }
              const auto* tabs = qobject_cast<QTabWidget*>(d.Find(FourCharCode("tbPf")));
              shownTab = tabs != nullptr ? tabs->currentIndex() : -2;
              EXPECT_TRUE(d.Type(FourCharCode("eArr"), "2.54"));
              EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
          });
    EXPECT_EQ(answer, DialogResult::Ok);
    EXPECT_EQ(shownTab, CZM_TalvoOptionsDialog::kEditingPage) << "the field at fault is in view";
    ASSERT_EQ(messages.size(), 3u);
    for (const std::string& message : messages)
        EXPECT_NE(message.find("must be 0 or more"), std::string::npos) << message;
    // 2.54 mm is 0.1 inch. The other two distances end as the zeros typed after their refusals.
    EXPECT_NEAR(preferences.arrowKeyIncrement, 0.1, 1e-9);
    EXPECT_DOUBLE_EQ(preferences.nudgeIncrement, 0.0);
    EXPECT_DOUBLE_EQ(preferences.defaultShadowSize, 0.0);
}

TEST(OptionsDialogTest, AStartPageThatNamesNoTabOpensTheFirst)
{
    CZM_Preferences preferences;
    int shownTab = -1;
    (void)RunDialog(preferences, 5, CZM_OptionsUnits::Inches, [&](CZM_DialogDriver& d) {
        const auto* tabs = qobject_cast<QTabWidget*>(d.Find(FourCharCode("tbPf")));
        shownTab = tabs != nullptr ? tabs->currentIndex() : -2;
        EXPECT_TRUE(d.Click(FourCharCode("not!")));
    });
    EXPECT_EQ(shownTab, 0);
}

}  // namespace

namespace {

// Each check box of both tabs, clicked, turns its own preference off on OK and leaves the others;
// the shadow size comes back from the document's units.
TEST(OptionsDialogTest, EachBoxTurnsItsOwnPreferenceAndTheShadowSizeIsKeptInInches)
{
    struct Case {
        const char* box;
        int page;
        // A pointer to member lets one loop read whichever preference belongs to a box.
        bool CZM_PreferenceSettings::*preference;
    };
    const Case cases[] = {
        {"cMsz", CZM_TalvoOptionsDialog::kGeneralPage, &CZM_PreferenceSettings::rememberLastMatSize},
        {"cAft", CZM_TalvoOptionsDialog::kGeneralPage, &CZM_PreferenceSettings::autoScaleMatToFitWindow},
        {"cMvs", CZM_TalvoOptionsDialog::kGeneralPage, &CZM_PreferenceSettings::keepMatVisible},
        {"cAsw", CZM_TalvoOptionsDialog::kGeneralPage, &CZM_PreferenceSettings::autoPropertyTabs},
        {"cFnt", CZM_TalvoOptionsDialog::kGeneralPage, &CZM_PreferenceSettings::warnTooManyFonts},
        {"cDrg", CZM_TalvoOptionsDialog::kEditingPage, &CZM_PreferenceSettings::keepDragObjectsOnMat},
        {"cKpr", CZM_TalvoOptionsDialog::kEditingPage, &CZM_PreferenceSettings::keepProportionsByDefault},
        {"cSmp", CZM_TalvoOptionsDialog::kEditingPage, &CZM_PreferenceSettings::autoSimplify},
        {"cFop", CZM_TalvoOptionsDialog::kEditingPage, &CZM_PreferenceSettings::fillClosedOnly},
    };
    for (const Case& c : cases) {
        // Fresh for each box, so a change made in one round cannot hide or cause a failure in
        // another.
        CZM_Preferences preferences;
        const auto answer
            = RunDialog(preferences, c.page, CZM_OptionsUnits::Inches, [&c](CZM_DialogDriver& d) {
                  EXPECT_TRUE(d.IsChecked(FourCharCodeFromText(c.box))) << c.box;
                  EXPECT_TRUE(d.Click(FourCharCodeFromText(c.box))) << c.box;
                  EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
              });
        EXPECT_EQ(answer, DialogResult::Ok);
        for (const Case& other : cases) {
            // Expects false for the clicked box's preference and true for the other eight. After
            // "cMsz", for example, only rememberLastMatSize is off, so a box wired to the wrong
            // preference fails twice.
            EXPECT_EQ(preferences.*other.preference, other.preference != c.preference)
                << c.box << " changed " << other.box;
        }
    }
    CZM_Preferences preferences;
    std::string shown;
    (void)RunDialog(preferences, CZM_TalvoOptionsDialog::kEditingPage, CZM_OptionsUnits::Centimetres,
                    [&shown](CZM_DialogDriver& d) {
                        shown = d.Text(FourCharCode("eShz"));
                        EXPECT_TRUE(d.Type(FourCharCode("eShz"), "0.254"));
                        EXPECT_TRUE(d.Click(FourCharCode("ok  ")));
                    });
    // The starting shadow size of 0.05 inch is 0.127 cm; the 0.254 cm typed over it comes back as
    // 0.1 inch.
    EXPECT_EQ(shown.rfind("0.127", 0), 0u) << shown;
    EXPECT_NEAR(preferences.defaultShadowSize, 0.1, 1e-9);
}

}  // namespace
