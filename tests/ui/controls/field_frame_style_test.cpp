/*
 * Checks that a style which keeps ready-made pictures of text field frames paints exactly what the
 * application's style would. Drawn paints one frame with a given style over reproducible noise,
 * and Differences compares two such pictures pixel by pixel. The first test compares many frames,
 * the second watches the count of kept pictures to see when one is made, and the third renders a
 * real edit box. The kept pictures outlast a single test, so counts are taken as differences and
 * the second test uses a frame size of its own.
 */
#include "ui/controls/field_frame_style.h"

#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"
#include "ui/test_texts.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>

namespace {

/// A ground of random pixels, so that any blend the frame does with what lies under it shows.
QImage Noise(QSize size, QImage::Format format, std::uint32_t seed)
{
    QImage image(size, format);
    // The generator starts from the seed on every call, so two calls with the same arguments give
    // the same ground and any difference comes from the styles.
    std::mt19937 random(seed);
    for (int y = 0; y < size.height(); ++y) {
        // Both formats used here take 32 bits a pixel, which is what makes writing a line as QRgb
        // valid.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // RGB32 expects its top byte to be 0xFF, and a premultiplied pixel may not have a
            // colour above its alpha; raw random bits would break both rules.
            line[x]
                = format == QImage::Format_RGB32 ? (random() | 0xFF000000U) : qPremultiply(QRgb(random()));
        }
    }
    return image;
}

struct FrameCase {
    const char* name;
    QSize size;
    QStyle::State state;
    QPalette::ColorGroup group;
    QTransform transform;  // the painter's, on top of a whole offset
    QImage::Format format;
    QBrush ground;  // the palette's base; none keeps the style's own
    std::uint32_t noise = 1234;  // the pixels beneath
};

/// The frame drawn by `style` on the noise at (7, 5) through `transform`.
QImage Drawn(const QStyle& style, const FrameCase& frame, const QWidget& field)
{
    // Leaves noise visible around the frame, so paint outside its rectangle shows too: an 80 by 21
    // frame at (7, 5) lies in a 100 by 37 image, with 13 pixels to its right and 11 below.
    QImage image = Noise(frame.size + QSize(20, 16), frame.format, frame.noise);
    QStyleOptionFrame option;
    // Must come first: it fills the option from the field, including the rectangle, state and
    // palette that the next lines replace.
    option.initFrom(&field);
    option.rect = QRect(QPoint(7, 5), frame.size);
    option.state = frame.state;
    option.lineWidth = 1;
    option.palette.setCurrentColorGroup(frame.group);
    if (frame.ground.style() != Qt::NoBrush) {
        option.palette.setBrush(frame.group, QPalette::Base, frame.ground);
    }
    QPainter painter(&image);
    painter.setTransform(frame.transform);
    style.drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, &field);
    return image;
}

/// The pixels where two pictures of one size differ, with the first of them; empty when alike.
std::string Differences(const QImage& a, const QImage& b)
{
    // Checked before the loop, which reads both images at the same coordinates and would run
    // outside a smaller second one.
    if (a.size() != b.size() || a.format() != b.format())
        return "pictures of other sizes or formats";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // The count grows only for differing pixels, since && stops at equal ones; the old
            // value is 0 just once, so only the first difference is described.
            if (a.pixel(x, y) != b.pixel(x, y) && count++ == 0)
                first = " first at " + std::to_string(x) + "," + std::to_string(y) + ": "
                    + QColor::fromRgba(a.pixel(x, y)).name(QColor::HexArgb).toStdString() + " against "
                    + QColor::fromRgba(b.pixel(x, y)).name(QColor::HexArgb).toStdString();
        }
    }
    return count == 0 ? std::string() : std::to_string(count) + " pixels," + first;
}

