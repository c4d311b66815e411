#include "app/workspace/commands/path_commands.h"

#include "command_fixture.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "objects/object_shape.h"

#include <gtest/gtest.h>

namespace {

using marlo::test::CommandFixture;

class PathCommands : public CommandFixture, public ::testing::Test {
protected:
    PathCommands() { RegisterPathCommands(table, context); }

    /// An open two-segment path, selected.
    CZM_TalvoObject& AddOpenPath()
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
        paths.LineTo(k, 0);
        paths.LineTo(k, k);
        paths.EndPath(CZM_PathEnd::AsIs);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        CZM_TalvoObject& added = *shape;
        (void)Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        Select({&added});
        return added;
    }
};

TEST_F(PathCommands, CloseAndReverseAreOneStepEach)
{
    CZM_TalvoObject& path = AddOpenPath();
    ASSERT_FALSE(path.GetPathList().GetPath(0)->IsClosed());
    Send("mNcl");
    EXPECT_TRUE(Page().GetRoot().GetChild(0)->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(UndoSteps(), 1);
    Send("mNrv");
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_FALSE(Page().GetRoot().GetChild(0)->GetPathList().GetPath(0)->IsClosed());
}

TEST_F(PathCommands, NodeKindsWithoutSelectedNodesLeaveNoStep)
{
    AddOpenPath();
    EXPECT_FALSE(Enabled("mN2S"));
    Send("mN2S");
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(PathCommands, NodeKindOfASelectedNodeIsOneStep)
{
    CZM_TalvoObject& object = AddOpenPath();
    CZM_TalvoPath* path = object.GetPathList().GetPath(0);
    CZM_TalvoNodeSelection& nodes = Page().GetSelection().GetNodeSelection();
    nodes.ToggleNode(&object, path->Nodes()[1].get(), path, CZM_NodeToggle::Add);
    ASSERT_TRUE(Enabled("mN2S"));
    Send("mN2S");
    EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
