#include "projectfile/undo/autosave.h"
#include "projectfile/undo/pen_step_tool.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_files.h"
#include "projectfile/undo/undo_items_bezier.h"
#include "projectfile/undo/undo_items_layers.h"
#include "projectfile/undo/undo_items_move.h"
#include "projectfile/undo/undo_items_state.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "undo_fixtures.h"

#include "foundation/images/image.h"
#include "foundation/system/let_go.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer_memory.h"
#include "geometry/paths/path.h"
#include "objects/decorations/rhinestone_set.h"
#include "objects/decorations/rhinestone_settings.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "objects/styles/gradient.h"
#include "objects/styles/pattern_fill.h"
#include "objects/uniform_move.h"
#include "projectfile/drelm_v4.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using marlo::test::MakeRectInches;
using marlo::test::ReadFileBytes;
using marlo::test::Snapshot;
using marlo::test::UndoFixture;

namespace {

constexpr auto kMove = CZM_TransformFlags::Store;

bool SameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

struct EditCase {
    const char* name;
    /// Builds the page the edit starts from; the edit runs inside one command.
    std::function<void(UndoFixture&)> setup;
    std::function<void(UndoFixture&, CZM_UndoAction_Talvo&)> edit;
    CZM_UndoMode mode = CZM_UndoMode::Items;
};

CZM_TalvoObject* Layer(UndoFixture& f, int index)
{
    return f.page().GetRoot().GetChild(index);
}

/// The page's selection moved right by `inches` as one step of a move of the selection: the
/// step's item file.
CZM_FilePath NudgeSelectionRight(UndoFixture& f, double inches)
{
    CZM_TalvoSelection& selection = f.page().GetSelection();
    CZM_FilePath itemFile;
    EXPECT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        selection.BeginTransform();
        selection.MoveRight(inches);
        selection.EndTransform();
        selection.AddTransformUndoItems(a);
        itemFile = a.GetItemFilePath();
    }));
    return itemFile;
}

void TwoShapesAndAGroup(UndoFixture& f)
{
    f.Add(MakeRectInches(0.1, 0.1, 0.5, 0.5));
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.6, 0.1, 0.9, 0.4));
    group->AddChild(MakeRectInches(0.6, 0.6, 1.2, 1.0));
    f.Add(std::move(group));
    f.Add(MakeRectInches(1.3, 1.3, 1.8, 1.9));
}

/// TwoShapesAndAGroup with the group at opacity 0.5 and its members overlapping.
void TwoShapesAndATranslucentGroup(UndoFixture& f)
{
    TwoShapesAndAGroup(f);
    auto* group = static_cast<CZM_TalvoObjectGroup*>(Layer(f, 1));
    group->GetChild(0)->Translate(0.0, 0.3, CZM_TransformFlags::Store);
    ASSERT_TRUE(group->SetOpacity(0.5));
}

/// A stone fill of stones drawn as small squares, from the stone set that project files name
/// their stones in.
const CZM_TalvoRhinestoneSettings& StoneFill()
{
    static const CZM_TalvoRhinestoneSettings settings = [] {
        CZM_TalvoRhinestoneSet* set = FindRhinestoneSet(0) ? FindRhinestoneSet(0) : CreateRhinestoneSet(0);
        CZM_TalvoRhinestoneSettings fill;
        fill.fill = true;
        fill.stone = set->FindShapeByName("Undo Square.svg");
        if (fill.stone == nullptr) {
            auto drawing = MakeRectInches(0.0, 0.0, 0.1, 0.1);
            drawing->SetName("Undo Square.svg");
            fill.stone = set->AddShape(std::move(drawing));
        }
        return fill;
    }();
    return settings;
}

/// A group placed as the library places one: its place is in its own matrix, not in its
/// members' points. Its first member carries stones when `stones` is set.
void MovedGroup(UndoFixture& f, bool stones)
{
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->AddChild(MakeRectInches(0.0, 0.0, 0.6, 0.6));
    group->AddChild(MakeRectInches(0.0, 0.7, 0.3, 0.9));
    group->Translate(0.8, 0.8, kMove);
    if (stones) {
        ASSERT_TRUE(group->GetChild(0)->SetRhinestone(&StoneFill(), true));
    }
    f.Add(std::move(group));
}

/// A lone square, then a turned group holding a square and a moved group of two squares.
void GroupOfMovedGroups(UndoFixture& f)
{
    f.Add(MakeRectInches(2.0, 0.1, 2.4, 0.5));
    auto inner = std::make_unique<CZM_TalvoObjectGroup>();
    inner->AddChild(MakeRectInches(0.0, 0.0, 0.2, 0.3));
    inner->AddChild(MakeRectInches(0.3, 0.1, 0.5, 0.6));
    inner->Translate(0.4, 0.2, kMove);
    auto outer = std::make_unique<CZM_TalvoObjectGroup>();
    outer->AddChild(MakeRectInches(0.0, 0.0, 0.6, 0.6));
    outer->AddChild(std::move(inner));
    outer->RotateAboutCenter(30.0, 30.0, kMove);
    outer->Translate(0.8, 0.9, kMove);
    f.Add(std::move(outer));
}

void SelectOnly(UndoFixture& f, CZM_TalvoObject* object)
{
    f.page().GetSelection().Clear();
    f.page().GetSelection().Add(object, false, true);
}

const std::vector<EditCase>& Cases()
{
    static const std::vector<EditCase> cases {
        {"AddLayer", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             f.page().AddLayer(MakeRectInches(0.2, 1.0, 0.8, 1.6), CZM_LayerFlags::NextColor, &a);
         }},
        {"DeleteLastMemberOfAFolder",
         [](UndoFixture& f) {
             TwoShapesAndAGroup(f);
             auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
             folder->AddChild(MakeRectInches(1.0, 0.1, 1.4, 0.3));
             f.Add(std::move(folder));
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             CZM_TalvoObject* folder = Layer(f, 3);
             f.page().DeleteLayer(folder->GetChild(0), &a);
         }},
        {"DeleteSelectedParentAndChild", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             CZM_TalvoObject* group = Layer(f, 1);
             SelectOnly(f, group);
             f.page().GetSelection().Add(group->GetChild(1), false, true);
             f.page().GetSelection().Add(Layer(f, 0), false, true);
             f.page().DeleteSelected(&a);
         }},
        {"DeleteAMemberOfATurnedGroup",
         [](UndoFixture& f) {
             TwoShapesAndAGroup(f);
             Layer(f, 1)->RotateAboutCenter(35.0, 0.0, kMove);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.page().DeleteLayer(Layer(f, 1)->GetChild(0), &a); }},
        {"Duplicate", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.page().DuplicateObjects(Layer(f, 1), &a); }},
        {"DeleteMiddlePage",
         [](UndoFixture& f) {
             TwoShapesAndAGroup(f);
             for (int i = 0; i < 2; ++i) {
                 (void)f.document.AppendPage(f.document.CreatePage());
                 f.Add(MakeRectInches(0.2 * i, 0.2, 1.0, 1.0));
             }
             f.document.SetCurrentPageIndex(1);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.document.DeletePage(f.document.GetPageAt(1), &a); }},
        {"DeleteTheOnlyPage", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.document.DeletePage(&f.page(), &a); }},
        {"TransformAGroup", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 1));
             f.page().GetSelection().Add(Layer(f, 2), false, true);
             f.page().GetSelection().BeginTransform();
             Layer(f, 1)->RotateAboutCenter(30.0, 30.0, kMove);
             Layer(f, 2)->Translate(12.5, -7.25, kMove);
             f.page().GetSelection().AddTransformUndoItems(a);
         }},
        {"TransformAGradientFill",
         [](UndoFixture& f) {
             CZM_TalvoObject* shape = f.Add(MakeRectInches(0.5, 0.5, 2.0, 1.0));
             CZM_TalvoGradient gradient;
             gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
             const CZM_Bounds box = shape->GetTightBox();
             ASSERT_TRUE(shape->SetFillGradient(&gradient, &box));
             shape->SetFillType(CZM_FillType::Gradient);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 0));
             f.page().GetSelection().BeginTransform();
             Layer(f, 0)->RotateAboutCenter(40.0, 40.0, kMove);
             Layer(f, 0)->Translate(-3.5, 9.0, kMove);
             f.page().GetSelection().AddTransformUndoItems(a);
         }},
        {"StretchAndTurnARadialGradientFill",
         [](UndoFixture& f) {
             CZM_TalvoObject* shape = f.Add(MakeRectInches(0.5, 0.5, 1.5, 1.5));
             CZM_TalvoGradient gradient;
             gradient.SetType(CZM_GradientType::Radial);
             gradient.SetTwoStops(0xFF2040C0, 1.0f, 0xFFF0E020, 1.0f);
             const CZM_Bounds box = shape->GetTightBox();
             ASSERT_TRUE(shape->SetFillGradient(&gradient, &box));
             shape->SetFillType(CZM_FillType::Gradient);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 0));
             f.page().GetSelection().BeginTransform();
             Layer(f, 0)->Scale(1.5, 0.75, kMove);
             Layer(f, 0)->RotateAboutCenter(25.0, 25.0, kMove);
             f.page().GetSelection().AddTransformUndoItems(a);
         }},
        {"Appearance", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 1));
             f.page().GetSelection().AddAppearanceUndoItems(a);
             Layer(f, 1)->SetFillColor(0xFF2040C0);
             Layer(f, 1)->SetStrokeWidth(2.5);
         }},
        {"AppearanceOfFillAlone", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 1));
             f.page().GetSelection().AddAppearanceSimpleUndoItems(a, 1);
             Layer(f, 1)->SetFillColor(0xFF00A000);
         }},
        {"AppearanceOfAGroupAndItsMembers",
         [](UndoFixture& f) {
             TwoShapesAndAGroup(f);
             Layer(f, 1)->GetChild(0)->SetFillColor(0xFF0000AA);
             Layer(f, 1)->GetChild(1)->SetFillColor(0xFF00AA00);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 1));
             f.page().GetSelection().AddAppearanceSimpleUndoItems(a, 1);
             Layer(f, 1)->SetFillColor(0xFFAA0000);
         }},
        // The copies a look is put back from grow no shadow of their own, while a square with a
        // shadow that the same step added, read after them, comes back with its shadow.
        {"ShadowsGivenAfterASquareWithAShadowWasAdded", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             auto square = MakeRectInches(0.2, 1.2, 0.7, 1.7);
             square->SetStyle(CZM_ObjectStyle::Shadow);
             ASSERT_NE(square->GetShadowObject(), nullptr);
             f.page().AddLayer(std::move(square), CZM_LayerFlags::NextColor, &a);
             SelectOnly(f, Layer(f, 0));
             f.page().GetSelection().Add(Layer(f, 1), false, true);
             f.page().GetSelection().AddAppearanceUndoItems(a);
             f.page().GetSelection().SetStyle(CZM_ObjectStyle::ShadowBlackout);
             ASSERT_NE(Layer(f, 1)->GetChild(1)->GetShadowObject(), nullptr);
         }},
        // A translucent group comes back translucent, whether a step restores its members' look
        // or the whole page.
        {"AppearanceOfAMemberOfATranslucentGroup", TwoShapesAndATranslucentGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 1));
             f.page().GetSelection().AddAppearanceUndoItems(a);
             Layer(f, 1)->GetChild(1)->SetFillColor(0xFF0000AA);
         }},
        {"TurnAStretchedPen",
         [](UndoFixture& f) {
             CZM_TalvoObject* shape = f.Add(MakeRectInches(0.5, 0.5, 1.5, 1.0));
             ASSERT_TRUE(shape->SetStrokeFrame(CZM_Matrix::Scaling(3.0, 1.0)));
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 0));
             f.page().GetSelection().BeginTransform();
             Layer(f, 0)->RotateAboutCenter(90.0, 90.0, kMove);
             f.page().GetSelection().AddTransformUndoItems(a);
         }},
        {"WholePageWithATranslucentGroup", TwoShapesAndATranslucentGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo&) {
             f.page().DeleteLayer(Layer(f, 1), nullptr);
             f.page().SetName("Without the group");
         },
         CZM_UndoMode::WholePage},
        {"LayerAttributes", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             CZM_TalvoObject* layer = Layer(f, 2);
             a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectLayerAttributes>(
                 *layer, CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::kAll));
             layer->SetName("Renamed");
             layer->SetVisible(false);
             layer->SetLayerColor(0xFF123456);
         }},
        {"EditLayer", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             CZM_TalvoObject* layer = Layer(f, 0);
             a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_EditLayer>(*layer));
             layer->SetName("Sky & <sea>");
             layer->SetLocked(true);
         }},
        {"EditPage", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_EditPage>(f.page()));
             f.page().SetName("Cover \"A\"");
             f.page().SetColor(0xFF00FFFF);
         }},
        {"DrawBezierPath", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             CZM_TalvoObject* shape = Layer(f, 2);
             a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*shape));
             CZM_TalvoPath* path = shape->GetPathList().GetPath(0);
             path->SetClosed(false);
             path->CurveTo(150.0, 150.0, 170.5, 120.25, 190.0, 180.0);
             shape->RefreshGeometry(CZM_TransformFlags::None);
             CZM_TalvoObject::AddToChangeCount(1);
         }},
        // The pen took up the end of the last of a shape's three outlines: the step keeps that
        // one, and the other two stay as they are through undo and redo.
        {"DrawBezierPathOnTheLastOfThreePaths",
         [](UndoFixture& f) {
             TwoShapesAndAGroup(f);
             CZM_TalvoObject* shape = Layer(f, 2);
             CZM_TalvoPathList& paths = shape->GetPathList();
             for (const double y : {200.0, 220.0}) {
                 paths.MoveTo(120.0, y, CZM_PathEnd::AsIs);
                 paths.LineTo(170.0, y + 5.0);
                 paths.EndPath(CZM_PathEnd::AsIs);
             }
             shape->RefreshGeometry(CZM_TransformFlags::None);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             CZM_TalvoObject* shape = Layer(f, 2);
             a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*shape, 2));
             shape->GetPathList().GetPath(2)->CurveTo(180.0, 230.0, 190.5, 240.25, 200.0, 260.0);
             shape->RefreshGeometry(CZM_TransformFlags::None);
             CZM_TalvoObject::AddToChangeCount(1);
         }},
        // Stones are laid out where their shape is, whether the undo step restores a look, a
        // place or a deleted object.
        {"RhinestonesOnAMemberOfAMovedGroup", [](UndoFixture& f) { MovedGroup(f, false); },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 0));
             f.page().GetSelection().AddAppearanceUndoItems(a);
             ASSERT_TRUE(Layer(f, 0)->SetRhinestone(&StoneFill(), true));
         }},
        {"MoveAGroupWithRhinestones", [](UndoFixture& f) { MovedGroup(f, true); },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) {
             SelectOnly(f, Layer(f, 0));
             f.page().GetSelection().BeginTransform();
             f.page().GetSelection().MoveRight(0.5);
             f.page().GetSelection().AddTransformUndoItems(a);
         }},
        {"DeleteAMemberWithRhinestones", [](UndoFixture& f) { MovedGroup(f, true); },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.page().DeleteLayer(Layer(f, 0)->GetChild(0), &a); }},
        // The outlines inside groups placed by their matrices come back where they were, read
        // as their elements end, whether the step brings back one object or a whole page.
        {"DeleteAGroupOfGroupsPlacedByTheirMatrices", GroupOfMovedGroups,
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { f.page().DeleteLayer(Layer(f, 1), &a); }},
        {"DeleteAPageOfGroupsPlacedByTheirMatrices",
         [](UndoFixture& f) {
             (void)f.document.AppendPage(f.document.CreatePage());
             GroupOfMovedGroups(f);
         },
         [](UndoFixture& f, CZM_UndoAction_Talvo& a) { (void)f.document.DeletePage(&f.page(), &a); }},
        {"WholePage", TwoShapesAndAGroup,
         [](UndoFixture& f, CZM_UndoAction_Talvo&) {
             f.page().DeleteLayer(Layer(f, 0), nullptr);
             f.page().AddLayer(MakeRectInches(0.05, 1.5, 0.4, 1.95), CZM_LayerFlags::NextColor, nullptr);
             f.page().SetName("Redrawn");
             SelectOnly(f, Layer(f, 1));
         },
         CZM_UndoMode::WholePage},
    };
    return cases;
}

