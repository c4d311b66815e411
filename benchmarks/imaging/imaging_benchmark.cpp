// Filters and tracers on photograph-sized pictures: a 20-megapixel picture (5472 × 3648) of soft
// colour gradients under a few hundred overlapping coloured discs with a little noise, its 8-bit
// mask for single-colour tracing, and a 4-megapixel (2448 × 1632) picture for colour tracing.

#include "foundation/images/image.h"
#include "geometry/paths/path_list.h"
#include "imaging/filters/black_white_filter.h"
#include "imaging/filters/brightness_filter.h"
#include "imaging/filters/closest_color_filter.h"
#include "imaging/filters/grayscale_filter.h"
#include "imaging/filters/halftone_filter.h"
#include "imaging/filters/quantize_filter.h"
#include "imaging/trace/trace_bitmap4.h"
#include "imaging/trace/trace_bitmap4_color.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace {

// Generates repeatable test pictures and times filters and tracers on them. The large picture and
// the mask derived from it are function-local statics, built on first use and then shared as
// constants, and the benchmarks fetch them before their timing loops. The filter benchmarks go
// through one runner that hands each pass its own copy, while the tracing ones read the shared
// pictures directly. Colour tracing includes the reduction to eight colours in its time.
CZM_Image MakePicture(int width, int height)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
            p[0] = static_cast<std::uint8_t>(255 * x / width);
            p[1] = static_cast<std::uint8_t>(255 * y / height);
            p[2] = static_cast<std::uint8_t>(180);
        }
    }
    // The fixed seed gives the same discs and noise in every run, so timings can be compared
    // between runs. The order of the draws matters too: one more or one fewer changes everything
    // after it.
    std::mt19937 random(7);
    const int discs = 300;
    for (int d = 0; d < discs; ++d) {
        const int cx = static_cast<int>(random() % static_cast<unsigned>(width));
        const int cy = static_cast<int>(random() % static_cast<unsigned>(height));
        // The radius grows with the picture: 20 to 475 pixels at a width of 5472, 20 to 223 at
        // 2448.
        const int r = static_cast<int>(20 + random() % static_cast<unsigned>(width / 12));
        const std::uint8_t colour[3]
            = {std::uint8_t(random()), std::uint8_t(random()), std::uint8_t(random())};
        // Centres lie inside the picture but discs may reach over its edges, so the box round each
        // disc is clipped before its pixels are written. Later discs cover earlier ones.
        for (int y = std::max(0, cy - r); y < std::min(height, cy + r); ++y) {
            for (int x = std::max(0, cx - r); x < std::min(width, cx + r); ++x) {
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                    std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                    p[0] = colour[0], p[1] = colour[1], p[2] = colour[2];
                }
            }
        }
    }
    // Adds -4 to 4 to every channel by itself. The sum is made in int and clamped before
    // narrowing, since 254 + 4 would otherwise wrap round to 2.
    for (std::uint8_t& v : pixels) {
        v = static_cast<std::uint8_t>(
            std::clamp(static_cast<int>(v) + static_cast<int>(random() % 9) - 4, 0, 255));
    }
    CZM_Image image;
    (void)image.Create(width, height, 24, std::move(pixels));
    return image;
}

const CZM_Image& Picture20()
{
    static const CZM_Image picture = MakePicture(5472, 3648);
    return picture;
}

const CZM_Image& Mask20()
{
    // The first call also builds the 20-megapixel picture if nothing has yet, and later calls
    // return the finished mask, so the export below runs at most once in a process.
    static const CZM_Image mask = [] {
        CZM_Image out;
        (void)out.Create(Picture20().GetWidth(), Picture20().GetHeight(), 8);
        CZM_ImageFilterBlackWhite filter;
        (void)filter.ApplyTo(Picture20(), out, std::nullopt);
        // Write it once for the tracing command's comparison run, when asked to.
        if (const char* pbm = std::getenv("MARLO_TRACE_PBM")) {
            std::ofstream file(pbm, std::ios::binary);
            // P4 is the binary PBM format: a text header, then rows of packed bits, eight pixels
            // to a byte, where a set bit means black.
            file << "P4\n" << out.GetWidth() << " " << out.GetHeight() << "\n";
            for (int y = 0; y < out.GetHeight(); ++y) {
                for (int x = 0; x < out.GetWidth(); x += 8) {
                    unsigned char byte = 0;
                    // The width check stops at the row's end, leaving the spare bits of a last
                    // partial byte at 0. A width of 5472 fills exactly 684 bytes, so none are left
                    // over here.
                    for (int b = 0; b < 8 && x + b < out.GetWidth(); ++b) {
                        if (out.GetPixels()[static_cast<std::size_t>(y) * out.GetWidth() + x + b] < 128) {
                            // The leftmost pixel takes the highest bit: x = 10 falls in the byte
                            // begun at x = 8 with b = 2, which sets 0x20.
                            byte |= static_cast<unsigned char>(0x80 >> b);
                        }
                    }
                    file.put(static_cast<char>(byte));
                }
            }
        }
        return out;
    }();
    return mask;
}

// Takes only the size from the picture, not its pixels; the caller chooses the depth its filter is
// to write.
CZM_Image BlankLike(const CZM_Image& picture, int bitsPerPixel)
{
    CZM_Image out;
    (void)out.Create(picture.GetWidth(), picture.GetHeight(), bitsPerPixel);
    return out;
}

