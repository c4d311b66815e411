/*
 * Builds single glyphs from a generated font file or from installed fonts and checks their
 * outlines, metrics and behaviour in use. A test fills a request with a code and a font, passes it
 * to BuildFromFont, and then reads the glyph or changes its size, tracking, font or angle. Sizes
 * and advances are in inches, while caret edges and the em box are in units of 96 to the inch. The
 * last test repeats one build on four threads and compares the results with a glyph built
 * beforehand on the main thread.
 */
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/draw/draw_context.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/font_manager.h"
#include "objects/text/object_glyph.h"
#include "objects/text/system_font_face.h"
#include "test_fonts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <thread>
#include <vector>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::RunFontTools;
using marlo::test::TempDir;

// Gives each test a freshly made font file and a font loaded from it. A fatal failure in SetUp
// keeps the test body from running, so the tests can use font_ without checking it again.
class GlyphTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Emptied before the new file is written and loaded, so that no face cached by an earlier
        // test is met here.
        GetFontFaceCache().Clear();
        path_ = MakeTestFont(dir_.path(), "marlo.ttf", "Marlo Test");
        ASSERT_FALSE(path_.empty());
        ASSERT_TRUE(font_.SetFromFile(path_));
    }

    std::unique_ptr<CZM_TalvoObjectGlyph> Build(std::uint16_t code, double size = 1.0, double tracking = 1.0)
    {
        CZM_TalvoGlyphRequest request;
        request.code = code;
        request.font = &font_;
        request.size = size;
        request.tracking = tracking;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        // EXPECT and not ASSERT, because ASSERT returns without a value and does not compile in a
        // function that returns one. A failed build is therefore reported, yet the caller still
        // gets a glyph, never null.
        EXPECT_TRUE(glyph->BuildFromFont(request));
        return glyph;
    }

    // Members are destroyed in reverse order, so font_ goes before dir_, the directory that its
    // file was made in.
    TempDir dir_;
    std::filesystem::path path_;
    CZM_TalvoFont font_;
};

TEST_F(GlyphTest, BuildsTheOutlineInInchesWithItsBaselineAtTheAscent)
{
    const auto glyph = Build('A', 2.0);
    EXPECT_EQ(glyph->GetKind(), CZM_ObjectKind::Glyph);
    EXPECT_EQ(std::string_view(glyph->GetName()), "A");
    EXPECT_EQ(std::string_view(glyph->GetLibraryName()), "Marlo Test Regular");
    // 1000-unit em: ascender 800, descender -200, line height 1100; "A" spans x 0..600, y 0..700.
    EXPECT_DOUBLE_EQ(glyph->GetAscent(), 1.6);
    // At size 2 a font unit is 2/1000 inch: 800 units give the ascent 1.6, 1100 the leading 2.2
    // and 600 the advance 1.2. The descender of -200 is reported as a positive descent, 0.4.
    EXPECT_DOUBLE_EQ(glyph->GetDescent(), 0.4);
    EXPECT_DOUBLE_EQ(glyph->GetLeading(), 2.2);
    EXPECT_DOUBLE_EQ(glyph->GetAdvanceWidth(), 1.2);
    EXPECT_NEAR(glyph->GetLeft(), 0.0, 1e-9);
    // Tops count downward from the top of the cell. The letter is 700 units or 1.4 inches high, so
    // it starts at 1.6 - 1.4 = 0.2 and its foot lands on the baseline at 1.6.
    EXPECT_NEAR(glyph->GetTop(), 0.2, 1e-9);
    EXPECT_NEAR(glyph->GetWidth(), 1.2, 1e-9);
    EXPECT_NEAR(glyph->GetTop() + glyph->GetHeight(), glyph->GetAscent(), 1e-9);
    EXPECT_EQ(glyph->GetPathList().GetPathCount(), 1);

    // Neither a code nor a font is set, and such a request is refused.
    CZM_TalvoGlyphRequest none;
    CZM_TalvoObjectGlyph empty;
    EXPECT_FALSE(empty.BuildFromFont(none));
}

