// The trace dialog over a real document: a traced logo lands on its picture (with and without the
// crop), a chosen file is sized by its own resolution, OK is one undo step, Cancel leaves page and
// settings as they were, and the dialog refuses what it cannot trace with a message.
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/images/png_image.h"
#include "geometry/math/matrix.h"
#include "imaging/views/trace_dialog.h"
#include "imaging/views/trace_test_pictures.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"
#include "support/watched_pipe.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The signatures by which the driver finds the controls. kOk has a second use: Run returns it, as
// a signed number, when OK closed the dialog.
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kMode = FourCharCode("mMod");
// One field with two meanings: the black and white threshold in the mode the dialog opens in,
// where it starts at 127, and the number of colours in mode 1.
constexpr std::uint32_t kLevel = FourCharCode("eAub");
constexpr std::uint32_t kCrop = FourCharCode("bCrp");
constexpr std::uint32_t kBrowse = FourCharCode("bAui");
constexpr std::uint32_t kPutBack = FourCharCode("bDef");
constexpr std::uint32_t kSaveSvg = FourCharCode("bAus");
constexpr std::uint32_t kPickColor = FourCharCode("bCol");
constexpr std::uint32_t kKeepImage = FourCharCode("cImg");

// The centre pixel (120, 80) has to stay in the gap between the blocks, x 80 to 150, because the
// dialog takes its first picked colour from there and a test expects white.
constexpr int kWidth = 240;
constexpr int kHeight = 160;
// The logo: two dark blocks on white, in image pixels {left, top, right, bottom}.
constexpr ZM_TraceRect kBlockA {20, 30, 80, 90};
// Right and bottom are exclusive, so this block is 70 by 100 pixels. Together the blocks span x 20
// to 220 and y 30 to 140, 200 by 110 pixels, and the size checks below are worked out from that.
constexpr ZM_TraceRect kBlockB {150, 40, 220, 140};

// The resolution changes how large the logo lies on the page, not its pixels, so one drawing
// serves the tests at 72, 96 and 100 dots per inch.
CZM_Image Logo(int resolution)
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(kWidth, kHeight, 24));
    image.Fill(0xFFFFFF);
    auto pixels = image.GetPixels();
    for (const ZM_TraceRect& block : {kBlockA, kBlockB}) {
        for (int y = block.top; y < block.bottom; ++y) {
            for (int x = block.left; x < block.right; ++x) {
                // Rows are stepped by GetRowBytes rather than by 240 * 3, so padding at the end of
                // a row would not shift the blocks.
                std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 3;
                // The first and third bytes differ widely, 30 against 150, so the blocks are no
                // grey. ShowsThePictureAt tells the picture from its black and white by that
                // difference.
                p[0] = 30;
                p[1] = 40;
                p[2] = 150;
            }
        }
    }
    image.SetResolution(resolution, resolution);
    return image;
}

/// The dialog with the file choosers answered by the test.
class ScriptedTraceDialog : public CZM_TalvoTrace4Dialog {
public:
    using CZM_TalvoTrace4Dialog::CZM_TalvoTrace4Dialog;
    // Handed back as they stand when the dialog asks for a file; left empty, the dialog gets no
    // path.
    std::optional<CZM_FilePath> imageFile;
    std::optional<CZM_FilePath> svgFile;
    std::string proposedSvgName;

protected:
    std::optional<CZM_FilePath> AskImageFile() override { return imageFile; }
    std::optional<CZM_FilePath> AskSvgPath(const std::string& proposedName) override
    {
        proposedSvgName = proposedName;
        return svgFile;
    }
};

/// Answers the next message box and keeps its text.
void CatchMessage(std::string& text)
{
    // Arm this before the click that raises the box, since the box is modal and waits for its
    // answer. The text is written through a reference, so the caller's string has to outlive the
    // box. If some other window opens, the string stays as it was and OK is clicked all the same.
    CZM_DialogDriver::WhenModalOpens([&text](CZM_DialogDriver& d) {
        if (auto* box = qobject_cast<QMessageBox*>(d.Window())) {
            text = box->informativeText().toStdString();
        }
        d.Click(kOk);
    });
}

class TraceDialogTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the tests can use the picture
    // without checking it.
    void SetUp() override
    {
        auto object = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(object->SetImage(Logo(100), CZM_SetImageFlags::Store));
        ASSERT_TRUE(object->SetPosition(1, 1));
        // Taken before the move below, which leaves the local pointer empty and gives the object
        // away.
        picture = object.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
        // Placing the picture may itself count as undo steps, so counting starts from here.
        placed = workspace.undoStepsAdded;
    }

    // Runs one dialog from opening to closing. Each call makes a new dialog over the same
    // workspace and settings, so what OK stores is there for the next call. The script runs while
    // the dialog is open and has to close it with OK or Cancel.
    std::int32_t Run(const std::function<void(CZM_DialogDriver&, ScriptedTraceDialog&)>& script)
    {
        ScriptedTraceDialog dialog(workspace, settings);
        // The paths are copied as the call starts, so a test sets the fixture's imageFile and
        // svgFile before it calls Run.
        dialog.imageFile = imageFile;
        dialog.svgFile = svgFile;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        const std::int32_t result = dialog.Run();
        proposedSvgName = dialog.proposedSvgName;
        return result;
    }
    // Counts from the last value of placed; a test that goes several rounds sets placed anew after
    // its undo.
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }
    /// The object OK placed: the selection's first object.
    CZM_TalvoObject* Placed() const
    {
        const auto& objects = workspace.GetCurrentPage()->GetSelection().Objects();
        // Null when nothing is selected. If OK placed nothing, the old picture could still be the
        // first object, so some tests also check that the result is not the picture.
        return objects.empty() ? nullptr : objects.front();
    }
    /// Where an image pixel of the selected picture lies on the page.
    CZM_PointD OnPicture(double x, double y) const
    {
        // Reads the picture as it is now, so the tests call this before OK puts the trace in its
        // place.
        CZM_Matrix full;
        picture->GetFullTransform(full);
        return full.Map({x, y});
    }
    void ExpectBox(const CZM_Bounds& box, CZM_PointD topLeft, CZM_PointD bottomRight) const
    {
        // At 72 dots per inch a pixel is 4/3 of a unit, which makes 96 units to the inch. At this
        // picture's 100 a pixel is 0.96 units, and 1.01 leaves 0.05 to spare.
        constexpr double kPixel = 1.01;  // one image pixel at this picture's scale, and a little
        EXPECT_NEAR(box.left, topLeft.x, kPixel);
        EXPECT_NEAR(box.top, topLeft.y, kPixel);
        EXPECT_NEAR(box.right, bottomRight.x, kPixel);
        EXPECT_NEAR(box.bottom, bottomRight.y, kPixel);
    }
    // The file name matters as well as the content: the dialog shows it, and the placed trace is
    // named after it.
    std::filesystem::path WriteLogoPng(int resolution)
    {
        const std::filesystem::path path = temp.path() / "logo.png";
        CZM_Image logo = Logo(resolution);
        CZM_ImagePng png;
        png.CopyFrom(logo);
        EXPECT_TRUE(png.SavePng(path));
        return path;
    }

    marlo::test::TempDir temp;
    CZM_FakeWorkspace workspace;
    CZM_TraceSettingsStore settings;
    // Borrowed, since SetUp gave the object to the workspace. A trace takes it off the page, so a
    // test that goes on after an undo fetches the picture from the page again.
    CZM_TalvoObjectImage* picture = nullptr;
    int placed = 0;
    std::optional<CZM_FilePath> imageFile;
    std::optional<CZM_FilePath> svgFile;
    std::string proposedSvgName;
};

TEST_F(TraceDialogTest, OpensOnTheSelectedPictureWithItsTraceShown)
{
    std::string name;
    std::string size;
    std::string level;
    bool current = false;
    // Starts at a value other than white, so the check below fails if the script never ran.
    std::uint32_t picked = 1;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
        name = d.Text(FourCharCode("sAui"));
        size = d.Text(FourCharCode("sSiz"));
        level = d.Text(kLevel);
        current = dialog.IsPreviewCurrent() && dialog.GetPreview().GetTraceResult() != nullptr;
        // Read while the dialog is open, because Cancel puts the settings back to what they were
        // before it opened.
        picked = settings.current.pickedColor;
        d.Click(kCancel);
    });
    EXPECT_EQ(name, "(selection)");
    EXPECT_EQ(size, "(240 x 160)");
    EXPECT_EQ(level, "127");
    EXPECT_TRUE(current);
    EXPECT_EQ(picked, 0xFFFFFFu);  // the centre pixel, between the blocks
}

