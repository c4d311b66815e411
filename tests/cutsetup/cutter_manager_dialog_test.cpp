/*
 * Runs the cutter manager window under scripts and checks what it does to two cutter groups: a
 * catalogue that owns the cutter and the list the user fills from it. Each test hands Run a script
 * that works the controls while the window is open, then checks the list and often the current
 * cutter and the number of refresh calls. The list refers to the same object as the catalogue, so
 * a model chosen in the window shows on the fixture's own pointer, and a removal leaves the
 * catalogue as it was.
 */
#include "cutsetup/cutter_manager_dialog.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/cutters/cutter_ostral.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "support/ways_out.h"

#include <QComboBox>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr std::uint32_t kList = FourCharCode("lvCt");
constexpr std::uint32_t kAdd = FourCharCode("bAdd");
constexpr std::uint32_t kRemove = FourCharCode("bRem");
constexpr std::uint32_t kRemoveAll = FourCharCode("bRma");
constexpr std::uint32_t kCompanies = FourCharCode("mCmp");
constexpr std::uint32_t kModels = FourCharCode("mMod");

// Starts each test with an empty list and a catalogue of one cutter. The pointers are borrowed
// from the groups, so they must not be used once TearDown has deleted those.
class CutterManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
        catalogue = CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(catalogue, nullptr);
        catalogue->InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
        cutter = catalogue->GetCutterAt(0);
    }
    void TearDown() override { DeleteCutterGroups(); }

    /// Runs the dialog with the script; the number of times the window was told the list changed.
    int Run(std::function<void(CZM_DialogDriver&)> script)
    {
        int refreshes = 0;
        // The script must be set before Run is called: Run is modal and returns when the window
        // has closed, so the script does its work inside that call.
        CZM_DialogDriver::WhenModalOpens(std::move(script));
        CZM_TalvoCutterManagerDialog dialog(preferences, [&refreshes] { ++refreshes; });
        (void)dialog.Run(nullptr);
        // The count is copied here, before the dialog is destroyed, so a call made from its
        // destructor would not be counted.
        return refreshes;
    }

    static int Rows(CZM_DialogDriver& d)
    {
        return qobject_cast<QTreeWidget*>(d.Find(kList))->topLevelItemCount();
    }

    CZM_TalvoCutterGroup* list = nullptr;
    CZM_TalvoCutterGroup* catalogue = nullptr;
    CZM_TalvoCutter* cutter = nullptr;
    CZM_Preferences preferences;
};

TEST_F(CutterManagerTest, ChoosingACompanyListsItsModelsAndAddMakesTheChosenModelCurrent)
{
    const int refreshes = Run([&](CZM_DialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(kAdd)) << "no company chosen yet";
        EXPECT_FALSE(d.IsEnabled(kRemoveAll));
        auto* companies = qobject_cast<QComboBox*>(d.Find(kCompanies));
        // Entry 0 stands for no company, which is why one cutter in the catalogue gives two
        // entries; going back to entry 0 below disables Add and empties the models.
        ASSERT_EQ(companies->count(), 2);
        EXPECT_EQ(companies->itemText(1).toStdString(), cutter->GetCompanyName());
        d.Choose(kCompanies, 1);
        auto* models = qobject_cast<QComboBox*>(d.Find(kModels));
        ASSERT_GE(models->count(), 2);
        EXPECT_TRUE(d.IsEnabled(kAdd));
        // The model box has no such blank entry: its index 1 is the cutter's model index 1, as
        // checked after the run.
        d.Choose(kModels, 1);
        d.Click(kAdd);
        d.Click(kAdd);  // twice: still one row
        EXPECT_EQ(Rows(d), 1);
        EXPECT_TRUE(d.IsEnabled(kRemoveAll));
        EXPECT_FALSE(d.IsEnabled(kRemove)) << "no row selected";
        d.Choose(kCompanies, 0);
        EXPECT_FALSE(d.IsEnabled(kAdd));
        EXPECT_EQ(models->count(), 0);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetCurrentCutter(), cutter);
    EXPECT_EQ(cutter->GetModelIndex(), 1u);
    // Two clicks on Add still give one refresh for the whole session.
    EXPECT_EQ(refreshes, 1);
}

