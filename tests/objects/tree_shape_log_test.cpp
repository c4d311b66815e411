// The log of a tree's shape notes every change of a child list below its top and every container
// opened or closed, with the objects that joined; it ignores other trees, and it is lost, never
// silently short, when its top is destroyed or its room runs out.
#include "object_fixtures.h"
#include "objects/groups/object_root.h"
#include "objects/tree_shape_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

bool Holds(const std::vector<const CZM_TalvoObject*>& list, const CZM_TalvoObject* object)
{
    return std::find(list.begin(), list.end(), object) != list.end();
}

/// A root holding a shape and a group of one shape, watched by a log.
struct Watched {
    Watched()
    {
        shape = root.AddChild(MakeRect(0, 0, 1, 1));
        auto made = MakeGroup();
        inner = made->AddChild(MakeRect(2, 2, 3, 3));
        group = root.AddChild(std::move(made));
        log.Watch(root);
    }
    CZM_TalvoObjectRoot root;
    CZM_TalvoObject* shape = nullptr;
    CZM_TalvoObject* group = nullptr;
    CZM_TalvoObject* inner = nullptr;
    CZM_TreeShapeLog log;
};

}  // namespace

TEST(TreeShapeLog, NotesEveryChangeOfAChildListBelowItsTopAndEveryContainerOpenedOrClosed)
{
    struct Case {
        const char* name;
        std::function<const CZM_TalvoObject*(Watched&)> change;  // answers the container noted
        bool joins;  // the change brings an object in
    };
    const Case cases[] = {
        {"insert deep", [](Watched& w) { return w.group->AddChild(MakeRect(4, 4, 5, 5))->GetParent(); },
         true},
        {"remove", [](Watched& w) { return w.inner->RemoveFromParent() ? w.group : nullptr; }, false},
        {"delete", [](Watched& w) { return w.root.DeleteChild(w.shape) ? &w.root : nullptr; }, false},
        {"restack",
         [](Watched& w) {
             w.shape->BringToFront();
             return &w.root;
         },
         false},
        {"take all",
         [](Watched& w) {
             (void)w.group->RemoveAllChildren();
             return w.group;
         },
         false},
        {"delete all",
         [](Watched& w) {
             w.root.DeleteAllChildren();
             return &w.root;
         },
         false},
        {"replace",
         [](Watched& w) {
             (void)w.root.ReplaceChild(w.shape, MakeRect(6, 6, 7, 7));
             return &w.root;
         },
         true},
        {"open",
         [](Watched& w) {
             w.group->SetExpanded(true);
             return &w.root;
         },
         true},
    };
    for (const Case& c : cases) {
        Watched w;
        ASSERT_TRUE(w.log.IsEmpty()) << c.name;
        const CZM_TalvoObject* container = c.change(w);
        EXPECT_FALSE(w.log.IsEmpty()) << c.name;
        EXPECT_FALSE(w.log.IsLost()) << c.name;
        EXPECT_TRUE(Holds(w.log.Changed(), container)) << c.name;
        EXPECT_EQ(!w.log.Joined().empty(), c.joins) << c.name;
        w.log.Clear();
        EXPECT_TRUE(w.log.IsEmpty()) << c.name;
    }
}

TEST(TreeShapeLog, IgnoresOtherTreesAndIsLostWhenItsTopGoesOrItsRoomRunsOut)
{
    Watched w;
    // A group taken out of the page is a tree of its own: its changes are not the page's, and
    // it joins again when it comes back.
    std::unique_ptr<CZM_TalvoObject> taken = w.group->RemoveFromParent();
    w.log.Clear();
    taken->AddChild(MakeRect(8, 8, 9, 9));
    taken->SetExpanded(true);
    CZM_TalvoObjectRoot other;
    other.AddChild(MakeRect(0, 0, 1, 1));
    EXPECT_TRUE(w.log.IsEmpty());
    CZM_TalvoObject* back = w.root.AddChild(std::move(taken));
    EXPECT_TRUE(Holds(w.log.Joined(), back));

    for (std::size_t i = 0; i <= CZM_TreeShapeLog::kRoom; ++i)
        w.root.AddChild(MakeRect(0, 0, 1, 1));
    EXPECT_TRUE(w.log.IsLost());
    EXPECT_TRUE(w.log.Changed().empty());
    w.log.Clear();
    EXPECT_TRUE(w.log.IsEmpty());

    CZM_TreeShapeLog orphaned;
    {
        CZM_TalvoObjectRoot gone;
        orphaned.Watch(gone);
        EXPECT_FALSE(orphaned.IsLost());
    }
    EXPECT_TRUE(orphaned.IsLost());
    EXPECT_EQ(orphaned.GetTop(), nullptr);
    orphaned.Clear();
    EXPECT_TRUE(orphaned.IsLost());
}
