/*
 * Decodes a PDF picture, with an optional mask, into a 32-bit image with alpha, and enlarges such
 * images by whole factors. DecodePdfImage gets grey or RGB bytes from DecodeColor, which unpacks
 * samples of any allowed width through Samples and lets the colour space convert them; JPEG data
 * is unpacked first and then takes the same path where its components fit. Alpha is settled
 * afterwards in a fixed order: stencil or opaque, then the colour key, then the mask, which
 * overwrites what was there.
 */
#include "exchange/pdf/pdf_image_decoder.h"

#include "foundation/images/image_limits.h"
#include "foundation/images/jpeg_image.h"

#include <algorithm>
#include <cmath>

namespace {

/// The picture's samples, one byte per component (indexes stay indexes), rows from the top.
std::optional<std::vector<std::uint8_t>> Samples(const CZM_PdfImageSpec& spec, int components, bool indexed)
{
    const int bpc = spec.bitsPerComponent;
    if (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16)
        return std::nullopt;
    // Gives up on sizes the helper refuses before any product of width and height is used to index
    // or allocate.
    const auto count = marlo::images::ImageByteCount(spec.width, spec.height, components);
    if (!count)
        return std::nullopt;
    const std::size_t rowBits = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(components)
        * static_cast<std::size_t>(bpc);
    // Each row starts on a whole byte: 10 pixels of 3 one-bit components take 30 bits, so 4 bytes.
    const std::size_t rowBytes = (rowBits + 7) / 8;
    const std::vector<std::uint8_t>& in = spec.data.bytes;
    // Truncated data is tolerated down to half the expected size; the samples that are missing
    // read as 0 below.
    if (in.size() < rowBytes * static_cast<std::size_t>(spec.height) / 2)
        return std::nullopt;  // far too short to be this picture
    // Samples of 16 bits are cut to their high byte, so 255 is the largest value and no table
    // exceeds 256 entries.
    const int maxValue = (1 << std::min(bpc, 8)) - 1;
    // The decode array maps each sample to its range; indexes keep their value.
    std::vector<std::uint8_t> lut(static_cast<std::size_t>(maxValue) + 1);
    // One table per component, as each has its own decode pair. The per-sample work is then a
    // lookup.
    std::vector<std::vector<std::uint8_t>> luts(static_cast<std::size_t>(components), lut);
    for (int c = 0; c < components; ++c) {
        double low = 0.0;
        double high = indexed ? maxValue : 1.0;
        if (spec.decode.size() >= static_cast<std::size_t>(2 * c + 2)) {
            low = spec.decode[static_cast<std::size_t>(2 * c)];
            high = spec.decode[static_cast<std::size_t>(2 * c + 1)];
        }
        for (int v = 0; v <= maxValue; ++v) {
            // A 4-bit sample of 5 gives 5 / 15 * 255 = 85 by default, and 170 with a decode pair
            // of 1, 0. For indexes the default pair is 0..maxValue, so 5 stays 5.
            const double mapped = low + v * (high - low) / maxValue;
            const double scaled = indexed ? mapped : mapped * 255.0;
            // The finite test comes first because std::lround has no defined result for infinity
            // or NaN.
            luts[static_cast<std::size_t>(c)][static_cast<std::size_t>(v)] = static_cast<std::uint8_t>(
                std::clamp(std::isfinite(scaled) ? std::lround(scaled) : 0L, 0L, 255L));
        }
    }
    std::vector<std::uint8_t> out(*count);
    std::size_t o = 0;
    for (int y = 0; y < spec.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * rowBytes;
        for (int i = 0; i < spec.width * components; ++i) {
            const std::size_t bit = static_cast<std::size_t>(i) * static_cast<std::size_t>(bpc);
            const std::size_t at = row + bit / 8;
            int v = 0;
            if (at < in.size()) {
                if (bpc == 16)
                    v = in[at];  // the high byte
                else if (bpc == 8)
                    v = in[at];
                else
                    v = in[at] >> (8 - bpc - static_cast<int>(bit % 8)) & maxValue;
            }
            out[o++] = luts[static_cast<std::size_t>(i % components)][static_cast<std::size_t>(v)];
        }
    }
    return out;
}

/// RGB bytes of a colour picture, or the grey of a mask.
std::optional<std::vector<std::uint8_t>> DecodeColor(const CZM_PdfImageSpec& spec, int& channels)
{
    // Sets channels to tell the caller how many bytes each pixel has: 1 or 3.
    if (spec.data.jpeg) {
        // The JPEG's samples are the picture's: its decode array and colour space apply to them as
        // to any other. CMYK ones come as stored, without the inversion Adobe's marker tells of,
        // since PDF writers state that in the decode array.
        auto jpeg = DecodeJpegSamples(spec.data.bytes);
        if (!jpeg || jpeg->width != spec.width || jpeg->height != spec.height)
            return std::nullopt;
        if (!spec.stencil && spec.space != nullptr && spec.space->Components() == jpeg->components) {
            // The copy holds plain 8-bit samples and is no longer marked as JPEG, so the call
            // below goes on past this branch and recurses only once.
            CZM_PdfImageSpec samples = spec;
            samples.bitsPerComponent = 8;
            samples.data.jpeg = false;
            samples.data.bytes = std::move(jpeg->samples);
            return DecodeColor(samples, channels);
        }
        // Otherwise the picture is seen as the file alone shows it.
        auto rgb = DecodeJpegData(spec.data.bytes);
        if (!rgb)
            return std::nullopt;
        channels = 3;
        // The explicit move is needed: a member of a local object is not moved on return by
        // itself.
        return std::move(rgb->rgb);
    }
    if (spec.stencil || spec.space == nullptr) {
        channels = 1;
        CZM_PdfImageSpec one = spec;
        // A stencil is read as one bit per pixel whatever the picture declares; Samples then
        // yields 0 or 255.
        one.bitsPerComponent = spec.stencil ? 1 : spec.bitsPerComponent;
        return Samples(one, 1, false);
    }
    // Indexes must not be scaled to 0..255, or the colour space would look up the wrong palette
    // entries.
    const bool indexed = spec.space->GetFamily() == CZM_PdfColorSpace::Family::Indexed;
    const int components = std::max(1, spec.space->Components());
    auto samples = Samples(spec, components, indexed);
    if (!samples)
        return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    std::vector<std::uint8_t> rgb(pixels * 3);
    spec.space->ConvertSamples(*samples, rgb.data(), pixels);
    channels = 3;
    return rgb;
}

/// Clears the alpha of every pixel whose raw samples all lie in the colour key's ranges.
void ApplyColorKey(const CZM_PdfImageSpec& spec, std::vector<std::uint8_t>& rgba)
{
    const int components = spec.space ? std::max(1, spec.space->Components()) : 1;
    const int bpc = spec.bitsPerComponent;
    // The key needs a min, max pair for every component. JPEG bytes are compressed, so there are
    // no raw samples in them to compare.
    if (spec.colorKey.size() != static_cast<std::size_t>(2 * components) || spec.data.jpeg
        || (bpc != 1 && bpc != 2 && bpc != 4 && bpc != 8 && bpc != 16))
        return;
    const std::vector<std::uint8_t>& in = spec.data.bytes;
    const std::size_t rowBytes
        = (static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(components * bpc) + 7) / 8;
    // Reads the undecoded value, as the key is stated in raw samples: here 16-bit samples keep
    // both bytes, unlike in Samples. Data past the end reads as 0.
    auto sample = [&](std::size_t row, std::size_t index) {
        const std::size_t bit = index * static_cast<std::size_t>(bpc);
        const std::size_t at = row + bit / 8;
        if (at + (bpc == 16 ? 1 : 0) >= in.size())
            return 0;
        if (bpc == 16)
            return in[at] << 8 | in[at + 1];
        // The cast keeps every return an int; a lambda with a deduced type cannot mix return
        // types.
        if (bpc == 8)
            return static_cast<int>(in[at]);
        return in[at] >> (8 - bpc - static_cast<int>(bit % 8)) & ((1 << bpc) - 1);
    };
    for (int y = 0; y < spec.height; ++y) {
        const std::size_t row = static_cast<std::size_t>(y) * rowBytes;
        for (int x = 0; x < spec.width; ++x) {
            bool keyed = true;
            // Stops at the first component outside its range. With 250..255 for all three
            // components, 252 252 252 turns transparent and 252 252 240 stays.
            for (int c = 0; c < components && keyed; ++c) {
                const int v = sample(row, static_cast<std::size_t>(x) * components + c);
                keyed = v >= spec.colorKey[2 * c] && v <= spec.colorKey[2 * c + 1];
            }
            if (keyed)
                rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(spec.width) + x) * 4 + 3] = 0;
        }
    }
}

}  // namespace

