/*
 * Packs image lines into the bitmap words that potrace reads and runs the trace on them. Allocate
 * comes first: it sizes the words and points the bitmap at them. The line setters then overwrite
 * one whole line each, without checking y, and leave the bits past the last pixel clear. Trace
 * reads the map as it stands and hands back a state that frees itself with its owner.
 */
#include "imaging/trace/bilevel_map.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>

bool CZM_BilevelMap::Allocate(int width, int height)
{
    if (width < 0 || height < 0) {
        return false;
    }
    // Rounded up to whole words: with 64-bit words, 100 pixels take (100 + 63) / 64 = 2.
    const std::size_t wordsPerLine = (static_cast<std::size_t>(width) + kBits - 1) / kBits;
    // Divides instead of multiplying, so the check itself cannot overflow; a height of 0 skips the
    // division.
    if (height > 0
        && wordsPerLine > std::numeric_limits<std::size_t>::max() / static_cast<std::size_t>(height)) {
        return false;
    }
    try {
        words_.assign(wordsPerLine * static_cast<std::size_t>(height), 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    bitmap_.w = width;
    bitmap_.h = height;
    bitmap_.dy = static_cast<int>(wordsPerLine);
    // Borrowed from words_, so any later resizing has to set this pointer again.
    bitmap_.map = words_.data();
    return true;
}

namespace {

/// The word of up to kBits pixels from the left bit down, black where `black` says; the bits past
/// `count` stay 0.
template <class IsBlack> potrace_word PackedWord(const std::uint8_t* bytes, int count, IsBlack black)
{
    constexpr int kBits = sizeof(potrace_word) * 8;
    potrace_word word = 0;
    for (int i = 0; i < count; ++i) {
        word = word << 1 | (black(bytes[i]) ? 1 : 0);
    }
    // Moves the first pixel up to the top bit: black, white, black gives 101, shifted left by 61
    // in a 64-bit word. The count has to be at least 1, as a shift by the full width is undefined.
    return word << (kBits - count);
}

template <class IsBlack>
void PackLine(potrace_word* line, int width, const std::uint8_t* bytes, IsBlack black)
{
    constexpr int kBits = sizeof(potrace_word) * 8;
    for (int x = 0; x < width; x += kBits, bytes += kBits) {
        *line++ = PackedWord(bytes, std::min(kBits, width - x), black);
    }
}

}  // namespace

void CZM_BilevelMap::SetLineBelowHalf(int y, const std::uint8_t* bytes)
{
    potrace_word* line = words_.data() + static_cast<std::size_t>(y) * bitmap_.dy;
    const auto below = [](std::uint8_t value) { return value < 128; };
    if constexpr (std::endian::native == std::endian::little && sizeof(potrace_word) == 8) {
        // Eight pixels at once: the top bit of each byte, inverted, gathered by one multiply into
        // the top byte, the first pixel highest (each partial product lands on its own bit, so
        // none carries into another).
        constexpr int kLineBits = static_cast<int>(kBits);
        const int whole = bitmap_.w / kLineBits;
        for (int w = 0; w < whole; ++w, bytes += kLineBits) {
            potrace_word word = 0;
            for (int group = 0; group < 8; ++group) {
                std::uint64_t eight = 0;
                std::memcpy(&eight, bytes + group * 8, 8);
                // Each byte becomes 1 for a value below 128 and 0 otherwise. If only the first
                // pixel is black, tops is 1 and the product's top byte is 0x80.
                const std::uint64_t tops = (~eight & 0x8080808080808080ULL) >> 7;
                word = word << 8 | (tops * 0x8040201008040201ULL) >> 56;
            }
            *line++ = word;
        }
        if (const int rest = bitmap_.w - whole * kLineBits; rest > 0) {
            *line = PackedWord(bytes, rest, below);
        }
    } else {
        PackLine(line, bitmap_.w, bytes, below);
    }
}

void CZM_BilevelMap::SetLineUnlike(int y, const std::uint8_t* bytes, std::uint8_t reference)
{
    PackLine(words_.data() + static_cast<std::size_t>(y) * bitmap_.dy, bitmap_.w, bytes,
             [reference](std::uint8_t value) { return value != reference; });
}

void CZM_BilevelMap::SetLineFromBits(int y, const std::uint8_t* bits, bool zeroIsBlack, bool oneIsBlack)
{
    potrace_word* line = words_.data() + static_cast<std::size_t>(y) * bitmap_.dy;
    const std::size_t words = static_cast<std::size_t>(bitmap_.dy);
    // Both bit values mean the same colour, so the source is not read at all.
    if (zeroIsBlack == oneIsBlack) {
        std::fill_n(line, words, zeroIsBlack ? ~potrace_word {0} : potrace_word {0});
    } else {
        // The stored bytes, leftmost first, are the word's bits from the top down.
        const std::size_t bytes = (static_cast<std::size_t>(bitmap_.w) + 7) / 8;
        // A set bit already means black; when 0 is the black value, every bit is inverted, so 0xF0
        // becomes 0x0F.
        const potrace_word flip = zeroIsBlack ? ~potrace_word {0} : potrace_word {0};
        for (std::size_t w = 0; w < words; ++w) {
            potrace_word word = 0;
            for (std::size_t b = 0; b < sizeof(potrace_word); ++b) {
                const std::size_t at = w * sizeof(potrace_word) + b;
                // Zeros stand in past the line's last byte, so the source is not read beyond its
                // end.
                word = word << 8 | (at < bytes ? bits[at] : 0u);
            }
            line[w] = word ^ flip;
        }
    }
    // The bits past the last pixel stay clear.
    if (const unsigned rest = static_cast<unsigned>(bitmap_.w) % kBits; rest != 0 && words > 0) {
        // The fill and the inversion can set these bits. For 10 pixels the mask keeps the top 10
        // bits of the word.
        line[words - 1] &= ~potrace_word {0} << (kBits - rest);
    }
}

ZM_PotraceState CZM_BilevelMap::Trace(const CZM_TraceSettings& settings) const
{
    std::unique_ptr<potrace_param_t, decltype(&potrace_param_free)> param(potrace_param_default(),
                                                                          &potrace_param_free);
    if (!param) {
        return nullptr;
    }
    param->turdsize = settings.turdSize;
    param->turnpolicy = settings.turnPolicy;
    param->alphamax = settings.alphaMax;
    param->opticurve = settings.optiCurve;
    param->opttolerance = settings.optTolerance;
    ZM_PotraceState state(potrace_trace(param.get(), &bitmap_));
    // A state can come back with an incomplete trace; returning null then frees it through the
    // deleter.
    if (!state || state->status != POTRACE_STATUS_OK) {
        return nullptr;
    }
    return state;
}
