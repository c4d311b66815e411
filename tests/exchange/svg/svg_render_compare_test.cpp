// Pictures of our fixtures against another SVG renderer's, pixel by pixel: the reader must place
// every outline where the file puts it, at the file's true size, in its colours.
#include "exchange/svg/object_importer_svg.h"
#include "foundation/images/png_image.h"
#include "objects/draw/draw_context.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

TEST(SvgRenderCompare, FixturesMatchAnIndependentRenderer)
{
    if (!marlo::test::HasProgram("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed";
    }
    marlo::test::TempDir dir;
    // Beside our own drawings: nested transforms, symbols and uses, units, arcs and compact path
    // data, a prefixed namespace, a fitted viewBox, cairo's circles that end where they start, and
    // style sheets whose rules reach elements through their ancestors, reflected and repeated
    // gradients, layered shapes in half-transparent groups, uses and nested documents, and
    // strokes under stretched, skewed and turned frames.
    for (const char* name : {"shapes.svg", "gradients.svg", "clipped.svg", "transforms.svg", "symbols.svg",
                             "units.svg", "arcs.svg", "prefixed.svg", "aspect.svg", "open_ends.svg",
                             "combinators.svg", "spread.svg", "group_opacity.svg", "unequal_strokes.svg"}) {
        const auto source = marlo::test::SourcePath(std::string("tests/exchange/svg/fixtures/") + name);
        const auto reference = dir / "reference.png";
        ASSERT_EQ(marlo::test::RunProgram({"rsvg-convert", "--background-color=white", "-o",
                                           reference.string(), source.string()}),
                  0);
        CZM_ImagePng expected;
        ASSERT_TRUE(expected.LoadFile(reference));

        CZM_TalvoObjectImporterSvg importer;
        auto root = importer.Import(source, CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        // The page comes in at the size the other renderer gives it.
        const auto page = importer.GetPage();
        ASSERT_TRUE(page.has_value()) << name;
        const double pixels = 96.0 / CZM_TalvoObject::kUnitsPerInch;
        EXPECT_EQ(std::ceil(page->right * pixels - 1e-6), expected.GetWidth()) << name;
        EXPECT_EQ(std::ceil(page->bottom * pixels - 1e-6), expected.GetHeight()) << name;
        CZM_DrawContext context;
        ASSERT_TRUE(context.Create(expected.GetWidth(), expected.GetHeight(), CZM_SurfaceKind::Argb32));
        context.PaintColor(0xFFFFFFFF);
        root->Draw(context, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);

        // Antialiased edges may differ a little; a misplaced or miscoloured shape differs a lot.
        const auto ours = context.GetPixels();
        const auto theirs = expected.GetPixels();
        const int bpp = expected.GetBytesPerPixel();
        int different = 0;
        for (int y = 0; y < expected.GetHeight(); ++y) {
            for (int x = 0; x < expected.GetWidth(); ++x) {
                const std::uint8_t* p
                    = ours.data() + static_cast<std::size_t>(y) * context.GetStride() + x * 4;
                const std::uint8_t* q
                    = theirs.data() + (static_cast<std::size_t>(y) * expected.GetWidth() + x) * bpp;
                const int d = std::max({std::abs(p[2] - q[0]), std::abs(p[1] - q[1]), std::abs(p[0] - q[2])});
                different += d > 96;
            }
        }
        const double share = static_cast<double>(different) / (expected.GetWidth() * expected.GetHeight());
        EXPECT_LT(share, 0.01) << name << ": " << different << " pixels differ";
    }
}
