// Shapes gathered in batches paint the pixels cairo paints of them one by one, and a grid of
// shapes that share pixels with their neighbours, drawn row by row, takes a batch for a slant of
// them across every other row, not one for each shape.
#include "objects/draw/path_batches.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace {

/// A circle of four curves and the look it is painted in.
struct Circle {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
    CZM_RunLook look;
};

template <typename Sink> void AddCircle(Sink& sink, const Circle& c)
{
    constexpr double k = 0.5522847498;
    const double d = c.r * k;
    sink.MoveTo(c.x + c.r, c.y);
    sink.CurveTo(c.x + c.r, c.y + d, c.x + d, c.y + c.r, c.x, c.y + c.r);
    sink.CurveTo(c.x - d, c.y + c.r, c.x - c.r, c.y + d, c.x - c.r, c.y);
    sink.CurveTo(c.x - c.r, c.y - d, c.x - d, c.y - c.r, c.x, c.y - c.r);
    sink.CurveTo(c.x + d, c.y - c.r, c.x + c.r, c.y - d, c.x + c.r, c.y);
    sink.ClosePath();
}

/// cairo's own path calls, for the circles painted one by one.
struct CairoSink {
    cairo_t* cr;
    void MoveTo(double x, double y) { cairo_move_to(cr, x, y); }
    void CurveTo(double a, double b, double c, double d, double x, double y)
    {
        cairo_curve_to(cr, a, b, c, d, x, y);
    }
    void ClosePath() { cairo_close_path(cr); }
};

