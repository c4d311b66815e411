// Feeds arbitrary bytes to the BMP reader, every way it reads: into a 24- or 32-bit image,
// straight into 4-byte pixels, packed as the file stores its indices, and as rows handed over one
// batch at a time. They must agree on every input, which stops the run where they do not. Its
// diagnostics go to standard output: run with -close_fd_mask=1 to keep them out of the fuzzer's
// log.
#include "foundation/images/bmp_image.h"
#include "foundation/images/packed_image.h"
#include "foundation/images/rows_beside.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

/// The rows handed over, kept whole.
class KeptRows : public CZM_RowsBeside {
public:
    bool Start(int width, int, int, int) override
    {
        width_ = width;
        return true;
    }
    void TakeRows(const std::uint8_t* rows, int first, int last) override
    {
        pixels.insert(pixels.end(), rows, rows + static_cast<std::size_t>(last - first) * width_ * 4);
    }
    bool NeedsNoPicture() const override { return true; }

    std::vector<std::uint8_t> pixels;

private:
    std::size_t width_ = 0;
};

/// Whether the packed picture's rows are the 4-byte pixels.
bool SameRows(const CZM_PackedImage& packed, const ZM_BmpRgba& rgba)
{
    if (packed.GetWidth() != rgba.width || packed.GetHeight() != rgba.height)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(rgba.width) * 4;
    std::vector<std::uint8_t> row(rowBytes);
    for (int y = 0; y < rgba.height; ++y) {
        packed.ReadRgba(y, 0, rgba.width, row.data());
        if (!std::equal(row.begin(), row.end(),
                        rgba.pixels.begin() + static_cast<std::ptrdiff_t>(y * rowBytes)))
            return false;
    }
    return true;
}

}  // namespace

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
    ZM_BmpRgba facts;
    CZM_PackedImage packed;
    const ZM_BmpPacked stored = ReadBmpDataPacked({data, size}, packed, facts);
    if (stored == ZM_BmpPacked::Unreadable || (stored == ZM_BmpPacked::Read && !SameRows(packed, rgba)))
        std::abort();
    KeptRows kept;
    const ZM_BmpRowsHanded handed = HandBmpRowsRgba({data, size}, kept, facts);
    if (handed == ZM_BmpRowsHanded::Unreadable
        || (handed == ZM_BmpRowsHanded::All && kept.pixels != rgba.pixels))
        std::abort();
    return 0;
}
