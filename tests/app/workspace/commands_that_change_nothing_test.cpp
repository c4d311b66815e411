// The arrange and path commands on selections they leave as they are: no undo step, no unsaved
// work, and the same objects still selected.
#include "app/workspace/commands/arrange_commands.h"
#include "app/workspace/commands/path_commands.h"
#include "command_fixture.h"
#include "document/operations/object_operation_hooks.h"
#include "document/selection/selection.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using marlo::test::CommandFixture;
using marlo::test::RectInches;

/// A command and the objects it is given, which it leaves as they are.
struct Unchanging {
    std::string_view command;
    // Appears only in the text printed for a case, not in the test's name.
    std::string_view what;
    // Adds the objects to the page and answers those to select.
    std::vector<CZM_TalvoObject*> (*setUp)(marlo::test::SessionFixture&);
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter, in place
// of a dump of the struct's bytes.
void PrintTo(const Unchanging& c, std::ostream* out)
{
    *out << c.command << ", " << c.what;
}

/// A group of one clip outline and the two shapes it clips, as the importers make them.
CZM_TalvoObject& AddClippedGroup(marlo::test::SessionFixture& f)
{
    // The clip runs from 1 to 3 both ways and overlaps each shape in part: of the square from 0 to
    // 2 it leaves 1 to 2, of the one from 2 to 4 it leaves 2 to 3.
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    (void)group->AddChild(RectInches<CZM_TalvoObjectClipShape>(1, 1, 3, 3));
    (void)group->AddChild(RectInches(0, 0, 2, 2));
    (void)group->AddChild(RectInches(2, 2, 4, 4));
    // Taken before the move, which leaves the pointer null while the group itself lives on in the
    // page.
    CZM_TalvoObject& added = *group;
    (void)f.Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    return added;
}

std::vector<CZM_TalvoObject*> BackMost(marlo::test::SessionFixture& f)
{
    // Objects added later lie further front, so the first of two is the back-most. The second is
    // there so that a back and a front exist at all.
    CZM_TalvoObject& back = f.AddRect(0, 0, 1, 1);
    (void)f.AddRect(2, 0, 3, 1);
    return {&back};
}

std::vector<CZM_TalvoObject*> FrontMost(marlo::test::SessionFixture& f)
{
    (void)f.AddRect(0, 0, 1, 1);
    return {&f.AddRect(2, 0, 3, 1)};
}

std::vector<CZM_TalvoObject*> OneSquare(marlo::test::SessionFixture& f)
{
    return {&f.AddRect(0, 0, 1, 1)};
}

std::vector<CZM_TalvoObject*> OneCompound(marlo::test::SessionFixture& f)
{
    // Two outlines in one object, from 0 to 1 and from 2 to 3. They do not touch, so a merge finds
    // no overlap to remove.
    CZM_TalvoObject& square = f.AddRect(0, 0, 1, 1);
    (void)square.GetPathList().AppendCopyOf(&RectInches(2, 0, 3, 1)->GetPathList(), 0, CZM_PathCopy::Plain);
    // The path list was extended behind the object's back, so its geometry has to be brought up to
    // date before a command measures it.
    square.RefreshGeometry(CZM_TransformFlags::None);
    return {&square};
}

std::vector<CZM_TalvoObject*> ClippedGroup(marlo::test::SessionFixture& f)
{
    return {&AddClippedGroup(f)};
}

class CommandsThatChangeNothing : public CommandFixture, public ::testing::TestWithParam<Unchanging> {
protected:
    CommandsThatChangeNothing()
    {
        (void)CZM_TalvoObjectOperations::Install();
        RegisterArrangeCommands(table, context, settings);
        RegisterPathCommands(table, context);
    }
    // The hooks are shared by all pages of the process, so they are cleared before another test
    // runs.
    ~CommandsThatChangeNothing() override { CZM_TalvoPage::SetOperationHooks(nullptr); }

    CZM_ArrangeSettings settings;
};

TEST_P(CommandsThatChangeNothing, LeaveNoStepNoUnsavedWorkAndTheSelection)
{
    // The objects go straight onto the page, not through commands, so the set-up makes no undo
    // step.
    const std::vector<CZM_TalvoObject*> selected = GetParam().setUp(*this);
    Select({});
    // Select takes a braced list, which a vector cannot be turned into, so the objects are added
    // one at a time.
    for (CZM_TalvoObject* object : selected)
        Page().GetSelection().Add(object, false, false);
    // Were the set-up itself to mark the session as changed, the check after the command would
    // blame the command for it.
    ASSERT_FALSE(session.HasUnsavedChanges());
    Send(GetParam().command);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_FALSE(session.HasUnsavedChanges());
    // Compares pointers in order, so equal copies put in place of the objects would fail too.
    EXPECT_EQ(Page().GetSelection().Objects(), selected);
}

// Several commands appear twice, and test names must be unique and free of spaces, so the name is
// the code with the case's index, as in mObu_0 and mObu_1.
INSTANTIATE_TEST_SUITE_P(
    , CommandsThatChangeNothing,
    ::testing::Values(Unchanging {"mObu", "ungroup of one clip and the shapes it clips", ClippedGroup},
                      Unchanging {"mObu", "ungroup of a plain shape", OneSquare},
                      Unchanging {"mObb", "break apart of a shape of one outline", OneSquare},
                      Unchanging {"mObb", "break apart of one clip and the shapes it clips", ClippedGroup},
                      Unchanging {"mOmg", "merge of one compound outline", OneCompound},
                      Unchanging {"mNjn", "join of a closed outline", OneSquare},
                      Unchanging {"mOlL", "align of one object to itself", OneSquare},
                      Unchanging {"mOlC", "centring one object on itself", OneSquare},
                      Unchanging {"mOaF", "bring to front of the front-most", FrontMost},
                      Unchanging {"mOaf", "bring forward of the front-most", FrontMost},
                      Unchanging {"mOaB", "send to back of the back-most", BackMost},
                      Unchanging {"mOab", "send backward of the back-most", BackMost}),
    [](const auto& info) { return std::string(info.param.command) + "_" + std::to_string(info.index); });

}  // namespace
