#include "geometry/paths/path.h"
#include "objects/groups/object_group.h"
#include "objects/object_shape.h"
#include "objects/text/object_group_text_arch.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_group_text_vertical.h"
#include "objects/text/object_path.h"
#include "text_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class TextKindsTest : public marlo::test::TextFixture {
protected:
    /// A group on a path over an open polyline (internal units), its text linked and empty.
    CZM_TalvoObjectGroupTextPath* MakeOnPath(CZM_TalvoObjectGroupPath& group,
                                             std::initializer_list<CZM_PointD> line)
    {
        auto source = std::make_unique<CZM_TalvoObjectShape>();
        bool first = true;
        for (const CZM_PointD& p : line) {
            if (first)
                source->GetPathList().MoveTo(p.x, p.y, CZM_PathEnd::AsIs);
            else
                source->GetPathList().LineTo(p.x, p.y);
            first = false;
        }
        source->GetPathList().EndPath(CZM_PathEnd::AsIs);
        EXPECT_TRUE(source->CreatePathObject(false));
        auto* baseline = static_cast<CZM_TalvoObjectPath*>(source->GetLinkedPathObject());
        auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
        EXPECT_TRUE(text->SetPathObject(baseline));
        group.AddChild(std::move(source));
        return static_cast<CZM_TalvoObjectGroupTextPath*>(group.AddChild(std::move(text)));
    }
    /// The baseline point of a glyph on a path: where its origin's baseline lies in the text.
    static CZM_PointD BaselineStart(const CZM_TalvoObjectGlyph& g)
    {
        const double lead = g.GetEmBox().left / 1024.0 * g.GetSize();
        return {X(g) + 96.0 * lead, Y(g) + 96.0 * g.GetAscent()};
    }
};

TEST_F(TextKindsTest, VerticalTextStacksCentredGlyphsOneSizeApart)
{
    CZM_TalvoObjectGroupTextVertical text;
    EXPECT_EQ(text.GetTextKind(), CZM_TextKind::Vertical);
    Type(text, "A");
    Type(text, "B\n", 0.5);
    ASSERT_EQ(text.GetGlyphCount(), 3);
    EXPECT_EQ(Y(*text.GetGlyph(0)), 0.0);
    EXPECT_NEAR(Y(*text.GetGlyph(1)), 96.0, 1e-9);
    EXPECT_NEAR(Y(*text.GetGlyph(2)), 96.0 * 1.5, 1e-9);  // a break takes a cell like any glyph
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(text.GetGlyph(i)->GetLine(), 1);
    EXPECT_NEAR(X(*text.GetGlyph(0)), -96.0 * text.GetGlyph(0)->GetWidth() / 2.0, 1e-9);

    // Typing between glyphs pushes the lower ones down by the new glyph's size.
    text.SetCaret(1);
    Type(text, "A", 2.0);
    EXPECT_NEAR(Y(*text.GetGlyph(2)), 96.0 * 3.0, 1e-9);
    // Growing a glyph moves those below it (and they stay moved when the text shows its matrix).
    text.SetSelection(0, 1);
    EXPECT_TRUE(text.SetFontSize(1.5, CZM_TextSetFlags::None, false));
    EXPECT_NEAR(Y(*text.GetGlyph(1)), 96.0 * 1.5, 1e-9);

    // Deleting a selection of sizes 2.0 and 0.5 lifts the glyphs below by 2.5 inches.
    const double below = Y(*text.GetGlyph(3));
    text.SetSelection(1, 3);
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 2);
    EXPECT_NEAR(Y(*text.GetGlyph(1)), below - 96.0 * 2.5, 1e-9);
    text.SetCaret(0);
    EXPECT_EQ(text.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 0);

    // The caret after the last glyph is the bottom edge of its cell; arrows go to the ends.
    text.SetCaret(2);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    text.GetCaretRect(x1, y1, x2, y2);
    double bx1 = 0, by1 = 0, bx2 = 0, by2 = 0;
    text.GetGlyph(1)->GetCaretEdge(bx1, by1, bx2, by2, false);
    EXPECT_EQ(y1, by1);
    text.MoveCaretUp(false);
    EXPECT_EQ(text.GetCaretIndex(), 0);
    text.MoveCaretDown(false);
    EXPECT_EQ(text.GetCaretIndex(), 2);
}

