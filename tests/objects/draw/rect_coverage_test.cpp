// A rectangle's coverage found from its corners is the coverage cairo paints when it fills and
// strokes the same rectangle, pixel for pixel, and shapes cairo would not paint as boxes are refused.
#include "objects/draw/rect_coverage.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kSide = 32;

/// A rectangle in user units under a matrix that scales by xx, yy and moves by x0, y0; its path
/// starts at the top-left corner and runs clockwise, or upright first.
struct Case {
    const char* what;
    double xx, yy, x0, y0;
    double left, top, width, height;
    double lineWidth;
    CZM_LineCap cap = CZM_LineCap::Butt;
    bool uprightFirst = false;
    double miterLimit = 10.0;
    bool backToStart = false;  // a fourth line back to the first corner before the close
};

std::array<CZM_PointD, 4> Corners(const Case& c)
{
    const double r = c.left + c.width;
    const double b = c.top + c.height;
    if (c.uprightFirst)
        return {CZM_PointD {c.left, c.top}, CZM_PointD {c.left, b}, CZM_PointD {r, b}, CZM_PointD {r, c.top}};
    return {CZM_PointD {c.left, c.top}, CZM_PointD {r, c.top}, CZM_PointD {r, b}, CZM_PointD {c.left, b}};
}

/// What cairo covers of each pixel when it fills (or strokes) the rectangle in opaque red over a
/// clear 32-bit surface: the red byte is the coverage.
std::vector<std::uint8_t> CairoCoverage(const Case& c, bool stroke)
{
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSide, kSide), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()), &cairo_destroy);
    const cairo_matrix_t m {c.xx, 0.0, 0.0, c.yy, c.x0, c.y0};
    cairo_set_matrix(cr.get(), &m);
    const auto corners = Corners(c);
    cairo_move_to(cr.get(), corners[0].x, corners[0].y);
    for (std::size_t i = 1; i < 4; ++i)
        cairo_line_to(cr.get(), corners[i].x, corners[i].y);
    if (c.backToStart)
        cairo_line_to(cr.get(), corners[0].x, corners[0].y);
    cairo_close_path(cr.get());
    cairo_set_source_rgba(cr.get(), 1.0, 0.0, 0.0, 1.0);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_MITER);
    cairo_set_miter_limit(cr.get(), c.miterLimit);
    cairo_set_line_cap(cr.get(),
                       c.cap == CZM_LineCap::Square      ? CAIRO_LINE_CAP_SQUARE
                           : c.cap == CZM_LineCap::Round ? CAIRO_LINE_CAP_ROUND
                                                         : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_width(cr.get(), c.lineWidth);
    if (stroke)
        cairo_stroke(cr.get());
    else
        cairo_fill(cr.get());
    cairo_surface_flush(surface.get());
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    std::vector<std::uint8_t> coverage;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            coverage.push_back(data[y * stride + x * 4 + 2]);
    }
    return coverage;
}

/// The same found from the corners; empty where the rectangle is refused.
std::vector<std::uint8_t> FoundCoverage(const Case& c, bool stroke)
{
    const cairo_matrix_t m {c.xx, 0.0, 0.0, c.yy, c.x0, c.y0};
    const std::optional<CZM_RectCoverage::Pen> pen
        = CZM_RectCoverage::PenOf({c.lineWidth, c.miterLimit, c.cap}, m);
    if (!pen)
        return {};
    const auto corners = Corners(c);
    const std::optional<CZM_RectCoverage> found
        = CZM_RectCoverage::Of(corners, m, !stroke, stroke ? &*pen : nullptr);
    if (!found)
        return {};
    std::vector<std::uint8_t> coverage(kSide * kSide, 0);
    found->ForEachPixel({0, 0, kSide, kSide}, [&](int x, int y, std::uint8_t fill, std::uint8_t stroked) {
        coverage[static_cast<std::size_t>(y * kSide + x)] = stroke ? stroked : fill;
    });
    // Nothing lies outside the pixels it names.
    const ZM_ImageRect pixels = found->Pixels();
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            if (x < pixels.left || x >= pixels.right || y < pixels.top || y >= pixels.bottom) {
                EXPECT_EQ(coverage[static_cast<std::size_t>(y * kSide + x)], 0) << c.what;
            }
        }
    }
    return coverage;
}

}  // namespace

