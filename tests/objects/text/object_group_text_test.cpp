#include "objects/draw/draw_context.h"
#include "objects/styles/gradient.h"
#include "objects/text/text_format.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <functional>

#include <sstream>

namespace {

using marlo::test::MakeTestFont;
using marlo::test::RunFontTools;

std::unique_ptr<CZM_TalvoObject> MakeTestShapeForText()
{
    return std::make_unique<CZM_TalvoObjectGroupText>();
}

class TextLayoutTest : public marlo::test::TextFixture {
protected:
    std::vector<int> Lines(const CZM_TalvoObjectGroupText& text) const
    {
        std::vector<int> lines;
        for (int i = 0; i < text.GetGlyphCount(); ++i)
            lines.push_back(text.GetGlyph(i)->GetLine());
        return lines;
    }
};

TEST_F(TextLayoutTest, TypedLinesFollowTheFontsOwnMetrics)
{
    // Ascender, descender, line gap and advances as the font file states them.
    std::istringstream metrics(
        RunFontTools(path_,
                     "h = font['hhea']; cmap = font.getBestCmap()\n"
                     "print(font['head'].unitsPerEm, h.ascent, h.descent, h.lineGap,\n"
                     "      font['hmtx'][cmap[0x41]][0], font['hmtx'][cmap[0x42]][0])"));
    double em = 0, ascender = 0, descender = 0, gap = 0, advanceA = 0, advanceB = 0;
    ASSERT_TRUE(metrics >> em >> ascender >> descender >> gap >> advanceA >> advanceB);

    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nBA", 2.0);
    ASSERT_EQ(text.GetGlyphCount(), 5);
    EXPECT_EQ(Lines(text), (std::vector<int> {1, 1, 1, 2, 2}));
    const double unit = 2.0 * 96.0 / em;  // internal units per font unit at size 2
    EXPECT_NEAR(X(*text.GetGlyph(0)), 0.0, 1e-9);
    EXPECT_NEAR(X(*text.GetGlyph(1)), advanceA * unit, 1e-9);
    EXPECT_NEAR(X(*text.GetGlyph(2)), (advanceA + advanceB) * unit, 1e-9);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(Baseline(*text.GetGlyph(i)), 0.0, 1e-9) << i;
    // Line 2 starts at x 0, one descent and one whole line height of a font file below line 1's
    // baseline, and one ascent more.
    const double line2 = (-descender + (ascender - descender + gap) + ascender) * unit;
    EXPECT_NEAR(X(*text.GetGlyph(3)), 0.0, 1e-9);
    EXPECT_NEAR(X(*text.GetGlyph(4)), advanceB * unit, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(3)), line2, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(4)), line2, 1e-9);
    // The outlines show the places: "A" is drawn from its origin, 700 units tall above the baseline.
    EXPECT_NEAR(text.GetGlyph(4)->GetLeft() * 96.0, advanceB * unit, 1e-6);
    EXPECT_NEAR(text.GetGlyph(4)->GetTop() * 96.0, line2 - 700.0 * unit, 1e-6);
}

TEST_F(TextLayoutTest, LineSpacingAndBaselineOffsetMoveLines)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "A\nA\nA");
    const double second = Baseline(*text.GetGlyph(2));
    const double third = Baseline(*text.GetGlyph(4));
    EXPECT_TRUE(text.SetLineSpacing(0.25));
    EXPECT_NEAR(Baseline(*text.GetGlyph(0)), 0.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(2)), second + 24.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(4)), third + 48.0, 1e-9);

    // A glyph with a baseline offset of 0.1 inch stands 9.6 units above its neighbour.
    text.SetSelection(2, 3);
    EXPECT_TRUE(text.SetBaselineOffset(0.1, false));
    text.LayoutLines(1);
    EXPECT_NEAR(Y(*text.GetGlyph(3)) - Y(*text.GetGlyph(2)), 9.6, 1e-9);

    // Line 1 never moves; a start line of 0 moves nothing.
    const double first = Y(*text.GetGlyph(0));
    text.GetGlyph(4)->Translate(0.0, 1.0, text_place::kPlace);
    const double moved = Y(*text.GetGlyph(4));
    text.LayoutLines(0);
    EXPECT_EQ(Y(*text.GetGlyph(4)), moved);
    text.LayoutLines(1);
    EXPECT_EQ(Y(*text.GetGlyph(0)), first);
    EXPECT_NEAR(Baseline(*text.GetGlyph(4)), third + 48.0, 1e-9);
}

