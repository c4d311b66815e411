// The shape-effect dialogs over a real document: OK is one undo step that undoes and redoes,
// Cancel and the close box leave page and history untouched, live preview follows its check box,
// refused values draw nothing and keep the dialog open, and the runner shows only known kinds.
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/effects/fx_dialog_3d_rotate.h"
#include "properties/dialogs/effects/fx_dialog_barrel_distortion.h"
#include "properties/dialogs/effects/fx_dialog_bulge.h"
#include "properties/dialogs/effects/fx_dialog_perspective.h"
#include "properties/dialogs/effects/fx_dialog_spherical_map.h"
#include "properties/dialogs/effects/fx_dialog_title_crawl.h"
#include "properties/dialogs/effects/fx_dialog_wave.h"
#include "properties/dialogs/effects/fx_dialog_wrapper.h"
#include "properties/dialogs/talvo_object_move_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// Path points are in storage units, k to the inch, while GetWidth, GetHeight and GetLeft answer in
// inches: a side of 2 * k measures 2.0.
constexpr double k = CZM_TalvoObject::kUnitsPerInch;
// The codes of the buttons double as results: Run returns the code of the button that closed the
// dialog.
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kLive = FourCharCode("cUpd");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");

/// Counts what a dialog previews.
class CountingOverlay final : public CZM_CanvasOverlay {
public:
    // Takes ownership of the preview object. Effect previews have to arrive in the Copies list;
    // another list fails the running test.
    void Add(std::unique_ptr<CZM_TalvoObject> object, List list) override
    {
        EXPECT_EQ(list, List::Copies);
        shown.push_back(std::move(object));
        ++added;
    }
    void Clear() override { shown.clear(); }

    std::vector<std::unique_ptr<CZM_TalvoObject>> shown;
    // Clear leaves this count alone: it tells how many previews were ever added, while shown holds
    // what is on the canvas now. Tests set it to 0 themselves when they start a new count.
    int added = 0;
};

/// Every node of the page's objects, as text, to compare pages exactly.
std::string Nodes(const CZM_TalvoObject& object)
{
    // Gives "name{x,y;x,y;|}" with one bar after each path and the children nested before the
    // closing brace, so a changed name, node, path or nesting makes two pages differ.
    std::string text = std::string(object.GetName()) + "{";
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        for (int i = 0; i < path->GetNodeCount(); ++i) {
            text += std::to_string(path->GetNode(i)->x) + "," + std::to_string(path->GetNode(i)->y) + ";";
        }
        text += "|";
    }
    for (const auto& child : object.Children()) {
        text += Nodes(*child);
    }
    return text + "}";
}

// Each test starts with a square 2 inches wide and 1 inch high, from (1, 1) to (3, 2), already
// placed on the page. Run opens a dialog on the fixture's workspace and overlay, and the tests
// then compare PageNodes and StepsAdded with their values from before.
class FxDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preferences are shared by the whole process, and a click on the live box writes to
        // them. Resetting here and in TearDown keeps one test from changing how the next one's
        // dialogs open.
        ThePreferences().fxAutoUpdate = false;
        auto square = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = square->GetPathList();
        paths.MoveTo(1 * k, 1 * k, CZM_PathEnd::AsIs);
        paths.LineTo(3 * k, 1 * k);
        paths.LineTo(3 * k, 2 * k);
        paths.LineTo(1 * k, 2 * k);
        paths.EndPath(CZM_PathEnd::Close);
        square->SetName("square");
        ASSERT_TRUE(workspace.PlaceObject(std::move(square), CZM_PlaceFlags::None, 0, 0));
        // Whatever steps placing the square has added are taken as the zero point, so StepsAdded
        // counts the work of the test alone.
        placed = workspace.undoStepsAdded;
    }
    void TearDown() override { ThePreferences().fxAutoUpdate = false; }
    CZM_TalvoPage& Page() { return *workspace.GetCurrentPage(); }
    std::string PageNodes() { return Nodes(Page().GetRoot()); }
    template <typename Dialog> std::int32_t Run(const std::function<void(CZM_DialogDriver&)>& script)
    {
        Dialog dialog(workspace, &overlay);
        // The script has to be registered first, because Run blocks until the dialog closes.
        // Scripts therefore end with the click that closes it.
        CZM_DialogDriver::WhenModalOpens(script);
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }

    CZM_FakeWorkspace workspace;
    // Destroyed before the workspace, as members go in reverse order, so leftover preview objects
    // never outlive the document they were made from.
    CountingOverlay overlay;
    int placed = 0;
};

