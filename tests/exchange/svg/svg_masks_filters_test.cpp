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

// The flags match those in ReadText, so positions in fixtures and in inline drawings are read on
// the same scale by the tests.
std::unique_ptr<CZM_TalvoObject> ReadFixture(CZM_TalvoObjectImporterSvg& importer, const std::string& name)
{
    return importer.Import(marlo::test::SourcePath("tests/exchange/svg/fixtures/" + name),
                           CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96);
}

// The body lands in a drawing of 100 by 100 with no view box, so its user units are the pixels of
// a 100 by 100 Painting and the tests can name positions directly. The importer is passed a view
// of the local string, which lives until this function returns.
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
    // The whole drawing is painted once, here: white first, so that see-through artwork mixes with
    // a known colour, then the objects, then the flush before At reads any pixels. Changes made to
    // the objects afterwards don't show. Half-strength red therefore reads as about 255, 128, 128.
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
        // A row takes GetStride bytes, which may be more than four times the width, so y is
        // multiplied by the stride and only x by the four bytes of a pixel. Nothing checks the
        // range: x and y must lie inside the size given to the constructor.
        const std::uint8_t* p
            = context_.GetPixels().data() + static_cast<std::size_t>(y) * context_.GetStride() + x * 4;
        // The bytes of a pixel are stored blue, green, red, alpha, so they are picked in reverse
        // to give red first.
        return {p[2], p[1], p[0]};
    }

private:
    CZM_DrawContext context_;
};

void CollectLeaves(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    // A group without children is not counted, so an empty group left by the importer doesn't
    // upset the numbers the tests expect. Leaves are gathered depth first in child order, and the
    // filter test relies on that order to pair outlines with pictures.
    if (!object.HasChildren() && !object.IsGroup())
        out.push_back(&object);
    for (const auto& child : object.Children())
        CollectLeaves(*child, out);
}

// The pointers are borrowed from the tree, so the root must outlive the list.
std::vector<CZM_TalvoObject*> Leaves(CZM_TalvoObject& root)
{
    std::vector<CZM_TalvoObject*> leaves;
    CollectLeaves(root, leaves);
    return leaves;
}

CZM_CutDrawType CutTypeOf(const CZM_TalvoObject& object)
{
    // Starts as Mixed, which no test here expects, so a getter that leaves the value alone makes
    // the comparison fail instead of passing by chance. The same start value is used for the fill
    // type of the filtered text.
    CZM_CutDrawType type = CZM_CutDrawType::Mixed;
    (void)object.GetCutDrawType(type);
    return type;
}

/// Each object a picture that is printed and never cut.
void ExpectPrintedPicturesOnly(const std::vector<CZM_TalvoObject*>& objects)
{
    // An empty list passes without a check, so the callers assert the number of leaves first.
    for (const CZM_TalvoObject* object : objects) {
        EXPECT_EQ(object->GetKind(), CZM_ObjectKind::Image);
        EXPECT_EQ(CutTypeOf(*object), CZM_CutDrawType::PrintCutPrint);
        EXPECT_FALSE(object->CanBeCut());
    }
}

/// A pixel of a painting and the colour expected there.
struct Case {
    // The label is shown when the pixel fails. The tolerance applies to each channel by itself: 0
    // asks for the exact colour, while larger values leave room for soft edges and rounding.
    const char* where;
    int x, y;
    std::array<int, 3> colour;
    int tolerance;
};

void ExpectColour(Painting& painting, int x, int y, std::array<int, 3> expected, int tolerance)
{
    const std::array<int, 3> seen = painting.At(x, y);
    // The limit is inclusive: 128 expected with tolerance 10 accepts 118 to 138. All three
    // channels are reported, so a failure shows the whole colour that was seen.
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
    // Fatal, because the check after it would pass on an empty list.
    ASSERT_EQ(leaves.size(), 3u);
    ExpectPrintedPicturesOnly(leaves);
    Painting painting(*root, 240, 160);
    // A mask of strength s leaves s of the colour and 1 - s of the white behind it. Half of C0, 0,
    // 0 is (192 + 255) / 2 = 223.5 and 255 / 2 = 127.5, hence DF, 80, 80; the half-opaque circle
    // gives the same sum with blue. Points the mask shuts out entirely are held to exact white
    // where the mask has a sharp end.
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
    // Black has no luminance, so the first mask lets nothing through. The second is used by the
    // rectangle inside it, which would recurse without end if the reference were followed each
    // time it was met.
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
    // Full blue rather than white shows that the self-referring mask still counted as white where
    // its rectangle lies, and that the one leaf left is the second rectangle.
    ExpectColour(painting, 75, 25, {0, 0, 255}, 2);
}

