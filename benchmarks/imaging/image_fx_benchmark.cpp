// An image effect's whole preview run on a 20-megapixel picture (5472 × 3648): reading the
// stored PNG, filtering it and building the full-size preview object.

#include "foundation/images/image.h"
#include "imaging/effects/image_fx_kinds.h"
#include "objects/object_image.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times one effect's Apply on a single large picture that the three registered effects share. The
// picture is generated and stored in an image object on the first call, which comes before the
// timing loop, so that cost stays out of the results. The object is handed out by mutable
// reference and lives until the program ends, so a change an effect made to it would carry over to
// the benchmarks after it.
CZM_TalvoObjectImage& StoredPicture20()
{
    static const std::unique_ptr<CZM_TalvoObjectImage> object = [] {
        constexpr int width = 5472;
        constexpr int height = 3648;
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * width + x) * 3;
                p[0] = static_cast<std::uint8_t>(255 * x / width);
                p[1] = static_cast<std::uint8_t>(255 * y / height);
                // The low byte of x ^ y gives fine detail that repeats every 256 pixels, beside
                // the two smooth ramps.
                p[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
            }
        }
        CZM_Image picture;
        (void)picture.Create(width, height, 24, std::move(pixels));
        auto image = std::make_unique<CZM_TalvoObjectImage>();
        (void)image->SetImage(picture, CZM_SetImageFlags::Store);
        return image;
    }();
    return *object;
}

template <class Effect> void ImageFxApply(benchmark::State& state)
{
    // One effect serves all iterations, so anything it keeps between calls to Apply counts in the
    // later ones.
    Effect fx;
    fx.AddSource(StoredPicture20());
    for (auto _ : state) {
        benchmark::DoNotOptimize(fx.Apply());
    }
}

}  // namespace

BENCHMARK(ImageFxApply<CZM_TalvoImageFxBrightness>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImageFxApply<CZM_TalvoImageFxHalftone>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ImageFxApply<CZM_TalvoImageFxGrayscale>)->Unit(benchmark::kMillisecond)->Iterations(3);