// An accent typed after its letter in vertical text stands on that letter, as it stands in
// straight text, and takes no cell of its own: the next letter follows one cell below.
TEST_F(TextKindsTest, AMarkInVerticalTextStandsOnItsLetterAsInStraightText)
{
    CZM_TalvoFont sans;
    if (!sans.SetSystemFont("Liberation Sans") || sans.GetSystemFace() == nullptr)
        GTEST_SKIP() << "Liberation Sans is not installed";
    const auto type
        = [&](CZM_TalvoObjectGroupText& text, std::u16string_view characters, CZM_GlyphType kind) {
              for (const char16_t c : characters) {
                  CZM_TalvoGlyphRequest request;
                  request.code = c;
                  request.font = &sans;
                  request.type = kind;
                  auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
                  ASSERT_TRUE(glyph->BuildFromFont(request));
                  ASSERT_TRUE(text.InsertGlyph(std::move(glyph), nullptr));
              }
              text.RefreshGeometry(CZM_TransformFlags::NoPropagate);
          };
    // The accent's outline from its letter's, in the text's units.
    const auto offset = [](const CZM_TalvoObjectGroupText& text) {
        const CZM_Bounds& letter = text.GetGlyph(0)->GetTightBox();
        const CZM_Bounds& mark = text.GetGlyph(1)->GetTightBox();
        return std::pair {mark.left - letter.left, mark.top - letter.top};
    };
    CZM_TalvoObjectGroupText straight;
    type(straight, u"e\u0301x", CZM_GlyphType::Horizontal);
    CZM_TalvoObjectGroupTextVertical column;
    type(column, u"e\u0301x", CZM_GlyphType::Vertical);
    EXPECT_NEAR(offset(column).first, offset(straight).first, 1e-6);
    EXPECT_NEAR(offset(column).second, offset(straight).second, 1e-6);
    EXPECT_NEAR(Y(*column.GetGlyph(2)) - Y(*column.GetGlyph(0)), 96.0, 1e-9);

    // The caret after the accent, and at the end of the column, stands as after its letter
    // alone; Backspace takes the accent alone and leaves the next letter where it stood.
    CZM_TalvoObjectGroupTextVertical alone;
    type(alone, u"ex", CZM_GlyphType::Vertical);
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    alone.SetCaret(1);
    alone.GetCaretRect(x1, y1, x2, y2);
    column.SetCaret(2);
    double c1 = 0, d1 = 0, c2 = 0, d2 = 0;
    column.GetCaretRect(c1, d1, c2, d2);
    EXPECT_NEAR(c1, x1, 1e-6);
    EXPECT_NEAR(d1, y1, 1e-6);
    CZM_TalvoObjectGroupTextVertical last;
    type(last, u"e\u0301", CZM_GlyphType::Vertical);
    alone.SetCaret(1);
    (void)alone.DeleteGlyphs(CZM_DeleteDirection::Forward, nullptr);
    alone.GetCaretRect(x1, y1, x2, y2);
    last.GetCaretRect(c1, d1, c2, d2);
    EXPECT_NEAR(c1, x1, 1e-6);
    EXPECT_NEAR(d1, y1, 1e-6);
    const double below = Y(*column.GetGlyph(2));
    EXPECT_EQ(column.DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 1);
    EXPECT_NEAR(Y(*column.GetGlyph(1)), below, 1e-9);

    // A larger size moves the letters below by the letters' cells alone.
    CZM_TalvoObjectGroupTextVertical sized;
    type(sized, u"e\u0301x", CZM_GlyphType::Vertical);
    EXPECT_TRUE(sized.SetFontSize(2.0, CZM_TextSetFlags::None, true));
    EXPECT_NEAR(Y(*sized.GetGlyph(2)) - Y(*sized.GetGlyph(0)), 2.0 * 96.0, 1e-9);
}

