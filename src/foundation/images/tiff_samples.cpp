/*
 * Turns a TIFF's stored samples into straight 8-bit R, G, B, A without libtiff's own RGBA
 * conversion. ReadLayout first decides whether the sample layout is one the code can handle, and
 * both public functions start from its answer. For reading, the strips or tiles are then decoded
 * into one interleaved buffer with each sample scaled to a byte. A last pass over the pixels
 * undoes premultiplied opacity and converts grey, palette, RGB or CMYK to colour.
 */
#include "foundation/images/tiff_samples.h"

#include "foundation/color/cmyk_conversion.h"
#include "foundation/images/image_limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tiffio.h>

namespace {

// The bound libtiff is given for its own allocations (media_importer_tiff.cpp).
constexpr tmsize_t kMaxChunkBytes = 512 * 1024 * 1024;

/// How a picture's samples are laid out and what they mean.
struct SampleLayout {
    std::uint16_t bits = 1;
    std::uint16_t format = SAMPLEFORMAT_UINT;
    std::uint16_t samples = 1;  // per pixel, extra samples included
    std::uint16_t planar = PLANARCONFIG_CONTIG;
    std::uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    int colours = 1;  // the colour samples that come first: 1 grey or index, 3 RGB, 4 CMYK
    int alpha = -1;  // the sample that holds opacity; -1 for none
    bool associated = false;  // colour premultiplied by that opacity
};

// Reads the tags that describe the samples and gives nothing for a combination the rest of the
// code cannot decode. The later steps rely on these checks and do not repeat them.
std::optional<SampleLayout> ReadLayout(TIFF* tiff)
{
    SampleLayout layout;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLEFORMAT, &layout.format);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &layout.samples);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_PLANARCONFIG, &layout.planar);
    // The photometric tag has no default in libtiff, so a file without it is turned down here
    // rather than guessed at.
    if (!TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &layout.photometric))
        return std::nullopt;
    std::uint16_t inks = INKSET_CMYK;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_INKSET, &inks);
    switch (layout.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        layout.colours = 1;
        break;
    case PHOTOMETRIC_PALETTE:
        // The stored sample is used directly as an index into 256 entries. Scaling a 16-bit or
        // floating-point index to a byte would pick a different entry.
        if (layout.bits != 8 || layout.format != SAMPLEFORMAT_UINT)
            return std::nullopt;
        layout.colours = 1;
        break;
    case PHOTOMETRIC_RGB:
        layout.colours = 3;
        break;
    case PHOTOMETRIC_SEPARATED:
        // With another ink set the first four samples need not be cyan, magenta, yellow and black.
        if (inks != INKSET_CMYK)
            return std::nullopt;
        layout.colours = 4;
        break;
    default:
        return std::nullopt;
    }
    const bool whole = layout.format == SAMPLEFORMAT_UINT && (layout.bits == 8 || layout.bits == 16);
    const bool floating = layout.format == SAMPLEFORMAT_IEEEFP && layout.bits == 32;
    // With fewer samples than colours, copying the colours of one pixel would run into the next
    // pixel, and past the buffer at the last one.
    if ((!whole && !floating) || layout.samples < layout.colours
        || (layout.planar != PLANARCONFIG_CONTIG && layout.planar != PLANARCONFIG_SEPARATE))
        return std::nullopt;
    std::uint16_t extraCount = 0;
    std::uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    // Extra samples are numbered from the end of the colour samples, and the first one that holds
    // opacity wins. In an RGB picture with five samples whose second extra is opacity, `i` is 1
    // and the alpha sample is 3 + 1 = 4.
    for (int i = 0; i < extraCount && extra != nullptr && layout.colours + i < layout.samples; ++i) {
        if (extra[i] == EXTRASAMPLE_ASSOCALPHA || extra[i] == EXTRASAMPLE_UNASSALPHA) {
            layout.alpha = layout.colours + i;
            layout.associated = extra[i] == EXTRASAMPLE_ASSOCALPHA;
            break;
        }
    }
    return layout;
}

/// One stored sample scaled to 0..255: whole samples by their range, floating-point ones from 0..1.
std::uint8_t Scaled(const std::uint8_t* sample, const SampleLayout& layout)
{
    if (layout.format == SAMPLEFORMAT_IEEEFP) {
        float value = 0.0F;
        std::memcpy(&value, sample, sizeof value);
        // Written as a negation so that NaN, for which every comparison is false, gives 0 along
        // with zero and negative values.
        if (!(value > 0.0F))
            return 0;
        return static_cast<std::uint8_t>(std::lround(std::min(value, 1.0F) * 255.0F));
    }
    if (layout.bits == 16) {
        std::uint16_t value = 0;
        std::memcpy(&value, sample, sizeof value);
        // Adding half the divisor rounds to the nearest value: 32768 gives 8388607 / 65535 = 128.
        // The largest sum, 16744192 for a sample of 65535, fits 32 bits and gives 255.
        return static_cast<std::uint8_t>((value * 255u + 32767u) / 65535u);
    }
    return *sample;
}