TEST_F(GlyphTest, AdvancesMatchFontToolsAndTrackingAppliesOnce)
{
    std::istringstream advances(
        RunFontTools(path_,
                     "cmap = font.getBestCmap()\n"
                     "print(*(font['hmtx'][cmap[c]][0] for c in (0x20, 0x41, 0x42, 0x61)))"));
    // The codes must stay in the order the script prints them, since each pass reads the next
    // number from the stream. For 'A', 600 units at size 0.5 make 0.3 inches.
    for (const std::uint16_t code : {0x20, 0x41, 0x42, 0x61}) {
        double units = 0;
        ASSERT_TRUE(advances >> units);
        EXPECT_DOUBLE_EQ(Build(code, 0.5)->GetAdvanceWidth(), units / 1000.0 * 0.5) << code;
    }

    const auto tracked = Build('B', 1.0, 1.5);
    EXPECT_DOUBLE_EQ(tracked->GetAdvanceWidth(), 0.7 * 1.5);
    // Tracking is a factor on the font's own advance, not on the current one. Setting 1.5 again
    // leaves 0.7 * 1.5 = 1.05 and not 1.575, and 3.0 then gives 2.1.
    tracked->SetTracking(1.5);
    EXPECT_DOUBLE_EQ(tracked->GetAdvanceWidth(), 0.7 * 1.5);
    tracked->SetTracking(3.0);
    EXPECT_DOUBLE_EQ(tracked->GetAdvanceWidth(), 0.7 * 3.0);
}

TEST_F(GlyphTest, SameOutlineComparesTheBuiltOutlinesNotTheCharacters)
{
    const auto upper = Build('B');
    const auto lower = Build('b');  // mapped to the same outline
    const auto other = Build('a');
    EXPECT_TRUE(upper->IsSameOutline(lower.get()));
    EXPECT_FALSE(upper->IsSameOutline(other.get()));
    EXPECT_FALSE(upper->IsSameOutline(nullptr));
    // Two glyphs built separately from the same code also match. Both temporaries live until the
    // end of the full expression, so the raw pointer stays valid during the call.
    EXPECT_TRUE(Build(' ')->IsSameOutline(Build(0x20).get()));
}

TEST_F(GlyphTest, DoublingTheFontSizeKeepsTheBaseline)
{
    const auto glyph = Build('A');
    const double baseline = glyph->GetTop() + glyph->GetHeight();
    ASSERT_TRUE(glyph->SetFontSize(2.0, false));
    EXPECT_DOUBLE_EQ(glyph->GetAscent(), 1.6);
    EXPECT_DOUBLE_EQ(glyph->GetDescent(), 0.4);
    EXPECT_DOUBLE_EQ(glyph->GetAdvanceWidth(), 1.2);
    EXPECT_NEAR(glyph->GetHeight(), 1.4, 1e-9);
    // The baseline stays at 0.8, where size 1 put it, although the ascent is now 1.6. The letter
    // grows upward from there: at height 1.4 its top moves from 0.1 to -0.6.
    EXPECT_NEAR(glyph->GetTop() + glyph->GetHeight(), baseline, 1e-9);
    // A size of zero is refused and leaves the glyph at the size it had.
    EXPECT_FALSE(glyph->SetFontSize(0.0, false));
    EXPECT_DOUBLE_EQ(glyph->GetSize(), 2.0);
}

