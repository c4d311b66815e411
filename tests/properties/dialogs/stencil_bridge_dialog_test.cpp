// The bridge line window driven as a user would: lines placed, moved and removed with the mouse in
// the placement area by the pressed mode, a guide while the button is held, the bridge width, and
// OK and Cancel that leave page and history as they were.
#include "document/operations/object_utils_stencil_bridge_box.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "properties/dialogs/stencil_bridge_dialog.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Dialog = CZM_TalvoStencilBridgeDialog;
using Preview = CZM_TalvoControlStencilBridgePreview;
// Drives the modal bridge line window from inside its own event loop and checks the stencil box,
// the pixels of the placement picture and the page behind it. Each test hands a script to Run,
// which opens the window over the current selection; the script works through the dialog driver
// and synthetic mouse events and has to end by closing the window, since Run returns only then.
// Page objects are built in page units, inches times kU, while the stencil box, the bridge width
// and the mouse positions here are in inches.
constexpr double kU = CZM_TalvoObject::kUnitsPerInch;

/// Two one-inch squares on the page, x 1..2 and 3..4, y 1..2, both selected.
class StencilBridgeDialogTest : public ::testing::Test {
protected:
    // Builds the page that the expected numbers rest on: together the squares span 1 to 4 across
    // and 1 to 2 down, with a gap from 2 to 3 that lines can cross.
    void SetUp() override
    {
        CZM_TalvoPage& page = *workspace.GetCurrentPage();
        for (double left : {1.0, 3.0}) {
            auto shape = std::make_unique<CZM_TalvoObjectShape>();
            shape->GetPathList().AddRectangle(CZM_Bounds {left * kU, kU, (left + 1) * kU, 2 * kU});
            // The raw pointer is taken before the move, because the unique_ptr is empty afterwards
            // and the selection still needs the object.
            CZM_TalvoObject* placed = shape.get();
            ASSERT_TRUE(page.AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr));
            page.GetSelection().Add(placed, false, false);
        }
    }

    // Gives back the window's answer, so a test can check how it was closed. The script gets the
    // dialog for its state and the driver for its controls.
    std::int32_t Run(const std::function<void(Dialog&, CZM_DialogDriver&)>& script)
    {
        Dialog dialog(workspace, workspace.GetCurrentPage()->GetSelection().Objects());
        // Registered before Run, which blocks until the window closes. Capturing by reference is
        // fine here because dialog and script both outlive that call.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(dialog, d); });
        return dialog.Run();
    }

    /// The left button pressed at the first point, moved to the second and released there
    /// (inches), as mouse events on the placement area.
    static void Drag(Dialog& dialog, double x0, double y0, double x1, double y1,
                     const std::function<void()>& whileHeld = {})
    {
        Preview& preview = dialog.GetPlacement();
        QWidget* widget = preview.GetWidget();
        ASSERT_NE(widget, nullptr);
        const auto send
            = [&](QEvent::Type type, double x, double y, Qt::MouseButton button, Qt::MouseButtons held) {
                  int px = 0;
                  int py = 0;
                  preview.DocumentToPixel(x, y, px, py);
                  const QPointF at(px, py);
                  // Follows Qt's convention: the button is the one that caused the event, none for
                  // a move, and the held set is the state after it. So the press already lists the
                  // left button as held and the release no longer does.
                  QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
                  // sendEvent delivers at once, so the handler has finished before the next step
                  // looks at the result, and the event can live on the stack.
                  QCoreApplication::sendEvent(widget, &event);
              };
        send(QEvent::MouseButtonPress, x0, y0, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, x1, y1, Qt::NoButton, Qt::LeftButton);
        if (whileHeld) {
            whileHeld();
        }
        send(QEvent::MouseButtonRelease, x1, y1, Qt::LeftButton, Qt::NoButton);
    }

    /// The packed 0x00BBGGRR colour of a pixel of the placement picture.
    static std::uint32_t PixelAt(Dialog& dialog, int x, int y)
    {
        CZM_DrawContext& picture = dialog.GetPlacement().GetSurface();
        // Pending drawing has to reach the memory before the bytes are read.
        picture.Flush();
        const auto pixels = picture.GetPixels();
        // The stride counts bytes per row and a pixel takes four: with a stride of 400, pixel (5,
        // 2) starts at 2 * 400 + 5 * 4 = 820. Nothing checks the range, so the caller must pass a
        // point within the picture.
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.GetStride())
            + static_cast<std::size_t>(x) * 4;
        // Memory holds blue, green, red, so the bytes are swapped into place: 00 00 FF gives
        // 0x0000FF, which is red in this packing. Greys such as 0x303030 read the same either way.
        return pixels[at + 2] | (pixels[at + 1] << 8) | (pixels[at] << 16);
    }

    /// The page's objects and their boxes, to compare before and after.
    std::vector<std::pair<int, CZM_Bounds>> PageState()
    {
        std::vector<std::pair<int, CZM_Bounds>> state;
        for (const auto& child : workspace.GetCurrentPage()->GetRoot().Children()) {
            state.emplace_back(child->GetId(), child->GetTightBox());
        }
        return state;
    }

    // GoogleTest builds a new fixture for each test, so page, selection and counters do not carry
    // over from one to the next.
    CZM_FakeWorkspace workspace;
};

}  // namespace

