/*
 * Sends path and arrange commands by their codes to a session with a real page, then checks the
 * objects, the selection and the number of undo steps. A command that changes something must leave
 * one step, and one that finds nothing to do must leave none. Undo and redo may put other objects
 * in place of the old ones, so the tests mostly look them up again by index or id. Later tests
 * compare the page's cached boxes with boxes united from its children, and measure how far a
 * smoothed weld strays from the exact outline.
 */
#include "app/workspace/commands/path_commands.h"

#include "app/workspace/commands/arrange_commands.h"
#include "command_fixture.h"
#include "document/operations/object_operation_hooks.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/decorations/line_fill_settings.h"
#include "objects/editing/node_selection.h"
#include "objects/groups/object_group.h"
#include "objects/object_fixtures.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "objects/operations/clipping_fixtures.h"
#include "projectfile/undo/autosave.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "support/gradient_picture.h"
#include "workspace/undo_bracket.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>

namespace {

using marlo::test::CommandFixture;

class PathCommands : public CommandFixture, public ::testing::Test {
protected:
    PathCommands() { RegisterPathCommands(table, context); }

    /// An open two-segment path, selected.
    CZM_TalvoObject& AddOpenPath()
    {
        // Points are stored in storage units, so positions given in inches are multiplied by this
        // factor.
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(0, 0, CZM_PathEnd::AsIs);
        paths.LineTo(k, 0);
        paths.LineTo(k, k);
        paths.EndPath(CZM_PathEnd::AsIs);
        // The points were written straight into the path list, so the shape's geometry is
        // refreshed before the page takes it over.
        shape->RefreshGeometry(CZM_TransformFlags::None);
        CZM_TalvoObject& added = *shape;
        (void)Page().AddLayer(std::move(shape), CZM_LayerFlags::None, nullptr);
        Select({&added});
        return added;
    }
};

TEST_F(PathCommands, RemoveDecorationsTakesEveryKindOffAsOneStepThatUndoGivesBack)
{
    CZM_TalvoObject& filled = AddRect(0, 0, 1, 1);
    CZM_TalvoObject& pierced = AddRect(2, 0, 3, 1);
    CZM_TalvoObject& bare = AddRect(4, 0, 5, 1);
    const CZM_TalvoLineFillSettings lines;
    ASSERT_TRUE(filled.SetLineFill(&lines, true));
    CZM_TalvoPierceSettings pierce;
    pierce.spacing = 0.1;
    ASSERT_TRUE(pierced.SetPierce(&pierce, true));
    ASSERT_NE(filled.GetLineFillObject(), nullptr);
    ASSERT_NE(pierced.GetPierceObject(), nullptr);

    Select({&bare});
    // The disabled state and the command's own check are tested apart: Send goes out although the
    // command is off, and must still change nothing.
    EXPECT_FALSE(Enabled("mOrx"));
    Send("mOrx");
    EXPECT_EQ(UndoSteps(), 0) << "nothing to remove leaves no step";

    // The bare object rides along to show that a mixed selection works and that the object without
    // decorations is kept.
    Select({&filled, &pierced, &bare});
    EXPECT_TRUE(Enabled("mOrx"));
    Send("mOrx");
    EXPECT_FALSE(Page().GetSelection().HasDecorations());
    EXPECT_EQ(filled.GetLineFillSettings(), nullptr) << "the settings go too: a save does not rebuild it";
    EXPECT_EQ(pierced.GetPierceSettings(), nullptr);
    EXPECT_EQ(ObjectCount(), 3);
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_FALSE(Enabled("mOrx"));

    ASSERT_TRUE(session.GetUndoManager()->Undo());
    // Fetched from the page again, because the undo may have put other objects where `filled` and
    // `pierced` stood.
    EXPECT_NE(ObjectAt(0).GetLineFillObject(), nullptr);
    ASSERT_NE(ObjectAt(1).GetPierceSettings(), nullptr);
    // The spacing of 0.1 set above, and not merely some pierce settings, has to come back.
    EXPECT_EQ(ObjectAt(1).GetPierceSettings()->spacing, 0.1);
    ASSERT_TRUE(session.GetUndoManager()->Redo());
    EXPECT_EQ(ObjectAt(0).GetLineFillObject(), nullptr);
    EXPECT_EQ(ObjectAt(1).GetPierceObject(), nullptr);
}

TEST_F(PathCommands, CloseAndReverseAreOneStepEach)
{
    CZM_TalvoObject& path = AddOpenPath();
    ASSERT_FALSE(path.GetPathList().GetPath(0)->IsClosed());
    Send("mNcl");
    // Read through the page and not through `path`, which the command may have replaced.
    EXPECT_TRUE(Page().GetRoot().GetChild(0)->GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(UndoSteps(), 1);
    Send("mNrv");
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_FALSE(Page().GetRoot().GetChild(0)->GetPathList().GetPath(0)->IsClosed());
}

TEST_F(PathCommands, SeparateEndsKeepsEveryPathAndOnlyLetsGoOfTheSelection)
{
    CZM_TalvoObject& path = AddOpenPath();
    ASSERT_TRUE(Enabled("mNsj"));
    Send("mNsj");
    EXPECT_TRUE(Page().GetSelection().IsEmpty());
    EXPECT_FALSE(Enabled("mNsj"));
    ASSERT_EQ(ObjectCount(), 1);
    // The same address shows that the object itself was left alone, and was not swapped for an
    // equal one.
    EXPECT_EQ(&ObjectAt(0), &path);
    ASSERT_EQ(path.GetPathList().GetPathCount(), 1);
    EXPECT_EQ(path.GetPathList().GetPath(0)->Nodes().size(), 3u);
    EXPECT_FALSE(path.GetPathList().GetPath(0)->IsClosed());
    EXPECT_EQ(UndoSteps(), 0);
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
    // Node 1 of the three is the corner where both segments meet, so it has a neighbour on either
    // side.
    nodes.ToggleNode(&object, path->Nodes()[1].get(), path, CZM_NodeToggle::Add);
    ASSERT_TRUE(Enabled("mN2S"));
    Send("mN2S");
    EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace

namespace {

// Combining shapes needs the operation hooks installed on the page class. They are static and
// shared by every page, so the destructor takes them off again and the next test starts without
// them.
class PathCombinations : public CommandFixture, public ::testing::Test {
protected:
    PathCombinations()
    {
        (void)CZM_TalvoObjectOperations::Install();
        RegisterPathCommands(table, context);
    }
    ~PathCombinations() override { CZM_TalvoPage::SetOperationHooks(nullptr); }

    // Adds a closed square, its place and side given in inches. The nodes run from the top-left
    // corner to top right, bottom right and bottom left, and the tests below pick corners by these
    // indices 0 to 3.
    CZM_TalvoObject* AddSquare(double left, double top, double side)
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(left * k, top * k, CZM_PathEnd::AsIs);
        paths.LineTo((left + side) * k, top * k);
        paths.LineTo((left + side) * k, (top + side) * k);
        paths.LineTo(left * k, (top + side) * k);
        // Close joins the fourth point to the first, so the starting corner is not added a second
        // time.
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
        // The selection is emptied before the children are deleted, so that it does not hold on to
        // objects that are gone.
        Page().GetSelection().Clear();
        Page().GetRoot().DeleteAllChildren();
        CZM_TalvoObject* back = AddSquare(0, 0, 2);
        CZM_TalvoObject* front = AddSquare(1, 1, 2);
        Select({back, front});
        // The count is taken afresh for each code because all of them share one undo history.
        const int before = UndoSteps();
        Send(code);
        EXPECT_EQ(UndoSteps(), before + 1);
        ASSERT_EQ(ObjectCount(), 1);
        // The selection after \"mOmg\" is not checked here; the other five must leave their single
        // result selected.
        if (std::string_view(code) != "mOmg") {
            ASSERT_EQ(Page().GetSelection().Objects().size(), 1u);
            EXPECT_EQ(Page().GetSelection().Objects().front(), &ObjectAt(0));
        }
        ASSERT_TRUE(session.GetUndoManager()->Undo());
        EXPECT_EQ(ObjectCount(), 2);
    }
}

// A picture is printed, never cut: welded with shapes, its frame would become a line to cut and
// the picture would be gone.
TEST_F(PathCombinations, UnionWeldsTheShapesAndLeavesASelectedPictureAsItWas)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    CZM_TalvoObject* back = AddSquare(0, 0, 2);
    CZM_TalvoObject* front = AddSquare(1, 1, 2);
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(image->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
    image->Translate(5 * k, 0, CZM_TransformFlags::Store);
    CZM_TalvoObject* picture = image.get();
    (void)Page().AddLayer(std::move(image), CZM_LayerFlags::None, nullptr);
    // The picture lies between the two squares in the stacking order, so a weld that took it in,
    // or moved it, would show up in the count and the index below.
    Select({back, picture, front});
    Send("mNun");
    ASSERT_EQ(ObjectCount(), 2);
    EXPECT_EQ(Page().GetRoot().IndexOfChild(picture), 1) << "the picture stays where it was";
    const CZM_TalvoObject& welded = ObjectAt(0);
    EXPECT_EQ(welded.GetKind(), CZM_ObjectKind::Shape);
    ASSERT_EQ(welded.GetPathList().GetPathCount(), 1);
    const CZM_Bounds box = welded.GetPathList().GetTightBounds();
    // The squares cover 0 to 2 and 1 to 3 inches, so the weld ends at 3. The picture begins 5
    // inches further right than it was made, and its frame would push this edge outward.
    EXPECT_NEAR(box.right, 3 * k, 0.5) << "no frame of the picture in the weld";
    EXPECT_NEAR(box.bottom, 3 * k, 0.5);
    // Two squares of 4 square inches share 1, which leaves 4 + 4 - 1 = 7.
    EXPECT_NEAR(marlo::test::FilledArea(welded), 7 * k * k, 0.01 * k * k);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 3);
}

TEST_F(PathCombinations, AWeldedGroupLeavesThePicturesFrameOutOfItsOutline)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    // AddSquare puts its square on the page; RemoveFromParent takes it off again and hands the
    // ownership on to the group.
    group->AddChild(AddSquare(0, 0, 2)->RemoveFromParent());
    group->AddChild(AddSquare(1, 1, 2)->RemoveFromParent());
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(image->SetImage(marlo::test::GradientPicture(), CZM_SetImageFlags::Store));
    image->Translate(5 * k, 0, CZM_TransformFlags::Store);
    group->AddChild(std::move(image));
    CZM_TalvoObject* drawing = group.get();
    (void)Page().AddLayer(std::move(group), CZM_LayerFlags::None, nullptr);
    Select({drawing});
    Send("mNun");
    ASSERT_EQ(ObjectCount(), 1);
    const CZM_TalvoObject& welded = ObjectAt(0);
    ASSERT_EQ(welded.GetPathList().GetPathCount(), 1);
    // The group goes in as a whole, so the picture has to be left out while its children are
    // gathered, not just when the selection is read.
    EXPECT_NEAR(welded.GetPathList().GetTightBounds().right, 3 * k, 0.5);
}

TEST_F(PathCombinations, NoResultLeavesNoStep)
{
    CZM_TalvoObject* only = AddSquare(0, 0, 1);
    // A single square has no partner to combine with, so both commands are off, and sending them
    // regardless must not leave an empty step.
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
    // The two squares are now one object with two paths, which is what breaking apart needs.
    ASSERT_EQ(ObjectCount(), 1);
    Select({&ObjectAt(0)});
    Send("mObb");
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_EQ(ObjectCount(), 1);
    // The pieces stay together in one folder, so the page still counts one object while the folder
    // holds two.
    EXPECT_EQ(ObjectAt(0).GetKind(), CZM_ObjectKind::LayerFolder);
    EXPECT_EQ(ObjectAt(0).GetChildCount(), 2);
    Select({&ObjectAt(0)});
    Send("mNjn");  // closed squares have no ends to join
    EXPECT_EQ(UndoSteps(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    ASSERT_EQ(ObjectCount(), 1);
    // The join left no step, so this undo takes back the break and gives the single object with
    // both paths.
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
        // The scale is made in a step of its own, inside a scope so that the bracket has ended
        // before the steps are counted.
        CZM_UndoBracket undo(session, CZM_String("Scale"), CZM_UndoMode::Items);
        Page().GetSelection().BeginTransform();
        square->Scale(2.0, 1.0, CZM_TransformFlags::Store);
        Page().GetSelection().EndTransform();
        // The items are added once EndTransform has run, so that they describe the finished
        // transform.
        Page().GetSelection().AddTransformUndoItems(*undo.Recorder());
    }
    ASSERT_EQ(UndoSteps(), 1);
    ASSERT_NEAR(square->GetWidth(), 2.0, 1e-9);
    Send("mNjn");  // a closed square has no ends to join
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_NEAR(ObjectAt(0).GetWidth(), 2.0, 1e-9);
    // Undone to the very start without counting steps, because the join may have added one for its
    // bake. Along the way the width must go from 2 back to 1.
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
    // The failed split is reported to the user once, but neither the page nor the history changes.
    EXPECT_EQ(window.errors.size(), 1u);
    CZM_TalvoPath* path = square->GetPathList().GetPath(0);
    // Nodes 1 and 3 are opposite corners, top right and bottom left, so the cut runs along the
    // diagonal and gives two halves.
    path->Nodes()[1]->selected = true;
    path->Nodes()[3]->selected = true;
    Select({square});
    Send("mNsp");
    EXPECT_EQ(UndoSteps(), 1);
    EXPECT_EQ(ObjectCount(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 1);
}

// The halves of a split are the step's: the recovery forms the page kept stay (the slices make
// a few at most, not the page's), and undone, the project is as it was, with nothing unsaved.
TEST_F(PathCombinations, SplitKeepsThePagesRecoveryFormsAndUndoesToNothingUnsaved)
{
    // Forty small squares that the split does not touch; their recovery forms are the ones that
    // have to be kept.
    for (int i = 0; i < 40; ++i)
        (void)AddSquare(0.1 * i, 2, 0.05);
    CZM_TalvoObject* square = AddSquare(0, 0, 1);
    // AddSquare works on the page without a step and leaves the project unchanged in the session's
    // eyes, so the later check starts from a clean state.
    ASSERT_FALSE(session.HasUnsavedChanges());
    CZM_TalvoAutosave& autosave = session.GetUndoManager()->GetAutosave();
    // Writing all pages first makes a recovery form for each object, which gives the split
    // something to keep.
    ASSERT_TRUE(autosave.Write(Document(), CZM_AutosaveFlags::AllPages));
    CZM_TalvoPath* path = square->GetPathList().GetPath(0);
    path->Nodes()[1]->selected = true;
    path->Nodes()[3]->selected = true;
    Select({square});
    Send("mNsp");
    // 40 small squares plus the 2 halves of the large one.
    ASSERT_EQ(ObjectCount(), 42);
    // Each call past its deadline makes one form, or looks up a run of kept ones.
    const auto past = std::chrono::steady_clock::now() - std::chrono::hours(1);
    // Starts at 1 because the call that returns true ends the loop without being counted in it.
    int calls = 1;
    while (!autosave.MakeForms(Document(), CZM_AutosaveFlags::CurrentPage, past))
        ++calls;
    // Making a form for each of the 42 objects again would take far more than 8 calls.
    EXPECT_LE(calls, 8) << "the page's forms made again";
    EXPECT_TRUE(session.HasUnsavedChanges());
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_FALSE(session.HasUnsavedChanges()) << "undone to the project as it was";
}

TEST_F(PathCombinations, ConvertToPathIsOneStep)
{
    CZM_TalvoObject* square = AddSquare(0, 0, 1);
    Select({square});
    Send("mO2P");
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(ObjectCount(), 1);
    // The converted path is a new object that takes the square's place on the page and in the
    // selection.
    EXPECT_NE(&ObjectAt(0), square);
    EXPECT_EQ(Page().GetSelection().Objects().size(), 1u);
}

TEST_F(PathCombinations, StrokeToPathBandsEachStrokedObjectInOneStep)
{
    CZM_TalvoObject* stroked = AddSquare(0, 0, 1);
    stroked->SetStrokeType(CZM_StrokeType::Color);
    ASSERT_TRUE(stroked->SetStrokeWidth(9.6));
    CZM_TalvoObject* plain = AddSquare(2, 0, 1);
    // The stroke is switched off explicitly, so the test does not depend on what a new shape
    // starts with.
    plain->SetStrokeType(CZM_StrokeType::None);
    Select({plain});
    ASSERT_TRUE(Enabled("mNst"));
    Send("mNst");  // nothing is drawn along the outline: no band, no step
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_EQ(&ObjectAt(1), plain);

    Select({stroked, plain});
    Send("mNst");
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(ObjectCount(), 2);
    // The stroked square becomes a folder of two children. The band is child 1 and has two paths,
    // one on either side of the old outline.
    ASSERT_EQ(ObjectAt(0).GetKind(), CZM_ObjectKind::LayerFolder);
    ASSERT_EQ(ObjectAt(0).GetChildCount(), 2);
    EXPECT_EQ(ObjectAt(0).GetChild(1)->GetPathList().GetPathCount(), 2) << "the band around the square";
    // The object without a stroke keeps its identity even when it is selected beside one that is
    // banded.
    EXPECT_EQ(&ObjectAt(1), plain);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectAt(0).GetKind(), CZM_ObjectKind::Shape);
    // Starts as None, so that the check below fails if GetStrokeType writes nothing.
    CZM_StrokeType stroke = CZM_StrokeType::None;
    (void)ObjectAt(0).GetStrokeType(stroke);
    EXPECT_EQ(stroke, CZM_StrokeType::Color);
}

TEST_F(PathCombinations, GroupAndUngroupAreOneStepEach)
{
    CZM_TalvoObject* a = AddSquare(0, 0, 1);
    CZM_TalvoObject* b = AddSquare(2, 0, 1);
    CZM_ArrangeSettings settings;
    RegisterArrangeCommands(table, context, settings);
    // Selected front to back, against the order in which they were added, to show that grouping
    // does not depend on the order of selection.
    Select({b, a});
    Send("mObg");
    EXPECT_EQ(UndoSteps(), 1);
    ASSERT_EQ(ObjectCount(), 1);
    EXPECT_EQ(ObjectAt(0).GetChildCount(), 2);
    // Sent without another Select, so it relies on grouping to leave the new group selected.
    Send("mObu");
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_EQ(ObjectCount(), 2);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 1);
    ASSERT_TRUE(session.GetUndoManager()->Undo());
    EXPECT_EQ(ObjectCount(), 2);
}

// Grouping and ungrouping objects that alone hold sides of the page's boxes, and their undo and
// redo, between moves and deletes of such objects: the page's boxes are its objects' united
// afresh after every step.
TEST_F(PathCombinations, ThePagesBoxesStayItsObjectsUnitedThroughGroupsMovesDeletesAndUndo)
{
    CZM_ArrangeSettings settings;
    RegisterArrangeCommands(table, context, settings);
    // By id: an undo gives back objects of their own.
    const int topLeft = AddSquare(-1, -1, 1)->GetId();
    const int right = AddSquare(8, 2, 1)->GetId();
    const int bottom = AddSquare(3, 9, 1)->GetId();
    const int inside = AddSquare(2, 2, 1)->GetId();
    const int beside = AddSquare(4, 4, 1)->GetId();
    for (int i = 0; i < 20; ++i)
        (void)AddSquare(1 + (i % 5), 1 + (i / 5), 0.5);
    CZM_TalvoObject& root = Page().GetRoot();
    const auto object = [this](int id) { return Page().FindObjectById(id); };
    // A failed ASSERT_TRUE leaves only this lambda, so the steps that follow still run.
    const auto undo = [this] { ASSERT_TRUE(session.GetUndoManager()->Undo()); };
    const auto redo = [this] { ASSERT_TRUE(session.GetUndoManager()->Redo()); };
    // Grouping puts the new group at the end of the page, so the steps below find it as the last
    // child instead of by id.
    const auto last = [&root] { return root.GetChild(root.GetChildCount() - 1); };
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"the top-left holder grouped with one inside",
         [&] {
             Select({object(topLeft), object(inside)});
             Send("mObg");
         }},
        {"undo of that group", undo},
        {"redo of that group", redo},
        {"the group taken apart",
         [&] {
             Select({last()});
             Send("mObu");
         }},
        {"undo of the ungroup", undo},
        {"the group moved inward", [&] { last()->Translate(2.0, 2.5, CZM_TransformFlags::Store); }},
        {"the moved group taken apart",
         [&] {
             Select({last()});
             Send("mObu");
         }},
        {"undo of that", undo},
        {"redo of that", redo},
        {"the right and bottom holders grouped",
         [&] {
             Select({object(right), object(bottom)});
             Send("mObg");
         }},
        {"one more grouped with them",
         [&] {
             Select({last(), object(beside)});
             Send("mObg");
         }},
        {"both groups taken apart",
         [&] {
             Select({last()});
             Send("mObu");
             // Relies on the first ungroup leaving the inner group last on the page, where last()
             // finds it.
             Select({last()});
             Send("mObu");
         }},
        {"undo of the second", undo},
        {"undo of the first", undo},
        {"the bottom holder deleted",
         [&] { (void)object(bottom)->GetParent()->DeleteChild(object(bottom)); }},
        {"the group of the right holder taken apart",
         [&] {
             // The two undos brought back a group inside a group. The right square's parent is the
             // inner one, which last() would miss, because the outer group is the page's child.
             Select({object(right)->GetParent()});
             Send("mObu");
         }},
        {"undo of that ungroup", undo},
    };
    // The steps run in order and each builds on the page the one before left behind, so none can
    // be moved or dropped alone.
    for (const auto& step : steps) {
        step.step();
        const auto [hull, tight] = marlo::test::UnitedInTurn(root);
        // Compared exactly and not within a tolerance: the boxes the page keeps up to date must
        // equal those united from its children, and a side left behind by a departed holder would
        // fail here.
        EXPECT_EQ(root.GetHullBox(), hull) << step.name;
        EXPECT_EQ(root.GetTightBox(), tight) << step.name;
    }
}

