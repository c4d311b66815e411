// The box log hears of many children of one container at once as of each in turn: a log of the
// container names each child until its room runs out, a log higher up names the child of its top
// that holds them, once. A pen given again as it stands names nothing.
#include "geometry/math/matrix.h"
#include "object_fixtures.h"
#include "objects/groups/object_root.h"
#include "objects/tree_box_log.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

TEST(TreeBoxLog, ChildrenNotedAtOnceAreNotedAsOneAfterAnother)
{
    for (const int count : {0, 3, int(CZM_TreeBoxLog::kRoom) + 40}) {
        CZM_TalvoObjectRoot root;
        (void)root.AddChild(MakeRect(0, 0, 1, 1));
        CZM_TalvoObject* group = root.AddChild(MakeGroup());
        std::vector<CZM_TalvoObject*> children;
        for (int i = 0; i < count; ++i)
            children.push_back(group->AddChild(MakeRect(i, 0, i + 0.5, 1)));
        // What each log holds after one Note of each child, and after the children noted at once.
        const auto logged = [&](bool atOnce) {
            CZM_TreeBoxLog top;
            CZM_TreeBoxLog inGroup;
            EXPECT_TRUE(top.Watch(root));
            EXPECT_TRUE(inGroup.Watch(*group));
            if (atOnce)
                CZM_TreeBoxLog::NoteChildren(*group, children);
            else
                for (const CZM_TalvoObject* child : children)
                    CZM_TreeBoxLog::Note(*child);
            return std::vector {std::pair {top.IsLost(), top.Noted()},
                                std::pair {inGroup.IsLost(), inGroup.Noted()}};
        };
        const auto each = logged(false);
        EXPECT_EQ(logged(true), each) << count;
        EXPECT_EQ(each[1].first, count > int(CZM_TreeBoxLog::kRoom)) << count;
        EXPECT_EQ(each[0].second.size(), count > 0 ? 1U : 0U) << count;
    }
}

// An undo puts back every attribute of an object from its copy, most of them as they already
// stand: only a pen that paints otherwise names the object, so that the culling of a large page
// reads nothing again.
TEST(TreeBoxLog, AStrokeGivenAgainAsItStandsNotesNothing)
{
    const CZM_Matrix stretched = CZM_Matrix::Scaling(3.0, 1.0);
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoObject&)> edit;
        bool noted;
    };
    // A copy of every attribute, as a step keeps one, changed and put back.
    const auto copied = [](const std::function<void(CZM_TalvoObject&)>& change) {
        return [change](CZM_TalvoObject& shape) {
            CZM_TalvoObject copy;
            shape.CopyPropertiesTo(copy, static_cast<CZM_PropertyFlags>(0xFFFF));
            change(copy);
            copy.CopyPropertiesTo(shape, CZM_PropertyFlags::Stroke);
        };
    };
    const auto none = [](CZM_TalvoObject&) {};
    const std::vector<Case> cases {
        {"its pen again", [&](CZM_TalvoObject& shape) { EXPECT_TRUE(shape.SetStrokeFrame(stretched)); },
         false},
        {"another pen",
         [](CZM_TalvoObject& shape) { EXPECT_TRUE(shape.SetStrokeFrame(CZM_Matrix::Scaling(5.0, 1.0))); },
         true},
        {"the even pen", [](CZM_TalvoObject& shape) { EXPECT_TRUE(shape.SetStrokeFrame(CZM_Matrix())); },
         true},
        {"its stroke copied back", copied(none), false},
        {"a copy's even pen",
         copied([](CZM_TalvoObject& copy) { EXPECT_TRUE(copy.SetStrokeFrame(CZM_Matrix())); }), true},
        {"a copy's wider stroke",
         copied([](CZM_TalvoObject& copy) { EXPECT_TRUE(copy.SetStrokeWidth(7.0)); }), true},
    };
    for (const Case& each : cases) {
        CZM_TalvoObjectRoot root;
        CZM_TalvoObject* shape = root.AddChild(MakeRect(0, 0, 1, 1));
        ASSERT_TRUE(shape->SetStrokeFrame(stretched));
        CZM_TreeBoxLog log;
        ASSERT_TRUE(log.Watch(root));
        each.edit(*shape);
        EXPECT_FALSE(log.IsLost()) << each.name;
        EXPECT_EQ(log.Noted(),
                  each.noted ? std::vector<const CZM_TalvoObject*> {shape}
                             : std::vector<const CZM_TalvoObject*> {})
            << each.name;
    }
}
