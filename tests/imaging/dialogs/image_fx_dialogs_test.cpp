// The image effect dialogs over a real document: OK is one undo step that brings the old pixels
// back, Cancel leaves page and history untouched, automatic update follows its check box, typed
// values are taken while they are typed, the rows follow the chosen method, and the preview
// zooms, centres and pans.
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "foundation/preferences/preferences.h"
#include "imaging/dialogs/image_fx_dialog_panes.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QCoreApplication>
#include <QSlider>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Four-character codes of the dialog controls, as the driver looks them up. A name of fewer
// letters is padded with spaces to four, so the two blanks in "ok  " belong to the code. The code
// of the closing button is also what a dialog's Run returns.
constexpr std::uint32_t kOk = FourCharCode("ok  ");
constexpr std::uint32_t kCancel = FourCharCode("not!");
constexpr std::uint32_t kAuto = FourCharCode("cUpd");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");
constexpr std::uint32_t kZoomIn = FourCharCode("bZmi");
constexpr std::uint32_t kZoomOut = FourCharCode("bZmo");
constexpr std::uint32_t kZoomFit = FourCharCode("bZmf");

/// A colour ramp with alpha 200, 100 pixels per inch.
CZM_Image Ramp(int width, int height)
{
    CZM_Image image;
    // A check that ends the function cannot be used where a value is returned, so a failure here
    // is recorded and the function runs on.
    EXPECT_TRUE(image.Create(width, height, 32));
    auto pixels = image.GetPixels();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 4;
            // Both ramps run from 0 to 255 inclusive: at width 200, x = 0 gives 0, x = 100 gives
            // 25500 / 199 = 128 and x = 199 gives 255. Width and height must be at least 2, or the
            // divisor is zero.
            p[0] = static_cast<std::uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / (height - 1));
            // A constant channel below the middle value, which the contrast case relies on:
            // contrast has to push it down.
            p[2] = 90;
            // Neither 0 nor 255, so an effect that drops the transparency or resets it to opaque
            // shows in the OK test.
            p[3] = 200;
        }
    }
    image.SetResolution(100, 100);
    return image;
}

CZM_Image Stored(const CZM_TalvoObjectImage& object)
{
    // Reads the picture back from what the object has stored, so the comparisons see what was kept
    // and not a preview held by a dialog.
    CZM_Image picture;
    EXPECT_TRUE(object.LoadStoredImage(picture));
    return picture;
}

bool SamePixels(const CZM_Image& a, const CZM_Image& b)
{
    // The sizes come first because the bytes alone cannot tell shapes apart: 200 by 100 and 100 by
    // 200 hold the same number of pixels. Alpha is compared along with the colours; the resolution
    // is not.
    return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight()
        && std::ranges::equal(a.GetPixels(), b.GetPixels());
}

// The array reference accepts only a literal of four characters and its terminator, so a code of
// the wrong length does not compile.
bool Shown(CZM_DialogDriver& d, const char (&signature)[5])
{
    const QWidget* widget = d.Find(FourCharCode(signature));
    // Visibility is asked relative to the dialog window, so a row counts as shown even if the
    // window itself is not on screen. A control that does not exist counts as hidden, which is why
    // the tests also check the same rows in the state that shows them.
    return widget != nullptr && widget->isVisibleTo(d.Window());
}

int SliderValue(CZM_DialogDriver& d, const char (&signature)[5])
{
    const auto* slider = qobject_cast<const QSlider*>(d.Find(FourCharCode(signature)));
    // A missing control, or one that is not a slider, gives a value that none of the tests
    // expects, so the comparison fails instead of crashing.
    return slider != nullptr ? slider->value() : -1000;
}

