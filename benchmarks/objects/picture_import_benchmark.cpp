// Importing a 15-megapixel noisy scan (4500 × 3334, grey paper with dark marks and sensor noise,
// saved as PNG) as File > Import does, beside reading the same file alone: the import should cost
// little more than the reading, since the file's own bytes are stored.
#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "objects/object_image.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 4500;
constexpr int kHeight = 3334;

/// The scan, written once for the run.
const std::filesystem::path& NoisyScan()
{
    static const marlo::test::TempDir dir;
    static const std::filesystem::path path = [] {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kWidth) * kHeight * 3, 235);
        std::mt19937 random(7);
        for (int mark = 0; mark < 300; ++mark) {
            const int cx = static_cast<int>(random() % kWidth);
            const int cy = static_cast<int>(random() % kHeight);
            const int r = static_cast<int>(20 + random() % 180);
            const auto ink = static_cast<std::uint8_t>(random() % 90);
            for (int y = std::max(0, cy - r); y < std::min(kHeight, cy + r); ++y) {
                for (int x = std::max(0, cx - r); x < std::min(kWidth, cx + r); ++x) {
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                        std::fill_n(pixels.begin() + (static_cast<std::ptrdiff_t>(y) * kWidth + x) * 3, 3,
                                    ink);
                    }
                }
            }
        }
        std::normal_distribution<double> noise(0.0, 18.0);
        for (std::uint8_t& v : pixels) {
            v = static_cast<std::uint8_t>(std::clamp(static_cast<int>(v + noise(random)), 0, 255));
        }
        const std::filesystem::path file = dir.path() / "scan.png";
        (void)SavePngFile(kWidth, kHeight, 24, pixels, file, {}, 300, 300, CZM_PngCompression::Fast);
        return file;
    }();
    return path;
}

void BM_ImportNoisyScan15MP(benchmark::State& state)
{
    const std::filesystem::path& file = NoisyScan();
    for (auto _ : state) {
        CZM_TalvoObjectImage image;
        if (!image.ImportFile(CZM_FilePath(file))) {
            state.SkipWithError("the scan could not be imported");
            return;
        }
        benchmark::DoNotOptimize(image.GetPixelWidth());
    }
}
BENCHMARK(BM_ImportNoisyScan15MP)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadNoisyScan15MP(benchmark::State& state)
{
    const std::filesystem::path& file = NoisyScan();
    for (auto _ : state) {
        CZM_Image picture;
        if (!ReadPictureFile(file, picture)) {
            state.SkipWithError("the scan could not be read");
            return;
        }
        benchmark::DoNotOptimize(picture.GetPixels().data());
    }
}
BENCHMARK(BM_ReadNoisyScan15MP)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
