// Number scanning shared by the SVG reader: locale-free, finite only, with the compact forms that
// drawing programs write ("1.5.5" is two numbers, "-1-2" too, "1e-3" is one).
#pragma once

#include <optional>
#include <string_view>

namespace svg {

/// Magnitudes past this are refused: they can only be damage or an attack on the geometry code.
inline constexpr double kMaxCoordinate = 1e9;

/// Skips white space and at most one comma.
void SkipSeparators(std::string_view text, std::size_t& pos);
void SkipSpaces(std::string_view text, std::size_t& pos);

/// Reads one number at pos and advances past it; nullopt (pos unchanged) when there is none or it
/// is not finite or too large.
std::optional<double> ReadNumber(std::string_view text, std::size_t& pos);

/// The whole text as one number, surrounding spaces allowed.
std::optional<double> ParseNumber(std::string_view text);

std::string_view Trim(std::string_view text);

}  // namespace svg
