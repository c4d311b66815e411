// Painting a page of objects into a 1920 x 1080 screen buffer through the objects' own painter,
// against bare cairo drawing the same paths with the same fill and stroke. Every object lies on
// screen, so nothing is culled: the figures compare the painter's own cost.

#include "objects/draw/draw_context.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_root.h"
#include "objects/object_shape.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <random>

namespace {

// Length of a cubic's handles as a fraction of the radius, 4/3 × (√2 − 1), at which the curve
// closely follows a quarter circle. For r = 10 the handles are about 5.52 long.
constexpr double kK = 0.5522847498;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct Blob {
    double cx, cy, r;
};

std::vector<Blob> MakeBlobs(int count)
{
    // A fixed seed gives both benchmarks the same blobs for the same count, without which their
    // times could not be compared.
    std::mt19937 random(42);
    // The margin of 40 exceeds the largest radius plus half the stroke, 36 + 0.75, so a blob
    // centred at x = 40 still begins at 3.25, inside the screen.
    std::uniform_real_distribution<double> x(40.0, kWidth - 40.0), y(40.0, kHeight - 40.0), r(4.0, 36.0);
    std::vector<Blob> blobs;
    // The braces evaluate x, y and r from left to right, so the order in which the generator is
    // drawn from is fixed.
    for (int i = 0; i < count; ++i)
        blobs.push_back({x(random), y(random), r(random)});
    return blobs;
}

std::unique_ptr<CZM_TalvoObjectRoot> MakePage(const std::vector<Blob>& blobs)
{
    auto root = std::make_unique<CZM_TalvoObjectRoot>();
    auto layer = std::make_unique<CZM_TalvoObjectGroup>();
    for (const Blob& b : blobs) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& list = shape->GetPathList();
        const double c = kK * b.r;
        // Four quarter circles, from the leftmost point through (cx, cy - r), the rightmost point
        // and (cx, cy + r) back to the start. The bare cairo loop repeats these coordinates, so a
        // change here belongs there too.
        list.MoveTo(b.cx - b.r, b.cy, CZM_PathEnd::AsIs);
        list.CurveTo(b.cx - b.r, b.cy - c, b.cx - c, b.cy - b.r, b.cx, b.cy - b.r);
        list.CurveTo(b.cx + c, b.cy - b.r, b.cx + b.r, b.cy - c, b.cx + b.r, b.cy);
        list.CurveTo(b.cx + b.r, b.cy + c, b.cx + c, b.cy + b.r, b.cx, b.cy + b.r);
        list.CurveTo(b.cx - c, b.cy + b.r, b.cx - b.r, b.cy + c, b.cx - b.r, b.cy);
        list.EndPath(CZM_PathEnd::Close);
        // The low byte is red: 0xCC red, 0x66 green, 0x33 blue, the same three values the cairo
        // loop passes as fractions of 255.
        shape->SetFillColor(0xFF3366CC);
        shape->SetStrokeColor(0xFF000000);
        shape->SetStrokeWidth(1.5);
        layer->AddChild(std::move(shape));
    }
    root->AddChild(std::move(layer));
    return root;
}

void PaintObjects(benchmark::State& state)
{
    const auto page = MakePage(MakeBlobs(static_cast<int>(state.range(0))));
    CZM_DrawContext context;
    if (!context.Create(kWidth, kHeight, CZM_SurfaceKind::Rgb24Screen)) {
        state.SkipWithError("no surface");
        return;
    }
    for (auto _ : state) {
        // Covers the previous run's picture, so each run paints the whole page onto plain white;
        // the cairo loop does the same.
        context.PaintColor(0xFFFFFFFF);
        page->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        context.Flush();
        benchmark::DoNotOptimize(context.GetPixels().data());
    }
}

void PaintBareCairo(benchmark::State& state)
{
    const std::vector<Blob> blobs = MakeBlobs(static_cast<int>(state.range(0)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
    cairo_t* cr = cairo_create(surface);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    for (auto _ : state) {
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (const Blob& b : blobs) {
            const double c = kK * b.r;
            cairo_move_to(cr, b.cx - b.r, b.cy);
            cairo_curve_to(cr, b.cx - b.r, b.cy - c, b.cx - c, b.cy - b.r, b.cx, b.cy - b.r);
            cairo_curve_to(cr, b.cx + c, b.cy - b.r, b.cx + b.r, b.cy - c, b.cx + b.r, b.cy);
            cairo_curve_to(cr, b.cx + b.r, b.cy + c, b.cx + c, b.cy + b.r, b.cx, b.cy + b.r);
            cairo_curve_to(cr, b.cx - c, b.cy + b.r, b.cx - b.r, b.cy + c, b.cx - b.r, b.cy);
            cairo_close_path(cr);
            cairo_set_source_rgba(cr, 0xCC / 255.0, 0x66 / 255.0, 0x33 / 255.0, 1.0);
            // Keeps the path for the stroke below; a plain cairo_fill would clear it and leave
            // nothing to stroke. cairo_stroke then clears it, so the next blob starts with an
            // empty path.
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 1.5);
            cairo_set_source_rgba(cr, 0, 0, 0, 1.0);
            cairo_stroke(cr);
        }
        cairo_surface_flush(surface);
        benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
    }
    // The context holds its own reference to the surface, so the pixels are released only once
    // both have been given up.
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

}  // namespace

BENCHMARK(PaintObjects)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(PaintBareCairo)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
