// The effect framework over real pages: how the rebuilder splits, where committed results go,
// what happens to texts and emptied groups, and the settings that refuse to make non-finite points.
#include "../../document/document_fixtures.h"
#include "../../objects/decorations/decoration_cases.h"

#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_root.h"
#include "operations/effects/fx_3d_rotate.h"
#include "operations/effects/fx_arch.h"
#include "operations/effects/fx_barrel_distortion.h"
#include "operations/effects/fx_bulge.h"
#include "operations/effects/fx_perspective.h"
#include "operations/effects/fx_random_edge.h"
#include "operations/effects/fx_spherical_map.h"
#include "operations/effects/fx_title_crawl.h"
#include "operations/effects/fx_tuna_can.h"
#include "operations/effects/fx_wave.h"
#include "operations/effects/fx_wrapper.h"
#include "operations/effects/translate_curve_extrude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <vector>

namespace {

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;
using marlo::test::StandInText;

// Builds an open path of one line between two points. Coordinates are document units, 96 to the
// inch, unlike MakeRectInches. Neither end is closed, so a rebuilt copy has one node more than it
// has pieces.
std::unique_ptr<CZM_TalvoObjectShape> Segment(double x1, double y1, double x2, double y2)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(x1, y1, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(x2, y2);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    return shape;
}

/// Every node of every path of the list is a finite point.
bool AllFinite(const CZM_TalvoObject& object)
{
    // Every node is tested, control points of curves included, since a non-finite control point
    // spoils a curve even when its ends are finite.
    for (const CZM_TalvoPath* path : object.GetPathList().Paths()) {
        for (int i = 0; i < path->GetNodeCount(); ++i) {
            if (!std::isfinite(path->GetNode(i)->x) || !std::isfinite(path->GetNode(i)->y)) {
                return false;
            }
        }
    }
    // A group can hold its shapes several levels down, so the check descends; an object with no
    // paths and no children counts as finite.
    for (const auto& child : object.Children()) {
        if (!AllFinite(*child)) {
            return false;
        }
    }
    return true;
}

// Renumbers the page before selecting, so call it after the last Add of a test; objects added
// later would not be covered by that numbering. Objects enter the selection in the order of the
// list, which need not be their drawing order.
void Select(PageFixture& f, std::initializer_list<CZM_TalvoObject*> objects)
{
    f.page().RenumberObjects();
    for (CZM_TalvoObject* object : objects) {
        f.page().GetSelection().Add(object, false, true);
    }
}

// The base rebuilder moves no point, so this shows the splitting alone. A length of 10 halves to
// 5, 2.5 and 1.25, giving 8 pieces. A length of exactly 2 is not yet shorter than 2 and is halved
// once, while 1.9 stays whole.
TEST(FxRebuilder, LinesAreHalvedUntilEveryPieceIsShorterThanTwoUnits)
{
    struct Case {
        double length;
        int pieces;
    };
    for (const Case c : {Case {10.0, 8}, Case {2.0, 2}, Case {1.9, 1}}) {
        const auto line = Segment(0, 0, c.length, 0);
        CZM_TalvoTranslateCurve identity;
        const auto out = identity.TranslatePathList(&line->GetPathList(), {0, 0, 1, 1});
        ASSERT_TRUE(out);
        const CZM_TalvoPath& path = *out->GetPath(0);
        // Node counts are asserted before the loop reads the nodes, because a shorter path would
        // make GetNode(i) run past its end.
        ASSERT_EQ(path.GetNodeCount(), c.pieces + 1) << c.length;
        for (int i = 0; i <= c.pieces; ++i) {
            EXPECT_DOUBLE_EQ(path.GetNode(i)->x, c.length * i / c.pieces);
        }
    }
}

TEST(FxRebuilder, CurvesAreSplitByTheirMappedChordOnly)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(0, 0, CZM_PathEnd::AsIs);
    // The ends lie 30 units apart, far over the limit of 2, so the curve has to be split.
    shape->GetPathList().CurveTo(0, 30, 30, 30, 30, 0);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    CZM_TalvoTranslateCurve identity;
    const auto split = identity.TranslatePathList(&shape->GetPathList(), {0, 0, 1, 1});
    const CZM_TalvoPath& path = *split->GetPath(0);
    ASSERT_GT(path.GetNodeCount(), 4);
    // Each cubic adds two control points and an end point to the single start node, so n pieces
    // give 3n + 1 nodes and every third node is an end point.
    ASSERT_EQ((path.GetNodeCount() - 1) % 3, 0);
    for (int i = 3; i < path.GetNodeCount(); i += 3) {
        const CZM_TalvoPathNode* a = path.GetNode(i - 3);
        const CZM_TalvoPathNode* b = path.GetNode(i);
        // The chord is measured as the sum of the horizontal and vertical distances, not as the
        // straight-line length: a step of 1.2 by 1.2 is about 1.7 long but counts as 2.4 and would
        // be too large.
        EXPECT_LT(std::abs(b->x - a->x) + std::abs(b->y - a->y), 2.0);
    }
    // With adaptive splitting off the same curve passes through as one piece: a start, two control
    // points and an end.
    identity.SetAdaptiveCurves(false);
    const auto whole = identity.TranslatePathList(&shape->GetPathList(), {0, 0, 1, 1});
    EXPECT_EQ(whole->GetPath(0)->GetNodeCount(), 4);
}