// Every test starts with one 200 by 100 ramp on the page, a copy of its stored pixels in
// `original`, and automatic update switched off.
class ImageFxDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preference is shared by the whole process. It is set here and again in TearDown, so
        // that a test that turns it on cannot make the next one filter at opening.
        ThePreferences().fxAutoUpdate = false;
        auto object = std::make_unique<CZM_TalvoObjectImage>();
        ASSERT_TRUE(object->SetImage(Ramp(200, 100), CZM_SetImageFlags::Store));
        ASSERT_TRUE(object->SetPosition(1, 1));
        // The pointer is taken before ownership moves to the workspace. It does not keep the
        // object alive, and tests that press OK look the picture up on the page again.
        image = object.get();
        ASSERT_TRUE(workspace.PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0));
        // Placing the picture may itself add undo steps. Remembering the count here lets
        // StepsAdded report only what came later.
        placed = workspace.undoStepsAdded;
        original = Stored(*image);
    }
    void TearDown() override { ThePreferences().fxAutoUpdate = false; }

    template <typename Dialog> std::int32_t Run(const std::function<void(CZM_DialogDriver&, Dialog&)>& script)
    {
        Dialog dialog(workspace);
        // The script has to be registered before Run, which returns only once the dialog has
        // closed. Each script must therefore end by pressing a button or the close box. The dialog
        // lives on this stack frame, so the reference given to the script is good only during the
        // run.
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) { script(d, dialog); });
        return dialog.Run();
    }
    int StepsAdded() const { return workspace.undoStepsAdded - placed; }
    /// True once the effect holds a filtered result for the picture.
    static bool Previewed(const CZM_TalvoImageFxDialog& dialog, const CZM_TalvoObjectImage* object)
    {
        // There are two ways to have no preview: no entry for the picture, or an entry whose
        // result has not been filtered yet.
        const CZM_TalvoImageFx::Entry* entry = dialog.GetEffect()->FindEntry(object);
        return entry != nullptr && entry->result != nullptr;
    }

    CZM_FakeWorkspace workspace;
    CZM_TalvoObjectImage* image = nullptr;
    CZM_Image original;
    // The undo count from which StepsAdded measures. A test that places more objects must set it
    // again.
    int placed = 0;
};

TEST_F(ImageFxDialogTest, OkIsOneUndoStepNamedFxThatBringsTheOldPixelsBack)
{
    using Dialog = CZM_TalvoImageFxDialog_BlackWhite;
    const std::int32_t result = Run<Dialog>([](CZM_DialogDriver& d, Dialog&) { d.Click(kOk); });
    EXPECT_EQ(result, static_cast<std::int32_t>(kOk));
    EXPECT_EQ(StepsAdded(), 1);
    ASSERT_NE(workspace.GetUndoManager()->GetUndoAction(), nullptr);
    EXPECT_EQ(std::string_view(workspace.GetUndoManager()->GetUndoAction()->GetName()), "FX");
    // The object is fetched from the page again, here and after the undo, because the one on the
    // page need not be the one SetUp placed.
    auto* changed
        = dynamic_cast<CZM_TalvoObjectImage*>(workspace.GetCurrentPage()->GetRoot().Children().front().get());
    ASSERT_NE(changed, nullptr);
    const CZM_Image after = Stored(*changed);
    EXPECT_FALSE(SamePixels(after, original));
    // Byte 3 is the alpha of the first pixel, which Ramp set to 200.
    EXPECT_EQ(after.GetPixels()[3], 200) << "the picture keeps its transparency";
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    auto* restored
        = dynamic_cast<CZM_TalvoObjectImage*>(workspace.GetCurrentPage()->GetRoot().Children().front().get());
    ASSERT_NE(restored, nullptr);
    EXPECT_TRUE(SamePixels(Stored(*restored), original));
}

TEST_F(ImageFxDialogTest, CancelAndTheCloseBoxAfterUpdatesLeavePageAndHistoryUntouched)
{
    using Dialog = CZM_TalvoImageFxDialog_Brightness;
    // The second round runs on the page the first one left, so anything Cancel leaves behind also
    // shows in the close box round.
    for (const bool closeBox : {false, true}) {
        Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
            d.Type(FourCharCode("eBri"), "40");
            // With automatic update off, only this click filters. The check after it makes sure
            // there really is a result for Cancel to discard.
            d.Click(kUpdate);
            EXPECT_TRUE(Previewed(dialog, image));
            closeBox ? d.CloseBox() : d.Click(kCancel);
        });
        EXPECT_EQ(StepsAdded(), 0) << closeBox;
        EXPECT_TRUE(SamePixels(Stored(*image), original)) << closeBox;
    }
}

