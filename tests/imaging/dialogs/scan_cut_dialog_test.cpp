/*
 * Drives the two-step wizard through its modal window, then tests its preview control alone on
 * plain widgets. A script handed to WhenModalOpens must be registered before the call that opens
 * the window, because Run returns after the script has closed it. Scripts therefore copy what they
 * see into locals, and the test checks those once Run is back. Points and marks are in picture
 * pixels during the wizard and become inches on the page when it finishes. The preview tests share
 * a fixture that feeds one picture and one set of points to the control.
 */
#include "imaging/dialogs/scan_cut_dialog.h"

#include "document/document.h"
#include "document/page.h"
#include "foundation/images/image.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_scroll_view.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kMatSize = FourCharCode("mSiz");
constexpr std::uint32_t kMatWidth = FourCharCode("eMtw");
constexpr std::uint32_t kMatHeight = FourCharCode("eMth");
constexpr std::uint32_t kPickMarks = FourCharCode("cMrk");
constexpr std::uint32_t kBack = FourCharCode("bPrv");
// Codes have four characters, so the short name is padded with two spaces. The scripts cancel with
// the code "not!".
constexpr std::uint32_t kOk = FourCharCode("ok  ");

// Writes a picture of one colour, since the tests depend on its size alone. The file name is
// fixed, so a second call in the same test would replace the first photo. The checks are EXPECT
// because ASSERT cannot be used in a function that returns a value.
std::filesystem::path WritePhoto(const marlo::test::TempDir& temp, int width, int height)
{
    CZM_Image photo;
    EXPECT_TRUE(photo.Create(width, height, 24));
    photo.Fill(0xFFC0D0E0);
    const std::filesystem::path path = temp / "photo.png";
    EXPECT_TRUE(photo.SavePng(path));
    return path;
}

/// The first picture object in the tree, or null.
const CZM_TalvoObjectImage* FindImage(const CZM_TalvoObject& object)
{
    if (const auto* image = dynamic_cast<const CZM_TalvoObjectImage*>(&object))
        return image;
    for (const auto& child : object.Children()) {
        // Depth first: a whole branch is searched before the next sibling, so "first" means first
        // in tree order.
        if (const CZM_TalvoObjectImage* image = FindImage(*child))
            return image;
    }
    return nullptr;
}

/// A 12 x 12 inch document in the given unit.
class ScanCutDialogTest : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test body, so no test runs against a mat of
    // another size.
    void SetUp() override { ASSERT_TRUE(workspace.GetDocument()->SetMatSizeInches(12.0, 12.0)); }

    CZM_FakeWorkspace workspace;
    marlo::test::TempDir temp;
};

TEST_F(ScanCutDialogTest, ShowsTheMatSizeInTheDocumentsUnitAndAppliesPresets)
{
    // The mat stays 12 inches and only its display changes: 12 x 25.4 gives the 304.800 mm
    // expected below.
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    CZM_TalvoScanCutDialog dialog(workspace);
    std::string width;
    std::string height;
    std::string a4Width;
    std::string a4Height;
    // Both flags start at the opposite of the expected value, so a script that never ran would
    // fail the test.
    bool enabledAfterPreset = true;
    bool okWithoutPicture = true;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        width = d.Text(kMatWidth);
        height = d.Text(kMatHeight);
        okWithoutPicture = d.IsEnabled(kOk);
        d.Choose(kMatSize, 4);  // A4
        a4Width = d.Text(kMatWidth);
        a4Height = d.Text(kMatHeight);
        // Joined with "or", so the false expected below proves that both fields are locked.
        enabledAfterPreset = d.IsEnabled(kMatWidth) || d.IsEnabled(kMatHeight);
        d.Click(FourCharCode("not!"));
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    EXPECT_EQ(width, "304.800 mm");
    EXPECT_EQ(height, "304.800 mm");
    EXPECT_EQ(a4Width, "210.000 mm");
    EXPECT_EQ(a4Height, "297.000 mm");
    EXPECT_FALSE(enabledAfterPreset);
    EXPECT_FALSE(okWithoutPicture) << "nothing to straighten yet";
}

