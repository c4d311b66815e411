// Masked and filtered SVG artwork: what prints is a picture of it as other renderers show it, and
// what is cut is what the user sees as an outline.
#include "exchange/svg/object_importer_svg.h"
#include "exchange/svg/svg_filters.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CZM_TalvoObject> ReadFixture(CZM_TalvoObjectImporterSvg& importer, const std::string& name)
{
    return importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/" + name),
                           CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
}

std::unique_ptr<CZM_TalvoObject> ReadText(CZM_TalvoObjectImporterSvg& importer, const std::string& body)
{
    const std::string text
        = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>" + body + "</svg>";
    return importer.ImportFromMemory({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                     CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96,
                                     "test.svg");
}

/// The drawing painted on white, one pixel to an internal unit (a user unit at 96 per inch).
class Painting {
public:
    Painting(CZM_TalvoObject& root, int width, int height)
    {
        EXPECT_TRUE(context_.Create(width, height, CZM_SurfaceKind::Argb32));
        context_.PaintColor(0xFFFFFFFF);
        root.Draw(context_, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        context_.Flush();
    }
    /// Red, green, blue at the pixel.
    std::array<int, 3> At(int x, int y)
    {
        const std::uint8_t* p
            = context_.GetPixels().data() + static_cast<std::size_t>(y) * context_.GetStride() + x * 4;
        return {p[2], p[1], p[0]};
    }

private:
    CZM_DrawContext context_;
};

void CollectLeaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    if (!object.HasChildren() && !object.IsGroup())
        out.push_back(&object);
    for (const auto& child : object.Children())
        CollectLeaves(*child, out);
}

std::vector<CZM_TalvoObject*> Leaves(CZM_TalvoObject& root)
{
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(root, leaves);
    return leaves;
}

CZM_CutDrawType CutTypeOf(const CZM_TalvoObject& object)
{
    CZM_CutDrawType type = CZM_CutDrawType::Mixed;
    (void)object.GetCutDrawType(type);
    return type;
}

/// Each object a picture that is printed and never cut.
void ExpectPrintedPicturesOnly(const std::vector<CZM_TalvoObject*>& objects)
{
    for (const CZM_TalvoObject* object : objects) {
        EXPECT_EQ(object->GetKind(), CZM_ObjectKind::Image);
        EXPECT_EQ(CutTypeOf(*object), CZM_CutDrawType::PrintCutPrint);
        EXPECT_FALSE(object->CanBeCut());
    }
}

/// A pixel of a painting and the colour expected there.
struct Case {
    const char* where;
    int x, y;
    std::array<int, 3> colour;
    int tolerance;
};

void ExpectColour(Painting& painting, int x, int y, std::array<int, 3> expected, int tolerance)
{
    const std::array<int, 3> seen = painting.At(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_LE(std::abs(seen[c] - expected[c]), tolerance)
            << "at " << x << "," << y << " channel " << c << ": " << seen[c] << " for " << expected[c];
}

void ExpectColours(Painting& painting, std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        ExpectColour(painting, c.x, c.y, c.colour, c.tolerance);
    }
}

}  // namespace

TEST(SvgMasks, MaskedArtworkComesInAsAPrintedPictureAsStrongAsItsMask)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadFixture(importer, "masks.svg");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    // Only the pictures come in: nothing of the masked shapes is cut.
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 3u);
    ExpectPrintedPicturesOnly(leaves);
    Painting painting(*root, 240, 160);
    ExpectColours(painting,
                  {
                      Case {"under the white end of the luminance gradient", 12, 40, {0xC0, 0, 0}, 12},
                      Case {"half way along it", 60, 40, {0xDF, 0x80, 0x80}, 14},
                      Case {"under its black end", 108, 40, {255, 255, 255}, 12},
                      Case {"inside the alpha mask's half-opaque circle", 180, 40, {0x80, 0x80, 0xDF}, 10},
                      Case {"outside the circle", 145, 65, {255, 255, 255}, 0},
                      Case {"in the box mask's left half", 60, 120, {0, 0x80, 0}, 2},
                      Case {"in its right half", 170, 120, {255, 255, 255}, 0},
                  });
}

