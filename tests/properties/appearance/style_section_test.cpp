// The Style section against a real document: outline styles and their markers, cut types with the
// pen stroke that drawing needs, shadow sizes in the document's units, and the weld box.
#include "properties/appearance/talvo_properties_section_ui4_style.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A 96 by 96 square whose left edge is at x. With x at 0 and 200 the boxes lie 104 apart, so each
// can be checked on its own.
std::unique_ptr<CZM_TalvoObject> Box(double x)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddRectangle(CZM_Bounds {x, 0, x + 96, 96});
    return shape;
}

// Two plain squares on a fake workspace, both selected, with the Style section installed in a
// panel. The tests change either the shapes or the controls and then look at the other side. The
// undo step counter shows which changes went through the section.
class StyleSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is shared by the whole program, so a cut type set by one test would otherwise
        // show up in the next.
        CurrentStyleRecord().Reset();
        auto owned = std::make_unique<CZM_TalvoPropertiesSectionUI4Style>(panel);
        // The panel takes ownership in the next line, so the pointer is taken before the move.
        section = owned.get();
        panel.InstallSection(std::move(owned));
        // Comes after the section is installed and before its controls are used.
        ASSERT_TRUE(panel.CreateSections(nullptr));
        for (double x : {0.0, 200.0}) {
            auto box = Box(x);
            shapes.push_back(box.get());
            // Placed without undo, so undoStepsAdded counts only what the section does.
            ASSERT_TRUE(workspace.PlaceObject(std::move(box), CZM_PlaceFlags::NoUndo, 0, 0));
        }
        SelectBoth();
    }
    void SelectBoth()
    {
        CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
        selection.Clear();
        for (CZM_TalvoObject* shape : shapes) {
            selection.Add(shape, false, false);
        }
        // The section is refreshed by hand after the selection changes, and the tests do the same
        // after they change a shape directly.
        section->UpdateFromSelection();
    }
    void Choose(CZM_ControlDropList& list, int index)
    {
        // Setting the selection and sending the command are separate steps here: the second is
        // what makes the section act on the new item.
        list.SetCurSel(index);
        (void)section->OnCommand(list.GetSignature());
    }
    static CZM_ObjectStyle StyleOf(const CZM_TalvoObject* object)
    {
        // Preset to Mixed, so if GetStyle left the value alone a comparison with a real style
        // would fail.
        CZM_ObjectStyle style = CZM_ObjectStyle::Mixed;
        object->GetStyle(style);
        return style;
    }
    bool Visible(const char* signature) const
    {
        QWidget* widget = FindControlWidget(section->GetPaneView(), FourCharCodeFromText(signature),
                                            section->GetDialogNumber());
        // isVisibleTo asks whether the widget would show if the pane did. Plain isVisible would be
        // false for every field as long as the pane itself is not on screen.
        return widget != nullptr && widget->isVisibleTo(section->GetPaneView());
    }

    // Declared before the panel, which is built from it, and so destroyed after it.
    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
    CZM_TalvoPropertiesSectionUI4Style* section = nullptr;
    std::vector<CZM_TalvoObject*> shapes;
};

}  // namespace

TEST_F(StyleSectionTest, StylesAndShadowCornersPickTheirItems)
{
    // Style and corner together pick the item: a shadow takes 1, 2 or 3 for pointed, rounded or
    // straight, and a shadow blackout starts at 5, so its rounded form is 6.
    struct Case {
        CZM_ObjectStyle style;
        CZM_ShadowCorner corner;
        int index;
    };
    for (const Case& c : {Case {CZM_ObjectStyle::Shadow, CZM_ShadowCorner::Straight, 3},
                          Case {CZM_ObjectStyle::ShadowBlackout, CZM_ShadowCorner::Rounded, 6},
                          Case {CZM_ObjectStyle::Shadow, CZM_ShadowCorner::Pointed, 1},
                          Case {CZM_ObjectStyle::Blackout, CZM_ShadowCorner::Pointed, 4}}) {
        for (CZM_TalvoObject* shape : shapes) {
            shape->SetStyle(c.style);
            shape->SetShadowType(c.corner);
        }
        section->UpdateFromSelection();
        EXPECT_EQ(section->StyleList().GetCurSel(), c.index);
    }
    // A pointed shadow shows both shadow fields, a blackout none.
    EXPECT_FALSE(Visible("eStz"));
    Choose(section->StyleList(), 5);
    EXPECT_EQ(StyleOf(shapes[0]), CZM_ObjectStyle::ShadowBlackout);
    EXPECT_TRUE(Visible("eStz"));
    EXPECT_TRUE(Visible("eStm"));
    // The cases set the shapes directly, so the only step is the one from choosing item 5, and it
    // covers both shapes.
    EXPECT_EQ(workspace.undoStepsAdded, 1);
}

