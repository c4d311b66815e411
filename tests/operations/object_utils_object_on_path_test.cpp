// Copies along a path: where whole copies land and how they turn (against a numpy walk of the
// same outline), how fill mode shares a closed path, alignment and offset across the path in both
// modes, copies past an open path's end, wrapped copies bending round a circle, cropping against
// shapely's areas, welding, and the settings that place nothing.
#include "../document/document_fixtures.h"
#include "../objects/operations/clipping_fixtures.h"
#include "../objects/text/text_fixtures.h"

#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/text/object_group_text_path.h"
#include "objects/text/object_path.h"
#include "operations/object_utils_object_on_path.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

using marlo::test::FilledArea;
using marlo::test::MakeCircle;
using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using Settings = CZM_TalvoObjectOnPathSettings;

constexpr double k = CZM_TalvoObject::kUnitsPerInch;

std::string Number(double value)
{
    char buffer[32];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

/// An open polyline shape through points given in inches.
std::unique_ptr<CZM_TalvoObjectShape> MakeLine(std::initializer_list<CZM_PointD> points)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    bool first = true;
    for (const CZM_PointD& p : points) {
        if (first) {
            shape->GetPathList().MoveTo(p.x * k, p.y * k, CZM_PathEnd::AsIs);
        } else {
            shape->GetPathList().LineTo(p.x * k, p.y * k);
        }
        first = false;
    }
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    return shape;
}

/// The copies of the result, repetition by repetition (the result holds one group per path).
std::vector<const CZM_TalvoObject*> Copies(const CZM_TalvoObject& result)
{
    std::vector<const CZM_TalvoObject*> copies;
    for (const auto& path : result.Children()) {
        for (const auto& repetition : path->Children()) {
            for (const auto& copy : repetition->Children()) {
                copies.push_back(copy.get());
            }
        }
    }
    return copies;
}

int Repetitions(const CZM_TalvoObject* result)
{
    return result == nullptr ? 0 : result->GetChild(0)->GetChildCount();
}

class ObjectOnPathTest : public ::testing::Test, public PageFixture {
protected:
    /// The path object first, then the objects to place.
    std::unique_ptr<CZM_TalvoObject> Place(const Settings& settings)
    {
        CZM_TalvoObjectUtilsObjectOnPath utility;
        page().RenumberObjects();
        for (CZM_TalvoObject* object : inputs) {
            utility.AddObject(object, CZM_LeafFilter::All);
        }
        return utility.Place(settings);
    }

    std::vector<CZM_TalvoObject*> inputs;
};

