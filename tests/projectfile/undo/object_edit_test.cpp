// A step kept as the objects its edit touches gives back the page exactly, inside a layer folder
// that is itself moved too, and is refused when the edit moved or replaced an object it was not
// given.
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using marlo::test::MakeRectInches;
using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

/// Squares A and B, then a folder moved an inch to the right holding C, D and E.
struct FolderPage : UndoFixture {
    FolderPage()
    {
        a = Add(MakeRectInches(1, 1, 2, 2));
        b = Add(MakeRectInches(3, 1, 4, 2));
        auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
        c = folder->AddChild(MakeRectInches(1, 3, 2, 4));
        d = folder->AddChild(MakeRectInches(3, 3, 4, 4));
        e = folder->AddChild(MakeRectInches(5, 3, 6, 4));
        folder->StoreMatrix(CZM_Matrix::Translation(CZM_TalvoObject::kUnitsPerInch, 0));
        this->folder = Add(std::move(folder));
        page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    }
    CZM_TalvoObject* a = nullptr;
    CZM_TalvoObject* b = nullptr;
    CZM_TalvoObject* c = nullptr;
    CZM_TalvoObject* d = nullptr;
    CZM_TalvoObject* e = nullptr;
    CZM_TalvoObject* folder = nullptr;
};

TEST(ObjectEdit, AStepOfTheObjectsInAMovedFolderGivesThePageBackBothWays)
{
    FolderPage f;
    const Snapshot before = Snapshot::Of(f.document);
    // C and E go into a group where E stood, and A goes to the front: two parents change.
    ASSERT_TRUE(f.Command([&f](CZM_UndoAction_Talvo& action) {
        ASSERT_TRUE(action.BeginObjectEdit(f.page(), {f.c, f.e, f.a}));
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        group->AddChild(f.c->RemoveFromParent());
        group->AddChild(f.e->RemoveFromParent());
        f.folder->InsertChild(std::move(group), 1);
        f.a->BringToFront();
        f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
        ASSERT_TRUE(action.EndObjectEdit());
    }));
    const Snapshot after = Snapshot::Of(f.document);
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        f.manager.Undo();
        EXPECT_EQ(Snapshot::Of(f.document), before) << "round " << round;
        f.manager.Redo();
        EXPECT_EQ(Snapshot::Of(f.document), after) << "round " << round;
    }
}

TEST(ObjectEdit, AnEditThatMovesAnObjectItWasNotGivenIsRefused)
{
    const struct {
        const char* name;
        std::function<void(FolderPage&)> edit;
    } cases[] = {
        // D was not given: the step could not bring it back.
        {"D taken out", [](FolderPage& f) { (void)f.d->RemoveFromParent(); }},
        // The new square most often takes D's address: it must not pass for D.
        {"D replaced by a new square where it stood",
         [](FolderPage& f) {
             (void)f.folder->DeleteChild(f.d);
             f.folder->InsertChild(MakeRectInches(3, 3, 4, 4), 1);
         }},
    };
    for (const auto& each : cases) {
        FolderPage f;
        EXPECT_FALSE(f.Command([&f, &each](CZM_UndoAction_Talvo& action) {
            ASSERT_TRUE(action.BeginObjectEdit(f.page(), {f.a}));
            f.a->BringToFront();
            each.edit(f);
            EXPECT_FALSE(action.EndObjectEdit()) << each.name;
        })) << each.name;
        EXPECT_FALSE(f.manager.CanUndo()) << each.name;
    }
}

}  // namespace