TEST_F(ScanCutDialogTest, StartsTheCornersAQuarterInsideThePicture)
{
    const std::filesystem::path photo = WritePhoto(temp, 2000, 1500);
    CZM_TalvoScanCutDialog dialog(workspace);
    std::array<CZM_PointD, 4> corners {};
    bool ok = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // The picture is chosen while the window is already open, so OK has to become enabled
        // without reopening it.
        EXPECT_TRUE(dialog.ChooseSourcePicture(photo));
        corners = dialog.Points().Current();
        ok = d.IsEnabled(kOk);
        d.Click(FourCharCode("not!"));
    });
    (void)dialog.Run();
    EXPECT_TRUE(ok);
    // The inset is a quarter of the shorter side on both axes: 1500 / 4 = 375, and the far edges
    // are 2000 - 375 = 1625 and 1500 - 375 = 1125. The points run row by row: top left, top right,
    // bottom left, bottom right.
    EXPECT_EQ(corners[0], (CZM_PointD {375, 375}));
    EXPECT_EQ(corners[1], (CZM_PointD {1625, 375}));
    EXPECT_EQ(corners[2], (CZM_PointD {375, 1125}));
    EXPECT_EQ(corners[3], (CZM_PointD {1625, 1125}));
}

TEST_F(ScanCutDialogTest, APictureThatCannotBeReadLeavesOkDisabled)
{
    const std::filesystem::path junk = temp / "junk.png";
    // The extension promises a PNG, so the refusal has to come from reading the contents.
    ASSERT_TRUE(marlo::test::WriteFileBytes(junk, "not a picture"));
    CZM_TalvoScanCutDialog dialog(workspace);
    dialog.SetSourcePath(junk);
    bool ok = true;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        ok = d.IsEnabled(kOk);
        d.Click(FourCharCode("not!"));
    });
    (void)dialog.Run();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(dialog.Preview().HasImage());
}

TEST_F(ScanCutDialogTest, WithoutMarksOkPlacesTheMatAndItsCornersAsOneUndoStep)
{
    const std::filesystem::path photo = WritePhoto(temp, 400, 400);
    CZM_TalvoPage& page = *workspace.GetCurrentPage();
    CZM_TalvoScanCutDialog dialog(workspace);
    dialog.SetSourcePath(photo);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // Switches the second step off, so the next click on OK finishes the wizard instead of
        // moving on.
        d.Click(kPickMarks);
        d.Click(kOk);
    });
    ASSERT_EQ(dialog.Run(), DialogResult::Ok);

    ASSERT_EQ(page.GetRoot().Children().size(), 1U);
    const CZM_TalvoObjectImage* image = FindImage(page.GetRoot());
    ASSERT_NE(image, nullptr);
    // The straightened picture has 72 pixels per inch of mat, 12 x 72 = 864, whatever the size of
    // the photo.
    EXPECT_EQ(image->GetPixelWidth(), 864);
    EXPECT_EQ(image->GetPixelHeight(), 864);
    EXPECT_NEAR(image->GetLeft(), 0.0, 1e-9);
    EXPECT_NEAR(image->GetWidth(), 12.0, 1e-6);
    EXPECT_EQ(page.GetRegMarkMode(), CZM_RegMarkMode::Corners);
    // Page corners run clockwise from the top left, so index 2 is the bottom right one, here the
    // far corner of the mat.
    EXPECT_EQ(page.GetRegMarkCorners()[2], (CZM_PointD {12.0, 12.0}));
    EXPECT_DOUBLE_EQ(page.GetRegMarkRect().right, 12.0);

    ASSERT_TRUE(workspace.GetUndoManager()->CanUndo());
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    // Fetched again instead of using the reference from before the undo, which need not still name
    // the current page.
    CZM_TalvoPage& restored = *workspace.GetCurrentPage();
    EXPECT_EQ(FindImage(restored.GetRoot()), nullptr);
    EXPECT_EQ(restored.GetRegMarkMode(), CZM_RegMarkMode::None) << "the corners go with the picture";
}