TEST_F(GlyphTest, SingleStrokeGlyphsStayOpenAndUnfilled)
{
    // The copy has the same bytes as the filled test font; only the extension differs, and that
    // alone makes its glyphs single strokes.
    std::filesystem::copy_file(path_, dir_ / "stroke.opf");
    CZM_TalvoFont stroke;
    ASSERT_TRUE(stroke.SetFromFile(dir_ / "stroke.opf"));
    CZM_TalvoGlyphRequest request;
    request.code = 'A';
    request.font = &stroke;
    CZM_TalvoObjectGlyph glyph;
    ASSERT_TRUE(glyph.BuildFromFont(request));
    ASSERT_EQ(glyph.GetPathList().GetPathCount(), 1);
    EXPECT_FALSE(glyph.GetPathList().GetPath(0)->IsClosed());
    CZM_FillType fill = CZM_FillType::Color;
    // Asking for a colour fill does not take effect on a stroke glyph: the query below still
    // answers None. The variable starts as Color, so None must have been written by the query.
    glyph.SetFillType(CZM_FillType::Color);
    ASSERT_EQ(glyph.GetFillType(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill, CZM_FillType::None);

    // Back to a filled font: the glyph is filled again.
    ASSERT_TRUE(glyph.ChangeFont(&font_, nullptr));
    EXPECT_FALSE(glyph.IsOutlineOnly());
    // The variable still holds None from the query above, so Color can only come from this one.
    ASSERT_EQ(glyph.GetFillType(fill), CZM_QueryAnswer::Same);
    EXPECT_EQ(fill, CZM_FillType::Color);
    EXPECT_TRUE(glyph.GetPathList().GetPath(0)->IsClosed());
}

TEST(SystemGlyph, LineFeedHasAnAdvanceButNoOutline)
{
    CZM_TalvoFont font;
    font.SetDefault();
    CZM_TalvoGlyphRequest request;
    request.code = CZM_TalvoObjectGlyph::kLineFeed;
    request.font = &font;
    CZM_TalvoObjectGlyph glyph;
    ASSERT_TRUE(glyph.BuildFromFont(request));
    EXPECT_TRUE(glyph.IsLineBreak());
    EXPECT_EQ(glyph.GetPathList().GetPathCount(), 0);
    EXPECT_GT(glyph.GetAdvanceWidth(), 0.0);
    const CZM_Bounds& em = glyph.GetEmBox();
    EXPECT_EQ(em.left, 0.0);
    EXPECT_EQ(em.top, 0.0);
    // The em box reaches from the cell's top to the baseline, so its height is the ascent without
    // the descent.
    EXPECT_DOUBLE_EQ(em.right, glyph.GetAdvanceWidth() * 96.0);
    EXPECT_DOUBLE_EQ(em.bottom, glyph.GetAscent() * 96.0);

    // An installed font's letter sits on the baseline too.
    request.code = 'H';
    CZM_TalvoObjectGlyph letter;
    ASSERT_TRUE(letter.BuildFromFont(request));
    // 'H' has a flat foot and no descender, so the bottom of its box is the baseline itself.
    EXPECT_NEAR(letter.GetTop() + letter.GetHeight(), letter.GetAscent(), 1e-6);
}

TEST(SystemGlyph, ALetterTheFontLacksIsCutInAFontThatHoldsItAndOneNoFontHoldsIsCutNot)
{
    // Liberation Sans has no Vai letters; the test font holds U+A500 (a diamond) and no installed
    // font U+A501. The font's blank box, two rectangles, must never be the outline: it is cut.
    ASSERT_FALSE(marlo::test::InstallTestFont("vai.ttf", "Marlo Vai", "Regular", "vai").empty());
    CZM_TalvoFont font;
    font.SetDefault();
    const auto build = [&](std::uint16_t code) {
        CZM_TalvoGlyphRequest request;
        request.code = code;
        request.font = &font;
        auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
        EXPECT_TRUE(glyph->BuildFromFont(request));
        return glyph;
    };
    const auto held = build(0xA500);
    // One path tells the diamond from the blank box, which would give two.
    EXPECT_EQ(held->GetPathList().GetPathCount(), 1);
    EXPECT_GT(held->GetAdvanceWidth(), 0.0);
    // The letter keeps the font the user chose: its name is saved and shown.
    EXPECT_EQ(std::string_view(held->GetFont().GetName()), std::string_view(font.GetName()));

    const auto unheld = build(0xA501);
    // With no font to cut it from, the letter has no outline but still takes up room in the line.
    EXPECT_EQ(unheld->GetPathList().GetPathCount(), 0);
    EXPECT_GT(unheld->GetAdvanceWidth(), 0.0);

    // A letter that falls back keeps doing so when its font changes to another that lacks it.
    CZM_TalvoFont other;
    other.SetSystemFont("DejaVuSans");
    // Checked first, so that a font that is not installed stops the test here instead of showing
    // up as a wrong outline.
    ASSERT_NE(other.GetSystemFace(), nullptr);
    ASSERT_TRUE(held->ChangeFont(&other, nullptr));
    EXPECT_EQ(held->GetPathList().GetPathCount(), 1);
}

TEST_F(GlyphTest, ALetterAFontFileLacksIsCutInAFontThatHoldsItOnTheFilesBaseline)
{
    // The test font file has no U+A500; the installed Vai test font holds it, with the same
    // metrics, so the letter stands as it does in that font.
    ASSERT_FALSE(marlo::test::InstallTestFont("vai.ttf", "Marlo Vai", "Regular", "vai").empty());
    const auto fallen = Build(0xA500);
    EXPECT_EQ(fallen->GetPathList().GetPathCount(), 1);
    // The fallback lends only the outline; the glyph still reports the font it was asked for.
    EXPECT_EQ(std::string_view(fallen->GetFont().GetName()), std::string_view(font_.GetName()));
    CZM_TalvoFont vai;
    vai.SetSystemFont("Marlo Vai");
    ASSERT_NE(vai.GetSystemFace(), nullptr);
    // The size is left at its default, and the boxes compared below agree only if that equals the
    // 1.0 that Build passes.
    CZM_TalvoGlyphRequest request;
    request.code = 0xA500;
    request.font = &vai;
    CZM_TalvoObjectGlyph held;
    ASSERT_TRUE(held.BuildFromFont(request));
    EXPECT_NEAR(fallen->GetTightBox().top, held.GetTightBox().top, 1e-6);
    EXPECT_NEAR(fallen->GetTightBox().bottom, held.GetTightBox().bottom, 1e-6);
    EXPECT_EQ(Build(0xA501)->GetPathList().GetPathCount(), 0);
}

TEST(SystemGlyph, JoinersAndSelectorsAreNeitherSeenNorCut)
{
    // Liberation Serif draws a visible mark for the zero-width joiner, AR PL UMing a wide one, and
    // Liberation Sans has no glyph for it: none of them may give it an outline or a width.
    for (const char* name : {"LiberationSerif", "AR PL UMing CN", "LiberationSans"}) {
        CZM_TalvoFont font;
        font.SetSystemFont(name);
        ASSERT_NE(font.GetSystemFace(), nullptr) << name;
        // The zero-width joiner, non-joiner and space, the right-to-left mark, a variation
        // selector and the zero-width no-break space.
        for (const std::uint16_t code : {0x200D, 0x200C, 0x200B, 0x200F, 0xFE0F, 0xFEFF}) {
            CZM_TalvoGlyphRequest request;
            request.code = code;
            request.font = &font;
            CZM_TalvoObjectGlyph glyph;
            ASSERT_TRUE(glyph.BuildFromFont(request));
            EXPECT_EQ(glyph.GetPathList().GetPathCount(), 0) << name << " U+" << std::hex << code;
            // Exactly zero, unlike a line feed or a letter that no font holds, which keep an
            // advance.
            EXPECT_EQ(glyph.GetAdvanceWidth(), 0.0) << name << " U+" << std::hex << code;
        }
    }
}

TEST_F(GlyphTest, CaretEdgesAreTheCellsSides)
{
    const auto glyph = Build('B');
    double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    // True asks for the side where the text enters the cell, false for the side at the advance:
    // 0.7 * 96 = 67.2 for 'B'.
    glyph->GetCaretEdge(x1, y1, x2, y2, true);
    EXPECT_NEAR(x1, 0.0, 1e-9);
    EXPECT_NEAR(x2, 0.0, 1e-9);
    EXPECT_NEAR(y2 - y1, (0.8 + 0.2) * 96.0, 1e-9);
    glyph->GetCaretEdge(x1, y1, x2, y2, false);
    EXPECT_NEAR(x1, 0.7 * 96.0, 1e-9);

    CZM_TalvoObjectGlyph unbuilt;
    x1 = 5;
    // Without a built cell the call leaves its outputs alone, so x1 keeps the 5 set above.
    unbuilt.GetCaretEdge(x1, y1, x2, y2, true);
    EXPECT_EQ(x1, 5);
}

TEST_F(GlyphTest, ClonesKeepWhatLayoutNeeds)
{
    const auto glyph = Build('A', 1.5);
    glyph->SetLine(3);
    glyph->PlaceInLine(2.0, 1.0);
    glyph->Transform(CZM_Matrix(), CZM_TransformFlags::None);  // layout maps the moved outline
    // No property flags are passed, yet the code, line, offset, size and font must all come
    // across.
    const auto copy = glyph->Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
    const auto& clone = static_cast<const CZM_TalvoObjectGlyph&>(*copy);
    EXPECT_EQ(clone.GetCode(), 'A');
    EXPECT_EQ(clone.GetLine(), 3);
    EXPECT_EQ(clone.GetJustifyOffset().x, glyph->GetJustifyOffset().x);
    EXPECT_EQ(clone.GetJustifyOffset().y, glyph->GetJustifyOffset().y);
    EXPECT_DOUBLE_EQ(clone.GetSize(), 1.5);
    EXPECT_DOUBLE_EQ(clone.GetAdvanceWidth(), glyph->GetAdvanceWidth());
    EXPECT_TRUE(clone.IsSameOutline(glyph.get()));
    EXPECT_EQ(clone.GetPathList().GetPathCount(), 1);
    EXPECT_TRUE(clone.GetFont().IsSame(glyph->GetFont()));
    double a[4], b[4];
    glyph->GetCaretEdge(a[0], a[1], a[2], a[3], true);
    clone.GetCaretEdge(b[0], b[1], b[2], b[3], true);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-9) << i;

    CZM_TalvoFontManager manager;
    clone.CollectFonts(manager);
    glyph->CollectFonts(manager);
    // The count is of glyphs that use the font, not of different fonts: the clone and the original
    // add one each.
    EXPECT_EQ(manager.GetUseCount("Marlo Test Regular"), 2);
}

}  // namespace