TEST(RectCoverage, CoversEachPixelAsCairoFillsAndStrokesTheRectangle)
{
    // The stroke's rough extents within about 1/2000 of a zoom of 1 count the width unscaled: at
    // 1.0004 half of 0.78492 is 100 units of 1/256 in them and 101 in the ring. A bottom side at
    // 1180 units puts the ring 1/256 into the sixth row, which the extents leave out.
    const double cutWidth = 0.78492;
    const double cutBottom = 1180.0 / 256.0 / 1.0004;
    static const Case kCases[] = {
        {"whole pixels", 1.0, 1.0, 0.0, 0.0, 4.0, 5.0, 10.0, 7.0, 2.0},
        {"parts of pixels at an odd zoom", 0.37, 0.37, 3.3, 2.7, 7.1, 11.9, 21.3, 30.2, 1.5},
        {"upright first, moved by parts of a pixel", 1.71, 1.71, 0.41, 0.77, 2.2, 3.3, 5.1, 4.7, 0.9,
         CZM_LineCap::Butt, true},
        {"a ring no wider than its line covers its inside", 2.3, 2.3, 1.2, 1.9, 3.0, 3.0, 0.5, 4.0, 1.3},
        {"flipped and stretched", -1.7, 0.6, 28.3, 4.1, 2.0, 3.0, 9.0, 20.0, 1.1},
        {"a square cap reaches farther in the extents", 1.0004, 1.0004, 2.0, 0.0, 3.0, cutBottom - 1.5, 6.0,
         1.5, cutWidth, CZM_LineCap::Square},
        {"the ring cut to the extents near a zoom of 1", 1.0004, 1.0004, 2.0, 0.0, 3.0, cutBottom - 1.5, 6.0,
         1.5, cutWidth},
        {"a line too thin to stroke", 1.0, 1.0, 0.5, 0.5, 3.0, 3.0, 10.0, 10.0, 0.049},
        {"a line just thick enough", 1.0, 1.0, 0.5, 0.5, 3.0, 3.0, 10.0, 10.0, 0.051},
        {"a thin line under a stretch", 0.2, 3.1, 0.5, 0.5, 30.0, 1.0, 50.0, 5.0, 0.06},
    };
    for (const Case& c : kCases) {
        for (const bool stroke : {false, true}) {
            const std::vector<std::uint8_t> found = FoundCoverage(c, stroke);
            ASSERT_FALSE(found.empty()) << c.what;
            EXPECT_EQ(found, CairoCoverage(c, stroke)) << c.what << (stroke ? ", stroked" : ", filled");
        }
    }
    // Random rectangles of parts of pixels, zooms of 0.05 to 3 and flips, widths from nothing to 3
    // pixels, a third of them near a zoom of 1.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
        double xx = i % 3 == 0 ? 1.0 + (unit(random) - 0.5) * 0.002 : 0.05 + unit(random) * 3.0;
        if (random() % 4 == 0)
            xx = -xx;
        const double yy
            = random() % 2 == 0 ? xx : (random() % 2 == 0 ? -1.0 : 1.0) * (0.05 + unit(random) * 3.0);
        const double width = unit(random) * 3.0 / std::fabs(xx);
        const Case c {"random",
                      xx,
                      yy,
                      14.0 + unit(random) * 2.0,
                      14.0 + unit(random) * 2.0,
                      (unit(random) - 0.5) * 8.0 / std::fabs(xx),
                      (unit(random) - 0.5) * 8.0 / std::fabs(yy),
                      0.05 + unit(random) * 8.0 / std::fabs(xx),
                      0.05 + unit(random) * 8.0 / std::fabs(yy),
                      width,
                      random() % 2 == 0 ? CZM_LineCap::Butt : CZM_LineCap::Square,
                      random() % 2 == 0};
        for (const bool stroke : {false, true}) {
            const std::vector<std::uint8_t> found = FoundCoverage(c, stroke);
            if (found.empty())
                continue;  // a side of no length at cairo's precision
            EXPECT_EQ(found, CairoCoverage(c, stroke))
                << "rectangle " << i << (stroke ? ", stroked" : ", filled");
        }
    }
}

