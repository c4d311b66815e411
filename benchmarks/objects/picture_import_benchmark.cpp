// Importing a 15-megapixel noisy scan (4500 × 3334, grey paper with dark marks and sensor noise,
// saved as PNG) as File > Import does, beside reading the same file alone: the import should cost
// little more than the reading, since the file's own bytes are stored.
#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "objects/object_image.h"
#include "support/noisy_scan.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void BM_ImportNoisyScan15MP(benchmark::State& state)
{
    const std::filesystem::path& file = marlo::bench::NoisyScan().png;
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
    const std::filesystem::path& file = marlo::bench::NoisyScan().png;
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
