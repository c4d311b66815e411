// Real roots of polynomials of degree 1 to 3, in closed form. Coefficients are listed lowest degree
// first (c0 + c1 t + c2 t^2 + c3 t^3); roots are neither sorted nor restricted to a range.
#pragma once

#include <vector>

/// Leading coefficients at most this large in magnitude count as zero, and so does a cubic's
/// discriminant.
inline constexpr double kPolynomialTolerance = 1e-8;

/// Drops the vanishing leading coefficients from `coefficients` (the caller's list is shortened),
/// then solves what is left and returns the number of roots in `roots`. A constant or an empty list
/// has none. Degree 4 is not solved: `roots` is left as it is and its length is returned.
int SolvePolynomial(std::vector<double>& coefficients, std::vector<double>& roots);

/// c0 + c1 t + c2 t^2 = 0 with exactly three coefficients: the larger root first, a double root
/// once, none when c2 is 0 or the roots are complex. `roots` is emptied first.
int SolveQuadratic(const std::vector<double>& coefficients, std::vector<double>& roots);

/// c0 + c1 t + c2 t^2 + c3 t^3 = 0 with exactly four coefficients, by Cardano's formula or its
/// trigonometric form; a double root is listed once. None when c3 is 0. `roots` is emptied first.
int SolveCubic(const std::vector<double>& coefficients, std::vector<double>& roots);