TEST_F(TextLayoutTest, TwoBreaksInARowLeaveAnEmptyLineOfTheBreaksHeight)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "A\n\nA");
    EXPECT_EQ(Lines(text), (std::vector<int> {1, 1, 2, 3}));
    const CZM_TalvoObjectGlyph& empty = *text.GetGlyph(2);
    EXPECT_NEAR(Baseline(*text.GetGlyph(3)) - Baseline(*text.GetGlyph(0)), 2.0 * 96.0 * empty.GetLineHeight(),
                1e-9);
    EXPECT_DOUBLE_EQ(text.GetLinesHeight(1, 3), 3.0 * empty.GetLineHeight());
    EXPECT_DOUBLE_EQ(text.GetLineHeight(4), 0.0);
}

TEST_F(TextLayoutTest, JustificationAlignsLinesToTheWidestByTheLineMeasure)
{
    CZM_TalvoObjectGroupText empty;
    EXPECT_EQ(empty.GetMaxLineWidth(), 0.0);
    empty.ApplyJustification();

    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nA");
    // Line 1: A's advance and B's outline width (0.6 + 0.5); line 2, one glyph: its advance.
    EXPECT_DOUBLE_EQ(text.GetMaxLineWidth(), 1.1);
    text.ClearModified();
    text.SetJustification(CZM_TextJustification::Left);
    EXPECT_FALSE(text.IsModified());

    struct Case {
        CZM_TextJustification justification;
        double secondLine;  // inches the second line moves right
    };
    for (const Case c : {Case {CZM_TextJustification::Right, 0.5}, Case {CZM_TextJustification::Centre, 0.25},
                         Case {CZM_TextJustification::Left, 0.0}}) {
        text.SetJustification(c.justification);
        EXPECT_TRUE(text.IsModified());
        EXPECT_NEAR(text.GetGlyph(0)->GetJustifyOffset().x, 0.0, 1e-9);
        EXPECT_NEAR(text.GetGlyph(3)->GetJustifyOffset().x, c.secondLine * 96.0, 1e-9);
        // The outline moves with the offset, the place does not.
        EXPECT_NEAR(text.GetGlyph(3)->GetLeft(), c.secondLine, 1e-9);
        EXPECT_EQ(X(*text.GetGlyph(3)), 0.0);
    }
}

// A line of Hebrew stands turned round: its last letter stands at its left. Aligned, it must end
// where a line of the same shapes typed left to right ends, or its right edge is off by the
// difference of its end letters' side bearings. Here alef and bet take the shapes of A and B.
TEST_F(TextLayoutTest, ALineOfHebrewAlignsAsTheSameShapesReadLeftToRightDo)
{
    const std::filesystem::path hebrew = MakeTestFont(dir_.path(), "hebrew.ttf", "Marlo Hebrew Test");
    ASSERT_FALSE(hebrew.empty());
    RunFontTools(hebrew,
                 "for table in font['cmap'].tables:\n"
                 "    table.cmap[0x05D0] = 'A'\n"
                 "    table.cmap[0x05D1] = 'B'\n"
                 "font.save(sys.argv[1])");
    ASSERT_TRUE(font_.SetFromFile(hebrew));
    // The widest line sets the width; "BA" and alef-bet then stand as the same two shapes.
    CZM_TalvoObjectGroupText text;
    for (const std::uint16_t code : {std::uint16_t {'A'}, std::uint16_t {'A'}, std::uint16_t {'A'},
                                     std::uint16_t {'\n'}, std::uint16_t {'B'}, std::uint16_t {'A'},
                                     std::uint16_t {'\n'}, std::uint16_t {0x05D0}, std::uint16_t {0x05D1}})
        ASSERT_TRUE(text.InsertGlyph(Glyph(code), nullptr));
    const auto inked = [&](int first, int last) {
        CZM_Bounds box = text.GetGlyph(first)->GetTightBox();
        for (int i = first + 1; i <= last; ++i)
            box.Unite(text.GetGlyph(i)->GetTightBox());
        return box;
    };
    for (const auto justification :
         {CZM_TextJustification::Left, CZM_TextJustification::Centre, CZM_TextJustification::Right}) {
        text.SetJustification(justification);
        const CZM_Bounds latin = inked(4, 5);
        const CZM_Bounds turned = inked(7, 8);
        EXPECT_NEAR(turned.left, latin.left, 1e-6) << int(justification);
        EXPECT_NEAR(turned.right, latin.right, 1e-6) << int(justification);
        EXPECT_LT(text.GetGlyph(8)->GetTightBox().right, text.GetGlyph(7)->GetTightBox().left + 1e-6);
    }
}