class EveryKind : public ::testing::TestWithParam<EditCase> { };

// Each recorded kind and whole-page mode: undo gives back the tree, selection and pixels from
// before; redo those from after; and again.
TEST_P(EveryKind, UndoesAndRedoesToEqualTreesAndPixels)
{
    const EditCase& c = GetParam();
    UndoFixture f;
    c.setup(f);
    const Snapshot before = Snapshot::Of(f.document);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) { c.edit(f, a); }, c.mode));
    ASSERT_EQ(f.manager.GetActionCount(), 1);
    const Snapshot after = Snapshot::Of(f.document);
    ASSERT_NE(before.tree, after.tree);

    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(f.manager.Undo());
        EXPECT_EQ(Snapshot::Of(f.document).tree, before.tree) << "round " << round;
        EXPECT_TRUE(Snapshot::Of(f.document) == before) << "pixels, round " << round;
        ASSERT_TRUE(f.manager.Redo());
        EXPECT_EQ(Snapshot::Of(f.document).tree, after.tree) << "round " << round;
        EXPECT_TRUE(Snapshot::Of(f.document) == after) << "pixels, round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Undo, EveryKind, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

// The pen took up the middle of three outlines at its first node and turned it round to draw on:
// undo gives that outline back running as it did, and redo the longer one, round after round.
TEST(UndoAction, APenStepTakenUpAtAnOutlinesFirstNodeUndoesToItsOwnDirection)
{
    UndoFixture f;
    TwoShapesAndAGroup(f);
    CZM_TalvoObject* shape = Layer(f, 2);
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (const double y : {200.0, 220.0}) {
        paths.MoveTo(120.0, y, CZM_PathEnd::AsIs);
        paths.LineTo(170.0, y + 5.0);
        paths.LineTo(175.0, y + 15.0);
        paths.EndPath(CZM_PathEnd::AsIs);
    }
    shape->RefreshGeometry(CZM_TransformFlags::None);
    const auto outlines = [&paths] {
        std::vector<std::string> out;
        for (int i = 0; i < paths.GetPathCount(); ++i)
            out.push_back(CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(*paths.GetPath(i)));
        return out;
    };
    const std::vector<std::string> before = outlines();
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        CZM_TalvoPath* path = paths.GetPath(1);
        path->Reverse();
        a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*shape, 1, true));
        path->LineTo(100.0, 190.0);
        shape->RefreshGeometry(CZM_TransformFlags::None);
        CZM_TalvoObject::AddToChangeCount(1);
    }));
    const std::vector<std::string> after = outlines();
    ASSERT_NE(after, before);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(f.manager.Undo());
        EXPECT_EQ(outlines(), before) << "round " << round;
        ASSERT_TRUE(f.manager.Redo());
        EXPECT_EQ(outlines(), after) << "round " << round;
    }
}

TEST(UndoAction, AnEditThatChangesNothingIsDropped)
{
    UndoFixture f;
    EXPECT_TRUE(f.Command([](CZM_UndoAction_Talvo&) {}));
    EXPECT_EQ(f.manager.GetActionCount(), 0);
    EXPECT_FALSE(f.manager.CanUndo());
}

TEST(UndoAction, MenuTitlesNameTheActions)
{
    UndoFixture f;
    EXPECT_EQ(std::string_view(CZM_UndoManager_Talvo::MenuTitle("Undo", f.manager.GetUndoAction())), "Undo");
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Add Shape", CZM_UndoMode::Items);
    f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, action.get());
    ASSERT_TRUE(f.manager.FinishAction(std::move(action)));
    EXPECT_EQ(std::string_view(CZM_UndoManager_Talvo::MenuTitle("Undo", f.manager.GetUndoAction())),
              "Undo (Add Shape)");
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.manager.CanRedo());
    EXPECT_EQ(std::string_view(CZM_UndoManager_Talvo::MenuTitle("Redo", f.manager.GetRedoAction())),
              "Redo (Add Shape)");
}

TEST(UndoAction, ADeletedMiddlePageComesBackInItsPlaceAndRedoDeletesThatPage)
{
    UndoFixture f;
    for (int i = 0; i < 2; ++i)
        (void)f.document.AppendPage(f.document.CreatePage());
    const int middle = f.document.GetPageAt(1)->GetId();
    const int last = f.document.GetPageAt(2)->GetId();
    ASSERT_TRUE(
        f.Command([&](CZM_UndoAction_Talvo& a) { f.document.DeletePage(f.document.GetPageAt(1), &a); }));
    ASSERT_TRUE(f.manager.Undo());
    ASSERT_EQ(f.document.GetPageCount(), 3);
    EXPECT_EQ(f.document.GetPageAt(1)->GetId(), middle);
    EXPECT_EQ(f.document.GetCurrentPage()->GetId(), middle);
    // Another page moves in front; redo still deletes the page it deleted.
    ASSERT_TRUE(f.document.MovePage(2, 0));
    ASSERT_TRUE(f.manager.Redo());
    ASSERT_EQ(f.document.GetPageCount(), 2);
    EXPECT_EQ(f.document.GetPageAt(0)->GetId(), last);
    EXPECT_EQ(f.document.FindPageById(middle), nullptr);
}

TEST(UndoAction, UndoingTheAdditionOfTheToolsObjectLetsTheToolGo)
{
    UndoFixture f;
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
    }));
    f.document.GetToolData().pathInProgress = Layer(f, 0);
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_EQ(f.document.GetToolData().pathInProgress, nullptr);
    EXPECT_TRUE(f.document.GetToolData().pathRemoved);
}

TEST(UndoAction, AWholePageStepOfADeletedPageDoesNothingAndTheStepsBeforeItStayReachable)
{
    UndoFixture f;
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
    }));
    (void)f.document.AppendPage(f.document.CreatePage());
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo&) { f.Add(MakeRectInches(1, 1, 2, 2)); },
                          CZM_UndoMode::WholePage));
    ASSERT_TRUE(f.document.DeletePageAt(1));
    EXPECT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.page().IsEmpty());
}