TEST_F(FxDialogTest, OkIsOneUndoStepNamedFxThatUndoesAndRedoes)
{
    const std::string before = PageNodes();
    const std::int32_t result = Run<CZM_TalvoFxDialog_Wave>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eCyc"), "0.5");
        d.Type(FourCharCode("eAmp"), "0.3");
        d.Click(kOk);
    });
    EXPECT_EQ(result, static_cast<std::int32_t>(kOk));
    EXPECT_EQ(StepsAdded(), 1);
    // Asserted rather than expected, since the next line reads the action's name through this
    // pointer.
    ASSERT_NE(workspace.GetUndoManager()->GetUndoAction(), nullptr);
    EXPECT_EQ(std::string_view(workspace.GetUndoManager()->GetUndoAction()->GetName()), "FX");
    const std::string after = PageNodes();
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("square"), std::string::npos) << "the result keeps the source's name";
    EXPECT_TRUE(overlay.shown.empty());
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(PageNodes(), before);
    ASSERT_TRUE(workspace.GetUndoManager()->Redo());
    // Redo has to give back the very same nodes, not just a similar wave, because the texts are
    // compared exactly.
    EXPECT_EQ(PageNodes(), after);
}

TEST_F(FxDialogTest, CancelAndTheCloseBoxAfterPreviewsLeavePageAndHistoryUntouched)
{
    // Taken once for both passes: the second also proves that the first left nothing behind.
    const std::string before = PageNodes();
    for (const bool closeBox : {false, true}) {
        overlay.added = 0;
        Run<CZM_TalvoFxDialog_3dRotate>([&](CZM_DialogDriver& d) {
            // The click toggles a stored preference rather than switching it on, so the two passes
            // need not run with the same live setting. That is why only a lower limit on the
            // number of previews is checked below.
            d.Click(kLive);
            d.Type(FourCharCode("eOfx"), "40");
            d.Type(FourCharCode("ePer"), "30");
            d.Click(kUpdate);
            closeBox ? d.CloseBox() : d.Click(kCancel);
        });
        EXPECT_GE(overlay.added, 2) << closeBox;
        EXPECT_TRUE(overlay.shown.empty());
        EXPECT_EQ(PageNodes(), before);
        EXPECT_EQ(StepsAdded(), 0);
    }
}

// Cancel puts the page back as it was, matrices and all: a move made before the dialog still
// undoes and redoes to where it was.
TEST_F(FxDialogTest, CancelKeepsTheEarlierStepsUndoable)
{
    // The move dialog works on the selection, so the square is selected explicitly.
    Page().GetSelection().Add(Page().GetRoot().GetChild(0), false, false);
    {
        // Driven directly, as Run passes an overlay that this dialog does not take. The block
        // destroys it before the wave dialog opens.
        CZM_TalvoObjectMoveDialog move(workspace);
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& d) {
            d.Type(FourCharCode("eOmx"), "4");
            d.Type(FourCharCode("eOmy"), "3");
            d.Click(kOk);
        });
        (void)move.Run();
    }
    ASSERT_EQ(StepsAdded(), 1);
    const std::string moved = PageNodes();
    Run<CZM_TalvoFxDialog_Wave>([](CZM_DialogDriver& d) { d.Click(kCancel); });
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // Undo and redo go through the step stored before the wave dialog. If Cancel had left the
    // square's position or matrix altered, the redone page would differ from the one saved after
    // the move.
    ASSERT_TRUE(workspace.GetUndoManager()->Redo());
    EXPECT_EQ(PageNodes(), moved);
}