// Node edits of the square that alone holds the page's top and left sides, which grow it, shrink
// it or split it, and their undo and redo, again and after another square moved outside any
// step: the page's boxes are its objects' united afresh after every step.
TEST_F(PathCombinations, ThePagesBoxesStayItsObjectsUnitedThroughNodeEditsAndTheirUndo)
{
    CZM_TalvoObject* holder = AddSquare(-1, -1, 1);
    (void)AddSquare(8, 2, 1);
    for (int i = 0; i < 20; ++i)
        (void)AddSquare(1 + (i % 5), 1 + (i / 5), 0.5);
    CZM_TalvoObject& root = Page().GetRoot();
    const auto undo = [this] { ASSERT_TRUE(session.GetUndoManager()->Undo()); };
    const auto redo = [this] { ASSERT_TRUE(session.GetUndoManager()->Redo()); };
    // The holder stands first; an undo gives back an object of its own.
    const auto pick = [this, &root](std::initializer_list<int> nodes) {
        CZM_TalvoObject* square = root.GetChild(0);
        // Selects the square first, then adds nodes to the node selection that belongs to it.
        Select({square});
        CZM_TalvoPath* path = square->GetPathList().GetPath(0);
        for (int index : nodes)
            Page().GetSelection().GetNodeSelection().ToggleNode(square, path->GetNode(index), path,
                                                                CZM_NodeToggle::Add);
    };
    // As the node tool's Delete: the holder's two top corners go, and its box leaves both sides.
    const auto deleteTopCorners = [this, &pick, &root] {
        pick({0, 1});
        CZM_UndoBracket step(session, CZM_String("delete nodes"));
        // The object is recorded while it still has all its nodes; recorded after the delete, the
        // undo would have nothing to give back.
        step.RecordObjects(Page(), {root.GetChild(0)});
        std::vector<CZM_TalvoObject*> emptied;
        Page().GetSelection().GetNodeSelection().DeleteSelectedNodes(emptied);
        // The nodes are deleted directly and not by a command, so the change is counted by hand
        // before the step is committed.
        CZM_TalvoObject::AddToChangeCount(1);
        ASSERT_TRUE(step.Commit());
    };
    const struct {
        const char* name;
        std::function<void()> step;
    } steps[] = {
        {"two corners smoothed, reaching past the square",
         [&] {
             // Nodes 0 and 2 are the corners at (-1, -1) and (0, 0). Smoothing gives them curves
             // that can bulge past the square, so the boxes may grow as well as move.
             pick({0, 2});
             Send("mN2S");
         }},
        {"undo of the smoothing", undo},
        {"redo of the smoothing", redo},
        {"undo of the smoothing again", undo},
        {"redo of the smoothing again", redo},
        {"the right square moved outward outside any step",
         [&] { root.GetChild(1)->Translate(3, 3, CZM_TransformFlags::Store); }},
        {"undo of the smoothing after that", undo},
        {"redo of the smoothing after that", redo},
        {"the holder split at two corners",
         [&] {
             pick({0, 2});
             Send("mNsp");
         }},
        {"undo of the split", undo},
        {"redo of the split", redo},
        {"undo of the split again", undo},
        {"the holder's top corners deleted", deleteTopCorners},
        {"undo of the delete", undo},
        {"redo of the delete", redo},
        {"undo of the delete again", undo},
    };
    // The helpers above reach the holder as child 0, so this is settled before the first step.
    ASSERT_EQ(root.GetChild(0), holder);
    for (const auto& step : steps) {
        step.step();
        // Starts from the first child's boxes and not from empty bounds; uniting that child with
        // itself in the loop changes nothing.
        CZM_Bounds hull = root.GetChild(0)->GetHullBox();
        CZM_Bounds tight = root.GetChild(0)->GetTightBox();
        for (const auto& child : root.Children()) {
            hull.Unite(child->GetHullBox());
            tight.Unite(child->GetTightBox());
        }
        EXPECT_EQ(root.GetHullBox(), hull) << step.name;
        EXPECT_EQ(root.GetTightBox(), tight) << step.name;
    }
}

}  // namespace

