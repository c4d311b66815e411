#include "app/workspace/commands/path_commands.h"

#include "app/workspace/commands/arrange_commands.h"
#include "command_fixture.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/node_selection.h"
#include "objects/object_shape.h"
#include "workspace/undo_bracket.h"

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

namespace {

class PathCombinations : public CommandFixture, public ::testing::Test {
protected:
    PathCombinations()
    {
        (void)CZM_TalvoObjectOperations::Install();
        RegisterPathCommands(table, context);
    }
    ~PathCombinations() override { CZM_TalvoPage::SetOperationHooks(nullptr); }

    CZM_TalvoObject* AddSquare(double left, double top, double side)
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
        paths.LineTo((left + side) * k, top * k);
        paths.LineTo((left + side) * k, (top + side) * k);
        paths.LineTo(left * k, (top + side) * k);
        paths.EndPath(CZM_PathEnd::Close);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        CZM_TalvoObject* added = shape.get();
        (void)Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        return added;
    }
};

TEST_F(PathCombinations, EachCombinationIsOneStepThatUndoRestores)
{
    for (const char* code : {"mNun", "mNin", "mNex", "mNab", "mNba", "mOmg"}) {
        SCOPED_TRACE(code);
        Page().GetSelection().Clear();
        Page().GetRoot().DeleteAllChildren();
        CZM_TalvoObject* back = AddSquare(0, 0, 2);
        CZM_TalvoObject* front = AddSquare(1, 1, 2);
        Select({back, front});
        const int before = UndoSteps();
        Send(code);
        EXPECT_EQ(UndoSteps(), before + 1);
        ASSERT_EQ(ObjectCount(), 1);
        if (std::string_view(code) != "mOmg") {
            ASSERT_EQ(Page().GetSelection().Objects().size(), 1u);
            EXPECT_EQ(Page().GetSelection().Objects().front(), &ObjectAt(0));
        }
        ASSERT_TRUE(session.GetUndoManager()->Undo());
        EXPECT_EQ(ObjectCount(), 2);
    }
}

TEST_F(PathCombinations, NoResultLeavesNoStep)
{
    CZM_TalvoObject* only = AddSquare(0, 0, 1);
    Select({only});
    EXPECT_FALSE(Enabled("mNun"));
    EXPECT_FALSE(Enabled("mNin"));
    Send("mNun");
    Send("mNin");
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(PathCombinations, BreakApartAndJoinAreOneStepEach)
{
    CZM_TalvoObject* square = AddSquare(0, 0, 1);
    CZM_TalvoObject* other = AddSquare(2, 0, 1);
    Select({square, other});
    Send("mOmg");
    ASSERT_EQ(ObjectCount(), 1);
    Select({&ObjectAt(0)});
    Send("mObb");
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(ObjectAt(0).GetChildCount(), 2);
    Select({&ObjectAt(0)});
    Send("mNjn");  // closed squares have no ends to join
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetPathList().GetPathCount(), 2);
}

// Join bakes the selection's transforms into its points before it looks for ends. When it finds
// none, the bake must still be a step: the scale before it gives back a matrix, and undoing that
// over baked points would scale the square twice.
TEST_F(PathCombinations, AJoinThatFindsNothingStillKeepsTheBakedScaleUndoable)
{
    CZM_TalvoObject* square = AddSquare(0, 0, 1);
    Select({square});
    {
        CZM_UndoBracket undo(session, CZM_String("Scale"), CZM_UndoMode::Items);
        Page().GetSelection().BeginTransform();
        square->Scale(2.0, 1.0, CZM_TransformFlags::Store);
        Page().GetSelection().EndTransform();
        Page().GetSelection().AddTransformUndoItems(*undo.Recorder());
    }
    ASSERT_EQ(UndoSteps(), 1);
    ASSERT_NEAR(square->GetWidth(), 2.0, 1e-9);
    Send("mNjn");  // a closed square has no ends to join
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 2.0, 1e-9);
    while (session.CanUndo())
        ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 1.0, 1e-9) << "undone to the square as drawn";
    while (session.CanRedo())
        ASSERT_TRUE(session.GetUndoManager()->Redo());
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 2.0, 1e-9) << "redone to the square as scaled";
}

TEST_F(PathCombinations, SplitIsOneStepAndAFailureChangesNothing)
{
    CZM_TalvoObject* square = AddSquare(0, 0, 1);
    Select({square});
    Send("mNsp");  // no node selected: the square cannot be split
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(ObjectCount(), 1);
    EXPECT_EQ(window.errors.size(), 1u);
    CZM_TalvoPath* path = square->GetPathList().GetPath(0);
    path->Nodes()[1]->selected = true;
    path->Nodes()[3]->selected = true;
    Select({square});
    Send("mNsp");
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(ObjectCount(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 1);
}

TEST_F(PathCombinations, ConvertToPathIsOneStep)
{
    CZM_TalvoObject* square = AddSquare(0, 0, 1);
    Select({square});
    Send("mO2P");
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NE(&ObjectAt(0), square);
    EXPECT_EQ(Page().GetSelection().Objects().size(), 1u);
}

TEST_F(PathCombinations, GroupAndUngroupAreOneStepEach)
{
    CZM_TalvoObject* a = AddSquare(0, 0, 1);
    CZM_TalvoObject* b = AddSquare(2, 0, 1);
    CZM_ArrangeSettings settings;
    RegisterArrangeCommands(table, context, settings);
    Select({b, a});
    Send("mObg");
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetChildCount(), 2);
    Send("mObu");
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(ObjectCount(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 1);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 2);
}

}  // namespace
