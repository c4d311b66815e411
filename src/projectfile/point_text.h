// The number syntax and the coordinate offsets of point texts, shared by their writer and reader.
#pragma once

#include "geometry/math/point.h"

#include <cstdint>
#include <string>

/// Longest number a point text may hold; a file written by the program never comes close.
inline constexpr std::size_t kPointNumberMaxLength = 127;

/// The offset added to the stored coordinates of one node: multiples of 1/16 below 4, so the sum
/// loses no more precision than the coordinate itself. runningNumber counts every node of the
/// path from 1, control points included. Without seeds (both 0) the coordinates are stored as
/// they are.
CZM_PointD PointTextOffset(std::uint32_t listSeed, std::uint32_t pathSeed, std::uint32_t pathNumber,
                           std::uint32_t runningNumber);

/// A real in plain positional notation (never an exponent, which the point syntax cannot hold),
/// with the fewest digits that read back as the same value, appended to out. Non-finite values and magnitudes
/// below 1e-9 write 0; magnitudes are bounded so that the number fits the reader's buffer.
void AppendPointNumber(std::string& out, double value);
