// Convert to Path of the members of a group too large to copy, undone, redone and undone again,
// gives the pages its step's file gives, saved to the same bytes. The undo right after the step
// puts the very squares the conversion replaced back into the group, built from its element
// without them, while no object changed since; members the conversion did not hand back as their
// element holds them send the undo to the file.
#include "document/operations/object_utils_path.h"
#include "objects/groups/object_group.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "undo_fixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::UndoFixture;

namespace {

/// What stands in the group of 70 squares, each its own colour, between two squares.
enum class Members {
    Unmoved,
    InAMovedGroup,  // the conversion passes the group's matrix down to them first
    ANegativeZero,  // one square's matrix holds -0, which a product with the identity makes +0
    HalfSelected,  // every other member converted: the rest stay in the group
    GroupSelected,  // the group converted whole: a new group takes its place and its members
};

/// The squares and the group; its members selected, every other one, or the group itself.
void GroupOfSeventy(UndoFixture& f, Members members)
{
    (void)f.Add(MakeRectInches(0.1, 0.1, 0.4, 0.4));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (int i = 0; i < 70; ++i) {
        CZM_TalvoObject* square
            = group->AddChild(MakeRectInches(0.5 + 0.005 * i, 0.4, 0.504 + 0.005 * i, 0.9));
        square->SetFillColor(0xFF000000 + 0x030201 * i);
    }
    if (members == Members::ANegativeZero) {
        CZM_TalvoObject& square = *group->GetChild(3);
        CZM_Matrix matrix = square.GetMatrix();
        matrix.m[0][1] = -0.0;
        square.SetTransform(matrix, CZM_TransformFlags::Store | CZM_TransformFlags::MatrixOnly);
    }
    if (members == Members::InAMovedGroup)
        group->Translate(0.25, 0.125, CZM_TransformFlags::Store);
    CZM_TalvoObject* placed = f.Add(std::move(group));
    (void)f.Add(MakeRectInches(1.0, 1.0, 1.5, 1.5));
    f.page().GetRoot().RefreshGeometry(CZM_TransformFlags::None);
    if (members == Members::GroupSelected) {
        f.page().GetSelection().Add(placed, false, true);
        return;
    }
    const std::size_t every = members == Members::HalfSelected ? 2 : 1;
    for (std::size_t i = 0; i < placed->Children().size(); i += every)
        f.page().GetSelection().Add(placed->Children()[i].get(), true, true);
}

/// Convert to Path as the command records it: the page's objects written before, the squares the
/// conversion replaced handed to the step.
bool ConvertSelection(UndoFixture& f, CZM_UndoAction_Talvo& action)
{
    const CZM_ObjectList selected = f.page().GetSelection().Objects();
    if (!action.BeginObjectEdit(f.page(), selected))
        return false;
    CZM_TalvoObjectUtilsPath utility;
    utility.AddObjects(selected, CZM_LeafFilter::All);
    f.page().GetSelection().Clear();
    utility.KeepReplaced();
    (void)utility.ConvertToPath(CZM_ConvertFlags::None);
    action.KeepTakenOut(utility.TakeReplaced());
    return action.EndObjectEdit();
}

TEST(ConvertKept, UndoRedoAndUndoGiveWhatTheStepsFileGives)
{
    // The group's first member is changed outside any step before one of the applies: the apply
    // takes it out either way, and reads the file.
    using marlo::test::ChangeBefore;
    struct Case {
        const char* name;
        Members members;
        ChangeBefore change;
        std::array<bool, 3> readsFile;  // the undo, the redo, the second undo
    };
    // An apply refused for want of its file (how the test tells) forgets that nothing changed
    // since the apply before it: the applies after it read the file too.
    const Case cases[] = {
        {"unmoved", Members::Unmoved, ChangeBefore::Nothing, {false, false, false}},
        {"in a moved group", Members::InAMovedGroup, ChangeBefore::Nothing, {true, true, true}},
        {"a negative zero", Members::ANegativeZero, ChangeBefore::Nothing, {true, true, true}},
        {"half of them", Members::HalfSelected, ChangeBefore::Nothing, {true, true, true}},
        {"the group itself", Members::GroupSelected, ChangeBefore::Nothing, {false, false, false}},
        {"changed then", Members::Unmoved, ChangeBefore::TheUndo, {true, true, true}},
        {"undone", Members::Unmoved, ChangeBefore::TheRedo, {false, true, true}},
        {"redone", Members::Unmoved, ChangeBefore::TheSecondUndo, {false, false, true}},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        GroupOfSeventy(f, c.members);
        marlo::test::StepEnds ends;
        ASSERT_TRUE(marlo::test::RunStep(
            f, [&](CZM_UndoAction_Talvo& a) { return ConvertSelection(f, a); }, ends))
            << c.name;
        const std::string file = marlo::test::TakeFile(ends.itemFile);
        marlo::test::UndoRedoAndUndoAgain(f, ends, file, c.name, c.readsFile, c.change, [&] {
            f.page().GetRoot().GetChild(1)->GetChild(0)->SetFillColor(0xFF00FF00);
        });
    }
}

}  // namespace
