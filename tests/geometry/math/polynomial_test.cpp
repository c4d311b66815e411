/*
 * Checks the polynomial solver's roots, their order and its effect on its arguments. Coefficients
 * run from the constant term upwards, and the solver shortens that vector in place when leading
 * terms vanish.
 */
#include "geometry/math/polynomial.h"

#include <gtest/gtest.h>

namespace {

// The last field is the coefficient count after the call: {2, 0, 1e-9} loses its two top terms and
// keeps 1.
struct RootCase {
    const char* name;
    std::vector<double> coefficients;
    std::vector<double> roots;  // in the solver's order
    std::size_t coefficientsLeft;
};

}  // namespace

TEST(PolynomialTest, FindsRealRootsInTheSolversOrder)
{
    // {3, -1.5} means 3 - 1.5x, with root 2. Roots are compared by index, so 3, 1, 2 is required
    // as listed, unsorted.
    const RootCase cases[] = {
        {"vanishing leading terms are trimmed", {2.0, 0.0, 1e-9}, {}, 1},
        {"linear", {3.0, -1.5}, {2.0}, 2},
        {"quadratic, larger root first", {-1.0, 0.0, 1.0}, {1.0, -1.0}, 3},
        {"quadratic without real roots", {1.0, 0.0, 1.0}, {}, 3},
        {"cubic with a triple root listed as a double", {0.0, 0.0, 0.0, 1.0}, {0.0, 0.0}, 4},
        {"three real roots by the trigonometric form", {-6.0, 11.0, -6.0, 1.0}, {3.0, 1.0, 2.0}, 4},
        {"one real root by Cardano", {-8.0, 0.0, 0.0, 1.0}, {2.0}, 4},
        {"cubic with a small leading term falls back to a quadratic", {-1.0, 0.0, 1.0, 1e-9}, {1.0, -1.0}, 3},
    };
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> coefficients = c.coefficients;
        // The stale 42 must be gone afterwards, even when there are no real roots.
        std::vector<double> roots {42.0};
        const int count = SolvePolynomial(coefficients, roots);
        ASSERT_EQ(count, static_cast<int>(c.roots.size()));
        ASSERT_EQ(roots.size(), c.roots.size());
        for (std::size_t i = 0; i < roots.size(); ++i) {
            EXPECT_NEAR(roots[i], c.roots[i], 1e-9) << "root " << i;
        }
        EXPECT_EQ(coefficients.size(), c.coefficientsLeft);
    }
}

TEST(PolynomialTest, LeavesQuarticsUnsolved)
{
    std::vector<double> coefficients {1.0, 2.0, 3.0, 4.0, 5.0};
    std::vector<double> roots {7.0, 8.0};
    // The 2 is the number of entries already in roots, not of roots found, so callers must check
    // the degree themselves.
    EXPECT_EQ(SolvePolynomial(coefficients, roots), 2);
    EXPECT_EQ(roots, (std::vector<double> {7.0, 8.0}));
}
