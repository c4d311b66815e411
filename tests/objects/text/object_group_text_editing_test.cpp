#include "objects/text/text_format.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

/// Keeps deleted glyphs as an undo action would, in the order they are handed over.
class KeptGlyphs : public CZM_TalvoGlyphUndo {
public:
    void RecordDeleteGlyph(CZM_TalvoObjectGroupText& /*text*/, int index,
                           std::unique_ptr<CZM_TalvoObjectGlyph> glyph) override
    {
        kept.push_back({index, std::move(glyph)});
    }
    struct Kept {
        int index;
        std::unique_ptr<CZM_TalvoObjectGlyph> glyph;
    };
    std::vector<Kept> kept;
};

/// Records the insertion point moves.
class Point : public CZM_TalvoTextInsertionPoint {
public:
    bool Get(const CZM_TalvoObject& /*text*/, CZM_PointD& out) const override
    {
        out = at;
        return true;
    }
    void Move(const CZM_TalvoObject& /*text*/, double dx, double dy) override
    {
        at.x += dx;
        at.y += dy;
    }
    CZM_PointD at {2.0, 3.0};
};

class TextEditingTest : public marlo::test::TextFixture {
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        CZM_TalvoTextInsertionPoint::Install(&point_);
    }
    void TearDown() override { CZM_TalvoTextInsertionPoint::Install(nullptr); }

    std::string Codes(const CZM_TalvoObjectGroupText& text) const
    {
        std::string codes;
        for (int i = 0; i < text.GetGlyphCount(); ++i)
            codes.push_back(static_cast<char>(text.GetGlyph(i)->GetCode()));
        return codes;
    }
    std::vector<int> Lines(const CZM_TalvoObjectGroupText& text) const
    {
        std::vector<int> lines;
        for (int i = 0; i < text.GetGlyphCount(); ++i)
            lines.push_back(text.GetGlyph(i)->GetLine());
        return lines;
    }

    Point point_;
};

TEST_F(TextEditingTest, ABreakInTheMiddleStartsANewLineAndBackspaceJoinsItAgain)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "ABAB\nA");
    const double line2 = Baseline(*text.GetGlyph(5));
    text.SetCaret(2);
    Type(text, "\n");
    EXPECT_EQ(Codes(text), "AB\nAB\nA");
    EXPECT_EQ(Lines(text), (std::vector<int> {1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(X(*text.GetGlyph(3)), 0.0);
    EXPECT_NEAR(X(*text.GetGlyph(4)), 0.6 * 96.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(3)), line2, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(6)), 2.0 * line2, 1e-9);

    // Backspace right after the break joins the line to the end of the one before it.
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 1);
    EXPECT_EQ(Codes(text), "ABAB\nA");
    EXPECT_EQ(Lines(text), (std::vector<int> {1, 1, 1, 1, 1, 2}));
    EXPECT_NEAR(X(*text.GetGlyph(2)), 1.3 * 96.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(2)), 0.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(5)), line2, 1e-9);
    EXPECT_EQ(text.GetCaretIndex(), 2);
}

