// The line fill and pierce dialogs over a real document: previews build the decoration, OK keeps
// it as one undo step, Cancel leaves page and history as they were, and a bad spacing keeps the
// dialog open.
#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/dialogs/talvo_line_fill_dialog.h"
#include "properties/dialogs/talvo_pierce_dialog.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Scripts the line fill and pierce dialogs against a fake workspace that holds one 2 x 1 inch
// rectangle, then checks the settings left on that rectangle and the undo steps added. Run
// registers a test's script before the dialog goes modal; the script works the controls and closes
// the window, and the checks follow. Script and checks reach the rectangle through the page's
// selection, so it must stay selected. Steps are counted from a baseline read after the rectangle
// was placed.
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kPreview = FourCharCode("bPrv");
constexpr std::uint32_t kSpacing = FourCharCode("eSpc");
constexpr std::uint32_t kAngle = FourCharCode("eAng");
constexpr std::uint32_t kHatches = FourCharCode("eHat");

class DecorationDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(
            workspace.PlaceObject(marlo::test::MakeRectInches(1, 1, 3, 2), CZM_PlaceFlags::None, 0, 0));
        // Read after placing, so that whatever steps the placing itself adds stay out of
        // StepsAdded().
        placed = workspace.undoStepsAdded;
    }
    // Looks the object up anew on each call, so no test keeps a pointer to it across an undo. The
    // first selected entry is dereferenced unchecked: the selection must not be empty.
    CZM_TalvoObject& Shape() { return *workspace.GetCurrentPage()->GetSelection().GetAt(0); }
    template <typename Dialog> std::int32_t Run(const std::function<void(CZM_DialogDriver&, Dialog&)>& script)
    {
        Dialog dialog(workspace);
        // Has to come before Run(), which does not return until the dialog closes. The lambda may
        // hold references to the dialog and the script because both outlive the modal run.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }

    CZM_FakeWorkspace workspace;
    int placed = 0;
};

}  // namespace

TEST_F(DecorationDialogTest, LineFillOkBuildsTheHatchAsOneStep)
{
    const std::int32_t result
        = Run<CZM_TalvoLineFillDialog>([&](CZM_DialogDriver& d, CZM_TalvoLineFillDialog&) {
              // rfind with position 0 can only match at the very start, so this is a prefix test
              // that ignores whatever follows the digits.
              EXPECT_EQ(d.Text(kSpacing).rfind("0.050", 0), 0u) << d.Text(kSpacing);  // the defaults
              EXPECT_EQ(d.Text(kAngle), "0");
              d.Type(kSpacing, "0.1");
              d.Type(kAngle, "450");
              d.Type(kHatches, "1");
              // Live preview is off: typing changes nothing on the page.
              d.Type(kSpacing, "0.1");
              EXPECT_EQ(Shape().GetLineFillSettings(), nullptr);
              d.Click(kOk);
          });
    EXPECT_EQ(result, kOk);
    const CZM_TalvoLineFillSettings* settings = Shape().GetLineFillSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_DOUBLE_EQ(settings->spacing, 0.1);
    EXPECT_EQ(settings->angle, 90.0);  // 450 taken modulo 360
    EXPECT_EQ(settings->extraDirections, 1);
    EXPECT_NE(Shape().GetLineFillObject(), nullptr);
    EXPECT_EQ(StepsAdded(), 1);
    // The settings pointer belongs to the state being undone, so the check after this asks the
    // page again instead of reusing it.
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(workspace.GetCurrentPage()->GetSelection().GetAt(0)->GetLineFillSettings(), nullptr);
}