TEST(RectCoverage, CoversEachPixelAsCairoStrokesARingOfADevicePixelWithBevelledCorners)
{
    // A limit of 1 bevels every corner: cairo strokes a polygon and covers its pixels in sub-rows.
    static const Case kCases[] = {
        {"whole pixels", 1.0, 1.0, 0.0, 0.0, 4.0, 5.0, 10.0, 7.0, 1.0, CZM_LineCap::Butt, false, 1.0},
        {"parts of pixels at an odd zoom", 0.37, 0.37, 3.3, 2.7, 7.1, 11.9, 21.3, 30.2, 1.0 / 0.37,
         CZM_LineCap::Butt, false, 1.0},
        {"upright first, back to the start, a square cap", 1.71, 1.71, 0.41, 0.77, 2.2, 3.3, 5.1, 4.7,
         1.0 / 1.71, CZM_LineCap::Square, true, 1.0, true},
        {"narrower than the line", 2.3, 2.3, 1.2, 1.9, 3.0, 3.0, 0.3, 4.0, 1.0 / 2.3, CZM_LineCap::Butt,
         false, 1.0},
        {"lower than the line", 2.3, 2.3, 1.2, 1.9, 3.0, 3.0, 4.0, 0.3, 1.0 / 2.3, CZM_LineCap::Round, false,
         1.0},
        {"flipped both ways", -1.7, -1.7, 28.3, 24.1, 2.0, 3.0, 9.0, 7.0, 1.0 / 1.7, CZM_LineCap::Butt, false,
         1.3},
    };
    for (const Case& c : kCases) {
        for (const bool stroke : {false, true}) {
            const std::vector<std::uint8_t> found = FoundCoverage(c, stroke);
            ASSERT_FALSE(found.empty()) << c.what;
            EXPECT_EQ(found, CairoCoverage(c, stroke)) << c.what << (stroke ? ", stroked" : ", filled");
        }
    }
    // Random rectangles of parts of pixels at zooms of 0.05 to 3, flipped or not, a fifth of them
    // narrower or lower than three pixels, their paths begun at any corner and run either way.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 3000; ++i) {
        const double zoom = 0.05 + unit(random) * 3.0;
        const double xx = random() % 4 == 0 ? -zoom : zoom;
        const double yy = random() % 4 == 0 ? -zoom : zoom;
        // The sides and the left and top in device pixels, the moves by parts of a pixel.
        const double most = i % 5 == 0 ? 3.0 : 14.0;
        const double across = 0.02 + unit(random) * most;
        const double down = 0.02 + unit(random) * most;
        const double x0 = unit(random) * 2.0;
        const double y0 = unit(random) * 2.0;
        const double left = 16.0 + (unit(random) - 0.5) * 8.0 - across / 2.0;
        const double top = 16.0 + (unit(random) - 0.5) * 8.0 - down / 2.0;
        const Case c {"random",
                      xx,
                      yy,
                      x0,
                      y0,
                      (left - x0) / xx,
                      (top - y0) / yy,
                      across / xx,
                      down / yy,
                      1.0 / zoom,
                      static_cast<CZM_LineCap>(random() % 3),
                      random() % 2 == 0,
                      random() % 2 == 0 ? 1.0 : 1.4,
                      random() % 2 == 0};
        const std::vector<std::uint8_t> found = FoundCoverage(c, true);
        ASSERT_FALSE(found.empty()) << "rectangle " << i;
        EXPECT_EQ(found, CairoCoverage(c, true)) << "rectangle " << i;
    }
}