// Only the group is selected, yet each of its three shapes gets its own record and its own
// replacement. The calls run in the order SetSource, Apply, RefitResults, Commit, each one working
// on what the one before left.
TEST(FxFramework, CommitReplacesEachShapeOfAGroupInPlace)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    std::vector<CZM_TalvoObject*> shapes;
    for (int i = 0; i < 3; ++i) {
        auto square = MakeRectInches(i, 0, i + 0.5, 0.5);
        // The names carry identity across the commit: the child at index i must still be called
        // square i, which proves that neither the order nor the slot changed.
        square->SetName("square " + std::to_string(i));
        shapes.push_back(group->AddChild(std::move(square)));
    }
    CZM_TalvoObject* holder = f.Add(std::move(group));
    Select(f, {holder});
    CZM_TalvoFxWave wave;
    ASSERT_TRUE(wave.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
    EXPECT_EQ(wave.Records().size(), 3U);
    ASSERT_TRUE(wave.Apply());
    ASSERT_TRUE(wave.RefitResults());
    ASSERT_TRUE(wave.Commit());
    ASSERT_EQ(holder->GetChildCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const CZM_TalvoObject* result = holder->GetChild(i);
        EXPECT_EQ(std::string_view(result->GetName()), "square " + std::to_string(i));
        // GetLeft answers in inches, so square i is still expected to start at i, within a
        // hundredth of an inch.
        EXPECT_NEAR(result->GetLeft(), i, 0.01);
    }
    EXPECT_FALSE(wave.Commit()) << "nothing is left to commit";
}

/// The first object of the tree with the name, depth first.
const CZM_TalvoObject* FindNamed(const CZM_TalvoObject& object, std::string_view name)
{
    // The object itself is tested before its children, so a group bearing the name wins over a
    // shape of the same name inside it.
    if (std::string_view(object.GetName()) == name)
        return &object;
    for (const auto& child : object.Children())
        if (const CZM_TalvoObject* found = FindNamed(*child, name))
            return found;
    return nullptr;
}