TEST_F(StyleSectionTest, TheMixedMarkerShowsDifferencesAndChangesNothing)
{
    // Only the first shape changes, which leaves the selection with two different styles.
    shapes[0]->SetStyle(CZM_ObjectStyle::Shadow);
    section->UpdateFromSelection();
    EXPECT_EQ(section->StyleList().GetCount(), 9);
    EXPECT_EQ(section->StyleList().GetCurSel(), CZM_TalvoPropertiesSectionUI4Style::kStyleMixedIndex);
    EXPECT_FALSE(Visible("eStz"));
    EXPECT_FALSE(Visible("eStm"));

    // Choosing the marker itself does nothing: each shape keeps its own style and no undo step is
    // made.
    Choose(section->StyleList(), CZM_TalvoPropertiesSectionUI4Style::kStyleMixedIndex);
    EXPECT_EQ(StyleOf(shapes[0]), CZM_ObjectStyle::Shadow);
    EXPECT_EQ(StyleOf(shapes[1]), CZM_ObjectStyle::Normal);
    EXPECT_EQ(workspace.undoStepsAdded, 0);

    // One welded shape out of two puts the box in its third state.
    shapes[1]->SetWeld(true);
    section->UpdateFromSelection();
    EXPECT_EQ(section->WeldBox().GetValue(), CZM_ControlCheckBox::kMixed);
}

TEST_F(StyleSectionTest, DrawingGivesAPenStrokeThatUndoTakesBack)
{
    Choose(section->CutTypeList(), 1);
    // Both start with values other than the ones expected, so a getter that wrote nothing would
    // fail the checks.
    CZM_CutDrawType type = CZM_CutDrawType::Cut;
    CZM_StrokeType stroke = CZM_StrokeType::Color;
    shapes[0]->GetCutDrawType(type);
    shapes[0]->GetStrokeType(stroke);
    EXPECT_EQ(type, CZM_CutDrawType::Draw);
    EXPECT_EQ(stroke, CZM_StrokeType::Pen);
    // The cut type and the pen stroke change in the same step, so the one Undo below has to bring
    // back both.
    EXPECT_EQ(workspace.undoStepsAdded, 1);

    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    CZM_TalvoObject* first = workspace.GetCurrentPage()->GetRoot().FindObjectById(shapes[0]->GetId());
    ASSERT_NE(first, nullptr);
    first->GetCutDrawType(type);
    first->GetStrokeType(stroke);
    EXPECT_EQ(type, CZM_CutDrawType::Cut);
    EXPECT_EQ(stroke, CZM_StrokeType::Color);

    EXPECT_EQ(CZM_TalvoPropertiesSectionUI4Style::IndexFromCutType(CZM_CutDrawType::Score), 2);
    EXPECT_EQ(CZM_TalvoPropertiesSectionUI4Style::IndexFromCutType(CZM_CutDrawType::Mixed), 5);
    // Index 7 gives Mixed as well, although Mixed itself maps to index 5. The two functions are
    // therefore not exact inverses.
    EXPECT_EQ(CZM_TalvoPropertiesSectionUI4Style::CutTypeFromIndex(7), CZM_CutDrawType::Mixed);
}

TEST_F(StyleSectionTest, ShadowSizesFollowTheDocumentUnits)
{
    // The field shows and reads sizes in these units, while the shapes keep theirs in inches: a
    // stored 0.1 is shown as 2.54 millimetres.
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    for (CZM_TalvoObject* shape : shapes) {
        shape->SetStyle(CZM_ObjectStyle::Shadow);
        ASSERT_TRUE(shape->SetShadowSize(0.1));
    }
    section->UpdateFromSelection();
    auto* field = qobject_cast<QLineEdit*>(section->ShadowSizeField().GetWidget());
    // rfind with position 0 matches only at the start, so this is a prefix test and more digits or
    // a unit may follow.
    EXPECT_EQ(field->text().toStdString().rfind("2.540", 0), 0u) << field->text().toStdString();

    field->setText("5");
    // Setting the text alone applies nothing; reporting that the focus left the field does. 5
    // millimetres are stored as 5 / 25.4, about 0.197.
    section->OnFocusChange(0, section->ShadowSizeField().GetSignature());
    double size = 0;
    // Reads the second shape to show that the edit reaches more than the first one selected.
    shapes[1]->GetShadowSize(size);
    EXPECT_NEAR(size, 5 / 25.4, 1e-9);
    EXPECT_EQ(workspace.undoStepsAdded, 1);

    field->setText("?");
    section->OnFocusChange(0, section->ShadowSizeField().GetSignature());
    // A text that is not a number adds no step, so the count stays where the edit before it left
    // it.
    EXPECT_EQ(workspace.undoStepsAdded, 1);
}

