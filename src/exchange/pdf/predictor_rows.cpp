/*
 * Both decoders restore a row in place from left to right, so the left neighbour a sample needs is
 * already restored. UndoPngRow works on bytes and also needs the restored row above, so its rows
 * go top to bottom; UndoDifferenceRow stays within one row and handles depths other than 8 and 16
 * through Sample and PutSample.
 */
#include "exchange/pdf/predictor_rows.h"

#include <cstdlib>

void UndoPngRow(int type, std::span<std::uint8_t> row, std::span<const std::uint8_t> previous,
                std::size_t pixelBytes)
{
    for (std::size_t i = 0; i < row.size(); ++i) {
        const int left = i >= pixelBytes ? row[i - pixelBytes] : 0;
        const int up = previous[i];
        const int upLeft = i >= pixelBytes ? previous[i - pixelBytes] : 0;
        int add = 0;
        switch (type) {
        case 1:
            add = left;
            break;
        case 2:
            add = up;
            break;
        case 3:
            // The sum is an int, so 255 + 255 halves to 255 instead of wrapping first.
            add = (left + up) / 2;
            break;
        case 4: {
            const int guess = left + up - upLeft;
            const int toLeft = std::abs(guess - left);
            const int toUp = std::abs(guess - up);
            const int toUpLeft = std::abs(guess - upLeft);
            // Ties go to left, then up. With left 10, up 20 and upLeft 15 the guess is 15, the
            // distances 5, 5 and 0, and upLeft is added.
            add = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
            break;
        }
        default:
            break;
        }
        row[i] = static_cast<std::uint8_t>(row[i] + add);
    }
}

namespace {

std::uint32_t Sample(std::span<const std::uint8_t> row, std::size_t index, std::size_t bits)
{
    std::uint32_t v = 0;
    const std::size_t first = index * bits;
    // Bits count from the top of each byte: sample 1 at 4 bits is the low half of byte 0.
    for (std::size_t b = first; b < first + bits; ++b)
        v = v << 1 | ((row[b / 8] >> (7 - b % 8)) & 1u);
    return v;
}

void PutSample(std::span<std::uint8_t> row, std::size_t index, std::size_t bits, std::uint32_t v)
{
    const std::size_t first = index * bits;
    // Runs from the sample's last bit back, as v gives up its lowest bit first.
    for (std::size_t b = first + bits; b-- > first; v >>= 1) {
        const auto bit = static_cast<std::uint8_t>(1u << (7 - b % 8));
        row[b / 8] = static_cast<std::uint8_t>((v & 1u) != 0 ? row[b / 8] | bit : row[b / 8] & ~bit);
    }
}

}  // namespace

void UndoDifferenceRow(std::span<std::uint8_t> row, int colors, int bits)
{
    const auto stride = static_cast<std::size_t>(colors);
    // Whole-byte samples, as most pictures hold, are added a byte or a pair of bytes at a time.
    if (bits == 8) {
        for (std::size_t i = stride; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
        return;
    }
    if (bits == 16) {
        const std::size_t left = 2 * stride;
        const auto sample = [&](std::size_t at) { return static_cast<unsigned>(row[at] << 8 | row[at + 1]); };
        for (std::size_t i = left; i + 1 < row.size(); i += 2) {
            const unsigned sum = sample(i) + sample(i - left);
            row[i] = static_cast<std::uint8_t>(sum >> 8);
            row[i + 1] = static_cast<std::uint8_t>(sum);
        }
        return;
    }
    const auto depth = static_cast<std::size_t>(bits);
    const std::size_t samples = row.size() * 8 / depth;
    // Keeps the sum within the depth: at 4 bits, 9 + 10 gives 3.
    const std::uint32_t mask = (1u << bits) - 1u;
    for (std::size_t i = stride; i < samples; ++i)
        PutSample(row, i, depth, (Sample(row, i, depth) + Sample(row, i - stride, depth)) & mask);
}