TEST(SvgMasks, AMaskThatHidesEverythingOrMasksItselfEndsAndShowsNothing)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root
        = ReadText(importer,
                   "<mask id='black'><rect width='100' height='100' fill='black'/></mask>"
                   "<mask id='self'><rect width='100' height='100' fill='white' mask='url(#self)'/></mask>"
                   "<rect width='50' height='50' fill='red' mask='url(#black)'/>"
                   "<rect x='50' width='50' height='50' fill='blue' mask='url(#self)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    // The black mask hides its rectangle; the mask drawn within itself is read once, unmasked.
    ASSERT_EQ(leaves.size(), 1u);
    Painting painting(*root, 100, 100);
    ExpectColour(painting, 25, 25, {255, 255, 255}, 0);
    ExpectColour(painting, 75, 25, {0, 0, 255}, 2);
}

TEST(SvgFilters, AFilteredShapeIsCutAlongItsOutlineUnderAPrintedPictureOfTheEffect)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadFixture(importer, "filters.svg");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 6u);
    for (std::size_t i = 0; i < leaves.size(); i += 2) {
        // The shape's outline is cut and not printed; the picture over it is printed, not cut.
        EXPECT_EQ(CutTypeOf(*leaves[i]), CZM_CutDrawType::PrintCutCut);
        EXPECT_TRUE(leaves[i]->CanBeCut());
        EXPECT_FALSE(leaves[i]->IsPrintable());
        EXPECT_EQ(leaves[i + 1]->GetKind(), CZM_ObjectKind::Image);
        EXPECT_EQ(CutTypeOf(*leaves[i + 1]), CZM_CutDrawType::PrintCutPrint);
    }
    EXPECT_NEAR(leaves[0]->GetTightBox().Width(), 60.0, 1e-6);
    Painting painting(*root, 300, 120);
    ExpectColours(painting,
                  {
                      Case {"inside the blurred square", 50, 60, {0xD0, 0, 0}, 6},
                      Case {"on its edge, where the blur fades to half", 20, 60, {0xE8, 0x80, 0x80}, 20},
                      Case {"past its edge", 12, 60, {255, 255, 255}, 40},
                      Case {"inside the shadowed circle", 150, 55, {0, 0x60, 0xD0}, 4},
                      Case {"in the shadow below and right of it", 176, 83, {0x8D, 0x8D, 0x8D}, 40},
                      Case {"above and left of it, where no shadow falls", 124, 28, {255, 255, 255}, 0},
                      Case {"inside the square turned grey", 245, 60, {0xAA, 0xAA, 0xAA}, 8},
                  });
}

TEST(SvgFilters, AFilterWithAPrimitiveThatIsNotBuiltLeavesTheShapeAsItIsAndAnEmptyOneHidesIt)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadText(importer,
                         "<filter id='noise'><feTurbulence baseFrequency='0.1'/></filter>"
                         "<filter id='empty'/>"
                         "<rect width='40' height='40' fill='red' filter='url(#noise)'/>"
                         "<rect x='50' width='40' height='40' fill='blue' filter='url(#empty)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->GetKind(), CZM_ObjectKind::Shape);
    EXPECT_EQ(CutTypeOf(*leaves[0]), CZM_CutDrawType::Cut);
    Painting painting(*root, 100, 100);
    ExpectColour(painting, 20, 20, {255, 0, 0}, 0);
    ExpectColour(painting, 70, 20, {255, 255, 255}, 0);
}