// Taking the selection bakes the transforms of its shapes into their points: Cancel takes that
// back, and OK keeps it in its own step, so that the steps before it still find their transforms.
TEST_F(ImageFxDialogTest, TheTransformsTheDialogBakesComeBackOnCancelAndWithItsUndo)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddRectangle(CZM_Bounds {0, 0, 96, 96});
    // The scales differ and a further entry is set off the diagonal, so a matrix that is only
    // partly restored fails the comparison at the end of the loop.
    CZM_Matrix stretched = CZM_Matrix::Scaling(3.0, 2.0);
    stretched.m[2][0] = 300.0;
    shape->StoreMatrix(stretched);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    // Good for one round only: the end of the loop fetches the shape from the page again before
    // the next round selects it.
    CZM_TalvoObject* placedShape = shape.get();
    ASSERT_TRUE(workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0));
    // The second placement moves the count as well, so the base for StepsAdded is taken anew.
    placed = workspace.undoStepsAdded;
    using Dialog = CZM_TalvoImageFxDialog_BlackWhite;
    // Cancel goes first because the count runs on across both rounds: its expectation of no steps
    // has to be checked before OK adds one.
    for (const std::uint32_t button : {kCancel, kOk}) {
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        selection.Clear();
        selection.Add(placedShape, false, false);
        Run<Dialog>([button](CZM_DialogDriver& d, Dialog&) { d.Click(button); });
        if (button == kOk) {
            EXPECT_EQ(StepsAdded(), 1);
            // After OK the shape's matrix is the identity, as the stretch now lies in its points.
            // The undo below must bring the matrix back.
            EXPECT_TRUE(CZM_Matrix::IsIdentity(placedShape->GetMatrix()));
            ASSERT_TRUE(workspace.GetUndoManager()->Undo());
        } else {
            EXPECT_EQ(StepsAdded(), 0);
        }
        // Cancel and undo both put back a copy of the shape as it was.
        placedShape = workspace.GetCurrentPage()->GetRoot().Children().back().get();
        EXPECT_EQ(placedShape->GetMatrix(), stretched) << FourCharText(button);
    }
}

TEST_F(ImageFxDialogTest, AutomaticUpdateFollowsItsCheckBoxAndIsRemembered)
{
    using Dialog = CZM_TalvoImageFxDialog_Grayscale;
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        // Changing a setting alone must not filter while the box is off; the result may appear
        // only after the click on Update.
        d.Choose(FourCharCode("mTyp"), 4);
        EXPECT_FALSE(Previewed(dialog, image)) << "off: settings wait for Update";
        d.Click(kUpdate);
        EXPECT_TRUE(Previewed(dialog, image));
        d.Click(kAuto);
        // The preference changes with the click and not when the dialog closes. The Cancel that
        // follows does not take it back, which the second dialog shows by opening with the box
        // checked.
        EXPECT_TRUE(ThePreferences().fxAutoUpdate);
        d.Click(kCancel);
    });
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        EXPECT_TRUE(d.IsChecked(kAuto));
        EXPECT_TRUE(Previewed(dialog, image)) << "on: the dialog opens with a result";
        d.Click(kCancel);
    });
}