TEST_F(ScanCutDialogTest, MarksOfTheSecondStepBecomeTheCornersInInches)
{
    const std::filesystem::path photo = WritePhoto(temp, 300, 300);
    CZM_TalvoScanCutDialog dialog(workspace);
    dialog.SetSourcePath(photo);
    int stepAfterBack = -1;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        // With marks wanted, the first OK only leads to the second step; the window stays open for
        // the clicks that follow.
        d.Click(kOk);  // Next
        EXPECT_EQ(dialog.Points().step, CZM_TalvoScanCutPoints::Marks);
        EXPECT_EQ(dialog.Picture().GetWidth(), 864) << "the straightened picture";
        EXPECT_FALSE(d.IsEnabled(kMatWidth));
        d.Click(kBack);
        stepAfterBack = dialog.Points().step;
        // A quarter of the 300 pixel photo is 75, so these are the starting corners of the photo
        // again and not those of the 864 pixel picture.
        EXPECT_EQ(dialog.Points().Current()[0], (CZM_PointD {75, 75})) << "back resets the corners";
        d.Click(kOk);
        // Given row by row in pixels of the straightened picture. At 72 per inch, 36 becomes 0.5,
        // 72 becomes 1, 792 becomes 11 and 828 becomes 11.5.
        dialog.Points().Current()
            = {CZM_PointD {36, 72}, CZM_PointD {828, 72}, CZM_PointD {36, 792}, CZM_PointD {828, 792}};
        d.Click(kOk);
    });
    ASSERT_EQ(dialog.Run(), DialogResult::Ok);
    EXPECT_EQ(stepAfterBack, CZM_TalvoScanCutPoints::Corners);
    const CZM_TalvoPage& page = *workspace.GetCurrentPage();
    const auto& corners = page.GetRegMarkCorners();  // clockwise from the top left
    EXPECT_EQ(corners[0], (CZM_PointD {0.5, 1.0}));
    EXPECT_EQ(corners[1], (CZM_PointD {11.5, 1.0}));
    // The last two points change places on the way to the page: the fourth mark (828, 792) lands
    // at index 2 and the third (36, 792) at index 3, turning row order into clockwise order.
    EXPECT_EQ(corners[2], (CZM_PointD {11.5, 11.0}));
    EXPECT_EQ(corners[3], (CZM_PointD {0.5, 11.0}));
    EXPECT_DOUBLE_EQ(page.GetRegMarkRect().left, 0.5);
    EXPECT_DOUBLE_EQ(page.GetRegMarkRect().bottom, 11.0);
}

TEST_F(ScanCutDialogTest, AZeroSizeKeepsTheWizardOpen)
{
    const std::filesystem::path photo = WritePhoto(temp, 300, 300);
    CZM_TalvoScanCutDialog dialog(workspace);
    dialog.SetSourcePath(photo);
    bool stayed = false;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        d.Type(kMatWidth, "0");
        // The alert opens inside the click on OK and holds it up until closed, so its script has
        // to be registered before that click.
        CZM_DialogDriver::WhenModalOpens([](CZM_DialogDriver& alert) { alert.PressKey(Qt::Key_Return); });
        d.Click(kOk);
        // Reached once the alert is gone: the wizard must still be on its first step and visible,
        // ready for a corrected size.
        stayed = dialog.Points().step == CZM_TalvoScanCutPoints::Corners && d.Window()->isVisible();
        d.Click(FourCharCode("not!"));
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(FindImage(workspace.GetCurrentPage()->GetRoot()), nullptr);
}

// ---- The preview on its own

class ScanCutPreviewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Sized before the control is attached, because the fit expected by the zoom test is
        // worked out from 600 x 400.
        widget.resize(600, 400);
        ASSERT_TRUE(preview.SetControlRef(&widget));
        preview.SetPoints(&points);
        ASSERT_TRUE(preview.OnAttach());
    }

    // Can be called again within a test: the same picture object is recreated and the points are
    // reset to its size before the preview is told.
    void Show(int width, int height)
    {
        ASSERT_TRUE(picture.Create(width, height, 24));
        points.ResetCurrent(width, height);
        preview.SetImage(&picture);
    }

    // The preview holds pointers to the three members above it. Being declared last it is
    // destroyed first, while they still exist, so keep this order.
    QWidget widget;
    CZM_TalvoScanCutPoints points;
    CZM_Image picture;
    CZM_TalvoControlScanCutPreview preview;
};

TEST_F(ScanCutPreviewTest, FitsZoomsAndNeverZoomsOutPastTheFloor)
{
    Show(2000, 1000);
    // The fit leaves 20 picture pixels of room on each axis and then takes off 0.02. Here the
    // width decides: 600 / 2020 is about 0.297, which leaves 0.277.
    EXPECT_NEAR(preview.GetZoom(), std::min(600.0 / 2020.0, 400.0 / 1020.0) - 0.02, 1e-12);
    // Ten steps of 0.1 down from 0.277 would pass zero; the zoom has to stop at the floor of 0.1.
    for (int i = 0; i < 10; ++i)
        preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Out, 0.1, false);
    EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1);
    preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::In, 0.1, false);
    EXPECT_NEAR(preview.GetZoom(), 0.2, 1e-12);

    // A picture so large that the fit is below the floor: zooming out keeps the fit.
    Show(9000, 9000);
    const double fit = preview.GetZoom();
    // The fit is 400 / 9020 - 0.02, about 0.024. These two checks make sure the case is really
    // below the floor, where forcing 0.1 would make zooming out enlarge the picture.
    ASSERT_LT(fit, 0.1);
    ASSERT_GT(fit, 0.0);
    preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Out, 0.1, false);
    EXPECT_DOUBLE_EQ(preview.GetZoom(), fit);
}