TEST_F(ObjectOnPathTest, WholeCopiesSitOnThePathAndTurnWithItAsNumpyWalksIt)
{
    CZM_TalvoObject* circle = Add(MakeCircle(3 * k, 3 * k, 2 * k));
    // A small square centred on (0.6, 0.6) in.
    inputs = {circle, Add(MakeRectInches(0.5, 0.5, 0.7, 0.7))};
    const CZM_PointD centre {0.6 * k, 0.6 * k};

    // The reference walks a far finer polyline of the same circle.
    const auto fine = circle->GetPathList().GetPath(0)->CopyFlattened(0.05, 1.0, false);
    ASSERT_NE(fine, nullptr);
    std::string polyline = "[";
    for (const auto& node : fine->Nodes()) {
        polyline += (polyline.size() > 1 ? "," : "") + std::string("[") + Number(node->x) + ","
            + Number(node->y) + "]";
    }
    polyline += "]";

    for (const bool reverse : {false, true}) {
        for (const bool follow : {true, false}) {
            Settings settings;
            settings.repeatCount = 6;
            settings.start = 0.5;
            settings.spacing = 1.3;
            settings.reverse = reverse;
            settings.follow = follow;
            const auto result = Place(settings);
            ASSERT_NE(result, nullptr);
            const auto copies = Copies(*result);
            ASSERT_EQ(copies.size(), 7U);

            // Copy i's centre lies start + i (width + spacing) + width / 2 along the path.
            std::string distances = "[";
            for (int i = 0; i < 7; ++i) {
                distances += (i > 0 ? "," : "") + Number((0.5 + i * (0.2 + 1.3) + 0.1) * k);
            }
            distances += "]";
            marlo::test::TempDir dir;
            ASSERT_TRUE(marlo::test::WriteFileBytes(
                dir / "job.json",
                "{\"polyline\":" + polyline + ",\"closed\":true,\"reverse\":" + (reverse ? "true" : "false")
                    + ",\"distances\":" + distances + "}"));
            std::string output;
            ASSERT_EQ(marlo::test::RunProgram(
                          {"/usr/bin/python3",
                           marlo::test::SourcePath("tests/operations/object_on_path_reference.py").string(),
                           (dir / "job.json").string()},
                          &output),
                      0)
                << output;
            std::istringstream answers(output);
            for (const CZM_TalvoObject* copy : copies) {
                double x = 0, y = 0, dx = 0, dy = 0;
                ASSERT_TRUE(answers >> x >> y >> dx >> dy);
                const CZM_Matrix& m = copy->GetMatrix();
                const CZM_PointD at = m.Map(centre);
                EXPECT_NEAR(at.x, x, 0.3) << reverse << follow;
                EXPECT_NEAR(at.y, y, 0.3) << reverse << follow;
                // The copy's own x axis runs along the path, or stays level without follow.
                const CZM_PointD axis = m.Map({centre.x + 1.0, centre.y}) - at;
                EXPECT_NEAR(axis.x, follow ? dx : 1.0, 0.02) << reverse << follow;
                EXPECT_NEAR(axis.y, follow ? dy : 0.0, 0.02) << reverse << follow;
            }
        }
    }
}

TEST_F(ObjectOnPathTest, FillModeSharesAClosedPathEvenly)
{
    // A square path of side 2.5 in is 10 in long; 1 in copies with 0.5 in gaps fit six times,
    // and the gaps grow to 2/3 in.
    inputs = {Add(MakeRectInches(0, 0, 2.5, 2.5)), Add(MakeRectInches(5, 5, 6, 5.5))};
    Settings settings;
    settings.repeatMode = CZM_RepeatMode::FillPath;
    settings.spacing = 0.5;
    settings.follow = false;
    const auto result = Place(settings);
    ASSERT_EQ(Repetitions(result.get()), 6);
    const auto copies = Copies(*result);
    // The first two lie along the top edge, their centres 1 + 2/3 in apart.
    EXPECT_NEAR(copies[0]->GetCenter().x, 0.5, 1e-6);
    EXPECT_NEAR(copies[1]->GetCenter().x, 0.5 + 1.0 + 2.0 / 3.0, 1e-6);
    EXPECT_NEAR(copies[1]->GetCenter().y, 0.0, 1e-6);
}

TEST_F(ObjectOnPathTest, CountZeroPlacesOneCopyAtTheStart)
{
    inputs = {Add(MakeLine({{0, 1}, {6, 1}})), Add(MakeRectInches(3, 3, 3.5, 4))};
    Settings settings;
    settings.start = 1.25;
    const auto result = Place(settings);
    ASSERT_EQ(Repetitions(result.get()), 1);
    const CZM_TalvoObject* copy = Copies(*result).front();
    EXPECT_NEAR(copy->GetLeft(), 1.25, 1e-9);
    EXPECT_NEAR(copy->GetCenter().y, 1.0, 1e-9);
    EXPECT_NEAR(copy->GetWidth(), 0.5, 1e-9);
}

TEST_F(ObjectOnPathTest, StretchWidensTheCopiesUntilTheyFillThePath)
{
    // Four copies and four gaps of 0.5 in on 10 in: each copy grows to 2 in, its height kept.
    inputs = {Add(MakeLine({{0, 1}, {10, 1}})), Add(MakeRectInches(0, 3, 1, 3.5))};
    for (const bool wrap : {false, true}) {
        Settings settings;
        settings.repeatCount = 3;
        settings.spacing = 0.5;
        settings.stretch = true;
        settings.wrap = wrap;
        const auto result = Place(settings);
        ASSERT_EQ(Repetitions(result.get()), 4) << wrap;
        const auto copies = Copies(*result);
        for (std::size_t i = 0; i < copies.size(); ++i) {
            EXPECT_NEAR(copies[i]->GetWidth(), 2.0, 0.01) << wrap;
            EXPECT_NEAR(copies[i]->GetHeight(), 0.5, 0.01) << wrap;
            EXPECT_NEAR(copies[i]->GetLeft(), 2.5 * static_cast<double>(i), 0.01) << wrap;
        }
    }
}

