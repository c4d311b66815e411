/*
 * Checks the controls that show or hold a value: labels, links, sliders, scroll bars, radio and
 * sticky buttons and images, along with cursors and help tags. Most tests create a control in a
 * shared window, change it through its own methods or by Qt events, and read the result back from
 * the control or its widget. The window records the commands that reach it, which lets the tests
 * tell a change made by the program from one made by a click.
 */
#include "foundation/images/image.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_radio_button.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/resources/cursor.h"
#include "ui/resources/interface_file.h"
#include "ui/test_texts.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace {

class HitWindow : public CZM_Dialog {
public:
    std::vector<std::string> hits;
    // Keeps commands as four-character text, so that a failed comparison prints readable names.
    // Returning true reports the command as handled.
    bool OnCommand(std::uint32_t command) override
    {
        hits.push_back(FourCharText(command));
        return true;
    }
};

class ValueKindsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(window.CreateWindow(0, 0, 400, 300, WindowFlag::ShowNow, nullptr)); }
    // The texts come before the window, so they outlive it and are there when SetUp creates it.
    marlo::test::ScopedTestTexts texts;
    HitWindow window;
};

TEST_F(ValueKindsTest, LabelsShowNumbersAndLongTextsWhole)
{
    CZM_ControlStaticText label;
    ASSERT_TRUE(label.CreateWithTitleId(window, FourCharCode("sLab"), {10, 10, 200, 30}, StringId {4}));
    CZM_String text;
    label.GetText(text);
    EXPECT_EQ(text.str(), "Go");
    struct Case {
        double value;
        int width;
        int precision;
        const char* shown;
    };
    // A precision of 0 together with a width of 0 doesn't mean no decimals: the number is then
    // shown with six, as printf does by default, so 3.14159 becomes 3.141590.
    for (const Case& c : {Case {3.14159, 0, 2, "3.14"}, Case {3.14159, 0, 0, "3.141590"}}) {
        label.SetDouble(c.value, c.width, c.precision, true);
        label.GetText(text);
        EXPECT_EQ(text.str(), c.shown);
    }
    label.SetInt(-5, false);
    label.GetText(text);
    EXPECT_EQ(text.str(), "-5");
    // Formatting must not cut the text at some fixed length; all 300 characters have to come back.
    const std::string longText(300, 'q');
    label.SetTextFormat(true, "%s", {longText});
    label.GetText(text);
    EXPECT_EQ(text.str(), longText);

    CZM_ControlTextViewBox view;
    // The view has no widget yet, so there is no text to read and the call says so.
    EXPECT_FALSE(view.GetText(text));
    auto* editor = new QPlainTextEdit(window.GetWindowRef());
    ASSERT_TRUE(view.SetControlRef(editor));
    // The line break and the ä check that text passes through the editor and back as UTF-8 without
    // loss.
    view.SetText("two\nlines ä");
    view.GetText(text);
    EXPECT_EQ(text.str(), "two\nlines ä");
}