TEST_F(TraceDialogTest, OnAScreenSmallerThanTheWindowItsButtonsStayInSightBesideTheirNote)
{
    // The row of buttons holds a note as well; the window is wider than the test's screen.
    Run([](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        const QRect screen = d.Window()->screen()->availableGeometry();
        // The frame geometry counts the title bar and borders too, so those have to fit on the
        // screen as well.
        EXPECT_TRUE(screen.contains(d.Window()->frameGeometry()));
        for (const std::uint32_t signature : {kOk, kCancel, kPutBack, kSaveSvg}) {
            QWidget* button = d.Find(signature);
            ASSERT_NE(button, nullptr) << FourCharText(signature);
            EXPECT_TRUE(screen.contains(QRect(button->mapToGlobal(QPoint()), button->size())))
                << FourCharText(signature);
            // A button can lie within the screen and still be cut off by its parent or covered by
            // a neighbour. Its visible region would then be smaller than its rectangle.
            EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect()) << FourCharText(signature);
        }
        d.Click(kCancel);
    });
}

TEST_F(TraceDialogTest, OkLaysTheOutlineOnTheSelectedPictureAsOneUndoStep)
{
    // The trace takes the picture's place, so where the blocks lie is read before it goes.
    const CZM_PointD topLeft = OnPicture(kBlockA.left, kBlockA.top);
    const CZM_PointD bottomRight = OnPicture(kBlockB.right, kBlockB.bottom);
    EXPECT_EQ(Run([](CZM_DialogDriver& d, ScriptedTraceDialog&) { d.Click(kOk); }),
              static_cast<std::int32_t>(kOk));
    EXPECT_EQ(StepsAdded(), 1);
    CZM_TalvoObject* result = Placed();
    ASSERT_NE(result, nullptr);
    EXPECT_NE(result->GetKind(), CZM_ObjectKind::Image);
    // The blocks are one result, so its box runs from the corner of the left block, which has the
    // smallest left and top (20, 30), to that of the right one, which has the largest right and
    // bottom (220, 140).
    ExpectBox(result->GetTightBox(), topLeft, bottomRight);

    // One undo has to take the trace away and bring the picture back. A trace left beside the
    // picture would make two children, and a picture not restored would make none.
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_EQ(workspace.GetCurrentPage()->GetRoot().Children().size(), 1u);
}

TEST_F(TraceDialogTest, CroppedTraceLandsOnTheCroppedPartWithAndWithoutTheImage)
{
    const CZM_PointD topLeft = OnPicture(kBlockB.left, kBlockB.top);
    const CZM_PointD bottomRight = OnPicture(kBlockB.right, kBlockB.bottom);
    for (const bool keepImage : {false, true}) {
        SCOPED_TRACE(keepImage ? "keep image" : "outline only");
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        // The second round starts after an undo, so the picture is selected afresh instead of
        // counting on what the undo left selected.
        selection.Clear();
        selection.Add(picture, false, true);
        Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
            if (keepImage) {
                d.Click(kKeepImage);
            }
            d.Click(kCrop);
            // The left edge at 120 falls in the gap between the blocks, so the block at 20 to 80
            // is out and the one at 150 to 220 is wholly in. Writing the rectangle stands in for
            // dragging the handles.
            dialog.CropRect() = {120, 10, 240, 160};  // the right block only
            d.Click(kOk);
        });
        CZM_TalvoObject* result = Placed();
        ASSERT_NE(result, nullptr);
        // The trace takes the picture's place: kept, the picture is in the trace's group only.
        const auto& top = workspace.GetCurrentPage()->GetRoot().Children();
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top.front()->GetKind() == CZM_ObjectKind::Image, false);
        if (keepImage) {
            // The group holds the image first and the outline last. The outline alone is measured,
            // since the whole image would stretch the box beyond the block.
            ASSERT_EQ(result->Children().size(), 2u);
            EXPECT_EQ(result->Children().front()->GetKind(), CZM_ObjectKind::Image);
            result = result->Children().back().get();
        }
        ExpectBox(result->GetTightBox(), topLeft, bottomRight);
        // Undone, the picture is back alone for the next round.
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        // top refers to the root's own list, so it now shows the page after the undo.
        ASSERT_EQ(top.size(), 1u);
        ASSERT_EQ(top.front()->GetKind(), CZM_ObjectKind::Image);
        // The undone page may hold the picture at another address, so the pointer is renewed; the
        // kind was checked just above, which makes the cast valid.
        picture = static_cast<CZM_TalvoObjectImage*>(top.front().get());
    }
}