TEST_F(ScanCutPreviewTest, DragsAPointOnlyPastTheSlopAndFinelyWithShift)
{
    Show(1000, 1000);
    // Actual brings the zoom to 1 whatever the fit was, so the step of 0.5 that follows lands on
    // exactly 0.5.
    preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Actual, 0.0, true);
    preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Out, 0.5, true);  // zoom 0.5
    ASSERT_DOUBLE_EQ(preview.GetZoom(), 0.5);
    const CZM_PointD start = points.Current()[0];  // (250, 250)
    // Turns picture pixels into view pixels: the origin plus the coordinate times the zoom, cut to
    // whole pixels as the mouse calls take integers.
    const auto toView = [&](CZM_PointD p) {
        return CZM_Point<int> {static_cast<int>(preview.GetOriginX() + p.x * 0.5),
                               static_cast<int>(preview.GetOriginY() + p.y * 0.5)};
    };
    const CZM_Point<int> at = toView(start);

    // Eight view pixels away grabs nothing at zoom 1 is 16 picture pixels at zoom 0.5: still nothing.
    preview.TrackMark(at.x + 8, at.y);
    // Held points are numbered from 1 and 0 means none, so point 1 is Current()[0].
    EXPECT_EQ(preview.GetHeldPoint(), 0);

    preview.TrackMark(at.x, at.y);
    ASSERT_EQ(preview.GetHeldPoint(), 1);
    preview.DragMark(at.x + 1, at.y - 1, false);
    EXPECT_EQ(points.Current()[0], start) << "a one-pixel wobble";
    preview.DragMark(at.x + 10, at.y, false);
    // Ten view pixels at zoom 0.5 are 10 / 0.5 = 20 picture pixels.
    EXPECT_NEAR(points.Current()[0].x, start.x + 20.0, 1e-9);
    preview.DragMark(at.x + 20, at.y, true);
    // Shift applies to the movement since the last call, not to the whole drag: the 20 pixels
    // already gained stay, and the further 10 view pixels add 10 instead of 20.
    EXPECT_NEAR(points.Current()[0].x, start.x + 30.0, 1e-9) << "Shift: one picture pixel per view pixel";
    preview.OnMouseUp();
    EXPECT_EQ(preview.GetHeldPoint(), 0);
}

TEST_F(ScanCutPreviewTest, APictureThatFailedShowsBlack)
{
    preview.SetImage(nullptr);
    EXPECT_FALSE(preview.HasImage());
    // The cast is needed because Surface() gives a const context while the pixels are read through
    // a non-const one.
    const auto pixels = const_cast<CZM_DrawContext&>(preview.Surface()).GetPixels();
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], 0);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[2], 0);
}

TEST(ScanCutPreviewScrolling, SnapsTheOriginOntoWholePicturePixels)
{
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::ShowNow, nullptr));
    auto* frame = new QWidget(window.GetWindowRef());  // the window owns it
    frame->setGeometry(0, 0, 200, 100);
    frame->show();
    CZM_ControlScrollView view;
    ASSERT_TRUE(view.SetControlRef(frame));
    CZM_TalvoControlScanCutPreview preview;
    // The frame is the parent and deletes this widget, as the window does the frame.
    ASSERT_TRUE(preview.SetControlRef(new QWidget(frame)));
    preview.SetScrollView(&view);
    ASSERT_TRUE(preview.OnAttach());
    CZM_Image picture;
    ASSERT_TRUE(picture.Create(1000, 1000, 24));
    preview.SetImage(&picture);
    preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::Actual, 0.0, false);
    preview.SetZoom(CZM_TalvoControlScanCutPreview::ZoomMode::In, 1.5, false);
    // Actual gives 1 and the step adds 1.5. A fractional zoom is needed here, since at zoom 1
    // every whole origin already lies on a picture pixel.
    ASSERT_DOUBLE_EQ(preview.GetZoom(), 2.5);

    view.ScrollTo(101, 57);
    preview.SnapScrollPosition();
    int x = 0;
    int y = 0;
    view.GetOrigin(x, y);
    // Snapping rounds down: 101 / 2.5 = 40.4 becomes 40, and 57 / 2.5 = 22.8 becomes 22 and not
    // 23.
    EXPECT_EQ(x, 100);  // 40 picture pixels of 2.5 view pixels each
    EXPECT_EQ(y, 55);  // 22 of them
    // A second snap must not creep, as it would if an exact multiple were rounded down once more.
    preview.SnapScrollPosition();
    view.GetOrigin(x, y);
    EXPECT_EQ(x, 100) << "a snapped origin stays where it is";
    EXPECT_EQ(y, 55);
}

}  // namespace