TEST(UndoAction, ItemFileListsTheNewestItemFirstWithBothSelections)
{
    UndoFixture f;
    CZM_TalvoObject* first = f.Add(MakeRectInches(0, 0, 1, 1));
    SelectOnly(f, first);
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Two", CZM_UndoMode::Items);
    f.page().AddLayer(MakeRectInches(1, 1, 2, 2), CZM_LayerFlags::None, action.get());
    CZM_TalvoObject* second = Layer(f, 1);
    SelectOnly(f, second);
    f.page().DuplicateObjects(first, action.get());
    ASSERT_TRUE(action->FinishItems());
    const std::string text = ReadFileBytes(action->GetItemFilePath().GetFsPath());
    EXPECT_EQ(text.rfind("<xml version=\"1.0\" encoding=\"UTF-8\">\n<talvo_undo>\n<select0 pg=\"", 0), 0u)
        << text;
    const std::string pg = std::to_string(f.page().GetId());
    // Each list gives where its objects stand among the page's top-level objects, beside their ids.
    EXPECT_NE(text.find("<select0 pg=\"" + pg + "\" txt_cursor=\"false\" ids=\""
                        + std::to_string(first->GetId()) + "\" at=\"0\" />\n<select1 pg=\"" + pg
                        + "\" txt_cursor=\"false\" ids=\"" + std::to_string(second->GetId())
                        + "\" at=\"1\" />\n"),
              std::string::npos)
        << text;
    // The duplicate (recorded last) comes first.
    const std::size_t duplicate
        = text.find("<item t=\"4\" pg=\"" + pg + "\" p=\"0\" cx=\"0\" cy=\"0\" i=\"2\">");
    const std::size_t added = text.find("<item t=\"4\" pg=\"" + pg + "\" p=\"0\" cx=\"0\" cy=\"0\" i=\"1\">");
    ASSERT_NE(duplicate, std::string::npos) << text;
    EXPECT_LT(duplicate, added);
    EXPECT_TRUE(text.ends_with("</talvo_undo>\n\n</xml>\n"));
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(action->GetItemFilePath().GetFsPath()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << "readable by the user alone";
}

TEST(UndoAction, ADamagedItemFileChangesNothingAndKeepsThePosition)
{
    UndoFixture f;
    f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_FilePath itemFile;
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(1, 1, 2, 2), CZM_LayerFlags::None, &a);
        f.page().DeleteLayer(Layer(f, 0), &a);
        itemFile = a.GetItemFilePath();
    }));
    const std::string after = marlo::test::Describe(f.document);
    // A change counted since the step: the undo cannot put back the square the step kept, and
    // reads the step's file.
    CZM_TalvoObject::AddToChangeCount(1);
    std::string text = ReadFileBytes(itemFile.GetFsPath());
    // The second item (the addition, undone last) names a kind that does not exist.
    const std::size_t second = text.rfind("<item t=\"4\"");
    ASSERT_NE(second, std::string::npos);
    text.replace(second, 11, "<item t=\"99\"");
    ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), text));
    EXPECT_FALSE(f.manager.Undo());
    EXPECT_EQ(marlo::test::Describe(f.document), after);
    EXPECT_EQ(f.manager.GetPosition(), 1);

    // Every item reads, but the file breaks off after them: still nothing is applied.
    text.replace(second, 12, "<item t=\"4\"");
    text.resize(text.rfind("</talvo_undo>"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), text));
    EXPECT_FALSE(f.manager.Undo());
    EXPECT_EQ(marlo::test::Describe(f.document), after);
    EXPECT_EQ(f.manager.GetPosition(), 1);

    std::filesystem::remove(itemFile.GetFsPath());
    EXPECT_FALSE(f.manager.Undo());
    EXPECT_EQ(f.manager.GetPosition(), 1);
}

TEST(UndoAction, AMoveOfManyReadsBackAsFilesOfOlderRunsAndRefusesADamagedOne)
{
    UndoFixture f;
    CZM_TalvoObject* first = f.Add(MakeRectInches(0, 0, 1, 1));
    CZM_TalvoObject* second = f.Add(MakeRectInches(2, 0, 3, 1));
    SelectOnly(f, first);
    f.page().GetSelection().Add(second, false, true);
    const std::string before = marlo::test::Describe(f.document);
    const CZM_FilePath itemFile = NudgeSelectionRight(f, 0.25);
    const std::string after = marlo::test::Describe(f.document);
    const std::string written = ReadFileBytes(itemFile.GetFsPath());
    const std::string ids = std::to_string(first->GetId()) + " " + std::to_string(second->GetId());
    ASSERT_NE(written.find("<item t=\"19\""), std::string::npos) << written;
    // The ids are written once, in the move; both selections name the move's list.
    EXPECT_EQ(written.find("\"" + ids + "\""), written.rfind("\"" + ids + "\"")) << written;
    EXPECT_GT(written.find("\"" + ids + "\""), written.find("<item t=\"19\"")) << written;
    // The step reads its file from here on, not the move it kept in memory as it was recorded.
    dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction()).ForgetKept();

    // The selection as older runs listed it: its own list of ids beside the places, or one
    // element per object and no places.
    const std::string elementsOf = ">\n<select id=\"" + std::to_string(first->GetId())
        + "\" />\n<select id=\"" + std::to_string(second->GetId()) + "\" />\n</";
    for (const bool elements : {false, true}) {
        std::string older = written;
        for (const std::string block : {"select0", "select1"}) {
            const std::size_t start = older.find("<" + block);
            const std::string named = " ids_of_move=\"1\" at=\"0 1\" />";
            const std::size_t list = older.find(named, start);
            ASSERT_NE(list, std::string::npos) << older;
            older.replace(list, named.size(),
                          elements ? elementsOf + block + ">" : " ids=\"" + ids + "\" at=\"0 1\" />");
        }
        ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), older));
        ASSERT_TRUE(f.manager.Undo()) << elements;
        EXPECT_EQ(marlo::test::Describe(f.document), before) << elements;
        EXPECT_EQ(f.page().GetSelection().Objects().size(), 2u) << elements;
        ASSERT_TRUE(f.manager.Redo()) << elements;
        EXPECT_EQ(marlo::test::Describe(f.document), after) << elements;
        EXPECT_EQ(f.page().GetSelection().Objects().size(), 2u) << elements;
    }

    // A move whose ids or offset cannot be read changes nothing; nor does a selection naming
    // the move's ids when the move is of another page.
    const std::string pg = " pg=\"" + std::to_string(f.page().GetId()) + "\"";
    for (const auto& [good, bad] : {std::pair {" ids=\"" + ids, " ids=\"" + ids + " x"},
                                    std::pair {std::string(" dx=\""), std::string(" dx=\"a")},
                                    std::pair {pg, std::string(" pg=\"999\"")}}) {
        std::string damaged = written;
        const std::size_t at = damaged.find(good, damaged.find("<item t=\"19\""));
        ASSERT_NE(at, std::string::npos) << good;
        damaged.replace(at, good.size(), bad);
        ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), damaged));
        EXPECT_FALSE(f.manager.Undo()) << bad;
        EXPECT_EQ(marlo::test::Describe(f.document), after) << bad;
    }
}

TEST(UndoAction, AMoveOfObjectsMadeInTurnListsThemAsARunAndReadsItBackAsOlderListsRead)
{
    UndoFixture f;
    std::vector<CZM_TalvoObject*> squares;
    for (int i = 0; i < 4; ++i)
        squares.push_back(f.Add(MakeRectInches(2.0 * i, 0, 2.0 * i + 1, 1)));
    SelectOnly(f, squares[0]);
    for (int i = 1; i < 4; ++i)
        f.page().GetSelection().Add(squares[static_cast<std::size_t>(i)], false, true);
    const std::string before = marlo::test::Describe(f.document);
    const CZM_FilePath itemFile = NudgeSelectionRight(f, 0.25);
    const std::string after = marlo::test::Describe(f.document);
    const std::string written = ReadFileBytes(itemFile.GetFsPath());
    std::string listed;
    for (const CZM_TalvoObject* square : squares)
        listed += (listed.empty() ? "" : " ") + std::to_string(square->GetId());
    const std::string run = " ids=\"" + std::to_string(squares.front()->GetId()) + ".."
        + std::to_string(squares.back()->GetId()) + "\"";
    const std::size_t at = written.find(run, written.find("<item t=\"19\""));
    ASSERT_NE(at, std::string::npos) << written;
    dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction()).ForgetKept();
    std::string older = written;
    older.replace(at, run.size(), " ids=\"" + listed + "\"");
    for (const std::string& text : {written, older}) {
        ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), text));
        ASSERT_TRUE(f.manager.Undo()) << text;
        EXPECT_EQ(marlo::test::Describe(f.document), before) << text;
        ASSERT_TRUE(f.manager.Redo()) << text;
        EXPECT_EQ(marlo::test::Describe(f.document), after) << text;
    }
}

TEST(UndoAction, TheSelectionComesBackAsTheObjectsAtTheirPlacesAndByIdInFilesWithoutPlaces)
{
    // The third square shares the first's id, as a project may: where it stood names it.
    struct Case {
        const char* name;
        int selected;
        std::function<void(std::string&)> rewrite;
    };
    const auto dropPlaces = [](std::string& text) {
        for (std::size_t at = text.find(" at=\""); at != std::string::npos; at = text.find(" at=\""))
            text.erase(at, text.find('"', at + 5) - at + 1);
    };
    const auto placeOnTheFirst = [](std::string& text) {
        for (std::size_t at = text.find(" at=\"1\""); at != std::string::npos; at = text.find(" at=\"1\""))
            text.replace(at, 7, " at=\"0\"");
    };
    const Case cases[] = {
        {"the object sharing an id, at its place", 2, [](std::string&) {}},
        {"a file without places", 1, dropPlaces},
        {"a place another object stands at", 1, placeOnTheFirst},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UndoFixture f;
        std::vector<CZM_TalvoObject*> squares;
        for (int i = 0; i < 3; ++i)
            squares.push_back(f.Add(MakeRectInches(i * 2.0, 0, i * 2.0 + 1, 1)));
        squares[2]->RestoreId(squares[0]->GetId());
        SelectOnly(f, squares[c.selected]);
        CZM_FilePath itemFile;
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            f.page().AddLayer(MakeRectInches(0, 2, 1, 3), CZM_LayerFlags::None, &a);
            itemFile = a.GetItemFilePath();
        }));
        std::string text = ReadFileBytes(itemFile.GetFsPath());
        c.rewrite(text);
        ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), text));
        for (const bool undo : {true, false}) {
            ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo());
            const CZM_ObjectList& selected = f.page().GetSelection().Objects();
            ASSERT_EQ(selected.size(), 1u) << (undo ? "undo" : "redo");
            EXPECT_EQ(selected.front(), squares[c.selected]) << (undo ? "undo" : "redo");
        }
    }
}

// A move of every object of a page of many, listed topmost first as Select All lists them, finds
// its objects by their places on threads; with a layer at the bottom holding one of them, by a
// walk of the page. Either way its undo and redo give back the page before and after the move;
// so they do with a picture on top, which the move item takes but no batch moves, and which draws
// within its box as the shapes do.
TEST(UndoAction, AMoveOfEveryObjectOfAPageOfManyUndoesAndRedoes)
{
    constexpr int kShapes = 17000;
    for (const std::string page : {"plain", "layered", "a picture on top"}) {
        UndoFixture f;
        CZM_TalvoObject* inLayer = nullptr;
        if (page == "layered") {
            auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
            inLayer = layer->AddChild(MakeRectInches(0, 3, 0.5, 3.5));
            (void)f.Add(std::move(layer));
        }
        for (int i = 0; i < kShapes; ++i)
            (void)f.Add(MakeRectInches(0.01 * (i % 200), 0.01 * (i / 200), 0.01 * (i % 200) + 0.005,
                                       0.01 * (i / 200) + 0.005));
        if (page == "a picture on top") {
            CZM_Image picture;
            ASSERT_TRUE(picture.Create(6, 4, 32));
            auto image = std::make_unique<CZM_TalvoObjectImage>();
            ASSERT_TRUE(image->SetImage(picture, CZM_SetImageFlags::Store));
            (void)f.Add(std::move(image));
        }
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const auto& children = f.page().GetRoot().Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            if ((*child)->GetKind() != CZM_ObjectKind::LayerFolder)
                selection.Add(child->get(), false, true);
        if (inLayer != nullptr)
            selection.Add(inLayer, false, true);
        const std::string before = marlo::test::Describe(f.document);
        const CZM_FilePath itemFile = NudgeSelectionRight(f, 0.25);
        ASSERT_NE(ReadFileBytes(itemFile.GetFsPath()).find("<item t=\"19\""), std::string::npos) << page;
        // The recovery hears of the shapes on the page as moved, and of the layer or the picture
        // as changed.
        auto& step = dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction());
        const CZM_TalvoObject& root = f.page().GetRoot();
        EXPECT_EQ(step.GetMovedTopIds().size(), std::size_t {kShapes}) << page;
        EXPECT_EQ(step.GetChangedTopIds(),
                  page == "layered"                ? std::vector<int> {root.GetChild(0)->GetId()}
                      : page == "a picture on top" ? std::vector<int> {root.GetChild(kShapes)->GetId()}
                                                   : std::vector<int> {})
            << page;
        const bool areaKnown = true;
        const std::string after = marlo::test::Describe(f.document);
        ASSERT_NE(after, before);
        // The selection's box, as the canvas's frame asks it after the step, is the one a walk of
        // the objects reads once no record of it holds.
        const auto boxAsWalked = [&selection] {
            const CZM_CornerRect kept = selection.GetBounds();
            CZM_TalvoObject::AddToChangeCount(1);
            const CZM_CornerRect walked = selection.GetBounds();
            return kept.x1 == walked.x1 && kept.y1 == walked.y1 && kept.x2 == walked.x2
                && kept.y2 == walked.y2;
        };
        ASSERT_TRUE(f.manager.Undo()) << page;
        EXPECT_EQ(marlo::test::Describe(f.document), before) << page;
        EXPECT_TRUE(boxAsWalked()) << page << ", undone";
        EXPECT_EQ(step.GetChangedArea().has_value(), areaKnown) << page << ", undone";
        ASSERT_TRUE(f.manager.Redo()) << page;
        EXPECT_EQ(marlo::test::Describe(f.document), after) << page;
        EXPECT_TRUE(boxAsWalked()) << page << ", redone";
        // A caller that shows the step's other side from a picture asks for no area, for that
        // apply alone: the bits are the same either way.
        step.LeaveNextAreaUnmeasured();
        ASSERT_TRUE(f.manager.Undo()) << page;
        EXPECT_EQ(marlo::test::Describe(f.document), before) << page << ", undone without the area";
        EXPECT_FALSE(step.GetChangedArea().has_value()) << page;
        EXPECT_TRUE(boxAsWalked()) << page << ", undone without the area";
        ASSERT_TRUE(f.manager.Redo()) << page;
        EXPECT_EQ(marlo::test::Describe(f.document), after) << page << ", redone after it";
        EXPECT_EQ(step.GetChangedArea().has_value(), areaKnown) << page << ", redone after it";
    }
}

