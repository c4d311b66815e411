/*
 * Drives the layer properties dialog and the send layer dialog by script and then checks the page,
 * the names, the colours and the count of undo steps. A dialog's modal loop blocks its caller, so
 * a script is registered first with WhenModalOpens, runs once the window is up and ends by
 * clicking OK or Cancel. What the script reads from the window goes into locals of the test, since
 * the checks come after the dialog has closed. The objects come from LayersPage; the send tests
 * add two more pages on top of it.
 */
#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/dialogs/talvo_send_layer_dialog.h"
#include "app/panels/layers_fixture.h"
#include "document/document.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_fixtures.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QComboBox>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

using marlo::test::LayersPage;

constexpr std::uint32_t kName = FourCharCode("eLpn");
constexpr std::uint32_t kVisible = FourCharCode("cLps");
constexpr std::uint32_t kWhat = FourCharCode("sSll");
constexpr std::uint32_t kTarget = FourCharCode("mSlp");
constexpr std::uint32_t kCopy = FourCharCode("cSlc");
constexpr std::uint32_t kBlue = 0xFFFF0000;

// The fixture base builds the workspace, the page and its objects anew for each test, so counts
// such as undoStepsAdded start fresh.
class LayerDialogsTest : public ::testing::Test, protected LayersPage {
protected:
    /// Runs the layer properties dialog; the script works it, finding the dialog object too.
    std::int32_t
    RunProperties(CZM_TalvoObject* object,
                  const std::function<void(CZM_DialogDriver&, CZM_TalvoLayerPropertiesDialog&)>& script)
    {
        // The dialog is made before the script is registered because the lambda hands it on by
        // reference; both live until DoModal returns. With a null object the dialog works on the
        // selection, which the tests passing nullptr set up first.
        CZM_TalvoLayerPropertiesDialog dialog(workspace, object);
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.DoModal(CZM_TalvoLayerPropertiesDialog::kWindowName, nullptr,
                              CZM_TalvoLayerPropertiesDialog::kDialogNumber);
    }
    static void ChooseColor(CZM_DialogDriver& d, CZM_TalvoLayerPropertiesDialog& dialog, std::uint32_t color)
    {
        // Order matters: the picker is suppressed and the colour set before the click, so the
        // click stands for a finished choice and opens no second modal window that would need its
        // own script.
        dialog.GetColorButton().SuppressPicker(true);
        dialog.GetColorButton().SetColor(color, true);
        d.Click(FourCharCode("bLpc"));
    }
};

TEST_F(LayerDialogsTest, TwoSelectedObjectsTakeTheNewColourButKeepTheirNamesInOneStep)
{
    // g1 is not selected itself, yet the colour check below includes it, because a group's colour
    // reaches its members.
    Select({s, g});
    const std::uint32_t sBefore = s->GetLayerColor();
    std::string shownName;
    // Starts as true so that the later EXPECT_FALSE can pass only if the script ran and read the
    // field.
    bool nameEnabled = true;
    EXPECT_EQ(RunProperties(nullptr,
                            [&](CZM_DialogDriver& d, CZM_TalvoLayerPropertiesDialog& dialog) {
                                shownName = d.Text(kName);
                                nameEnabled = d.IsEnabled(kName);
                                ChooseColor(d, dialog, kBlue);
                                d.Click(CommonCommand::Ok);
                            }),
              DialogResult::Ok);
    EXPECT_EQ(shownName, "<Mixed>");
    EXPECT_FALSE(nameEnabled);
    for (CZM_TalvoObject* object : {s, g, g1}) {
        EXPECT_EQ(object->GetLayerColor(), kBlue);
    }
    // The "<Mixed>" shown in the field is a display text and must not end up as a name.
    EXPECT_EQ(std::string_view(s->GetName()), "s");
    // The untouched boxes leave visibility and locks alone.
    EXPECT_TRUE(s->IsVisible());
    EXPECT_FALSE(g->IsLocked());
    // Two objects changed in one dialog make one step, so the single Undo below has to bring the
    // old colour back.
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // The page is asked by id, so the check reads the object that the page holds after the undo.
    EXPECT_EQ(page.FindObjectById(s->GetId())->GetLayerColor(), sBefore);
}