TEST_F(ObjectOnPathTest, AlignmentAndOffsetMoveCopiesAcrossThePath)
{
    // A level path at y = 5 in walked left to right: the copies' tops face up.
    inputs = {Add(MakeLine({{0, 5}, {8, 5}})), Add(MakeRectInches(1, 1, 2, 2))};
    struct Case {
        bool wrap;
        CZM_PathAlignment alignment;
        double offset;
        double top;  // of the copy, inches
    };
    const Case cases[] = {
        {false, CZM_PathAlignment::TopOnPath, 0.0, 5.0},
        {false, CZM_PathAlignment::CentreOnPath, 0.0, 4.5},
        {false, CZM_PathAlignment::BottomOnPath, 0.0, 4.0},
        {false, CZM_PathAlignment::CentreOnPath, 0.25, 4.25},
        {true, CZM_PathAlignment::TopOnPath, 0.0, 5.0},
        {true, CZM_PathAlignment::CentreOnPath, 0.0, 4.5},
        {true, CZM_PathAlignment::BottomOnPath, 0.0, 4.0},
        {true, CZM_PathAlignment::BottomOnPath, -0.5, 4.5},
    };
    for (const Case& c : cases) {
        Settings settings;
        settings.wrap = c.wrap;
        settings.alignment = c.alignment;
        settings.offset = c.offset;
        settings.start = 2.0;
        const auto result = Place(settings);
        ASSERT_EQ(Repetitions(result.get()), 1) << c.wrap;
        const CZM_TalvoObject* copy = Copies(*result).front();
        EXPECT_NEAR(copy->GetTop(), c.top, 0.01) << c.wrap << static_cast<int>(c.alignment) << c.offset;
        EXPECT_NEAR(copy->GetHeight(), 1.0, 0.01) << c.wrap;
        EXPECT_NEAR(copy->GetLeft(), 2.0, 0.01) << c.wrap;
    }
}

TEST_F(ObjectOnPathTest, CopiesPastTheEndOfAnOpenPathAreLeftOut)
{
    inputs = {Add(MakeLine({{0, 1}, {3, 1}})), Add(MakeRectInches(5, 5, 6, 6))};
    for (const bool wrap : {false, true}) {
        Settings settings;
        settings.repeatCount = 4;
        settings.wrap = wrap;
        // Five copies asked for; three fit on the three inches.
        EXPECT_EQ(Repetitions(Place(settings).get()), 3) << wrap;
    }
}

TEST_F(ObjectOnPathTest, WrappedCopiesBendRoundTheCircle)
{
    const double radius = 2.0 * k;
    inputs = {Add(MakeCircle(4 * k, 4 * k, radius)), Add(MakeRectInches(0, 0, 1, 0.5))};
    Settings settings;
    settings.wrap = true;
    settings.alignment = CZM_PathAlignment::BottomOnPath;
    settings.repeatCount = 3;
    settings.spacing = 1.0;
    const auto result = Place(settings);
    const auto copies = Copies(*result);
    ASSERT_EQ(copies.size(), 4U);
    for (const CZM_TalvoObject* copy : copies) {
        const CZM_TalvoPath& outline = *copy->GetPathList().GetPath(0);
        // Refitted into a few curves, not hundreds of pieces.
        EXPECT_LT(outline.GetNodeCount(), 60);
        const auto flat = outline.CopyFlattened(0.5, 1.0, true);
        double nearest = 1e9;
        double farthest = 0.0;
        for (const auto& node : flat->Nodes()) {
            const double r = std::hypot(node->x - 4 * k, node->y - 4 * k);
            nearest = std::min(nearest, r);
            farthest = std::max(farthest, r);
        }
        // Its bottom edge on the circle, its top edge half an inch outside it or inside it,
        // whichever side the copies' tops face on this circle.
        EXPECT_TRUE(std::abs(nearest - radius) < 1.0 || std::abs(farthest - radius) < 1.0);
        EXPECT_NEAR(farthest - nearest, 0.5 * k, 1.5);
    }
}