TEST_F(TextKindsTest, BaselineGivesPointsAlongItsLength)
{
    CZM_TalvoObjectGroupPath group;
    MakeOnPath(group, {{0, 0}, {100, 0}, {100, 50}});
    auto* baseline = static_cast<CZM_TalvoObjectPath*>(group.GetPathObject()->GetLinkedPathObject());
    EXPECT_FALSE(baseline->CanBeCut());
    CZM_PointD at;
    CZM_PointD end;
    ASSERT_TRUE(baseline->GetPointAtLength(0.0, at, end));
    EXPECT_EQ(at, (CZM_PointD {0, 0}));
    ASSERT_TRUE(baseline->GetPointAtLength(120.0, at, end));
    EXPECT_EQ(at, (CZM_PointD {100, 20}));
    EXPECT_EQ(end, (CZM_PointD {100, 50}));
    ASSERT_TRUE(baseline->GetPointAtLength(1000.0, at, end));
    EXPECT_EQ(at, (CZM_PointD {100, 49}));

    double length = 0.0;
    EXPECT_TRUE(baseline->MeasureToNearestPoint({102.0 / 96.0, 30.0 / 96.0}, length));
    EXPECT_NEAR(length, 130.0, 1e-9);
    EXPECT_FALSE(baseline->MeasureToNearestPoint({50.0 / 96.0, 5.0 / 96.0}, length));

    // A curve is cut into pieces of about five units; two outlines make no baseline.
    CZM_TalvoObjectShape arc;
    arc.GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    arc.GetPathList().CurveTo(0, 50, 100, 50, 100, 0);
    arc.GetPathList().EndPath(CZM_PathEnd::AsIs);
    CZM_TalvoObjectPath curve;
    ASSERT_TRUE(curve.BuildFromObject(&arc));
    const auto& nodes = curve.GetPathList().Paths().front()->Nodes();
    EXPECT_GT(nodes.size(), 25u);
    EXPECT_EQ(nodes.back()->Point(), (CZM_PointD {100, 0}));
    // A curve far beyond any mat still makes a bounded baseline.
    CZM_TalvoObjectShape huge;
    huge.GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    huge.GetPathList().CurveTo(0, 1e12, 1e12, 1e12, 1e12, 0);
    huge.GetPathList().EndPath(CZM_PathEnd::AsIs);
    CZM_TalvoObjectPath far;
    ASSERT_TRUE(far.BuildFromObject(&huge));
    EXPECT_LE(far.GetPathList().GetNodeCount(), 100001);
    arc.GetPathList().MoveTo(0, 100, CZM_PathEnd::AsIs);
    arc.GetPathList().LineTo(10, 100);
    arc.GetPathList().EndPath(CZM_PathEnd::AsIs);
    EXPECT_FALSE(curve.BuildFromObject(&arc));
    EXPECT_EQ(curve.GetPathList().GetPathCount(), 0);
}

TEST_F(TextKindsTest, TextOnAPathFollowsItsBaseline)
{
    struct Case {
        CZM_PointD from, to;
        double angle;
    };
    for (const Case c :
         {Case {{0, 0}, {960, 0}, 0.0}, Case {{960, 0}, {0, 0}, 180.0}, Case {{0, 0}, {0, 960}, 90.0}}) {
        CZM_TalvoObjectGroupPath group;
        CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {c.from, c.to});
        Type(*text, "AB");
        ASSERT_EQ(text->GetGlyphCount(), 2);
        const CZM_TalvoObjectGlyph& a = *text->GetGlyph(0);
        const CZM_TalvoObjectGlyph& b = *text->GetGlyph(1);
        EXPECT_DOUBLE_EQ(a.GetPathAngle(), c.angle);
        EXPECT_DOUBLE_EQ(b.GetPathAngle(), c.angle);
        const double dx = (c.to.x - c.from.x) / 960.0;
        const double dy = (c.to.y - c.from.y) / 960.0;
        const double along = 96.0 * (a.GetAdvanceWidth() + b.GetEmBox().left / 1024.0 * b.GetSize());
        const CZM_PointD start = BaselineStart(b);
        EXPECT_NEAR(start.x, c.from.x + dx * along, 1e-9);
        EXPECT_NEAR(start.y, c.from.y + dy * along, 1e-9);
    }

    // Longer than its baseline: the rest piles up one unit before the end.
    CZM_TalvoObjectGroupPath group;
    CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{0, 0}, {100, 0}});
    Type(*text, "ABAB");
    EXPECT_NEAR(BaselineStart(*text->GetGlyph(3)).x, 99.0, 1e-9);
    EXPECT_NEAR(BaselineStart(*text->GetGlyph(2)).x, 99.0, 1e-9);

    // Offsets: refused below 0, unchanged values change nothing, others relay the glyphs.
    EXPECT_FALSE(text->SetPathOffset(-1.0));
    text->ClearModified();
    EXPECT_TRUE(text->SetPathOffset(0.0));
    EXPECT_FALSE(text->IsModified());
    EXPECT_TRUE(text->SetPathOffset(10.0));
    EXPECT_EQ(text->GetPathOffset(), 10.0);
    EXPECT_NEAR(BaselineStart(*text->GetGlyph(0)).x, 10.0, 1e-9);

    // Deleting a glyph moves the following ones back along the path by its advance.
    text->SetCaret(1);
    EXPECT_EQ(text->DeleteGlyphs(CZM_DeleteDirection::Backward, nullptr), 1);
    const CZM_TalvoObjectGlyph& b = *text->GetGlyph(0);
    EXPECT_EQ(b.GetCode(), 'B');
    EXPECT_NEAR(BaselineStart(b).x, 10.0 + 96.0 * b.GetEmBox().left / 1024.0 * b.GetSize(), 1e-9);

    // A baseline that goes leaves its text unlinked, not pointing at it.
    CZM_TalvoObjectGroupTextPath orphan;
    {
        CZM_TalvoObjectPath gone;
        ASSERT_TRUE(orphan.SetPathObject(&gone));
    }
    EXPECT_EQ(orphan.GetPathObject(), nullptr);
    Type(orphan, "A");
    EXPECT_EQ(orphan.GetGlyph(0)->GetPathAngle(), 0.0);

    CZM_TalvoObjectGroupTextPath unlinked;
    EXPECT_FALSE(unlinked.SetPathObject(nullptr));
    EXPECT_EQ(unlinked.GetPathOffset(), 0.0);
    EXPECT_TRUE(unlinked.SetPathOffset(5.0));
}