TEST_F(DecorationDialogTest, LineFillLivePreviewAndCancel)
{
    Run<CZM_TalvoLineFillDialog>([&](CZM_DialogDriver& d, CZM_TalvoLineFillDialog&) {
        d.Click(FourCharCode("cPrv"));  // switching live preview on previews at once
        EXPECT_NE(Shape().GetLineFillSettings(), nullptr);
        d.Type(kAngle, "30");
        // Leaving the field with Tab is what ends the edit; the preview must hold the 30 by the
        // next line.
        d.PressKey(Qt::Key_Tab);
        ASSERT_NE(Shape().GetLineFillSettings(), nullptr);
        EXPECT_EQ(Shape().GetLineFillSettings()->angle, 30.0);
        d.Click(kCancel);
    });
    EXPECT_EQ(Shape().GetLineFillSettings(), nullptr);
    // Wider than the check before it: no decoration of another sort may remain either.
    EXPECT_FALSE(Shape().HasDecorations());
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(DecorationDialogTest, ABadSpacingKeepsEitherDialogOpen)
{
    bool lineFillOpen = false;
    Run<CZM_TalvoLineFillDialog>([&](CZM_DialogDriver& d, CZM_TalvoLineFillDialog& dialog) {
        // Zero is the value to refuse, and both the preview and OK are tried with it.
        d.Type(kSpacing, "0");
        d.Click(kPreview);
        d.Click(kOk);
        // Read inside the script, straight after OK: once Run returns, the dialog has closed in
        // either case.
        lineFillOpen = dialog.IsOpen();
        d.Click(kCancel);
    });
    bool pierceOpen = false;
    Run<CZM_TalvoPierceDialog>([&](CZM_DialogDriver& d, CZM_TalvoPierceDialog& dialog) {
        d.Type(kSpacing, "0");
        d.Click(kOk);
        pierceOpen = dialog.IsOpen();
        // This run leaves by the close box and the one before by Cancel; the checks at the end
        // cover both together.
        d.CloseBox();
    });
    EXPECT_TRUE(lineFillOpen);
    EXPECT_TRUE(pierceOpen);
    EXPECT_FALSE(Shape().HasDecorations());
    EXPECT_EQ(StepsAdded(), 0);
}

TEST_F(DecorationDialogTest, PierceTakesTheDocumentUnitAndKeepsOneStep)
{
    // Set before the dialog exists, because the field must already show millimetres when the
    // script starts.
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    Run<CZM_TalvoPierceDialog>([&](CZM_DialogDriver& d, CZM_TalvoPierceDialog&) {
        // The millimetre default is a round value of its own; 0.05 inch converted would read
        // 1.270.
        EXPECT_EQ(d.Text(kSpacing).rfind("1.000", 0), 0u) << d.Text(kSpacing);  // not 0.05 inch
        d.Type(kSpacing, "2");
        d.Click(kPreview);
        EXPECT_NE(Shape().GetPierceSettings(), nullptr);
        d.Click(kOk);
    });
    ASSERT_NE(Shape().GetPierceSettings(), nullptr);
    // Settings hold inches whatever unit the field shows: 2 mm is stored as about 0.0787.
    EXPECT_DOUBLE_EQ(Shape().GetPierceSettings()->spacing, 2.0 / 25.4);
    EXPECT_EQ(StepsAdded(), 1);
}

namespace {

// The two boxes of the line fill window: alternate turns every other hatch line round, keep
// outline adds the object's own outline to the fill. Lines a quarter inch apart across the 2 x 1
// inch box.
TEST_F(DecorationDialogTest, LineFillBoxesTurnTheLinesAndKeepTheOutline)
{
    struct Case {
        const char* name;
        // Each click flips a box from its state at opening, where alternate is on and keep outline
        // is off.
        std::vector<std::uint32_t> clicked;
        bool alternate, keepOutline;
    };
    const std::vector<Case> cases = {
        {"as it opens", {}, true, false},
        {"one way", {FourCharCode("cAlt")}, false, false},
        {"with the outline", {FourCharCode("cKep")}, true, true},
    };
    // Carries the path count of the latest row without an outline to the row with one, so that row
    // must come after a plain one.
    int plainPaths = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run<CZM_TalvoLineFillDialog>([&c](CZM_DialogDriver& d, CZM_TalvoLineFillDialog&) {
                      EXPECT_TRUE(d.Type(kSpacing, "0.25"));
                      for (const std::uint32_t box : c.clicked) {
                          EXPECT_TRUE(d.Click(box));
                      }
                      EXPECT_TRUE(d.Click(kOk));
                  }),
                  kOk);
        const CZM_TalvoLineFillSettings* settings = Shape().GetLineFillSettings();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->alternate, c.alternate);
        EXPECT_EQ(settings->keepOutline, c.keepOutline);
        const CZM_TalvoObject* fill = Shape().GetLineFillObject();
        ASSERT_NE(fill, nullptr);
        // Which way each open hatch line runs: +1 left to right, -1 back.
        std::vector<int> ways;
        int paths = 0;
        for (const CZM_TalvoPath* path : fill->GetPathList().Paths()) {
            ++paths;
            // A closed path is an outline and has no direction to record; two nodes are the least
            // that give a start and an end.
            if (!path->IsClosed() && path->GetNodeCount() >= 2) {
                // Comparing x alone needs lines that run across, as they do at the default angle
                // of 0.
                ways.push_back(path->GetNode(path->GetNodeCount() - 1)->x > path->GetNode(0)->x ? 1 : -1);
            }
        }
        // Three lines are needed to compare the first with its neighbour and with the next but
        // one.
        ASSERT_GE(ways.size(), 3u);
        // Alternating lines give +1, -1, +1 or the reverse; with the box off, all three agree.
        EXPECT_EQ(ways[1] != ways[0], c.alternate);
        EXPECT_EQ(ways[2], ways[0]);
        if (c.keepOutline) {
            EXPECT_EQ(paths, plainPaths + 1);
        } else {
            plainPaths = paths;
        }
        // Takes the fill off again, so that each row opens the dialog on a bare rectangle.
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    }
}

}  // namespace