TEST_F(TraceDialogTest, TransparencyStartsUntickedForAnAlphaChannelThatIsOpaqueThroughout)
{
    for (const bool seeThrough : {false, true}) {
        CZM_ImagePng png;
        png.CopyFrom(Logo(96));
        CZM_Image withAlpha;
        ASSERT_TRUE(withAlpha.Create(kWidth, kHeight, 32));
        const auto from = png.GetPixels();
        auto to = withAlpha.GetPixels();
        // Copies straight through instead of row by row, which works as long as rows have no
        // padding; a 24-bit row is 240 * 3 = 720 bytes, a multiple of four. Pixel 2, for one, goes
        // from bytes 6 to 8 to bytes 8 to 10, with its alpha at 11.
        for (std::size_t i = 0, j = 0; i < from.size(); i += 3, j += 4) {
            std::copy_n(from.data() + i, 3, to.data() + j);
            // The condition groups as (seeThrough && i == 0), so in the second round the top left
            // pixel alone gets alpha 0.
            to[j + 3] = seeThrough && i == 0 ? 0 : 255;  // one see-through pixel, or none
        }
        CZM_ImagePng file;
        file.CopyFrom(withAlpha);
        file.SetHasAlpha(true);
        const std::filesystem::path path = temp.path() / (seeThrough ? "ghost.png" : "opaque.png");
        ASSERT_TRUE(file.SavePng(path));
        imageFile = CZM_FilePath(path);
        bool shown = false;
        // The starting values are the opposite of what the opaque round expects, so a script that
        // did not run cannot pass.
        bool ticked = true;
        Run([&](CZM_DialogDriver& d, ScriptedTraceDialog&) {
            d.Click(kBrowse);
            shown = d.Find(FourCharCode("cAlc"))->isVisibleTo(d.Window());
            ticked = d.IsChecked(FourCharCode("cAlc"));
            d.Click(kCancel);
        });
        EXPECT_TRUE(shown) << seeThrough;
        // The box is offered for both files because both have an alpha channel, but one
        // see-through pixel among 38,400 decides whether it starts ticked.
        EXPECT_EQ(ticked, seeThrough);
    }
}

TEST_F(TraceDialogTest, ChosenFileIsSizedByItsResolutionAndForgetsTheSelection)
{
    imageFile = CZM_FilePath(WriteLogoPng(72));
    Run([](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
        d.Click(kBrowse);
        EXPECT_EQ(dialog.GetSourceKind(), CZM_TraceSourceKind::File);
        EXPECT_EQ(dialog.GetSourceObject(), nullptr);
        EXPECT_EQ(d.Text(FourCharCode("sAui")), "logo.png");
        d.Click(kOk);
    });
    CZM_TalvoObject* result = Placed();
    ASSERT_NE(result, nullptr);
    // 72 dots per inch: a pixel is 4/3 of a unit.
    const CZM_Bounds& box = result->GetTightBox();
    // 200 pixels across make 266.7 units and 110 down make 146.7. The tolerance of 1.4 is a little
    // over one pixel, 1.33 units.
    EXPECT_NEAR(box.right - box.left, (kBlockB.right - kBlockA.left) * 4.0 / 3.0, 1.4);
    EXPECT_NEAR(box.bottom - box.top, (kBlockB.bottom - kBlockA.top) * 4.0 / 3.0, 1.4);
    EXPECT_EQ(result->GetName().str(), "logo.png");
}

// A named pipe chosen as the picture is never opened (it would wait for a writer): the dialog
// says it is no file it can read, and keeps tracing the selected picture.
TEST_F(TraceDialogTest, APipeChosenAsThePictureIsRefusedAndTheSelectedOneStays)
{
    // The name ends like a picture's, so the refusal has to come from what the path is, not from
    // its extension.
    const marlo::test::WatchedPipe pipe(temp.path() / "x.png");
    ASSERT_TRUE(pipe.Made());
    imageFile = CZM_FilePath(pipe.Path());
    std::string message;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
        // Armed inside the script, after the dialog itself has opened, so that it meets the
        // message box and not the dialog.
        CatchMessage(message);
        d.Click(kBrowse);
        EXPECT_EQ(dialog.GetSourceKind(), CZM_TraceSourceKind::Selection);
        EXPECT_EQ(dialog.GetSourceObject(), picture);
        d.Click(kOk);
    });
    EXPECT_EQ(message,
              "\"x.png\" could not be opened: it is a folder, a pipe or a device, not a file that Marlo can "
              "read. Nothing was changed.");
    // The step comes from tracing the selected picture, which shows that the refusal left the
    // dialog in working order.
    EXPECT_EQ(StepsAdded(), 1);
    EXPECT_FALSE(pipe.Opened());
}

