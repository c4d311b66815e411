#include "objects/object_dash.h"

#include "objects/styles/stroke_style.h"

#include "object_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using marlo::test::MakeRect;

namespace {

CZM_TalvoStrokeStyle Style(std::initializer_list<double> lengths)
{
    CZM_TalvoStrokeStyle::Lengths all {};
    std::copy(lengths.begin(), lengths.end(), all.begin());
    return CZM_TalvoStrokeStyle(all);
}

/// Each piece as "x0,y0>x1,y1" from its first to its last node (whole units).
std::vector<std::string> Pieces(const CZM_TalvoObject& dash)
{
    std::vector<std::string> pieces;
    const CZM_TalvoPathList& paths = dash.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        const CZM_TalvoPath* path = paths.GetPath(i);
        const CZM_TalvoPathNode* a = path->GetFirstNode();
        const CZM_TalvoPathNode* b = path->GetLastNode();
        auto text = [](double v) { return std::to_string(static_cast<int>(std::lround(v))); };
        pieces.push_back(text(a->x) + "," + text(a->y) + ">" + text(b->x) + "," + text(b->y));
    }
    return pieces;
}

std::unique_ptr<CZM_TalvoObjectShape> MakeOpenLines(std::initializer_list<std::array<double, 4>> lines)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    for (const auto& line : lines) {
        shape->GetPathList().MoveTo(line[0], line[1], CZM_PathEnd::AsIs);
        shape->GetPathList().LineTo(line[2], line[3]);
    }
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    return shape;
}

TEST(ObjectDash, CutsARectangleIntoPiecesThatRestartAtEveryCorner)
{
    auto rect = MakeRect(0, 0, 20, 10);
    const CZM_TalvoStrokeStyle style = Style({8, 4});
    rect->SetDashStyle(&style);
    rect->SetCutDrawType(CZM_CutDrawType::Draw);
    rect->SetTool(2);
    CZM_TalvoObjectDash dash;
    ASSERT_TRUE(dash.BuildFromObject(rect.get()));
    // The second dash of the top side ends at the corner; the dash that would run on down the
    // bottom side's corner is split into 6 + 2; the closing gap ends at the start node.
    EXPECT_EQ(Pieces(dash),
              (std::vector<std::string> {"0,0>8,0", "12,0>20,0", "20,4>20,10", "20,10>18,10", "14,10>6,10",
                                         "2,10>0,10", "0,10>0,4"}));
    EXPECT_EQ(dash.GetKind(), CZM_ObjectKind::Dash);
    EXPECT_EQ(dash.GetSource(), rect.get());
    EXPECT_EQ(dash.GetDecorationOwner(), rect.get());
    CZM_CutDrawType cutDraw = CZM_CutDrawType::Cut;
    int tool = 0;
    dash.GetCutDrawType(cutDraw);
    dash.GetTool(tool);
    EXPECT_EQ(cutDraw, CZM_CutDrawType::Draw);
    EXPECT_EQ(tool, 2);
    EXPECT_FALSE(dash.IsSelected());
    rect->SetSelected(true, false);
    EXPECT_TRUE(dash.IsSelected());

    // Pieces follow the outline's current points: rebuilt after a move, they move with it.
    rect->Translate(1.0, 0.5, CZM_TransformFlags::None);  // inches
    ASSERT_TRUE(dash.BuildFromObject(rect.get()));
    EXPECT_EQ(Pieces(dash).front(), "96,48>104,48");
}

TEST(ObjectDash, PatternsRestartOnEveryOutlineAndPairALoneDash)
{
    auto lines = MakeOpenLines({{0, 0, 23, 0}, {0, 20, 23, 20}});
    const CZM_TalvoStrokeStyle lone = Style({5});
    const CZM_TalvoStrokeStyle paired = Style({5, 5});
    CZM_TalvoObjectDash dash;
    const std::vector<std::string> expected {"0,0>5,0",   "10,0>15,0",   "20,0>23,0",
                                             "0,20>5,20", "10,20>15,20", "20,20>23,20"};
    for (const CZM_TalvoStrokeStyle* style : {&lone, &paired}) {
        lines->SetDashStyle(style);
        ASSERT_TRUE(dash.BuildFromObject(lines.get()));
        EXPECT_EQ(Pieces(dash), expected);
    }
}

