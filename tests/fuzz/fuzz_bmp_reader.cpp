// Feeds arbitrary bytes to the BMP reader, both ways it reads: into a 24- or 32-bit image, and
// straight into 4-byte pixels. The two must agree on every input, which stops the run where they
// do not. Its diagnostics go to standard output: run with -close_fd_mask=1 to keep them out of the
// fuzzer's log.
#include "foundation/images/bmp_image.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_ImageBmp image;
    const bool read = image.DecodeMemory({data, size});
    ZM_BmpRgba rgba;
    if (ReadBmpDataRgba({data, size}, rgba) != read)
        std::abort();
    if (!read)
        return 0;
    const std::span<const std::uint8_t> pixels = image.GetPixels();
    const std::size_t step = static_cast<std::size_t>(image.GetBytesPerPixel());
    if (rgba.width != image.GetWidth() || rgba.height != image.GetHeight() || rgba.hasAlpha != (step == 4)
        || rgba.pixels.size() != pixels.size() / step * 4)
        std::abort();
    for (std::size_t i = 0, o = 0; i < pixels.size(); i += step, o += 4) {
        const std::uint8_t alpha = step == 4 ? pixels[i + 3] : 255;
        if (rgba.pixels[o] != pixels[i] || rgba.pixels[o + 1] != pixels[i + 1]
            || rgba.pixels[o + 2] != pixels[i + 2] || rgba.pixels[o + 3] != alpha)
            std::abort();
    }
    return 0;
}