TEST_F(ValueKindsTest, LinkWithoutUrlFiresOnceAndShowsTheHandWhileInside)
{
    CZM_ControlStaticLink link;
    ASSERT_TRUE(link.Create(window, FourCharCode("sLnk"), {10, 40, 200, 60}, "Online help"));
    int fired = 0;
    // The link was given no address, so a click is reported to the subscriber.
    link.LinkEvent().Subscribe([&](CZM_ControlStaticLink*) { ++fired; });
    QWidget* label = link.GetWidget();
    EXPECT_TRUE(label->font().underline());

    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)));
    QApplication::sendEvent(label, &enter);
    EXPECT_TRUE(link.IsMouseInside());
    EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
    // A release inside the label is enough to fire; no press is sent before it.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), label->mapToGlobal(QPointF(2, 2)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(label, &release);
    EXPECT_EQ(fired, 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(label, &leave);
    EXPECT_FALSE(link.IsMouseInside());
    EXPECT_EQ(label->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ValueKindsTest, CursorsApplyImageOverThemeAndNothingWhenEmpty)
{
    QWidget* target = window.GetWindowRef();
    // A cursor the test can recognise: if it is still there after Apply, the empty CZM_Cursor left
    // the widget alone rather than setting an arrow.
    target->setCursor(Qt::SizeAllCursor);
    CZM_Cursor cursor;
    cursor.Apply(target);
    EXPECT_EQ(target->cursor().shape(), Qt::SizeAllCursor);
    cursor.SetThemeCursorId(ThemeCursor::Cross);
    cursor.Apply(target);
    EXPECT_EQ(target->cursor().shape(), Qt::CrossCursor);
    cursor.Release();
    target->setCursor(Qt::SizeAllCursor);
    cursor.Apply(target);
    EXPECT_EQ(target->cursor().shape(), Qt::SizeAllCursor);

    EXPECT_FALSE(cursor.LoadFromImage("no_such_cursor.png", 1, 1));
    ASSERT_TRUE(cursor.LoadFromImage("tool.png", 3, 4));
    // The theme cursor is set after the image and still loses, so the image's precedence doesn't
    // depend on the order of the calls.
    cursor.SetThemeCursorId(ThemeCursor::Cross);
    cursor.Apply(target);
    EXPECT_EQ(target->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(target->cursor().hotSpot(), QPoint(3, 4));

    CZM_ControlStaticText label;
    ASSERT_TRUE(label.Create(window, FourCharCode("sTip"), {0, 0, 10, 10}, "x"));
    EXPECT_TRUE(SetControlHelpTag(label, StringId {987654}));
    // This id has no text, and the tag then shows the number itself.
    EXPECT_EQ(label.GetWidget()->toolTip(), "987654");
}

// A label laid out in a window file, showing a title read from a design: a picture the title
// names in markup is neither read nor drawn.
TEST_F(ValueKindsTest, ALabelFromAWindowFileShowsMarkupAsWritten)
{
    marlo::test::TempDir temp;
    const std::filesystem::path picture = temp / "private.png";
    CZM_Image tall;
    // The picture is 300 pixels tall so that, if the label did load it, the size hint would go
    // well past the limit of 100 checked below.
    ASSERT_TRUE(tall.Create(300, 300, 24));
    tall.Fill(0x0000FF);
    ASSERT_TRUE(tall.SavePng(picture));
    auto* placed = new QLabel(window.GetWindowRef());  // the window owns it
    placed->setProperty(kSignatureProperty, "sTtl");
    placed->setProperty(kDialogNumberProperty, 0);
    CZM_ControlStaticText label;
    ASSERT_TRUE(window.AttachControl(FourCharCode("sTtl"), label));
    const std::string title = "<img src=\"" + picture.string() + "\"> Card";
    ASSERT_TRUE(label.SetText(title, true));
    // text() returns the string as it was set even when a label renders it as rich text, so this
    // check alone proves little; the size hint shows how it is really laid out.
    EXPECT_EQ(placed->text().toStdString(), title);
    EXPECT_LT(placed->sizeHint().height(), 100) << "the picture was laid out in the label";
}

TEST_F(ValueKindsTest, SlidersAndScrollBarsMoveWithoutNotifyingAndClampTheirSteps)
{
    CZM_ControlSlider slider;
    ASSERT_TRUE(slider.Create(window, FourCharCode("sSld"), {10, 10, 200, 30}, ""));
    EXPECT_TRUE(slider.SetValue(50, true));
    EXPECT_EQ(slider.GetValue(), 50);
    // A value set by the program must not reach the window as a command.
    EXPECT_TRUE(window.hits.empty());
    CZM_ControlStaticText companion;
    ASSERT_TRUE(companion.Create(window, FourCharCode("sVal"), {210, 10, 260, 30}, ""));
    slider.companionText = &companion;
    // The text goes to the separate label, which the slider only points to.
    slider.SetCompanionText("50%");
    CZM_String shown;
    companion.GetText(shown);
    EXPECT_EQ(shown.str(), "50%");

    CZM_ControlScrollBar2 bar;
    ASSERT_TRUE(bar.Create(window, FourCharCode("sBar"), {300, 10, 316, 130}, ""));
    std::vector<long> reported;
    bar.ValueEvent().Subscribe([&](long value) { reported.push_back(value); });
    bar.SetRange(0, 1000, true);
    // 1001 lies just past the range and is refused outright rather than cut to 1000.
    EXPECT_FALSE(bar.SetValueChecked(1001, true));
    EXPECT_TRUE(bar.SetValueChecked(2, true));
    // From 2, a step of -5 stops at 0, and the call returns the distance really moved, -2.
    EXPECT_EQ(bar.ScrollBy(-5), -2);
    // The bar runs from 10 to 130, so a page is 120 and the value goes from 0 to 120; the arrow
    // then takes it back by one.
    bar.StepPart(CZM_ControlScrollBar2::kPageDown);
    EXPECT_EQ(bar.GetControlValue(), 120) << "a page is the bar's height";
    bar.StepPart(CZM_ControlScrollBar2::kUpArrow);
    // Only the two StepPart calls are reported. SetValueChecked and ScrollBy changed the value in
    // silence.
    EXPECT_EQ(reported, (std::vector<long> {120, 119}));
}

TEST_F(ValueKindsTest, RadiosAreSetByTheirDialogAndStickyButtonsToggle)
{
    CZM_ControlRadioButton first;
    CZM_ControlRadioButton second;
    ASSERT_TRUE(first.Create(window, FourCharCode("rOne"), {10, 10, 100, 30}, "Inches"));
    ASSERT_TRUE(second.Create(window, FourCharCode("rTwo"), {10, 40, 100, 60}, "Millimetres"));
    CZM_DialogDriver driver(window);
    driver.Click(FourCharCode("rOne"));
    driver.Click(FourCharCode("rTwo"));
    // The buttons don't know of each other; clearing the rest of a group is left to the dialog
    // that gets the commands.
    EXPECT_EQ(first.GetControlValue(), 1) << "choosing one clears nothing by itself";
    EXPECT_EQ(second.GetControlValue(), 1);
    EXPECT_EQ(window.hits, (std::vector<std::string> {"rOne", "rTwo"}));

    CZM_ControlButtonSticky sticky(1);
    ASSERT_TRUE(sticky.Create(window, FourCharCode("bTgl"), {120, 10, 150, 40}, ""));
    // The button starts down so that the click has to release it, which shows that a click toggles
    // rather than just presses.
    sticky.SetDown(true, false);
    EXPECT_TRUE(sticky.IsDown());
    driver.Click(FourCharCode("bTgl"));
    EXPECT_FALSE(sticky.IsDown());
    EXPECT_EQ(sticky.GetOwnerValue(), 1);
    EXPECT_EQ(sticky.GetControlKind(), 17);
}

TEST(ImageFit, PicturesKeepTheirSizeOrShrinkCentred)
{
    struct Case {
        int w, h, W, H;
        std::uint32_t flags;
        ZM_RECT expected;
    };
    // First, 100x50 keeps its size in 200x200, with margins (200 - 100) / 2 = 50 and (200 - 50) /
    // 2 = 75. Next, kFitWidth widens it to 200x100, leaving 50 above and below. Last, 400x400
    // shrinks to the height of 100, leaving 50 on either side.
    const Case cases[] = {
        {100, 50, 200, 200, 0, {50, 75, 150, 125}},
        {100, 50, 200, 200, CZM_ControlImage::kFitWidth, {0, 50, 200, 150}},
        {400, 400, 200, 100, 0, {50, 0, 150, 100}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CZM_ControlImage::FitRect(c.w, c.h, c.W, c.H, c.flags), c.expected) << c.w << "x" << c.h;
    }
}

TEST_F(ValueKindsTest, ImageControlCopiesRowsAndReportsClicksInItsOwnCoordinates)
{
    CZM_ControlImage image;
    ASSERT_TRUE(image.Create(window, FourCharCode("iPrv"), {20, 20, 220, 220}, ""));
    CZM_Image picture;
    // Two rows of two pixels, three bytes each, with the lowest colour byte first: the first row
    // reads back as 0x0000FF and the second as 0xFF0000. Distinct rows are what make a flip
    // visible.
    ASSERT_TRUE(
        picture.Create(2, 2, 24, std::vector<std::uint8_t> {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}));
    ASSERT_TRUE(image.SetImage(picture, 0));
    EXPECT_EQ(image.Surface().PixelAt(0, 0), 0x0000FFu);
    ASSERT_TRUE(image.SetImage(picture, CZM_ControlImage::kBottomUp));
    EXPECT_EQ(image.Surface().PixelAt(0, 0), 0xFF0000u) << "the first row goes to the bottom";

    CZM_Image empty;
    EXPECT_FALSE(image.SetImage(empty, 0));
    // A refused image must leave the previous one on the surface.
    EXPECT_EQ(image.Surface().PixelAt(0, 0), 0xFF0000u);

    // Static, because the handler is a lambda without captures and could not reach a local
    // variable otherwise.
    static std::vector<int> clicked;
    image.SetClickHandler([](int x, int y, std::intptr_t) { clicked = {x, y}; }, 0);
    QWidget* widget = image.GetWidget();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(0, 0), widget->mapToGlobal(QPointF(0, 0)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    // The control sits at (20, 20) in the window, so (0, 0) shows that the point is in the
    // control's own coordinates.
    EXPECT_EQ(clicked, (std::vector<int> {0, 0}));
    const QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(Qt::black)) << "outside the picture is black";
}

}  // namespace