TEST_F(TextEditingTest, DeletingASelectionOverTwoBreaksJoinsItsEnds)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nB\nBA\nA");
    const double line2 = Baseline(*text.GetGlyph(3));
    const auto places = [&text] {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < text.GetGlyphCount(); ++i)
            out.emplace_back(std::round(X(*text.GetGlyph(i)) * 1e6),
                             std::round(Baseline(*text.GetGlyph(i)) * 1e6));
        return out;
    };
    const auto before = places();
    const std::vector<int> lines = Lines(text);
    text.SetSelection(1, 6);  // "B\nB\nB"
    KeptGlyphs undo;
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Forward, &undo), 5);
    EXPECT_EQ(Codes(text), "AA\nA");
    EXPECT_EQ(Lines(text), (std::vector<int> {1, 1, 1, 2}));
    EXPECT_NEAR(X(*text.GetGlyph(1)), 0.6 * 96.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(1)), 0.0, 1e-9);
    EXPECT_NEAR(Baseline(*text.GetGlyph(3)), line2, 1e-9);
    // The last glyph's record comes first, each with the index it had.
    ASSERT_EQ(undo.kept.size(), 5u);
    EXPECT_EQ(undo.kept.front().index, 5);
    EXPECT_EQ(undo.kept.back().index, 1);
    EXPECT_EQ(undo.kept.back().glyph->GetCode(), 'B');
    EXPECT_EQ(undo.kept.back().glyph->GetParent(), nullptr);

    // Undo gives the glyphs back, last record first, through InsertGlyphAsIs: the layout
    // comes back with them.
    for (auto it = undo.kept.rbegin(); it != undo.kept.rend(); ++it) {
        text.SetCaret(it->index);
        ASSERT_TRUE(text.InsertGlyphAsIs(std::move(it->glyph)));
    }
    EXPECT_EQ(Codes(text), "AB\nB\nBA\nA");
    EXPECT_EQ(Lines(text), lines);
    EXPECT_EQ(places(), before);

    // Taking a break out as a child and putting it back (as undo items do) keeps the layout too.
    int index = -1;
    auto taken = text.RemoveChild(text.GetGlyph(2), &index);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(Lines(text), (std::vector<int> {1, 1, 1, 1, 2, 2, 2, 3}));
    ASSERT_NE(text.InsertChild(std::move(taken), index), nullptr);
    EXPECT_EQ(Lines(text), lines);
    EXPECT_EQ(places(), before);
}

TEST_F(TextEditingTest, AGlyphGivenBackWithoutItsLineFindsItFromTheGlyphsBeforeIt)
{
    // Files keep no line numbers: a glyph read back for undo or redo says line 1 wherever it
    // stood. Each glyph of a three-line text, taken out and given back so, lands where it was.
    CZM_TalvoObjectGroupText text;
    Type(text, "AB\nB\nBA");
    const std::vector<int> lines = Lines(text);
    const auto places = [&text] {
        std::vector<std::pair<double, double>> out;
        for (int i = 0; i < text.GetGlyphCount(); ++i)
            out.emplace_back(std::round(X(*text.GetGlyph(i)) * 1e6),
                             std::round(Baseline(*text.GetGlyph(i)) * 1e6));
        return out;
    };
    const auto before = places();
    for (int index = 0; index < text.GetGlyphCount(); ++index) {
        text.SetCaret(index);
        KeptGlyphs undo;
        ASSERT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Forward, &undo), 1) << index;
        std::unique_ptr<CZM_TalvoObjectGlyph> glyph = std::move(undo.kept.front().glyph);
        glyph->SetLine(1);
        text.SetCaret(index);
        ASSERT_TRUE(text.InsertGlyphAsIs(std::move(glyph))) << index;
        EXPECT_EQ(Lines(text), lines) << index;
        EXPECT_EQ(places(), before) << index;
    }
}

TEST_F(TextEditingTest, TypingOverASelectionReplacesIt)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "ABBA");
    text.SetSelection(3, 1);
    KeptGlyphs undo;
    ASSERT_TRUE(text.InsertGlyph(Glyph('a'), &undo));
    EXPECT_EQ(Codes(text), "AaA");
    EXPECT_EQ(undo.kept.size(), 2u);
    EXPECT_EQ(text.GetCaretIndex(), 2);
    EXPECT_NEAR(X(*text.GetGlyph(1)), 0.6 * 96.0, 1e-9);
    EXPECT_NEAR(X(*text.GetGlyph(2)), 1.1 * 96.0, 1e-9);
    EXPECT_FALSE(text.InsertGlyph(nullptr, nullptr));
    EXPECT_FALSE(text.InsertGlyphAsIs(nullptr));
}