TEST_F(LayerDialogsTest, ASingleObjectGetsEveryField)
{
    bool fixed = false;
    // g goes in as the argument and the test makes no selection, so this covers the path where the
    // dialog is told its object.
    EXPECT_EQ(RunProperties(g,
                            [&fixed](CZM_DialogDriver& d, CZM_TalvoLayerPropertiesDialog&) {
                                fixed = d.Window()->minimumSize() == d.Window()->maximumSize();
                                d.Type(kName, "Flowers");
                                d.Click(kVisible);  // visible -> hidden
                                d.Click(FourCharCode("cLpl"));  // open -> locked
                                d.Click(CommonCommand::Ok);
                            }),
              DialogResult::Ok);
    EXPECT_TRUE(fixed) << "a window that cannot grow has no resize strip under its buttons";
    EXPECT_EQ(std::string_view(g->GetName()), "Flowers");
    EXPECT_FALSE(g->IsVisible());
    EXPECT_FALSE(g1->IsVisible()) << "hiding a group hides what it holds";
    EXPECT_TRUE(g->IsLocked());
}

TEST_F(LayerDialogsTest, AFolderTakesANewColourAloneAndCancelChangesNothing)
{
    // A folder differs from a group here: its colour stays its own, so a inside F must still have
    // this value after F is recoloured.
    const std::uint32_t aBefore = a->GetLayerColor();
    Select({f});
    EXPECT_EQ(RunProperties(nullptr,
                            [](CZM_DialogDriver& d, CZM_TalvoLayerPropertiesDialog& dialog) {
                                ChooseColor(d, dialog, kBlue);
                                d.Click(CommonCommand::Ok);
                            }),
              DialogResult::Ok);
    EXPECT_EQ(f->GetLayerColor(), kBlue);
    EXPECT_EQ(a->GetLayerColor(), aBefore);

    // The recolouring above has added a step already, so Cancel is measured against this count and
    // not against zero.
    const int steps = workspace.undoStepsAdded;
    EXPECT_EQ(RunProperties(s,
                            [](CZM_DialogDriver& d, CZM_TalvoLayerPropertiesDialog&) {
                                d.Type(kName, "Other");
                                d.Click(CommonCommand::Cancel);
                            }),
              DialogResult::Cancel);
    EXPECT_EQ(std::string_view(s->GetName()), "s");
    EXPECT_EQ(workspace.undoStepsAdded, steps);
}

