/*
 * Drives the custom mat size dialog by script over a fake workspace and checks the dialog's
 * result, the list of saved sizes and the calls made back to the window. A test hands its script
 * to DialogRun::Run, which arms it and then enters the modal dialog; the script types, chooses and
 * clicks, and its last step has to close the dialog so that Run returns. The test then reads what
 * DialogRun gathered. Stored and applied sizes are in thousandths of an inch, while the fields
 * show the chosen unit with two decimals.
 */
#include "canvas/view/custom_mat_size_dialog.h"

#include "canvas_fixture.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "support/ways_out.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The codes by which scripts address the dialog's controls; they have to match the ones the dialog
// itself uses.
constexpr std::uint32_t kWidth = FourCharCode("eMtw");
constexpr std::uint32_t kHeight = FourCharCode("eMth");
constexpr std::uint32_t kUnit = FourCharCode("mUni");
constexpr std::uint32_t kSave = FourCharCode("cSav");
constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kList = FourCharCode("lvSz");

/// A dialog over the fake workspace, recording what OK asks of the window.
struct DialogRun {
    DialogRun()
    {
        // A 12 inch high, 24 inch wide mat: the dialog's width field shows the height.
        (void)workspace.GetDocument()->SetMatSizeMilli(24000, 12000);
        // Fixes the starting unit, so typed numbers such as "10" mean inches unless a script
        // chooses another unit.
        ThePreferences().lastMatUnits = MatUnits::Inch;
    }

    std::int32_t Run(std::function<void(CZM_DialogDriver&)> script)
    {
        // The callbacks capture this, which is sound because the dialog lives only inside Run and
        // so ends before the DialogRun does.
        CZM_TalvoCustomMatSizeDialog dialog(
            workspace, sizes,
            {[this](std::int32_t first, std::int32_t second) { applied.emplace_back(first, second); },
             [this] { ++menuRebuilds; }});
        // Armed before Run is called, because Run does not come back until the dialog has closed.
        CZM_DialogDriver::WhenModalOpens(std::move(script));
        return dialog.Run();
    }

    // Declared first, so it is built before the constructor body changes a preference and
    // destroyed after the other members.
    canvas_test::PreferenceGuard preferences;
    CZM_FakeWorkspace workspace;
    CZM_TalvoCustomMatSizeList sizes {0};
    std::vector<std::pair<std::int32_t, std::int32_t>> applied;
    int menuRebuilds = 0;
};