TEST_F(TextEditingTest, DeletingPastEitherEndRemovesNothing)
{
    CZM_TalvoObjectGroupText empty;
    EXPECT_EQ(empty.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 0);

    CZM_TalvoObjectGroupText text;
    Type(text, "AB");
    text.SetCaret(0);
    text.ClearModified();
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 0);
    EXPECT_TRUE(text.IsModified());
    text.SetCaret(2);
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Forward, nullptr), 0);
    EXPECT_EQ(text.GetGlyphCount(), 2);
    // Forward delete keeps the caret; the glyph after it moves back.
    text.SetCaret(0);
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Forward, nullptr), 1);
    EXPECT_EQ(Codes(text), "B");
    EXPECT_EQ(X(*text.GetGlyph(0)), 0.0);
    EXPECT_EQ(text.GetCaretIndex(), 0);
}

TEST_F(TextEditingTest, EditsMoveTheInsertionPoint)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB");  // typing itself leaves the point to the page
    EXPECT_EQ(point_.at.x, 2.0);
    text.MoveCaret(-1);
    EXPECT_NEAR(point_.at.x, 2.0 - 0.7, 1e-12);
    EXPECT_EQ(text.GetCaretIndex(), 1);
    text.MoveCaret(1);
    text.MoveCaret(1);  // at the end already
    EXPECT_NEAR(point_.at.x, 2.0, 1e-12);
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 1);
    EXPECT_NEAR(point_.at.x, 2.0 - 0.7, 1e-12);
    ASSERT_TRUE(text.InsertGlyphAsIs(Glyph('B')));
    EXPECT_NEAR(point_.at.x, 2.0, 1e-12);
    {
        // Copies leave it alone.
        const auto copy = text.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
        EXPECT_EQ(static_cast<CZM_TalvoObjectGroupText&>(*copy).GetGlyphCount(), 2);
    }
    EXPECT_NEAR(point_.at.x, 2.0, 1e-12);
}

TEST_F(TextEditingTest, CaretMovesAndClicks)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB");
    text.SetCaret(-5);
    EXPECT_EQ(text.GetCaretIndex(), 0);
    text.SetCaret(5);
    EXPECT_EQ(text.GetCaretIndex(), 2);
    text.MoveCaretUp(false);
    EXPECT_EQ(text.GetCaretIndex(), 0);
    text.MoveCaretDown(false);
    EXPECT_EQ(text.GetCaretIndex(), 2);

    Type(text, "\nBA");
    text.SetCaret(5);  // after line 2's "A"
    text.MoveCaretUp(false);
    EXPECT_EQ(text.GetCaretIndex(), 1);  // line 1's "B" starts left of that "A"
    text.MoveCaretDown(false);
    EXPECT_EQ(text.GetCaretIndex(), 4);

    // Left of the middle of B's cell: before it; right of it: after it. Points in internal units.
    const CZM_TalvoObjectGlyph& b = *text.GetGlyph(1);
    const double y = Y(b) + 10.0;
    EXPECT_EQ(text.SetCaretFromPoint(X(b) + 5.0, y), &b);
    EXPECT_TRUE(text.GetCaretFlag());
    EXPECT_EQ(text.GetCaretIndex(), 1);
    EXPECT_EQ(text.ExtendSelectionToPoint(X(b) + 60.0, y), &b);
    int start = 0;
    int end = 0;
    text.GetSelectionRange(start, end);
    EXPECT_EQ(start, 1);
    EXPECT_EQ(end, 2);
    EXPECT_EQ(text.HitTestSide(X(b) + 60.0, y), 1);
    EXPECT_EQ(text.SetCaretFromPoint(-500.0, -500.0), nullptr);
    EXPECT_EQ(text.GetCaretIndex(), 1);
    EXPECT_EQ(text.GlyphAtPoint(-500.0, -500.0), nullptr);

    CZM_TalvoTextFormat format;
    text.SetSelection(0, 0);
    text.CollectSelectedGlyphs(format);
    EXPECT_EQ(format.GetSize(), 1.0);
}