TEST_F(LayerDialogsTest, AMembersNewColourIsItsGroupsAndTheRecoveryFileKeepsItThroughUndoAndRedo)
{
    // Builds G > inner > deep. AddChild returns a plain pointer to the child, and deep stays
    // usable after inner moves into G because only the ownership of the group changes hands.
    auto inner = marlo::test::Named<CZM_TalvoObjectGroup>("inner");
    CZM_TalvoObject* deep = inner->AddChild(marlo::test::Named<CZM_TalvoObjectShape>("deep"));
    (void)g->AddChild(std::move(inner));
    CZM_TalvoDocument& document = *workspace.GetDocument();
    CZM_UndoManager_Talvo& manager = *workspace.GetUndoManager();
    // The recovery files as the window's check writes them now open to the page as it stands.
    const auto expectRecovered = [&](const std::string& where) {
        (void)manager.AutosaveWhenDue(std::chrono::steady_clock::now() + std::chrono::hours(1));
        (void)manager.GetAutosave().FinishWrite(true);
        // An empty document is filled from the files alone. The time passed to the autosave lies
        // an hour ahead so that a write is due without waiting, and FinishWrite comes before the
        // read so that the files are complete.
        CZM_TalvoDocument recovered;
        // A failed ASSERT leaves just this lambda, which therefore returns nothing; the label
        // tells which case and which stage failed.
        ASSERT_TRUE(manager.GetAutosave().Recover(recovered, manager.GetAutosave().GetIndexPath())) << where;
        ASSERT_EQ(recovered.GetPageCount(), 1) << where;
        EXPECT_EQ(marlo::test::DescribePage(*recovered.GetPageAt(0), false),
                  marlo::test::DescribePage(page, false))
            << where;
        // Compared inside EXPECT_TRUE so that a failure prints the label and not two whole
        // pictures or files.
        EXPECT_TRUE(marlo::test::Render(recovered) == marlo::test::Render(document)) << where << ": pixels";
        EXPECT_TRUE(marlo::test::SavedDocument(recovered) == marlo::test::SavedDocument(document))
            << where << ": saved";
    };
    // The cases run in order on one page and build on each other, since each ends in its redone
    // state. The pointers g, g1 and deep are used across undo and redo, so the test relies on
    // these steps keeping the same objects.
    const struct {
        const char* name;
        CZM_TalvoObject* member;
        const char* newName;  // nothing: the name stays
        std::uint32_t colour;  // 0: the colour stays
    } cases[] = {
        {"renamed and recoloured", g1, "Leaf", kBlue},
        {"recoloured in a nested group", deep, nullptr, 0xFF00FF00},
        {"renamed", g1, "Stem", 0},
    };
    for (const auto& c : cases) {
        // Read before the dialog runs. The last case has colour 0 and so expects what the second
        // one left behind, 0xFF00FF00, on the group and its members.
        const std::uint32_t colour = c.colour != 0 ? c.colour : g->GetLayerColor();
        ASSERT_EQ(RunProperties(c.member,
                                [&](CZM_DialogDriver& d, CZM_TalvoLayerPropertiesDialog& dialog) {
                                    if (c.newName != nullptr)
                                        d.Type(kName, c.newName);
                                    if (c.colour != 0)
                                        ChooseColor(d, dialog, c.colour);
                                    d.Click(CommonCommand::Ok);
                                }),
                  DialogResult::Ok)
            << c.name;
        // The dialog was opened on one member, even one two levels down, and the whole group must
        // follow.
        for (const CZM_TalvoObject* object : {g, g1, deep})
            EXPECT_EQ(object->GetLayerColor(), colour) << c.name << ": the group's layer, member and all";
        // Taken before the undo, to be compared with the page after the redo.
        const std::string done = marlo::test::DescribePage(page, false);
        expectRecovered(std::string(c.name) + ", the step");
        ASSERT_TRUE(manager.Undo()) << c.name;
        expectRecovered(std::string(c.name) + ", its undo");
        ASSERT_TRUE(manager.Redo()) << c.name;
        EXPECT_EQ(marlo::test::DescribePage(page, false), done) << c.name;
        expectRecovered(std::string(c.name) + ", its redo");
    }
}

TEST_F(LayerDialogsTest, NothingSelectedOpensNoPropertiesDialog)
{
    // No script is registered, because the call has to return None before a window opens.
    Selection().Clear();
    EXPECT_EQ(ShowLayerProperties(workspace, nullptr), DialogResult::None);
}

class SendLayerTest : public LayerDialogsTest {
protected:
    // Gives the document three pages: Front at index 0 with the fixture's objects, then Back at 1
    // and Spare at 2, both empty.
    void SetUp() override
    {
        CZM_TalvoDocument& document = *workspace.GetDocument();
        document.GetPageAt(0)->SetName("Front");
        for (const char* name : {"Back", "Spare"}) {
            auto page = document.CreatePage();
            page->SetName(name);
            ASSERT_TRUE(document.AppendPage(std::move(page)));
        }
        // The dialog sends from the current page, so that must be the one holding the fixture's
        // objects.
        document.SetCurrentPageIndex(0);
    }
    // Looked up at each call, so the checks after an undo read the page that the document holds
    // then.
    CZM_TalvoPage& Back() { return *workspace.GetDocument()->GetPageAt(1); }
};

