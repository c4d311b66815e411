// Picks through the page's index against the walk over every object of the page: on random
// pages of nested folders, groups, thin lines, large and empty shapes, hidden and locked
// objects, and again after each kind of change to the page.
#include "document_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using marlo::test::MakeRectInches;
using marlo::test::PageFixture;

namespace {

/// A line from (x1, y1) to (x2, y2), inches: its box is zero wide or high when it runs along an axis.
std::unique_ptr<CZM_TalvoObjectShape> MakeLineInches(double x1, double y1, double x2, double y2)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().MoveTo(x1 * k, y1 * k, CZM_PathEnd::AsIs);
    shape->GetPathList().LineTo(x2 * k, y2 * k);
    shape->GetPathList().EndPath(CZM_PathEnd::AsIs);
    return shape;
}

// Builds a page from a seed and then supplies the random edits and query points from the same
// generator. Each draw advances that one sequence, so an added, removed or reordered draw changes
// everything after it, including the points asked by later comparisons.
class RandomPage {
public:
    explicit RandomPage(unsigned seed)
        : random_(seed)
    {
        CZM_TalvoObject& root = fixture_.page().GetRoot();
        CZM_TalvoObject* folder = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        CZM_TalvoObject* inner = folder->AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        CZM_TalvoObject* other = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        // AddChild takes ownership, so these are plain pointers into the tree. Objects land at the
        // root and at one and two folder levels, mixed with the folders themselves in stacking
        // order.
        CZM_TalvoObject* places[] = {&root, folder, inner, other};
        for (int i = 0; i < 400; ++i)
            places[Pick(4)]->AddChild(MakeObject());
        // An empty shape: its box is all zero, at the origin.
        root.AddChild(std::make_unique<CZM_TalvoObjectShape>());
        // The same object may be drawn more than once, so at most 20 objects are changed, and one
        // object can end up both hidden and locked.
        for (int i = 0; i < 20; ++i) {
            CZM_TalvoObject& object = RandomObject();
            if (Pick(2))
                object.SetVisible(false);
            else
                object.SetLocked(true);
        }
    }

    CZM_TalvoPage& page() { return fixture_.page(); }
    /// The back-most layer folder, or one inside it.
    CZM_TalvoObject& Folder(bool inner)
    {
        CZM_TalvoObject& root = page().GetRoot();
        for (int i = 0; i < root.GetChildCount(); ++i) {
            CZM_TalvoObject* child = root.GetChild(i);
            if (child->GetKind() != CZM_ObjectKind::LayerFolder)
                continue;
            // With inner false the loop body never runs and the outer folder is returned. The same
            // happens when inner is true but the outer folder holds no folder.
            for (int j = 0; inner && j < child->GetChildCount(); ++j)
                if (child->GetChild(j)->GetKind() == CZM_ObjectKind::LayerFolder)
                    return *child->GetChild(j);
            return *child;
        }
        return root;
    }
    // The distribution includes both ends, so Pick(4) gives 0 to 3. The count must be at least 1.
    int Pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random_); }
    double Inches(double from, double to)
    {
        return std::uniform_real_distribution<double>(from, to)(random_);
    }

    std::unique_ptr<CZM_TalvoObject> MakeObject()
    {
        const double x = Inches(-1, 11);
        const double y = Inches(-1, 11);
        // Values 4 and 5 both fall to the default, so about a third of the objects are small
        // rectangles.
        switch (Pick(6)) {
        case 0:
            return MakeLineInches(x, y, x, y + Inches(0, 2));
        case 1:
            return MakeLineInches(x, y, x + Inches(0, 2), y);
        case 2:
            return MakeRectInches(x, y, x + Inches(3, 9), y + Inches(3, 9));
        case 3: {
            // The two members leave a gap: with x = 2 they span 2.0 to 2.3 and 2.5 to 2.8, so a
            // point at 2.4 lies in the group's overall box but in neither member's.
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            group->AddChild(MakeRectInches(x, y, x + 0.3, y + 0.3));
            group->AddChild(MakeRectInches(x + 0.5, y, x + 0.8, y + 0.2));
            return group;
        }
        default:
            return MakeRectInches(x, y, x + Inches(0.01, 0.4), y + Inches(0.01, 0.4));
        }
    }

    /// Any object a walker visits.
    CZM_TalvoObject& RandomObject()
    {
        // Collected anew on each call, because the changes add, delete and reorder objects between
        // calls. The list must not be empty, as Pick needs a count of at least 1.
        CZM_ObjectList all;
        page().GetRoot().CollectWalkerChildren(all);
        return *all[static_cast<std::size_t>(Pick(static_cast<int>(all.size())))];
    }

    /// Every kind of pick at many points, through the index and by the walk; a message names
    /// the first point where they differ.
    void ExpectSamePicks(const char* after)
    {
        SCOPED_TRACE(after);
        CZM_TalvoObject& root = page().GetRoot();
        const double tolerances[] = {0.0, 0.5, 4.0, 40.0};
        int hits = 0;
        for (int i = 0; i < 1500; ++i) {
            // The range reaches past the -1 to 11 used for object corners, so some points fall
            // outside nearly everything.
            const double x = Inches(-1.5, 12);
            const double y = Inches(-1.5, 12);
            const double t = tolerances[Pick(4)];
            const CZM_PickFlags outline = Pick(2) ? CZM_PickFlags::TestOutline : CZM_PickFlags::None;
            // The walk from the root is the reference answer; the page's own calls below are
            // checked against it with the same point and tolerance.
            CZM_TalvoObject* walked = root.PickObjectAt(x, y, {}, t, t, outline);
            ASSERT_EQ(page().PickObjectAt(x, y, nullptr, true, t, t, outline), walked) << x << ", " << y;
            // This call and FindObjectAt below take no flags, so their reference walks use None
            // even when the outline flag was drawn for the first comparison.
            ASSERT_EQ(page().HitTestTopObject(x, y, t, t),
                      root.PickObjectAt(x, y, {}, t, t, CZM_PickFlags::None));
            ASSERT_EQ(page().FindObjectAt(x, y, t, t),
                      root.FindObjectAt(x, y, {}, t, t, CZM_PickFlags::None));
            hits += walked != nullptr;
        }
        // The comparison means something only when both hits and misses were asked.
        EXPECT_GT(hits, 100);
        // Of 1500 points, the two bounds together demand at least 101 hits and at least 101
        // misses.
        EXPECT_LT(hits, 1400);
        // A pick selects what it found, as the walk's pick does.
        CZM_TalvoObject* found = nullptr;
        // Stops at the first hit, so the selection checked below is the one left by that pick.
        for (int i = 0; i < 50 && !found; ++i)
            found
                = page().PickObjectAt(Inches(0, 10), Inches(0, 10), nullptr, true, 4, 4, CZM_PickFlags::None);
        ASSERT_NE(found, nullptr);
        EXPECT_TRUE(page().GetSelection().Contains(found));
    }

