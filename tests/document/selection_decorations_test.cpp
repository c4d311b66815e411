#include "document_fixtures.h"

#include "objects/decorations/lattice_settings.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/decorations/object_rhinestone.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/editing/node_selection.h"
#include "objects/operations/object_utils_rhinestone_counter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;

namespace {

struct ThreeShapes : PageFixture {
    ThreeShapes()
    {
        for (double x : {0.0, 2.0, 4.0}) {
            shapes.push_back(Add(MakeRectInches(x, 0, x + 1, 1)));
            selection().Add(shapes.back(), false, false);
        }
    }
    CZM_TalvoSelection& selection() { return page().GetSelection(); }
    std::vector<CZM_TalvoObject*> shapes;
};

}  // namespace

TEST(SelectionDecorations, SetRhinestoneBuildsStonesOnEveryObjectAndCountsThem)
{
    ThreeShapes f;
    CZM_TalvoRhinestoneSettings settings;
    settings.size = 2.0;
    int count = -1;
    f.selection().SetRhinestone(settings, &count);
    int sum = 0;
    for (CZM_TalvoObject* shape : f.shapes) {
        ASSERT_NE(shape->GetRhinestoneSettings(), nullptr);
        EXPECT_EQ(shape->GetRhinestoneSettings()->size, 2.0);
        sum += CZM_TalvoObjectUtilsRhinestoneCounter::CountStonesInObject(shape);
    }
    EXPECT_GT(count, 0);
    EXPECT_EQ(count, sum);  // counted after the change
    EXPECT_TRUE(f.selection().HasDecorations());
}

TEST(SelectionDecorations, CommonSettingsSkipBareObjectsAndFlagTheFirstDifference)
{
    ThreeShapes f;
    CZM_TalvoLineFillSettings dense;
    dense.spacing = 0.02;
    CZM_TalvoLineFillSettings wide;
    wide.spacing = 0.2;
    ASSERT_TRUE(f.shapes[1]->SetLineFill(&dense, true));

    // The first object has none: the record stays as the caller made it, the bare ones agree.
    CZM_TalvoLineFillSettings out;
    out.spacing = 0.5;
    bool differs = false;
    f.selection().GetCommonLineFill(out, differs);
    EXPECT_EQ(out.spacing, 0.5);
    EXPECT_TRUE(differs);  // the second object's differs from the caller's record

    ASSERT_TRUE(f.shapes[0]->SetLineFill(&dense, true));
    differs = false;
    f.selection().GetCommonLineFill(out, differs);
    EXPECT_EQ(out.spacing, 0.02);
    EXPECT_FALSE(differs);

    ASSERT_TRUE(f.shapes[2]->SetLineFill(&wide, true));
    f.selection().GetCommonLineFill(out, differs);
    EXPECT_EQ(out.spacing, 0.02);
    EXPECT_TRUE(differs);
}

TEST(SelectionDecorations, EmptySelectionWritesNothing)
{
    PageFixture f;
    CZM_TalvoPierceSettings pierce;
    pierce.spacing = 0.3;
    CZM_TalvoRhinestoneSettings stones;
    stones.size = 7.0;
    bool differs = false;
    f.page().GetSelection().GetCommonPierce(pierce, differs);
    f.page().GetSelection().GetCommonRhinestone(stones, differs);
    EXPECT_EQ(pierce.spacing, 0.3);
    EXPECT_EQ(stones.size, 7.0);
    EXPECT_FALSE(differs);
    int count = -1;
    f.page().GetSelection().SetRhinestone(stones, &count);
    EXPECT_EQ(count, 0);
}

TEST(SelectionDecorations, LatticePierceAndRemovalReachEveryObject)
{
    ThreeShapes f;
    CZM_TalvoLatticeSettings lattice;
    lattice.width = 0.05;
    f.selection().SetLattice(lattice);
    CZM_TalvoLatticeSettings common;
    bool differs = false;
    f.selection().GetCommonLattice(common, differs);
    EXPECT_FALSE(common.Differs(lattice));
    EXPECT_FALSE(differs);
    for (CZM_TalvoObject* shape : f.shapes)
        EXPECT_NE(shape->GetLatticeObject(), nullptr);

    // Pierce marks replace the lattice, and removing every kind leaves bare outlines.
    CZM_TalvoPierceSettings pierce;
    pierce.spacing = 0.1;
    f.selection().SetPierce(pierce);
    for (CZM_TalvoObject* shape : f.shapes) {
        ASSERT_NE(shape->GetPierceSettings(), nullptr);
        EXPECT_EQ(shape->GetPierceSettings()->spacing, 0.1);
    }
    f.selection().RemoveDecorations(0xFFFFFFFF);
    EXPECT_FALSE(f.selection().HasDecorations());
}