TEST_F(TextKindsTest, PendingGlyphsWaitForTheGroupOnThePath)
{
    CZM_TalvoObjectGroupPath group;
    auto source = std::make_unique<CZM_TalvoObjectShape>();
    source->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    source->GetPathList().LineTo(0, 960);
    source->GetPathList().EndPath(CZM_PathEnd::AsIs);
    auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    auto rotated = Glyph('A', 1.0, CZM_GlyphType::OnPath);
    rotated->SetRotation(30.0);
    text->AddPendingGlyph(std::move(rotated));
    text->AddPendingGlyph(Glyph('B', 1.0, CZM_GlyphType::OnPath));
    EXPECT_EQ(text->GetGlyphCount(), 0);
    group.AddChild(std::move(source));
    CZM_TalvoObjectGroupTextPath* placed
        = static_cast<CZM_TalvoObjectGroupTextPath*>(group.AddChild(std::move(text)));
    ASSERT_TRUE(group.RelinkChildren(48.0));
    ASSERT_EQ(placed->GetGlyphCount(), 2);
    EXPECT_EQ(placed->GetPendingCount(), 0);
    EXPECT_EQ(placed->GetPathOffset(), 48.0);
    EXPECT_DOUBLE_EQ(placed->GetGlyph(1)->GetPathAngle(), 90.0);
    EXPECT_EQ(placed->GetGlyph(0)->GetRotation(), 30.0);

    // A copy of the pair follows a copy of the baseline.
    const auto copy = group.Clone(CZM_CloneFlags::Geometry, CZM_PropertyFlags::None);
    auto& pair = static_cast<CZM_TalvoObjectGroupPath&>(*copy);
    ASSERT_NE(pair.GetTextObject(), nullptr);
    EXPECT_NE(pair.GetTextObject()->GetPathObject(), placed->GetPathObject());
    EXPECT_EQ(pair.GetTextObject()->GetPathOffset(), 48.0);
    EXPECT_EQ(pair.GetChild(0), pair.GetPathObject());

    // Moving the pair moves the path; the text stays without a matrix and follows the moved
    // baseline.
    const double before = BaselineStart(*placed->GetGlyph(0)).x;
    group.ApplyMatrix(CZM_Matrix::Translation(96.0, 0.0), CZM_TransformFlags::Store);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(placed->GetMatrix()));
    EXPECT_NEAR(BaselineStart(*placed->GetGlyph(0)).x, before + 96.0, 1e-6);
    EXPECT_NEAR(group.GetPathObject()->GetLeft(), 1.0, 1e-9);

    CZM_TalvoObjectGroupPath lonely;
    lonely.AddChild(Glyph('A'));
    EXPECT_EQ(lonely.Clone(CZM_CloneFlags::None, CZM_PropertyFlags::None), nullptr);
    EXPECT_FALSE(lonely.RelinkChildren(0.0));
}