private:
    PageFixture fixture_;
    std::mt19937 random_;
};

// Changes pile up on one page per seed, and the picks are compared after each, so an index left
// stale by a change shows up under that change's name. A failed ASSERT leaves only
// ExpectSamePicks; the remaining changes still run.
TEST(PickIndex, PicksWhatTheWalkOverThePagePicksThroughEachKindOfChange)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        RandomPage page(seed);
        page.ExpectSamePicks("built");
        const std::pair<const char*, std::function<void()>> changes[] = {
            {"moved",
             [&] {
                 // Draws are independent, so the list may name an object twice. All entries share
                 // the single offset drawn below.
                 CZM_ObjectList moved;
                 for (int i = 0; i < 40; ++i)
                     moved.push_back(&page.RandomObject());
                 CZM_TalvoObject::TranslateEach(moved, page.Inches(-3, 3), page.Inches(-3, 3));
             }},
            {"one moved", [&] { page.RandomObject().Translate(2.0, -1.0, CZM_TransformFlags::None); }},
            {"deleted",
             [&] {
                 // Each round draws from a freshly collected list, so no pointer to an object
                 // deleted in an earlier round is used.
                 for (int i = 0; i < 30; ++i)
                     (void)page.page().DeleteLayer(&page.RandomObject(), nullptr);
             }},
            {"added",
             [&] {
                 for (int i = 0; i < 30; ++i)
                     (void)page.page().AddLayer(page.MakeObject(), CZM_LayerFlags::None, nullptr);
             }},
            {"reordered",
             [&] {
                 for (int i = 0; i < 30; ++i)
                     page.RandomObject().BringToFront();
             }},
            {"folder hidden", [&] { page.Folder(false).SetVisible(false); }},
            {"inner folder locked",
             [&] {
                 // Undoes the hiding from the step before, so that the lock on the inner folder is
                 // not masked by a hidden outer one.
                 page.Folder(false).SetVisible(true);
                 page.Folder(true).SetLocked(true);
             }},
            {"shown and unlocked",
             [&] {
                 // Only the drawn objects are reset, so others may stay hidden or locked for the
                 // last comparison.
                 for (int i = 0; i < 30; ++i) {
                     CZM_TalvoObject& object = page.RandomObject();
                     object.SetVisible(true);
                     object.SetLocked(false);
                 }
             }},
        };
        for (const auto& [name, change] : changes) {
            change();
            page.ExpectSamePicks(name);
        }
    }
}

// Picking once before the reset means the page has already answered from its old content. The old
// spot must then miss both on the emptied page and after a new object is added elsewhere.
TEST(PickIndex, APageResetIsPickedAfresh)
{
    PageFixture f;
    CZM_TalvoObject* old = f.Add(MakeRectInches(0, 0, 1, 1));
    EXPECT_EQ(f.page().HitTestTopObject(0.5, 0.5, 0, 0), old);
    f.page().Reset();
    EXPECT_EQ(f.page().HitTestTopObject(0.5, 0.5, 0, 0), nullptr);
    CZM_TalvoObject* fresh = f.Add(MakeRectInches(2, 2, 3, 3));
    EXPECT_EQ(f.page().HitTestTopObject(0.5, 0.5, 0, 0), nullptr);
    EXPECT_EQ(f.page().HitTestTopObject(2.5, 2.5, 0, 0), fresh);
}

}  // namespace