namespace {

TEST_F(GlyphTest, SideOfPointSplitsTheCellAlongTheText)
{
    const auto glyph = Build('B');  // cell 0.7 by 1.0 inches
    // The cell divides at 0.35: 0.2 lies before the middle and 0.5 after it, while a point outside
    // the cell gives 0.
    EXPECT_EQ(glyph->SideOfPoint(0.2, 0.5), -1);
    EXPECT_EQ(glyph->SideOfPoint(0.5, 0.5), 1);
    EXPECT_EQ(glyph->SideOfPoint(2.0, 2.0), 0);

    CZM_TalvoGlyphRequest request;
    request.code = 'B';
    request.font = &font_;
    request.type = CZM_GlyphType::OnPath;
    CZM_TalvoObjectGlyph onPath;
    ASSERT_TRUE(onPath.BuildFromFont(request));
    const struct {
        double angle;
        int side;
    } cases[] = {{0, -1}, {-45, -1}, {180, 1}, {450, 1}, {-100, 1}};
    // The point stays in the left half and only the angle changes. A turn of -45 keeps the side,
    // while 180 and -100 swap it; 450 is a full turn plus 90, so a quarter turn already swaps.
    for (const auto& c : cases) {
        onPath.SetPathAngle(c.angle);
        EXPECT_EQ(onPath.SideOfPoint(0.2, 0.5), c.side) << c.angle;
    }
}

TEST_F(GlyphTest, HighlightBoxIsDarkerBehindLightGlyphs)
{
    auto redAt = [&](std::uint32_t glyphColor) {
        const auto glyph = Build('B');
        glyph->SetFillColor(glyphColor);
        CZM_DrawContext context;
        EXPECT_TRUE(context.Create(100, 100, CZM_SurfaceKind::Rgb24Screen));
        context.PaintColor(0xFFFFFFFF);
        // Only the box is drawn, never the glyph, so the pixel read below shows the highlight over
        // white and nothing of the letter.
        glyph->DrawHighlightBox(context);
        const auto pixels = context.GetPixels();
        // Pixels take four bytes, blue first and red at offset 2. The cell is 67.2 wide and 96
        // high, so column 30 of row 50 lies inside it and column 90 beside it.
        const std::size_t at = (50 * static_cast<std::size_t>(context.GetWidth()) + 30) * 4;
        EXPECT_EQ(pixels[at], 255);  // blue
        const auto outside = (50 * static_cast<std::size_t>(context.GetWidth()) + 90) * 4;
        EXPECT_EQ(pixels[outside + 2], 255);  // white beside the cell
        return static_cast<int>(pixels[at + 2]);
    };
    const int behindBlack = redAt(0xFF000000);
    const int behindWhite = redAt(0xFFFFFFFF);
    EXPECT_LT(behindBlack, 255);
    // Lower red means a stronger highlight; the one behind a white glyph must be more than 60
    // levels darker.
    EXPECT_LT(behindWhite + 60, behindBlack);
}

}  // namespace

