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

        const struct {
            const char* name;
            bool undo;
            const marlo::test::Snapshot& shown;
            const std::string& saved;
        } applies[] = {
            {"undo", true, ends.before, ends.savedBefore},
            {"redo", false, ends.after, ends.savedAfter},
            {"second undo", true, ends.before, ends.savedBefore},
        };
        for (const auto& apply : applies) {
            const std::string where = std::string(c.name) + ", " + apply.name;
            ASSERT_TRUE(apply.undo ? f.manager.Undo() : f.manager.Redo()) << where;
            const auto now = marlo::test::Snapshot::Of(f.document);
            EXPECT_EQ(now.tree, apply.shown.tree) << where;
            EXPECT_TRUE(now.pixels == apply.shown.pixels) << where << ": pixels";
            EXPECT_TRUE(marlo::test::SavedDocument(f) == apply.saved) << where << ": saved";
        }
    }
}

}  // namespace
