#include "projectfile/point_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Beyond any mat, and below any visible distance: keeps a written number far below the reader's
// length limit.
constexpr double kLargestCoordinate = 1e12;
constexpr double kSmallestCoordinate = 1e-9;

void TrimFraction(std::string& out, std::size_t start)
{
    if (out.find('.', start) == std::string::npos)
        return;
    while (out.back() == '0')
        out.pop_back();
    if (out.back() == '.')
        out.pop_back();
}

}  // namespace

CZM_PointD PointTextOffset(std::uint32_t listSeed, std::uint32_t pathSeed, std::uint32_t pathNumber,
                           std::uint32_t runningNumber)
{
    if (listSeed == 0 && pathSeed == 0)
        return {0.0, 0.0};
    std::uint32_t h = listSeed * 2654435761u;
    h ^= pathSeed * 40503u + 0x9E3779B9u;
    h ^= pathNumber * 2246822519u;
    h ^= runningNumber * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return {static_cast<double>(h & 63u) / 16.0, static_cast<double>((h >> 6) & 63u) / 16.0};
}

void AppendPointNumber(std::string& out, double value)
{
    if (!std::isfinite(value))
        value = 0.0;
    value = std::clamp(value, -kLargestCoordinate, kLargestCoordinate);
    if (std::fabs(value) < kSmallestCoordinate)
        value = 0.0;
    std::array<char, 64> buffer {};
    auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    const std::string_view general(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    if (general.find('e') == std::string_view::npos) {
        out += general;
        return;
    }
    // Round to 6 significant digits first, then spell the rounded value out in full.
    double rounded = 0.0;
    std::from_chars(general.data(), general.data() + general.size(), rounded);
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(rounded))));
    const int decimals = std::max(0, 5 - exponent);
    std::array<char, 64> fixed {};
    auto [fixedEnd, fixedError] = std::to_chars(fixed.data(), fixed.data() + fixed.size(), rounded,
                                                std::chars_format::fixed, decimals);
    const std::size_t start = out.size();
    out.append(fixed.data(), fixedEnd);
    TrimFraction(out, start);
}