TEST_F(ImageFxDialogTest, TheTicksOfASliderDragFilterOnceTheyPause)
{
    // Set before the dialog is built, so that a first result exists to compare the later ones
    // with.
    ThePreferences().fxAutoUpdate = true;
    using Dialog = CZM_TalvoImageFxDialog_Brightness;
    // Copies of the pixels are kept, since the result belongs to the effect and is filtered anew
    // while the dialog runs. They live outside the script so that they can be compared after it
    // closes.
    std::vector<std::uint8_t> opened;
    std::vector<std::uint8_t> duringTicks;
    std::vector<std::uint8_t> afterPause;
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        const auto pixels = [&] {
            const CZM_Image* result = dialog.GetEffect()->FindEntry(image)->result.get();
            // No result gives an empty vector. The check that `opened` is not empty then stops the
            // test, where comparing empty with empty would have passed.
            return result != nullptr
                ? std::vector<std::uint8_t>(result->GetPixels().begin(), result->GetPixels().end())
                : std::vector<std::uint8_t> {};
        };
        opened = pixels();
        if (auto* slider = qobject_cast<QSlider*>(d.Find(FourCharCode("slBr")))) {
            for (int i = 0; i < 3; ++i) {
                // Acts as a single step by the user and sends the slider's signals at once,
                // without returning to the event loop. Three steps of one bring the brightness to
                // 3.
                slider->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            }
        }
        // The setting and the field follow each tick immediately; only the filtering waits.
        EXPECT_EQ(dialog.Settings()->brightness, 3);
        EXPECT_EQ(d.Text(FourCharCode("eBri")), "3");
        duringTicks = pixels();
        // The postponed filtering runs from the event loop, so it can happen only here. Without
        // this call `afterPause` would equal `opened`.
        QCoreApplication::processEvents();
        afterPause = pixels();
        d.Click(kCancel);
    });
    ASSERT_FALSE(opened.empty()) << "automatic update filters at opening";
    EXPECT_EQ(duringTicks, opened) << "no filtering while the ticks come";
    EXPECT_NE(afterPause, opened) << "one filtering once they pause";
}

TEST_F(ImageFxDialogTest, DitheringRowsShowOnlyForTheOrderedMethod)
{
    using Dialog = CZM_TalvoImageFxDialog_BlackWhite;
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        EXPECT_EQ(d.Text(FourCharCode("eThr")), "128");
        EXPECT_EQ(SliderValue(d, "slTh"), 128);
        EXPECT_EQ(d.Text(FourCharCode("mMat")), "8x8");
        EXPECT_EQ(d.Text(FourCharCode("mPat")), "Bayer");
        // The rows already hold their values while hidden, so choosing the ordered method only has
        // to reveal them.
        EXPECT_FALSE(Shown(d, "mMat"));
        d.Choose(FourCharCode("mDit"), 1);
        EXPECT_TRUE(Shown(d, "mMat") && Shown(d, "mPat") && Shown(d, "sMat") && Shown(d, "sPat"));
        d.Choose(FourCharCode("mMat"), 1);
        // The setting holds the size itself and not the list position: item 1 gives 4.
        EXPECT_EQ(dialog.Settings()->matrixSize, 4);
        d.Choose(FourCharCode("mDit"), 2);
        EXPECT_FALSE(Shown(d, "mMat") || Shown(d, "mPat"));
        EXPECT_EQ(dialog.Settings()->method, 2);
        d.Click(kCancel);
    });
}

TEST_F(ImageFxDialogTest, HalftoneTypeSwapsTheKernelForTheMatrixRows)
{
    using Dialog = CZM_TalvoImageFxDialog_Halftone;
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        // The opening state is checked first, so that the later checks prove a swap and not merely
        // controls that are absent.
        EXPECT_TRUE(Shown(d, "mMat") && Shown(d, "mPat"));
        EXPECT_FALSE(Shown(d, "mDif"));
        d.Choose(FourCharCode("mTyp"), 1);
        EXPECT_TRUE(Shown(d, "mDif") && Shown(d, "sDif"));
        EXPECT_FALSE(Shown(d, "mMat") || Shown(d, "sPat"));
        d.Choose(FourCharCode("mDif"), 2);
        EXPECT_EQ(dialog.Settings()->type, 1);
        // Here the setting is the position in the list, unlike the matrix size of the black and
        // white dialog.
        EXPECT_EQ(dialog.Settings()->kernel, 2);
        d.Click(kCancel);
    });
}

