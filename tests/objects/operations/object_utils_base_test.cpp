/*
 * Tests how CZM_TalvoObjectUtilsBase gathers objects and acts on them. AddObject and
 * AddPageObjects fill two lists, the inputs as given and the leaves found beneath them, with a
 * filter deciding which leaves count. Later calls work from those lists: collecting outlines,
 * finding ancestors, replacing one object, or replacing all inputs with a result. The object trees
 * own their children, and the tests keep only raw pointers returned by AddChild.
 */
#include "clipping_fixtures.h"

#include "objects/groups/object_group_folder.h"
#include "objects/operations/object_utils_base.h"

#include <gtest/gtest.h>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

TEST(ObjectUtilsBase, FoldersAreInputsAndTheirChildrenLeaves)
{
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    CZM_TalvoObject* a = folder->AddChild(MakeRect(0, 0, 10, 10));
    CZM_TalvoObject* hidden = folder->AddChild(MakeRect(20, 0, 30, 10));
    CZM_TalvoObject* locked = folder->AddChild(MakeRect(40, 0, 50, 10));
    hidden->SetVisible(false);
    locked->SetLocked(true);
    auto emptyFolder = std::make_unique<CZM_TalvoObjectGroupFolder>();

    CZM_TalvoObjectUtilsBase all;
    all.AddObject(folder.get(), CZM_LeafFilter::All);
    all.AddObject(emptyFolder.get(), CZM_LeafFilter::All);
    all.AddObject(nullptr, CZM_LeafFilter::All);
    // Neither the empty folder nor the null pointer is listed: an object becomes an input only if
    // it yields at least one leaf.
    EXPECT_EQ(all.GetInputObjects(), (CZM_ObjectList {folder.get()}));
    EXPECT_EQ(all.GetLeafObjects(), (CZM_ObjectList {a, hidden, locked}));

    CZM_TalvoObjectUtilsBase filtered;
    filtered.AddObject(folder.get(), CZM_LeafFilter::SkipHidden | CZM_LeafFilter::SkipLocked);
    // The filter applies to the added object itself as well, so this hidden shape adds neither a
    // leaf nor an input and the input count stays at 1.
    filtered.AddObject(hidden, CZM_LeafFilter::SkipHidden);
    EXPECT_EQ(filtered.GetLeafObjects(), (CZM_ObjectList {a}));
    EXPECT_EQ(filtered.GetInputObjects().size(), 1u);

    filtered.Reset();
    EXPECT_TRUE(filtered.GetInputObjects().empty());
    // Resetting empties the lists but leaves the utility marked as changed.
    EXPECT_TRUE(filtered.IsChanged());
    EXPECT_EQ(filtered.GetReferenceObject(), nullptr);
}

TEST(ObjectUtilsBase, APagesObjectsAreItsLayersThatHoldLeaves)
{
    auto root = MakeGroup();
    CZM_TalvoObject* shape = root->AddChild(MakeRect(0, 0, 10, 10));
    CZM_TalvoObject* folder = root->AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
    CZM_TalvoObject* inFolder = folder->AddChild(MakeRect(20, 0, 30, 10));
    root->AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());  // an empty layer gives nothing
    CZM_TalvoObject* hidden = root->AddChild(MakeRect(40, 0, 50, 10));
    hidden->SetVisible(false);

    CZM_TalvoObjectUtilsBase page;
    page.AddPageObjects(*root, CZM_LeafFilter::SkipHidden);
    // The root itself is not an input; its direct children are. The empty folder and the hidden
    // shape drop out because they have no leaf that passes the filter.
    EXPECT_EQ(page.GetInputObjects(), (CZM_ObjectList {shape, folder}));
    EXPECT_EQ(page.GetLeafObjects(), (CZM_ObjectList {shape, inFolder}));
}