TEST_F(ObjectOnPathTest, CropKeepsThePartsInsideOrOutsideThePathAsShapelyMeasures)
{
    // Squares of 0.5 in centred on a circle of radius 1 in: half of each lies inside.
    inputs = {Add(MakeCircle(3 * k, 3 * k, 1 * k)), Add(MakeRectInches(0, 0, 0.5, 0.5))};
    Settings settings;
    settings.repeatCount = 3;
    settings.spacing = 1.0;
    const auto whole = Place(settings);
    ASSERT_NE(whole, nullptr);
    // The copies and the circle for shapely, as polygons of their fine outlines.
    std::string squares = "[";
    for (const CZM_TalvoObject* copy : Copies(*whole)) {
        const auto flat = copy->GetPathList().GetPath(0)->CopyFlattened(0.5, 1.0, false);
        squares += std::string(squares.size() > 1 ? "," : "") + "Polygon([";
        for (const auto& node : flat->Nodes()) {
            squares += "(" + Number(node->x) + "," + Number(node->y) + "),";
        }
        squares += "])";
    }
    squares += "]";
    const std::string setup = "from shapely.ops import unary_union\nsquares = unary_union(" + squares
        + ")\ncircle = Point(" + Number(3 * k) + "," + Number(3 * k) + ").buffer(" + Number(k) + ", 256)";
    const auto [inside, insideLength]
        = marlo::test::ShapelyAreaAndLength(setup, "squares.intersection(circle)");
    const auto [outside, outsideLength]
        = marlo::test::ShapelyAreaAndLength(setup, "squares.difference(circle)");
    ASSERT_FALSE(std::isnan(inside));

    const auto area = [](const CZM_TalvoObject& object) {
        double sum = 0.0;
        CZM_ObjectList leaves;
        CZM_TalvoObjectUtilsBase::CollectOutlineObjectsOf(const_cast<CZM_TalvoObject*>(&object), leaves);
        for (const CZM_TalvoObject* leaf : leaves) {
            sum += FilledArea(*leaf);
        }
        return sum;
    };
    settings.crop = CZM_PathCrop::KeepInside;
    const auto kept = Place(settings);
    ASSERT_NE(kept, nullptr);
    EXPECT_NEAR(area(*kept), inside, inside * 0.01);
    settings.crop = CZM_PathCrop::KeepOutside;
    const auto cut = Place(settings);
    ASSERT_NE(cut, nullptr);
    EXPECT_NEAR(area(*cut), outside, outside * 0.01);
}

TEST_F(ObjectOnPathTest, WeldUnitesOverlappingCopies)
{
    inputs = {Add(MakeLine({{0, 1}, {6, 1}})), Add(MakeRectInches(0, 0, 1, 1))};
    Settings settings;
    settings.repeatCount = 3;
    settings.spacing = -0.5;  // each copy overlaps the one before
    settings.weld = true;
    const auto result = Place(settings);
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(result->GetName().GetText(), "<Union>");
    EXPECT_EQ(result->GetPathList().GetPathCount(), 1);
    EXPECT_NEAR(result->GetWidth(), 2.5, 0.01);
}

