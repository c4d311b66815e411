// A deletion of members chosen inside several groups, out of their stacking order: each group
// gives up its members in one pass, leaves the others in their order, goes when it is left with
// nothing, and undo, redo and undo again give the pages, the selection and the saved bytes of
// before and after.
#include "objects/groups/object_group.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using marlo::test::ChildIds;
using marlo::test::MakeRectInches;
using marlo::test::UndoFixture;
using marlo::test::UndoRedoAndUndoGiveTheEnds;

namespace {

constexpr auto kMove = CZM_TransformFlags::Store;

/// A square on its own; a moved group of five squares; a turned group of three squares and a
/// moved group of two.
void SquaresInGroups(UndoFixture& f)
{
    f.Add(MakeRectInches(2.0, 0.1, 2.4, 0.5));
    auto moved = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 5; ++i)
        moved->AddChild(MakeRectInches(0.1 * i, 0.0, 0.1 * i + 0.08, 0.3));
    moved->Translate(0.5, 0.25, kMove);
    f.Add(std::move(moved));
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(MakeRectInches(0.0, 0.0, 0.2, 0.3));
    inner->AddChild(MakeRectInches(0.3, 0.1, 0.5, 0.6));
    inner->Translate(0.4, 0.2, kMove);
    auto turned = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 3; ++i)
        turned->AddChild(MakeRectInches(0.2 * i, 1.0, 0.2 * i + 0.15, 1.2));
    turned->AddChild(std::move(inner));
    turned->RotateAboutCenter(30.0, 30.0, kMove);
    f.Add(std::move(turned));
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
}

/// The object at a path of child indices from the page's root.
CZM_TalvoObject* At(UndoFixture& f, const std::vector<int>& path)
{
    CZM_TalvoObject* object = &f.page().GetRoot();
    for (const int index : path)
        object = object->GetChild(index);
    return object;
}

TEST(DeleteInGroups, EachGroupKeepsTheRestInOrderAndUndoRedoAndUndoGiveBothEnds)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> chosen;  // in the order the user chose them
        bool innerGoes;  // every member of the moved group inside the turned one is chosen
    };
    const Case cases[] = {
        {"spread over the groups", {{2, 1}, {1, 4}, {2, 3, 0}, {1, 0}, {1, 2}, {2, 0}}, false},
        {"the inner group emptied", {{2, 3, 1}, {1, 3}, {2, 3, 0}, {2, 2}, {1, 1}}, true},
        // The root's own square goes first, then the groups' members, and the emptied group after
        // them: the undo gives each its place on the page.
        {"a group emptied beside the page's square",
         {{1, 2}, {0}, {1, 0}, {1, 4}, {2, 1}, {1, 1}, {1, 3}},
         false},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        SquaresInGroups(f);
        CZM_TalvoObject* moved = At(f, {1});
        CZM_TalvoObject* turned = At(f, {2});
        std::vector<int> movedLeft = ChildIds(*moved);
        std::vector<int> turnedLeft = ChildIds(*turned);
        const int innerId = At(f, {2, 3})->GetId();
        for (const std::vector<int>& path : c.chosen) {
            CZM_TalvoObject* member = At(f, path);
            std::erase(movedLeft, member->GetId());
            std::erase(turnedLeft, member->GetId());
            f.page().GetSelection().Add(member, false, true);
        }
        if (c.innerGoes)
            std::erase(turnedLeft, innerId);

        marlo::test::StepEnds ends;
        ASSERT_TRUE(marlo::test::RunStep(
            f, [&](CZM_UndoAction_Talvo& a) { return f.page().DeleteSelected(&a); }, ends))
            << c.name;
        EXPECT_EQ(ChildIds(*moved), movedLeft) << c.name;
        EXPECT_EQ(ChildIds(*turned), turnedLeft) << c.name;

        UndoRedoAndUndoGiveTheEnds(f, ends, c.name, false);
    }
}

}  // namespace