TEST_F(TraceDialogTest, CancelLeavesPageAndSettingsAsTheyWere)
{
    // A copy, because the dialog works on settings.current while it is open; the picked colour,
    // for one, is taken from the picture on opening.
    const CZM_TraceSettings before = settings.current;
    Run([](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        d.Choose(kMode, 2);
        d.Type(FourCharCode("eAuc"), "10");
        d.Click(kCancel);
    });
    EXPECT_EQ(StepsAdded(), 0);
    EXPECT_EQ(settings.current.mode, before.mode);
    EXPECT_EQ(settings.current.alphaMax, before.alphaMax);
    EXPECT_EQ(settings.current.pickedColor, before.pickedColor);
}

TEST_F(TraceDialogTest, RefusesWhatItCannotTraceWithAMessageAndStaysOpen)
{
    struct Case {
        const char* name;
        std::function<void(CZM_DialogDriver&, ScriptedTraceDialog&)> setUp;
        const char* message;
    };
    // The two colour counts lie just outside the range 2 to 255. The crop is 70 pixels high but
    // has no width, as left and right are both 50. At level 0 no pixel is dark enough to be ink.
    // Cancel after each case keeps one case's values out of the next.
    const Case cases[] = {
        {"one colour",
         [](CZM_DialogDriver& d, ScriptedTraceDialog&) {
             d.Choose(kMode, 1);
             d.Type(kLevel, "1");
         },
         "The number of colours must be from 2 to 255."},
        {"256 colours",
         [](CZM_DialogDriver& d, ScriptedTraceDialog&) {
             d.Choose(kMode, 1);
             d.Type(kLevel, "256");
         },
         "The number of colours must be from 2 to 255."},
        {"empty crop",
         [](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
             d.Click(kCrop);
             dialog.CropRect() = {50, 50, 50, 120};
         },
         "The crop frame holds no pixels. Drag its handles to take in part of the picture."},
        {"no ink", [](CZM_DialogDriver& d, ScriptedTraceDialog&) { d.Type(kLevel, "0"); },
         "The trace found no outline in this picture."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message;
        bool stayedOpen = false;
        Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
            c.setUp(d, dialog);
            // Lets the events queued by the set-up run first, so that the message caught is the
            // one OK raises.
            QCoreApplication::processEvents();
            CatchMessage(message);
            d.Click(kOk);
            // Read after the message is answered and before Cancel, the one moment that tells a
            // refusal from a dialog that closed.
            stayedOpen = d.Window()->isVisible();
            d.Click(kCancel);
        });
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(StepsAdded(), 0);
    }
}

TEST_F(TraceDialogTest, PutBackShowsTheLevelItOpenedWith)
{
    std::string restored;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        d.Type(kLevel, "60");
        d.Click(kPutBack);
        restored = d.Text(kLevel);
        d.Click(kCancel);
    });
    EXPECT_EQ(restored, "127");
}

TEST_F(TraceDialogTest, PickBesideThePictureEndsThePick)
{
    // Both start at the wrong answer, so the script has to set them for the test to pass.
    bool pickingAfter = true;
    bool levelShown = false;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
        d.Choose(kMode, 2);
        d.Click(kPickColor);
        EXPECT_TRUE(dialog.IsPicking());
        // Calls the preview's handler directly, in the view's own coordinates. A press in the
        // margin hits no image pixel, so there is no colour to take, yet picking still has to
        // stop.
        dialog.GetPreview().OnMouseDown(0, 0);  // the view's corner lies in the margin
        pickingAfter = dialog.IsPicking();
        levelShown = d.Find(kLevel)->isVisibleTo(d.Window());
        d.Click(kCancel);
    });
    EXPECT_FALSE(pickingAfter);
    EXPECT_TRUE(levelShown);
}