TEST(FieldFrameStyle, DrawsEveryFrameAsTheApplicationsStyleDoes)
{
    QStyle* kept = FieldFrameStyle();
    ASSERT_NE(kept, nullptr) << "the tests run with the style whose frames are kept";
    // A separate instance of the same style, made by name, gives the reference picture without
    // going through the kept frames.
    const std::unique_ptr<QStyle> own(QStyleFactory::create(QApplication::style()->name()));
    ASSERT_NE(own, nullptr);
    QLineEdit field;
    const QStyle::State plain = QStyle::State_Enabled;
    const QTransform none;
    const auto argb = QImage::Format_ARGB32_Premultiplied;
    const auto rgb = QImage::Format_RGB32;
    QLinearGradient fade(0, 0, 80, 0);
    fade.setColorAt(0, Qt::white);
    fade.setColorAt(1, Qt::yellow);
    // The order of the first three matters: one draws the field for the first time, the next
    // repeats it so that a kept picture can serve, and the third changes only the pixels beneath,
    // where reusing that picture would show the wrong ground.
    const FrameCase cases[] = {
        {"a panel's field", {80, 21}, plain, QPalette::Active, none, rgb, {}},
        {"the same field again, from its picture", {80, 21}, plain, QPalette::Active, none, rgb, {}},
        {"the same field over other pixels", {80, 21}, plain, QPalette::Active, none, rgb, {}, 99},
        {"over a translucent ground", {80, 21}, plain, QPalette::Active, none, argb, {}},
        {"tall and narrow", {9, 40}, plain, QPalette::Active, none, argb, {}},
        {"smaller than its corners", {3, 2}, plain, QPalette::Active, none, rgb, {}},
        {"disabled", {80, 21}, QStyle::State_None, QPalette::Disabled, none, rgb, {}},
        {"in an inactive window", {80, 21}, plain, QPalette::Inactive, none, rgb, {}},
        {"read only", {80, 21}, plain | QStyle::State_ReadOnly, QPalette::Active, none, rgb, {}},
        {"with the keyboard", {80, 21}, plain | QStyle::State_HasFocus, QPalette::Active, none, rgb, {}},
        {"under the pointer", {80, 21}, plain | QStyle::State_MouseOver, QPalette::Active, none, rgb, {}},
        {"on another ground", {80, 21}, plain, QPalette::Active, none, rgb, QColor(250, 240, 200)},
        {"on a translucent ground", {80, 21}, plain, QPalette::Active, none, rgb, QColor(250, 240, 200, 120)},
        {"on a gradient", {80, 21}, plain, QPalette::Active, none, rgb, fade},
        {"at twice the scale", {80, 21}, plain, QPalette::Active, QTransform::fromScale(2, 2), argb, {}},
        {"half a pixel off", {80, 21}, plain, QPalette::Active, QTransform::fromTranslate(0.5, 0), rgb, {}},
        {"a whole pixel off", {80, 21}, plain, QPalette::Active, QTransform::fromTranslate(3, -2), rgb, {}},
        {"turned", {80, 21}, plain, QPalette::Active, QTransform().rotate(7), argb, {}},
    };
    for (const FrameCase& frame : cases) {
        EXPECT_EQ(Differences(Drawn(*kept, frame, field), Drawn(*own, frame, field)), "") << frame.name;
    }
}

TEST(FieldFrameStyle, KeepsAPictureForEachFrameAndGroundItServes)
{
    ASSERT_NE(FieldFrameStyle(), nullptr);
    QLineEdit field;
    const QStyle::State plain = QStyle::State_Enabled;
    const auto rgb = QImage::Format_RGB32;
    // Returns how many pictures a single drawing added; the total would depend on which tests ran
    // before.
    const auto drawn = [&field](const FrameCase& frame) {
        const std::size_t before = GetKeptFieldFrameCount();
        (void)Drawn(*FieldFrameStyle(), frame, field);
        return GetKeptFieldFrameCount() - before;
    };
    // No other frame in these tests is 61 by 23, so the first drawing has to add a picture
    // whatever ran earlier.
    const FrameCase first {"a field", {61, 23}, plain, QPalette::Active, {}, rgb, {}, 7};
    EXPECT_EQ(drawn(first), 1U);
    EXPECT_EQ(drawn(first), 0U) << "the same field over the same pixels";
    // The changes below add up: the disabled case also keeps noise 8, and the shifted and scaled
    // ones stay disabled.
    FrameCase other = first;
    other.noise = 8;
    EXPECT_EQ(drawn(other), 1U) << "over other pixels";
    other.state = QStyle::State_None;
    EXPECT_EQ(drawn(other), 1U) << "disabled";
    // A fractional offset, a scale or a gradient ground adds no picture, though the first test
    // shows that such frames still come out right.
    other.transform = QTransform::fromTranslate(0.5, 0);
    EXPECT_EQ(drawn(other), 0U) << "half a pixel off";
    other.transform = QTransform::fromScale(2, 2);
    EXPECT_EQ(drawn(other), 0U) << "at twice the scale";
    // Takes the scale off again, so that the gradient alone is the reason no picture is kept.
    other.transform = {};
    other.ground = QLinearGradient(0, 0, 60, 0);
    EXPECT_EQ(drawn(other), 0U) << "on a gradient";
}

TEST(FieldFrameStyle, ATextFieldPaintsAsBeforeWithIt)
{
    marlo::test::ScopedTestTexts texts;
    CZM_Dialog window;
    ASSERT_TRUE(window.CreateWindow(0, 0, 300, 100, WindowFlag::ShowNow, nullptr));
    CZM_ControlEditBox field;
    ASSERT_TRUE(field.CreateField(window, FourCharCode("eVal"), {10, 20, 120, 32}, "12.50"));
    QWidget* line = field.GetWidget();
    // The edit box must have taken this style by itself when it was created; the test sets styles
    // only further down.
    ASSERT_EQ(line->style(), FieldFrameStyle());

    const auto painted = [line](QStyle* style) {
        line->setStyle(style);
        QImage image(line->size(), QImage::Format_RGB32);
        image.fill(QColor(120, 140, 160));
        // DrawChildren alone leaves out the window background, so the filled colour stays as the
        // ground beneath the field.
        line->render(&image, {}, {}, QWidget::DrawChildren);
        return image;
    };
    const QImage kept = painted(FieldFrameStyle());
    EXPECT_EQ(Differences(kept, painted(QApplication::style())), "");
    // Painting once more after the switch to the application's style and back must give the same
    // picture as the first time.
    EXPECT_EQ(Differences(painted(FieldFrameStyle()), kept), "");
}

}  // namespace