TEST_F(ImageFxDialogTest, TypedValuesAreTakenWhileTyped)
{
    {
        using Dialog = CZM_TalvoImageFxDialog_BlackWhite;
        Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
            d.Type(FourCharCode("eThr"), "2");
            EXPECT_EQ(dialog.Settings()->threshold, 2);
            // Typing replaces the field's content: after the "2" above, "200" gives 200 and not
            // 2200.
            d.Type(FourCharCode("eThr"), "200");
            EXPECT_EQ(dialog.Settings()->threshold, 200);
            EXPECT_EQ(SliderValue(d, "slTh"), 200);
            // Out of range, so the setting and the slider stay at 200 while the field keeps the
            // text.
            d.Type(FourCharCode("eThr"), "2000");
            EXPECT_EQ(dialog.Settings()->threshold, 200) << "refused";
            EXPECT_EQ(SliderValue(d, "slTh"), 200);
            EXPECT_EQ(d.Text(FourCharCode("eThr")), "2000") << "left as typed";
            d.Click(kCancel);
        });
    }
    {
        using Dialog = CZM_TalvoImageFxDialog_Grayscale;
        Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
            d.Type(FourCharCode("eMax"), "1");
            // A refused value leaves the earlier setting in place, here 255.
            EXPECT_EQ(dialog.Settings()->shades, 255) << "below the two shades minimum";
            d.Type(FourCharCode("eMax"), "10");
            EXPECT_EQ(dialog.Settings()->shades, 10);
            EXPECT_EQ(SliderValue(d, "slMx"), 10);
            d.Click(kCancel);
        });
    }
    {
        using Dialog = CZM_TalvoImageFxDialog_Brightness;
        Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
            // Shows that values are taken key by key: 1 and then 15 are accepted, 150 is refused,
            // and the field goes back to 15. Taken as a whole, 150 would have left the value from
            // before the typing.
            d.Type(FourCharCode("eBri"), "150");
            EXPECT_EQ(dialog.Settings()->brightness, 15);
            EXPECT_EQ(d.Text(FourCharCode("eBri")), "15") << "the stored value comes back";
            EXPECT_EQ(SliderValue(d, "slBr"), 15);
            d.Click(kCancel);
        });
    }
}

TEST_F(ImageFxDialogTest, PreviewCentresFitsZoomsAndStopsAtATenth)
{
    using Dialog = CZM_TalvoImageFxDialog_Brightness;
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        CZM_TalvoControlImageFxPreview& preview = dialog.Preview();
        const QWidget* widget = d.Find(FourCharCode("uPrv"));
        ASSERT_NE(widget, nullptr);
        // The wide picture fits the view less the margin, centred vertically.
        const CZM_TalvoImageFx& effect = *dialog.GetEffect();
        // The tighter of the two directions decides. Content of 2 by 1 in a view of 400 by 300
        // pixels measures 192 by 96 at zoom 1, so the fit is min(2.083, 3.125) - 0.02, about
        // 2.063.
        const double fit = std::min(widget->width() / ((effect.GetMaxX() - effect.GetMinX()) * 96.0),
                                    widget->height() / ((effect.GetMaxY() - effect.GetMinY()) * 96.0))
            - 0.02;
        EXPECT_NEAR(preview.GetZoom(), fit, 1e-9);
        // Width is the limit for this picture, so height is left over, and a positive origin is
        // the gap above it.
        EXPECT_GT(preview.GetOriginY(), 0);
        // Clicks made after the lower limit is reached must change nothing, so the exact number
        // does not matter as long as it is ample.
        for (int i = 0; i < 40; ++i) {
            d.Click(kZoomOut);
        }
        EXPECT_DOUBLE_EQ(preview.GetZoom(), 0.1);
        d.Click(kZoomFit);
        EXPECT_NEAR(preview.GetZoom(), fit, 1e-9);
        d.Click(kZoomIn);
        // A fit of 1.5 would become 1.6; a zoom that multiplied by 1.1 would give 1.65.
        EXPECT_NEAR(preview.GetZoom(), fit + 0.1, 1e-9) << "the step is added";
        d.Click(kCancel);
    });
}