TEST_F(FxDialogTest, LivePreviewFollowsItsCheckBoxAndUpdateAlwaysPreviews)
{
    Run<CZM_TalvoFxDialog_SphericalMap>([&](CZM_DialogDriver& d) {
        EXPECT_EQ(overlay.added, 1) << "the opening preview";
        d.Type(FourCharCode("eMax"), "40");
        EXPECT_EQ(overlay.added, 1) << "live preview is off";
        d.Click(kUpdate);
        EXPECT_EQ(overlay.added, 2);
        d.Click(kLive);
        EXPECT_TRUE(ThePreferences().fxAutoUpdate) << "stored at once";
        // From here on live preview is on and typing may add previews of its own, so the test only
        // asks for more than this count, not for an exact number.
        const int shown = overlay.added;
        d.Type(FourCharCode("eMax"), "60");
        d.Click(kUpdate);
        EXPECT_GT(overlay.added, shown);
        d.Click(kCancel);
    });
    // The next effect dialog opens with live preview on and previews at once.
    overlay.added = 0;
    // Another dialog class, to show that the setting is shared between the effects. The count of
    // exactly 1 also shows that opening with live preview on does not draw twice.
    Run<CZM_TalvoFxDialog_Wave>([&](CZM_DialogDriver& d) {
        EXPECT_TRUE(d.IsChecked(kLive));
        EXPECT_EQ(overlay.added, 1);
        d.Click(kCancel);
    });
}

// With live preview off, the wave and the perspective still show their effect as they open, so the
// user sees what the settings do before changing them.
TEST_F(FxDialogTest, TheWaveAndThePerspectiveShowTheirPreviewAsTheyOpen)
{
    const std::string source = PageNodes();
    for (const bool wave : {true, false}) {
        overlay.added = 0;
        std::string preview;
        const auto look = [&](CZM_DialogDriver& d) {
            EXPECT_FALSE(d.IsChecked(kLive));
            ASSERT_EQ(overlay.added, 1) << wave;
            ASSERT_EQ(overlay.shown.size(), 1u);
            // Copied as text while the dialog is open, because closing it clears the overlay and
            // frees the object.
            preview = Nodes(*overlay.shown.front());
            d.Click(kCancel);
        };
        // The casts give both branches the type void and drop the results, which play no part
        // here.
        wave ? (void)Run<CZM_TalvoFxDialog_Wave>(look) : (void)Run<CZM_TalvoFxDialog_Perspective>(look);
        EXPECT_FALSE(preview.empty()) << wave;
        EXPECT_EQ(PageNodes(), source) << "a preview is not an edit";
    }
}

TEST_F(FxDialogTest, ARefusedValueDrawsNothingAndOkStaysOpenWithAMessage)
{
    const std::string before = PageNodes();
    bool told = false;
    const std::int32_t result = Run<CZM_TalvoFxDialog_TitleCrawl>([&](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eHei"), "0");
        // Registered from inside the script, just before the click: the click on OK opens the
        // message box and comes back only once that box is closed. A handler set after the click
        // would come too late.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& box) {
            told = true;
            box.Click(kOk);
        });
        d.Click(kOk);
        EXPECT_TRUE(told);
        EXPECT_NE(d.Window(), nullptr) << "the dialog stays open";
        d.Click(kCancel);
    });
    // The refused OK leaves no trace in the result; only the later Cancel decides it.
    EXPECT_EQ(result, static_cast<std::int32_t>(kCancel));
    EXPECT_EQ(PageNodes(), before);
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(FxDialogTest, SettingsWithoutAFiniteImageNeverReachThePage)
{
    const std::string before = PageNodes();
    bool told = false;
    Run<CZM_TalvoFxDialog_TitleCrawl>([&](CZM_DialogDriver& d) {
        d.Click(kLive);
        // An angle of 0 flattens the design to nothing. Unlike a refused field value this shows
        // only when the image is computed, so both the preview and OK have to stop there.
        d.Type(FourCharCode("eAng"), "0");
        d.Click(kUpdate);
        EXPECT_TRUE(overlay.shown.empty()) << "no preview of a collapsed design";
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& box) {
            told = true;
            box.Click(kOk);
        });
        d.Click(kOk);
        d.Click(kCancel);
    });
    EXPECT_TRUE(told);
    EXPECT_EQ(PageNodes(), before);
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(FxDialogTest, PerspectiveAnglesArePlainDegreesInEveryUnit)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    Run<CZM_TalvoFxDialog_Perspective>([&](CZM_DialogDriver& d) {
        // The cosine of 60 degrees is 0.5, so the square from 1 to 3 keeps its center at 2 and
        // spans 1.5 to 2.5. Were the angle converted like a length in millimetres, the width would
        // not come out as 1.
        d.Type(FourCharCode("eOfy"), "60");
        d.Click(kOk);
    });
    // Widths measured from the center are halved: the 2-inch square becomes 1 inch wide.
    const CZM_TalvoObject* result = Page().GetRoot().GetChild(0);
    // The result may be wrapped in groups; following the first child down reaches the object that
    // carries the outline.
    while (result != nullptr && result->HasChildren()) {
        result = result->GetChild(0);
    }
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(result->GetWidth(), 1.0, 0.01);
    EXPECT_NEAR(result->GetLeft(), 1.5, 0.01);
}