// A drag after a nudge: the shapes stood at a place the nudge's offset made, which the drag's
// offset, larger, cannot take back exactly, so each shape's step holds its matrices. The recovery
// still hears of each as moved, and keeps the forms it made: with no time at all to make any, it
// has none to make. The set reads back as the page is, and so does the page after the undo and
// the redo.
TEST(UndoAction, ADragThatCannotBeUndoneByItsOffsetKeepsTheRecoveryForms)
{
    constexpr int kShapes = 600;
    UndoFixture f;
    for (int i = 0; i < kShapes; ++i)
        (void)f.Add(
            MakeRectInches(0.02 * (i % 30), 0.02 * (i / 30), 0.02 * (i % 30) + 0.01, 0.02 * (i / 30) + 0.01));
    f.page().SetAllSelected(true);
    (void)NudgeSelectionRight(f, 0.01);
    CZM_TalvoAutosave& autosave = f.manager.GetAutosave();
    const auto noTime = [] { return std::chrono::steady_clock::now() - std::chrono::seconds(1); };
    ASSERT_TRUE(autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage,
                                   std::chrono::steady_clock::now() + std::chrono::minutes(1)));
    ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage));
    // Each shape's page and matrix, to the bit.
    const auto state = [&f] {
        std::string out = marlo::test::Describe(f.document);
        for (const auto& shape : f.page().GetRoot().Children())
            for (const auto& row : shape->GetMatrix().m)
                for (const double cell : row)
                    out += std::to_string(std::bit_cast<std::uint64_t>(cell)) + ' ';
        return out;
    };
    const std::string nudged = state();
    (void)NudgeSelectionRight(f, 0.7);
    const CZM_TalvoObject& first = *f.page().GetRoot().GetChild(0);
    ASSERT_FALSE(first.IsMovedExactlyBy({first.GetMatrix().m[2][0] - first.GetSavedMatrix().m[2][0], 0.0}));
    const std::string dragged = state();
    auto& step = dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction());
    EXPECT_EQ(step.GetMovedTopIds().size(), std::size_t {kShapes});
    EXPECT_TRUE(step.GetChangedTopIds().empty());
    const auto recovered = [&] {
        CZM_TalvoDocument back;
        return autosave.Recover(back, autosave.GetIndexPath())
            ? marlo::test::DescribePage(*back.GetPageAt(0), false)
            : std::string("unreadable");
    };
    struct Stage {
        const char* name;
        std::function<bool()> apply;
        const std::string& page;
    };
    const Stage stages[] = {
        {"dragged", [] { return true; }, dragged},
        {"undone", [&] { return f.manager.Undo(); }, nudged},
        {"redone", [&] { return f.manager.Redo(); }, dragged},
    };
    for (const auto& [name, apply, page] : stages) {
        ASSERT_TRUE(apply()) << name;
        EXPECT_EQ(state(), page) << name;
        EXPECT_TRUE(autosave.MakeForms(f.document, CZM_AutosaveFlags::CurrentPage, noTime())) << name;
        ASSERT_TRUE(autosave.Write(f.document, CZM_AutosaveFlags::CurrentPage)) << name;
        EXPECT_EQ(recovered(), marlo::test::DescribePage(f.page(), false)) << name;
    }
}

/// Each object's description, matrix and boxes, to the bit, members and all.
std::string ExactState(UndoFixture& f)
{
    std::string out = marlo::test::Describe(f.document);
    const std::function<void(const CZM_TalvoObject&)> add = [&](const CZM_TalvoObject& object) {
        for (const auto& row : object.GetMatrix().m)
            for (const double cell : row)
                out += std::to_string(std::bit_cast<std::uint64_t>(cell)) + ' ';
        for (const CZM_Bounds& box : {object.GetTightBox(), object.GetHullBox()})
            for (const double side : {box.left, box.top, box.right, box.bottom})
                out += std::to_string(std::bit_cast<std::uint64_t>(side)) + ' ';
        out += '\n';
        for (const auto& child : object.Children())
            add(*child);
    };
    add(f.page().GetRoot());
    return out;
}

// A drag after a nudge, of squares whose places the drag's offset cannot give back to the bit:
// the move keeps their translations before and after, once for each run of squares that share
// them, not a transform item each, and its undo, redo and undo again set them exactly, from the
// move kept in memory and from the step's file alike. So with squares at a few places, and with
// turned squares and groups among them, listed first and here and there.
TEST(UndoAction, AMoveThatCannotBeUndoneByItsOffsetSetsThePlacesItKeeps)
{
    struct Case {
        const char* name;
        int shapes;
        int places;  // blocks of squares standing at a place of their own before the nudge
        bool mixed;  // every 500th object and the topmost a group of two squares, every 7th square
                     // turned, a picture halfway
    };
    const Case cases[] = {
        {"one place", 3000, 1, false},
        {"a few places", 3000, 3, false},
        {"turned squares and groups", 20000, 2, true},
    };
    for (const Case& c : cases) {
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", from the file" : ", kept"));
            UndoFixture f;
            int groups = 0;
            for (int i = 0; i < c.shapes; ++i) {
                const double x = 0.02 * (i % 100);
                const double y = 0.02 * (i / 100);
                if (c.mixed && (i % 500 == 0 || i == c.shapes - 1)) {
                    auto group = std::make_unique<CZM_TalvoObjectGroup>();
                    (void)group->AddChild(MakeRectInches(x, y, x + 0.01, y + 0.01));
                    (void)group->AddChild(MakeRectInches(x, y + 0.01, x + 0.005, y + 0.015));
                    (void)f.Add(std::move(group));
                    ++groups;
                    continue;
                }
                if (c.mixed && i == c.shapes / 2 + 1) {
                    // A picture, which no batch moves: its apply lays it out on its own.
                    CZM_Image pixels;
                    ASSERT_TRUE(pixels.Create(6, 4, 32));
                    auto picture = std::make_unique<CZM_TalvoObjectImage>();
                    ASSERT_TRUE(picture->SetImage(pixels, CZM_SetImageFlags::Store));
                    picture->Translate(x, y, kMove);
                    (void)f.Add(std::move(picture));
                    continue;
                }
                CZM_TalvoObject* square = f.Add(MakeRectInches(x, y, x + 0.01, y + 0.01));
                if (const int place = i * c.places / c.shapes; place > 0)
                    square->Translate(0.0, 0.013 * place, kMove);
                if (c.mixed && i % 7 == 3)
                    square->RotateAboutCenter(30.0, 30.0, kMove);
            }
            f.page().SetAllSelected(true);
            (void)NudgeSelectionRight(f, 0.01);
            const std::string nudged = ExactState(f);
            const CZM_FilePath itemFile = NudgeSelectionRight(f, 0.7);
            const std::string dragged = ExactState(f);
            ASSERT_NE(dragged, nudged);
            const CZM_TalvoObject& first = *f.page().GetRoot().GetChild(1);
            ASSERT_FALSE(
                first.IsMovedExactlyBy({first.GetMatrix().m[2][0] - first.GetSavedMatrix().m[2][0], 0.0}));
            // One move for every square; a group takes an item of its own.
            const std::string written = ReadFileBytes(itemFile.GetFsPath());
            const auto count = [&written](const std::string& what) {
                int n = 0;
                for (std::size_t at = written.find(what); at != std::string::npos;
                     at = written.find(what, at + 1))
                    ++n;
                return n;
            };
            EXPECT_EQ(count("<item t=\"19\""), 1);
            EXPECT_EQ(count("<item "), 1 + groups);
            const std::size_t placed = written.find(" placed=\"");
            ASSERT_NE(placed, std::string::npos);
            const std::string runs = written.substr(placed + 9, written.find('"', placed + 9) - placed - 9);
            const auto words = static_cast<int>(std::count(runs.begin(), runs.end(), ' ')) + 1;
            EXPECT_EQ(words % 6, 0) << runs;
            if (!c.mixed) {
                EXPECT_EQ(words / 6, c.places) << runs;
            }
            auto& step = dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction());
            const struct {
                bool undo;
                const std::string& page;
            } stages[] = {{true, nudged}, {false, dragged}, {true, nudged}};
            for (const auto& [undo, page] : stages) {
                if (fromFile)
                    step.ForgetKept();
                ASSERT_TRUE(undo ? f.manager.Undo() : f.manager.Redo());
                EXPECT_EQ(ExactState(f), page) << (undo ? "undone" : "redone");
            }
        }
    }
}

// A move's kept places that cannot be read, or name objects it does not list, leave the page as
// it is: the file is damaged.
TEST(UndoAction, AMoveWithDamagedPlacesChangesNothing)
{
    UndoFixture f;
    for (int i = 0; i < 4; ++i)
        (void)f.Add(MakeRectInches(0.02 * i, 0.0, 0.02 * i + 0.01, 0.01));
    f.page().SetAllSelected(true);
    (void)NudgeSelectionRight(f, 0.01);
    const CZM_FilePath itemFile = NudgeSelectionRight(f, 0.7);
    const std::string after = ExactState(f);
    const std::string written = ReadFileBytes(itemFile.GetFsPath());
    const std::size_t at = written.find(" placed=\"0 4 ");
    ASSERT_NE(at, std::string::npos) << written;
    const std::string good = " placed=\"0 4";
    const struct {
        const char* name;
        std::string placed;
    } cases[] = {
        {"past the objects", " placed=\"1 4"},
        {"no objects", " placed=\"0 0"},
        {"a word that is no number", " placed=\"0 4x"},
        {"a run before the last", " placed=\"2 2 0 0 0 0 0 2"},
        {"a place that is no number", " placed=\"0 4 nan"},
    };
    dynamic_cast<CZM_UndoAction_Talvo&>(*f.manager.GetUndoAction()).ForgetKept();
    for (const auto& [name, placed] : cases) {
        std::string damaged = written;
        damaged.replace(at, good.size(), placed);
        ASSERT_TRUE(marlo::test::WriteFileBytes(itemFile.GetFsPath(), damaged));
        EXPECT_FALSE(f.manager.Undo()) << name;
        EXPECT_EQ(ExactState(f), after) << name;
    }
}