TEST_F(StencilBridgeDialogTest, OpensWithTheBoxAroundTheSelectionHorizontalInvertAndHalfAnInch)
{
    EXPECT_EQ(Run([](Dialog& dialog, CZM_DialogDriver& d) {
                  EXPECT_EQ(d.Text(Dialog::kWidth), "0.50");
                  EXPECT_TRUE(d.IsChecked(Dialog::kAlign));
                  EXPECT_FALSE(d.IsChecked(Dialog::kAngle));
                  EXPECT_EQ(dialog.GetMode(), Dialog::HorizontalInvert);
                  for (const Dialog::ModeButton& button : Dialog::kModeButtons) {
                      EXPECT_EQ(d.IsChecked(button.signature), button.mode == Dialog::HorizontalInvert);
                  }
                  const CZM_TalvoObjectStencilBox* box = dialog.GetBox();
                  ASSERT_NE(box, nullptr);
                  EXPECT_STREQ(box->GetName().GetText(), "<Stencil>");
                  // The box stands 0.2 inch outside the selection on each side: 1 - 0.2 = 0.8 at
                  // the left and top, 4 + 0.2 = 4.2 at the right, 2 + 0.2 = 2.2 at the bottom.
                  EXPECT_NEAR(box->GetX1(), 0.8, 1e-9);
                  EXPECT_NEAR(box->GetY1(), 0.8, 1e-9);
                  EXPECT_NEAR(box->GetX2(), 4.2, 1e-9);
                  EXPECT_NEAR(box->GetY2(), 2.2, 1e-9);
                  const auto* help = qobject_cast<QTextBrowser*>(d.Find(Dialog::kHelp));
                  ASSERT_NE(help, nullptr);
                  // Only the end of the path is compared, so the folder the help is installed in
                  // does not matter.
                  EXPECT_TRUE(help->source().path().endsWith("Hints/Weeding/weeding.html"));
                  d.Click(CommonCommand::Cancel);
              }),
              DialogResult::Cancel);
}