TEST_F(TextEditingTest, CaretRectangles)
{
    CZM_TalvoObjectGroupText text;
    double x1 = -1, y1 = -1, x2 = -1, y2 = -1;
    text.GetCaretRect(x1, y1, x2, y2);
    EXPECT_EQ(x1, 0.0);
    EXPECT_EQ(y2, 0.0);
    Type(text, "A");
    // The first glyph of a new text notes the insertion point as the fallback caret.
    text.GetCaretRect(x1, y1, x2, y2);
    double ex1 = 0, ey1 = 0, ex2 = 0, ey2 = 0;
    text.GetGlyph(0)->GetCaretEdge(ex1, ey1, ex2, ey2, false);
    EXPECT_EQ(std::vector<double>({x1, y1, x2, y2}), std::vector<double>({ex1, ey1, ex2, ey2}));
    EXPECT_NEAR(ex1, 0.6 * 96.0, 1e-9);

    // A break at the end: the fallback, one line lower than the break's cell.
    Type(text, "\n");
    text.GetCaretRect(x1, y1, x2, y2);
    text.GetGlyph(1)->GetCaretEdge(ex1, ey1, ex2, ey2, true);
    const double h = text.GetGlyph(1)->GetLineHeight() * 96.0;
    EXPECT_NEAR(y1, ey1 + h, 1e-9);
    EXPECT_NEAR(y2, ey1 + 2.0 * h, 1e-9);
    EXPECT_NEAR(x1, 2.0 * 96.0, 1e-9);
}

TEST_F(TextEditingTest, NamesAndPrefixes)
{
    CZM_TalvoObjectGroupText text;
    Type(text, "AB BA");
    EXPECT_EQ(text.GetTextPrefix(0), "AB_BA");
    EXPECT_EQ(text.GetTextPrefix(3), "AB_");
    Type(text, "ABABA");
    text.UpdateNameFromContent();
    EXPECT_EQ(std::string_view(text.GetName()), "AB_BAABA");

    CZM_TalvoObjectGroupText broken;
    Type(broken, "\nA");
    broken.UpdateNameFromContent();
    EXPECT_EQ(std::string_view(broken.GetName()), "_A");
}

}  // namespace

TEST_F(TextEditingTest, TypedGlyphsGrowTheTextsShadow)
{
    CZM_TalvoObjectGroupText text;
    text.SetShadowType(CZM_ShadowCorner::Rounded);
    ASSERT_TRUE(text.SetShadowSize(0.1));
    text.SetStyle(CZM_ObjectStyle::Shadow);
    Type(text, "AB");
    ASSERT_EQ(text.GetGlyphCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CZM_TalvoObjectGlyph& glyph = *text.GetGlyph(i);
        ASSERT_NE(glyph.GetShadowObject(), nullptr);
        const CZM_Bounds own = glyph.GetPathList().GetTightBounds();
        const CZM_Bounds shadow = glyph.GetShadowObject()->GetPathList().GetTightBounds();
        EXPECT_NEAR(own.left - shadow.left, 9.6, 0.5);
        EXPECT_NEAR(shadow.bottom - own.bottom, 9.6, 0.5);
    }
}