/// Every sample of every pixel scaled to 0..255, the samples of a pixel side by side, rows from
/// the file's first. Strips and tiles are decoded one at a time, in one plane or one per sample.
std::optional<std::vector<std::uint8_t>> ReadScaledSamples(TIFF* tiff, const SampleLayout& layout,
                                                           std::uint32_t width, std::uint32_t height)
{
    const bool tiled = TIFFIsTiled(tiff) != 0;
    std::uint32_t chunkWidth = width;
    std::uint32_t chunkHeight = 0;
    if (tiled) {
        TIFFGetField(tiff, TIFFTAG_TILEWIDTH, &chunkWidth);
        TIFFGetField(tiff, TIFFTAG_TILELENGTH, &chunkHeight);
    } else {
        TIFFGetFieldDefaulted(tiff, TIFFTAG_ROWSPERSTRIP, &chunkHeight);
        // Where the file gives no strip height, the default is the largest 32-bit number. Cut to
        // the picture's height, it means a single strip.
        chunkHeight = std::min(chunkHeight, height);
    }
    // A forged strip or tile size must not make the buffer for it larger than libtiff itself allows.
    const tmsize_t chunkBytes = tiled ? TIFFTileSize(tiff) : TIFFStripSize(tiff);
    // A zero width or height here would keep the loops below from ever advancing. The byte count
    // is checked with all samples included, since extra samples can make this buffer larger than
    // the final four bytes a pixel.
    if (chunkWidth == 0 || chunkHeight == 0 || chunkBytes <= 0 || chunkBytes > kMaxChunkBytes
        || !marlo::images::ImageByteCount(width, height, layout.samples))
        return std::nullopt;

    const bool separate = layout.planar == PLANARCONFIG_SEPARATE;
    const std::size_t samples = layout.samples;
    const std::size_t inChunk = separate ? 1 : samples;  // samples of a pixel within one chunk
    const std::size_t sampleBytes = layout.bits / 8;
    // The distance between rows is that of a full chunk. A tile at the right edge is stored at its
    // whole width, though only part of it lies in the picture.
    const std::size_t rowStride = chunkWidth * inChunk * sampleBytes;
    std::vector<std::uint8_t> chunk(static_cast<std::size_t>(chunkBytes));
    std::vector<std::uint8_t> out(static_cast<std::size_t>(width) * height * samples);
    const std::uint16_t planes = separate ? layout.samples : std::uint16_t {1};
    // Separate planes are read one after another, each filling its own sample of every pixel; a
    // contiguous picture needs a single round.
    for (std::uint16_t plane = 0; plane < planes; ++plane) {
        for (std::uint32_t top = 0; top < height; top += chunkHeight) {
            for (std::uint32_t left = 0; left < width; left += chunkWidth) {
                const tmsize_t got = tiled
                    ? TIFFReadEncodedTile(tiff, TIFFComputeTile(tiff, left, top, 0, plane), chunk.data(),
                                          chunkBytes)
                    : TIFFReadEncodedStrip(tiff, TIFFComputeStrip(tiff, top, plane), chunk.data(),
                                           chunkBytes);
                const std::uint32_t rows = std::min(chunkHeight, height - top);
                const std::uint32_t columns = std::min(chunkWidth, width - left);
                // The last row needs only the columns that are used. An 8-bit RGB tile 256 wide,
                // of which 50 rows and 100 columns lie in the picture, must give 49 × 768 + 300 =
                // 37932 bytes. A chunk that decodes to less fails the whole picture, so no stale
                // bytes from the previous chunk are taken for pixels.
                if (got < 0
                    || (rows - 1) * rowStride + columns * inChunk * sampleBytes
                        > static_cast<std::size_t>(got))
                    return std::nullopt;
                for (std::uint32_t r = 0; r < rows; ++r) {
                    const std::uint8_t* in = chunk.data() + r * rowStride;
                    std::uint8_t* to
                        = out.data() + ((static_cast<std::size_t>(top) + r) * width + left) * samples;
                    for (std::uint32_t c = 0; c < columns; ++c, to += samples) {
                        // `to` moves by a whole pixel in either layout, while `in` moves by the
                        // samples the chunk holds: one for a separate plane, all of them
                        // otherwise.
                        for (std::size_t s = 0; s < inChunk; ++s, in += sampleBytes)
                            to[separate ? plane : s] = Scaled(in, layout);
                    }
                }
            }
        }
    }
    return out;
}

