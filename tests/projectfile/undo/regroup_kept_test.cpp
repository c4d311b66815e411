// A group or ungroup of a few plain shapes undone and redone back and forth reads no step file:
// the undo after the step puts back the copies its recording took, each apply after it what the
// apply before took out. What they give is what the file gives, and an object changed between
// two applies sends the next one back to the file.
#include "document/operations/object_operation_hooks.h"
#include "foundation/images/image.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::SavedDocument;
using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

/// The page's group and ungroup operations, for as long as a test runs.
class RegroupKept : public ::testing::Test {
protected:
    RegroupKept() { (void)CZM_TalvoObjectOperations::Install(); }
    ~RegroupKept() override { CZM_TalvoPage::SetOperationHooks(nullptr); }
};

/// A square, a group of two squares (a second group inside it when `nested`, a picture beside
/// them with `withPicture`), and a square on top; the group selected.
CZM_TalvoObject* GroupBetweenSquares(UndoFixture& f, bool nested, bool withPicture)
{
    (void)f.Add(MakeRectInches(0.1, 0.1, 0.4, 0.4));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.5, 0.1, 0.8, 0.3));
    if (nested) {
        auto inner = std::make_unique<CZM_TalvoObjectGroup>();
        inner->AddChild(MakeRectInches(0.5, 0.5, 0.7, 0.9));
        group->AddChild(std::move(inner));
    } else {
        group->AddChild(MakeRectInches(0.5, 0.4, 0.9, 0.9));
    }
    if (withPicture) {
        CZM_Image pixels;
        EXPECT_TRUE(pixels.Create(6, 4, 32));
        auto picture = std::make_unique<CZM_TalvoObjectImage>();
        EXPECT_TRUE(picture->SetImage(pixels, CZM_SetImageFlags::Store));
        group->AddChild(std::move(picture));
    }
    group->Translate(0.25, 0.125, CZM_TransformFlags::Store);
    CZM_TalvoObject* placed = f.Add(std::move(group));
    (void)f.Add(MakeRectInches(1.0, 1.0, 1.5, 1.5));
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    f.page().GetSelection().Add(placed, false, true);
    return placed;
}

/// Ungroup or Group of the selection, recorded as the commands record it.
bool Regroup(UndoFixture& f, bool ungroup, CZM_FilePath& itemFile)
{
    return f.Command([&](CZM_UndoAction_Talvo& a) {
        ASSERT_TRUE(a.BeginObjectEdit(f.page(), f.page().GetSelection().Objects()));
        ASSERT_TRUE(ungroup ? f.page().UngroupSelection() : f.page().GroupSelection());
        ASSERT_TRUE(a.EndObjectEdit());
        itemFile = a.GetItemFilePath();
    });
}

void ExpectPage(UndoFixture& f, const Snapshot& snapshot, const std::string& saved, const std::string& where)
{
    EXPECT_EQ(Snapshot::Of(f.document).tree, snapshot.tree) << where;
    EXPECT_TRUE(Snapshot::Of(f.document).pixels == snapshot.pixels) << where << ": pixels";
    EXPECT_TRUE(SavedDocument(f) == saved) << where << ": saved";
}

TEST_F(RegroupKept, UndoAndRedoBackAndForthGiveWhatTheStepsFileGivesWithoutReadingIt)
{
    enum class Inside { Squares, AGroup, APicture };
    struct Case {
        const char* name;
        bool ungroup;
        Inside inside;  // beside a square of the group; a picture is read back from the file
    };
    const Case cases[] = {
        {"ungroup", true, Inside::Squares},
        {"ungroup of a group holding a group", true, Inside::AGroup},
        {"group", false, Inside::Squares},
        {"ungroup of a group holding a picture", true, Inside::APicture},
    };
    for (const Case& c : cases) {
        const bool readsNoFile = c.inside != Inside::APicture;
        UndoFixture f;
        CZM_TalvoObject* group
            = GroupBetweenSquares(f, c.inside == Inside::AGroup, c.inside == Inside::APicture);
        if (!c.ungroup) {
            // Group takes the first square and the group together.
            f.page().GetSelection().Clear();
            f.page().GetSelection().Add(f.page().GetRoot().GetChild(0), false, true);
            f.page().GetSelection().Add(group, false, true);
        }
        const Snapshot before = Snapshot::Of(f.document);
        const std::string savedBefore = SavedDocument(f);
        CZM_FilePath itemFile;
        ASSERT_TRUE(Regroup(f, c.ungroup, itemFile)) << c.name;
        const Snapshot after = Snapshot::Of(f.document);
        const std::string savedAfter = SavedDocument(f);
        ASSERT_NE(after.tree, before.tree) << c.name;

        const std::string file = marlo::test::ReadFileBytes(itemFile.GetFsPath());
        std::filesystem::remove(itemFile.GetFsPath());
        for (int round = 0; round < 2; ++round) {
            const std::string where = std::string(c.name) + ", round " + std::to_string(round);
            if (!readsNoFile) {
                EXPECT_FALSE(f.manager.Undo()) << where;
                ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), file));
            }
            ASSERT_TRUE(f.manager.Undo()) << where;
            ExpectPage(f, before, savedBefore, where + ": undo");
            ASSERT_TRUE(f.manager.Redo()) << where;
            ExpectPage(f, after, savedAfter, where + ": redo");
            std::filesystem::remove(itemFile.GetFsPath());
        }
    }
}

TEST_F(RegroupKept, AnObjectChangedBetweenTwoAppliesLeavesTheNextWhatTheFileGives)
{
    // A member of the group given back changed before the redo takes the group out: the undo
    // after it reads the group from the file. A member the redo put back changed before the undo
    // takes it out: the group the undo puts back holds none of it.
    for (const bool changedBeforeTheRedo : {true, false}) {
        SCOPED_TRACE(changedBeforeTheRedo ? "changed before the redo" : "changed before the undo");
        UndoFixture f;
        (void)GroupBetweenSquares(f, false, false);
        const Snapshot before = Snapshot::Of(f.document);
        CZM_FilePath itemFile;
        ASSERT_TRUE(Regroup(f, true, itemFile));
        const Snapshot after = Snapshot::Of(f.document);
        ASSERT_TRUE(f.manager.Undo());
        CZM_TalvoObject* group = f.page().GetRoot().GetChild(1);
        ASSERT_TRUE(group->IsGroup());
        if (changedBeforeTheRedo)
            group->GetChild(0)->SetFillColor(0xFF00FF00);
        ASSERT_TRUE(f.manager.Redo());
        if (changedBeforeTheRedo)
            EXPECT_EQ(Snapshot::Of(f.document).tree, after.tree);
        else
            f.page().GetRoot().GetChild(2)->SetFillColor(0xFF00FF00);
        ASSERT_TRUE(f.manager.Undo());
        EXPECT_EQ(Snapshot::Of(f.document).tree, before.tree);
    }
}

}  // namespace