// Nudges of groups that hold clip outlines: a small one at rest, and a large one placed by its
// own matrix with its clip in a group inside it, as an imported page holds one. The large one's
// step is recorded as a shift of its members, the clip among them; undo and redo, back and forth,
// give back each side of each step with the clips round their shapes.
TEST(UndoAction, NudgesOfGroupsHoldingClipOutlinesUndoAndRedoWithTheClips)
{
    UndoFixture f;
    std::vector<const CZM_TalvoObject*> clips;
    for (const bool placed : {false, true}) {
        auto group = std::make_unique<CZM_TalvoObjectGroup>();
        CZM_TalvoObject* holder
            = placed ? group->AddChild(std::make_unique<CZM_TalvoObjectGroup>()) : group.get();
        const double left = placed ? 3.0 : 0.0;
        clips.push_back(
            holder->AddChild(MakeRectInches<CZM_TalvoObjectClipShape>(left, 0.0, left + 2.0, 2.0)));
        for (int i = 0; i < (placed ? 300 : 1); ++i)
            (void)holder->AddChild(MakeRectInches(left + 0.5 + 0.003 * i, 0.5, left + 0.6 + 0.003 * i, 1.5));
        CZM_TalvoObject* top = f.Add(std::move(group));
        if (placed)
            top->Translate(1.0, 0.5, kMove);
    }
    const auto clipLefts = [&clips] {
        std::vector<double> lefts;
        for (const CZM_TalvoObject* clip : clips)
            lefts.push_back(clip->GetTightBox().left / CZM_TalvoObject::kUnitsPerInch);
        return lefts;
    };
    CZM_TalvoSelection& selection = f.page().GetSelection();
    f.page().SetAllSelected(true);
    std::vector<std::string> sides {marlo::test::Describe(f.document)};
    for (int step = 1; step <= 2; ++step) {
        CZM_FilePath itemFile;
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            const CZM_SavedTransformsReading read = selection.BeginNudge();
            selection.PushTopLevelTransforms(&read, true);
            selection.NudgeBy(0.25, 0.0, read);
            selection.EndTransform();
            selection.AddTransformUndoItems(a);
            itemFile = a.GetItemFilePath();
        }));
        EXPECT_NE(ReadFileBytes(itemFile.GetFsPath()).find("<item t=\"21\""), std::string::npos) << step;
        sides.push_back(marlo::test::Describe(f.document));
        const std::vector<double> lefts = clipLefts();
        ASSERT_EQ(lefts.size(), 2u);
        EXPECT_NEAR(lefts[0], 0.25 * step, 1e-9) << step;
        EXPECT_NEAR(lefts[1], 4.0 + 0.25 * step, 1e-9) << step;
    }
    for (int round = 0; round < 2; ++round) {
        for (int side = 1; side >= 0; --side) {
            ASSERT_TRUE(f.manager.Undo());
            EXPECT_EQ(marlo::test::Describe(f.document), sides[side]) << "undone to " << side;
        }
        for (int side = 1; side <= 2; ++side) {
            ASSERT_TRUE(f.manager.Redo());
            EXPECT_EQ(marlo::test::Describe(f.document), sides[side]) << "redone to " << side;
        }
    }
}

// A nudge of a large group, one of its members then moved further or turned before the step is
// recorded: only a group whose every member moved by the one offset is noted as a shift of its
// members, whichever member the offset is read from; any other goes in an item that gives each
// member back its own matrices. Undo and redo give back each side.
TEST(UndoAction, ALargeGroupIsNotedAsShiftedOnlyWhenEveryMemberMovedByTheOneOffset)
{
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoObject&)> change;  // of one member, after the nudge
        bool shifted;
    };
    const Case cases[] = {
        {"nudged alone", nullptr, true},
        {"moved further",
         [](CZM_TalvoObject& m) { m.Translate(0.125, 0.0, CZM_TransformFlags::StoreNoPropagate); }, false},
        {"turned",
         [](CZM_TalvoObject& m) {
             m.Transform(CZM_TalvoObject::RotationAbout(90, 90, {0.0, 0.0}),
                         CZM_TransformFlags::StoreNoPropagate);
         },
         false},
    };
    constexpr int kMembers = 300;
    for (const Case& c : cases) {
        for (const int changed : {kMembers / 2, kMembers - 1}) {
            SCOPED_TRACE(std::string(c.name) + ", member " + std::to_string(changed));
            UndoFixture f;
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < kMembers; ++i)
                (void)group->AddChild(MakeRectInches(0.02 * i, 0.5, 0.02 * i + 0.01, 0.6));
            CZM_TalvoObject* top = f.Add(std::move(group));
            CZM_TalvoSelection& selection = f.page().GetSelection();
            f.page().SetAllSelected(true);
            const std::string before = marlo::test::Describe(f.document);
            CZM_FilePath itemFile;
            ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                const CZM_SavedTransformsReading read = selection.BeginNudge();
                selection.PushTopLevelTransforms(&read, true);
                selection.NudgeBy(0.25, 0.0, read);
                if (c.change) {
                    // The member shows the group's matrix on top of its own.
                    c.change(*top->GetChild(changed));
                    top->RefreshGeometry(CZM_TransformFlags::None);
                    top->UpdateBounds();
                }
                selection.EndTransform();
                selection.AddTransformUndoItems(a);
                itemFile = a.GetItemFilePath();
            }));
            const std::string after = marlo::test::Describe(f.document);
            EXPECT_EQ(ReadFileBytes(itemFile.GetFsPath()).find("<item t=\"21\"") != std::string::npos,
                      c.shifted);
            for (int round = 0; round < 2; ++round) {
                ASSERT_TRUE(f.manager.Undo());
                EXPECT_EQ(marlo::test::Describe(f.document), before) << round;
                ASSERT_TRUE(f.manager.Redo());
                EXPECT_EQ(marlo::test::Describe(f.document), after) << round;
            }
        }
    }
}

// A group large enough to show its move through its members on several threads, moved whole as a
// drag's release moves it: the move finds, as it maps each member, whether each kept its matrix
// and settings as saved, and the step takes that in place of reading each member again. The step
// writes what reading each member writes, and notes the group as shifted only when every member
// moved with it alone, whatever changed a member before the move or after it.
TEST(UndoAction, AGroupMovedWholeIsNotedAsShiftedAsReadingEachMemberWouldNoteIt)
{
    struct Case {
        const char* name;
        std::function<void(CZM_TalvoObject&)> before;  // of one member, between the save and the move
        std::function<void(CZM_TalvoObject&)> after;  // of one member, after the move
        bool shifted;
    };
    const auto further
        = [](CZM_TalvoObject& m) { m.Translate(0.125, 0.0, CZM_TransformFlags::StoreNoPropagate); };
    const Case cases[] = {
        {"moved whole", nullptr, nullptr, true},
        {"a member moved before the move", further, nullptr, false},
        {"a member's handles changed before the move",
         [](CZM_TalvoObject& m) { m.SetRotateType(CZM_RotateType::Skew); }, nullptr, false},
        {"a member moved after the move", nullptr, further, false},
    };
    constexpr int kMembers = 3000;
    for (const Case& c : cases) {
        for (const bool squareBeside : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (squareBeside ? ", squares beside" : ""));
            UndoFixture f;
            auto group = std::make_unique<CZM_TalvoObjectGroup>();
            for (int i = 0; i < kMembers; ++i)
                (void)group->AddChild(MakeRectInches(0.002 * i, 0.5, 0.002 * i + 0.001, 0.6));
            CZM_TalvoObject* top = f.Add(std::move(group));
            if (squareBeside) {
                (void)f.Add(MakeRectInches(7, 7, 8, 8));
                (void)f.Add(MakeRectInches(9, 7, 10, 8));
            }
            // A matrix of its own, passed down to the members as the press of a drag passes it.
            top->Translate(0.5, 0.25, kMove);
            CZM_TalvoSelection& selection = f.page().GetSelection();
            f.page().SetAllSelected(true);
            (void)selection.PushTopLevelTransforms();
            CZM_TalvoObject& member = *top->GetChild(kMembers / 2);
            // The item of the move as the step writes it, and as reading each member writes it.
            std::string written[2];
            std::string pages[2];
            const std::string before = marlo::test::Describe(f.document);
            for (const bool readEach : {false, true}) {
                CZM_FilePath itemFile;
                ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                    (void)selection.BeginTransform();
                    if (c.before)
                        c.before(member);
                    const CZM_PointD origin = selection.GetOrigin();
                    selection.MoveTo(origin.x + 1.25, origin.y + 0.5);
                    if (c.after) {
                        // The member shows the group's matrix on top of its own.
                        c.after(member);
                        top->RefreshGeometry(CZM_TransformFlags::None);
                        top->UpdateBounds();
                    }
                    selection.EndTransform();
                    if (readEach)
                        a.RecordObjectTransforms(selection.Objects(), nullptr);
                    else
                        selection.AddTransformUndoItems(a);
                    itemFile = a.GetItemFilePath();
                }));
                written[readEach ? 1 : 0] = ReadFileBytes(itemFile.GetFsPath());
                pages[readEach ? 1 : 0] = marlo::test::Describe(f.document);
                for (int round = 0; round < 2; ++round) {
                    ASSERT_TRUE(f.manager.Undo());
                    ASSERT_EQ(marlo::test::Describe(f.document), before) << round;
                    ASSERT_TRUE(f.manager.Redo());
                    EXPECT_EQ(marlo::test::Describe(f.document), pages[readEach ? 1 : 0]) << round;
                }
                ASSERT_TRUE(f.manager.Undo());
            }
            EXPECT_EQ(written[0].find("<item t=\"21\"") != std::string::npos, c.shifted);
            EXPECT_EQ(written[0], written[1]);
            EXPECT_EQ(pages[0], pages[1]);
        }
    }
}

// A step that is one move of many keeps the move in memory beside its file: its undo and redo,
// back and forth, read no file while the page stands as the step left it, and give back the same
// pages as the file does. Once anything may have changed the page (an object changed or put in
// outside any step, another step done), the step reads its file again: with the file gone, the
// undo then fails and changes nothing.
TEST(UndoAction, AMoveOfManyKeptInMemoryServesWhileThePageStandsAsTheStepLeftIt)
{
    constexpr int kShapes = 5000;
    struct Case {
        const char* name;
        std::function<void(UndoFixture&)> between;  // after the step, before its undo; none keeps it
    };
    const Case cases[] = {
        {"nothing in between", nullptr},
        {"an object locked", [](UndoFixture& f) { f.page().GetRoot().GetChild(7)->SetLocked(true); }},
        {"an object put in", [](UndoFixture& f) { (void)f.Add(MakeRectInches(4, 4, 4.5, 4.5)); }},
        {"another step done and undone",
         [](UndoFixture& f) {
             CZM_TalvoObject& one = *f.page().GetRoot().GetChild(3);
             ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
                 a.RecordObjectTransform(one);
                 one.Translate(0.5, 0, kMove);
             }));
             ASSERT_TRUE(f.manager.Undo());
         }},
    };
    for (const Case& c : cases) {
        UndoFixture f;
        for (int i = 0; i < kShapes; ++i)
            (void)f.Add(MakeRectInches(0.01 * (i % 100), 0.01 * (i / 100), 0.01 * (i % 100) + 0.005,
                                       0.01 * (i / 100) + 0.005));
        CZM_TalvoSelection& selection = f.page().GetSelection();
        const auto& children = f.page().GetRoot().Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            selection.Add(child->get(), false, true);
        const std::string before = marlo::test::Describe(f.document);
        const CZM_FilePath itemFile = NudgeSelectionRight(f, 0.25);
        const std::string after = marlo::test::Describe(f.document);
        ASSERT_NE(after, before);
        if (c.between) {
            c.between(f);
            const std::string changed = marlo::test::Describe(f.document);
            std::filesystem::remove(itemFile.GetFsPath());
            EXPECT_FALSE(f.manager.Undo()) << c.name;
            EXPECT_TRUE(marlo::test::Describe(f.document) == changed) << c.name;
            continue;
        }
        std::filesystem::remove(itemFile.GetFsPath());
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(f.manager.Undo()) << round;
            EXPECT_TRUE(marlo::test::Describe(f.document) == before) << round;
            ASSERT_EQ(selection.Objects().size(), std::size_t {kShapes}) << round;
            EXPECT_EQ(selection.Objects().front(), children.back().get()) << round;
            ASSERT_TRUE(f.manager.Redo()) << round;
            EXPECT_TRUE(marlo::test::Describe(f.document) == after) << round;
        }
        // The selection listed anew, the objects are as the step left them: the move is still the
        // kept one, and the selection comes back as the step lists it.
        selection.Clear();
        for (const auto& child : children)
            selection.Add(child.get(), false, true);
        ASSERT_TRUE(f.manager.Undo());
        EXPECT_TRUE(marlo::test::Describe(f.document) == before);
        ASSERT_EQ(selection.Objects().size(), std::size_t {kShapes});
        EXPECT_EQ(selection.Objects().front(), children.back().get());
    }
}