TEST(SvgFilters, AFilteredShapeIsCutAlongItsOutlineUnderAPrintedPictureOfTheEffect)
{
    CZM_TalvoObjectImporterSvg importer;
    auto root = ReadFixture(importer, "filters.svg");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 6u);
    // Leaves come in pairs, the outline and then its picture, so the even places are cut and the
    // odd ones printed. The count of six asserted above keeps i + 1 within the list.
    for (std::size_t i = 0; i < leaves.size(); i += 2) {
        // The shape's outline is cut and not printed; the picture over it is printed, not cut.
        EXPECT_EQ(CutTypeOf(*leaves[i]), CZM_CutDrawType::PrintCutCut);
        EXPECT_TRUE(leaves[i]->CanBeCut());
        EXPECT_FALSE(leaves[i]->IsPrintable());
        EXPECT_EQ(leaves[i + 1]->GetKind(), CZM_ObjectKind::Image);
        EXPECT_EQ(CutTypeOf(*leaves[i + 1]), CZM_CutDrawType::PrintCutPrint);
    }
    // The width is that of the shape itself: the blur spreads the picture past the edge but must
    // not widen the line that is cut.
    EXPECT_NEAR(leaves[0]->GetTightBox().Width(), 60.0, 1e-6);
    Painting painting(*root, 300, 120);
    // On a straight edge a blur falls to half strength, so D0, 0, 0 over white becomes (208 + 255)
    // / 2 = 231.5 and 127.5, written E8, 80, 80. The colour changes quickly there, which is why
    // the tolerance is wider than inside the square.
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