TEST_F(TraceDialogTest, SaveSvgWritesTheTraceOrSaysItCouldNot)
{
    svgFile = CZM_FilePath(temp.path() / "logo.svg");
    Run([](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        d.Click(kSaveSvg);
        d.Click(kCancel);
    });
    // Saving writes a file and leaves the page alone, so there is nothing to undo, and the file
    // remains although the dialog was cancelled.
    EXPECT_EQ(StepsAdded(), 0);
    std::ifstream svg(temp.path() / "logo.svg");
    const std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
    // If the file was not written, the stream reads as empty text and the search fails here.
    EXPECT_NE(text.find("<path"), std::string::npos);

    // Neither parent folder exists, so the file cannot be created there; the dialog has to report
    // that and not make the folders.
    svgFile = CZM_FilePath(temp.path() / "missing" / "folder" / "logo.svg");
    std::string message;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        CatchMessage(message);
        d.Click(kSaveSvg);
        d.Click(kCancel);
    });
    EXPECT_EQ(message, "The SVG file could not be written.");
}

TEST_F(TraceDialogTest, ColourLayersTraceOneShapePerKeptColour)
{
    const CZM_PointD topLeft = OnPicture(kBlockA.left, kBlockA.top);
    const CZM_PointD bottomRight = OnPicture(kBlockB.right, kBlockB.bottom);
    Run([](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        d.Choose(kMode, 1);
        // Two is the smallest count the dialog accepts: one colour for the background and one for
        // the blocks.
        d.Type(kLevel, "2");
        QCoreApplication::processEvents();
        d.Click(kOk);
    });
    CZM_TalvoObject* result = Placed();
    ASSERT_NE(result, nullptr);
    // Two colours, the white background left out: one layer of the blocks' colour.
    ASSERT_EQ(result->Children().size(), 1u);
    // Both blocks have the same colour, so the single layer reaches from one to the other.
    ExpectBox(result->GetTightBox(), topLeft, bottomRight);
}

TEST_F(TraceDialogTest, TransparentPictureTracesItsOpaquePixels)
{
    // White ink on a transparent ground: only its transparency tells the block apart.
    CZM_ImagePng png;
    ASSERT_TRUE(png.Create(120, 80, 32));
    auto pixels = png.GetPixels();
    // Only the block is painted; the ground counts on Create leaving the other pixels with zero
    // alpha.
    for (int y = 10; y < 50; ++y) {
        for (int x = 20; x < 60; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * png.GetRowBytes() + x * 4;
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    }
    png.SetHasAlpha(true);
    ASSERT_TRUE(png.SavePng(temp.path() / "ghost.png"));
    imageFile = CZM_FilePath(temp.path() / "ghost.png");
    bool alphaChecked = false;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        d.Click(kBrowse);
        alphaChecked
            = d.IsChecked(FourCharCode("cAlc")) && d.Find(FourCharCode("cAlc"))->isVisibleTo(d.Window());
        d.Click(kOk);
    });
    EXPECT_TRUE(alphaChecked);
    CZM_TalvoObject* result = Placed();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result, picture);
    const CZM_Bounds& box = result->GetTightBox();
    // The file is given no resolution here and is sized as if at 72 dots per inch: 40 pixels make
    // 53.3 units.
    EXPECT_NEAR(box.right - box.left, 40 * 4.0 / 3.0, 1.4);
    EXPECT_NEAR(box.bottom - box.top, 40 * 4.0 / 3.0, 1.4);
}

