/*
 * Solves low-degree polynomials by formula. SolvePolynomial trims negligible leading terms and
 * picks the solver by the number of coefficients left. The quadratic and cubic solvers divide by
 * their leading coefficient and reject only an exact zero, so a direct call with a tiny one is not
 * lowered in degree.
 */
#include "geometry/math/polynomial.h"

#include <cmath>
#include <numbers>

namespace {

/// The real cube root, keeping the sign.
double RealCubeRoot(double x)
{
    // std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken out
    // first.
    return x >= 0.0 ? std::pow(x, 1.0 / 3.0) : -std::pow(-x, 1.0 / 3.0);
}

}  // namespace

int SolvePolynomial(std::vector<double>& coefficients, std::vector<double>& roots)
{
    // For example, {-6, 3, 1e-9} becomes {-6, 3} and is solved as linear, with root 2.
    while (!coefficients.empty() && std::fabs(coefficients.back()) <= kPolynomialTolerance) {
        coefficients.pop_back();
    }
    switch (coefficients.size()) {
    case 2:
        roots.clear();
        if (coefficients[1] == 0.0) {
            return 0;
        }
        roots.push_back(-coefficients[0] / coefficients[1]);
        return 1;
    case 3:
        return SolveQuadratic(coefficients, roots);
    case 4:
        return SolveCubic(coefficients, roots);
    case 5:
        // Quartics are not solved; the caller's list stands as it is.
        return static_cast<int>(roots.size());
    default:
        roots.clear();
        return 0;
    }
}

int SolveQuadratic(const std::vector<double>& coefficients, std::vector<double>& roots)
{
    roots.clear();
    const double c2 = coefficients[2];
    if (c2 == 0.0) {
        return 0;
    }
    const double b = coefficients[1] / c2;
    // For 6 - 5t + t^2, b is -5 and the discriminant is 25 - 24 = 1, giving 3, then 2.
    const double discriminant = b * b - 4.0 * coefficients[0] / c2;
    if (discriminant > 0.0) {
        const double root = std::sqrt(discriminant);
        roots.push_back((root - b) / 2.0);
        roots.push_back((-b - root) / 2.0);
    } else if (discriminant == 0.0) {
        roots.push_back(-b / 2.0);
    }
    return static_cast<int>(roots.size());
}

int SolveCubic(const std::vector<double>& coefficients, std::vector<double>& roots)
{
    roots.clear();
    const double c3 = coefficients[3];
    if (c3 == 0.0) {
        return 0;
    }
    const double a2 = coefficients[2] / c3;
    const double a1 = coefficients[1] / c3;
    const double a0 = coefficients[0] / c3;
    const double shift = a2 / 3.0;

    // Depressed cubic u^3 + p u + q = 0 with t = u - a2 / 3.
    const double p = (3.0 * a1 - a2 * a2) / 3.0;
    const double q = (2.0 * a2 * a2 * a2 - 9.0 * a1 * a2 + 27.0 * a0) / 27.0;
    double discriminant = p * p * p / 27.0 + q * q / 4.0;
    // Rounding can leave a double root's discriminant slightly off zero, which would lose that
    // root or split it in two.
    if (std::fabs(discriminant) <= kPolynomialTolerance) {
        discriminant = 0.0;
    }

    if (discriminant > 0.0) {
        const double root = std::sqrt(discriminant);
        const double u = RealCubeRoot(-q / 2.0 + root);
        const double v = RealCubeRoot(-q / 2.0 - root);
        roots.push_back(u + v - shift);
    } else if (discriminant < 0.0) {
        // A negative discriminant implies p < 0, so this root is real. For (t - 1)(t - 2)(t - 3),
        // p = -1, q = 0, shift = -2 and phi = pi/2, and the roots come out as 3, 1, 2.
        const double r = std::sqrt(-p / 3.0);
        const double phi = std::atan2(std::sqrt(-discriminant), -q / 2.0);
        const double t = phi / 3.0;
        const double cosT = std::cos(t);
        const double sinT = std::sin(t);
        roots.push_back(2.0 * r * cosT - shift);
        roots.push_back(-r * (cosT + std::numbers::sqrt3 * sinT) - shift);
        roots.push_back(-r * (cosT - std::numbers::sqrt3 * sinT) - shift);
    } else {
        // For t^3 - 3t + 2, w is -1, giving the single root -2 and the double root 1.
        const double w = RealCubeRoot(-q / 2.0);
        roots.push_back(2.0 * w - shift);
        roots.push_back(-w - shift);
    }
    return static_cast<int>(roots.size());
}