TEST(ObjectDash, EveryOutlineStartsTheOffsetIntoThePattern)
{
    // Dash 8, gap 4 along 30 units, on two outlines: an offset in a dash shortens the first
    // dash, one in the gap starts with the rest of the gap; negative and long offsets wrap.
    auto lines = MakeOpenLines({{0, 0, 30, 0}, {0, 10, 30, 10}});
    const struct {
        double offset;
        std::vector<std::string> first;  // the pieces of the first outline
    } cases[] = {
        {0, {"0,0>8,0", "12,0>20,0", "24,0>30,0"}},   {2, {"0,0>6,0", "10,0>18,0", "22,0>30,0"}},
        {10, {"2,0>10,0", "14,0>22,0", "26,0>30,0"}}, {-2, {"2,0>10,0", "14,0>22,0", "26,0>30,0"}},
        {26, {"0,0>6,0", "10,0>18,0", "22,0>30,0"}},
    };
    for (const auto& c : cases) {
        const CZM_TalvoStrokeStyle style(CZM_TalvoStrokeStyle::Lengths {8, 4}, c.offset);
        lines->SetDashStyle(&style);
        CZM_TalvoObjectDash dash;
        ASSERT_TRUE(dash.BuildFromObject(lines.get())) << c.offset;
        const std::vector<std::string> pieces = Pieces(dash);
        ASSERT_EQ(pieces.size(), 2 * c.first.size()) << c.offset;
        for (std::size_t i = 0; i < c.first.size(); ++i) {
            EXPECT_EQ(pieces[i], c.first[i]) << c.offset;
            std::string second = c.first[i];
            for (std::size_t at = second.find(",0"); at != std::string::npos; at = second.find(",0", at + 3))
                second.replace(at, 2, ",10");
            EXPECT_EQ(pieces[c.first.size() + i], second) << c.offset;
        }
    }
}

TEST(ObjectDash, EachQuarterOfACircleEndsTheDashAtItsEndNode)
{
    // A circle of radius 48 from four cubics; each quarter is about 75.4 units long.
    constexpr double r = 48.0;
    constexpr double k = 0.5522847498 * r;
    auto circle = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = circle->GetPathList();
    paths.MoveTo(r, 0, CZM_PathEnd::AsIs);
    paths.CurveTo(r, k, k, r, 0, r);
    paths.CurveTo(-k, r, -r, k, -r, 0);
    paths.CurveTo(-r, -k, -k, -r, 0, -r);
    paths.CurveTo(k, -r, r, -k, r, 0);
    paths.EndPath(CZM_PathEnd::Close);
    const CZM_TalvoStrokeStyle style = Style({100, 10});
    circle->SetDashStyle(&style);
    CZM_TalvoObjectDash dash;
    ASSERT_TRUE(dash.BuildFromObject(circle.get()));

    // Quarter 1: one whole dash. Quarter 2: a gap of 10, then a dash to its end. Quarter 3: the
    // rest of that dash, a gap, a new dash. Quarter 4: the rest of it, then a gap to the end.
    const std::vector<std::string> pieces = Pieces(dash);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[0], "48,0>0,48");
    EXPECT_NE(pieces[1].substr(0, 4), "0,48");
    EXPECT_EQ(pieces[1].substr(pieces[1].find('>')), ">-48,0");
    EXPECT_EQ(pieces[2].substr(0, pieces[2].find('>')), "-48,0");
    EXPECT_EQ(pieces[4].substr(0, pieces[4].find('>')), "0,-48");
    const CZM_TalvoPathNode* last = dash.GetPathList().GetPath(4)->GetLastNode();
    EXPECT_GT(std::hypot(last->x - r, last->y), 5.0);  // the final gap reaches the start node
}

