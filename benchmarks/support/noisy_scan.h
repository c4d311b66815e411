// A 15-megapixel noisy scan (4500 × 3334 at 300 dpi, grey paper with dark marks and sensor
// noise), written once for the run as a PNG at compression level 1 and as a JPEG at quality 90 of
// the same pixels: the pictures that the import and trace benchmarks read.
#pragma once

#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"
#include "support/temp_dir.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <random>
#include <vector>

namespace marlo::bench {

struct NoisyScanFiles {
    std::filesystem::path png;
    std::filesystem::path jpeg;
};

inline constexpr int kNoisyScanWidth = 4500;
inline constexpr int kNoisyScanHeight = 3334;

inline const NoisyScanFiles& NoisyScan()
{
    static const marlo::test::TempDir dir;
    static const NoisyScanFiles files = [] {
        constexpr int kWidth = kNoisyScanWidth;
        constexpr int kHeight = kNoisyScanHeight;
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
        NoisyScanFiles written {dir / "scan.png", dir / "scan.jpg"};
        (void)SavePngFile(kWidth, kHeight, 24, pixels, written.png, {}, 300, 300, CZM_PngCompression::Fast);
        const std::vector<std::uint8_t> jpeg = EncodeJpegData(kWidth, kHeight, 24, pixels, 90, 300, 300);
        (void)marlo::test::WriteFileBytes(
            written.jpeg, std::string_view(reinterpret_cast<const char*>(jpeg.data()), jpeg.size()));
        return written;
    }();
    return files;
}

}  // namespace marlo::bench
