/*
 * Checks the pixels that fill and stroke buttons paint, the colour and size arithmetic behind
 * them, and the list choice of the kind pickers. Bound attaches a button to a real tool button, a
 * test then sets some content, and At reads points of the resulting picture. A failure therefore
 * shows up as a wrong colour at a known place on the 40 x 20 face.
 */
#include "foundation/images/image.h"
#include "objects/pens/pen_color.h"
#include "properties/appearance/swatch_pictures.h"
#include "properties/appearance/talvo_control_color_picker.h"
#include "properties/appearance/talvo_control_fill_button4.h"
#include "properties/appearance/talvo_control_stroke_button4.h"
#include "ui/controls/control_drop_list.h"

#include <QComboBox>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Takes the point in device-independent pixels: at a ratio of 2, (20, 10) reads the stored pixel
// (40, 20). The mask drops alpha, so expected values are plain 0xRRGGBB.
QRgb At(const QImage& image, int x, int y)
{
    return image.pixel(int(x * image.devicePixelRatio()), int(y * image.devicePixelRatio())) & 0xFFFFFF;
}

/// A swatch button bound to a plain tool button of 48 x 28 (a face of 40 x 20).
template <typename Button> struct Bound {
    Bound()
        : button(nullptr)
    {
        widget->resize(48, 28);
        EXPECT_TRUE(button.SetControlRef(widget.get()));
        EXPECT_TRUE(button.OnAttach());
    }
    // Declared before the button, so it is built first and destroyed last; the button never
    // outlives the widget it is bound to.
    std::unique_ptr<QToolButton> widget = std::make_unique<QToolButton>();
    Button button;
};

}  // namespace

TEST(SwatchPictures, PickerChannelsAndFittedPatterns)
{
    // Red sits in the lowest byte and the top byte is filled with FF. 32896 is 128 * 257, so green
    // becomes 0x80 and widens back to 32896 without loss.
    EXPECT_EQ(swatch::ColorWordFrom16(65535, 32896, 0), 0xFF0080FFu);
    EXPECT_EQ(swatch::Widen(0xFF0080FF, 0), 65535);
    EXPECT_EQ(swatch::Widen(0xFF0080FF, 8), 32896);

    struct Case {
        int imageWidth, imageHeight, width, height, expectedWidth, expectedHeight;
    };
    // The smaller of the two ratios scales both sides: 200 x 100 in 40 x 40 uses 0.2 and gives 40
    // x 20.
    for (const Case& c :
         {Case {200, 100, 40, 40, 40, 20}, Case {100, 200, 40, 40, 20, 40}, Case {40, 40, 40, 20, 20, 20}}) {
        int w = 0;
        int h = 0;
        swatch::FitPattern(c.imageWidth, c.imageHeight, c.width, c.height, w, h);
        EXPECT_EQ(w, c.expectedWidth);
        EXPECT_EQ(h, c.expectedHeight);
    }
}

TEST(FillButton, MixedShowsTheGreyLineUntilAColourIsSetAgain)
{
    Bound<CZM_TalvoControlFillButton4> fill;
    fill.button.SetColor(0xFF0000FF, true);
    const QImage& mixed = fill.button.GetPicture();
    EXPECT_EQ(mixed.deviceIndependentSize().toSize(), QSize(40, 20));
    EXPECT_EQ(At(mixed, 20, 10), 0x888888u);
    EXPECT_EQ(At(mixed, 20, 3), 0xFFFFFFu);

    // Showing content keeps the kind and the mixed flag.
    CZM_TalvoGradient gradient;
    fill.button.ShowGradient(&gradient);
    EXPECT_EQ(fill.button.GetKind(), CZM_FillType::Color);
    EXPECT_TRUE(fill.button.IsMixed());
    EXPECT_EQ(At(fill.button.GetPicture(), 20, 10), 0x888888u);

    fill.button.SetColorAndRedraw(0xFF00FF00, false);
    EXPECT_FALSE(fill.button.IsMixed());
    EXPECT_EQ(At(fill.button.GetPicture(), 20, 10), 0x00FF00u);
}

TEST(FillButton, NoneGradientAndPatternFaces)
{
    Bound<CZM_TalvoControlFillButton4> fill;
    fill.button.SetNone(false);
    EXPECT_EQ(fill.button.GetKind(), CZM_FillType::None);
    EXPECT_EQ(At(fill.button.GetPicture(), 20, 10) & 0xFF, 0x00u);  // on the red diagonal: no blue
    // White and red both have full red, so this holds for a blended edge pixel too.
    EXPECT_EQ((At(fill.button.GetPicture(), 20, 10) >> 16) & 0xFF, 0xFFu);
    EXPECT_EQ(At(fill.button.GetPicture(), 35, 2), 0xFFFFFFu);

    CZM_TalvoGradient blackToWhite;
    fill.button.SetGradient(&blackToWhite, false);
    EXPECT_EQ(fill.button.GetKind(), CZM_FillType::Gradient);
    EXPECT_LT(qGray(At(fill.button.GetPicture(), 2, 10)), qGray(At(fill.button.GetPicture(), 37, 10)));

    CZM_Image red;
    ASSERT_TRUE(red.Create(200, 100, 24));
    // Three bytes per pixel, red first. A row of 200 pixels is 600 bytes, a multiple of four, so
    // the step stays on red from row to row.
    for (std::size_t i = 0; i < red.GetByteSize(); i += 3) {
        red.GetPixels()[i] = 0xFF;
    }
    fill.button.SetImage(red, false);
    EXPECT_EQ(fill.button.GetKind(), CZM_FillType::Pattern);
    EXPECT_EQ(At(fill.button.GetPicture(), 20, 5), 0xFF0000u);
    EXPECT_EQ(At(fill.button.GetPicture(), 20, 19), 0xFF0000u);
}

TEST(StrokeButton, PenShowsItsColourAndNoPenChangesNothing)
{
    Bound<CZM_TalvoControlStrokeButton4> stroke;
    stroke.button.SetNone(false);
    // A copy, so that it keeps the old pixels for the comparison after SetPen.
    const QImage before = stroke.button.GetPicture();
    stroke.button.SetPen(nullptr, false);
    EXPECT_EQ(stroke.button.GetKind(), CZM_StrokeType::None);
    EXPECT_EQ(stroke.button.GetPicture(), before);

    CZM_TalvoPenColor pen;
    pen.SetColor(0xFF00FF00);
    stroke.button.SetPen(&pen, false);
    EXPECT_EQ(stroke.button.GetKind(), CZM_StrokeType::Pen);
    EXPECT_EQ(stroke.button.GetColor(), 0xFF00FF00u);
    EXPECT_EQ(At(stroke.button.GetPicture(), 5, 5), 0x00FF00u);
}

TEST(KindPicker, SelectsTheKindInItsListOnlyWhenLinked)
{
    CZM_TalvoControlColorPickerFill unlinked;
    // Without a list the call has to return quietly; there is nothing to select in.
    unlinked.SetKind(2);

    QComboBox combo;
    combo.addItems({"None", "Color", "Pattern", "Gradient"});
    CZM_ControlDropList list;
    ASSERT_TRUE(list.SetControlRef(&combo));
    CZM_TalvoControlColorPickerStroke picker;
    picker.SetList(&list);
    picker.SetKind(3);
    EXPECT_EQ(list.GetCurSel(), 3);
}