// The split of a move of many reads the objects after the first that gives the offset in ranges
// on a few threads: whatever range an object falls in, it is kept or left in the listed order, a
// layer moved whole stands for its objects, and a batch's proof is read at the object's own place.
// A proof that notes the ids and which objects stand plainly on the page, with a first object
// that moved by its offset, gives the same split without the objects read.
TEST(UndoAction, TheSplitOfAMoveOfManyKeepsTheListedOrderInEveryRange)
{
    constexpr int kShapes = 40000;
    constexpr double kBy = 0.25;  // inches
    const CZM_PointD by {kBy * CZM_TalvoObject::kUnitsPerInch, 0.0};
    enum class Proof { None, Exact, Noted };
    for (const Proof given : {Proof::None, Proof::Exact, Proof::Noted}) {
        const bool proven = given != Proof::None;
        const bool noted = given == Proof::Noted;
        UndoFixture f;
        std::vector<CZM_TalvoObject*> listed;
        std::vector<int> movedIds;
        std::vector<std::uint8_t> onThePage;
        std::vector<CZM_TalvoObject*> others;
        std::optional<std::size_t> placedAt;
        CZM_UniformMoveProof proof {by, {}};
        const auto moveBy = [](CZM_TalvoObject& object, double dx) {
            object.SaveTransform();
            if (dx != 0.0)
                object.Translate(dx, 0.0, CZM_TransformFlags::StoreNoPropagate);
        };
        for (int i = 0; i < kShapes; ++i) {
            const double x = 0.01 * (i % 200);
            const double y = 0.01 * (i / 200);
            CZM_TalvoObject* object = nullptr;
            bool kept = true;
            if (i == 30001) {
                // A layer whose objects all moved alike: they stand for it, in its order.
                auto layer = std::make_unique<CZM_TalvoObjectGroupFolder>();
                for (int k = 0; k < 3; ++k)
                    (void)layer->AddChild(MakeRectInches(x + k, y, x + k + 0.005, y + 0.005));
                object = f.Add(std::move(layer));
                object->SaveTransform();
                for (const auto& child : object->Children()) {
                    child->Translate(kBy, 0.0, CZM_TransformFlags::StoreNoPropagate);
                    movedIds.push_back(child->GetId());
                    onThePage.push_back(0);
                }
                proof.exact.push_back(0);
                proof.ids.push_back(object->GetId());
                proof.plainOnThePage.push_back(0);
                listed.push_back(object);
                continue;
            }
            if (i == 25000) {
                auto group = std::make_unique<CZM_TalvoObjectGroup>();
                (void)group->AddChild(MakeRectInches(x, y, x + 0.005, y + 0.005));
                object = f.Add(std::move(group));
                moveBy(*object, kBy);
                kept = false;
            } else {
                object = f.Add(MakeRectInches(x, y, x + 0.005, y + 0.005));
                // The first stands still, unless the batch noted it, and every few thousandth
                // moves by another offset.
                const bool alike = (i != 0 || noted) && i % 9973 != 5;
                moveBy(*object, alike ? kBy : (i == 0 ? 0.0 : 2 * kBy));
                kept = alike;
            }
            // A proof saying no of an object that did move alike is taken at its word: the move
            // keeps its translations.
            const bool sayNo = proven && i == 37777;
            proof.exact.push_back(object->IsMovedExactlyBy(by) && !sayNo ? 1 : 0);
            // A shape the batch did not note as on the page is read for itself.
            proof.ids.push_back(object->GetId());
            proof.plainOnThePage.push_back(i != 25000 && i != 12345 ? 1 : 0);
            listed.push_back(object);
            if (sayNo)
                placedAt = movedIds.size();
            if (kept) {
                movedIds.push_back(object->GetId());
                onThePage.push_back(1);
            } else {
                others.push_back(object);
            }
        }
        if (!noted) {
            proof.ids.clear();
            proof.plainOnThePage.clear();
        }
        const CZM_UndoActionItem_Talvo_MoveObjects::Split split
            = CZM_UndoActionItem_Talvo_MoveObjects::SplitMoved(listed, proven ? &proof : nullptr);
        const int mode = static_cast<int>(given);
        EXPECT_EQ(split.offset, by) << mode;
        EXPECT_EQ(split.movedIds, movedIds) << mode;
        EXPECT_EQ(split.shapeOnThePage, onThePage) << mode;
        EXPECT_EQ(split.others, others) << mode;
        ASSERT_EQ(split.moved.size(), movedIds.size()) << mode;
        for (std::size_t i = 0; i < movedIds.size(); ++i)
            ASSERT_EQ(split.moved[i]->GetId(), movedIds[i]) << mode << " " << i;
        ASSERT_EQ(split.placed.size(), placedAt ? 1u : 0u) << mode;
        if (placedAt) {
            const CZM_ShiftedRun& run = split.placed.front();
            const CZM_TalvoObject& object = *split.moved[*placedAt];
            EXPECT_EQ(run.begin, *placedAt);
            EXPECT_EQ(run.count, 1u);
            EXPECT_EQ(run.before.x, object.GetSavedMatrix().m[2][0]);
            EXPECT_EQ(run.after.x, object.GetMatrix().m[2][0]);
        }
    }
}

// A batch that moves squares standing where nudges left them, in ranges on its threads, notes
// the runs of those its offset does not take back to the bit with their places: the split from
// its proof, which reads none of the squares, is the one that reads every square's places for
// itself, whether the first square moved exactly or not, and with squares in a layer among them.
TEST(UndoAction, TheSplitOfABatchsMoveTakesThePlacesTheBatchNoted)
{
    struct Case {
        const char* name;
        bool firstExact;
        bool layered;  // every thousandth square in a layer, which the split reads for itself
    };
    for (const Case c : {Case {"placed first", false, false}, Case {"exact first", true, false},
                         Case {"some in a layer", false, true}}) {
        SCOPED_TRACE(c.name);
        constexpr int kShapes = 20000;
        UndoFixture f;
        CZM_TalvoObject* layer = c.layered ? f.Add(std::make_unique<CZM_TalvoObjectGroupFolder>()) : nullptr;
        std::vector<CZM_TalvoObject*> listed;
        for (int i = 0; i < kShapes; ++i) {
            const double x = 0.02 * (i % 100);
            const double y = 0.02 * (i / 100);
            std::unique_ptr<CZM_TalvoObject> square = MakeRectInches(x, y, x + 0.01, y + 0.01);
            CZM_TalvoObject* object = layer != nullptr && i % 1000 == 500 ? layer->AddChild(std::move(square))
                                                                          : f.Add(std::move(square));
            // Blocks of squares nudged to one of three places, between blocks that stood still.
            if (const int block = i / 1500; block % 2 == (c.firstExact ? 1 : 0))
                object->Translate(0.01 * (1 + block % 3), 0.0, kMove);
            object->SaveTransform();
            listed.push_back(object);
        }
        CZM_UniformMoveProof proof;
        ASSERT_TRUE(CZM_TalvoObject::MoveEachBy(listed, {0.7 * CZM_TalvoObject::kUnitsPerInch, 0.0},
                                                CZM_MoveAs::Release, &proof));
        ASSERT_EQ(proof.exact.front() != 0, c.firstExact);
        ASSERT_GT(proof.shifted.size(), 2U);
        CZM_UniformMoveProof unnoted = proof;
        unnoted.shifted.clear();
        using Move = CZM_UndoActionItem_Talvo_MoveObjects;
        const Move::Split split = Move::SplitMoved(listed, &proof);
        const Move::Split read = Move::SplitMoved(listed, &unnoted);
        EXPECT_TRUE(SameBits(split.offset.x, read.offset.x));
        EXPECT_TRUE(SameBits(split.offset.y, read.offset.y));
        EXPECT_EQ(split.moved, read.moved);
        EXPECT_EQ(split.movedIds, read.movedIds);
        EXPECT_EQ(split.shapeOnThePage, read.shapeOnThePage);
        EXPECT_EQ(split.others, read.others);
        EXPECT_EQ(split.moved.size(), listed.size());
        ASSERT_EQ(split.placed.size(), read.placed.size());
        for (std::size_t k = 0; k < split.placed.size(); ++k) {
            const CZM_ShiftedRun& a = split.placed[k];
            const CZM_ShiftedRun& b = read.placed[k];
            EXPECT_EQ(a.begin, b.begin) << k;
            EXPECT_EQ(a.count, b.count) << k;
            EXPECT_TRUE(SameBits(a.before.x, b.before.x) && SameBits(a.before.y, b.before.y)
                        && SameBits(a.after.x, b.after.x) && SameBits(a.after.y, b.after.y))
                << k;
        }
    }
}

TEST(UndoAction, ALivePreviewCancelledRestoresFromTheTemporaryCopy)
{
    UndoFixture f;
    CZM_TalvoObject* shape = f.Add(MakeRectInches(0, 0, 1, 1));
    SelectOnly(f, shape);
    const Snapshot before = Snapshot::Of(f.document);
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Colour", 0);
    f.page().GetSelection().AddAppearanceUndoItems(*action);
    ASSERT_TRUE(action->SaveUndoSnapshot(CZM_UndoMode::Items));
    ASSERT_TRUE(action->SaveTemporaryCopy());
    EXPECT_TRUE(std::filesystem::exists(f.manager.GetWorkingFolder().GetFsPath() / "tmp_cp"));
    shape->SetFillColor(0xFF0000FF);
    shape->SetStrokeWidth(4.0);
    ASSERT_TRUE(action->Undo());
    EXPECT_TRUE(Snapshot::Of(f.document) == before);
}

TEST(UndoAction, UnwrittenItemsAreWrittenWhenTheStackTakesTheAction)
{
    UndoFixture f;
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Add", 0);
    f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, action.get());
    ASSERT_TRUE(f.manager.AddAction(std::move(action)));
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.page().IsEmpty());
}

TEST(UndoAction, AStepThatRecordedNoItemIsNotTaken)
{
    UndoFixture f;
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
    }));
    // An edit that counted a change but recorded no item: the steps before it stay reachable.
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Delete", 0);
    CZM_TalvoObject::AddToChangeCount(1);
    EXPECT_FALSE(f.manager.AddAction(std::move(action)));
    EXPECT_EQ(f.manager.GetActionCount(), 1);
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.page().IsEmpty());
    EXPECT_TRUE(f.manager.Redo());
}

