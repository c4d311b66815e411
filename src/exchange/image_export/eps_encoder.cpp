/*
 * Builds a complete one-page EPS file in memory from an RGB buffer. EncodeEpsData checks the
 * input, packs the pixels with zlib, writes the header and image dictionary, and appends the
 * packed bytes as ASCII85 text. The filters named in the dictionary undo those two steps in
 * reverse. An empty string reports a failure, so nothing half built is returned.
 */
#include "exchange/image_export/eps_encoder.h"

#include "foundation/strings/number_text.h"

#include <zlib.h>

#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr std::size_t kLineLength = 75;

/// The bytes through zlib at its best compression; empty on failure.
std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> bytes)
{
    // compress2 reads size as the room available and overwrites it with the length used, hence the
    // later resize.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<std::uint8_t> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        return {};
    out.resize(size);
    return out;
}

}  // namespace

std::string EncodeAscii85(std::span<const std::uint8_t> bytes)
{
    std::string out;
    out.reserve(bytes.size() * 5 / 4 + bytes.size() / kLineLength + 8);
    std::size_t column = 0;
    const auto put = [&](char c) {
        if (column == kLineLength) {
            out += '\n';
            column = 0;
        }
        if (column == 0 && c == '%') {
            // Whitespace is skipped by the decoder; a line must not look like a comment.
            out += ' ';
            ++column;
        }
        out += c;
        ++column;
    };
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        const std::size_t count = std::min<std::size_t>(4, bytes.size() - i);
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k)
            word = (word << 8) | (k < count ? bytes[i + k] : 0U);
        // The short form stands for four real zero bytes; a shorter last group must spell out its
        // digits so that its length survives.
        if (count == 4 && word == 0) {
            put('z');
            continue;
        }
        // Digits come out lowest first, so they fill from the back. A lone last byte 1 is padded
        // to 0x01000000, giving the base-85 digits 0, 27, 27, 9, 1; count + 1 = 2 of them are
        // written, as "!<".
        std::array<char, 5> digits {};
        for (int k = 4; k >= 0; --k) {
            digits[static_cast<std::size_t>(k)] = static_cast<char>('!' + word % 85);
            word /= 85;
        }
        for (std::size_t k = 0; k < count + 1; ++k)
            put(digits[k]);
    }
    put('~');
    put('>');
    out += '\n';
    return out;
}

std::string EncodeEpsData(int width, int height, std::span<const std::uint8_t> rgb, double dotsPerInchX,
                          double dotsPerInchY, std::string_view title)
{
    if (width <= 0 || height <= 0 || !(dotsPerInchX > 0.0) || !(dotsPerInchY > 0.0)
        || rgb.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return {};
    const std::vector<std::uint8_t> packed
        = Deflate(rgb.first(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3));
    if (packed.empty())
        return {};
    // The picture's size in points, 72 to the inch.
    const double pointsWide = width * 72.0 / dotsPerInchX;
    const double pointsHigh = height * 72.0 / dotsPerInchY;

    std::string safeTitle;
    for (const char c : title) {
        // Dropping line breaks also keeps the title from starting header lines of its own.
        if (c >= ' ' && c <= '~')
            safeTitle += c;
    }
    std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%Creator: Marlo\n%%Title: ";
    eps += safeTitle;
    eps += "\n%%BoundingBox: 0 0 ";
    // Rounded up so the whole-number box holds the picture: 301 pixels at 300 dpi are 72.24
    // points, written as 73. The small deduction stops rounding noise above a whole number from
    // adding a point.
    AppendInteger(eps, static_cast<long long>(std::ceil(pointsWide - 1e-9)));
    eps += ' ';
    AppendInteger(eps, static_cast<long long>(std::ceil(pointsHigh - 1e-9)));
    eps += "\n%%HiResBoundingBox: 0 0 ";
    AppendFixed(eps, pointsWide, 4);
    eps += ' ';
    AppendFixed(eps, pointsHigh, 4);
    eps += "\n%%LanguageLevel: 3\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n";
    eps += "save\n/DeviceRGB setcolorspace\n";
    AppendFixed(eps, pointsWide, 4);
    eps += ' ';
    AppendFixed(eps, pointsHigh, 4);
    eps += " scale\n<< /ImageType 1 /Width ";
    AppendInteger(eps, width);
    eps += " /Height ";
    AppendInteger(eps, height);
    // The matrix maps the unit square to pixels with y reversed, so its top edge, y = 1, reads row
    // -height + height = 0.
    eps += " /BitsPerComponent 8 /Decode [0 1 0 1 0 1]\n   /ImageMatrix [";
    AppendInteger(eps, width);
    eps += " 0 0 -";
    AppendInteger(eps, height);
    eps += " 0 ";
    AppendInteger(eps, height);
    eps += "]\n   /DataSource currentfile /ASCII85Decode filter /FlateDecode filter\n>> image\n";
    eps += EncodeAscii85(packed);
    eps += "restore\nshowpage\n%%Trailer\n%%EOF\n";
    return eps;
}