TEST(ObjectUtilsBase, ResultTakesTheReferencePlaceAndInputsGo)
{
    auto root = MakeGroup();
    // The two small rectangles are bystanders at the first and last index. They show that the
    // result lands between them and that nothing else is removed.
    root->AddChild(MakeRect(0, 0, 1, 1));
    CZM_TalvoObject* first = root->AddChild(MakeRect(0, 0, 10, 10));
    auto group = MakeGroup();
    CZM_TalvoObject* inner = group->AddChild(MakeRect(-50, 5, 15, 15));
    CZM_TalvoObject* second = root->AddChild(std::move(group));
    root->AddChild(MakeRect(0, 0, 2, 2));

    CZM_TalvoObjectUtilsBase utility;
    // The inner shape is listed as well as its group: it goes with the group, once.
    utility.AddObject(second, CZM_LeafFilter::All);
    utility.AddObject(first, CZM_LeafFilter::All);
    utility.AddObject(inner, CZM_LeafFilter::All);
    // An object that is itself an input is its own answer, even though its group is listed too.
    EXPECT_EQ(utility.FindInputAncestor(inner), inner);

    auto result = MakeRect(100, 100, 110, 110);
    // The pointer is taken before ownership moves into the call, so the placed object can be
    // recognised afterwards.
    CZM_TalvoObject* placed = result.get();
    ASSERT_TRUE(utility.ReplaceInputsWithResult(std::move(result)));
    // Four children lose the shape and the group and gain the result: 4 - 2 + 1 = 3.
    ASSERT_EQ(root->GetChildCount(), 3);
    EXPECT_EQ(root->GetChild(1), placed);
    // The list keeps its entries but each is set to null, so code that reads the inputs after a
    // replacement must expect null pointers.
    for (CZM_TalvoObject* input : utility.GetInputObjects())
        EXPECT_EQ(input, nullptr);
    // The container's box no longer reaches out to the inputs that left.
    EXPECT_EQ(root->GetTightBox().left, 0.0);
    EXPECT_EQ(root->GetTightBox().right, 110.0);

    CZM_TalvoObjectUtilsBase lone;
    auto orphan = MakeRect(0, 0, 1, 1);
    lone.AddObject(orphan.get(), CZM_LeafFilter::All);
    // The orphan has no parent, so there is no place to put a result and the call answers false.
    EXPECT_FALSE(lone.ReplaceInputsWithResult(MakeRect(0, 0, 1, 1)));
}

TEST(ObjectUtilsBase, WalksAndBounds)
{
    auto root = MakeGroup();
    auto group = MakeGroup();
    CZM_TalvoObject* a = group->AddChild(MakeRect(0, 0, 10, 10));
    CZM_TalvoObject* b = group->AddChild(MakeRect(20, -5, 30, 10));
    CZM_TalvoObject* top = root->AddChild(std::move(group));

    CZM_TalvoObjectUtilsBase utility;
    utility.AddObject(top, CZM_LeafFilter::All);
    CZM_ObjectList outlines;
    utility.CollectOutlineObjects(outlines);
    EXPECT_EQ(outlines, (CZM_ObjectList {a, b}));
    CZM_ObjectList leaves;
    utility.CollectLeaves(leaves, CZM_LeafFilter::All);
    EXPECT_EQ(leaves, (CZM_ObjectList {a, b}));

    CZM_ObjectList tops;
    const CZM_ObjectList both {a, b};
    utility.GetTopLevelObjects(both, tops);
    // Both shapes sit in the same group, so they collapse into a single entry.
    EXPECT_EQ(tops.size(), 1u);

    CZM_Bounds box;
    ASSERT_TRUE(CZM_TalvoObjectUtilsBase::UnionBounds(both, box));
    EXPECT_DOUBLE_EQ(box.left, 0);
    // The top is the smallest y, taken from the second shape, while the left edge comes from the
    // first.
    EXPECT_DOUBLE_EQ(box.top, -5);
    EXPECT_DOUBLE_EQ(box.right, 30);
    // With no objects there is no box to give, which is reported by the return value.
    EXPECT_FALSE(CZM_TalvoObjectUtilsBase::UnionBounds({}, box));

    auto replacement = MakeRect(50, 50, 60, 60);
    CZM_TalvoObject* placed = replacement.get();
    ASSERT_TRUE(utility.ReplaceObject(a, std::move(replacement)));
    // The replacement takes over index 0 of the group, and the sibling count is unchanged.
    EXPECT_EQ(top->GetChild(0), placed);
    EXPECT_EQ(top->GetChildCount(), 2);
}
