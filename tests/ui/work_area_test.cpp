#include "ui/system/work_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(WorkArea, AFrameIsMovedAndShrunkOntoTheAreaButKeepsItsMinimum)
{
    const QRect area(0, 24, 1366, 744);  // below a top panel
    struct Case {
        QRect frame;
        QSize minimum;
        QRect expected;
    };
    const Case cases[] = {
        {{100, 100, 400, 300}, {}, {100, 100, 400, 300}},  // inside: unchanged
        {{1800, 900, 500, 400}, {}, {866, 368, 500, 400}},  // left on a larger screen
        {{-300, 0, 500, 400}, {}, {0, 24, 500, 400}},  // off the top left, under the panel
        {{0, 0, 1366, 790}, {}, {0, 24, 1366, 744}},  // the whole screen plus a title bar
        {{10, 10, 2000, 1000}, {1400, 800}, {0, 24, 1400, 800}},  // a minimum larger than the area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FitFrameToArea(c.frame, area, c.minimum), c.expected)
            << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x" << c.frame.height();
    }
}

TEST(WorkArea, AWindowTallerThanTheScreenShowsWhole)
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(area.x() + 50, area.y() + 40, area.width() + 300, area.height() + 200);
    FitWindowToWorkArea(window);
    EXPECT_TRUE(area.contains(window.frameGeometry()))
        << window.frameGeometry().width() << "x" << window.frameGeometry().height();
    // Maximised, the window manager fits it; the stored place is left alone.
    window.setWindowState(Qt::WindowMaximized);
    const QRect before = window.geometry();
    FitWindowToWorkArea(window);
    EXPECT_EQ(window.geometry(), before);
}

}  // namespace
