// PNG and JPEG decoding through the image classes against the bare libraries doing the same work:
// one 1600 × 1200 photograph-like picture, decoded from memory to 8-bit RGB rows.
#include "foundation/images/jpeg_image.h"
#include "foundation/images/png_image.h"

#include <benchmark/benchmark.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <png.h>
#include <random>

#include <jpeglib.h>

namespace {

// Both dimensions are compiled into the picture and into the row tables below, so one decode
// yields 1600 * 1200 * 3 = 5,760,000 bytes.
constexpr int kWidth = 1600;
constexpr int kHeight = 1200;

// Smooth shading with a little noise: compresses like a photograph rather than like flat art.
const std::vector<std::uint8_t>& Photograph()
{
    // Built on the first call and kept until exit. The benchmarks fetch their encoded file before
    // their loops, so neither this nor the encoding is timed.
    static const std::vector<std::uint8_t> pixels = [] {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(kWidth) * kHeight * 3);
        // The fixed seed repeats the same noise in every run, so compressed sizes and timings stay
        // comparable between runs.
        std::mt19937 random(5);
        std::uniform_int_distribution<int> noise(-6, 6);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The cast comes first so that the product is computed in size_t. Pixel x = 2, y =
                // 1 starts at byte (1600 + 2) * 3 = 4806.
                std::uint8_t* p = &out[(static_cast<std::size_t>(y) * kWidth + x) * 3];
                // Red rises from left to right: x = 800 gives 800 * 255 / 1600 = 127 before noise.
                // Without the clamp, a noise of -6 at x = 0 would wrap to 250 and put bright
                // specks in the dark edge.
                p[0] = static_cast<std::uint8_t>(std::clamp(x * 255 / kWidth + noise(random), 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp(y * 255 / kHeight + noise(random), 0, 255));
                // Blue climbs along the diagonal and drops from 255 to 0 every 256 steps, which
                // adds some hard edges to the smooth shading.
                p[2] = static_cast<std::uint8_t>(std::clamp((x + y) % 256 + noise(random), 0, 255));
            }
        }
        return out;
    }();
    return pixels;
}

const std::vector<std::uint8_t>& PngFile()
{
    static const std::vector<std::uint8_t> file = EncodePngData(kWidth, kHeight, 24, Photograph());
    return file;
}

const std::vector<std::uint8_t>& JpegFile()
{
    static const std::vector<std::uint8_t> file = EncodeJpegData(kWidth, kHeight, 24, Photograph(), 90);
    return file;
}

// Position of the next unread byte in a buffer owned elsewhere. It carries no end, so the buffer
// must hold a complete PNG and outlive the read.
struct Cursor {
    const std::uint8_t* next;
};

// libpng calls this whenever it wants input and expects exactly count bytes. Advancing the cursor
// is what makes the next call continue where this one stopped.
void ReadPng(png_structp png, png_bytep out, png_size_t count)
{
    auto* cursor = static_cast<Cursor*>(png_get_io_ptr(png));
    std::memcpy(out, cursor->next, count);
    cursor->next += count;
}

void BareLibpng(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = PngFile();
    for (auto _ : state) {
        // The structs are created and destroyed inside the loop, so setup and teardown count in
        // the time, as construction of the image object does in ImagePngDecode.
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        Cursor cursor {file.data()};
        // Must precede png_read_info, which already pulls the signature and header through the
        // callback.
        png_set_read_fn(png, &cursor, ReadPng);
        png_read_info(png, info);
        // Known only once the header is read. No transformations are requested, so rows arrive as
        // stored: 1600 * 3 = 4800 bytes for 24-bit pixels.
        const std::size_t rowBytes = png_get_rowbytes(png, info);
        std::vector<std::uint8_t> pixels(rowBytes * kHeight);
        // png_read_image takes one pointer per row; these all point into the single pixel block,
        // so the block must not be resized before the read ends.
        std::vector<png_bytep> rows(kHeight);
        for (int row = 0; row < kHeight; ++row)
            rows[row] = pixels.data() + row * rowBytes;
        png_read_image(png, rows.data());
        // Consumes the chunks after the pixel data up to the end of the file; the null info
        // discards whatever metadata they hold.
        png_read_end(png, nullptr);
        png_destroy_read_struct(&png, &info, nullptr);
        benchmark::DoNotOptimize(pixels.data());
    }
    // Throughput counts decoded bytes rather than file bytes, so the PNG and JPEG figures share
    // one scale.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Photograph().size()));
}

void ImagePngDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = PngFile();
    for (auto _ : state) {
        CZM_ImagePng image;
        if (!image.DecodeMemory(file))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetPixels().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Photograph().size()));
}

void BareLibjpeg(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = JpegFile();
    for (auto _ : state) {
        jpeg_decompress_struct info {};
        jpeg_error_mgr errors {};
        // The error manager has to be in place before jpeg_create_decompress, which can already
        // report errors through it.
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, file.data(), file.size());
        jpeg_read_header(&info, TRUE);
        // The output width, height and component count used below are settled by this call, so the
        // buffer cannot be sized earlier.
        jpeg_start_decompress(&info);
        const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * info.output_components;
        std::vector<std::uint8_t> pixels(rowBytes * info.output_height);
        // jpeg_read_scanlines advances output_scanline itself, so the loop needs no counter and
        // the row address follows from it.
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.data() + info.output_scanline * rowBytes;
            jpeg_read_scanlines(&info, &row, 1);
        }
        // Valid only after every scanline has been read, which the loop above ensures.
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(pixels.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Photograph().size()));
}

void ImageJpegDecode(benchmark::State& state)
{
    const std::vector<std::uint8_t>& file = JpegFile();
    for (auto _ : state) {
        CZM_ImageJpg image;
        if (!image.DecodeMemory(file))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image.GetPixels().data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(Photograph().size()));
}

BENCHMARK(BareLibpng)->Unit(benchmark::kMillisecond);
BENCHMARK(ImagePngDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLibjpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(ImageJpegDecode)->Unit(benchmark::kMillisecond);

}  // namespace