TEST_F(TextLayoutTest, EveryFormatChangeLeavesTheTextsBoxAroundItsLetters)
{
    const auto expectBoxAroundLetters = [](const CZM_TalvoObjectGroupText& text, const char* change) {
        // Line breaks have no outline and no box.
        CZM_Bounds letters = text.GetGlyph(0)->GetTightBox();
        for (int i = 1; i < text.GetGlyphCount(); ++i)
            if (text.GetGlyph(i)->GetPathList().GetNodeCount() > 0)
                letters.Unite(text.GetGlyph(i)->GetTightBox());
        const CZM_Bounds& box = text.GetTightBox();
        EXPECT_NEAR(box.left, letters.left, 1e-6) << change;
        EXPECT_NEAR(box.top, letters.top, 1e-6) << change;
        EXPECT_NEAR(box.right, letters.right, 1e-6) << change;
        EXPECT_NEAR(box.bottom, letters.bottom, 1e-6) << change;
    };
    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nA\nBBA");
    text.Translate(2.0, 2.7, CZM_TransformFlags::Store);
    expectBoxAroundLetters(text, "moved");
    const std::pair<const char*, std::function<void()>> changes[] = {
        {"centre", [&] { text.SetJustification(CZM_TextJustification::Centre); }},
        {"right", [&] { text.SetJustification(CZM_TextJustification::Right); }},
        {"full", [&] { text.SetJustification(CZM_TextJustification::Full); }},
        {"line spacing", [&] { (void)text.SetLineSpacing(0.5); }},
        {"left", [&] { text.SetJustification(CZM_TextJustification::Left); }},
    };
    for (const auto& [name, change] : changes) {
        change();
        expectBoxAroundLetters(text, name);
    }
}

TEST_F(TextLayoutTest, FullJustificationSpreadsLettersOrWidensSpaces)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AAA\nAB");
    text.SetJustification(CZM_TextJustification::Full);
    // One word: widening spaces leaves it; spreading letters fills the target width.
    EXPECT_NEAR(text.GetGlyph(5)->GetSpacingOffset().x, 0.0, 1e-9);
    CZM_TalvoFullJustifySettings spread;
    spread.mode = CZM_FullJustifyMode::SpreadLetters;
    text.SetFullJustifySettings(spread);
    // Target 0.6 + 0.6 + 0.6 = 1.8; line 2 measures 0.6 + 0.5 = 1.1: B moves 0.7 to the right.
    EXPECT_NEAR(text.GetFullJustifySettings().targetWidth, 1.8, 1e-12);
    EXPECT_NEAR(text.GetGlyph(5)->GetSpacingOffset().x, 0.7 * 96.0, 1e-9);
    EXPECT_NEAR(text.GetGlyph(4)->GetSpacingOffset().x, 0.0, 1e-9);

    // Two words narrower than the target by less than the allowance: only the space widens.
    CZM_TalvoObjectGroupText words;
    Type(words, "AAAA\nA A");
    words.SetJustification(CZM_TextJustification::Full);
    const double target = words.GetMaxLineWidth();
    const double line2 = 0.6 + 0.25 + 0.6;
    EXPECT_NEAR(words.GetGlyph(5)->GetSpacingOffset().x, 0.0, 1e-9);
    EXPECT_NEAR(words.GetGlyph(6)->GetSpacingOffset().x, 0.0, 1e-9);
    EXPECT_NEAR(words.GetGlyph(7)->GetSpacingOffset().x / 96.0 + line2, target, 1e-9);
}