TEST(ObjectDash, RefusesSourcesItCannotDashAndKeepsItsPieces)
{
    auto rect = MakeRect(0, 0, 20, 10);
    const CZM_TalvoStrokeStyle good = Style({8, 4});
    rect->SetDashStyle(&good);
    CZM_TalvoObjectDash dash;
    ASSERT_TRUE(dash.BuildFromObject(rect.get()));
    const std::vector<std::string> built = Pieces(dash);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        CZM_TalvoStrokeStyle style;
    };
    const Case cases[] = {
        {"negative dash", Style({-6, 6})}, {"negative gap", Style({6, -6})},  {"tiny dash", Style({1e-9, 6})},
        {"huge dash", Style({1e9, 6})},    {"not a number", Style({nan, 6})},
    };
    for (const Case& c : cases) {
        rect->SetDashStyle(&c.style);
        EXPECT_FALSE(dash.BuildFromObject(rect.get())) << c.name;
        EXPECT_EQ(Pieces(dash), built) << c.name;
    }
    rect->SetDashStyle(nullptr);
    EXPECT_FALSE(dash.BuildFromObject(rect.get()));
    EXPECT_FALSE(dash.BuildFromObject(nullptr));
    EXPECT_EQ(Pieces(dash), built);
}

}  // namespace

namespace {

TEST(ObjectDashOwner, KeepsOneDashObjectThatFollowsTheOutlineAtEachRebuild)
{
    auto rect = MakeRect(0, 0, 20, 10);
    const CZM_TalvoStrokeStyle dashed = Style({8, 4});
    const CZM_TalvoStrokeStyle solid = Style({});
    rect->SetDashStyle(&dashed, false);
    EXPECT_EQ(rect->GetDashObject(), nullptr);
    rect->SetDashStyle(&dashed, true);
    ASSERT_NE(rect->GetDashObject(), nullptr);
    EXPECT_EQ(rect->GetDashObject()->GetDecorationOwner(), rect.get());
    EXPECT_EQ(Pieces(*rect->GetDashObject()).front(), "0,0>8,0");

    // Cut right after a move: the rebuild starts from where the outline is now.
    rect->Translate(1.0, 0.0, CZM_TransformFlags::Store);
    std::vector<std::unique_ptr<CZM_TalvoObject>> exported;
    ASSERT_TRUE(rect->BuildDashObjects(&exported));
    EXPECT_EQ(Pieces(*rect->GetDashObject()).front(), "96,0>104,0");
    ASSERT_EQ(exported.size(), 1u);
    EXPECT_NE(exported.front().get(), rect->GetDashObject());
    EXPECT_EQ(Pieces(*exported.front()), Pieces(*rect->GetDashObject()));

    rect->SetDashStyle(nullptr);  // no style: the pieces stay until the next rebuild
    EXPECT_NE(rect->GetDashObject(), nullptr);
    EXPECT_FALSE(rect->BuildDashObjects(nullptr));
    EXPECT_EQ(rect->GetDashObject(), nullptr);

    rect->SetDashStyle(&dashed, true);
    rect->SetDashStyle(&solid, true);
    EXPECT_EQ(rect->GetDashObject(), nullptr);
    EXPECT_FALSE(rect->HasDash());

    rect->SetDashStyle(&dashed, true);
    std::unique_ptr<CZM_TalvoObject> taken = rect->DetachDashObject();
    EXPECT_NE(taken, nullptr);
    EXPECT_EQ(rect->GetDashObject(), nullptr);

    rect->SetDashStyle(&dashed, true);
    rect->SetWeld(true);
    EXPECT_FALSE(rect->BuildDashObjects(nullptr));  // welded outlines are cut as one, undashed
    EXPECT_EQ(rect->GetDashObject(), nullptr);
}

}  // namespace