TEST_F(TextEditingTest, AnEditShowsTheTextsMatrixThroughEveryGlyphItMoved)
{
    // An edit shows the text's matrix again only through the glyphs it placed or moved: each
    // glyph must then stand where a pass through every glyph would show it. The text is moved
    // and scaled first, so that a glyph left unshown would stand apart. (The lines after the first
    // of a text are laid out again by a little at most keys, so the edits within a line start
    // from one line.)
    const auto typeAt = [this](CZM_TalvoObjectGroupText& text, int at, const char* what) {
        text.SetCaret(at);
        Type(text, what);
    };
    const auto deleteAt = [](CZM_TalvoObjectGroupText& text, int at, CZM_DeleteDirection direction) {
        text.SetCaret(at);
        ASSERT_EQ(text.DeleteGlyphs(direction, nullptr), 1);
    };
    struct Step {
        const char* what;
        const char* start;
        CZM_TextJustification justification;
        std::function<void(CZM_TalvoObjectGroupText&)> edit;
    };
    constexpr const char* kLines = "AB\nBA\nAAB";
    const Step steps[] = {
        {"typed at the end", kLines, CZM_TextJustification::Left, [&](auto& text) { typeAt(text, 99, "A"); }},
        {"typed in a line", "ABBA", CZM_TextJustification::Left, [&](auto& text) { typeAt(text, 1, "B"); }},
        {"a taller letter", kLines, CZM_TextJustification::Left,
         [&](auto& text) {
             text.SetCaret(1);
             ASSERT_TRUE(text.InsertGlyph(Glyph('B', 2.0), nullptr));
         }},
        {"a break in a line", kLines, CZM_TextJustification::Left,
         [&](auto& text) { typeAt(text, 4, "\n"); }},
        {"Backspace at the end", kLines, CZM_TextJustification::Left,
         [&](auto& text) { deleteAt(text, text.GetGlyphCount(), CZM_DeleteDirection::Backward); }},
        {"Backspace in a line", "ABBA", CZM_TextJustification::Left,
         [&](auto& text) { deleteAt(text, 4, CZM_DeleteDirection::Backward); }},
        {"Delete of a break", kLines, CZM_TextJustification::Left,
         [&](auto& text) { deleteAt(text, 2, CZM_DeleteDirection::Forward); }},
        {"a selection over a break typed over", kLines, CZM_TextJustification::Left,
         [&](auto& text) {
             text.SetSelection(1, 5);
             Type(text, "a");
         }},
        {"a glyph given back", "ABBA", CZM_TextJustification::Left,
         [&](auto& text) {
             text.SetCaret(4);
             ASSERT_TRUE(text.InsertGlyphAsIs(Glyph('B')));
         }},
        {"refreshed, typed in a line", "ABBA", CZM_TextJustification::Left,
         [&](auto& text) {
             text.RefreshGeometry(CZM_TransformFlags::NoPropagate);
             typeAt(text, 1, "B");
             text.RefreshGeometry(CZM_TransformFlags::NoPropagate);
         }},
        {"shown moved, then typed at the end", kLines, CZM_TextJustification::Left,
         [&](auto& text) {
             text.Transform(CZM_Matrix::Scaling(2.0, 2.0), CZM_TransformFlags::None);
             typeAt(text, 99, "A");
         }},
        {"centred, typed at the end", kLines, CZM_TextJustification::Centre,
         [&](auto& text) { typeAt(text, 99, "A"); }},
        {"right, Backspace in a line", kLines, CZM_TextJustification::Right,
         [&](auto& text) { deleteAt(text, 3, CZM_DeleteDirection::Backward); }},
    };
    const auto shown = [](const CZM_TalvoObjectGroupText& text) {
        std::vector<CZM_Bounds> boxes;
        for (int i = 0; i < text.GetGlyphCount(); ++i) {
            const CZM_TalvoObjectGlyph& glyph = *text.GetGlyph(i);
            boxes.push_back(glyph.GetTightBox());
            boxes.push_back(glyph.GetHullBox());
            boxes.push_back(glyph.GetHiliteBox().GetHullBox());
        }
        boxes.push_back(text.GetTightBox());
        boxes.push_back(text.GetHullBox());
        return boxes;
    };
    for (const Step& step : steps) {
        CZM_TalvoObjectGroupText text;
        Type(text, step.start);
        text.SetJustification(step.justification);
        text.Transform(CZM_Matrix::Scaling(1.5, 1.25), CZM_TransformFlags::Store);
        text.Translate(2.0, 1.0, CZM_TransformFlags::Store);
        // A first edit after the move, then the step, as a user types on.
        typeAt(text, 99, "a");
        step.edit(text);
        const std::vector<CZM_Bounds> edited = shown(text);
        // Stored, the identity shows the matrix through every glyph.
        text.Transform(CZM_Matrix(), CZM_TransformFlags::Store);
        EXPECT_EQ(edited, shown(text)) << step.what;
    }
}