TEST_F(TextLayoutTest, RangeSettersChangeTheSelectionAndMoveTheRestOfTheLine)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nA");
    // The caret at the end with no selection: nothing changes.
    const double x1 = X(*text.GetGlyph(1));
    EXPECT_TRUE(text.SetFontSize(3.0, CZM_TextSetFlags::None, false));
    for (int i = 0; i < text.GetGlyphCount(); ++i)
        EXPECT_EQ(text.GetGlyph(i)->GetSize(), 1.0);

    // Doubling A pushes B by A's advance and moves line 2 down by the growth of line 1 below
    // its baseline (descent and leading); line 1 itself stays.
    const double line2 = Baseline(*text.GetGlyph(3));
    text.SetSelection(0, 1);
    EXPECT_TRUE(text.SetFontSize(2.0, CZM_TextSetFlags::None, false));
    EXPECT_EQ(text.GetGlyph(0)->GetSize(), 2.0);
    EXPECT_NEAR(X(*text.GetGlyph(1)), x1 + 0.6 * 96.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(0)), 0.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(1)), 0.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(3)), line2 + 1.3 * 96.0, 1e-9);
    EXPECT_EQ(X(*text.GetGlyph(3)), 0.0);

    // Width and tracking: the pass of justification runs unless flag 2 asks it not to.
    text.SetJustification(CZM_TextJustification::Right);
    const double offset = text.GetGlyph(3)->GetJustifyOffset().x;
    text.SetSelection(3, 4);
    EXPECT_TRUE(text.SetCharWidth(2.0, CZM_TextSetFlags::NoJustify, false));
    EXPECT_EQ(text.GetGlyph(3)->GetJustifyOffset().x, offset);
    EXPECT_TRUE(text.SetCharWidth(2.0, CZM_TextSetFlags::None, false));
    EXPECT_EQ(text.GetGlyph(3)->GetJustifyOffset().x, offset);
    EXPECT_TRUE(text.SetTracking(2.0, true));
    EXPECT_NEAR(X(*text.GetGlyph(1)), 2.0 * (1.2 * 96.0), 1e-9);
    EXPECT_NE(text.GetGlyph(3)->GetJustifyOffset().x, offset);
}

TEST_F(TextLayoutTest, FontSubstitutionChangesRunsOfTheNamedFont)
{
    const auto other = MakeTestFont(dir_.path(), "other.ttf", "Marlo Other");
    const auto third = MakeTestFont(dir_.path(), "third.ttf", "Marlo Third");
    CZM_TalvoFont y;
    CZM_TalvoFont z;
    ASSERT_TRUE(y.SetFromFile(other));
    ASSERT_TRUE(z.SetFromFile(third));

    CZM_TalvoObjectGroupText text;
    Type(text, "AAAA");
    text.SetSelection(2, 3);
    ASSERT_TRUE(text.SetFont(y, nullptr, false));
    text.SetCaret(4);
    const CZM_FontSubstitutions none;
    EXPECT_FALSE(text.ApplyFontSubstitutions(none));
    EXPECT_EQ(text.GetCaretIndex(), 4);

    const CZM_FontSubstitutions table {{"Marlo Test Regular", &z}};
    EXPECT_TRUE(text.ApplyFontSubstitutions(table));
    const std::vector<std::string_view> names {
        text.GetGlyph(0)->GetLibraryName(), text.GetGlyph(1)->GetLibraryName(),
        text.GetGlyph(2)->GetLibraryName(), text.GetGlyph(3)->GetLibraryName()};
    EXPECT_EQ(names,
              (std::vector<std::string_view> {"Marlo Third Regular", "Marlo Third Regular",
                                              "Marlo Other Regular", "Marlo Third Regular"}));
    EXPECT_EQ(text.GetCaretIndex(), 0);
    EXPECT_EQ(text.GetSelectionEnd(), 0);
}

TEST_F(TextLayoutTest, ClonesKeepLinesJustificationAndSpacing)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nA");
    text.SetJustification(CZM_TextJustification::Right);
    text.SetLineSpacing(0.5);
    text.SelectAll();
    const auto clone = text.Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
    auto& copy = static_cast<CZM_TalvoObjectGroupText&>(*clone);
    EXPECT_FALSE(copy.GetCaretFlag());
    EXPECT_EQ(copy.GetJustification(), CZM_TextJustification::Right);
    EXPECT_EQ(copy.GetLineSpacing(), 0.5);
    ASSERT_EQ(copy.GetGlyphCount(), 4);
    EXPECT_EQ(Lines(copy), Lines(text));
    // The next edit lays the copy out as the source.
    copy.SetCaret(4);
    Type(copy, "B");
    text.SetCaret(4);
    Type(text, "B");
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(Baseline(*copy.GetGlyph(i)), Baseline(*text.GetGlyph(i)), 1e-9) << i;
        EXPECT_NEAR(copy.GetGlyph(i)->GetLeft(), text.GetGlyph(i)->GetLeft(), 1e-9) << i;
    }
}

