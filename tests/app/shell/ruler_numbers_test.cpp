// The numbers along the top ruler stay apart however far the view is zoomed out: they thin out
// to every second, fifth or tenth unit rather than run into each other.
#include "app/shell/editing_window.h"
#include "ui/base/four_char_code.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using marlo::test::EditingWindow;

/// The widths, in pixels, of the runs of columns with ink in the rows [top, bottom) of the
/// columns [left, right) of the picture.
std::vector<int> InkRuns(const QImage& picture, int left, int right, int top, int bottom)
{
    std::vector<int> runs;
    int run = 0;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) {
            ink = qGray(picture.pixel(x, y)) < 128;
        }
        if (ink) {
            ++run;
        } else if (run > 0) {
            runs.push_back(run);
            run = 0;
        }
    }
    if (run > 0) {
        runs.push_back(run);
    }
    return runs;
}

TEST(RulerNumbersTest, TheTopRulersNumbersStayApartWhenZoomedOut)
{
    struct Case {
        const char* units;
        double zoom;
    };
    EditingWindow w;
    for (const Case& c : {Case {"mRu3", 0.22}, Case {"mRu3", 0.1}, Case {"mRu1", 0.1}, Case {"mRu1", 0.03}}) {
        ASSERT_TRUE(w.Choose(FourCharCodeFromText(c.units))) << c.units;
        w.Canvas().SetZoom(c.zoom);
        w.Canvas().RedrawAll();
        const QImage shown = w.CanvasView()->grab().toImage();
        const ZM_RECT& ruler = w.Canvas().GetHorizontalRulerRect();
        const int band = w.Canvas().GetRulerWidth() / 2 - 1;
        const std::vector<int> runs = InkRuns(shown, ruler.left, std::min<int>(ruler.right, shown.width()),
                                              ruler.top, ruler.top + band);
        ASSERT_GE(runs.size(), 2U) << c.units << " at " << c.zoom;
        // Wider than four digits, two numbers touch.
        EXPECT_LT(*std::max_element(runs.begin(), runs.end()), 24) << c.units << " at " << c.zoom;
    }
}

}  // namespace
