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
    // The shortest text that reads back as the same double: the stored offsets are removed again
    // on reading, and any rounding here would move a node a little on every save.
    std::array<char, 64> buffer {};
    const auto [end, error]
        = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    out.append(buffer.data(), error == std::errc() ? end : buffer.data());
}