TEST_F(TextKindsTest, ArcTextTurnsGlyphsByTheirPlaceAlongTheArc)
{
    CZM_TalvoObjectGroupTextArch arc(2.0, CZM_ArchType::OverTop);
    EXPECT_EQ(arc.GetJustification(), CZM_TextJustification::Centre);
    Type(arc, "ABA");
    const auto angles = [&arc] {
        std::vector<double> out;
        for (int i = 0; i < arc.GetGlyphCount(); ++i)
            out.push_back(arc.GetGlyph(i)->GetPathAngle());
        return out;
    };
    const std::vector<double> centred = angles();
    arc.SetJustification(CZM_TextJustification::Left);
    const std::vector<double> left = angles();
    arc.SetJustification(CZM_TextJustification::Right);
    const std::vector<double> right = angles();
    // Centre adds W / 2R, right W / R to each angle (W the straight line's width).
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(right[i] - left[i], 2.0 * (centred[i] - left[i]), 1e-9) << i;
        EXPECT_GT(centred[i] - left[i], 0.0);
    }
    // Glyphs further along turn further (clockwise over the top).
    EXPECT_LT(left[1], left[0]);
    EXPECT_LT(left[2], left[1]);

    // Doubling the radius halves the part of the angle from the place along the text.
    arc.SetJustification(CZM_TextJustification::Left);
    ASSERT_TRUE(arc.SetAngle(10, true));
    const std::vector<double> turned = angles();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(turned[i] - left[i], -10.0, 1e-9);
    ASSERT_TRUE(arc.SetRadius(4.0, true));
    const std::vector<double> wide = angles();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(wide[i] + 10.0, (left[i]) / 2.0, 1e-9) << i;

    // Inside the bottom mirrors the turn.
    arc.SetArchType(CZM_ArchType::InsideBottom, true);
    const std::vector<double> inside = angles();
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(inside[i], -wide[i], 1e-9);

    struct AngleCase {
        int given, stored;
    };
    for (const AngleCase c :
         {AngleCase {725, 5}, AngleCase {-725, -5}, AngleCase {360, 0}, AngleCase {-360, 0}}) {
        EXPECT_TRUE(arc.SetAngle(c.given, false));
        EXPECT_EQ(arc.GetAngle(), c.stored);
    }
    arc.ClearModified();
    EXPECT_TRUE(arc.SetRadius(4.0, true));
    EXPECT_FALSE(arc.IsModified());
    EXPECT_FALSE(arc.SetRadius(0.0, true));
    EXPECT_FALSE(arc.SetRadius(-1.0, true));
    EXPECT_EQ(arc.GetRadius(), 4.0);

    CZM_TalvoObjectGroupTextArch other(1.0, CZM_ArchType::InsideBottom);
    arc.CopyPropertiesTo(other, CZM_PropertyFlags::None);
    EXPECT_EQ(other.GetRadius(), 4.0);
    EXPECT_EQ(other.GetAngle(), arc.GetAngle());
    EXPECT_EQ(other.GetArchType(), CZM_ArchType::InsideBottom);

    // "ot" keeps the straight places editing gives.
    CZM_TalvoObjectGroupTextArch plain(2.0, CZM_ArchType::OutsideTop);
    Type(plain, "AB");
    EXPECT_EQ(plain.GetGlyph(1)->GetPathAngle(), 0.0);
    EXPECT_NEAR(X(*plain.GetGlyph(1)), 0.6 * 96.0, 1e-9);
}

}  // namespace

namespace {

TEST_F(TextKindsTest, ACopyOfAMovedArcTextSitsWhereItsSourceDoes)
{
    for (const CZM_ArchType type :
         {CZM_ArchType::OverTop, CZM_ArchType::InsideBottom, CZM_ArchType::OutsideTop}) {
        CZM_TalvoObjectGroupTextArch arc(2.0, type);
        Type(arc, "AB");
        arc.ApplyMatrix(CZM_Matrix::Translation(0.0, 288.0), CZM_TransformFlags::Store);
        arc.RefreshGeometry(CZM_TransformFlags::None);
        const auto clone = arc.Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
        clone->RefreshGeometry(CZM_TransformFlags::None);
        ASSERT_EQ(clone->GetChildCount(), 2);
        for (int i = 0; i < 2; ++i) {
            const CZM_Bounds source = arc.GetChild(i)->GetTightBox();
            const CZM_Bounds copy = clone->GetChild(i)->GetTightBox();
            EXPECT_NEAR(copy.left, source.left, 1e-6) << static_cast<int>(type) << " glyph " << i;
            EXPECT_NEAR(copy.top, source.top, 1e-6) << static_cast<int>(type) << " glyph " << i;
            EXPECT_NEAR(copy.bottom, source.bottom, 1e-6) << static_cast<int>(type) << " glyph " << i;
        }
    }
}

}  // namespace

namespace {

// The text follows its outline through a reversal and a closing, as it does through a node edit:
// it stands as linking it to the outline afresh (reading it back from a file) lays it.
TEST_F(TextKindsTest, ATextOnAPathFollowsItsOutlineReversedOrClosed)
{
    CZM_TalvoObjectGroupPath group;
    CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{0, 0}, {50, 0}, {50, 50}});
    Type(*text, "ABAB");  // longer than the outline: the last glyphs pile up at its end
    const CZM_TalvoObjectGlyph& first = *text->GetGlyph(0);
    const CZM_TalvoObjectGlyph& last = *text->GetGlyph(3);
    ASSERT_NEAR(BaselineStart(first).x, 0.0, 1e-9);

    group.ReversePaths();
    EXPECT_NEAR(BaselineStart(first).x, 50.0, 1e-6);
    EXPECT_NEAR(BaselineStart(first).y, 50.0, 1e-6);

    const CZM_PointD piled = BaselineStart(last);
    group.CloseOpenPaths();
    const CZM_PointD closed = BaselineStart(last);
    EXPECT_GT(std::hypot(closed.x - piled.x, closed.y - piled.y), 1.0);
    ASSERT_TRUE(group.RelinkChildren(text->GetPathOffset()));
    EXPECT_NEAR(BaselineStart(last).x, closed.x, 1e-6);
    EXPECT_NEAR(BaselineStart(last).y, closed.y, 1e-6);
}