TEST_F(StyleSectionTest, ARoundedShadowOfASizeGrowsTheObjectsAndUndoesStepByStep)
{
    Choose(section->StyleList(), 2);  // shadow, rounded
    auto* field = qobject_cast<QLineEdit*>(section->ShadowSizeField().GetWidget());
    field->setText("0.5");
    section->OnFocusChange(0, section->ShadowSizeField().GetSignature());
    // One step for the style and one for the size, which the two Undo calls below take back in
    // turn.
    EXPECT_EQ(workspace.undoStepsAdded, 2);

    // Undo may put copies in place of the objects: find them by id.
    const int ids[] = {shapes[0]->GetId(), shapes[1]->GetId()};
    const auto object = [&](int i) { return workspace.GetCurrentPage()->GetRoot().FindObjectById(ids[i]); };
    const auto box = [&](int i) { return object(i)->GetTightBox(); };
    // The shadow grows the box on all four sides. For shape 1 and a growth of 48 the box runs from
    // 152 to 344 across and from -48 to 144 down.
    const auto expectBox = [&](int i, double grown) {
        SCOPED_TRACE(i);
        const CZM_Bounds b = box(i);
        EXPECT_NEAR(b.left, 200.0 * i - grown, 0.2);
        EXPECT_NEAR(b.right, 200.0 * i + 96 + grown, 0.2);
        EXPECT_NEAR(b.top, -grown, 0.2);
        EXPECT_NEAR(b.bottom, 96 + grown, 0.2);
    };
    for (int i : {0, 1}) {
        // The size of 0.5 inches becomes 48 page units, at 96 to the inch.
        expectBox(i, 48.0);
        EXPECT_NE(object(i)->GetShadowObject(), nullptr);
    }

    CZM_UndoManager& undo = *workspace.GetUndoManager();
    ASSERT_TRUE(undo.Undo());  // back to the size the style was chosen with
    // A growth of 4.8 page units is a size of 0.05 inches.
    expectBox(1, 4.8);
    ASSERT_TRUE(undo.Undo());  // no shadow
    expectBox(0, 0.0);
    expectBox(1, 0.0);
    ASSERT_TRUE(undo.Redo());
    ASSERT_TRUE(undo.Redo());
    expectBox(0, 48.0);
    expectBox(1, 48.0);

    // The selection is built again from objects found by id, so the section works on the ones now
    // on the page.
    CZM_TalvoSelection& selection = workspace.GetCurrentPage()->GetSelection();
    selection.Clear();
    for (int i : {0, 1})
        selection.Add(object(i), false, false);
    section->UpdateFromSelection();
    EXPECT_EQ(section->StyleList().GetCurSel(), 2);
    Choose(section->StyleList(), 0);
    for (int i : {0, 1}) {
        expectBox(i, 0.0);
        // Leaving the shadow style takes the shadow object away, and the box is back to the plain
        // square.
        EXPECT_EQ(object(i)->GetShadowObject(), nullptr);
    }
}

TEST_F(StyleSectionTest, WithNothingSelectedTheRecordsCutTypeShowsAndEditsAreOff)
{
    workspace.GetCurrentPage()->GetSelection().Clear();
    CurrentStyleRecord().SetCutType(CZM_CutDrawType::PrintCutPrint);
    section->UpdateFromSelection();
    // With no object to read, the list takes its item from the style record. Item 3 stands for
    // PrintCutPrint.
    EXPECT_EQ(section->CutTypeList().GetCurSel(), 3);
    EXPECT_FALSE(section->StyleList().IsEnabled());
    EXPECT_FALSE(Visible("eStz"));
}

namespace {

// The weld box and the flip buttons, used as a user does with two shapes selected: the box welds
// and unwelds both shapes as one step each, the flips ask the window.
TEST_F(StyleSectionTest, TheWeldBoxAndFlipButtonsDoTheirOwnThing)
{
    // The driver works on the pane directly, since no modal window is open here.
    CZM_DialogDriver d(section->GetPaneView());
    const auto welded = [this] {
        std::string text;
        for (const CZM_TalvoObject* shape : shapes) {
            bool weld = false;
            shape->GetWeld(weld);
            text += weld ? "w" : "-";
        }
        return text;
    };
    ASSERT_EQ(welded(), "--");
    // The first click welds both shapes and the second unwelds them, each time compared with the
    // step count read just before.
    for (const char* expected : {"ww", "--"}) {
        const int steps = workspace.undoStepsAdded;
        ASSERT_TRUE(d.Click(FourCharCode("cWld")));
        EXPECT_EQ(welded(), expected);
        EXPECT_EQ(workspace.undoStepsAdded, steps + 1) << expected;
    }

    // Emptied first, so that the comparison covers only what the two flip buttons send, in the
    // order they are clicked.
    workspace.commands.clear();
    ASSERT_TRUE(d.Click(FourCharCode("bFlh")));
    ASSERT_TRUE(d.Click(FourCharCode("bFlv")));
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {FourCharCode("mOth"), FourCharCode("mOtv")}));
}

}  // namespace