TEST_F(ObjectOnPathTest, SettingsThatPlaceNothingGiveNoResult)
{
    CZM_TalvoObject* line = Add(MakeLine({{0, 1}, {2, 1}}));
    CZM_TalvoObject* square = Add(MakeRectInches(0, 0, 1, 1));
    auto twoPaths = MakeRectInches(0, 3, 1, 4);
    twoPaths->GetPathList().AddRectangle(CZM_Bounds {2 * k, 3 * k, 3 * k, 4 * k});
    CZM_TalvoObject* pair = Add(std::move(twoPaths));
    auto dot = std::make_unique<CZM_TalvoObjectShape>();
    dot->GetPathList().MoveTo(k, k, CZM_PathEnd::AsIs);
    dot->GetPathList().LineTo(k, k);
    dot->GetPathList().EndPath(CZM_PathEnd::Close);
    CZM_TalvoObject* point = Add(std::move(dot));

    Settings fill;
    fill.repeatMode = CZM_RepeatMode::FillPath;
    fill.spacing = 1.5;  // one copy and one gap need 2.5 in of the 2
    Settings backwards = fill;
    backwards.spacing = -1.0;  // copies that take no room would fill the path for ever
    Settings stretch;
    stretch.repeatCount = 3;
    stretch.spacing = 0.5;
    stretch.stretch = true;  // four gaps of 0.5 in leave no width for the copies
    struct Case {
        const char* what;
        std::vector<CZM_TalvoObject*> inputs;
        Settings settings;
    };
    const Case cases[] = {
        {"one object", {line}, Settings {}},
        {"a path object of two outlines", {pair, square}, Settings {}},
        {"a closed path of no length", {point, square}, Settings {}},
        {"a path shorter than one copy and gap", {line, square}, fill},
        {"copies that take no room", {line, square}, backwards},
        {"no room left to stretch into", {line, square}, stretch},
    };
    for (const Case& c : cases) {
        inputs = c.inputs;
        EXPECT_EQ(Place(c.settings), nullptr) << c.what;
    }
}

class ObjectOnPathText : public marlo::test::TextFixture, public PageFixture { };

TEST_F(ObjectOnPathText, AWrappedTextOnAPathBendsEveryGlyphAndLeavesTheTextAlone)
{
    // "AB" laid on a line of its own, placed wrapped with its bottom on a level path at y = 5 in.
    auto pair = std::make_unique<CZM_TalvoObjectGroupPath>();
    auto baseline = MakeLine({{0, 1}, {4, 1}});
    ASSERT_TRUE(baseline->CreatePathObject(false));
    auto text = std::make_unique<CZM_TalvoObjectGroupTextPath>();
    ASSERT_TRUE(text->SetPathObject(static_cast<CZM_TalvoObjectPath*>(baseline->GetLinkedPathObject())));
    pair->AddChild(std::move(baseline));
    auto* placed = static_cast<CZM_TalvoObjectGroupTextPath*>(pair->AddChild(std::move(text)));
    Type(*placed, "AB");
    CZM_TalvoObject* line = Add(MakeLine({{0, 5}, {8, 5}}));
    CZM_TalvoObject* source = Add(std::move(pair));

    CZM_TalvoObjectUtilsObjectOnPath utility;
    page().RenumberObjects();
    utility.AddObject(line, CZM_LeafFilter::All);
    utility.AddObject(source, CZM_LeafFilter::All);
    Settings settings;
    settings.wrap = true;
    settings.alignment = CZM_PathAlignment::BottomOnPath;
    settings.start = 1.0;
    const auto result = utility.Place(settings);

    ASSERT_NE(result, nullptr);
    const auto copies = Copies(*result);
    ASSERT_EQ(copies.size(), 1U);  // the text, as a group of its glyphs
    ASSERT_EQ(copies.front()->GetChildCount(), 2);
    for (const auto& glyph : copies.front()->Children()) {
        // In path units again, not the hundredfold drawing the wrap worked on.
        EXPECT_LE(glyph->GetTightBox().bottom, 5 * k + 1.0);
        EXPECT_GT(glyph->GetTightBox().top, 2 * k);
        EXPECT_GE(glyph->GetTightBox().left, 1 * k - 1.0);
    }
    EXPECT_NEAR(copies.front()->GetTightBox().bottom, 5 * k, 1.0);
    EXPECT_EQ(source->GetKind(), CZM_ObjectKind::GroupPath);
    EXPECT_EQ(placed->GetGlyphCount(), 2);
}

}  // namespace
