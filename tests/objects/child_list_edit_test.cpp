// A run of children put into a group, or taken out of it, through one edit leaves the list, the
// boxes and what each child holds as InsertChild or RemoveChild of each in turn leaves them.
#include "object_fixtures.h"
#include "objects/child_list_edit.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using marlo::test::MakeGroup;
using marlo::test::MakeRect;

namespace {

/// A moved group of `count` unit squares side by side, the i-th at x = i.
std::unique_ptr<CZM_TalvoObjectGroup> RowOfSquares(int count)
{
    auto group = MakeGroup();
    for (int i = 0; i < count; ++i)
        group->AddChild(MakeRect(i, 0, i + 1, 1));
    group->Translate(3.0, 2.0, CZM_TransformFlags::Store);
    group->RefreshGeometry(CZM_TransformFlags::None);
    return group;
}

/// Which square each child is, by where its outline starts, and the group's boxes.
struct Shown {
    std::vector<double> lefts;
    CZM_Bounds hull;
    CZM_Bounds tight;
    bool operator==(const Shown&) const = default;
};

Shown Show(CZM_TalvoObject& group)
{
    group.RefreshGeometry(CZM_TransformFlags::None);
    Shown shown {{}, group.GetHullBox(), group.GetTightBox()};
    for (const auto& child : group.Children())
        shown.lefts.push_back(child->GetTightBox().left);
    return shown;
}

}  // namespace

// The indices of each run as the items of an undo step give them: each the place once those
// before it are in, or out. Past the run's first few, each list is shifted once.
TEST(ChildListEdit, APutOrTakenRunLeavesWhatOneAtATimeLeaves)
{
    const auto counting = [](int first, int step, int count) {
        std::vector<int> indices;
        for (int i = 0; i < count; ++i)
            indices.push_back(first + step * i);
        return indices;
    };
    std::vector<int> spread;
    for (int i = 0; i < 30; ++i)
        spread.push_back((i * 37) % (40 + i));
    const struct {
        const char* name;
        std::vector<int> indices;
    } puts[] = {
        {"front to back between the others", counting(1, 2, 30)},
        {"back to front, as an undo of a deletion of every other", counting(29, -1, 30)},
        {"spread", spread},
        {"past either end", {-3, 500, 0, 41, -1, 100, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 70, -9}},
    };
    for (const auto& c : puts) {
        auto oneByOne = RowOfSquares(40);
        auto edited = RowOfSquares(40);
        {
            CZM_ChildListEdit edit(*edited);
            for (std::size_t j = 0; j < c.indices.size(); ++j) {
                const double x = 100.0 + static_cast<double>(j);
                oneByOne->InsertChild(MakeRect(x, 0, x + 1, 1), c.indices[j]);
                const CZM_TalvoObject* put = edit.Put(MakeRect(x, 0, x + 1, 1), c.indices[j]);
                EXPECT_EQ(put->GetParent(), edited.get()) << c.name;
            }
        }
        EXPECT_EQ(Show(*edited), Show(*oneByOne)) << c.name;
    }

    const struct {
        const char* name;
        std::vector<int> indices;
        int wrongBy;  // the index an item gives, off by this much: the child is searched for
    } takes[] = {
        {"every other, front to back", counting(0, 1, 30), 0},
        {"every other, back to front", counting(58, -2, 30), 0},
        {"a run in the middle", counting(15, 0, 30), 0},
        {"the first and the last, over and over",
         {0, 58, 0, 56, 0, 54, 0, 52, 0, 50, 0, 48, 0, 46, 0, 44, 0, 42, 0, 40},
         0},
        {"at indices that name other children", counting(0, 1, 30), 1},
    };
    for (const auto& c : takes) {
        auto oneByOne = RowOfSquares(60);
        auto edited = RowOfSquares(60);
        std::vector<CZM_TalvoObject*> left;
        for (const auto& child : edited->Children())
            left.push_back(child.get());
        std::vector<CZM_Matrix> matrices;
        std::vector<CZM_Matrix> expected;
        {
            CZM_ChildListEdit edit(*edited);
            for (const int index : c.indices) {
                expected.push_back(oneByOne->RemoveChild(oneByOne->GetChild(index))->GetMatrix());
                CZM_TalvoObject* child = left[static_cast<std::size_t>(index)];
                left.erase(left.begin() + index);
                const std::unique_ptr<CZM_TalvoObject> taken = edit.Take(*child, index + c.wrongBy);
                ASSERT_EQ(taken.get(), child) << c.name;
                EXPECT_EQ(taken->GetParent(), nullptr) << c.name;
                matrices.push_back(taken->GetMatrix());
            }
        }
        EXPECT_EQ(Show(*edited), Show(*oneByOne)) << c.name;
        EXPECT_EQ(matrices, expected) << c.name;
    }
}