// Moved as a whole, the group holds the move in its matrix: the reversed text stands where it
// stands on the same outline unmoved, moved once, not twice.
TEST_F(TextKindsTest, ATextOnAMovedPathFollowsItsOutlineWhereItShows)
{
    enum class Move { None, Held, PushedIntoMembers };
    const auto reversedGlyph = [&](Move move) {
        CZM_TalvoObjectGroupPath group;
        CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{0, 0}, {480, 0}, {480, 240}});
        Type(*text, "A");
        if (move != Move::None)
            group.Transform(CZM_Matrix::Translation(96, 48), CZM_TransformFlags::Store);
        if (move == Move::PushedIntoMembers)
            group.ReapplyTransform(CZM_TransformFlags::None);  // the members now hold the move
        group.ReversePaths();
        return text->GetGlyph(0)->GetHullBox();
    };
    const CZM_Bounds still = reversedGlyph(Move::None);
    for (const Move move : {Move::Held, Move::PushedIntoMembers}) {
        const CZM_Bounds moved = reversedGlyph(move);
        EXPECT_NEAR(moved.left, still.left + 96.0, 1e-6) << static_cast<int>(move);
        EXPECT_NEAR(moved.top, still.top + 48.0, 1e-6) << static_cast<int>(move);
        EXPECT_NEAR(moved.right, still.right + 96.0, 1e-6) << static_cast<int>(move);
        EXPECT_NEAR(moved.bottom, still.bottom + 48.0, 1e-6) << static_cast<int>(move);
    }
}

}  // namespace

namespace {

// A mirror, a stretch or a turn of the group shows the same letters, in the same places, after a
// refresh and after the matrix went into the members, stored or not. A mirror or a stretch stays
// in the text's own matrix; a turn is laid along the turned outline, each letter turned about the
// point of its baseline that sits on the path.
TEST_F(TextKindsTest, ATransformedTextOnAPathShowsTheSameLettersAfterARefreshOrAPush)
{
    const struct {
        CZM_Matrix matrix;
        bool textKeepsIt;
    } cases[] = {
        {CZM_Matrix::Scaling(-1, 1), true},
        {CZM_Matrix::Scaling(2, 0.5), true},
        {CZM_Matrix::Rotation(30.0), false},
    };
    for (const auto& [matrix, textKeepsIt] : cases) {
        for (const int first : {0, 1, 2}) {
            CZM_TalvoObjectGroupPath group;
            CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{0, 0}, {480, 0}, {480, 240}});
            Type(*text, "AB");
            group.Transform(matrix, CZM_TransformFlags::Store);
            const auto boxes = [&] {
                std::vector<CZM_Bounds> out;
                for (int i = 0; i < text->GetGlyphCount(); ++i)
                    out.push_back(text->GetGlyph(i)->GetTightBox());
                return out;
            };
            std::vector<CZM_Bounds> shown = boxes();
            const auto expectShown = [&](const char* step) {
                const std::vector<CZM_Bounds> now = boxes();
                ASSERT_EQ(now.size(), shown.size());
                for (std::size_t i = 0; i < now.size(); ++i) {
                    EXPECT_NEAR(now[i].left, shown[i].left, 1e-6)
                        << step << " case " << first << " glyph " << i;
                    EXPECT_NEAR(now[i].top, shown[i].top, 1e-6)
                        << step << " case " << first << " glyph " << i;
                    EXPECT_NEAR(now[i].right, shown[i].right, 1e-6)
                        << step << " case " << first << " glyph " << i;
                    EXPECT_NEAR(now[i].bottom, shown[i].bottom, 1e-6)
                        << step << " case " << first << " glyph " << i;
                }
            };
            if (first == 0)
                group.RefitTextToPath();  // a refresh of the group that holds the matrix
            else
                group.ReapplyTransform(first == 1 ? CZM_TransformFlags::None
                                                  : CZM_TransformFlags::StoreNoPropagate);
            expectShown("pushed");
            EXPECT_TRUE(CZM_Matrix::IsIdentity(group.GetMatrix()));
            EXPECT_NE(CZM_Matrix::IsIdentity(text->GetMatrix()), textKeepsIt);
            group.RefitTextToPath();
            expectShown("refreshed");
            text->RelayoutOnPath();
            expectShown("laid out again");
        }
    }
}