std::optional<CZM_Image> DecodePdfImage(const CZM_PdfImageSpec& spec, const CZM_PdfImageSpec* mask,
                                        bool maskIsStencil)
{
    const auto bytes = marlo::images::ImageByteCount(spec.width, spec.height, 4);
    if (!bytes)
        return std::nullopt;
    int channels = 0;
    const auto color = DecodeColor(spec, channels);
    if (!color)
        return std::nullopt;
    const std::size_t pixels = static_cast<std::size_t>(spec.width) * static_cast<std::size_t>(spec.height);
    std::vector<std::uint8_t> rgba(*bytes);
    // The paint colour is packed with red in the third byte from the bottom: 0x112233 gives 0x11,
    // 0x22, 0x33.
    const std::uint8_t paint[3]
        = {static_cast<std::uint8_t>(spec.stencilRgb >> 16), static_cast<std::uint8_t>(spec.stencilRgb >> 8),
           static_cast<std::uint8_t>(spec.stencilRgb)};
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = rgba.data() + 4 * i;
        if (spec.stencil) {
            // Samples of 0 are painted, unless the decode array turns the mask round (then 255).
            const bool painted = (*color)[i] == 0;
            // Unpainted pixels get the paint colour as well, so only the alpha tells the two
            // apart.
            std::copy_n(paint, 3, p);
            p[3] = painted ? 255 : 0;
        } else if (channels == 1) {
            p[0] = p[1] = p[2] = (*color)[i];
            p[3] = 255;
        } else {
            std::copy_n(color->data() + 3 * i, 3, p);
            p[3] = 255;
        }
    }
    // Must follow the loop above, which sets the alpha of all pixels to 255.
    if (!spec.stencil && !spec.colorKey.empty())
        ApplyColorKey(spec, rgba);
    if (mask != nullptr) {
        int maskChannels = 0;
        CZM_PdfImageSpec grey = *mask;
        // The mask is read as plain grey whatever colour space it names, since only one value per
        // pixel is used.
        grey.space = grey.stencil ? nullptr : CZM_PdfColorSpace::MakeDevice(CZM_PdfColorSpace::Family::Gray);
        // A mask that cannot be decoded is left out and the picture keeps the alpha it has.
        if (const auto alpha = DecodeColor(grey, maskChannels)) {
            // Masks of another size are stretched over the picture.
            for (int y = 0; y < spec.height; ++y) {
                // Takes the nearest mask row at or before the position: a mask 2 rows high over 4
                // picture rows gives 0, 0, 1, 1. The product is formed in long long so that large
                // sizes do not overflow an int.
                const int my = static_cast<int>(static_cast<long long>(y) * mask->height / spec.height);
                for (int x = 0; x < spec.width; ++x) {
                    const int mx = static_cast<int>(static_cast<long long>(x) * mask->width / spec.width);
                    // Grey masks may come back as RGB, so the index steps by maskChannels and
                    // takes the first byte of the pixel.
                    const std::size_t m
                        = (static_cast<std::size_t>(my) * static_cast<std::size_t>(mask->width)
                           + static_cast<std::size_t>(mx))
                        * static_cast<std::size_t>(maskChannels);
                    std::uint8_t a = m < alpha->size() ? (*alpha)[m] : 255;
                    if (maskIsStencil)
                        a = a != 0 ? 0 : 255;  // a set sample hides the picture
                    rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(spec.width)
                          + static_cast<std::size_t>(x))
                             * 4
                         + 3]
                        = a;
                }
            }
        }
    }
    CZM_Image image;
    if (!image.Create(spec.width, spec.height, 32, std::move(rgba)))
        return std::nullopt;
    image.SetHasAlpha(true);
    return image;
}