/// The palette's colours in 8-bit samples; old files give the 16-bit entries 8-bit values.
std::optional<std::vector<std::uint8_t>> ReadColourMap(TIFF* tiff)
{
    std::uint16_t* red = nullptr;
    std::uint16_t* green = nullptr;
    std::uint16_t* blue = nullptr;
    if (!TIFFGetField(tiff, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
        return std::nullopt;
    constexpr int kEntries = 256;
    // The three channels are judged together: a single entry of 256 or more makes the map a 16-bit
    // one, and each entry then gives its high byte, 0x8000 becoming 128.
    const bool eightBit = std::all_of(red, red + kEntries, [](std::uint16_t v) { return v < 256; })
        && std::all_of(green, green + kEntries, [](std::uint16_t v) { return v < 256; })
        && std::all_of(blue, blue + kEntries, [](std::uint16_t v) { return v < 256; });
    const auto byte
        = [eightBit](std::uint16_t v) { return static_cast<std::uint8_t>(eightBit ? v : v >> 8); };
    std::vector<std::uint8_t> map(kEntries * 3);
    for (int i = 0; i < kEntries; ++i) {
        map[i * 3] = byte(red[i]);
        map[i * 3 + 1] = byte(green[i]);
        map[i * 3 + 2] = byte(blue[i]);
    }
    return map;
}

}  // namespace

// False also covers a layout this reader cannot decode, so it does not promise that the RGBA
// reader will manage the picture.
bool NeedsTiffSampleReader(TIFF* tiff)
{
    const std::optional<SampleLayout> layout = ReadLayout(tiff);
    if (!layout)
        return false;
    // libtiff writes its reason for a refusal here and expects room for 1024 characters; the text
    // is not used.
    char message[1024] = {};
    // Only RGB comes out of the RGBA reader with its opacity as the file means it, and CMYK comes
    // out of it by the plain rule rather than through the press profile.
    const bool losesAlpha = layout->alpha >= 0 && layout->photometric != PHOTOMETRIC_RGB;
    return losesAlpha || layout->photometric == PHOTOMETRIC_SEPARATED || !TIFFRGBAImageOK(tiff, message);
}

std::optional<std::vector<std::uint8_t>> ReadTiffSamplesAsRgba(TIFF* tiff, std::uint32_t width,
                                                               std::uint32_t height)
{
    const std::optional<SampleLayout> layout = ReadLayout(tiff);
    if (!layout)
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> map;
    // Only a palette picture gets a map, and a missing one ends the read, so the palette case
    // below can use `map` without a check.
    if (layout->photometric == PHOTOMETRIC_PALETTE && !(map = ReadColourMap(tiff)))
        return std::nullopt;
    const std::optional<std::vector<std::uint8_t>> samples = ReadScaledSamples(tiff, *layout, width, height);
    if (!samples)
        return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* s = samples->data() + i * layout->samples;
        std::uint8_t* out = rgba.data() + i * 4;
        const std::uint8_t alpha = layout->alpha >= 0 ? s[layout->alpha] : 255;
        std::uint8_t colour[4] = {};
        std::copy_n(s, layout->colours, colour);
        // Divides the opacity back out, rounding to nearest: a stored 64 at alpha 128 gives (64 ×
        // 255 + 64) / 128 = 128. Alpha 0 would divide by zero and 255 changes nothing. The cap at
        // 255 is for files whose colour exceeds its opacity.
        if (layout->associated && alpha != 0 && alpha != 255) {
            for (int c = 0; c < layout->colours; ++c)
                colour[c] = static_cast<std::uint8_t>(std::min(255, (colour[c] * 255 + alpha / 2) / alpha));
        }
        switch (layout->photometric) {
        case PHOTOMETRIC_MINISWHITE:
            // Zero means white here, so the value is inverted.
            std::fill_n(out, 3, static_cast<std::uint8_t>(255 - colour[0]));
            break;
        case PHOTOMETRIC_MINISBLACK:
            std::fill_n(out, 3, colour[0]);
            break;
        case PHOTOMETRIC_PALETTE:
            // Entries are three bytes long: index 10 starts at byte 30, and index 255 ends at byte
            // 767, the map's last.
            std::copy_n(map->data() + colour[0] * 3, 3, out);
            break;
        case PHOTOMETRIC_RGB:
            std::copy_n(colour, 3, out);
            break;
        default:  // CMYK, as the RGBA reader turns 8-bit CMYK into colour
            CZM_CmykConversion::System().Convert(colour, out, 1);
            break;
        }
        out[3] = alpha;
    }
    return rgba;
}
