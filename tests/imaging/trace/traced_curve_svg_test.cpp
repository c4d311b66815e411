/*
 * Checks the exact SVG text written for a potrace curve tree, since the layout of header,
 * transform and path data is itself the contract. One test formats no tree at all to pin down the
 * header, the other a hand-made outline with a hole to pin down the relative path commands.
 */
#include "imaging/trace/traced_curve_svg.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A hand-made curve tree: an outline of a corner and two curve segments with one hole.
struct Tree {
    std::array<int, 3> tags {POTRACE_CORNER, POTRACE_CURVETO, POTRACE_CURVETO};
    // A potrace curve is closed and starts at the end point of its last segment, here (0,0). A
    // corner uses only its second and third points, so the first is filler.
    potrace_dpoint_t points[3][3]
        = {{{0, 0}, {10, 0}, {10, 10}}, {{10, 12}, {8, 14}, {5, 14}}, {{2, 14}, {0, 12}, {0, 0}}};
    std::array<int, 1> holeTags {POTRACE_CORNER};
    potrace_dpoint_t holePoints[1][3] = {{{0, 0}, {4, 2}, {3, 3}}};
    potrace_path_t hole {};
    potrace_path_t outline {};

    Tree()
    {
        // These pointers refer to members of this same object, so a Tree must stay where it was
        // built; a copy would still point into the original.
        hole.curve = {1, holeTags.data(), holePoints};
        outline.curve = {3, tags.data(), points};
        outline.childlist = &hole;
    }
};

}  // namespace

TEST(TracedCurveSvg, HeaderSizesAndEmptyTree)
{
    const std::string text = CZM_TracedCurveSvg::Format(nullptr, 0, 40, 1.0, false);
    EXPECT_NE(text.find(" width=\"1pt\" height=\"40pt\" viewBox=\"0 0 1 40\"\n >\n"), std::string::npos)
        << text;
    EXPECT_NE(text.find("<g transform=\"scale(1.000000,1.000000)\"\nfill=\"#000000\" stroke=\"none\">\n"),
              std::string::npos);
    EXPECT_NE(text.find("<path d=\"\"/>\n</g>\n</svg>\n"), std::string::npos);
    EXPECT_EQ(text.rfind("<?xml version=\"1.0\" standalone=\"no\"?>\n", 0), 0u);

    const std::string flipped = CZM_TracedCurveSvg::Format(nullptr, 10, 40, 1.0, true);
    EXPECT_NE(flipped.find("<g transform=\"translate(0,40) scale(1.000000,-1.000000)\""), std::string::npos);
}

TEST(TracedCurveSvg, RelativeCommandsWithLettersOnlyWhenTheyChange)
{
    Tree tree;
    const std::string text = CZM_TracedCurveSvg::Format(&tree.outline, 20, 20, 1.0, false);
    EXPECT_NE(text.find("<path d=\"M0.000 0.000 l10.000 0.000 0.000 10.000 "
                        "c0.000 2.000 -2.000 4.000 -5.000 4.000 -3.000 0.000 -5.000 -2.000 -5.000 -14.000 z "
                        "m3.000 3.000 l1.000 -1.000 -1.000 1.000 z \"/>"),
              std::string::npos)
        << text;

    // The scale multiplies the coordinates, 10 becoming 20, but leaves the viewBox alone.
    const std::string doubled = CZM_TracedCurveSvg::Format(&tree.outline, 20, 20, 2.0, false);
    EXPECT_NE(doubled.find("viewBox=\"0 0 20 20\""), std::string::npos);
    EXPECT_NE(doubled.find("l20.000 0.000 0.000 20.000 "), std::string::npos);
}
