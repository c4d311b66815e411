#include "foundation/preferences/preferences.h"
#include "properties/position/talvo_control_properties_position.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

namespace {

int RedPixels(int point)
{
    QImage image(33, 33, QImage::Format_RGB32);
    QPainter painter(&image);
    CZM_TalvoControlPropertiesPosition::Paint(painter, 33, 33, point);
    painter.end();
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            red += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
        }
    }
    return red;
}

TEST(ReferencePoint, ACellIsAThirdOfTheSideAndTheLeftOverPixelsBelongToTheLastOne)
{
    struct Case {
        int x, y, point;
    };
    // A 31 x 31 control: thirds of 10 pixels, the last column and row 11 pixels wide.
    for (const Case c :
         {Case {0, 0, 0}, Case {15, 0, 1}, Case {30, 0, 2}, Case {0, 15, 3}, Case {15, 15, 4},
          Case {30, 15, 5}, Case {0, 30, 6}, Case {15, 30, 7}, Case {30, 30, 8}, Case {29, 29, 8}}) {
        EXPECT_EQ(CZM_TalvoControlPropertiesPosition::PointAt(c.x, c.y, 31, 31), c.point)
            << c.x << "," << c.y;
    }
    EXPECT_EQ(CZM_TalvoControlPropertiesPosition::PointAt(1, 1, 2, 2), 4)
        << "a tiny control still answers a cell";
}

TEST(ReferencePoint, AClickStoresThePointAndTellsTheSectionUnlessClicksAreOff)
{
    std::vector<int> notices;
    CZM_TalvoControlPropertiesPosition control([&notices](int point) { notices.push_back(point); });
    auto* view = new QWidget;
    view->resize(33, 33);
    ASSERT_TRUE(control.BindOwned(view));
    ASSERT_TRUE(control.OnAttach());
    ThePreferences().referencePoint = 0;
    control.OnClick(16, 16);
    EXPECT_EQ(ThePreferences().referencePoint, 4);
    control.Enable(false);
    control.OnClick(32, 32);
    EXPECT_EQ(ThePreferences().referencePoint, 4);
    EXPECT_EQ(notices, (std::vector<int> {4}));
    EXPECT_TRUE(view->isEnabled()) << "the view keeps drawing as an enabled control";
    ThePreferences().referencePoint = 0;
}

TEST(ReferencePoint, EveryPointDrawsARedMarkerAndAnyOtherValueNone)
{
    for (int point = 0; point <= 8; ++point) {
        EXPECT_GT(RedPixels(point), 10) << point;
    }
    EXPECT_EQ(RedPixels(9), 0);
    EXPECT_EQ(RedPixels(-1), 0);
}

}  // namespace