namespace {

/// 64 points along each segment of the object's outline, storage units.
std::vector<CZM_PointD> OutlinePoints(const CZM_TalvoObject& object)
{
    std::vector<CZM_PointD> points;
    const CZM_TalvoPathList& paths = object.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        const auto& nodes = paths.GetPath(i)->Nodes();
        const std::size_t n = nodes.size();
        for (std::size_t a = 0; a < n; ++a) {
            // Each segment is sampled from the anchor it starts at; the control points are picked
            // up from there by index.
            if (!nodes[a]->IsAnchor())
                continue;
            // A control point right after the anchor means a curve: two control points, then the
            // end anchor, at a + 1, a + 2 and a + 3. The remainder wraps the last segment round to
            // node 0, so every path is read as closed.
            const bool cubic = nodes[(a + 1) % n]->IsControlPoint();
            const CZM_PointD p0 = nodes[a]->Point();
            const CZM_PointD p1 = nodes[(a + 1) % n]->Point();
            const CZM_PointD p2 = cubic ? nodes[(a + 2) % n]->Point() : p1;
            const CZM_PointD p3 = cubic ? nodes[(a + 3) % n]->Point() : p1;
            // t stops at 63/64, because the end of one segment is the first sample of the next.
            for (int k = 0; k < 64; ++k) {
                const double t = k / 64.0;
                const double u = 1.0 - t;
                if (!cubic) {
                    points.push_back({p0.x * u + p1.x * t, p0.y * u + p1.y * t});
                    continue;
                }
                // The weights of a cubic Bézier curve, which add up to 1: at t = 0.5 they are
                // 0.125, 0.375, 0.375 and 0.125.
                const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
                points.push_back({b0 * p0.x + b1 * p1.x + b2 * p2.x + b3 * p3.x,
                                  b0 * p0.y + b1 * p1.y + b2 * p2.y + b3 * p3.y});
            }
        }
    }
    return points;
}