TEST_F(StencilBridgeDialogTest, EachModeButtonPressesOnlyItselfAndChoosesWhatAReleasePlaces)
{
    struct Case {
        const char* name;
        std::uint32_t button;
        int mode;
        bool horizontal;
        // Empty for the two remove modes, which place no line and so have no kind; they also count
        // as not horizontal.
        std::optional<CZM_StencilLineKind> kind;
    };
    const Case cases[] = {
        {"bWnh", FourCharCode("bWnh"), 0, true, CZM_StencilLineKind::Normal},
        {"bWih", FourCharCode("bWih"), 1, true, CZM_StencilLineKind::Invert},
        {"bWsh", FourCharCode("bWsh"), 3, true, CZM_StencilLineKind::Short},
        {"bWnv", FourCharCode("bWnv"), 4, false, CZM_StencilLineKind::Normal},
        {"bWiv", FourCharCode("bWiv"), 5, false, CZM_StencilLineKind::Invert},
        {"bWsv", FourCharCode("bWsv"), 7, false, CZM_StencilLineKind::Short},
        {"bWfr", FourCharCode("bWfr"), 8, false, std::nullopt},
        {"bWrm", FourCharCode("bWrm"), 9, false, std::nullopt},
    };
    Run([&](Dialog& dialog, CZM_DialogDriver& d) {
        for (const Case& c : cases) {
            ASSERT_TRUE(d.Click(c.button)) << c.name;
            EXPECT_EQ(dialog.GetMode(), c.mode) << c.name;
            EXPECT_EQ(dialog.IsHorizontalMode(), c.horizontal) << c.name;
            EXPECT_EQ(dialog.GetLineKind(), c.kind) << c.name;
            // Going over the whole button table shows that the click also released the button
            // pressed in the round before.
            for (const Dialog::ModeButton& other : Dialog::kModeButtons) {
                EXPECT_EQ(d.IsChecked(other.signature), other.signature == c.button) << c.name << " pressed";
            }
        }
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(StencilBridgeDialogTest, AClickPlacesALineDraggingMovesItAndARemoveModeOnlyDeletes)
{
    Run([](Dialog& dialog, CZM_DialogDriver& d) {
        // A reference to the dialog's own box, not a copy, so every check below sees the effect of
        // the drag just made.
        const CZM_TalvoObjectStencilBox& box = *dialog.GetBox();
        d.Click(FourCharCode("bWnh"));
        Drag(dialog, 2.5, 1.5, 2.5, 1.5);
        ASSERT_EQ(box.HorizontalLines().size(), 1u);
        const CZM_TalvoStencilLine& placed = *box.HorizontalLines().front();
        EXPECT_NEAR(placed.y, 1.5, 0.02);
        EXPECT_EQ(placed.Kind(), CZM_StencilLineKind::Normal);
        // At y 1.5 the line is open from 0.8 to 1, from 2 to 3 and from 4 to 4.2; three stretches
        // with two ends each make six.
        EXPECT_EQ(placed.segments.size(), 6u) << "box edge, between the squares, box edge";

        // Picked up and put down lower, the line takes the pressed mode's kind.
        d.Click(FourCharCode("bWih"));
        // The press at x 0.9 lies in the margin between the box edge at 0.8 and the first square,
        // on the line placed before. The count staying at one shows that the line was picked up
        // rather than a second one added.
        Drag(dialog, 0.9, 1.5, 0.9, 1.8);
        ASSERT_EQ(box.HorizontalLines().size(), 1u);
        EXPECT_NEAR(box.HorizontalLines().front()->y, 1.8, 0.02);
        EXPECT_EQ(box.HorizontalLines().front()->Kind(), CZM_StencilLineKind::Invert);

        d.Click(FourCharCode("bWsv"));
        Drag(dialog, 2.5, 1.2, 2.5, 1.2);
        ASSERT_EQ(box.VerticalLines().size(), 1u);
        EXPECT_EQ(box.VerticalLines().front()->Kind(), CZM_StencilLineKind::Short);
        // Released beyond the box, a vertical line is not placed.
        Drag(dialog, 0.5, 1.2, 0.5, 1.2);
        EXPECT_EQ(box.VerticalLines().size(), 1u);

        // A remove mode deletes the line under the click and places none.
        d.Click(FourCharCode("bWrm"));
        // The point is on the horizontal line, now at 1.8, and far from the vertical one at 2.5,
        // which must survive.
        Drag(dialog, 0.9, 1.8, 0.9, 1.8);
        EXPECT_TRUE(box.HorizontalLines().empty());
        EXPECT_EQ(box.VerticalLines().size(), 1u);
        d.Click(FourCharCode("bWfr"));
        // The other remove mode is tried on the vertical line, so between them the two modes
        // delete a line of each direction.
        Drag(dialog, 2.5, 1.0, 2.5, 1.0);
        EXPECT_TRUE(box.VerticalLines().empty());
        EXPECT_EQ(dialog.GetPlacement().GetState(), Preview::State::Idle);

        d.Click(FourCharCode("bWnv"));
        Drag(dialog, 1.5, 1.0, 1.5, 1.0);
        // Two inches from the first line, so this press places a second one instead of picking up
        // the first.
        Drag(dialog, 3.5, 1.0, 3.5, 1.0);
        EXPECT_EQ(box.VerticalLines().size(), 2u);
        d.Click(Dialog::kRemoveAll);
        EXPECT_TRUE(box.VerticalLines().empty());
        EXPECT_NEAR(box.GetX2(), 4.2, 1e-9) << "the box stays";
        d.Click(CommonCommand::Ok);
    });
}

TEST_F(StencilBridgeDialogTest, WhileHeldAGuideFollowsThePointerAndThePictureShowsNoDesign)
{
    Run([](Dialog& dialog, CZM_DialogDriver& d) {
        Preview& preview = dialog.GetPlacement();
        int px = 0;
        int py = 0;
        preview.DocumentToPixel(1.5, 1.5, px, py);
        // The point is the middle of the left square, where a drawn design would show.
        EXPECT_EQ(PixelAt(dialog, px, py), 0x303030u) << "only the background, over a square too";

        // A width of 0.4 puts the edge marks 0.2 inch either side of the pointer: 1.5 - 0.2 = 1.3
        // and 1.5 + 0.2 = 1.7, the two rows worked out below.
        d.Type(Dialog::kWidth, "0.4");
        int above = 0;
        int below = 0;
        preview.DocumentToPixel(2.5, 1.3, px, above);
        preview.DocumentToPixel(2.5, 1.7, px, below);
        preview.DocumentToPixel(2.5, 1.5, px, py);
        Drag(dialog, 2.5, 1.5, 2.5, 1.5, [&] {
            EXPECT_EQ(preview.GetState(), Preview::State::Tracking);
            // Column 5 is close to the picture's left edge and far from the pointer, so finding
            // the guide there shows that it runs across and is not just a mark at the pointer.
            EXPECT_EQ(PixelAt(dialog, 5, py), 0xC8C8C8u) << "the guide across the width";
            // Within a pixel: the pointer goes to inches and back.
            const auto redRowNear = [&](int row) {
                return PixelAt(dialog, px, row - 1) == 0x0000FFu || PixelAt(dialog, px, row) == 0x0000FFu
                    || PixelAt(dialog, px, row + 1) == 0x0000FFu;
            };
            EXPECT_TRUE(redRowNear(above)) << "half the width above";
            EXPECT_TRUE(redRowNear(below)) << "half the width below";
            // Halfway between the guide and the upper red row the background still shows: the
            // bridge is marked by its edges, not filled.
            EXPECT_EQ(PixelAt(dialog, px, (py + above) / 2), 0x303030u);
        });
        EXPECT_EQ(PixelAt(dialog, 5, py), 0x303030u) << "the guide goes with the release";

        d.Click(FourCharCode("bWnv"));
        preview.DocumentToPixel(3.5, 1.5, px, py);
        Drag(dialog, 3.5, 1.5, 3.5, 1.5, [&] {
            EXPECT_EQ(PixelAt(dialog, px, 5), 0xC8C8C8u) << "a vertical guide over the height";
            // The same column that held the horizontal guide stays background, so the vertical
            // mode replaces that guide rather than adding to it.
            EXPECT_EQ(PixelAt(dialog, 5, py), 0x303030u);
        });
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(StencilBridgeDialogTest, TheWidthTakesEveryReadableEdit)
{
    Run([](Dialog& dialog, CZM_DialogDriver& d) {
        d.Type(Dialog::kWidth, "0.75");
        EXPECT_DOUBLE_EQ(dialog.GetBridgeWidth(), 0.75) << "taken while typing";
        d.Type(Dialog::kWidth, "");
        // Tab leaves the field, so the old width has to survive both the emptied text and the loss
        // of focus.
        d.PressKey(Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(dialog.GetBridgeWidth(), 0.75) << "an empty field changes nothing";
        d.Type(Dialog::kWidth, "-1");
        // The minus is dropped and the digit kept, so "-1" ends as a width of 1 rather than being
        // refused.
        EXPECT_EQ(d.Text(Dialog::kWidth), "1") << "a width has no sign";
        EXPECT_DOUBLE_EQ(dialog.GetBridgeWidth(), 1.0);
        d.Click(CommonCommand::Cancel);
    });
}

TEST_F(StencilBridgeDialogTest, OkCancelAndTheCloseBoxLeavePageAndHistoryAsTheyWere)
{
    const auto before = PageState();
    // The counters are noted after SetUp and compared with these values, not with zero, so
    // whatever building the page added does not count against the window.
    const int steps = workspace.undoStepsAdded;
    const int notices = workspace.modifiedNotices;
    const std::function<void(CZM_DialogDriver&)> closes[] = {
        [](CZM_DialogDriver& d) { d.Click(CommonCommand::Ok); },
        [](CZM_DialogDriver& d) { d.Click(CommonCommand::Cancel); },
        [](CZM_DialogDriver& d) { d.CloseBox(); },
    };
    // Paired by index with the closes above. The close box answers None, which keeps it apart from
    // Cancel.
    const std::int32_t answers[] = {DialogResult::Ok, DialogResult::Cancel, DialogResult::None};
    for (std::size_t i = 0; i < std::size(closes); ++i) {
        EXPECT_EQ(Run([&](Dialog& dialog, CZM_DialogDriver& d) {
                      d.Click(FourCharCode("bWnh"));
                      Drag(dialog, 2.5, 1.5, 2.5, 1.5);
                      // The preview button is pressed with a line in place, so the checks below
                      // cover its effect on the page as well as that of closing.
                      d.Click(Dialog::kPreview);
                      closes[i](d);
                  }),
                  answers[i]);
        // The rounds share one workspace and one starting state, so a change left by an earlier
        // round would also fail the later ones.
        EXPECT_EQ(PageState(), before) << i;
        EXPECT_EQ(workspace.GetCurrentPage()->GetSelection().Objects().size(), 2u) << i;
        EXPECT_EQ(workspace.undoStepsAdded, steps) << i;
        EXPECT_EQ(workspace.modifiedNotices, notices) << i;
    }
}

TEST_F(StencilBridgeDialogTest, AnEmptySelectionOpensABoxOfNothingThatTakesNoLine)
{
    // The squares stay on the page and only the selection is emptied, which shows that the box is
    // measured from the selection.
    workspace.GetCurrentPage()->GetSelection().Clear();
    Run([](Dialog& dialog, CZM_DialogDriver& d) {
        EXPECT_EQ(dialog.GetBox()->GetX2(), 0.0);
        // This point takes a line when the squares are selected; here it lies outside a box whose
        // right edge is at 0.
        Drag(dialog, 2.5, 1.5, 2.5, 1.5);
        EXPECT_TRUE(dialog.GetBox()->HorizontalLines().empty());
        d.Click(CommonCommand::Ok);
    });
}