TEST_F(ImageFxDialogTest, APanStartsPastFivePixelsAndStopsAtTheContentEdge)
{
    using Dialog = CZM_TalvoImageFxDialog_Brightness;
    Run<Dialog>([&](CZM_DialogDriver& d, Dialog& dialog) {
        CZM_TalvoControlImageFxPreview& preview = dialog.Preview();
        // At the opening fit the picture is narrower than the view and has nothing to pan. Twenty
        // steps of 0.1 add 2.0 to the zoom and make it wider.
        for (int i = 0; i < 20; ++i) {
            d.Click(kZoomIn);
        }
        const int left = preview.GetOriginX();
        ASSERT_EQ(left, 0) << "wider content starts at the left";
        // The control is called directly, which gives exact pixel positions for the press and each
        // move.
        preview.OnMouseDown(100, 100);
        preview.TrackMouse(95, 100);
        EXPECT_EQ(preview.GetOriginX(), 0) << "five pixels do not pan";
        // Ten pixels from the press at 100 pass the threshold. The origin moves by all ten, not by
        // the five beyond the threshold nor by the five since the last move.
        preview.TrackMouse(90, 100);
        EXPECT_EQ(preview.GetOriginX(), -10) << "the first step scrolls the whole distance";
        // Ten more pixels to the left add to the first ten, giving -20.
        preview.TrackMouse(80, 100);
        EXPECT_EQ(preview.GetOriginX(), -20);
        // A drag far to the right would put the origin in the thousands; it stops at 0.
        preview.TrackMouse(5000, 100);
        EXPECT_EQ(preview.GetOriginX(), 0) << "never before the content's left edge";
        preview.OnMouseUp();
        d.Click(kCancel);
    });
}

}  // namespace

namespace {

/// Opens the window over the workspace's selection and runs it until it closes.
template <typename Dialog> std::int32_t Opened(CZM_FakeWorkspace& workspace)
{
    // The temporary dialog lives until Run returns. Each instance of the template has the same
    // signature, which lets the table of cases hold them as plain function pointers. The script
    // must be registered before the call.
    return Dialog(workspace).Run();
}

/// The picture on the page after OK, as stored.
CZM_Image Result(CZM_FakeWorkspace& workspace)
{
    const auto* object = dynamic_cast<const CZM_TalvoObjectImage*>(
        workspace.GetCurrentPage()->GetRoot().Children().front().get());
    return object != nullptr ? Stored(*object) : CZM_Image();
}

/// The mean of one colour channel (0, 1 or 2) over the picture.
double Mean(const CZM_Image& image, int channel)
{
    double sum = 0.0;
    const auto pixels = image.GetPixels();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            sum += pixels[static_cast<std::size_t>(y) * image.GetRowBytes() + x * 4 + channel];
        }
    }
    // Divides by the number of pixels, so the picture must not be empty. For the ramp, channel 2
    // gives 90.
    return sum / (image.GetWidth() * image.GetHeight());
}

/// Whether every pixel is grey (its three channels alike) and of one of the given levels.
bool OnlyLevels(const CZM_Image& image, std::vector<int> levels)
{
    const auto pixels = image.GetPixels();
    for (int y = 0; y < image.GetHeight(); ++y) {
        for (int x = 0; x < image.GetWidth(); ++x) {
            const std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 4;
            // With levels 0 and 255, a pixel of 128, 128, 128 fails on its level and one of 0, 0,
            // 90 for not being grey. Alpha is ignored, and not every level has to occur: an
            // all-white picture passes too.
            if (p[0] != p[1] || p[1] != p[2] || std::ranges::find(levels, p[0]) == levels.end()) {
                return false;
            }
        }
    }
    return true;
}