TEST(SvgFilters, AFilteredTextIsCutAlongItsGlyphsAndKeepsThatStyleForItsNextGlyphs)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadText(importer,
                         "<filter id='blur'><feGaussianBlur stdDeviation='1'/></filter>"
                         "<text x='10' y='50' font-size='40' fill='red' filter='url(#blur)'>Hi</text>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    ASSERT_EQ(root->GetChildCount(), 1);
    CZM_TalvoObject& filtered = *root->GetChild(0);
    ASSERT_EQ(filtered.GetChildCount(), 2);
    CZM_TalvoObject& text = *filtered.GetChild(0);
    ASSERT_EQ(text.GetKind(), CZM_ObjectKind::Text);
    EXPECT_EQ(CutTypeOf(text), CZM_CutDrawType::PrintCutCut);
    CZM_FillType fill = CZM_FillType::Mixed;
    (void)text.GetFillType(fill);
    EXPECT_EQ(fill, CZM_FillType::None);
    EXPECT_EQ(filtered.GetChild(1)->GetKind(), CZM_ObjectKind::Image);
}

TEST(SvgFilters, OutsizedNumbersAndChainsEndQuickly)
{
    std::string chain;
    for (std::size_t i = 0; i <= svg::CZM_SvgFilter::kMaxPrimitives; ++i)
        chain += "<feOffset dx='1'/>";
    CZM_TalvoObjectImporterSvg importer;
    const auto start = std::chrono::steady_clock::now();
    auto root
        = ReadText(importer,
                   "<filter id='wide'><feGaussianBlur stdDeviation='1e9'/><feOffset dx='1e9' dy='-1e9'/>"
                   "<feGaussianBlur stdDeviation='1e-9'/></filter>"
                   "<filter id='long'>"
                       + chain
                       + "</filter>"
                         "<rect width='40' height='40' fill='red' filter='url(#wide)'/>"
                         "<rect x='50' width='40' height='40' fill='blue' filter='url(#long)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    // The first is shifted out of its picture, which leaves nothing to see; the chain too long
    // to run leaves the second as drawn.
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(CutTypeOf(*leaves[0]), CZM_CutDrawType::Cut);
    Painting painting(*root, 100, 100);
    ExpectColours(painting,
                  {{"where the first rectangle was", 20, 20, {255, 255, 255}, 0},
                   {"in the second", 70, 20, {0, 0, 255}, 0}});
}

TEST(SvgFilters, ADropShadowCastsItsFloodColourBehindTheShapeInBoxUnits)
{
    // The shadow is shifted a quarter of the box right and down, in the box's own units.
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadText(importer,
                         "<filter id='drop' primitiveUnits='objectBoundingBox' width='2' height='2'>"
                         "<feDropShadow dx='0.25' dy='0.25' stdDeviation='0' flood-color='blue' "
                         "flood-opacity='0.5'/></filter>"
                         "<rect x='10' y='10' width='40' height='40' fill='red' filter='url(#drop)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    Painting painting(*root, 100, 100);
    ExpectColours(painting,
                  {{"in the shape", 20, 20, {255, 0, 0}, 2},
                   {"where the shape lies over its shadow", 45, 45, {255, 0, 0}, 2},
                   {"in the shadow past the shape", 55, 55, {128, 128, 255}, 4},
                   {"past the shadow", 65, 65, {255, 255, 255}, 0}});
}

TEST(SvgFilters, AShapeTheFilterMovesAwayOrFadesOutIsNotCut)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadText(importer,
                         "<filter id='away' x='0' width='3'><feOffset dx='50'/></filter>"
                         "<filter id='faint'><feColorMatrix type='matrix' "
                         "values='1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0.2 0'/></filter>"
                         "<filter id='gone'><feColorMatrix type='matrix' "
                         "values='1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 0'/></filter>"
                         "<rect width='30' height='30' fill='red' filter='url(#away)'/>"
                         "<rect y='50' width='30' height='30' fill='blue' filter='url(#faint)'/>"
                         "<rect x='50' y='50' width='30' height='30' fill='green' filter='url(#gone)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    // Only the pictures of the moved and the faded square come in; the vanished one is gone.
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 2u);
    ExpectPrintedPicturesOnly(leaves);
    Painting painting(*root, 100, 100);
    ExpectColours(painting,
                  {{"where the red square was", 15, 15, {255, 255, 255}, 0},
                   {"where it was moved", 65, 15, {255, 0, 0}, 2},
                   {"in the faint square", 15, 65, {204, 204, 255}, 4}});
}