TEST(SvgFilters, AFilterInErrorLeavesTheShapeAsItIsAndAnEmptyOneHidesIt)
{
    CZM_TalvoObjectImporterSvg importer;
    // A kernel of order 3 needs nine numbers and gets two, which puts the first filter in error.
    // The second is valid but has no primitives, and its result is transparent. The two must not
    // be treated alike: one shape stays and the other goes.
    auto root = ReadText(importer,
                         "<filter id='paint'><feConvolveMatrix order='3' kernelMatrix='1 2'/></filter>"
                         "<filter id='empty'/>"
                         "<rect width='40' height='40' fill='red' filter='url(#paint)'/>"
                         "<rect x='50' width='40' height='40' fill='blue' filter='url(#empty)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    const std::vector<CZM_TalvoObject*> leaves = Leaves(*root);
    ASSERT_EQ(leaves.size(), 1u);
    EXPECT_EQ(leaves[0]->GetKind(), CZM_ObjectKind::Shape);
    // An ordinary cut, not the pair of outline and picture, shows that the broken filter was
    // dropped altogether. The red pixel below tells that this leaf is the first rectangle.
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
    // The text and its picture are wrapped together as a single child of the root, text first. The
    // counts are fatal because the children are then taken by index.
    ASSERT_EQ(root->GetChildCount(), 1);
    CZM_TalvoObject& filtered = *root->GetChild(0);
    ASSERT_EQ(filtered.GetChildCount(), 2);
    CZM_TalvoObject& text = *filtered.GetChild(0);
    ASSERT_EQ(text.GetKind(), CZM_ObjectKind::Text);
    EXPECT_EQ(CutTypeOf(text), CZM_CutDrawType::PrintCutCut);
    CZM_FillType fill = CZM_FillType::Mixed;
    (void)text.GetFillType(fill);
    // The text has no fill of its own although it was written red: the colour is in the picture,
    // and the text object serves for the cut.
    EXPECT_EQ(fill, CZM_FillType::None);
    EXPECT_EQ(filtered.GetChild(1)->GetKind(), CZM_ObjectKind::Image);
}

TEST(SvgFilters, OutsizedNumbersAndChainsEndQuickly)
{
    std::string chain;
    // Runs up to and including the limit, making one primitive more than a filter may have, so the
    // test follows the constant if it changes.
    for (std::size_t i = 0; i <= svg::CZM_SvgFilter::kMaxPrimitives; ++i)
        chain += "<feOffset dx='1'/>";
    CZM_TalvoObjectImporterSvg importer;
    // Taken after the chain is built, so the five seconds cover the import alone. A steady clock
    // is unaffected by changes to the system time.
    const auto start = std::chrono::steady_clock::now();
    auto root = ReadText(importer,
                         "<filter id='wide'><feGaussianBlur stdDeviation='1e9'/><feMorphology radius='1e9'/>"
                         "<feOffset dx='1e9' dy='-1e9'/>"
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
    // The second rectangle is a plain cut shape, as if it had no filter; had the chain been cut
    // short and run, there would be a picture and the blue would have been shifted.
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
    // A quarter of the 40-unit box is 10, so the shadow covers 20 to 60 both ways. The region
    // starts a tenth of the box before the shape, at 6, and is two boxes wide, ending at 86, which
    // leaves room for it; a region of the default size would end at 54 and cut the shadow off.
    auto root = ReadText(importer,
                         "<filter id='drop' primitiveUnits='objectBoundingBox' width='2' height='2'>"
                         "<feDropShadow dx='0.25' dy='0.25' stdDeviation='0' flood-color='blue' "
                         "flood-opacity='0.5'/></filter>"
                         "<rect x='10' y='10' width='40' height='40' fill='red' filter='url(#drop)'/>");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    Painting painting(*root, 100, 100);
    // The point 45, 45 is in both the shape and its shadow and must be plain red, which fixes the
    // order they are painted in. At 55, 55 there is half-opaque blue on white, so red and green
    // are 255 / 2. With no blur the shadow ends sharply at 60, and 65, 65 is exactly white.
    ExpectColours(painting,
                  {{"in the shape", 20, 20, {255, 0, 0}, 2},
                   {"where the shape lies over its shadow", 45, 45, {255, 0, 0}, 2},
                   {"in the shadow past the shape", 55, 55, {128, 128, 255}, 4},
                   {"past the shadow", 65, 65, {255, 255, 255}, 0}});
}

TEST(SvgFilters, AShapeTheFilterMovesAwayOrFadesOutIsNotCut)
{
    CZM_TalvoObjectImporterSvg importer;
    // The first filter's region runs from 0 to three box widths, 90, so the square moved to 50 to
    // 80 is not clipped. The other two keep the colours and multiply alpha, by 0.2 and by 0, in
    // the last row of the matrix.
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
    // An outline kept for cutting would raise the count: a cut where the shape no longer shows, or
    // hardly shows, is not wanted, so the moved and the faint square each bring a picture alone.
    ASSERT_EQ(leaves.size(), 2u);
    ExpectPrintedPicturesOnly(leaves);
    Painting painting(*root, 100, 100);
    // Blue at 0.2 over white keeps 0.8 of the white in red and green, 0.8 * 255 = 204.
    ExpectColours(painting,
                  {{"where the red square was", 15, 15, {255, 255, 255}, 0},
                   {"where it was moved", 65, 15, {255, 0, 0}, 2},
                   {"in the faint square", 15, 65, {204, 204, 255}, 4}});
}

/// A filtered drawing and the colours expected in it, painted on white.
struct FilteredCase {
    const char* what;
    std::string body;
    std::vector<Case> pixels;
};

// Gives each case its own importer, drawing and 100 by 100 painting, so the cases can reuse ids
// such as "f" without meeting. A drawing that fails to load ends this helper and skips the cases
// after it, since the ASSERT returns from here.
void ExpectFiltered(const std::vector<FilteredCase>& cases)
{
    for (const FilteredCase& c : cases) {
        SCOPED_TRACE(c.what);
        CZM_TalvoObjectImporterSvg importer;
        auto root = ReadText(importer, c.body);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        Painting painting(*root, 100, 100);
        for (const Case& pixel : c.pixels) {
            // Nested in the trace of the case, so a failing pixel is reported with both names.
            SCOPED_TRACE(pixel.where);
            ExpectColour(painting, pixel.x, pixel.y, pixel.colour, pixel.tolerance);
        }
    }
}

// The fill #3080c0 is 48, 128, 192. The falling table gives 255 - 48 = 207, the discrete one picks
// the middle of three steps, 128, and the linear one gives 192 * 0.5 + 64 = 160. Dilating by 6
// stretches 20 to 40 into 14 to 46; eroding shrinks 55 to 95 into 61 to 89. Tiles repeat every 20
// units, so 85, 65 matches 5, 5. The displacement reads 20 * (1 - 0.5) = 10 units to the right, so
// x = 34 shows what lay at 44, and 55 reads the empty 65.
TEST(SvgFilters, PrimitivesThatReshapeTheirInputGiveTheColoursOtherViewersShow)
{
    // Colours are mixed as written (sRGB) where a case works them out by hand.
    ExpectFiltered({
        {"a transfer per channel: table, discrete, linear",
         "<filter id='f' color-interpolation-filters='sRGB'><feComponentTransfer>"
         "<feFuncR type='table' tableValues='1 0'/><feFuncG type='discrete' tableValues='0 0.5 1'/>"
         "<feFuncB type='linear' slope='0.5' intercept='0.25'/></feComponentTransfer></filter>"
         "<rect x='10' y='10' width='80' height='80' fill='#3080c0' filter='url(#f)'/>",
         {{"inside", 50, 50, {207, 128, 160}, 3}}},
        {"dilate and erode",
         "<filter id='grow' x='-1' y='-1' width='3' height='3'><feMorphology operator='dilate' radius='6'/>"
         "</filter><filter id='shrink'><feMorphology operator='erode' radius='6 6'/></filter>"
         "<rect x='20' y='20' width='20' height='20' fill='red' filter='url(#grow)'/>"
         "<rect x='55' y='55' width='40' height='40' fill='blue' filter='url(#shrink)'/>",
         {{"grown into", 16, 30, {255, 0, 0}, 2},
          {"past the growth", 10, 30, {255, 255, 255}, 0},
          {"eaten from the edge", 58, 75, {255, 255, 255}, 0},
          {"kept inside", 75, 75, {0, 0, 255}, 2}}},
        {"a convolution finds edges and with preserveAlpha inverts",
         "<filter id='edges'><feConvolveMatrix order='3' kernelMatrix='-1 -1 -1 -1 8 -1 -1 -1 -1'/></filter>"
         "<filter id='invert'><feConvolveMatrix order='3' kernelMatrix='0 0 0 0 -1 0 0 0 0' divisor='1' "
         "bias='1' preserveAlpha='true'/></filter>"
         "<rect x='5' y='5' width='40' height='40' fill='red' filter='url(#edges)'/>"
         "<rect x='55' y='55' width='40' height='40' fill='red' filter='url(#invert)'/>",
         {{"inside the edged square", 25, 25, {255, 255, 255}, 0},
          {"inside the inverted one", 75, 75, {0, 255, 255}, 3}}},
        {"a tile repeats its input's subregion",
         "<filter id='f' filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100'>"
         "<feOffset x='0' y='0' width='20' height='20'/><feTile/></filter>"
         "<rect width='10' height='10' fill='red' filter='url(#f)'/>",
         {{"in the first copy", 25, 25, {255, 0, 0}, 2},
          {"far along", 85, 65, {255, 0, 0}, 2},
          {"between copies", 35, 35, {255, 255, 255}, 0}}},
        {"the fill and stroke paints fill the region",
         "<filter id='f' x='-0.25' y='-0.25' width='1.5' height='1.5'><feMerge><feMergeNode in='FillPaint'/>"
         "<feMergeNode in='SourceGraphic'/></feMerge></filter><filter id='s'><feOffset "
         "in='StrokePaint'/></filter>"
         "<rect x='10' y='10' width='40' height='40' fill='orange' stroke='blue' stroke-width='2' "
         "filter='url(#f)'/><rect x='60' y='60' width='30' height='30' fill='red' stroke='green' "
         "filter='url(#s)'/>",
         {{"the fill past the shape", 5, 30, {255, 165, 0}, 3},
          {"the shape over it", 30, 30, {255, 165, 0}, 3},
          {"the stroke's colour over all", 75, 75, {0, 128, 0}, 3}}},
        {"a displacement map moves the input by its channels",
         "<filter id='f' filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100' "
         "color-interpolation-filters='sRGB'><feFlood flood-color='#ff8000' result='map'/>"
         "<feDisplacementMap in='SourceGraphic' in2='map' scale='20' xChannelSelector='R' "
         "yChannelSelector='G'/></filter>"
         "<rect x='40' y='40' width='20' height='20' fill='red' filter='url(#f)'/>",
         {{"moved half the scale left", 34, 50, {255, 0, 0}, 2},
          {"where it was", 55, 50, {255, 255, 255}, 0}}},
    });
}

// The matrix sets alpha to 1 whatever the noise gave, so the noise's own transparency doesn't mix
// white into the colours compared. Without it the painted pixels would depend on two channels at
// once.
TEST(SvgFilters, NoiseAndLightGiveTheColoursOtherViewersShow)
{
    // The noise's colours at these pixels are as an independent renderer gives them.
    const std::string opaque = "<feColorMatrix values='1 0 0 0 0 0 1 0 0 0 0 0 1 0 0 0 0 0 0 1'/>";
    // The lit squares are opaque and so flat inside, facing a light straight above: diffuse gives
    // 0.5 times ff8000, which is 128, 64, 0, and specular gives the full light colour, since 1 to
    // any power is 1. The spot stands 100 above the middle, so a 10 degree cone reaches about 100
    // * tan(10) = 18 units; 10, 10 is some 57 away and comes out opaque black, not transparent.
    ExpectFiltered({
        {"fractal noise and turbulence from their seeds",
         "<filter id='n' filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100' "
         "color-interpolation-filters='sRGB'><feTurbulence type='fractalNoise' baseFrequency='0.02' "
         "numOctaves='2' seed='3'/>"
             + opaque
             + "</filter><filter id='t' filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100' "
               "color-interpolation-filters='sRGB'><feTurbulence baseFrequency='0.03' seed='1.7'/>"
             + opaque
             + "</filter><rect width='100' height='50' filter='url(#n)'/>"
               "<rect y='50' width='100' height='50' filter='url(#t)'/>",
         {{"fractal", 20, 20, {7, 114, 25}, 6},
          {"fractal", 50, 40, {20, 59, 40}, 6},
          {"fractal", 80, 10, {33, 47, 50}, 6},
          {"turbulence", 20, 70, {99, 78, 5}, 6},
          {"turbulence", 85, 60, {118, 73, 18}, 6}}},
        {"stitched turbulence, measured from its tile's corner",
         "<filter id='t' filterUnits='userSpaceOnUse' x='50' y='0' width='50' height='100' "
         "color-interpolation-filters='sRGB'><feTurbulence baseFrequency='0.07 0.03' stitchTiles='stitch'/>"
             + opaque + "</filter><rect width='100' height='100' filter='url(#t)'/>",
         {{"near the top", 60, 20, {6, 117, 34}, 8},
          {"in the middle", 75, 50, {52, 30, 73}, 8},
          {"near the bottom", 90, 80, {34, 0, 7}, 10}}},
        {"diffuse and specular light on a flat surface from straight above",
         "<filter id='d' color-interpolation-filters='sRGB'><feDiffuseLighting diffuseConstant='0.5' "
         "lighting-color='#ff8000'><feDistantLight elevation='90'/></feDiffuseLighting></filter>"
         "<filter id='s' color-interpolation-filters='sRGB'><feSpecularLighting specularExponent='10' "
         "lighting-color='blue'><feDistantLight elevation='90'/></feSpecularLighting></filter>"
         "<rect x='5' y='5' width='40' height='40' fill='red' filter='url(#d)'/>"
         "<rect x='55' y='55' width='40' height='40' fill='red' filter='url(#s)'/>",
         {{"diffuse", 25, 25, {128, 64, 0}, 2}, {"specular", 75, 75, {0, 0, 255}, 2}}},
        {"a spot light lights its cone",
         "<filter id='f' filterUnits='userSpaceOnUse' x='0' y='0' width='100' height='100'>"
         "<feDiffuseLighting><feSpotLight x='50' y='50' z='100' pointsAtX='50' pointsAtY='50' "
         "limitingConeAngle='10'/></feDiffuseLighting></filter>"
         "<rect width='100' height='100' fill='red' filter='url(#f)'/>",
         {{"in the cone", 50, 50, {255, 255, 255}, 2}, {"past it", 10, 10, {0, 0, 0}, 0}}},
    });
}

TEST(SvgFilters, NonSeparableBlendsTradeHueSaturationAndLuminosity)
{
    // The mode serves as the filter's id too, so the four filters can share one drawing. The flood
    // is the backdrop and the rectangle the source, each filling a band 25 wide; "color" takes a
    // blue source and the others red.
    auto blend = [](const char* mode, const char* below, int x) {
        return std::string("<filter id='") + mode
            + "' x='0' y='0' width='1' height='1' color-interpolation-filters='sRGB'><feFlood flood-color='"
            + below + "' result='b'/><feBlend in='SourceGraphic' in2='b' mode='" + mode
            + "'/></filter><rect x='" + std::to_string(x) + "' width='25' height='100' fill='"
            + (std::string(mode) == "color" ? "blue" : "red") + "' filter='url(#" + mode + ")'/>";
    };
    // Luminosity weighs red, green and blue by 0.3, 0.59 and 0.11. The backdrop 64, 128, 64 has
    // about 102 and red 76.5, so moving the backdrop down by 25 gives 39, 103, 39. For hue, red is
    // cut to the backdrop's spread of 64, as 64, 0, 0, and raised by 82.6 to reach 102, which
    // gives 146, 82, 82.
    ExpectFiltered({{"each mode over its backdrop",
                     blend("hue", "#408040", 0) + blend("saturation", "grey", 25) + blend("color", "grey", 50)
                         + blend("luminosity", "#408040", 75),
                     {{"hue: red at the backdrop's saturation and luminosity", 12, 50, {146, 82, 82}, 3},
                      {"saturation: grey stays grey", 37, 50, {128, 128, 128}, 3},
                      {"color: blue at grey's luminosity", 62, 50, {112, 112, 255}, 3},
                      {"luminosity: the green backdrop at red's", 87, 50, {39, 103, 39}, 3}}}});
}

TEST(SvgFilters, FilterFunctionsAndTemplatesFilterAsTheirElementsWould)
{
    // Makes a 20 by 20 square with its filter written as style functions. Setting sRGB in the same
    // style lets the expected colours be worked out from the fill as written.
    auto swatch = [](int x, int y, const char* fill, const char* functions) {
        return "<rect x='" + std::to_string(x) + "' y='" + std::to_string(y)
            + "' width='20' height='20' fill='" + fill
            + "' style='color-interpolation-filters: sRGB; filter: " + functions + "'/>";
    };
    // Contrast of 200% doubles the distance from the middle: 48 falls below 0 and is held there,
    // and 192 passes 255. The shadow of the square at 50, 30 covers 60 to 80 by 40 to 60, so 75,
    // 55 is shadow alone. Among the templates, "f" has no primitives and takes the base's; "g" has
    // its own, which replace the base's instead of adding to them, so its blue moves 15 to the
    // left and gains no green.
    ExpectFiltered({
        {"one function or several in a row",
         swatch(0, 0, "#3080c0", "grayscale(100%)") + swatch(25, 0, "#3080c0", "invert(1)")
             + swatch(50, 0, "red", "opacity(0.5)") + swatch(75, 0, "#3080c0", "brightness(.5)")
             + swatch(0, 30, "#3080c0", "contrast(200%)")
             + swatch(25, 30, "red", "hue-rotate(0.5turn) invert(1)")
             + swatch(50, 30, "red", "drop-shadow(10px 10px blue)"),
         {{"grey", 10, 10, {116, 116, 116}, 3},
          {"inverted", 35, 10, {207, 127, 63}, 3},
          {"half seen", 60, 10, {255, 128, 128}, 3},
          {"darker", 85, 10, {24, 64, 96}, 3},
          {"more contrast", 10, 40, {0, 128, 255}, 3},
          {"turned half round, then inverted", 35, 40, {255, 146, 146}, 3},
          {"the shadow", 75, 55, {0, 0, 255}, 3}}},
        {"a function list that is not one leaves the element as it is",
         swatch(0, 0, "red", "blur(2px") + swatch(50, 0, "red", "sparkle(3)"),
         {{"the first", 10, 10, {255, 0, 0}, 0}, {"the second", 60, 10, {255, 0, 0}, 0}}},
        {"a filter takes its region and primitives from the filter it names",
         "<filter id='base' x='0' y='0' width='2' height='2' color-interpolation-filters='sRGB'>"
         "<feOffset dx='20' dy='20'/><feComponentTransfer><feFuncG type='linear' intercept='0.5'/>"
         "</feComponentTransfer></filter>"
         "<filter id='f' href='#base'/><filter id='g' href='#base' x='-1' y='-1' width='3' height='3'>"
         "<feOffset dx='-15'/></filter>"
         "<rect x='10' y='10' width='20' height='20' fill='red' filter='url(#f)'/>"
         "<rect x='60' y='60' width='20' height='20' fill='blue' filter='url(#g)'/>",
         {{"moved by the template's offset, mixed as the template says", 40, 40, {255, 128, 0}, 3},
          {"no longer where it was", 15, 15, {255, 255, 255}, 0},
          {"moved by its own, in its own region", 50, 70, {0, 0, 255}, 2}}},
    });
}

TEST(SvgFilters, AFilterOrMaskOnTheDrawingAsAWholeActsInItsViewBox)
{
    // The view box doubles the drawing: the offset of 10 moves it 20 pixels; the mask keeps its
    // left half.
    const std::string text
        = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 50 50' "
          "filter='url(#f)' mask='url(#m)'><filter id='f' x='-1' y='-1' width='3' height='3'><feOffset "
          "dx='10' dy='10'/></filter>"
          "<mask id='m' maskUnits='userSpaceOnUse' x='0' y='0' width='50' height='50'>"
          "<rect width='25' height='50' fill='white'/></mask>"
          "<rect x='5' y='5' width='30' height='10' fill='red'/></svg>";
    CZM_TalvoObjectImporterSvg importer;
    // Called directly, not through ReadText, because the attributes under test sit on the
    // outermost svg element, which ReadText writes itself.
    auto root = importer.ImportFromMemory({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                          CZM_ImportFlags::KeepPlacement | CZM_ImportFlags::Resolution96,
                                          "test.svg");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    Painting painting(*root, 100, 100);
    // The rectangle moves to 15 to 45 by 15 to 25 units, which is 30 to 90 by 30 to 50 pixels, and
    // the mask ends at 50. White at 60, 35 also fixes the order, filter first and mask after:
    // masked first, the kept part would be moved to 30 to 70 and show red there.
    ExpectColours(painting,
                  {{"where the rectangle was", 15, 15, {255, 255, 255}, 0},
                   {"where it was moved, within the mask", 40, 35, {255, 0, 0}, 2},
                   {"moved past the mask's half", 60, 35, {255, 255, 255}, 0}});
}

TEST(SvgFilters, AnImagePrimitivePaintsAPictureOrAnElementOfTheDrawing)
{
    // A picture four pixels wide, two red then two blue, stretched over the subregion.
    const std::string picture
        = "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAQAAAABAQMAAADD8p2OAAAABlBMVEX/"
          "AAAAAP9sof2OAAAACklEQVQI12MwAAAAMgAxw0aAuAAAAABJRU5ErkJggg==";
    // Twenty units for four pixels makes each 5 wide, red from 10 to 20 and blue from 20 to 30.
    // The filtered rectangles lie away from the points sampled, and the circle in defs is not
    // drawn by itself, so those colours come from the image primitive. In the last case the
    // reference leads back to the element being filtered; it must yield an empty image, and the
    // black square shows that the rest of the drawing still comes in.
    ExpectFiltered({
        {"a picture and an element",
         "<defs><circle id='dot' cx='75' cy='25' r='10' fill='green'/></defs>"
         "<filter id='p' filterUnits='userSpaceOnUse' x='0' y='0' width='50' height='50'><feImage href='"
             + picture
             + "' x='10' y='10' width='20' height='20' preserveAspectRatio='none'/></filter>"
               "<filter id='e' filterUnits='userSpaceOnUse' x='50' y='0' width='50' height='50'>"
               "<feImage href='#dot'/></filter>"
               "<rect width='5' height='5' filter='url(#p)'/><rect x='60' y='40' width='5' height='5' "
               "filter='url(#e)'/>",
         {{"the picture's left half", 15, 20, {255, 0, 0}, 8},
          {"its right half", 25, 20, {0, 0, 255}, 8},
          {"past it", 35, 20, {255, 255, 255}, 0},
          {"the element shown", 75, 25, {0, 128, 0}, 2},
          {"past the element", 75, 45, {255, 255, 255}, 0}}},
        {"an image of the element it filters shows nothing, and ends",
         "<filter id='self' x='-1' y='-1' width='3' height='3'><feImage href='#me'/>"
         "<feOffset dx='30'/></filter>"
         "<rect id='me' x='10' y='10' width='20' height='20' fill='red' filter='url(#self)'/>"
         "<rect x='70' y='70' width='10' height='10'/>",
         {{"where it was", 20, 20, {255, 255, 255}, 0},
          {"where it would be moved", 50, 20, {255, 255, 255}, 0},
          {"the shape beside it", 75, 75, {0, 0, 0}, 0}}},
    });
}