void SetSource(cairo_t* cr, std::uint32_t packed, double alpha)
{
    cairo_set_source_rgba(cr, (packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0,
                          ((packed >> 16) & 0xFF) / 255.0, alpha);
}

struct Painting {
    std::vector<std::uint8_t> pixels;
    int batches = 0;
};

/// The circles on a 160 × 120 surface of the format under the zoom, over white or nothing,
/// each painted by cairo in its turn or gathered in batches.
Painting Paint(const std::vector<Circle>& circles, cairo_format_t format, bool clear, double zoom,
               bool batched)
{
    std::unique_ptr<cairo_surface_t, CZM_DrawContext::SurfaceDeleter> surface(
        cairo_image_surface_create(format, 160, 120));
    std::unique_ptr<cairo_t, CZM_DrawContext::ContextDeleter> cr(cairo_create(surface.get()));
    if (!clear) {
        cairo_set_source_rgb(cr.get(), 1.0, 1.0, 1.0);
        cairo_paint(cr.get());
    }
    cairo_scale(cr.get(), zoom, zoom);
    Painting painting;
    if (batched) {
        CZM_PathBatches batches;
        cairo_matrix_t m;
        cairo_get_matrix(cr.get(), &m);
        batches.Begin(160, 120, 1.0, {0, 0, 160, 120}, m);
        for (const Circle& circle : circles) {
            batches.Add(circle.look);
            AddCircle(batches, circle);
            batches.End();
        }
        painting.batches = batches.Batches();
        std::map<std::tuple<std::uint32_t, double>, cairo_pattern_t*> patterns;
        batches.Paint(cr.get(), [&](std::uint32_t packed, double alpha) {
            cairo_pattern_t*& pattern = patterns[{packed, alpha}];
            if (!pattern)
                pattern = cairo_pattern_create_rgba((packed & 0xFF) / 255.0, ((packed >> 8) & 0xFF) / 255.0,
                                                    ((packed >> 16) & 0xFF) / 255.0, alpha);
            return pattern;
        });
        cairo_set_source_rgb(cr.get(), 0.0, 0.0, 0.0);
        for (const auto& [key, pattern] : patterns)
            cairo_pattern_destroy(pattern);
    } else {
        CairoSink sink {cr.get()};
        for (const Circle& circle : circles) {
            const CZM_RunLook& look = circle.look;
            AddCircle(sink, circle);
            if (look.fill) {
                SetSource(cr.get(), look.fillColor, look.fillAlpha);
                cairo_fill_preserve(cr.get());
            }
            if (look.stroke) {
                cairo_set_line_cap(
                    cr.get(), look.cap == CZM_LineCap::Round ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
                cairo_set_line_join(cr.get(),
                                    look.join == CZM_LineJoin::Round       ? CAIRO_LINE_JOIN_ROUND
                                        : look.join == CZM_LineJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                                           : CAIRO_LINE_JOIN_MITER);
                cairo_set_miter_limit(cr.get(), look.miterLimit);
                cairo_set_line_width(cr.get(), look.lineWidth);
                SetSource(cr.get(), look.strokeColor, look.strokeAlpha);
                cairo_stroke(cr.get());
            }
            cairo_new_path(cr.get());
        }
    }
    cairo_surface_flush(surface.get());
    const std::uint8_t* data = cairo_image_surface_get_data(surface.get());
    painting.pixels.assign(data, data + cairo_image_surface_get_stride(surface.get()) * 120);
    return painting;
}

const CZM_RunLook kOpaque {true, 0x3366CC, 1.0, true, 0x000000, 1.0, 1.5, 10.0, CZM_LineCap::Butt};
const CZM_RunLook kTranslucent {
    true, 0x20C040, 0.5, true, 0x8000A0, 0.6, 2.2, 10.0, CZM_LineCap::Butt, CZM_LineJoin::Round};
const CZM_RunLook kStrokeOnly {
    false, 0, 1.0, true, 0x004080, 0.7, 0.9, 4.0, CZM_LineCap::Round, CZM_LineJoin::Bevel};

}  // namespace

TEST(PathBatches, AGridOfCirclesSharingPixelsWithTheirNeighboursGathersInBatchesOfEveryOtherRow)
{
    // 20 columns of 14 rows, each circle's stroke meeting its neighbours' pixels on every side.
    std::vector<Circle> grid;
    for (int row = 0; row < 14; ++row) {
        for (int column = 0; column < 20; ++column)
            grid.push_back({6.0 + column * 7.5, 6.0 + row * 8.0, 3.4, kOpaque});
    }
    const Painting apart = Paint(grid, CAIRO_FORMAT_RGB24, false, 1.0, false);
    const Painting batched = Paint(grid, CAIRO_FORMAT_RGB24, false, 1.0, true);
    EXPECT_EQ(batched.pixels, apart.pixels);
    // Each batch holds the circles of a slant across every other row, each row's a column or
    // two left of the row above's, two rows apart: about two batches for each column and row,
    // and one for each circle that lies near pixels' edges.
    EXPECT_LT(batched.batches, 280 / 2);
    EXPECT_GT(batched.batches, 2 * 20);
}

TEST(PathBatches, StrewnCirclesOfEveryLookPaintAsOneByOne)
{
    // Piles and grids of circles in three looks at odd zooms, onto white and onto nothing, the
    // first of them now and then past the surface, where it paints nothing.
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        const CZM_RunLook looks[] = {kOpaque, kTranslucent, kStrokeOnly};
        const bool grid = seed % 2 == 0;
        std::vector<Circle> circles;
        if (seed % 3 == 0)
            circles.push_back({-40.0, 50.0, 5.0, kTranslucent});
        const int count = 40 + static_cast<int>(random() % 160);
        const double pitch = 4.0 + unit(random) * 8.0;
        for (int i = 0; i < count; ++i) {
            const double x = grid ? 4.0 + (i % 16) * pitch : unit(random) * 170.0 - 5.0;
            const double y = grid ? 4.0 + (i / 16) * pitch : unit(random) * 130.0 - 5.0;
            const double r = grid ? pitch * (0.3 + unit(random) * 0.3) : 0.5 + unit(random) * 9.0;
            circles.push_back({x, y, r, looks[random() % 3]});
        }
        const double zoom = std::array {1.0, 0.913, 1.37, 0.5, 2.3}[seed % 5];
        const cairo_format_t format = seed % 4 < 2 ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
        const bool clear = format == CAIRO_FORMAT_ARGB32 && seed % 2 == 1;
        EXPECT_EQ(Paint(circles, format, clear, zoom, true).pixels,
                  Paint(circles, format, clear, zoom, false).pixels)
            << "seed " << seed;
    }
}