// Each picture-effect window's own fields and lists, worked as a user works them, then OK: the
// pixels the picture then holds show what the field asked for.
TEST_F(ImageFxDialogTest, EachWindowsFieldsReachThePixelsOkLeaves)
{
    // One action on one control: {"eThr", "0"} types into a field, {"mDit", nullptr, 1} chooses
    // item 1 of a list.
    struct Step {
        const char* control;
        const char* typed = nullptr;  // null: choose `item`
        int item = 0;
    };
    using Open = std::int32_t (*)(CZM_FakeWorkspace&);
    struct Case {
        const char* name;
        Open window;
        std::vector<Step> steps;
        std::function<void(const CZM_Image& before, const CZM_Image& after)> check;
    };
    // The two threshold cases sit at the ends of the range. Nothing is darker than 0, so all turns
    // white; and no ramp pixel is pure white, as its third channel is 90 throughout, so at 255 all
    // turns black.
    const std::vector<Case> cases = {
        {"black and white, nothing dark enough",
         &Opened<CZM_TalvoImageFxDialog_BlackWhite>,
         {{"eThr", "0"}},
         [](const CZM_Image&, const CZM_Image& after) { EXPECT_TRUE(OnlyLevels(after, {255})); }},
        {"black and white, everything dark",
         &Opened<CZM_TalvoImageFxDialog_BlackWhite>,
         {{"eThr", "255"}},
         [](const CZM_Image&, const CZM_Image& after) { EXPECT_TRUE(OnlyLevels(after, {0})); }},
        {"black and white, ordered dots",
         &Opened<CZM_TalvoImageFxDialog_BlackWhite>,
         {{"mDit", nullptr, 1}},
         [](const CZM_Image&, const CZM_Image& after) {
             EXPECT_TRUE(OnlyLevels(after, {0, 255}));
         }},
        {"brighter",
         &Opened<CZM_TalvoImageFxDialog_Brightness>,
         {{"eBri", "50"}},
         [](const CZM_Image& before, const CZM_Image& after) {
             for (int channel = 0; channel < 3; ++channel) {
                 // The margin of 20 keeps rounding from passing as an effect, and each channel is
                 // checked so that one alone cannot carry the mean.
                 EXPECT_GT(Mean(after, channel), Mean(before, channel) + 20) << channel;
             }
         }},
        // The constant channel of 90 lies below the middle: more contrast takes it further down.
        {"more contrast",
         &Opened<CZM_TalvoImageFxDialog_Brightness>,
         {{"eCon", "50"}},
         [](const CZM_Image& before, const CZM_Image& after) {
             EXPECT_LT(Mean(after, 2), Mean(before, 2) - 10);
         }},
        {"two shades of grey",
         &Opened<CZM_TalvoImageFxDialog_Grayscale>,
         {{"eMax", "2"}},
         [](const CZM_Image&, const CZM_Image& after) {
             EXPECT_TRUE(OnlyLevels(after, {0, 255}));
         }},
        {"halftone by diffusion",
         &Opened<CZM_TalvoImageFxDialog_Halftone>,
         {{"mTyp", nullptr, 1}, {"mDif", nullptr, 1}},
         [](const CZM_Image&, const CZM_Image& after) {
             EXPECT_TRUE(OnlyLevels(after, {0, 255}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CZM_DialogDriver::WhenModalOpens([&c](CZM_DialogDriver& d) {
            for (const Step& step : c.steps) {
                const std::uint32_t control = FourCharCodeFromText(step.control);
                // These are checks that do not return: a failed step names its control and the
                // script still reaches OK, so the dialog closes and the run ends.
                EXPECT_TRUE(step.typed != nullptr ? d.Type(control, step.typed)
                                                  : d.Choose(control, step.item))
                    << step.control;
            }
            EXPECT_TRUE(d.Click(kOk));
        });
        EXPECT_EQ(c.window(workspace), static_cast<std::int32_t>(kOk));
        // The result has to be read before the undo below takes it off the page.
        c.check(original, Result(workspace));
        // Puts the original picture back for the next case, whose comparison with `original` would
        // mean nothing on already changed pixels; hence the test stops if it fails.
        ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    }
}

}  // namespace