// An import may build text on a worker while the window lays out text of its own: glyphs of one
// font file, built on several threads at once while installed fonts are opened beside them, come
// out as they do on one thread.
TEST_F(GlyphTest, GlyphsBuiltOnSeveralThreadsAtOnceMatchThoseBuiltOnOne)
{
    const auto outline = [](const CZM_TalvoObjectGlyph& glyph) {
        std::ostringstream text;
        // Seventeen significant digits tell any two different doubles apart, so equal strings mean
        // equal coordinates, with no tolerance.
        text.precision(17);
        for (const CZM_TalvoPath* path : glyph.GetPathList().Paths())
            for (const auto& node : path->Nodes())
                text << node->Point().x << ',' << node->Point().y << ' ';
        return text.str();
    };
    const std::string reference = outline(*Build('B'));
    ASSERT_FALSE(reference.empty());

    // The workers only count failures here, and the one check is made after they have all been
    // joined.
    std::atomic<int> mismatches = 0;
    std::vector<std::thread> builders;
    for (int t = 0; t < 4; ++t) {
        builders.emplace_back([&] {
            // Each thread has its own font object, but all of them load the same file. It is
            // declared outside the loop, so it outlives the glyphs built from it.
            CZM_TalvoFont own;
            if (!own.SetFromFile(path_)) {
                ++mismatches;
                return;
            }
            for (int i = 0; i < 200; ++i) {
                CZM_TalvoGlyphRequest request;
                request.code = 'B';
                request.font = &own;
                // Size and tracking repeat Build's defaults, with which the reference was made;
                // another size would make the outlines differ.
                request.size = 1.0;
                request.tracking = 1.0;
                CZM_TalvoObjectGlyph glyph;
                if (!glyph.BuildFromFont(request) || outline(glyph) != reference)
                    ++mismatches;
                if (CZM_SystemFontFace::Open("Liberation Sans", i % 2 == 1, false) == nullptr)
                    ++mismatches;
            }
        });
    }
    // The threads use path_, reference and mismatches by reference, so they must end before the
    // count is read and the locals go. Destroying a thread that was not joined would also
    // terminate the program.
    for (std::thread& builder : builders)
        builder.join();
    EXPECT_EQ(mismatches, 0);
}