// A copy of a flipped or stretched text on a path shows its letters where the source shows them.
TEST_F(TextKindsTest, ACopyOfATransformedTextOnAPathSitsWhereItsSourceDoes)
{
    for (const bool pushed : {false, true}) {
        CZM_TalvoObjectGroupPath group;
        CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{0, 0}, {480, 0}, {480, 240}});
        Type(*text, "AB");
        group.Transform(CZM_Matrix::Scaling(-1.5, 1), CZM_TransformFlags::Store);
        if (pushed)
            group.ReapplyTransform(CZM_TransformFlags::None);  // the members hold the flip
        const auto copy = group.Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
        ASSERT_NE(copy, nullptr);
        const auto* copied = static_cast<const CZM_TalvoObjectGroupPath&>(*copy).GetTextObject();
        ASSERT_NE(copied, nullptr);
        for (int i = 0; i < 2; ++i) {
            const CZM_Bounds& a = text->GetGlyph(i)->GetHullBox();
            const CZM_Bounds& b = copied->GetGlyph(i)->GetHullBox();
            EXPECT_NEAR(b.left, a.left, 1e-6) << pushed << i;
            EXPECT_NEAR(b.top, a.top, 1e-6) << pushed << i;
            EXPECT_NEAR(b.right, a.right, 1e-6) << pushed << i;
            EXPECT_NEAR(b.bottom, a.bottom, 1e-6) << pushed << i;
        }
    }
}

}  // namespace

namespace {

// An arc text's letters are laid in its own frame, which its matrix then maps: laying out a
// stretched arc text again (as typing into it does) leaves every letter where it stood.
TEST_F(TextKindsTest, AStretchedArcTextLaysItsLettersWhereTheyStand)
{
    for (const CZM_ArchType type : {CZM_ArchType::OverTop, CZM_ArchType::InsideBottom}) {
        CZM_TalvoObjectGroupTextArch arc(2.0, type);
        Type(arc, "ABBA");
        arc.Transform(CZM_Matrix::Scaling(3.0, 1.5), CZM_TransformFlags::Store);
        std::vector<CZM_Bounds> stood;
        for (int i = 0; i < arc.GetGlyphCount(); ++i)
            stood.push_back(arc.GetGlyph(i)->GetTightBox());
        arc.Relayout();
        for (int i = 0; i < arc.GetGlyphCount(); ++i) {
            const CZM_Bounds now = arc.GetGlyph(i)->GetTightBox();
            EXPECT_NEAR(now.left, stood[i].left, 1e-6) << static_cast<int>(type) << " glyph " << i;
            EXPECT_NEAR(now.top, stood[i].top, 1e-6) << static_cast<int>(type) << " glyph " << i;
            EXPECT_NEAR(now.right, stood[i].right, 1e-6) << static_cast<int>(type) << " glyph " << i;
            EXPECT_NEAR(now.bottom, stood[i].bottom, 1e-6) << static_cast<int>(type) << " glyph " << i;
        }
    }
}

}  // namespace

namespace {

// A text on a path is laid where its baseline is drawn, as a file read back lays it: reversing
// the path runs the text from the other end, and a group refresh that bakes a turn into the path
// leaves the text no matrix of its own that a later layout would apply once more.
TEST_F(TextKindsTest, ATextOnAPathFollowsItsReversedOrTurnedPath)
{
    CZM_TalvoObjectGroupPath group;
    CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{0, 0}, {960, 0}});
    Type(*text, "AB");
    group.GetPathObject()->ReversePaths();
    EXPECT_DOUBLE_EQ(text->GetGlyph(0)->GetPathAngle(), 180.0);
    EXPECT_GT(BaselineStart(*text->GetGlyph(0)).x, 900.0);

    group.Transform(CZM_Matrix::Rotation(90.0), CZM_TransformFlags::Store);
    group.ReapplyTransform(CZM_TransformFlags::None);
    EXPECT_TRUE(CZM_Matrix::IsIdentity(text->GetMatrix()));
    const CZM_Bounds turned = text->GetGlyph(0)->GetTightBox();
    text->RelayoutOnPath();
    const CZM_Bounds again = text->GetGlyph(0)->GetTightBox();
    EXPECT_NEAR(again.left, turned.left, 1e-6);
    EXPECT_NEAR(again.top, turned.top, 1e-6);
}

}  // namespace