TEST_F(TextEditingTest, RightToLeftLettersStandTurnedRoundAndTheCaretFollowsThem)
{
    // "A", alef, yod, "B": the Hebrew pair (of two widths) stands turned round between the Latin
    // letters, so that the outlines, which are cut, come left to right as A, yod, alef, B.
    CZM_TalvoObjectGroupText text;
    for (const std::uint16_t code :
         {std::uint16_t {'A'}, std::uint16_t {0x05D0}, std::uint16_t {0x05D9}, std::uint16_t {'B'}})
        ASSERT_TRUE(text.InsertGlyph(Glyph(code), nullptr));
    const auto left = [&](int i) { return text.GetGlyph(i)->GetTightBox().left; };
    const auto right = [&](int i) { return text.GetGlyph(i)->GetTightBox().right; };
    EXPECT_LT(right(0), left(2));
    EXPECT_LT(right(2), left(1) + 1e-6);
    EXPECT_LT(right(1), left(3));

    // The caret after alef stands on alef's left, between the two Hebrew letters; a click on
    // alef's right half puts the caret before alef.
    text.SetCaret(2);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    text.GetCaretRect(x1, y1, x2, y2);
    EXPECT_GT(x1, right(2) - 1e-6);
    EXPECT_LT(x1, left(1) + 1e-6);
    EXPECT_EQ(text.SetCaretFromPoint(
                  right(1) - 1.0,
                  (text.GetGlyph(1)->GetTightBox().top + text.GetGlyph(1)->GetTightBox().bottom) / 2.0),
              text.GetGlyph(1));
    EXPECT_EQ(text.GetCaretIndex(), 1);

    // Glyphs that come in with their places, as a project is read, tell the caret the same.
    CZM_TalvoObjectGroupText read;
    for (int i = 0; i < text.GetGlyphCount(); ++i) {
        auto copy = text.GetGlyph(i)->Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
        auto* glyph = static_cast<CZM_TalvoObjectGlyph*>(copy.release());
        glyph->SetRightToLeft(false);  // as a reader makes it
        ASSERT_TRUE(read.InsertGlyphAsIs(std::unique_ptr<CZM_TalvoObjectGlyph>(glyph)));
    }
    read.SetCaret(2);
    double r1 = 0, r2 = 0, r3 = 0, r4 = 0;
    read.GetCaretRect(r1, r2, r3, r4);
    text.SetCaret(2);
    text.GetCaretRect(x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(r1, x1);

    // The last letter taken out and given back, as undo and redo do, leaves the others as they
    // stood: the glyph comes back with its place, which knows nothing of the turned run.
    CZM_TalvoObjectGroupText tail;
    for (const std::uint16_t code : {std::uint16_t {'A'}, std::uint16_t {0x05D0}, std::uint16_t {0x05D9}})
        ASSERT_TRUE(tail.InsertGlyph(Glyph(code), nullptr));
    std::vector<double> lefts;
    for (int i = 0; i < tail.GetGlyphCount(); ++i)
        lefts.push_back(tail.GetGlyph(i)->GetTightBox().left);
    KeptGlyphs kept;
    ASSERT_EQ(tail.DeleteGlyphs(CZM_DeleteDirection::Backward, &kept), 1);
    ASSERT_EQ(kept.kept.size(), 1u);
    tail.SetCaret(kept.kept[0].index);
    ASSERT_TRUE(tail.InsertGlyphAsIs(std::move(kept.kept[0].glyph)));
    tail.RelayoutOnPath();
    tail.RefreshGeometry(CZM_TransformFlags::NoPropagate);  // as the undo item has it drawn
    for (int i = 0; i < tail.GetGlyphCount(); ++i)
        EXPECT_NEAR(tail.GetGlyph(i)->GetTightBox().left, lefts[static_cast<std::size_t>(i)], 1e-6) << i;

    // Without its Hebrew letters, the line stands as it is typed again.
    text.SetSelection(1, 3);
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 2);
    EXPECT_NEAR(X(*text.GetGlyph(1)), text.GetGlyph(0)->GetAdvanceWidth() * 96.0, 1e-9);
}
