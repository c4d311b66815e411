// The about box and the splash window, worked as a user meets them: the about box shows the
// picture with the version and goes away on a click, a key or its close box; the splash stays until
// start-up removes it and shows only the newest progress line.
#include "app/startup/splash_screen.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr std::uint32_t kPicture = FourCharCode("pSpl");

QImage ShownPicture(const CZM_DialogDriver& d)
{
    auto* label = qobject_cast<QLabel*>(d.Find(kPicture));
    return label != nullptr ? label->pixmap().toImage() : QImage();
}

TEST(AboutBox, ShowsThePictureAndAClickAKeyOrTheCloseBoxEndsIt)
{
    struct Case {
        const char* name;
        std::function<bool(CZM_DialogDriver&)> act;
    };
    const Case cases[] = {
        {"a click on the picture", [](CZM_DialogDriver& d) { return d.Click(kPicture); }},
        {"Return", [](CZM_DialogDriver& d) { return d.PressKey(Qt::Key_Return); }},
        {"Escape", [](CZM_DialogDriver& d) { return d.PressKey(Qt::Key_Escape); }},
        {"the close box", [](CZM_DialogDriver& d) { return d.CloseBox(); }},
    };
    for (const Case& c : cases) {
        QImage shown;
        bool acted = false;
        bool closed = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            shown = ShownPicture(d);
            acted = c.act(d);
            closed = d.Window() == nullptr || !d.Window()->isVisible();
        });
        CZM_XAppAboutBox about;
        (void)about.DoModal(CZM_XAppAboutBox::kWindowName, nullptr, CZM_XAppAboutBox::kDialogNumber);
        EXPECT_TRUE(acted) << c.name;
        EXPECT_TRUE(closed) << c.name;
        EXPECT_EQ(shown.size(), QSize(600, 400)) << c.name;
        EXPECT_EQ(shown, RenderSplashPicture({}, 600).convertToFormat(shown.format())) << c.name;
    }
}

TEST(SplashWindow, RefusesTheCloseBoxAndShowsOnlyTheNewestProgressLine)
{
    CZM_XAppSplashScreen first;
    ASSERT_TRUE(first.Open(4, 57));
    first.SetStatusText("Loading the cutters and their settings");
    first.SetStatusText("Fonts");
    CZM_DialogDriver d(first.GetWindowRef());
    const QImage twoLines = ShownPicture(d);
    EXPECT_FALSE(d.CloseBox());
    EXPECT_TRUE(first.GetWindowRef()->isVisible());

    CZM_XAppSplashScreen second;
    ASSERT_TRUE(second.Open(4, 57));
    second.SetStatusText("Fonts");
    const QImage oneLine = ShownPicture(CZM_DialogDriver(second.GetWindowRef()));
    ASSERT_FALSE(oneLine.isNull());
    EXPECT_EQ(twoLines, oneLine);
    second.SetStatusText("");
    EXPECT_NE(ShownPicture(CZM_DialogDriver(second.GetWindowRef())), oneLine);
}

}  // namespace