std::optional<CZM_Image> EnlargePixels(const CZM_Image& picture, int factor)
{
    // The pixel copies below assume 4 bytes each. A factor of 1 gives a plain copy.
    if (picture.GetBitsPerPixel() != 32 || factor < 1)
        return std::nullopt;
    const int width = picture.GetWidth() * factor;
    const int height = picture.GetHeight() * factor;
    const auto bytes = marlo::images::ImageByteCount(width, height, 4);
    if (!bytes)
        return std::nullopt;
    std::vector<std::uint8_t> out(*bytes);
    const auto in = picture.GetPixels();
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < picture.GetHeight(); ++y) {
        // Points to the first of the factor output rows that source row y fills. At factor 3, row
        // 1 starts at output row 3, and pixel 1 covers columns 3 to 5.
        std::uint8_t* row = out.data() + static_cast<std::size_t>(y) * factor * rowBytes;
        for (int x = 0; x < picture.GetWidth(); ++x) {
            const std::uint8_t* p = in.data() + (static_cast<std::size_t>(y) * picture.GetWidth() + x) * 4;
            for (int k = 0; k < factor; ++k)
                std::copy_n(p, 4, row + (static_cast<std::size_t>(x) * factor + k) * 4);
        }
        // The first row is complete by now, so the others are copied from it whole.
        for (int k = 1; k < factor; ++k)
            std::copy_n(row, rowBytes, row + k * rowBytes);
    }
    CZM_Image enlarged;
    if (!enlarged.Create(width, height, 32, std::move(out)))
        return std::nullopt;
    // The new image does not know the flag of the old one, so it is carried over.
    enlarged.SetHasAlpha(picture.HasAlpha());
    return enlarged;
}