namespace {

// A group on a path whose text became outlines holds a shape and a plain group: a move committed
// into it reaches both, as a plain group's does, so a saved file keeps the shape where it shows.
TEST_F(TextKindsTest, AGroupOnAPathWithoutItsTextCommitsAMoveIntoItsMembers)
{
    CZM_TalvoObjectGroupPath group;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddRectangle(CZM_Bounds {0, 0, 96, 96});
    shape->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoObject* outline = group.AddChild(std::move(shape));
    group.AddChild(std::make_unique<CZM_TalvoObjectGroup>());
    group.Translate(0, 2.5, CZM_TransformFlags::Store);
    group.ApplyMatrix(CZM_Matrix(), CZM_TransformFlags::Commit);
    const CZM_TalvoPathNode* first = outline->GetPathList().GetPath(0)->GetFirstNode();
    EXPECT_NEAR(first->y, 240.0, 1e-9);
    EXPECT_NEAR(first->originalY, 240.0, 1e-9);
}

}  // namespace

namespace {

// A text on a path that no longer follows one lays its letters again on the straight line its
// first letter stands on, where it stands, not at the frame's origin.
TEST_F(TextKindsTest, ATextWithoutItsPathLaysItsLettersOnTheLineOfItsFirst)
{
    CZM_TalvoObjectGroupPath group;
    CZM_TalvoObjectGroupTextPath* text = MakeOnPath(group, {{100, 100}, {400, 400}, {900, 400}});
    Type(*text, "AB");
    const auto points = [](const CZM_TalvoObjectGlyph& g) {
        std::vector<CZM_PointD> out;
        for (const CZM_TalvoPath* path : g.GetPathList().Paths())
            for (int n = 0; n < path->GetNodeCount(); ++n)
                out.push_back(path->GetNode(n)->Point());
        return out;
    };
    const std::vector<CZM_PointD> first = points(*text->GetGlyph(0));
    text->LeavePath();
    Type(*text, "BA");
    text->RelayoutOnPath();

    ASSERT_EQ(text->GetGlyphCount(), 4);
    const std::vector<CZM_PointD> now = points(*text->GetGlyph(0));
    ASSERT_EQ(now.size(), first.size());
    for (std::size_t n = 0; n < now.size(); ++n) {
        EXPECT_NEAR(now[n].x, first[n].x, 1e-9);
        EXPECT_NEAR(now[n].y, first[n].y, 1e-9);
    }
    const CZM_PointD origin = BaselineStart(*text->GetGlyph(0));
    for (int i = 1; i < 4; ++i) {
        const CZM_TalvoObjectGlyph& g = *text->GetGlyph(i);
        EXPECT_NEAR(g.GetPathAngle(), 45.0, 1e-9);
        const CZM_PointD at = BaselineStart(g);
        EXPECT_GT(at.x, origin.x);
        EXPECT_NEAR(at.y - origin.y, at.x - origin.x, 1e-9) << i;
    }
}

}  // namespace

namespace {

// A group on a path inside a plain group takes the plain group's matrix once when it is pushed
// into the members (a fit to the material does so): laying the text along its outline does not
// find the matrix on the group above as well.
TEST_F(TextKindsTest, AGroupOnAPathInAGroupTakesItsMatrixOnce)
{
    auto outer = std::make_unique<CZM_TalvoObjectGroup>();
    auto pair = std::make_unique<CZM_TalvoObjectGroupPath>();
    CZM_TalvoObjectGroupTextPath* text = MakeOnPath(*pair, {{0, 0}, {480, 0}, {480, 240}});
    Type(*text, "AB", 0.5);
    CZM_TalvoObject* source = pair->GetChild(0);
    outer->AddChild(std::move(pair));
    const CZM_Matrix fit = CZM_Matrix::Scaling(0.5, 0.25);
    outer->Transform(fit, CZM_TransformFlags::Store);
    outer->ReapplyTransform(CZM_TransformFlags::None);

    const CZM_TalvoPath& drawn = *source->GetPathList().GetPath(0);
    EXPECT_NEAR(drawn.GetNode(1)->x, 240.0, 1e-9);
    EXPECT_NEAR(drawn.GetNode(2)->y, 60.0, 1e-9);
    const double letter = text->GetGlyph(0)->GetLeft();
    outer->RefreshGeometry(CZM_TransformFlags::None);
    EXPECT_NEAR(drawn.GetNode(1)->x, 240.0, 1e-9);
    EXPECT_NEAR(text->GetGlyph(0)->GetLeft(), letter, 1e-9);
}

}  // namespace