TEST(RectCoverage, RefusesWhatCairoWouldNotPaintAsBoxes)
{
    const cairo_matrix_t zoom {1.3, 0.0, 0.0, 1.3, 0.2, 0.4};
    const std::array<CZM_PointD, 4> square {CZM_PointD {1, 1}, CZM_PointD {5, 1}, CZM_PointD {5, 5},
                                            CZM_PointD {1, 5}};
    const std::array<CZM_PointD, 4> slanted {CZM_PointD {1, 1}, CZM_PointD {5, 1.1}, CZM_PointD {5, 5},
                                             CZM_PointD {1, 5}};
    const std::array<CZM_PointD, 4> flat {CZM_PointD {1, 1}, CZM_PointD {5, 1}, CZM_PointD {5, 1.0001},
                                          CZM_PointD {1, 1.0001}};
    const std::array<CZM_PointD, 4> crossed {CZM_PointD {1, 1}, CZM_PointD {5, 1}, CZM_PointD {1, 5},
                                             CZM_PointD {5, 5}};
    const cairo_matrix_t turned {0.0, 1.0, -1.0, 0.0, 0.0, 0.0};
    const std::optional<CZM_RectCoverage::Pen> mitred
        = CZM_RectCoverage::PenOf({1.0, 10.0, CZM_LineCap::Butt}, zoom);
    ASSERT_TRUE(mitred);
    EXPECT_TRUE(mitred->strokes);
    EXPECT_TRUE(CZM_RectCoverage::Of(square, zoom, true, &*mitred));
    EXPECT_FALSE(CZM_RectCoverage::PenOf({1.0, 1.2, CZM_LineCap::Butt}, zoom));
    // Bevelled corners are found only for a line one device pixel wide, under a limit whose
    // square cairo finds short of 2.
    const cairo_matrix_t stretched {1.3, 0.0, 0.0, 2.6, 0.2, 0.4};
    const std::optional<CZM_RectCoverage::Pen> bevelled
        = CZM_RectCoverage::PenOf({1.0 / 1.3, 1.0, CZM_LineCap::Round}, zoom);
    ASSERT_TRUE(bevelled);
    EXPECT_TRUE(bevelled->bevelled);
    EXPECT_FALSE(CZM_RectCoverage::PenOf({1.0 / 1.3, 1.0, CZM_LineCap::Butt}, stretched));
    EXPECT_FALSE(CZM_RectCoverage::PenOf({2.0 / 1.3, 1.0, CZM_LineCap::Butt}, zoom));
    const std::optional<CZM_RectCoverage::Pen> boxes
        = CZM_RectCoverage::PenOf({1.0 / 1.3, std::numbers::sqrt2, CZM_LineCap::Butt}, zoom);
    ASSERT_TRUE(boxes);
    EXPECT_FALSE(boxes->bevelled);
    EXPECT_FALSE(CZM_RectCoverage::PenOf({1.0, 10.0, CZM_LineCap::Round}, zoom));
    EXPECT_FALSE(CZM_RectCoverage::PenOf({1.0, 10.0, CZM_LineCap::Butt}, turned));
    EXPECT_FALSE(CZM_RectCoverage::Of(square, turned, true, nullptr));
    EXPECT_FALSE(CZM_RectCoverage::Of(slanted, zoom, true, nullptr));
    EXPECT_FALSE(CZM_RectCoverage::Of(flat, zoom, true, nullptr));
    EXPECT_FALSE(CZM_RectCoverage::Of(crossed, zoom, true, nullptr));
}
