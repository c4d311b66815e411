// The box log hears of many children of one container at once as of each in turn: a log of the
// container names each child until its room runs out, a log higher up names the child of its top
// that holds them, once.
#include "object_fixtures.h"
#include "objects/groups/object_root.h"
#include "objects/tree_box_log.h"

#include <gtest/gtest.h>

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