TEST_F(TraceDialogTest, UntickedTransparencyTracesThePictureAsItShowsOnWhite)
{
    // Black ink at three opacities: a solid block (20..60 by 10..50) in a faint shadow six pixels
    // wide, which shows as a light grey, and a mostly opaque block (80..100 by 20..40), which
    // shows dark. At the middle threshold the shadow is paper and both blocks are ink.
    CZM_ImagePng png;
    ASSERT_TRUE(png.Create(120, 80, 32));
    // Overwrites colour and alpha instead of blending, so the shadow has to be painted before the
    // solid block that lies on it.
    const auto paint = [&png](const ZM_TraceRect& r, std::uint8_t alpha) {
        auto pixels = png.GetPixels();
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * png.GetRowBytes() + x * 4;
                p[0] = p[1] = p[2] = 0;
                p[3] = alpha;
            }
        }
    };
    // On white, alpha 64 shows as about 191, above the middle threshold of 127, and alpha 200 as
    // about 55, below it.
    paint({14, 4, 66, 56}, 64);
    paint({20, 10, 60, 50}, 255);
    paint({80, 20, 100, 40}, 200);
    png.SetHasAlpha(true);
    ASSERT_TRUE(png.SavePng(temp.path() / "shadow.png"));
    imageFile = CZM_FilePath(temp.path() / "shadow.png");
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog&) {
        d.Click(kBrowse);
        // The file has see-through pixels, so choosing it ticks the box and this click unticks it.
        d.Click(FourCharCode("cAlc"));
        d.Click(kOk);
    });
    CZM_TalvoObject* result = Placed();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result, picture);
    // Two outlines in one shape. The count would be the same if the shadow were traced as ink, so
    // the size is checked too: the blocks span 80 by 40 pixels, with the shadow it would be 86 by
    // 52.
    EXPECT_EQ(marlo::test::Outlines(workspace.GetCurrentPage()->GetSelection()), std::make_pair(2, 1));
    const CZM_Bounds& box = result->GetTightBox();
    EXPECT_NEAR(box.right - box.left, 80 * 4.0 / 3.0, 1.4);
    EXPECT_NEAR(box.bottom - box.top, 40 * 4.0 / 3.0, 1.4);
}

}  // namespace

namespace {

// The trace window's boxes, fields and buttons over a ring, a block and a speck, worked as a user
// works them, then OK: the outlines placed show what each asked for.
TEST_F(TraceDialogTest, EachBoxAndFieldShapesTheOutlinesOkPlaces)
{
    struct Step {
        std::uint32_t control;
        const char* typed = nullptr;  // null: click
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int paths, shapes;
    };
    // Ring 2, block 1 and speck 1 make the 4. The two cases that give 3 lose different outlines:
    // the first the ring's hole, the second the speck.
    const std::vector<Case> cases = {
        // The ring's two outlines, the block's and the speck's, in one shape.
        {"as it opens", {}, 4, 1},
        {"inner outlines removed", {{FourCharCode("cBlk")}}, 3, 1},
        // Less noise kept: outlines of ten pixels or fewer are dropped, the speck with them.
        {"specks dropped", {{FourCharCode("eAud"), "90"}}, 3, 1},
        // One shape per closed outline, the ring's hole one of them.
        {"broken apart", {{FourCharCode("cAub")}}, 4, 4},
    };
    ASSERT_TRUE(picture->SetImage(marlo::test::RingBlockAndSpeck(), CZM_SetImageFlags::Store));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Run([&c](CZM_DialogDriver& d, ScriptedTraceDialog&) {
                      for (const Step& step : c.steps) {
                          // Tab leaves the field as a user would, so that the typed value is taken
                          // up. If typing fails, Tab is not pressed and the step is reported.
                          EXPECT_TRUE(step.typed != nullptr
                                          ? d.Type(step.control, step.typed) && d.PressKey(Qt::Key_Tab)
                                          : d.Click(step.control));
                      }
                      EXPECT_TRUE(d.Click(kOk));
                  }),
                  static_cast<std::int32_t>(kOk));
        EXPECT_EQ(marlo::test::Outlines(workspace.GetCurrentPage()->GetSelection()),
                  std::make_pair(c.paths, c.shapes));
        EXPECT_EQ(StepsAdded(), 1);
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        // Starts the count again, so that the next round also expects exactly one step.
        placed = workspace.undoStepsAdded;
        // OK stores the choices in the settings, so without this the next case would open with
        // this one's boxes ticked.
        settings = {};
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        selection.Clear();
        // The picture the undo brought back is taken from the page, where it is the root's first
        // child, not through the older pointer.
        selection.Add(workspace.GetCurrentPage()->GetRoot().GetChild(0), false, true);
    }
}

