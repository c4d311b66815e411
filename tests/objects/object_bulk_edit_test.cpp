// Bulk edits re-unite the containers above the edited objects once, at the end or when a box is
// read; every box must come out as if the objects had been edited one by one.
#include "object_fixtures.h"
#include "objects/groups/object_group_folder.h"
#include "objects/groups/object_root.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

/// root > layer A {group {r0, r1}, r2, r3}, layer B {r4}; `objects` lists the group and the
/// rectangles in that order.
struct Page {
    CZM_TalvoObjectRoot root;
    CZM_ObjectList objects;

    Page()
    {
        auto* a = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        auto* b = root.AddChild(std::make_unique<CZM_TalvoObjectGroupFolder>());
        auto* group = a->AddChild(MakeGroup());
        objects.push_back(group);
        objects.push_back(group->AddChild(MakeRect(0, 0, 10, 10)));
        objects.push_back(group->AddChild(MakeRect(20, 5, 40, 30)));
        objects.push_back(a->AddChild(MakeRect(50, 0, 60, 96)));
        objects.push_back(a->AddChild(MakeRect(-30, 40, -10, 50)));
        objects.push_back(b->AddChild(MakeRect(200, 200, 220, 230)));
    }

    CZM_ObjectList Pick(const std::vector<int>& indices) const
    {
        CZM_ObjectList picked;
        for (int i : indices)
            picked.push_back(objects[static_cast<std::size_t>(i)]);
        return picked;
    }
};

/// Every box in the tree, in walk order.
void CollectBoxes(const CZM_TalvoObject& object, std::vector<CZM_Bounds>& out)
{
    out.push_back(object.GetTightBox());
    out.push_back(object.GetHullBox());
    for (const auto& child : object.Children())
        CollectBoxes(*child, out);
}

std::vector<CZM_Bounds> Boxes(const CZM_TalvoObject& root)
{
    std::vector<CZM_Bounds> out;
    CollectBoxes(root, out);
    return out;
}

using Edit = std::function<void(CZM_TalvoObject&)>;

struct Case {
    const char* name;
    std::vector<int> picked;
    Edit edit;
};

TEST(ObjectBulkEdit, GivesTheBoxesOfEditingOneByOne)
{
    const Case cases[] = {
        {"flip about a line", {1, 2, 3, 4, 5}, [](CZM_TalvoObject& o) { o.FlipHorizontal(true, 0.5); }},
        {"flip vertically", {3, 1, 5}, [](CZM_TalvoObject& o) { o.FlipVertical(true, 2.0); }},
        {"place", {1, 3, 5}, [](CZM_TalvoObject& o) { (void)o.SetPosition(o.GetLeft() + 3.0, 1.0); }},
        // The group follows one of its own children: it must see the child's new box.
        {"child then its group",
         {1, 0, 4},
         [](CZM_TalvoObject& o) { (void)o.SetPosition(o.GetLeft() + 1.0, 0.5); }},
        {"resize", {2, 0, 3}, [](CZM_TalvoObject& o) { (void)o.SetSize(o.GetWidth() * 2.0, 0.25); }},
        {"remove", {1, 2, 4}, [](CZM_TalvoObject& o) { (void)o.RemoveFromParent(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page oneByOne;
        for (CZM_TalvoObject* object : oneByOne.Pick(c.picked))
            c.edit(*object);
        Page bulk;
        CZM_TalvoObject::EditEach(bulk.Pick(c.picked), c.edit);
        EXPECT_EQ(Boxes(bulk.root), Boxes(oneByOne.root));
    }
}

TEST(ObjectBulkEdit, AContainerReadDuringTheEditIsUpToDate)
{
    // Each edit reads the layer's box after the previous objects moved, as an align to the
    // layer would.
    const auto edit = [](std::vector<CZM_Bounds>& seen) {
        return [&seen](CZM_TalvoObject& o) {
            const CZM_TalvoObject* layer = o.GetParent();
            seen.push_back(layer->GetTightBox());
            (void)o.SetPosition(layer->GetLeft() - 1.0, layer->GetTop() + 0.5);
        };
    };
    const std::vector<int> picked {3, 4};
    std::vector<CZM_Bounds> seenOneByOne;
    Page oneByOne;
    for (CZM_TalvoObject* object : oneByOne.Pick(picked))
        edit(seenOneByOne)(*object);
    std::vector<CZM_Bounds> seenBulk;
    Page bulk;
    CZM_TalvoObject::EditEach(bulk.Pick(picked), edit(seenBulk));
    EXPECT_EQ(seenBulk, seenOneByOne);
    EXPECT_EQ(Boxes(bulk.root), Boxes(oneByOne.root));
}

TEST(ObjectBulkEdit, DeletingEveryObjectDestroysTheEmptiedContainers)
{
    // Removing the last child of a container deletes the container as well, as deleting a
    // selection does; a destroyed container must not be re-united afterwards.
    const auto remove = [](CZM_TalvoObject& o) {
        CZM_TalvoObject* parent = o.GetParent();
        (void)o.RemoveFromParent();
        while (parent && parent->GetParent() && !parent->HasChildren()) {
            CZM_TalvoObject* up = parent->GetParent();
            (void)up->DeleteChild(parent);
            parent = up;
        }
    };
    Page bulk;
    CZM_TalvoObject::EditEach(bulk.Pick({1, 2, 3, 4}), remove);
    ASSERT_EQ(bulk.root.GetChildCount(), 1);
    EXPECT_EQ(bulk.root.GetTightBox(), (CZM_Bounds {200, 200, 220, 230}));
    CZM_TalvoObject::EditEach(bulk.Pick({5}), remove);
    EXPECT_TRUE(bulk.root.GetTightBox().IsAllZero());
}

TEST(ObjectBulkEdit, ABulkEditInsideAnotherEditsOneByOne)
{
    Page oneByOne;
    for (CZM_TalvoObject* object : oneByOne.Pick({1, 2, 3}))
        (void)object->SetPosition(object->GetLeft(), 2.0);
    Page bulk;
    CZM_TalvoObject::EditEach(bulk.Pick({0}), [&bulk](CZM_TalvoObject&) {
        CZM_TalvoObject::EditEach(bulk.Pick({1, 2, 3}),
                                  [](CZM_TalvoObject& o) { (void)o.SetPosition(o.GetLeft(), 2.0); });
    });
    EXPECT_EQ(Boxes(bulk.root), Boxes(oneByOne.root));
}

}  // namespace