TEST_F(TextLayoutTest, AsADrawingObjectTheTextKeepsItsMatrixAndColoursItsGlyphs)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB");
    const CZM_Bounds before = text.GetGlyph(1)->GetTightBox();
    text.ApplyMatrix(CZM_Matrix::Translation(96.0, 0.0), CZM_TransformFlags::Store);
    EXPECT_EQ(text.GetGlyph(1)->GetTightBox().left, before.left);
    EXPECT_EQ(text.GetMatrix().m[2][0], 96.0);
    // The next change shows the matrix on every glyph.
    text.SetJustification(CZM_TextJustification::Centre);
    EXPECT_NEAR(text.GetGlyph(1)->GetTightBox().left, before.left + 96.0, 1e-9);

    text.SetFillColor(0xFF0000FF);
    for (int i = 0; i < text.GetGlyphCount(); ++i) {
        std::uint32_t color = 0;
        EXPECT_EQ(text.GetGlyph(i)->GetFillColor(color), CZM_QueryAnswer::Same);
        EXPECT_EQ(color, 0xFF0000FFu);
    }
    text.SetCaret(1);
    text.SetSelected(false, false);
    EXPECT_EQ(text.GetCaretIndex(), 0);
    EXPECT_EQ(text.InsertChild(MakeTestShapeForText(), 0), nullptr);
}

TEST_F(TextLayoutTest, ARefreshDuringAMoveLeavesTheLettersRampsWhereRestoreFindsThem)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB");
    CZM_TalvoGradient fill;
    const CZM_Bounds box = text.GetTightBox();
    ASSERT_TRUE(text.SetFillGradient(&fill, &box));
    const CZM_TalvoGradient& ramp = *text.GetGlyph(1)->GetFillGradient();
    const CZM_TalvoGradient::PointSet start = ramp.GetCurrentPoints();
    text.SaveTransform();
    text.Translate(0.5, 0, CZM_TransformFlags::Store);
    // The refresh a move makes of the matrices before it starts, twice, as a second preview does.
    text.ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
    text.ReapplyTransform(CZM_TransformFlags::MatrixOnly | CZM_TransformFlags::NoPropagate);
    EXPECT_EQ(ramp.GetCurrentPoints().a.x, start.a.x + 48);
    text.RestoreTransform();
    EXPECT_TRUE(ramp.GetCurrentPoints() == start) << "back where the save found it";
}

TEST_F(TextLayoutTest, GlyphNodeMarkersAndHiddenGlyphsFollowTheDrawFlags)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB");
    text.SetFillColor(0xFF0000FF);
    const auto paint = [&text](CZM_DrawFlags flags) {
        CZM_DrawContext context;
        EXPECT_TRUE(context.Create(200, 100, CZM_SurfaceKind::Argb32));
        context.PaintColor(0xFFFFFFFF);
        text.Draw(context, flags, 0, 0);
        return std::vector<std::uint8_t>(context.GetPixels().begin(), context.GetPixels().end());
    };
    text.Translate(0.2, 0.9, CZM_TransformFlags::Store);
    const auto filled = paint(CZM_DrawFlags::Fill);
    ASSERT_NE(filled, paint(CZM_DrawFlags::None));
    EXPECT_EQ(paint(CZM_DrawFlags::Fill | CZM_DrawFlags::NodeMarkers), filled);
    EXPECT_NE(paint(CZM_DrawFlags::Fill | CZM_DrawFlags::NodeMarkers | CZM_DrawFlags::GlyphNodeMarkers),
              filled);

    // The text's own visibility is not asked; a hidden glyph is left out.
    text.SetVisible(false);
    text.GetGlyph(0)->SetVisible(true);
    text.GetGlyph(1)->SetVisible(true);
    EXPECT_EQ(paint(CZM_DrawFlags::Fill), filled);
    text.GetGlyph(1)->SetVisible(false);
    EXPECT_NE(paint(CZM_DrawFlags::Fill), filled);
    EXPECT_EQ(paint(CZM_DrawFlags::Fill | CZM_DrawFlags::DrawHidden), filled);
}

}  // namespace