TEST(UndoAction, AnActionWhoseObjectCannotBeStoredIsRefused)
{
    UndoFixture f;
    marlo::test::StandInTextHooks hooks;
    std::unique_ptr<CZM_UndoAction_Talvo> action = f.manager.NewAction("Type", CZM_UndoMode::Items);
    f.page().AddLayer(std::make_unique<marlo::test::StandInGlyph>(CZM_TextKind::Straight),
                      CZM_LayerFlags::None, action.get());
    // The stand-in text is no object the project codec can write: the step cannot be undone,
    // and the manager says so instead of keeping an action that would do nothing.
    EXPECT_FALSE(f.manager.FinishAction(std::move(action)));
    EXPECT_FALSE(f.manager.CanUndo());
}

// ---- The stack of a document

TEST(UndoAction, DeletedPicturesComeBackWithTheirPixelsWhileTheStepIsKept)
{
    UndoFixture f;
    CZM_Image picture;
    ASSERT_TRUE(picture.Create(6, 4, 32));
    auto pixels = picture.GetPixels();
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i % 4 == 3 ? 255 : i * 7);
    const std::vector<std::uint8_t> expected(pixels.begin(), pixels.end());

    auto image = std::make_unique<CZM_TalvoObjectImage>();
    ASSERT_TRUE(image->SetImage(picture, CZM_SetImageFlags::Store));
    const CZM_FilePath imageFile = image->GetStoredPath();
    const std::filesystem::path tile = f.root.path() / "tile.png";
    ASSERT_TRUE(picture.SavePng(tile));
    CZM_TalvoPatternFill fill;
    ASSERT_TRUE(fill.ImportFile(CZM_FilePath(tile), nullptr));
    auto shape = MakeRectInches(1, 1, 2, 2);
    shape->SetFillType(CZM_FillType::Pattern);
    ASSERT_TRUE(shape->SetPatternFill(&fill));
    const CZM_FilePath patternFile = fill.GetStoredPath();
    fill = CZM_TalvoPatternFill();

    f.page().GetSelection().Add(f.Add(std::move(image)), false, false);
    f.page().GetSelection().Add(f.Add(std::move(shape)), false, false);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) { f.page().DeleteSelected(&a); }));
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 0);
    // No object shows them any more, but the step may bring them back.
    EXPECT_TRUE(imageFile.Exists());
    EXPECT_TRUE(patternFile.Exists());

    ASSERT_TRUE(f.manager.Undo());
    ASSERT_EQ(f.page().GetRoot().GetChildCount(), 2);
    const auto* restored = dynamic_cast<const CZM_TalvoObjectImage*>(f.page().GetRoot().GetChild(0));
    ASSERT_NE(restored, nullptr);
    CZM_Image stored;
    ASSERT_TRUE(restored->LoadStoredImage(stored));
    EXPECT_EQ(std::vector<std::uint8_t>(stored.GetPixels().begin(), stored.GetPixels().end()), expected);
    const CZM_TalvoPatternFill* restoredFill = nullptr;
    ASSERT_EQ(f.page().GetRoot().GetChild(1)->GetPatternFill(restoredFill), CZM_QueryAnswer::Same);
    CZM_Image tilePixels;
    ASSERT_TRUE(restoredFill->LoadStoredImage(tilePixels));
    EXPECT_EQ(tilePixels.GetWidth(), 6);

    // Deleted again and the history dropped: nothing keeps the files, so they go.
    ASSERT_TRUE(f.manager.Redo());
    f.manager.Clear();
    EXPECT_FALSE(imageFile.Exists());
    EXPECT_FALSE(patternFile.Exists());
}

TEST(UndoManagerTalvo, FiftyOneActionsKeepFiftyAndTheDroppedFilesGo)
{
    UndoFixture f;
    std::vector<CZM_FilePath> files;
    for (int i = 0; i < 51; ++i) {
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            f.page().AddLayer(MakeRectInches(0, 0, 0.1 + i * 0.01, 1), CZM_LayerFlags::None, &a);
            files.push_back(a.GetItemFilePath());
        }));
    }
    EXPECT_EQ(f.manager.GetActionCount(), 50);
    CZM_LetGo::Wait();  // the dropped step's files go on the releasing thread
    EXPECT_FALSE(std::filesystem::exists(files.front().GetFsPath()));
    EXPECT_TRUE(std::filesystem::exists(files.back().GetFsPath()));
    for (int i = 0; i < 50; ++i)
        ASSERT_TRUE(f.manager.Undo());
    EXPECT_FALSE(f.manager.Undo());
    EXPECT_EQ(f.page().GetRoot().GetChildCount(), 1);  // the first addition stays done
}

TEST(UndoManagerTalvo, UndoAndRedoClearTheSavedMark)
{
    UndoFixture f;
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
    }));
    f.manager.MarkSaved();
    EXPECT_FALSE(f.manager.HasUnsavedChanges());
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_FALSE(f.manager.IsSaved());
    f.manager.MarkSaved();
    ASSERT_TRUE(f.manager.Redo());
    EXPECT_TRUE(f.manager.HasUnsavedChanges());
}

TEST(UndoManagerTalvo, AutosavesAfterTheFirstActionThenEverySixteenthSkippingTyping)
{
    UndoFixture f;
    const std::filesystem::path index = f.manager.GetAutosave().GetIndexPath().GetFsPath();
    const auto add = [&f] {
        ASSERT_TRUE(f.Command([&f](CZM_UndoAction_Talvo& a) {
            f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
        }));
    };
    // The window's check, at a time before every step: no quiet spell or age makes it write.
    const auto before = std::chrono::steady_clock::now();
    const auto check = [&f, before] {
        const bool started = f.manager.AutosaveWhenDue(before);
        (void)f.manager.GetAutosave().FinishWrite(true);
        return started;
    };
    // The first is written by the check after it too, however recent the step.
    add();
    EXPECT_FALSE(std::filesystem::exists(index));
    EXPECT_TRUE(check());
    EXPECT_TRUE(std::filesystem::exists(index));
    std::filesystem::remove(index);
    for (int i = 0; i < 15; ++i)
        add();
    EXPECT_FALSE(check());
    EXPECT_FALSE(std::filesystem::exists(index));
    // The sixteenth addition would come due, but it is typing.
    auto typing = f.manager.NewAction("Type", 0);
    typing->AddItem(std::make_unique<CZM_UndoActionItem_Talvo_AddGlyph>());
    ASSERT_TRUE(typing->FinishItems());
    ASSERT_TRUE(f.manager.AddAction(std::move(typing)));
    EXPECT_FALSE(check());
    EXPECT_FALSE(std::filesystem::exists(index));
    // The next is written by the check after it, not within its own step.
    add();
    EXPECT_FALSE(std::filesystem::exists(index));
    EXPECT_TRUE(check());
    EXPECT_TRUE(std::filesystem::exists(index));
    // And the count starts again from that write.
    std::filesystem::remove(index);
    for (int i = 0; i < 15; ++i)
        add();
    EXPECT_FALSE(check());
    EXPECT_FALSE(std::filesystem::exists(index));
    add();
    EXPECT_TRUE(check());
    EXPECT_TRUE(std::filesystem::exists(index));
}

TEST(UndoManagerTalvo, ClearRemovesTheUndoAndAutosaveFiles)
{
    UndoFixture f;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
            f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
        }));
    const std::filesystem::path folder = f.manager.GetWorkingFolder().GetFsPath();
    ASSERT_FALSE(std::filesystem::is_empty(folder));
    f.manager.Clear();
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_FALSE(f.manager.CanUndo());
}

TEST(UndoManagerTalvo, TwoDocumentsKeepTheirFilesApartAndACloseRemovesOnlyItsOwn)
{
    UndoFixture f;
    auto other = std::make_unique<CZM_TalvoDocument>();
    (void)other->AppendPage(other->CreatePage());
    auto otherManager = std::make_unique<CZM_UndoManager_Talvo>(*other, 0, f.manager.GetRootFolder());
    EXPECT_NE(otherManager->GetWorkingFolder().GetFsPath(), f.manager.GetWorkingFolder().GetFsPath());
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().AddLayer(MakeRectInches(0, 0, 1, 1), CZM_LayerFlags::None, &a);
    }));
    // The window's check after the first step writes its set.
    ASSERT_TRUE(f.manager.AutosaveWhenDue(std::chrono::steady_clock::now()));
    (void)f.manager.GetAutosave().FinishWrite(true);
    otherManager.reset();
    other.reset();
    EXPECT_TRUE(std::filesystem::exists(f.manager.GetAutosave().GetIndexPath().GetFsPath()));
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.page().IsEmpty());
}

// ---- Items in their own right

TEST(UndoItems, ATransformTreeThatNoLongerMatchesStopsAtThatLevel)
{
    UndoFixture f;
    TwoShapesAndAGroup(f);
    CZM_TalvoObject* group = Layer(f, 1);
    const CZM_Matrix childBefore = group->GetChild(0)->GetMatrix();
    SelectOnly(f, group);
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        f.page().GetSelection().BeginTransform();
        group->Translate(10.0, 0.0, kMove);
        group->GetChild(0)->Translate(0.0, 5.0, kMove);
        f.page().GetSelection().AddTransformUndoItems(a);
    }));
    const CZM_Matrix groupAfter = group->GetMatrix();
    const CZM_Matrix childAfter = group->GetChild(0)->GetMatrix();
    // A member leaves the group after the edit: undo restores the group, not its members.
    group->AddChild(MakeRectInches(0, 0, 0.1, 0.1));
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_FALSE(group->GetMatrix() == groupAfter);
    EXPECT_TRUE(group->GetChild(0)->GetMatrix() == childAfter);
    EXPECT_FALSE(childBefore == childAfter);
}

TEST(UndoItems, LayerAttributesWithoutTheNameLeaveTheName)
{
    UndoFixture f;
    CZM_TalvoObject* shape = f.Add(MakeRectInches(0, 0, 1, 1));
    shape->SetName("Before");
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_EditObjectLayerAttributes>(
            *shape, CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::kAllButName));
        shape->SetName("After");
        shape->SetVisible(false);
    }));
    ASSERT_TRUE(f.manager.Undo());
    EXPECT_TRUE(shape->IsVisible());
    EXPECT_EQ(std::string_view(shape->GetName()), "After");
}

// The layer properties' copies hold only the name, visibility, lock and layer colour: their undo
// and redo leave what the object is cut with as it is, a group's members' as well.
TEST(UndoItems, LayerAttributesLeaveTheCutSettings)
{
    UndoFixture f;
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    for (const CZM_CutDrawType type : {CZM_CutDrawType::Draw, CZM_CutDrawType::Score}) {
        auto member = MakeRectInches(0, 0, 1, 1);
        member->SetCutDrawType(type);
        (void)member->SetWeld(true);
        member->SetTool(2);
        (void)member->SetClipType(CZM_ClipType::ClipPath);
        group->AddChild(std::move(member));
    }
    CZM_TalvoObject* placed = f.Add(std::move(group));
    ASSERT_NE(placed, nullptr);
    const auto settings = [placed] {
        std::string out;
        for (const auto& member : placed->Children()) {
            CZM_CutDrawType type = CZM_CutDrawType::Mixed;
            bool weld = false;
            int tool = -1;
            CZM_ClipType clip = CZM_ClipType::None;
            (void)member->GetCutDrawType(type);
            (void)member->GetWeld(weld);
            (void)member->GetTool(tool);
            (void)member->GetClipType(clip);
            out += std::to_string(static_cast<int>(type)) + (weld ? " welded " : " ") + std::to_string(tool)
                + ' ' + std::to_string(static_cast<int>(clip)) + ';';
        }
        return out;
    };
    const std::string before = settings();
    // An object's layer attributes, and a layer's.
    const std::function<std::unique_ptr<CZM_UndoActionItem_Talvo>(CZM_TalvoObject&)> items[] = {
        [](CZM_TalvoObject& o) {
            using Item = CZM_UndoActionItem_Talvo_EditObjectLayerAttributes;
            return std::make_unique<Item>(o, Item::kAll);
        },
        [](CZM_TalvoObject& o) { return std::make_unique<CZM_UndoActionItem_Talvo_EditLayer>(o); },
    };
    for (const auto& item : items) {
        for (CZM_TalvoObject* object : {placed, placed->GetChild(0)}) {
            const auto lock = [&item, object](CZM_UndoAction_Talvo& a) {
                a.AddItem(item(*object));
                object->SetLocked(true);
                object->SetLayerColor(0xFF123456);
            };
            ASSERT_TRUE(f.Command(lock));
            for (const bool redo : {false, true}) {
                ASSERT_TRUE(redo ? f.manager.Redo() : f.manager.Undo());
                EXPECT_EQ(object->IsLocked(), redo);
                EXPECT_EQ(settings(), before) << (redo ? "redo" : "undo");
            }
            ASSERT_TRUE(f.manager.Undo());  // unlocked again for the next step
        }
    }
}