TEST_F(CutterManagerTest, EachCutterShowsByItsModelAndASecondModelOfACompanySaysItReplacesTheFirst)
{
    ASSERT_GE(cutter->GetModelNames().size(), 2u);
    const std::string first = cutter->GetModelNames()[0];
    const std::string second = cutter->GetModelNames()[1];
    std::string told;
    std::vector<std::string> shown;
    Run([&](CZM_DialogDriver& d) {
        auto* view = qobject_cast<QTreeWidget*>(d.Find(kList));
        d.Choose(kCompanies, 1);
        d.Choose(kModels, 0);
        d.Click(kAdd);
        shown.push_back(view->topLevelItem(0)->text(0).toStdString());
        d.Choose(kModels, 1);
        // Set before the click on Add, because the message opens inside that click and Click
        // cannot return until this inner script has closed it.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& box) {
            // Gathers the text of every label in the box, so the check does not depend on which
            // one carries the message.
            for (const QLabel* label : box.Window()->findChildren<QLabel*>()) {
                told += label->text().toStdString();
            }
            box.PressKey(Qt::Key_Return);
        });
        d.Click(kAdd);
        // Both models belong to one cutter object, so the second Add changes the text of the row
        // instead of adding another.
        EXPECT_EQ(Rows(d), 1);
        shown.push_back(view->topLevelItem(0)->text(0).toStdString());
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(shown, (std::vector<std::string> {first, second}));
    EXPECT_NE(told.find(first), std::string::npos) << told;
    EXPECT_NE(told.find(second), std::string::npos) << told;
    EXPECT_EQ(cutter->GetModelIndex(), 1u);
}

TEST_F(CutterManagerTest, RemovingTheLastCutterLeavesNoCurrentCutter)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    const int refreshes = Run([&](CZM_DialogDriver& d) {
        EXPECT_EQ(Rows(d), 1);
        auto* view = qobject_cast<QTreeWidget*>(d.Find(kList));
        // Remove acts on the selected row, so it stays disabled until a row is made current.
        view->setCurrentItem(view->topLevelItem(0));
        EXPECT_TRUE(d.IsEnabled(kRemove));
        d.Click(kRemove);
        EXPECT_EQ(Rows(d), 0);
        EXPECT_FALSE(d.IsEnabled(kRemoveAll));
        d.Click(kRemoveAll);  // nothing left: nothing happens
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCurrentCutter(), nullptr);
    EXPECT_EQ(catalogue->GetCount(), 1) << "the family stays in the catalogue";
    EXPECT_EQ(refreshes, 1);
}

TEST_F(CutterManagerTest, OkWithoutAChangeNeitherSavesNorRefreshesTheWindow)
{
    EXPECT_EQ(Run([](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); }), 0);
}

TEST_F(CutterManagerTest, RemoveAllEmptiesTheList)
{
    ASSERT_TRUE(list->AddCutter(cutter));
    ASSERT_TRUE(list->SetCurrentCutter(cutter));
    Run([](CZM_DialogDriver& d) {
        d.Click(kRemoveAll);
        EXPECT_EQ(Rows(d), 0);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(list->GetCount(), 0);
    EXPECT_EQ(list->GetCurrentCutter(), nullptr);
}

}  // namespace

namespace {

// A removal takes effect at once; every way out (the window has OK only; Escape and the close box
// close it too) tells the main window, so its cutter menu follows.
TEST_F(CutterManagerTest, EveryWayOutAfterAChangeBringsTheWindowUpToDate)
{
    // The helper supplies the ways that do not use OK; OK is added so that one loop covers them
    // together.
    std::vector<marlo::test::WayOut> ways = marlo::test::WaysOutWithoutOk(false);
    ways.push_back({"OK", [](CZM_DialogDriver& d) { EXPECT_TRUE(d.Click(CommonCommand::Ok)); }});
    for (const marlo::test::WayOut& way : ways) {
        SCOPED_TRACE(way.name);
        // Succeeds on every pass because the pass before left the list empty.
        ASSERT_TRUE(list->AddCutter(cutter));
        ASSERT_TRUE(list->SetCurrentCutter(cutter));
        const int refreshes = Run([&](CZM_DialogDriver& d) {
            EXPECT_TRUE(d.Click(kRemoveAll));
            way.take(d);
        });
        EXPECT_EQ(list->GetCount(), 0);
        // Run starts a new count each time, so this is one refresh for each way out, not a running
        // total.
        EXPECT_EQ(refreshes, 1);
    }
}

}  // namespace