// Moving objects through the selection lays their stones out again, and moves their lattices,
// where the objects now are.
TEST(SelectionDecorations, StonesAndLatticesFollowNudgesAlignsAndDistributes)
{
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoSelection&)> move;
    };
    const Case cases[] = {
        {"nudge", [](CZM_TalvoSelection& s) { s.MoveDown(1.5); }},
        {"align",
         [](CZM_TalvoSelection& s) {
             s.AlignTopIn({0.0, 3.0, 8.0, 9.0});
         }},
        {"distribute",
         [](CZM_TalvoSelection& s) {
             s.DistributeLeftIn({2.0, 0.0, 12.0, 1.0}, {});
         }},
    };
    const auto inside = [](const CZM_Bounds& inner, const CZM_Bounds& outer, double slack) {
        return inner.left >= outer.left - slack && inner.right <= outer.right + slack
            && inner.top >= outer.top - slack && inner.bottom <= outer.bottom + slack;
    };
    for (const Case& c : cases) {
        ThreeShapes f;
        CZM_TalvoRhinestoneSettings settings;
        settings.fill = true;
        f.selection().SetRhinestone(settings, nullptr);
        c.move(f.selection());
        for (CZM_TalvoObject* shape : f.shapes) {
            const auto* stones = dynamic_cast<const CZM_TalvoObjectRhinestone*>(shape->GetRhinestoneObject());
            ASSERT_NE(stones, nullptr) << c.name;
            ASSERT_GT(stones->GetStoneCount(), 0) << c.name;
            const double slack = stones->GetStones().front().Width();
            for (const CZM_Bounds& stone : stones->GetStones())
                EXPECT_TRUE(inside(stone, shape->GetTightBox(), slack)) << c.name;
        }

        ThreeShapes g;
        g.selection().SetLattice(CZM_TalvoLatticeSettings {});
        c.move(g.selection());
        for (CZM_TalvoObject* shape : g.shapes) {
            ASSERT_NE(shape->GetLatticeObject(), nullptr) << c.name;
            EXPECT_TRUE(
                inside(shape->GetLatticeObject()->GetPathList().GetTightBounds(), shape->GetTightBox(), 1.0))
                << c.name << ": the lattice stayed behind";
        }
    }
}

// Groups nudged together, one of plain shapes and one holding a shape with a lattice: the lattice
// is laid again where its shape now lies, and every mark of the move is cleared after it.
TEST(SelectionDecorations, ALatticeInAGroupFollowsANudgeBesideAGroupOfPlainShapes)
{
    PageFixture f;
    const auto group = [&f](double y) {
        auto top = std::make_unique<CZM_TalvoObjectGroup>();
        for (double x : {0.0, 2.0})
            top->AddChild(MakeRectInches(x, y, x + 1, y + 1));
        return f.Add(std::move(top));
    };
    CZM_TalvoObject* plain = group(0.0);
    CZM_TalvoObject* holding = group(3.0);
    CZM_TalvoObject* latticed = holding->GetChild(1);
    const CZM_TalvoLatticeSettings settings {};
    ASSERT_TRUE(latticed->SetLattice(&settings, true));
    holding->RefreshGeometry(CZM_TransformFlags::None);
    CZM_TalvoSelection& selection = f.page().GetSelection();
    selection.Add(plain, false, false);
    selection.Add(holding, false, false);
    selection.MoveDown(1.5);
    ASSERT_NE(latticed->GetLatticeObject(), nullptr);
    const CZM_Bounds lattice = latticed->GetLatticeObject()->GetPathList().GetTightBounds();
    const CZM_Bounds shape = latticed->GetTightBox();
    EXPECT_NEAR(lattice.top, shape.top, 1.0) << "the lattice stayed behind";
    EXPECT_NEAR(lattice.bottom, shape.bottom, 1.0) << "the lattice stayed behind";
    for (const CZM_TalvoObject* top : {plain, holding})
        for (const auto& child : top->Children())
            EXPECT_EQ(child->GetLatticeUpdateState(), CZM_LatticeUpdate::None);
}

