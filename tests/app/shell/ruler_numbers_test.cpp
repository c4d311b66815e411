// The numbers along the top ruler stay apart however far the view is zoomed out: they thin out
// to every second, fifth or tenth unit rather than run into each other. Each ruler's numbers and
// ticks stay in its own strip, out of the square where the two meet.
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

TEST(RulerNumbersTest, TheSquareWhereTheRulersMeetStaysClearAsTheViewScrolls)
{
    EditingWindow w;
    w.window.GetWindowRef()->resize(1366, 768);
    const int rw = w.Canvas().GetRulerWidth();
    for (const double zoom : {1.0, 3.0}) {
        w.Canvas().SetZoom(zoom);
        // Steps of 9 pixels bring every row of a unit past the square, and with it a number.
        for (int scroll = 0; scroll <= 108; scroll += 9) {
            w.Canvas().SetScrollPosition(scroll, scroll);
            w.Canvas().UpdateAfterScroll();
            const QImage shown = w.CanvasView()->grab().toImage();
            // All of the square but its right and bottom edges, the rulers' own lines.
            int ink = 0;
            for (int y = 0; y < rw - 1; ++y) {
                for (int x = 0; x < rw - 1; ++x) {
                    ink += qGray(shown.pixel(x, y)) < 200 ? 1 : 0;
                }
            }
            EXPECT_EQ(ink, 0) << "zoom " << zoom << ", scrolled " << scroll;
        }
    }
}

}  // namespace