TEST_F(SendLayerTest, MovingAnObjectTakesItToTheOtherPageAsOneStep)
{
    Select({s});
    std::string what;
    int listed = 0;
    bool fixed = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        fixed = d.Window()->minimumSize() == d.Window()->maximumSize();  // no resize strip
        what = d.Text(kWhat);
        // Three pages less the current one leave two entries. The script chooses none of them, so
        // OK sends to the preselected one, which the check on Back shows to be the first.
        listed = qobject_cast<QComboBox*>(d.Find(kTarget))->count();
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(RunSendLayerDialog(workspace), DialogResult::Ok);
    EXPECT_TRUE(fixed);
    EXPECT_EQ(what, "s");
    EXPECT_EQ(listed, 2) << "every page but the current one";
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "G F ");
    EXPECT_EQ(LayersPage::ChildNames(Back().GetRoot()), "s ");  // a move keeps the name
    EXPECT_EQ(workspace.GetCurrentPage(), &page);
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // The undo also restores the place: s is first in drawing order again, beneath G and F.
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
    EXPECT_EQ(LayersPage::ChildNames(Back().GetRoot()), "");
}

TEST_F(SendLayerTest, CopyingKeepsTheSelectionAndSeveralObjectsShowDashes)
{
    Select({s, g, f});
    std::string what;
    // The copies land on a page that is not on view, so this count must be the same afterwards.
    const int redraws = workspace.redraws;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        what = d.Text(kWhat);
        // The list leaves out Front, so entry 0 is Back and entry 1 is Spare, which is page 2 of
        // the document.
        d.Choose(kTarget, 1);  // Spare
        d.Click(kCopy);
        d.Click(CommonCommand::Ok);
    });
    EXPECT_EQ(RunSendLayerDialog(workspace), DialogResult::Ok);
    EXPECT_EQ(what, "-----");
    EXPECT_EQ(Selection().GetCount(), 3);
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
    // Three top-level copies: g1, a and b travel inside their containers and are not counted here.
    EXPECT_EQ(workspace.GetDocument()->GetPageAt(2)->GetRoot().GetChildCount(), 3);
    EXPECT_EQ(workspace.redraws, redraws);
}

TEST_F(SendLayerTest, ACopyIsNumberedOnlyWhereThePageHoldsItsNameAlready)
{
    Select({s});
    // The first run finds Back empty and the copy stays "s"; the second finds that name taken and
    // makes "s (1)". The script is registered anew for each run, as each opens its own dialog.
    for (int run = 0; run < 2; ++run) {
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
            d.Click(kCopy);
            d.Click(CommonCommand::Ok);
        });
        EXPECT_EQ(RunSendLayerDialog(workspace), DialogResult::Ok);
        Select({s});
    }
    EXPECT_EQ(LayersPage::ChildNames(Back().GetRoot()), "s s (1) ");
    EXPECT_EQ(LayersPage::ChildNames(page.GetRoot()), "s G F ");
}

TEST_F(SendLayerTest, CancelAndAnEmptySelectionRecordNothing)
{
    Select({s});
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); });
    EXPECT_EQ(RunSendLayerDialog(workspace), DialogResult::Cancel);
    // Unlike the properties dialog, this one opens without a selection too; OK then returns Ok but
    // must send nothing and add no step.
    Selection().Clear();
    CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); });
    EXPECT_EQ(RunSendLayerDialog(workspace), DialogResult::Ok);
    EXPECT_EQ(workspace.undoStepsAdded, 0);
    EXPECT_EQ(LayersPage::ChildNames(Back().GetRoot()), "");
}

}  // namespace