TEST(FxFramework, EveryEffectMapsTheOutlineAndLaysItsDecorationsOutAgainOnTheResult)
{
    using MakeEffect = std::function<std::unique_ptr<CZM_TalvoFx>()>;
    // The table holds factories rather than effects because each pairing with a decoration needs a
    // fresh effect, with no records left from the pairing before.
    const std::pair<const char*, MakeEffect> effects[] = {
        {"3D rotate", [] { return std::make_unique<CZM_TalvoFx3dRotate>(); }},
        {"arch", [] { return std::make_unique<CZM_TalvoFxArch>(); }},
        {"barrel", [] { return std::make_unique<CZM_TalvoFxBarrelDistortion>(); }},
        {"bulge", [] { return std::make_unique<CZM_TalvoFxBulge>(); }},
        {"perspective", [] { return std::make_unique<CZM_TalvoFxPerspective>(); }},
        {"random edge", [] { return std::make_unique<CZM_TalvoFxRandomEdge>(); }},
        {"spherical map", [] { return std::make_unique<CZM_TalvoFxSphericalMap>(); }},
        {"title crawl", [] { return std::make_unique<CZM_TalvoFxTitleCrawl>(); }},
        {"cup", [] { return std::make_unique<CZM_TalvoFxTunaCan>(); }},
        {"wave", [] { return std::make_unique<CZM_TalvoFxWave>(); }},
        {"wrapper", [] { return std::make_unique<CZM_TalvoFxWrapper>(); }},
    };
    for (const auto& [effectName, makeEffect] : effects) {
        for (const marlo::test::DecorationCase& d : marlo::test::DecorationCases()) {
            SCOPED_TRACE(std::string(effectName) + " on " + d.name);
            PageFixture f;
            auto square = MakeRectInches(1, 1, 3, 2);
            // The name is how the result is found again after the commit, since the placed object
            // has been replaced by then.
            square->SetName("decorated");
            d.decorate(*square);
            CZM_TalvoObject* placed = f.Add(std::move(square));
            Select(f, {placed});
            const std::unique_ptr<CZM_TalvoFx> effect = makeEffect();
            ASSERT_TRUE(effect->SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
            // The effect bends the object's outline, not the decoration generated from it.
            ASSERT_EQ(effect->Records().size(), 1U);
            EXPECT_EQ(effect->Records()[0].flattened->GetPathCount(), 1);
            EXPECT_TRUE(effect->Apply());
            ASSERT_TRUE(effect->RefitResults());
            ASSERT_TRUE(effect->Commit());

            // Some effects put the result where the source stood and others gather results into a
            // group of their own, so the result is searched for through the whole tree instead of
            // at a fixed index.
            const CZM_TalvoObject* result = FindNamed(f.page().GetRoot(), "decorated");
            ASSERT_NE(result, nullptr);
            ASSERT_GT(result->GetPathList().GetPathCount(), 0);
            marlo::test::ExpectDecorationFollowsOutline(d, *result);
        }
    }
}

TEST(FxFramework, TheGlyphsOfATextBecomeOnePlainGroupWhereTheTextStood)
{
    PageFixture f;
    // One rectangle goes in before the text and one after it, so the text is the middle of three
    // siblings and its replacement must turn up at index 1.
    f.Add(MakeRectInches(5, 5, 6, 6));
    auto text = std::make_unique<StandInText>();
    text->SetName("Hello");
    (void)text->AddChild(MakeRectInches(0, 0, 0.5, 1));
    (void)text->AddChild(MakeRectInches(0.6, 0, 1, 1));
    CZM_TalvoObject* placed = f.Add(std::move(text));
    f.Add(MakeRectInches(7, 7, 8, 8));
    Select(f, {placed});
    CZM_TalvoFxWave wave;
    ASSERT_TRUE(wave.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
    ASSERT_TRUE(wave.Apply());
    ASSERT_TRUE(wave.Commit());
    const CZM_TalvoObject* layer = f.page().GetRoot().GetChild(0);
    // The three objects may stand in a layer or directly under the root. The first child of the
    // root is taken as the parent only if it holds exactly three children.
    const CZM_TalvoObject* parent = layer->GetChildCount() == 3 ? layer : &f.page().GetRoot();
    const CZM_TalvoObject* replacement = parent->GetChild(1);
    ASSERT_NE(replacement, nullptr);
    // The replacement is an ordinary group, no longer a text. It keeps the text's name and has one
    // child for each of the two glyphs.
    EXPECT_EQ(replacement->GetKind(), CZM_ObjectKind::Group);
    EXPECT_EQ(std::string_view(replacement->GetName()), "Hello");
    EXPECT_EQ(replacement->GetChildCount(), 2);
}

TEST(FxFramework, GatheringEffectsStackResultsInDrawingOrderAndPruneEmptiedGroups)
{
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // One source sits inside a group and the other directly on the page, so the commit has to
    // collect from two different parents and empty one of them.
    CZM_TalvoObject* back = group->AddChild(MakeRectInches(0, 0, 1, 1));
    back->SetName("back");
    CZM_TalvoObject* holder = f.Add(std::move(group));
    CZM_TalvoObject* front = f.Add(MakeRectInches(2, 0, 3, 1));
    front->SetName("front");
    // Selected front first: the results still stand back to front.
    Select(f, {front, back});
    CZM_TalvoFxBarrelDistortion barrel;
    ASSERT_TRUE(barrel.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
    ASSERT_TRUE(barrel.Apply());
    ASSERT_TRUE(barrel.Commit());
    (void)holder;
    const CZM_TalvoObject& root = f.page().GetRoot();
    // The gathered group is added on top, so it is the last child of the root.
    const CZM_TalvoObject* result = root.GetChild(root.GetChildCount() - 1);
    EXPECT_EQ(std::string_view(result->GetName()), CZM_TalvoFxBarrelDistortion::kGroupName);
    ASSERT_EQ(result->GetChildCount(), 2);
    EXPECT_EQ(std::string_view(result->GetChild(0)->GetName()), "back");
    EXPECT_EQ(std::string_view(result->GetChild(1)->GetName()), "front");
    // The sources together span 0 to 3 inches, so their middle is at 1.5. The distortion must
    // leave that middle in place, which also shows that the two shapes were bent as one picture
    // and not each about its own centre.
    EXPECT_NEAR(result->GetLeft() + result->GetWidth() / 2, 1.5, 1e-6);
    std::set<const CZM_TalvoObject*> left;
    for (const auto& child : root.Children()) {
        left.insert(child.get());
    }
    EXPECT_EQ(root.GetChildCount(), 1) << "the emptied group and the sources are gone";
}

// Whether or not a gathering effect keeps the groups it empties, a text whose glyphs it took
// leaves no empty text behind.
TEST(FxFramework, GatheringEffectsLeaveNoEmptyTextBehind)
{
    // Runs one effect on a page of its own that holds a single text, then reports whether no text
    // group is left anywhere. The page goes away when the lambda returns, so each effect is passed
    // in only once.
    const auto textGone = [](CZM_TalvoFx& effect) {
        PageFixture f;
        auto text = std::make_unique<StandInText>();
        (void)text->AddChild(MakeRectInches(0, 0, 0.5, 1));
        (void)text->AddChild(MakeRectInches(0.6, 0, 1, 1));
        CZM_TalvoObject* placed = f.Add(std::move(text));
        Select(f, {placed});
        EXPECT_TRUE(effect.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
        EXPECT_TRUE(effect.Apply());
        EXPECT_TRUE(effect.Commit());
        bool anyText = false;
        // The visitor calls itself, which a lambda held in an auto variable cannot do by name;
        // std::function gives it a type it can capture by reference.
        std::function<void(const CZM_TalvoObject&)> visit = [&](const CZM_TalvoObject& object) {
            anyText = anyText || object.IsTextGroup();
            for (const auto& child : object.Children()) {
                visit(*child);
            }
        };
        visit(f.page().GetRoot());
        return !anyText;
    };
    CZM_TalvoFxArch arch;  // keeps emptied groups
    EXPECT_TRUE(textGone(arch));
    CZM_TalvoFxBarrelDistortion barrel;  // prunes them
    EXPECT_TRUE(textGone(barrel));
}

TEST(FxFramework, AnEmptySelectionOrAPageLessSourceCommitsNothing)
{
    PageFixture f;
    CZM_TalvoFxArch arch;
    // An empty selection is accepted as a source and applies without error; only Commit reports
    // that there was nothing to place.
    ASSERT_TRUE(arch.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
    ASSERT_TRUE(arch.Apply());
    EXPECT_EQ(arch.CreateResultGroup()->GetChildCount(), 1) << "the ellipse guide only";
    EXPECT_FALSE(arch.Commit());
    const auto loose = MakeRectInches(0, 0, 1, 1);
    // The effect takes a span of object pointers, so the raw pointer needs a variable of its own
    // whose address can be passed. Ownership stays with loose, which outlives the effect's use of
    // it.
    CZM_TalvoObject* raw = loose.get();
    CZM_TalvoFxBarrelDistortion barrel;
    // This overload takes the objects and their box directly, without a selection. Applying works
    // on an object that is on no page, but there is no place to put the result, so Commit returns
    // false.
    ASSERT_TRUE(barrel.SetSource(std::span<CZM_TalvoObject* const>(&raw, 1), {0, 0, 1, 1},
                                 CZM_TalvoFx::Capture::Flattened));
    ASSERT_TRUE(barrel.Apply());
    EXPECT_FALSE(barrel.Commit());
}

// Setters and SetSource accept these values; the refusal comes from Apply, because whether a point
// has a finite image depends on the settings and the source together. The group built after a
// refusal must still hold only finite points.
TEST(FxFramework, SettingsWithoutAFiniteImageAreRefusedAndNothingReachesThePage)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CZM_TalvoFx>()> make;
    };
    const std::vector<Case> cases {
        {"title crawl at angle 0",
         [] {
             auto fx = std::make_unique<CZM_TalvoFxTitleCrawl>();
             fx->Settings().SetAngle(0);
             return fx;
         }},
        {"title crawl past the horizon",
         [] {
             auto fx = std::make_unique<CZM_TalvoFxTitleCrawl>();
             fx->Settings().SetAngle(-5);  // k = -25 units: the square's lower half is past it
             return fx;
         }},
        {"3-D rotation onto the eye",
         [] {
             auto fx = std::make_unique<CZM_TalvoFx3dRotate>();
             // A quarter turn lays the square's width along the line of sight, so with strong
             // perspective part of it reaches the eye, where the projection has no finite value.
             fx->Settings().SetAngleY(90);
             fx->Settings().SetPerspective(100);
             return fx;
         }},
        {"a cup side shorter than its rims differ",
         [] {
             auto fx = std::make_unique<CZM_TalvoFxWrapper>();
             // A cone's height comes from its side and the difference of its radii: 0.3 squared
             // less 0.375 squared is 0.09 - 0.140625, which is negative, so no such cup exists.
             fx->Settings().SetSideLength(0.3);  // the radii differ by 0.375
             return fx;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageFixture f;
        CZM_TalvoObject* square = f.Add(MakeRectInches(1, 1, 2, 2));
        Select(f, {square});
        std::unique_ptr<CZM_TalvoFx> fx = c.make();
        ASSERT_TRUE(fx->SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
        EXPECT_FALSE(fx->Apply());
        EXPECT_TRUE(AllFinite(*fx->CreateResultGroup()));
    }
}

// The line's box is 192 units wide and 0 high. Dividing a y offset by that height would give no
// number, so both effects must leave y at exactly 96, even at strong settings.
TEST(FxFramework, ABoxWithoutHeightLeavesThatAxisAlone)
{
    for (int kind = 0; kind < 2; ++kind) {
        PageFixture f;
        CZM_TalvoObject* line = f.Add(Segment(96, 96, 288, 96));
        Select(f, {line});
        std::unique_ptr<CZM_TalvoFx> fx;
        if (kind == 0) {
            // The concrete type is kept until its settings are made, since Settings() is reached
            // through it here; then the pointer moves into the common base type for the shared
            // steps.
            auto barrel = std::make_unique<CZM_TalvoFxBarrelDistortion>();
            barrel->Settings().SetAmount(100);
            fx = std::move(barrel);
        } else {
            auto sphere = std::make_unique<CZM_TalvoFxSphericalMap>();
            sphere->Settings().SetStrength(-100);
            fx = std::move(sphere);
        }
        ASSERT_TRUE(fx->SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
        ASSERT_TRUE(fx->Apply()) << kind;
        const CZM_TalvoPath& path = *fx->Records().front().result->GetPath(0);
        for (int i = 0; i < path.GetNodeCount(); ++i) {
            EXPECT_DOUBLE_EQ(path.GetNode(i)->y, 96.0) << kind;
        }
    }
}

// The maximum is cut to a whole n, and displacements run from -3 to n - 4. So 10 and 10.9 both
// give -3 to 6, and 1 gives only -3. With 0.5, n is 0 and the points do not move.
TEST(FxRandomEdge, DisplacementsAreWholeUnitsFromMinusThreeToNMinusFour)
{
    struct Case {
        double maximum;
        int low;
        int high;
    };
    PageFixture f;
    CZM_TalvoObject* line = f.Add(Segment(0, 0, 400, 0));
    Select(f, {line});
    for (const Case c : {Case {10.0, -3, 6}, Case {10.9, -3, 6}, Case {1.0, -3, -3}, Case {0.5, 0, 0}}) {
        CZM_TalvoFxRandomEdge fx;
        // A fixed seed makes each run draw the same numbers, so whether both ends of the range
        // turn up does not vary from run to run.
        fx.Seed(7);
        ASSERT_TRUE(fx.Settings().SetMaximum(c.maximum));
        ASSERT_TRUE(fx.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
        ASSERT_TRUE(fx.Apply());
        const CZM_TalvoPath& source = *fx.Records().front().paths->GetPath(0);
        const CZM_TalvoPath& result = *fx.Records().front().result->GetPath(0);
        std::set<int> seen;
        for (int i = 0; i < result.GetNodeCount(); ++i) {
            // Undisplaced nodes lie evenly along the line. Halving leaves a power of two pieces,
            // so positions such as 400 / 256 = 1.5625 are exact doubles and the difference can be
            // tested for wholeness without a tolerance.
            const double x = i * 400.0 / (result.GetNodeCount() - 1);
            const double dx = result.GetNode(i)->x - x;
            // The source line lies at y = 0, so a node's y is already its vertical displacement.
            const double dy = result.GetNode(i)->y;
            ASSERT_EQ(dx, std::round(dx));
            seen.insert(static_cast<int>(dx));
            seen.insert(static_cast<int>(dy));
        }
        // The set is ordered, so its first element is the smallest displacement seen on either
        // axis and its last the largest. Both limits must actually occur, not merely hold as
        // bounds.
        EXPECT_EQ(*seen.begin(), c.low) << c.maximum;
        EXPECT_EQ(*seen.rbegin(), c.high) << c.maximum;
        (void)source;
    }
    CZM_TalvoFxRandomEdge fx;
    // A negative maximum is refused by the setter, whereas 0.5 above is accepted and simply moves
    // nothing.
    EXPECT_FALSE(fx.Settings().SetMaximum(-1));
}

// Each effect starts from the program's one generator, which start-up seeds: a new effect draws a
// new edge, and the same seed draws the same edges again, so a recorded session replays exactly.
TEST(FxRandomEdge, TheProgramsSeedDecidesEachNewEdge)
{
    PageFixture f;
    Select(f, {f.Add(Segment(0, 0, 400, 0))});
    // Draws an edge without committing it, so the line on the page stays as it was and every call
    // starts from the same source. Differences between calls can then come only from the
    // generator.
    const auto edge = [&f] {
        CZM_TalvoFxRandomEdge fx;
        EXPECT_TRUE(fx.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
        EXPECT_TRUE(fx.Apply());
        std::vector<double> points;
        for (const auto& node : fx.Records().front().result->GetPath(0)->Nodes()) {
            points.push_back(node->x);
            points.push_back(node->y);
        }
        return points;
    };
    std::srand(11);
    const std::vector<double> first = edge();
    const std::vector<double> second = edge();
    // Seeding again restarts the sequence, so the next two edges must match the first two in the
    // same order. Any other use of std::rand between these calls would shift the sequence and
    // break the match.
    std::srand(11);
    EXPECT_EQ(edge(), first);
    EXPECT_EQ(edge(), second);
    EXPECT_NE(first, second);
}

// Out-of-range input meets three different rules: angles wrap by whole turns, tangents are clamped
// to their limit, and values with no meaning are refused with false.
TEST(FxSettings, AnglesWrapByWholeTurnsAndDomainsRefuse)
{
    CZM_TalvoFx3dRotateSettings rotate;
    ASSERT_TRUE(rotate.SetAngleX(370));
    EXPECT_EQ(rotate.GetAngleX(), 10);
    ASSERT_TRUE(rotate.SetAngleX(720));
    // A full turn is kept rather than folded to zero: 720 loses one turn and stops at 360. By
    // contrast -725 gains two turns and ends at -5.
    EXPECT_EQ(rotate.GetAngleX(), 360);
    ASSERT_TRUE(rotate.SetAngleX(-725));
    EXPECT_EQ(rotate.GetAngleX(), -365 + 360);
    EXPECT_FALSE(rotate.SetPerspective(150));
    CZM_TalvoFxTitleCrawlSettings crawl;
    ASSERT_TRUE(crawl.SetAngle(400));
    EXPECT_EQ(crawl.GetAngle(), 40);
    ASSERT_TRUE(crawl.SetAngle(-720));
    // The crawl angle folds whole turns to 0, unlike the positive full turn of the 3-D rotation
    // above.
    EXPECT_EQ(crawl.GetAngle(), 0);
    EXPECT_FALSE(crawl.SetDistance(0));
    CZM_TalvoFxBulgeSettings bulge;
    bulge.SetTopTangent(150);
    EXPECT_EQ(bulge.GetTopTangent(), 100);
    bulge.SetTopAmount(1);
    // Setting the link copies the top's values at once: the amount 1 arrives with its sign turned,
    // as -1, while the tangent of 100 arrives unchanged.
    bulge.SetTopBottomLink(CZM_BulgeLink::Mirrored);
    EXPECT_EQ(bulge.GetBottomAmount(), -1);
    EXPECT_EQ(bulge.GetBottomTangent(), 100);
    bulge.SetTopBottomLink(CZM_BulgeLink::Same);
    // The link stays in force after it is set, so a later change to the top reaches the bottom as
    // well.
    bulge.SetTopAmount(0.5);
    EXPECT_EQ(bulge.GetBottomAmount(), 0.5);
    CZM_TalvoFxWrapperSettings wrapper;
    // A rim is one size read in several forms: the default top is 2.25 across, hence 2.25 times pi
    // around. Setting a radius of 1.125 below must give the same diameter of 2.25.
    EXPECT_NEAR(wrapper.GetTop(CZM_RimForm::Circumference), 2.25 * 3.141592653589793, 1e-12);
    ASSERT_TRUE(wrapper.SetTop(1.125, CZM_RimForm::Radius));
    EXPECT_EQ(wrapper.GetTopDiameter(), 2.25);
    EXPECT_FALSE(wrapper.SetHorizontalScale(0));
    ASSERT_TRUE(wrapper.SetHorizontalScale(0.5));
    // Only the horizontal scale was set; the vertical one follows it by default.
    EXPECT_EQ(wrapper.GetVerticalScale(), 0.5);
}

TEST(FxWrapper, TheDefaultCupUnrollsIntoASixtyDegreeBand)
{
    PageFixture f;
    CZM_TalvoObject* square = f.Add(MakeRectInches(1, 1, 2, 2));
    Select(f, {square});
    CZM_TalvoFxWrapper fx;
    ASSERT_TRUE(fx.SetSource(f.page().GetSelection(), CZM_TalvoFx::Capture::Flattened));
    ASSERT_TRUE(fx.Apply());
    // The rims have radii 1.125 and 0.75 and the side is 2.25 long. The cone's tip is then 2.25 *
    // 1.125 / 0.375 = 6.75 from the outer rim and 4.5 from the inner one. The sweep is 360 * 1.125
    // / 6.75 = 60 degrees.
    EXPECT_NEAR(fx.Cone().outerRadius, 6.75, 1e-9);
    EXPECT_NEAR(fx.Cone().innerRadius, 4.5, 1e-9);
    EXPECT_NEAR(fx.Cone().sweep, 60.0, 1e-9);
    // The band spans 30 degrees either side of straight up.
    const CZM_Bounds& band = fx.GetTemplate()->GetTightBounds();
    // The cone's tip is the origin and y grows downwards, so the top of the band is at -6.75
    // inches, or -648 units. The right edge is the outer radius times the sine of 30 degrees, 324
    // units.
    EXPECT_NEAR(band.top, -6.75 * 96, 1e-6);
    EXPECT_NEAR(band.right, 6.75 * 96 * 0.5, 0.1);  // cubic quarter circles
    ASSERT_TRUE(fx.Commit());
    const CZM_TalvoObject& root = f.page().GetRoot();
    const CZM_TalvoObject* result = root.GetChild(root.GetChildCount() - 1);
    EXPECT_EQ(std::string_view(result->GetName()), CZM_TalvoFxWrapper::kGroupName);
    EXPECT_EQ(result->GetChildCount(), 2) << "the wrapped square and the template";
}

}  // namespace

namespace {

// A 200 inch square is 19,200 units a side. Its outline is still translated and its front path
// built; only Render declines, by returning null, so callers must check the image before using it.
TEST(FxExtrude, AnOutlineTooLargeForItsBitmapIsRefused)
{
    struct Case {
        double inches;
        bool rendered;
    };
    for (const Case c : {Case {1.0, true}, Case {200.0, false}}) {
        const auto square = MakeRectInches(0, 0, c.inches, c.inches);
        CZM_TalvoTranslateCurve_Extrude rebuilder;
        rebuilder.dx = rebuilder.dy = 96.0;
        rebuilder.depth = 48.0;
        ASSERT_TRUE(rebuilder.TranslateOutline(square.get()));
        EXPECT_EQ(rebuilder.GetFront().GetPathCount(), 1);
        int x = 0;
        int y = 0;
        EXPECT_EQ(rebuilder.Render(x, y) != nullptr, c.rendered) << c.inches;
    }
}

}  // namespace