TEST_F(FxDialogTest, TheWaveAsksAndTakesItsLengthsInTheDocumentsUnits)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    std::vector<std::string> shown;
    Run<CZM_TalvoFxDialog_Wave>([&](CZM_DialogDriver& d) {
        // Labels and values are read before anything is typed, so these are the defaults the
        // dialog offers for a metric document.
        for (const std::uint32_t sig :
             {FourCharCode("tCyc"), FourCharCode("eCyc"), FourCharCode("tAmp"), FourCharCode("eAmp")}) {
            shown.push_back(d.Text(sig));
        }
        d.Type(FourCharCode("eCyc"), "393.7");  // 10 waves per inch
        // 25.4 mm is one inch, and the wave adds it above and below: 1 + 2 * 1 = 3. Taken as
        // inches, it would make the square about 52 inches high.
        d.Type(FourCharCode("eAmp"), "25.4");
        d.Click(kOk);
    });
    // A metric document starts from round metric values, not the inch ones converted.
    EXPECT_EQ(shown, (std::vector<std::string> {"Waves per 100 mm:", "0.4", "Height (mm):", "5.000"}));
    // Twenty waves along the 2-inch edges, 1 inch up and down: the 1-inch-high square spans 3.
    const CZM_TalvoObject* result = Page().GetRoot().GetChild(0);
    ASSERT_NE(result, nullptr);
    EXPECT_NEAR(result->GetHeight(), 3.0, 0.05);
}

TEST_F(FxDialogTest, TheBulgeTakesANegativeAmountAndItsLinkedSideFollows)
{
    Run<CZM_TalvoFxDialog_Bulge>([&](CZM_DialogDriver& d) {
        // With this choice the bottom follows the top, so its field is locked and takes its value
        // from eTof.
        d.Choose(FourCharCode("mTop"), 2);
        EXPECT_FALSE(d.IsEnabled(FourCharCode("eBof")));
        d.Type(FourCharCode("eTof"), "-0.5");
        d.Type(FourCharCode("eTan"), "150");
        d.Click(kUpdate);
        // Update pulls 150 back to the upper limit of 100 and writes that into the field, so the
        // text is read only after the click.
        EXPECT_EQ(d.Text(FourCharCode("eTan")), "100");
        // Searches for the number instead of comparing the whole text, so the count of decimals
        // shown does not matter.
        EXPECT_NE(d.Text(FourCharCode("eBof")).find("-0.5"), std::string::npos)
            << d.Text(FourCharCode("eBof"));
        d.Click(kCancel);
    });
}

