// Straightening a 20-megapixel phone photo (5472 x 3648, 32 bits per pixel) of a 12 x 12 inch mat
// into its 864 x 864 picture, without and with writing the JPEG.

#include "foundation/images/image.h"
#include "imaging/scancut/scan_cut_rectify.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// Times the straightening of one synthetic photo, once into memory and once through to a file.
// Both benchmarks use the same photo and the same corner points, so the difference between their
// results shows the cost of output. The photo is built once, before any timing; these benchmarks
// set no iteration count, so the library may call them repeatedly while it looks for one, and the
// static spares a rebuild each time.
const CZM_Image& Photo20()
{
    static const CZM_Image photo = [] {
        constexpr int width = 5472;
        constexpr int height = 3648;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                p[0] = static_cast<std::uint8_t>(255 * x / width);
                p[1] = static_cast<std::uint8_t>(255 * y / height);
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
                p[3] = 255;
            }
        }
        CZM_Image picture;
        (void)picture.Create(width, height, 32, std::move(pixels));
        return picture;
    }();
    return photo;
}

CZM_TalvoScanCutRectifyParams MatParams()
{
    CZM_TalvoScanCutRectifyParams params;
    // The corners go in rows, not round the outline: the two with small y first, then the two with
    // large y, left before right in each. They form an uneven quadrilateral inside the photo, so
    // the mapping isn't a plain scaling.
    params.points
        = {CZM_PointD {1100, 300}, CZM_PointD {4500, 420}, CZM_PointD {980, 3400}, CZM_PointD {4620, 3300}};
    params.width = params.height = 12.0;
    return params;
}

void ScanCutRectifyPixels20MP(benchmark::State& state)
{
    const CZM_Image& photo = Photo20();
    const CZM_TalvoScanCutRectifyParams params = MatParams();
    for (auto _ : state) {
        CZM_Image out;
        benchmark::DoNotOptimize(ScanCutRectifyPixels(photo, params, out));
    }
}
BENCHMARK(ScanCutRectifyPixels20MP)->Unit(benchmark::kMillisecond);

void ScanCutRectifyToJpeg20MP(benchmark::State& state)
{
    const CZM_Image& photo = Photo20();
    CZM_TalvoScanCutRectifyParams params = MatParams();
    // The process id keeps benchmark processes running at the same time from sharing a file.
    params.output = std::filesystem::temp_directory_path()
        / ("marlo-bench-scancut-" + std::to_string(::getpid()) + ".jpg");
    for (auto _ : state)
        benchmark::DoNotOptimize(ScanCutRectifyImage(photo, params));
    // With an error code, remove reports a failure instead of throwing, so cleaning up can't end
    // the run.
    std::error_code error;
    std::filesystem::remove(params.output, error);
}
BENCHMARK(ScanCutRectifyToJpeg20MP)->Unit(benchmark::kMillisecond);

}  // namespace