/// How far any point of `points` lies from the straight segments of the exact outline.
double FarthestFrom(const CZM_TalvoObject& exact, const std::vector<CZM_PointD>& points)
{
    std::vector<std::pair<CZM_PointD, CZM_PointD>> segments;
    const CZM_TalvoPathList& paths = exact.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i) {
        const auto& nodes = paths.GetPath(i)->Nodes();
        // Joins each node straight to the next and the last to the first. This fits only an
        // outline without control points, which the caller checks beforehand.
        for (std::size_t n = 0; n < nodes.size(); ++n)
            segments.emplace_back(nodes[n]->Point(), nodes[(n + 1) % nodes.size()]->Point());
    }
    double farthest = 0.0;
    for (const CZM_PointD p : points) {
        // Without segments the distance stays infinite, so an empty exact outline cannot pass for
        // a close match.
        double nearest = std::numeric_limits<double>::infinity();
        for (const auto& [a, b] : segments) {
            const double dx = b.x - a.x;
            const double dy = b.y - a.y;
            const double length = dx * dx + dy * dy;
            // Projects the point onto the segment and clamps to its ends; `length` is squared. For
            // a segment from (0, 0) to (4, 0) and the point (5, 3), t is 20 / 16 = 1.25, clamped
            // to 1, and the distance is taken to (4, 0). Two equal nodes give length 0, where
            // dividing is avoided by using the start point.
            const double t
                = length > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
            nearest = std::min(nearest, std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy)));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// A count of 0 means that the outline is made of straight segments alone.