// The preview's zoom buttons step the zoom by a tenth and fit it again; the node box is kept with
// the settings; a changed duplicate tolerance marks the trace out of date until Update.
TEST_F(TraceDialogTest, ThePreviewButtonsZoomMarkNodesAndUpdate)
{
    std::vector<double> zooms;
    bool outOfDate = false;
    bool currentAfterUpdate = false;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
        const CZM_TalvoControlTrace4Preview& preview = dialog.GetPreview();
        zooms.push_back(preview.GetZoom());
        // In, in, out, fit. From a zoom z and a step s the list becomes z, z + s, z + 2s, z + s,
        // z, and the last equals the first because the dialog opens with the picture fitted.
        for (const char* button : {"bZmi", "bZmi", "bZmo", "bZmf"}) {
            EXPECT_TRUE(d.Click(FourCharCodeFromText(button)));
            zooms.push_back(preview.GetZoom());
        }
        EXPECT_TRUE(d.Click(FourCharCode("cNod")));
        EXPECT_TRUE(d.Type(FourCharCode("eRdb"), "5"));
        EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
        // Read after Tab has taken the value and before Update, the stretch in which the old trace
        // no longer matches the settings.
        outOfDate = !dialog.IsPreviewCurrent();
        EXPECT_TRUE(d.Click(FourCharCode("bAup")));
        currentAfterUpdate = dialog.IsPreviewCurrent();
        // OK and not Cancel, since Cancel would put back the settings checked at the end.
        d.Click(kOk);
    });
    ASSERT_EQ(zooms.size(), 5u);
    EXPECT_NEAR(zooms[1], zooms[0] + CZM_TalvoTrace4Dialog::kZoomStep, 1e-9);
    EXPECT_NEAR(zooms[2], zooms[0] + 2 * CZM_TalvoTrace4Dialog::kZoomStep, 1e-9);
    EXPECT_NEAR(zooms[3], zooms[1], 1e-9);
    EXPECT_NEAR(zooms[4], zooms[0], 1e-9);
    EXPECT_TRUE(outOfDate);
    EXPECT_TRUE(currentAfterUpdate);
    EXPECT_EQ(settings.current.showNodes, 1);
    EXPECT_EQ(settings.current.duplicateTolerance, 5);
}

/// Whether the preview shows the picture itself at image pixel (x, y), not its black and white:
/// the logo's dark blue, veiled, is no grey.
bool ShowsThePictureAt(CZM_TalvoControlTrace4Preview& preview, int x, int y)
{
    int ox = 0;
    int oy = 0;
    preview.GetImageOrigin(ox, oy);
    // Image to view: scale by the zoom, cut to a whole number, then add the origin. With a zoom of
    // 0.5 and an origin of (10, 8), pixel (50, 60) is read at (35, 38). The point has to lie
    // within the view, as nothing is checked here.
    const int vx = static_cast<int>(x * preview.GetZoom()) + ox;
    const int vy = static_cast<int>(y * preview.GetZoom()) + oy;
    CZM_DrawContext& view = preview.GetViewSurface();
    const std::uint8_t* pixel = view.GetPixels().data() + vy * view.GetStride() + vx * 4;
    // Black, white and grey have equal channels, so the answer means something only for a coloured
    // pixel, such as one inside a block.
    return pixel[0] != pixel[2];  // blue and red of B, G, R
}

TEST_F(TraceDialogTest, ThePreviewShowsThePictureAfterATraceAndItsBlackAndWhiteWhileTheLevelChanges)
{
    std::vector<bool> shown;
    Run([&](CZM_DialogDriver& d, ScriptedTraceDialog& dialog) {
        CZM_TalvoControlTrace4Preview& preview = dialog.GetPreview();
        // Pixel (50, 60) lies well inside the left block, 20 to 80 by 30 to 90, so rounding cannot
        // move it onto the white.
        shown.push_back(ShowsThePictureAt(preview, 50, 60));
        for (int round = 0; round < 2; ++round) {
            // The level goes from 127 to 60 to 200, so it really changes in each round, once down
            // and once up.
            EXPECT_TRUE(d.Type(kLevel, round == 0 ? "60" : "200"));
            EXPECT_TRUE(d.PressKey(Qt::Key_Tab));
            // Lets the preview catch up with the new level before its pixels are read.
            QCoreApplication::processEvents();
            shown.push_back(ShowsThePictureAt(preview, 50, 60));
            EXPECT_TRUE(d.Click(FourCharCode("bAup")));
            shown.push_back(ShowsThePictureAt(preview, 50, 60));
        }
        d.Click(kCancel);
    });
    // The picture on opening, then black and white after each change of level and the picture
    // again after each Update.
    EXPECT_EQ(shown, (std::vector<bool> {true, false, true, false, true}));
}

}  // namespace