// A decoration rebuilt after a move frees its paths and their nodes: picked nodes of the
// decoration leave the node selection first, and the object's own picked nodes stay.
TEST(SelectionDecorations, ARebuiltDecorationTakesItsPickedNodesOutOfTheNodeSelection)
{
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoSelection&)> decorate;
        std::function<CZM_TalvoObject*(const CZM_TalvoObject&)> decoration;
    };
    const CZM_TalvoRhinestoneShape stone(MakeRectInches(0, 0, 1, 1));
    const Case cases[] = {
        {"stones",
         [&stone](CZM_TalvoSelection& s) {
             CZM_TalvoRhinestoneSettings settings;
             settings.fill = true;
             settings.stone = &stone;
             s.SetRhinestone(settings, nullptr);
         },
         [](const CZM_TalvoObject& o) { return o.GetRhinestoneObject(); }},
        {"lattice", [](CZM_TalvoSelection& s) { s.SetLattice(CZM_TalvoLatticeSettings {}); },
         [](const CZM_TalvoObject& o) { return o.GetLatticeObject(); }},
        {"line fill", [](CZM_TalvoSelection& s) { s.SetLineFill(CZM_TalvoLineFillSettings {}); },
         [](const CZM_TalvoObject& o) { return o.GetLineFillObject(); }},
        {"pierce", [](CZM_TalvoSelection& s) { s.SetPierce(CZM_TalvoPierceSettings {}); },
         [](const CZM_TalvoObject& o) { return o.GetPierceObject(); }},
    };
    for (const Case& c : cases) {
        ThreeShapes f;
        c.decorate(f.selection());
        CZM_TalvoObject* shape = f.shapes.front();
        CZM_TalvoObject* decoration = c.decoration(*shape);
        ASSERT_NE(decoration, nullptr) << c.name;
        CZM_TalvoPath* decorationPath = decoration->GetPathList().GetPath(0);
        CZM_TalvoPath* ownPath = shape->GetPathList().GetPath(0);
        ASSERT_NE(decorationPath, nullptr) << c.name;
        ASSERT_NE(ownPath, nullptr) << c.name;
        CZM_TalvoNodeSelection& nodes = f.selection().GetNodeSelection();
        // Picked with the decoration, and with the object that shows it (as the node tool and a
        // node rectangle pick them).
        nodes.ToggleNode(decoration, decorationPath->GetFirstNode(), decorationPath, CZM_NodeToggle::Add);
        nodes.ToggleNode(shape, decorationPath->GetLastNode(), decorationPath, CZM_NodeToggle::Add);
        nodes.ToggleNode(shape, ownPath->GetFirstNode(), ownPath, CZM_NodeToggle::Add);
        ASSERT_EQ(nodes.Count(), 3) << c.name;

        f.selection().RebuildDecorationsAfter(CZM_LatticeUpdate::Move);
        EXPECT_NE(c.decoration(*shape), nullptr) << c.name;
        ASSERT_EQ(nodes.Count(), 1) << c.name;
        EXPECT_EQ(nodes.Entries().front()->path, ownPath) << c.name;
        nodes.Clear();  // touches only the nodes that still exist
        EXPECT_FALSE(ownPath->GetFirstNode()->selected) << c.name;
    }
}

// The decoration windows replace a decoration, and Remove takes it away: nodes picked on the old
// decoration's paths (a node rectangle picks them on the stones that stand for the object) leave
// the node selection before those paths are freed.
TEST(SelectionDecorations, AReplacedOrRemovedDecorationTakesItsPickedNodesOutOfTheNodeSelection)
{
    const CZM_TalvoRhinestoneShape stone(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoRhinestoneSettings stones;
    stones.fill = true;
    stones.stone = &stone;
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoSelection&)> change;
    };
    const Case cases[] = {
        {"stones again", [&stones](CZM_TalvoSelection& s) { s.SetRhinestone(stones, nullptr); }},
        {"lattice", [](CZM_TalvoSelection& s) { s.SetLattice(CZM_TalvoLatticeSettings {}); }},
        {"line fill", [](CZM_TalvoSelection& s) { s.SetLineFill(CZM_TalvoLineFillSettings {}); }},
        {"pierce", [](CZM_TalvoSelection& s) { s.SetPierce(CZM_TalvoPierceSettings {}); }},
        {"remove", [](CZM_TalvoSelection& s) { s.RemoveDecorations(0xFFFFFFFF); }},
    };
    for (const Case& c : cases) {
        ThreeShapes f;
        f.selection().SetRhinestone(stones, nullptr);
        f.selection().SelectNodesInRect(-1, -1, 8, 3, true);
        ASSERT_GT(f.selection().GetNodeSelection().Count(), 0) << c.name;
        c.change(f.selection());
        EXPECT_TRUE(f.selection().GetNodeSelection().IsEmpty()) << c.name;
        f.selection().Clear();  // touches only the nodes that still exist
    }
}