int ControlPointCount(const CZM_TalvoObject& object)
{
    int count = 0;
    const CZM_TalvoPathList& paths = object.GetPathList();
    for (int i = 0; i < paths.GetPathCount(); ++i)
        for (const auto& node : paths.GetPath(i)->Nodes())
            count += node->IsControlPoint() ? 1 : 0;
    return count;
}

class SimplifyPreference : public CommandFixture, public ::testing::Test {
protected:
    SimplifyPreference() { RegisterPathCommands(table, context); }
    // The preferences are shared beyond this test, so the values copied into saved_ are put back.
    // The cast assigns only the settings part of the object.
    ~SimplifyPreference() override { static_cast<CZM_PreferenceSettings&>(ThePreferences()) = saved_; }

    /// Welds two overlapping circles (radius 1 inch) with the preference as given; the result
    /// is left on the page, alone.
    const CZM_TalvoObject& Weld(bool simplify, int threshold)
    {
        ThePreferences().autoSimplify = simplify;
        ThePreferences().autoSimplifyThreshold = threshold;
        // Deleting the children also destroys the result of the weld before, so a reference
        // returned earlier must not be used after the next call.
        Page().GetSelection().Clear();
        Page().GetRoot().DeleteAllChildren();
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        CZM_TalvoObject* circles[2] {};
        for (int i = 0; i < 2; ++i) {
            // The centres lie at 1 and 2.5 inches. They are 1.5 apart and the radii add up to 2,
            // so the circles overlap and the weld is one outline.
            auto circle = marlo::test::MakeCircle((1.0 + 1.5 * i) * k, k, k);
            circle->RefreshGeometry(CZM_TransformFlags::None);
            circles[i] = circle.get();
            (void)Page().AddLayer(std::move(circle), CZM_LayerFlags::None, nullptr);
        }
        Select({circles[0], circles[1]});
        Send("mNun");
        EXPECT_EQ(ObjectCount(), 1);
        return ObjectAt(0);
    }