TEST_F(FxDialogTest, TheWrapperShowsARimInTheFormChosenAndRemembersItsSettings)
{
    Run<CZM_TalvoFxDialog_Wrapper>([&](CZM_DialogDriver& d) {
        // Nothing is typed into eDit: the choice alone has to rewrite its value in the new form.
        d.Choose(FourCharCode("mDit"), 2);
        EXPECT_NE(d.Text(FourCharCode("eDit")).find("7.069"), std::string::npos)
            << d.Text(FourCharCode("eDit"));
        d.Type(FourCharCode("eScx"), "50");
        d.Click(kUpdate);
        // Only eScx was typed; the other scale follows it on Update. Its 50 percent is stored as
        // 0.5 once OK is clicked.
        EXPECT_NE(d.Text(FourCharCode("eScy")).find("50"), std::string::npos);
        d.Click(kOk);
    });
    EXPECT_EQ(ThePreferences().fxWrapperHeight, 0.5);
    EXPECT_EQ(StepsAdded(), 1);
    const CZM_TalvoObject& root = Page().GetRoot();
    bool found = false;
    for (const auto& child : root.Children()) {
        found = found || std::string_view(child->GetName()) == "<wrapper>";
    }
    EXPECT_TRUE(found);
    // The remembered scales outlast the dialog and the fixture does not reset them, so they are
    // put back to full size for later tests.
    ThePreferences().fxWrapperWidth = ThePreferences().fxWrapperHeight = 1.0;
}

}  // namespace

namespace {

TEST_F(FxDialogTest, AnObjectInsideATurnedGroupIsTakenAndReplacedWhereItShows)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    auto square = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = square->GetPathList();
    paths.MoveTo(4 * k, 4 * k, CZM_PathEnd::AsIs);
    paths.LineTo(5 * k, 4 * k);
    paths.LineTo(5 * k, 6 * k);
    paths.LineTo(4 * k, 6 * k);
    paths.EndPath(CZM_PathEnd::Close);
    // The raw pointers stay valid through the moves, as only ownership changes hands and the
    // objects stay where they are in memory.
    CZM_TalvoObject* inner = group->AddChild(std::move(square));
    CZM_TalvoObject* holder = group.get();
    ASSERT_TRUE(workspace.PlaceObject(std::move(group), CZM_PlaceFlags::None, 0, 0));
    holder->RotateAboutCenter(30.0, 30.0, CZM_TransformFlags::Store);
    Page().GetSelection().Clear();
    Page().GetSelection().Add(holder, false, true);
    // A copy, taken while the inner square still exists. The dialog replaces that object, so inner
    // is not used after this line.
    const CZM_Bounds shown = inner->GetTightBox();
    // All angles 0: the identity, so the result must stand exactly where the turned square showed.
    Run<CZM_TalvoFxDialog_Perspective>([](CZM_DialogDriver& d) { d.Click(kOk); });
    ASSERT_EQ(holder->GetChildCount(), 1);
    // The group still has exactly one child, now the result. Measuring it inside the turned group
    // shows that the 30 degrees were applied neither twice nor not at all.
    const CZM_Bounds& box = holder->GetChild(0)->GetTightBox();
    EXPECT_NEAR(box.left, shown.left, 0.5);
    EXPECT_NEAR(box.top, shown.top, 0.5);
    EXPECT_NEAR(box.right, shown.right, 0.5);
    EXPECT_NEAR(box.bottom, shown.bottom, 0.5);
}

TEST_F(FxDialogTest, ARefusedWholeNumberPutsTheStoredOneBack)
{
    Run<CZM_TalvoFxDialog_BarrelDistortion>([](CZM_DialogDriver& d) {
        d.Type(FourCharCode("eThr"), "40");
        // Update stores 40 as the last accepted value. The 150 that follows is refused, and the
        // field falls back to 40 instead of being cut to a limit as in the bulge dialog.
        d.Click(kUpdate);
        d.Type(FourCharCode("eThr"), "150");
        d.Click(kLive);  // the field loses the focus
        EXPECT_EQ(d.Text(FourCharCode("eThr")), "40");
        d.Click(kCancel);
    });
}

}  // namespace