struct PointsCase {
    const char* text;
    bool parses;
    int nodes;
    bool closed;
};

TEST(UndoItems, BezierPointTexts)
{
    const PointsCase cases[] {
        {"Mc:0,0 Lc:1,0 Lc:1,1 ;", true, 3, false},
        {"Mc:0,0 Lc:1,0 Lc:1,1 Z;", true, 3, false},  // the ends do not meet: stays open
        {"Mc:0,0 Lc:1,0 Lc:1,1 Lc:0,0 Z;", true, 4, true},
        {"Mp:0,0 Cs:1,0,2,1,3.5,-2.25 ;", true, 4, false},
        {"Mq:0,0 Lc:1,0 ;", false, 0, false},
        {"Mc:0,0 Lc:1e5,0 ;", false, 0, false},
    };
    for (const PointsCase& c : cases) {
        std::unique_ptr<CZM_TalvoPath> path = CZM_UndoActionItem_Talvo_DrawBezierPath::ParsePoints(c.text);
        ASSERT_EQ(path != nullptr, c.parses) << c.text;
        if (!path)
            continue;
        EXPECT_EQ(path->GetNodeCount(), c.nodes) << c.text;
        EXPECT_EQ(path->IsClosed(), c.closed) << c.text;
        // Written back, it reads the same again.
        EXPECT_EQ(CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(
                      *CZM_UndoActionItem_Talvo_DrawBezierPath::ParsePoints(
                          CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(*path))),
                  CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(*path));
    }
    auto open = CZM_UndoActionItem_Talvo_DrawBezierPath::ParsePoints("Mc:0,0 Lc:1,0 Lc:1,1 ;");
    EXPECT_EQ(CZM_UndoActionItem_Talvo_DrawBezierPath::FormatPoints(*open), "Mc:0,0 Lc:1,0 Lc:1,1 ;");
}

namespace {

/// What the undo files write of a list of ids, without the writer's header.
std::string WrittenIds(const std::vector<int>& ids)
{
    CZM_XmlWriterMemory writer;
    EXPECT_TRUE(writer.Open(CZM_XmlWriterOptions()));
    const std::size_t header = writer.GetSize();
    undo_xml::Ids(writer, "ids", ids);
    return {reinterpret_cast<const char*>(writer.GetBlock()) + header, writer.GetSize() - header};
}

/// The ids as one pass writes them: a space between each two.
std::string IdsOnePass(const std::vector<int>& ids)
{
    std::string expected = " ids=\"";
    for (std::size_t i = 0; i < ids.size(); ++i)
        expected += (i > 0 ? " " : "") + std::to_string(ids[i]);
    return expected + '"';
}

}  // namespace

namespace {

/// The ids IdsAttr reads from ` ids="..."` on an element of its own; nothing where it fails.
std::optional<std::vector<int>> ReadIds(const std::string& attribute)
{
    CZM_XmlReader reader;
    CZM_XmlNode element;
    std::vector<int> ids;
    if (!reader.LoadMemory("<x" + attribute + " />") || !reader.GetRoot(element)
        || !undo_xml::IdsAttr(element, "ids", ids))
        return std::nullopt;
    return ids;
}

}  // namespace

TEST(UndoItems, IdsThatCountUpOrDownAreWrittenAsRunsAndReadBackAsListed)
{
    struct Case {
        const char* what;
        std::vector<int> ids;
        const char* written;  // null: only read back
    };
    const auto counting = [](int from, int count, int step) {
        std::vector<int> ids(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
            ids[static_cast<std::size_t>(i)] = from + i * step;
        return ids;
    };
    std::vector<int> mixed {9, 8, 7, 6, 2, 3, 11, 12, 13, 40, 39};
    const int most = std::numeric_limits<int>::max();
    const int least = std::numeric_limits<int>::min();
    const Case cases[] {
        {"a page listed from the top", counting(10015, 10002, -1), " ids=\"10015..14\""},
        {"in the order made", counting(-3, 7, 1), " ids=\"-3..3\""},
        {"runs of two stay apart", mixed, " ids=\"9..6 2 3 11..13 40 39\""},
        {"the ends of an int",
         {most - 2, most - 1, most, least, least + 1, least + 2},
         " ids=\"2147483645..2147483647 -2147483648..-2147483646\""},
        {"far apart", {most, least, most}, " ids=\"2147483647 -2147483648 2147483647\""},
        // Ranges of a very large list are taken by threads: a run across them is cut in two.
        {"over many ranges", counting(600001, 600001, -1), nullptr},
    };
    for (const Case& c : cases) {
        const std::string written = WrittenIds(c.ids);
        if (c.written != nullptr) {
            EXPECT_EQ(written, c.written) << c.what;
        }
        // Some bytes a range of the writer, not six or so an id.
        EXPECT_LT(written.size(), 2000U) << c.what;
        EXPECT_EQ(ReadIds(written), c.ids) << c.what;
    }
}

TEST(UndoItems, AListOfIdsThatIsNotOneIsNotRead)
{
    for (const char* text :
         {"1..1", "3..", "..3", "1..2..3", "1...3", "1.. 3", "0..16777216", "-2147483648..2147483647"})
        EXPECT_EQ(ReadIds(std::string(" ids=\"") + text + "\""), std::nullopt) << text;
    // The most a list may name, in one run and in two.
    EXPECT_EQ(ReadIds(" ids=\"1..16777216\"")->size(), undo_xml::kMostListedIds);
    EXPECT_EQ(ReadIds(" ids=\"0..16777214 16777215\"")->size(), undo_xml::kMostListedIds);
    EXPECT_EQ(ReadIds(" ids=\"0..16777214 16777215 3\""), std::nullopt);
}

TEST(UndoItems, AListOfIdsIsWrittenAsOnePassWritesItAtEverySize)
{
    // A list of a very large page is formatted in ranges on threads, one of a smaller page on the
    // calling thread: the seams between ranges hold one space each, and nothing is lost there.
    for (const std::size_t count :
         {std::size_t {0}, std::size_t {1}, std::size_t {8193}, std::size_t {600001}}) {
        std::vector<int> ids(count);
        for (std::size_t i = 0; i < count; ++i)
            ids[i] = static_cast<int>(i * 7919 % 1000003) - 500000;
        EXPECT_TRUE(WrittenIds(ids) == IdsOnePass(ids)) << count << " ids";
    }
    // The widest ids, a sign and ten digits each, fill every range to the last byte it holds.
    for (const std::size_t count : {std::size_t {1}, std::size_t {600001}}) {
        const std::vector<int> ids(count, std::numeric_limits<int>::min());
        EXPECT_TRUE(WrittenIds(ids) == IdsOnePass(ids)) << count << " ids";
    }
}

TEST(UndoItems, UndoingABezierStepHandsTheObjectToTheDrawingTool)
{
    UndoFixture f;
    CZM_TalvoObject* shape = f.Add(MakeRectInches(0, 0, 1, 1));
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*shape));
        shape->GetPathList().GetPath(0)->LineTo(300, 300);
        CZM_TalvoObject::AddToChangeCount(1);
    }));
    struct PenTool final : CZM_PenStepTool {
        bool TakeUpPath(CZM_TalvoObject& object, const CZM_TalvoPath&) override
        {
            edited = &object;
            return true;
        }
        CZM_TalvoObject* edited = nullptr;
    } pen;
    CZM_UndoActionItem_Talvo_DrawBezierPath::SetPenTool(&pen);
    EXPECT_TRUE(f.manager.Undo());
    CZM_UndoActionItem_Talvo_DrawBezierPath::SetPenTool(nullptr);
    EXPECT_EQ(pen.edited, shape);
    EXPECT_EQ(shape->GetPathList().GetPathCount(), 1);
}

TEST(UndoItems, UndoingABezierStepOfADeletedObjectDoesNothing)
{
    UndoFixture f;
    CZM_TalvoObject* shape = f.Add(MakeRectInches(0, 0, 1, 1));
    ASSERT_TRUE(f.Command([&](CZM_UndoAction_Talvo& a) {
        a.AddItem(std::make_unique<CZM_UndoActionItem_Talvo_DrawBezierPath>(*shape));
        shape->GetPathList().GetPath(0)->LineTo(300, 300);
        CZM_TalvoObject::AddToChangeCount(1);
    }));
    f.page().DeleteLayer(shape, nullptr);
    EXPECT_TRUE(f.manager.Undo());
    EXPECT_TRUE(f.page().IsEmpty());
}

}  // namespace

TEST(UndoItems, AnItemThatReleasedItsObjectWritesNothing)
{
    using Make = std::function<std::unique_ptr<CZM_UndoActionItem_Talvo>(CZM_TalvoPage&, CZM_TalvoObject&)>;
    const struct {
        const char* name;
        Make make;
    } cases[] = {
        {"add",
         [](CZM_TalvoPage&, CZM_TalvoObject& o) {
             return std::make_unique<CZM_UndoActionItem_Talvo_AddLayer>(o);
         }},
        {"delete",
         [](CZM_TalvoPage& page, CZM_TalvoObject&) {
             return std::make_unique<CZM_UndoActionItem_Talvo_DeleteLayer>(MakeRectInches(2, 2, 1, 1),
                                                                           page.GetRoot(), 1);
         }},
        {"layer",
         [](CZM_TalvoPage&, CZM_TalvoObject& o) {
             return std::make_unique<CZM_UndoActionItem_Talvo_EditLayer>(o);
         }},
        {"appearance",
         [](CZM_TalvoPage&, CZM_TalvoObject& o) {
             return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearance>(o, 1);
         }},
        {"simple appearance",
         [](CZM_TalvoPage&, CZM_TalvoObject& o) {
             return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectAppearanceSimple>(o, 1);
         }},
        {"layer attributes",
         [](CZM_TalvoPage&, CZM_TalvoObject& o) {
             return std::make_unique<CZM_UndoActionItem_Talvo_EditObjectLayerAttributes>(
                 o, CZM_UndoActionItem_Talvo_EditObjectLayerAttributes::kAll);
         }},
    };
    UndoFixture f;
    CZM_TalvoObject* shape = f.Add(MakeRectInches(0, 0, 1, 1));
    for (const auto& c : cases) {
        for (const bool release : {false, true}) {
            std::unique_ptr<CZM_UndoActionItem_Talvo> item = c.make(f.page(), *shape);
            if (release)
                item->ReleaseHeldObject();
            CZM_TalvoDrelmV4 codec(-1);
            undo_files::PrepareCodec(codec, f.document);
            CZM_XmlWriterMemory writer;
            ASSERT_TRUE(writer.Open(CZM_XmlWriterOptions()));
            const std::size_t header = writer.GetSize();
            item->WriteXml(writer, codec);
            EXPECT_EQ(writer.GetSize() == header, release) << c.name;
        }
    }
}