    // Copied while the fixture is being built, before a test can change the preferences.
    CZM_PreferenceSettings saved_ = ThePreferences();
};

TEST_F(SimplifyPreference, UnionSmoothsWithinTheThresholdAndALargerOneLeavesFewerNodes)
{
    const CZM_TalvoObject& off = Weld(false, 10);
    EXPECT_EQ(ControlPointCount(off), 0) << "off: the exact outline of straight segments";
    // A copy of the exact outline, because the next Weld deletes the object that `off` refers to.
    const auto exact = std::make_unique<CZM_TalvoObjectShape>();
    (void)exact->GetPathList().AppendCopies(&off.GetPathList(), CZM_PathCopy::BakeCurrent);
    const int exactNodes = exact->GetPathList().GetNodeCount();

    struct Case {
        int threshold;  // hundredths of a storage unit
        double tolerance;  // storage units
    };
    int previousNodes = exactNodes;
    // A threshold of 10 hundredths allows 0.1 units, 300 allows 3. Each result must have fewer
    // nodes than the one before, the first fewer than the exact outline.
    for (const Case c : {Case {10, 0.1}, Case {300, 3.0}}) {
        SCOPED_TRACE(c.threshold);
        const CZM_TalvoObject& smoothed = Weld(true, c.threshold);
        // Shows that curves were really fitted; dropping some points of the straight outline would
        // lower the node count too.
        EXPECT_GT(ControlPointCount(smoothed), 0);
        const int nodes = smoothed.GetPathList().GetNodeCount();
        EXPECT_LT(nodes, previousNodes);
        previousNodes = nodes;
        // Refitting measures its error at sampled points: allow a tenth of the tolerance between them.
        EXPECT_LE(FarthestFrom(*exact, OutlinePoints(smoothed)), c.tolerance * 1.1);
    }
}

TEST_F(SimplifyPreference, AThresholdOfNothingKeepsTheExactOutline)
{
    // Only the number is kept, since the next Weld deletes this result.
    const int exactNodes = Weld(false, 10).GetPathList().GetNodeCount();
    const CZM_TalvoObject& result = Weld(true, 0);  // an emptied field stores 0
    EXPECT_EQ(ControlPointCount(result), 0);
    // The same node count as with the preference off: a threshold of 0 skips the smoothing and
    // does not just fit very tightly.
    EXPECT_EQ(result.GetPathList().GetNodeCount(), exactNodes);
}

}  // namespace