TEST(CustomMatSizeDialog, OkWithoutChangesLeavesTheMatAsItWas)
{
    DialogRun run;
    std::string width;
    std::string height;
    // Starts as true so that a script that never ran would fail the check below instead of passing
    // it.
    bool nameEnabled = true;
    const std::int32_t result = run.Run([&](CZM_DialogDriver& d) {
        width = d.Text(kWidth);
        height = d.Text(kHeight);
        nameEnabled = d.IsEnabled(kName);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(result, DialogResult::Ok);
    EXPECT_EQ(width, "12.00");
    EXPECT_EQ(height, "24.00");
    EXPECT_FALSE(nameEnabled);
    ASSERT_EQ(run.applied.size(), 1u);
    // The pair is in field order, width field first, so the mat set as (24000, 12000) comes back
    // as (12000, 24000).
    EXPECT_EQ(run.applied[0], std::make_pair(12000, 24000));
    EXPECT_EQ(run.sizes.GetCount(), 0);
    EXPECT_EQ(run.menuRebuilds, 0);
}

TEST(CustomMatSizeDialog, ChangingTheUnitConvertsTheShownValues)
{
    DialogRun run;
    std::vector<std::string> shown;
    run.Run([&](CZM_DialogDriver& d) {
        d.Choose(kUnit, 2);  // millimetres
        shown.push_back(d.Text(kWidth));
        d.Choose(kUnit, 1);  // centimetres
        shown.push_back(d.Text(kWidth));
        d.Choose(kUnit, 0);
        shown.push_back(d.Text(kWidth));
        d.Click(CommonCommand::Cancel);
    });
    // 12 inches are 12 * 25.4 = 304.80 mm and 30.48 cm; coming back to exactly 12.00 shows that
    // repeated conversions do not drift.
    EXPECT_EQ(shown, (std::vector<std::string> {"304.80", "30.48", "12.00"}));
    EXPECT_TRUE(run.applied.empty());
}

TEST(CustomMatSizeDialog, SavesANamedSizeInTheShownUnit)
{
    DialogRun run;
    const std::int32_t result = run.Run([&](CZM_DialogDriver& d) {
        d.Choose(kUnit, 1);
        d.Type(kWidth, "20");
        d.Type(kHeight, "30");
        // Save is clicked before the name is typed, since the name field is disabled when the
        // dialog opens.
        d.Click(kSave);
        d.Type(kName, "Poster");
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(result, DialogResult::Ok);
    ASSERT_EQ(run.sizes.GetCount(), 1);
    const CZM_TalvoCustomMatSize& saved = *run.sizes.GetAt(0);
    EXPECT_EQ(std::string_view(saved.name), "Poster");
    EXPECT_EQ(saved.unit, CZM_CustomMatUnit::Centimetres);
    // The unit is kept only as a label for the size: the numbers are still thousandths of an inch,
    // 20 / 2.54 = 7.87401 giving 7874.
    EXPECT_EQ(saved.width, 7874);  // 20 cm, truncated to 1/1000 inch
    EXPECT_EQ(saved.height, 11811);
    EXPECT_EQ(run.menuRebuilds, 1);
    ASSERT_EQ(run.applied.size(), 1u);
    EXPECT_EQ(run.applied[0], std::make_pair(7874, 11811));
}

TEST(CustomMatSizeDialog, RefusesSizesOutsideTheLimitsAndSavingWithoutAName)
{
    DialogRun run;
    std::vector<std::string> alerts;
    // Captures the vector by reference and is passed as a copy each time, so one closure can serve
    // both alerts.
    const auto closeAlert = [&alerts](CZM_DialogDriver& alert) {
        alerts.push_back(alert.Window()->windowTitle().toStdString());
        alert.Click(CommonCommand::Ok);
    };
    const std::int32_t result = run.Run([&](CZM_DialogDriver& d) {
        d.Type(kWidth, "0.5");  // below one inch
        // Each alert needs its own arming, made before the click that opens it. After the alert
        // closes the dialog is still open, which lets the script go on to correct the width.
        CZM_DialogDriver::WhenModalOpens(closeAlert);
        d.Click(CommonCommand::Ok);
        d.Type(kWidth, "10");
        d.Click(kSave);
        CZM_DialogDriver::WhenModalOpens(closeAlert);
        d.Click(CommonCommand::Ok);  // no name
        d.Click(CommonCommand::Cancel);
    });
    EXPECT_EQ(result, DialogResult::Cancel);
    EXPECT_EQ(alerts.size(), 2u);
    EXPECT_TRUE(run.applied.empty());
    EXPECT_EQ(run.sizes.GetCount(), 0);
}

TEST(CustomMatSizeDialog, ReplacingASizeOfTheSameNameAsksFirst)
{
    DialogRun run;
    auto existing = std::make_unique<CZM_TalvoCustomMatSize>();
    existing->name = CZM_String("Poster");
    ASSERT_TRUE(run.sizes.Add(std::move(existing)));
    const std::int32_t result = run.Run([&](CZM_DialogDriver& d) {
        d.Type(kWidth, "10");
        d.Click(kSave);
        // Differs from the saved "Poster" only in case, and still counts as the same name.
        d.Type(kName, "poster");
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& alert) { alert.Click(CommonCommand::Ok); });
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(result, DialogResult::Ok);
    ASSERT_EQ(run.sizes.GetCount(), 1);
    EXPECT_EQ(run.sizes.GetAt(0)->width, 10000);
    // The existing entry keeps its own spelling while its width becomes the new 10000, so the
    // replacement changes the size and not the name.
    EXPECT_EQ(std::string_view(run.sizes.GetAt(0)->name), "Poster");
    EXPECT_EQ(run.menuRebuilds, 1);
}

/// Clicks the row of a list view, as a user picks a saved size.
void ClickRow(CZM_DialogDriver& d, std::uint32_t signature, int row)
{
    // A failed ASSERT here leaves only this helper; the calling script carries on. The row has to
    // exist in the list.
    auto* list = qobject_cast<QTreeWidget*>(d.Find(signature));
    ASSERT_NE(list, nullptr);
    // The rectangle is in viewport coordinates, which is why both events go to the viewport and
    // not to the list widget.
    const QPoint at = list->visualItemRect(list->topLevelItem(row)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // The buttons argument is the state after the event: left is still held for the press, none
    // for the release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the events may live on the stack and the row is picked by the
    // time the helper returns.
    QApplication::sendEvent(list->viewport(), &press);
    QApplication::sendEvent(list->viewport(), &release);
}

// Remove takes the size whose row the user picked, and is offered only while a row is picked.
TEST(CustomMatSizeDialog, RemoveTakesThePickedSize)
{
    DialogRun run;
    // Deliberately not alphabetical: if the rows were sorted by name, row 1 would be "Small" and
    // the wrong size would go.
    for (const char* name : {"Small", "Large"}) {
        auto size = std::make_unique<CZM_TalvoCustomMatSize>();
        size->name = name;
        size->width = size->height = 12000;
        ASSERT_TRUE(run.sizes.Add(std::move(size)));
    }
    run.Run([&](CZM_DialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(kRemove));
        ClickRow(d, kList, 1);
        EXPECT_TRUE(d.IsEnabled(kRemove));
        EXPECT_TRUE(d.Click(kRemove));
        auto* list = qobject_cast<QTreeWidget*>(d.Find(kList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->topLevelItemCount(), 1);
        d.Click(CommonCommand::Cancel);
    });
    ASSERT_EQ(run.sizes.GetCount(), 1);
    EXPECT_EQ(std::string_view(run.sizes.GetAt(0)->name), "Small");
    EXPECT_EQ(run.menuRebuilds, 1);
}

// Removals take effect at once: every way out without OK keeps them and brings the mat size menu
// up to date, and sets no mat size.
TEST(CustomMatSizeDialog, RemovalsStayEvenWhenCancelled)
{
    for (const marlo::test::WayOut& way : marlo::test::WaysOutWithoutOk()) {
        SCOPED_TRACE(way.name);
        // A fresh run for each way out, so the counts below start from zero every time.
        DialogRun run;
        ASSERT_TRUE(run.sizes.Add(std::make_unique<CZM_TalvoCustomMatSize>()));
        ASSERT_TRUE(run.sizes.Add(std::make_unique<CZM_TalvoCustomMatSize>()));
        run.Run([&](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Click(kRemoveAll));
            way.take(d);
        });
        EXPECT_EQ(run.sizes.GetCount(), 0);
        // One rebuild for two removed sizes: the menu is brought up to date once, not once per
        // size.
        EXPECT_EQ(run.menuRebuilds, 1);
        EXPECT_TRUE(run.applied.empty());
    }
}

}  // namespace