void TraceTwentyMegapixels(benchmark::State& state)
{
    // Fetched before the loop, so making the picture and the mask isn't timed.
    const CZM_Image& mask = Mask20();
    CZM_TraceSettings settings;
    settings.sourceRect = {0, 0, mask.GetWidth(), mask.GetHeight()};
    for (auto _ : state) {
        // A new tracer for each pass, so no result of an earlier pass is reused.
        CZM_TraceBitmap4 tracer;
        if (tracer.TraceImage(mask, {}, settings) != CZM_TraceStatus::Ok) {
            state.SkipWithError("trace failed");
        }
        benchmark::DoNotOptimize(tracer.GetResult()->GetPathCount());
    }
}
BENCHMARK(TraceTwentyMegapixels)->Unit(benchmark::kMillisecond)->Iterations(3);

// Runs a filter on a fresh copy of the picture in each pass. The copy is needed because a filter
// may work in place and would otherwise be fed its own output the next time. Copying happens with
// the clock stopped, but whatever the callable does is timed, including making its output image.
template <typename Run> void RunFilter(benchmark::State& state, Run run)
{
    const CZM_Image& picture = Picture20();
    for (auto _ : state) {
        state.PauseTiming();
        CZM_Image copy;
        copy.CopyFrom(picture);
        state.ResumeTiming();
        run(copy);
        benchmark::DoNotOptimize(copy.GetPixels().data());
    }
}

void FilterSharpen(benchmark::State& state)
{
    // Sharpening changes the copy itself, so unlike the filters below it has no output image to
    // allocate.
    RunFilter(state, [](CZM_Image& image) { (void)CZM_ImageFilterSharpen().Apply(image); });
}
BENCHMARK(FilterSharpen)->Unit(benchmark::kMillisecond)->Iterations(3);

void FilterBrightness(benchmark::State& state)
{
    RunFilter(state, [](CZM_Image& image) {
        CZM_ImageFilterBrightness filter;
        filter.SetBrightness(20);
        filter.SetContrast(30);
        CZM_Image out = BlankLike(image, 24);
        (void)filter.ApplyTo(image, out);
    });
}
BENCHMARK(FilterBrightness)->Unit(benchmark::kMillisecond)->Iterations(3);

void FilterBlackWhite(benchmark::State& state)
{
    const int ditherType = static_cast<int>(state.range(0));
    // The type is captured by value from the benchmark's argument, so each of the five registered
    // values is reported as its own result.
    RunFilter(state, [ditherType](CZM_Image& image) {
        CZM_ImageFilterBlackWhite filter;
        filter.SetDitherType(ditherType);
        CZM_Image out = BlankLike(image, 24);
        (void)filter.ApplyTo(image, out, std::nullopt);
    });
}
BENCHMARK(FilterBlackWhite)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void FilterHalftone(benchmark::State& state)
{
    RunFilter(state, [](CZM_Image& image) {
        CZM_ImageFilterHalftone filter;
        filter.SetMode(1);
        CZM_Image out = BlankLike(image, 24);
        (void)filter.ApplyTo(image, out, std::nullopt);
    });
}
BENCHMARK(FilterHalftone)->Unit(benchmark::kMillisecond)->Iterations(3);

void FilterGrayscale(benchmark::State& state)
{
    const int method = static_cast<int>(state.range(0));
    RunFilter(state, [method](CZM_Image& image) {
        CZM_ImageFilterGrayscale filter;
        filter.SetMethod(method);
        CZM_Image out = BlankLike(image, 24);
        (void)filter.ApplyTo(image, out, std::nullopt);
    });
}
BENCHMARK(FilterGrayscale)->Arg(0)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);

void FilterClosestColor(benchmark::State& state)
{
    RunFilter(state, [](CZM_Image& image) {
        CZM_ImageFilterClosestColor filter;
        filter.SetColor(0x3050A0);
        // The output here has 8 bits per pixel, where the filters above write 24.
        CZM_Image out = BlankLike(image, 8);
        (void)filter.ApplyTo(image, out, std::nullopt);
    });
}
BENCHMARK(FilterClosestColor)->Unit(benchmark::kMillisecond)->Iterations(3);

void FilterQuantize(benchmark::State& state)
{
    RunFilter(state, [](CZM_Image& image) {
        CZM_ImageFilterQuantize2 filter;
        filter.SetColorCount(8);
        // Left without a size or depth, unlike the outputs made by BlankLike; the filter is handed
        // an empty image.
        CZM_Image out;
        (void)filter.ApplyTo(image, out, std::nullopt);
    });
}
BENCHMARK(FilterQuantize)->Unit(benchmark::kMillisecond)->Iterations(3);

void TraceEightColoursFourMegapixels(benchmark::State& state)
{
    // Kept static so that the picture is generated once and outside the loop.
    static const CZM_Image picture = MakePicture(2448, 1632);
    CZM_TraceSettings settings;
    for (auto _ : state) {
        // Reduction is repeated in every pass, so the figure covers the whole way from full-colour
        // picture to traced layers.
        CZM_ImageFilterQuantize2 filter;
        filter.SetColorCount(8);
        CZM_Image reduced;
        (void)filter.ApplyTo(picture, reduced, std::nullopt);
        CZM_TraceBitmap4Color tracer;
        if (tracer.TraceImage(reduced, {}, settings) != CZM_TraceStatus::Ok) {
            state.SkipWithError("trace failed");
        }
        benchmark::DoNotOptimize(tracer.GetLayers().size());
    }
}
BENCHMARK(TraceEightColoursFourMegapixels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