/// A square on its own; a moved group of 60 squares in rows of ten; a turned group of 40
/// squares holding a moved group of 20. Each group's members reach every side of it.
void ManySquaresInGroups(UndoFixture& f)
{
    f.Add(MakeRectInches(3.0, 0.1, 3.4, 0.5));
    const auto squares = [](CZM_TalvoObject& group, int count, double left) {
        for (int i = 0; i < count; ++i) {
            const double x = left + 0.05 * (i % 10);
            const double y = 0.05 * (i / 10);
            group.AddChild(MakeRectInches(x, y, x + 0.04, y + 0.04));
        }
    };
    auto moved = std::make_unique<CZM_TalvoObjectGroup>();
    squares(*moved, 60, 0.0);
    moved->Translate(0.5, 0.25, kMove);
    f.Add(std::move(moved));
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    squares(*inner, 20, 0.6);
    inner->Translate(0.1, 0.2, kMove);
    auto turned = std::make_unique<CZM_TalvoObjectGroup>();
    squares(*turned, 40, 0.0);
    turned->AddChild(std::move(inner));
    turned->RotateAboutCenter(30.0, 30.0, kMove);
    turned->Translate(0.5, 1.0, kMove);
    f.Add(std::move(turned));
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
}

// Many members taken out of one group or two, their undo putting each back one item at a time
// and their redo taking each out again, the groups laid out once each apply: every apply gives
// the tree, the pixels and the saved bytes of its end, from what the step kept and from its file.
TEST(DeleteInGroups, ManyMembersOfOneGroupOrTwoComeBackAndGoAgainAsTheStepsFileGives)
{
    // Paths below the page's root, each group's chosen members in the order the user chose them.
    const auto every = [](std::vector<int> group, int first, int end, int step) {
        std::vector<std::vector<int>> paths;
        for (int i = first; i < end; i += step) {
            paths.push_back(group);
            paths.back().push_back(i);
        }
        return paths;
    };
    const auto join = [](std::vector<std::vector<std::vector<int>>> parts) {
        std::vector<std::vector<int>> paths;
        for (auto& part : parts)
            paths.insert(paths.end(), part.begin(), part.end());
        return paths;
    };
    const struct {
        const char* name;
        std::vector<std::vector<int>> chosen;
        std::vector<int> tops;  // the ids' order of the page's objects after the step, by index before
    } cases[] = {
        // Every other member and the whole last row: the group shrinks from its bottom and
        // right, each member coming back between two that stayed.
        {"most of one group", join({every({1}, 0, 50, 2), every({1}, 50, 60, 1)}), {0, 1, 2}},
        {"every member of one group", every({1}, 0, 60, 1), {0, 2}},
        // The first rows of the turned group and all of the group inside it, which goes, and the
        // moved group's last rows, chosen in turn from one group and the other.
        {"members of two groups",
         join({every({2, 40}, 0, 20, 1), every({1}, 30, 60, 1), every({2}, 0, 20, 1)}),
         {0, 1, 2}},
        // Members that come back between members that stayed, many to one group's list: each
        // undo item's index is its place once the items before it are in, each redo item's its
        // place once those before it are out.
        {"every other member of one group", every({1}, 1, 60, 2), {0, 1, 2}},
        {"a run in the middle of one group", every({1}, 15, 45, 1), {0, 1, 2}},
        {"the first and last of one group and every third between",
         join({every({1}, 0, 60, 3), every({1}, 59, 60, 1)}),
         {0, 1, 2}},
        {"every other member of two groups, the inner one's too",
         join({every({2}, 0, 40, 2), every({1}, 0, 60, 2), every({2, 40}, 1, 20, 2)}),
         {0, 1, 2}},
        {"the first and last of two groups", {{1, 0}, {2, 39}, {1, 59}, {2, 0}}, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        for (const bool fromFile : {false, true}) {
            const std::string name = std::string(c.name) + (fromFile ? ", from the file" : ", kept");
            UndoFixture f;
            ManySquaresInGroups(f);
            std::vector<CZM_TalvoObject*> chosen;
            for (const std::vector<int>& path : c.chosen)
                chosen.push_back(At(f, path));
            std::vector<int> tops;
            for (const int index : c.tops)
                tops.push_back(At(f, {index})->GetId());
            for (CZM_TalvoObject* member : chosen)
                f.page().GetSelection().Add(member, false, true);

            marlo::test::StepEnds ends;
            ASSERT_TRUE(marlo::test::RunStep(
                f, [&](CZM_UndoAction_Talvo& a) { return f.page().DeleteSelected(&a); }, ends))
                << name;
            EXPECT_EQ(ChildIds(f.page().GetRoot()), tops) << name;
            UndoRedoAndUndoGiveTheEnds(f, ends, name, fromFile);
        }
    }
}