// A selection of many is read in ranges on threads: a decoration in any one range, or on a child
// of a group among them, is found; none is found where there is none.
TEST(SelectionDecorations, ALargeSelectionFindsADecorationInAnyRange)
{
    constexpr int kCount = 20000;
    const CZM_TalvoLineFillSettings lines;
    const struct {
        const char* name;
        int decorated;  // the index of the decorated shape, or -1
        bool inAGroup;
    } cases[] = {
        {"none", -1, false},
        {"the first", 0, false},
        {"the last", kCount - 1, false},
        {"in the middle, inside a group", kCount / 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        for (int i = 0; i < kCount; ++i) {
            auto shape
                = MakeRectInches(i % 100 * 0.1, i / 100 * 0.1, i % 100 * 0.1 + 0.05, i / 100 * 0.1 + 0.05);
            if (i == c.decorated) {
                ASSERT_TRUE(shape->SetLineFill(&lines, true));
            }
            CZM_TalvoObject* added = nullptr;
            if (i == c.decorated && c.inAGroup) {
                auto group = std::make_unique<CZM_TalvoObjectGroup>();
                group->AddChild(std::move(shape));
                added = f.Add(std::move(group));
            } else {
                added = f.Add(std::move(shape));
            }
            f.page().GetSelection().Add(added, false, false);
        }
        EXPECT_EQ(f.page().GetSelection().HasDecorations(), c.decorated >= 0);
    }
}

// Select All answers from the page's kept count of decorated objects: the count follows a
// decoration set or removed after the selection was made, one inside a group, and a decorated
// object left out of the listing (hidden, or taken out of it) does not count.
TEST(SelectionDecorations, SelectAllAnswersWhatTheListedObjectsHold)
{
    const CZM_TalvoLineFillSettings lines;
    const struct {
        const char* name;
        std::function<void(PageFixture&, CZM_TalvoObject& decorated)> before;  // before Select All
        std::function<void(PageFixture&, CZM_TalvoObject& decorated)> after;  // after it
        bool expected;
    } cases[] = {
        {"none", nullptr, nullptr, false},
        {"set before", [&](PageFixture&, CZM_TalvoObject& o) { (void)o.SetLineFill(&lines, true); }, nullptr,
         true},
        {"set after", nullptr, [&](PageFixture&, CZM_TalvoObject& o) { (void)o.SetLineFill(&lines, true); },
         true},
        {"set before, removed after",
         [&](PageFixture&, CZM_TalvoObject& o) { (void)o.SetLineFill(&lines, true); },
         [](PageFixture&, CZM_TalvoObject& o) { o.RemoveDecorations(kDecorationLineFill); }, false},
        {"hidden",
         [&](PageFixture&, CZM_TalvoObject& o) {
             (void)o.SetLineFill(&lines, true);
             o.SetVisible(false);
         },
         nullptr, false},
        {"taken out of the listing",
         [&](PageFixture&, CZM_TalvoObject& o) { (void)o.SetLineFill(&lines, true); },
         [](PageFixture& f, CZM_TalvoObject& o) { (void)f.page().GetSelection().Remove(&o); }, false},
        {"inside a group",
         [&](PageFixture& f, CZM_TalvoObject&) {
             auto group = std::make_unique<CZM_TalvoObjectGroup>();
             auto inner = MakeRectInches(8, 0, 9, 1);
             (void)inner->SetLineFill(&lines, true);
             group->AddChild(std::move(inner));
             (void)f.Add(std::move(group));
         },
         nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PageFixture f;
        CZM_TalvoObject* decorated = nullptr;
        for (double x : {0.0, 2.0, 4.0}) {
            CZM_TalvoObject* added = f.Add(MakeRectInches(x, 0, x + 1, 1));
            if (x == 2.0)
                decorated = added;
        }
        // The counts are first taken here, as a canvas would have drawn the page.
        EXPECT_EQ(f.page().GetRoot().GetPaintCounts().decorated, 0);
        if (c.before)
            c.before(f, *decorated);
        f.page().SetAllSelected(true);
        if (c.after)
            c.after(f, *decorated);
        EXPECT_EQ(f.page().GetSelection().HasDecorations(), c.expected);
    }
    // The children of a group listed, then a decorated object beside the group added: the
    // group's count no longer answers for the listing.
    PageFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* grouped = f.Add(std::move(group));
    CZM_TalvoObject* beside = f.Add(MakeRectInches(2, 0, 3, 1));
    ASSERT_TRUE(beside->SetLineFill(&lines, true));
    EXPECT_EQ(grouped->GetPaintCounts().decorated, 0);
    f.page().GetSelection().SelectAllChildren(*grouped);
    f.page().GetSelection().Add(beside, false, false);
    EXPECT_TRUE(f.page().GetSelection().HasDecorations());
}
