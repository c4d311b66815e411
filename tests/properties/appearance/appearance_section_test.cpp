// The Appearance section against a real document: what a selection shows, mixed markers, one undo
// step per edit, and the current style record when nothing is selected.
#include "objects/pens/pen_color.h"
#include "objects/pens/pen_set.h"
#include "objects/pens/pen_set_group.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/object_shape.h"
#include "objects/styles/pattern_fill.h"
#include "objects/styles/stroke_style.h"
#include "objects/styles/style_record.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/appearance/appearance_windows.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include <string>

namespace {

// Red sits in the lowest byte and blue in the third, so 0xFF0000FF is red here and not blue.
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0xFFFF0000;

// A square of 96 units with its left edge at x. 96 units make one inch, as the stroke width test
// works out. The caller owns the shape until it is moved into the workspace.
std::unique_ptr<CZM_TalvoObject> Box(double x)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    shape->GetPathList().AddRectangle(CZM_Bounds {x, 0, x + 96, 96});
    return shape;
}

/// The main window's side of the section's windows: it keeps what they were opened with.
struct Windows final : CZM_AppearanceWindows {
    // Keeps the name as text and not the pointer, so the record can be compared after the pen is
    // gone. A null pen is logged as "none".
    void OpenPenColor(const CZM_TalvoPenColor* current) override
    {
        pens.push_back(current != nullptr ? current->GetName().str() : "none");
    }
    void OpenPatternChooser(CZM_TalvoPropertiesSectionUI4Appearance&,
                            std::unique_ptr<CZM_UndoAction_Talvo> action, bool restore) override
    {
        ++choosers;
        // Runs before the action is stored, so a test can look at the document at the moment the
        // chooser would be on screen.
        if (whileOpen) {
            whileOpen();
        }
        // Takes over the undo action. It is null when the chooser was opened without a step.
        handed = std::move(action);
        restoreKind = restore;
    }

    std::vector<std::string> pens;
    int choosers = 0;
    std::function<void()> whileOpen;
    std::unique_ptr<CZM_UndoAction_Talvo> handed;
    bool restoreKind = false;
};

class AppearanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is reached through a free function and is not part of the fixture, so values
        // set by an earlier test are cleared before the section is built.
        CurrentStyleRecord().Reset();
        auto owned = std::make_unique<CZM_TalvoPropertiesSectionUI4Appearance>(panel);
        // Taken before the move: from InstallSection on the panel owns the section and this
        // pointer only refers to it.
        section = owned.get();
        panel.InstallSection(std::move(owned));
        ASSERT_TRUE(panel.CreateSections(nullptr));
        ASSERT_EQ(panel.GetSection(CZM_PropertiesEntryKind::Appearance), section);
        // Stands in for showing a dialog: it returns at once without touching it, so an editor
        // opened by a command ends as if cancelled and the test does not wait for a user.
        section->runModal = [](CZM_Dialog&) {};
        for (double x : {0.0, 200.0}) {
            auto box = Box(x);
            shapes.push_back(box.get());
            // Placed without undo, so that undoStepsAdded starts at 0 and counts just the steps
            // made by the section's edits.
            ASSERT_TRUE(workspace.PlaceObject(std::move(box), CZM_PlaceFlags::NoUndo, 0, 0));
        }
        Selection().Clear();
    }

    CZM_TalvoSelection& Selection() { return workspace.GetCurrentPage()->GetSelection(); }
    // Replaces the selection with both shapes and then refreshes the section by hand. A test that
    // changes a shape directly afterwards has to call UpdateFromSelection again before it reads
    // the controls.
    void SelectBoth()
    {
        Selection().Clear();
        for (CZM_TalvoObject* shape : shapes) {
            Selection().Add(shape, false, false);
        }
        section->UpdateFromSelection();
    }
    // Finds a control by its four-character signature inside the section's own pane and dialog
    // number.
    QWidget* Widget(const char* signature) const
    {
        return FindControlWidget(section->GetPaneView(), FourCharCodeFromText(signature),
                                 section->GetDialogNumber());
    }
    // The signature must name a line edit that exists: the result of the cast is used without a
    // check.
    std::string Text(const char* signature) const
    {
        return qobject_cast<QLineEdit*>(Widget(signature))->text().toStdString();
    }
    /// Types into a field and leaves it with Tab, as the user does.
    void Type(const char* signature, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(Widget(signature));
        // Ends only this helper on failure, not the test that called it; the failure is still
        // reported.
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(text));
        // Called directly, so the field is applied without a shown window or real keyboard focus.
        section->OnFocusChange(0, FourCharCodeFromText(signature));
    }
    void Choose(CZM_ControlDropList& list, int index)
    {
        // Moves the list first and then sends its command by hand, since the command handler works
        // from the row that is current.
        list.SetCurSel(index);
        (void)section->OnCommand(list.GetSignature());
    }
    CZM_FillType FillTypeOf(const CZM_TalvoObject* object) const
    {
        // The getter answers through its argument, so None is what comes back if it writes
        // nothing.
        CZM_FillType type = CZM_FillType::None;
        object->GetFillType(type);
        return type;
    }

    // The panel is built with a reference to the workspace, so the workspace has to come first; it
    // is then also destroyed last.
    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
    CZM_TalvoPropertiesSectionUI4Appearance* section = nullptr;
    // Not owned: the shapes were moved into the workspace, and these pointers keep the order of
    // creation, left box first.
    std::vector<CZM_TalvoObject*> shapes;
};

}  // namespace

TEST_F(AppearanceTest, DifferentColoursShowTheMixedSwatchAndDifferentTypesTheMarker)
{
    shapes[0]->SetFillColor(kRed);
    shapes[1]->SetFillColor(kBlue);
    SelectBoth();
    // Both shapes have the same kind, Color, so the list can name it; just the swatch is marked as
    // mixed, because red and blue differ.
    EXPECT_EQ(section->FillKindList().GetCurSel(), int(CZM_FillType::Color));
    EXPECT_EQ(section->FillKindList().GetCount(), 4);
    EXPECT_TRUE(section->FillButton().IsMixed());

    shapes[1]->SetFillType(CZM_FillType::None);
    section->UpdateFromSelection();
    // Color against None: the four kinds get a fifth row, the marker, and it becomes the current
    // one.
    EXPECT_EQ(section->FillKindList().GetCount(), 5);
    EXPECT_EQ(section->FillKindList().GetCurSel(), CZM_TalvoPropertiesSectionUI4Appearance::kFillMixedIndex);
    EXPECT_FALSE(section->FillButton().GetWidget()->isVisibleTo(section->GetPaneView()));

    // Choosing the marker hides the swatch and changes no object.
    Choose(section->FillKindList(), CZM_TalvoPropertiesSectionUI4Appearance::kFillMixedIndex);
    EXPECT_EQ(FillTypeOf(shapes[0]), CZM_FillType::Color);
    EXPECT_EQ(FillTypeOf(shapes[1]), CZM_FillType::None);
    EXPECT_EQ(workspace.undoStepsAdded, 0);

    // One kind for all: the marker goes and the types change, as one undo step.
    Choose(section->FillKindList(), int(CZM_FillType::None));
    EXPECT_EQ(FillTypeOf(shapes[0]), CZM_FillType::None);
    // With both shapes on None again in agreement, the list is back to its four kinds.
    EXPECT_EQ(section->FillKindList().GetCount(), 4);
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    // An edit of the selection also goes into the style record.
    EXPECT_EQ(CurrentStyleRecord().GetFillType(), CZM_FillType::None);
}

TEST_F(AppearanceTest, AlphaFieldsClampTruncateAndApply)
{
    for (CZM_TalvoObject* shape : shapes) {
        // 0.996 is 99.6 percent. It tells truncating from rounding: the field has to show 99 and
        // not 100.
        ASSERT_TRUE(shape->SetFillAlpha(0.996));
    }
    SelectBoth();
    EXPECT_EQ(Text("eFla"), "99 %");

    // Above the range, so it is clamped to 100 percent, and both the field and the shapes get the
    // clamped value, 1.0.
    Type("eFla", "150");
    EXPECT_EQ(Text("eFla"), "100 %");
    double alpha = 0;
    shapes[1]->GetFillAlpha(alpha);
    EXPECT_DOUBLE_EQ(alpha, 1.0);
    EXPECT_EQ(workspace.undoStepsAdded, 1);

    // The percent sign may be left out: 40 becomes 0.4, in the shapes and in the style record.
    Type("eSta", "40");
    shapes[0]->GetStrokeAlpha(alpha);
    EXPECT_DOUBLE_EQ(alpha, 0.4);
    EXPECT_DOUBLE_EQ(CurrentStyleRecord().GetStrokeAlpha(), 0.4);
    // Takes back the newest step, the stroke alpha, which returns to the 1.0 it had before.
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    shapes[0]->GetStrokeAlpha(alpha);
    EXPECT_DOUBLE_EQ(alpha, 1.0);
}

TEST_F(AppearanceTest, StrokeWidthJoinAndColourApplyToTheSelection)
{
    SelectBoth();
    EXPECT_EQ(Text("eJmt"), "10.0");  // from the selection: one decimal
    EXPECT_EQ(Text("eStw"), "0.0104 in");  // 1/96 inch, the width of a new object
    // A typed unit wins over the document's inches: 0.5 / 25.4 is 0.019685 inch, times 96 about
    // 1.8898 units. The field then shows it rounded, as 0.0197 in.
    Type("eStw", "0.5 mm");
    double width = 0;
    shapes[0]->GetStrokeWidth(width);
    EXPECT_DOUBLE_EQ(width, 0.5 / 25.4 * 96);
    EXPECT_EQ(Text("eStw"), "0.0197 in");
    Type("eStw", "0.0197 in");  // left as shown: no second step, and the width stays exact
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    // Reading the shown text back would give 0.0197 * 96, about 1.8912, so an exact 1.8898 proves
    // that the unchanged text was not applied.
    shapes[1]->GetStrokeWidth(width);
    EXPECT_DOUBLE_EQ(width, 0.5 / 25.4 * 96);

    // Shown and typed in the document's units once they change.
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    section->OnUnitsChanged();
    EXPECT_EQ(Text("eStw"), "0.500 mm");
    // Without a unit the number is read in the document's units, now millimetres: 1 / 25.4 * 96 is
    // about 3.78 units.
    Type("eStw", "1");
    shapes[0]->GetStrokeWidth(width);
    EXPECT_DOUBLE_EQ(width, 96 / 25.4);
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Inches);

    (void)section->OnCommand(FourCharCode("bJnr"));
    CZM_LineJoin join = CZM_LineJoin::Miter;
    shapes[1]->GetStrokeJoin(join);
    EXPECT_EQ(join, CZM_LineJoin::Round);
    // With the join set to Round this field has nothing to act on and is disabled; the next test
    // sees the same with no selection.
    EXPECT_FALSE(Widget("eJmt")->isEnabled());

    // Puts the colour on the swatch first, because the command that follows applies the colour the
    // swatch holds.
    section->StrokeButton().SetColorAndRedraw(kRed, false);
    (void)section->OnCommand(FourCharCode("bSco"));
    EXPECT_EQ(shapes[0]->GetStrokeColor(), kRed);
    EXPECT_EQ(CurrentStyleRecord().GetStrokeColor(), kRed);
    EXPECT_EQ(workspace.undoStepsAdded, 4);  // two widths, the join and the colour
}

TEST_F(AppearanceTest, WithNothingSelectedOnlyTheStyleRecordChanges)
{
    section->UpdateFromSelection();
    EXPECT_EQ(Text("eJmt"), "10.00");  // the record: two decimals
    // With no selection there is no object to take a dash style, so the list is disabled, while
    // the join and the fill colour below still change the record.
    EXPECT_FALSE(section->LineStyleList().IsEnabled());
    (void)section->OnCommand(FourCharCode("bJnr"));
    EXPECT_EQ(CurrentStyleRecord().GetStrokeJoin(), CZM_LineJoin::Round);
    EXPECT_FALSE(Widget("eJmt")->isEnabled());
    section->FillButton().SetColorAndRedraw(kBlue, false);
    (void)section->OnCommand(FourCharCode("bFco"));
    EXPECT_EQ(CurrentStyleRecord().GetFillColor(), kBlue);
    // Changes to the record alone are not undoable, so two edits have added no step.
    EXPECT_EQ(workspace.undoStepsAdded, 0);
    std::uint32_t color = 0;
    shapes[0]->GetFillColor(color);
    // The boxes are on the page but not selected, and so keep their own fill.
    EXPECT_NE(color, kBlue);

    // Set on the record directly, past the section, so the swatch and the list follow only after
    // the refresh.
    CurrentStyleRecord().SetFillType(CZM_FillType::Gradient);
    section->UpdateFromSelection();
    EXPECT_EQ(section->FillButton().GetKind(), CZM_FillType::Gradient);
    EXPECT_EQ(section->FillKindList().GetCurSel(), int(CZM_FillType::Gradient));
}

TEST_F(AppearanceTest, DashStylesApplyAndACancelledEditorReappliesTheChosenOne)
{
    SelectBoth();
    // The rows of the list match this style list index by index, which is why row 2 can be
    // compared with GetAt(2) below.
    const CZM_TalvoStrokeStyleList& styles = CZM_TalvoPropertiesSectionUI4Appearance::StrokeStyles();
    EXPECT_EQ(section->LineStyleList().GetCount(), styles.GetCount());
    QComboBox* menu = section->LineStyleList().GetMenuHandle();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < menu->count(); ++i) {
        EXPECT_FALSE(menu->itemIcon(i).isNull()) << "item " << i << " shows its dash line";
    }
    Choose(section->LineStyleList(), 2);
    EXPECT_EQ(shapes[0]->GetDashStyle(), styles.GetAt(2));
    EXPECT_EQ(section->LinePreview().GetStyle(), styles.GetAt(2));
    EXPECT_EQ(workspace.undoStepsAdded, 1);

    // Remembered before the command, so that the later check sees just the redraws the cancelled
    // editor caused.
    const int redraws = workspace.redraws;
    (void)section->OnCommand(FourCharCode("bLns"));  // the editor is cancelled
    EXPECT_EQ(section->LineStyleList().GetCurSel(), 2);
    // The chosen style is put back on the shapes with a redraw, but without a second undo step.
    EXPECT_EQ(workspace.undoStepsAdded, 1);
    EXPECT_GT(workspace.redraws, redraws);

    // The shapes now have styles 2 and 1. The list has no marker row for that: it falls back to
    // row 0, and the empty preview is what shows that they differ.
    shapes[1]->SetDashStyle(styles.GetAt(1));
    section->UpdateFromSelection();
    EXPECT_EQ(section->LineStyleList().GetCurSel(), 0);
    EXPECT_EQ(section->LinePreview().GetStyle(), nullptr);
}

TEST_F(AppearanceTest, TheLineStyleListDrawsAStyleAgainOnceItChangesAndKeepsItOtherwise)
{
    SelectBoth();
    CZM_TalvoStrokeStyleList& styles = CZM_TalvoPropertiesSectionUI4Appearance::StrokeStyles();
    QComboBox* menu = section->LineStyleList().GetMenuHandle();
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(menu->count(), 3);
    // Turns a row's icon into an image because Qt compares images by their pixels, while icons
    // have no such comparison.
    const auto picture = [menu](int item) { return menu->itemIcon(item).pixmap(menu->iconSize()).toImage(); };
    // A reference into the list the section itself uses, so changing it here is what an edit in
    // place looks like to the section.
    CZM_TalvoStrokeStyle& style = *styles.GetAt(3);
    // Kept to put the style back further down. That restores the list for other tests and also
    // shows that the old picture returns with the old dashes.
    const CZM_TalvoStrokeStyle::Lengths lengths = style.GetLengths();
    const QImage before = picture(3);

    Choose(section->LineStyleList(), 3);
    section->UpdateFromSelection();
    EXPECT_EQ(section->LineStyleList().GetCurSel(), 3);
    // Choosing the row and refreshing must not alter its picture as long as the style is the same.
    EXPECT_EQ(picture(3), before);

    // The editor changes a style in place: its row shows the new dashes at the next refresh.
    style.SetLengths({20, 2});
    section->UpdateFromSelection();
    EXPECT_NE(picture(3), before);
    style.SetLengths(lengths);
    section->UpdateFromSelection();
    EXPECT_EQ(picture(3), before);

    // With nothing selected the list shows its first row, as a list drawn afresh does.
    Selection().Clear();
    section->UpdateFromSelection();
    EXPECT_EQ(section->LineStyleList().GetCurSel(), 0);
}

TEST_F(AppearanceTest, TheEyedropperHoverShowsTheSelectionAndAPickApplies)
{
    shapes[0]->SetFillColor(kRed);
    shapes[1]->SetFillColor(kRed);
    Selection().Clear();
    Selection().Add(shapes[0], false, false);
    section->UpdateFromSelection();
    // Never placed on the page: the section only reads the fill from it, and the test keeps owning
    // it.
    auto source = Box(400);
    source->SetFillColor(kBlue);

    // With 2 as the fourth argument the call succeeds, but the swatch stays on the selection's red
    // and does not take the source's blue.
    EXPECT_TRUE(section->ApplyFillFromObject(source.get(), 0, 0, 2, nullptr));
    EXPECT_EQ(section->FillButton().GetColor(), kRed);
    // No object under the pointer means nothing to take, and the call reports false.
    EXPECT_FALSE(section->ApplyFillFromObject(nullptr, 0, 0, 1, nullptr));

    // With 1 the source's fill is really applied: to the selected shape and to the style record.
    EXPECT_TRUE(section->ApplyFillFromObject(source.get(), 0, 0, 1, nullptr));
    std::uint32_t color = 0;
    shapes[0]->GetFillColor(color);
    EXPECT_EQ(color, kBlue);
    EXPECT_EQ(CurrentStyleRecord().GetFillColor(), kBlue);
}

TEST_F(AppearanceTest, ThePenSwatchOpensThePenWindowOnTheSelectionsPen)
{
    CZM_TalvoPenColor green;
    green.SetColorAndName(0xFF00AA00, "Green");
    Windows windows;
    section->SetWindows(&windows);
    // The record holds no pen after the reset, so the window opens with none, the first entry in
    // the log.
    section->ShowPenColorDialog();  // with nothing selected the pen goes to the style record

    Selection().Add(shapes[0], false, false);
    Selection().SetPenColor(&green);
    // The section is not refreshed in between: the pen is looked up from the selection when the
    // window is opened.
    section->ShowPenColorDialog();
    Selection().Add(shapes[1], false, false);  // the second draws with no pen: they differ
    section->ShowPenColorDialog();
    // One entry for each call: no selection, one shape with the pen, then two shapes that
    // disagree.
    EXPECT_EQ(windows.pens, (std::vector<std::string> {"none", "Green", "none"}));
}

// A shape drawn with a pen shows that pen, a user's own one too, never the nearest Standard pen,
// and new shapes take it.
TEST_F(AppearanceTest, AShapesPenShowsAsItIsAndNewShapesTakeIt)
{
    marlo::test::TempDir folder;
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "Standard.pens",
                                            "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                            "<pen_set name=\"Standard\" lock=\"true\" >\n"
                                            "<pen r=\"0\" g=\"160\" b=\"60\" name=\"Green\" />\n"
                                            "</pen_set>\n</xml>\n"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "Mine.pens",
                                            "<xml version=\"1.0\" encoding=\"UTF-8\">\n"
                                            "<pen_set name=\"Mine\" lock=\"false\" >\n"
                                            "<pen r=\"0\" g=\"128\" b=\"128\" name=\"Teal\" />\n"
                                            "</pen_set>\n</xml>\n"));
    // Group 0 is reached by number and may exist already, so it is created only when it is not
    // there.
    CZM_TalvoPenSetGroup* group = FindPenSetGroup(0) != nullptr ? FindPenSetGroup(0) : CreatePenSetGroup(0);
    ASSERT_NE(group, nullptr);
    // The sets loaded here come after those already present. This count is where the search starts
    // and what the cleanup goes back to.
    const int before = group->GetSetCount();
    group->LoadFolder(folder.path());
    ASSERT_EQ(group->GetSetCount(), before + 2);
    // Teal comes from the user's unlocked set and Green from the locked Standard one, so both
    // origins are tried.
    for (const char* name : {"Teal", "Green"}) {
        SCOPED_TRACE(name);
        const CZM_TalvoPenColor* pen = nullptr;
        // Starts behind the older sets, so a pen of the same name in one of them cannot be found
        // by mistake. Each file holds a single pen, so looking at PenAt(0) is enough.
        for (int i = before; i < group->GetSetCount() && pen == nullptr; ++i) {
            if (group->SetAt(i)->PenAt(0)->GetName().str() == name)
                pen = group->SetAt(i)->PenAt(0);
        }
        ASSERT_NE(pen, nullptr);
        shapes[0]->SetStrokeType(CZM_StrokeType::Pen);
        shapes[0]->SetStrokePen(pen);
        Selection().Clear();
        Selection().Add(shapes[0], false, false);
        section->UpdateFromSelection();
        // The refresh alone hands the pen to the record; no command is sent. Name and colour are
        // compared and not the pointer, so the record may hold a pen object of its own.
        const CZM_TalvoPenColor* taken = CurrentStyleRecord().GetPen();
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(taken->GetName().str(), name);
        EXPECT_EQ(taken->GetColor(), pen->GetColor());
    }
    // The index stays the same because the next set moves down into the place of the removed one.
    // The loop ends at the old count, so later tests find the group as it was.
    while (group->GetSetCount() > before)
        ASSERT_TRUE(group->RemoveSet(group->SetAt(before)->GetSetId()));
}

TEST_F(AppearanceTest, ChoosingThePatternKindOpensTheChooserInsideTheStepThatSwitchesTheKind)
{
    SelectBoth();
    Windows windows;
    CZM_FillType kindWhileOpen = CZM_FillType::None;
    // Called from within Choose below, while the chooser counts as open, so the local it writes to
    // is still alive.
    windows.whileOpen = [&] { kindWhileOpen = FillTypeOf(shapes[0]); };
    section->SetWindows(&windows);
    Choose(section->FillKindList(), int(CZM_FillType::Pattern));
    std::unique_ptr<CZM_UndoAction_Talvo>& handed = windows.handed;
    ASSERT_NE(handed, nullptr);
    // Tells the chooser that the kind was switched for it and has to be put back on Cancel.
    EXPECT_TRUE(windows.restoreKind);
    EXPECT_EQ(kindWhileOpen, CZM_FillType::Pattern);
    // The step has begun but is not on the undo stack yet: it was handed to the chooser, which
    // decides what becomes of it. So the kind is already Pattern while the count is still 0.
    EXPECT_EQ(workspace.undoStepsAdded, 0);

    // The chooser keeps the recorded items aside and its Cancel undoes the step: the switch goes
    // with it.
    ASSERT_TRUE(handed->SaveTemporaryCopy());
    // Undoing the handed action directly does not involve the undo manager, which never received
    // it.
    ASSERT_TRUE(handed->Undo());
    EXPECT_EQ(FillTypeOf(shapes[0]), CZM_FillType::Color);
    EXPECT_EQ(FillTypeOf(shapes[1]), CZM_FillType::Color);
}

TEST_F(AppearanceTest, TheSwatchOfAPatternOpensTheChooserWithoutAStep)
{
    SelectBoth();
    Windows windows;
    section->SetWindows(&windows);
    // Changes the swatch only, so that the click finds a pattern on it; the kind of the shapes is
    // left alone.
    section->FillButton().SetKind(CZM_FillType::Pattern);
    section->FillButton().HandleClick();
    EXPECT_EQ(windows.choosers, 1);
    // Nothing was switched before the chooser opened, so there is no action to hand over and no
    // kind to restore.
    EXPECT_EQ(windows.handed, nullptr);
    EXPECT_FALSE(windows.restoreKind);
}

TEST_F(AppearanceTest, WithoutAChooserThePatternKindGoesBackToWhatItWas)
{
    SelectBoth();
    // No windows were set, so nothing can supply a pattern. The switch is taken back in the shapes
    // and on the swatch, and leaves no step behind.
    Choose(section->FillKindList(), int(CZM_FillType::Pattern));
    EXPECT_EQ(FillTypeOf(shapes[0]), CZM_FillType::Color);
    EXPECT_EQ(section->FillButton().GetKind(), CZM_FillType::Color);
    EXPECT_EQ(workspace.undoStepsAdded, 0);
}

TEST_F(AppearanceTest, TheChoosersPatternShowsOnTheSwatch)
{
    SelectBoth();
    CZM_TalvoPatternFill fill;
    CZM_Image picture;
    // 4 by 2 pixels at 24 bits need 4 * 2 * 3 = 24 bytes; the vector is made with that many, each
    // set to 60.
    ASSERT_TRUE(picture.Create(4, 2, 24, std::vector<std::uint8_t>(4 * 2 * 3, 60)));
    section->ShowChosenPattern(fill, picture);
    EXPECT_EQ(section->FillButton().GetKind(), CZM_FillType::Pattern);
    // The chosen pattern counts for the whole selection, so the swatch must not be marked as
    // mixed.
    EXPECT_FALSE(section->FillButton().IsMixed());
    EXPECT_FALSE(section->FillButton().GetPicture().isNull());
}

TEST_F(AppearanceTest, ThePatternKindCanBeChosenOnlyWithAChooser)
{
    // Whether a row can be chosen is kept in the item of Qt's model, at the row equal to the
    // kind's number. The lambda asks anew on each call, so it sees the change made by SetWindows.
    const auto patternEnabled = [this] {
        auto* model = qobject_cast<QStandardItemModel*>(section->FillKindList().GetMenuHandle()->model());
        return model->item(int(CZM_FillType::Pattern))->isEnabled();
    };
    EXPECT_FALSE(patternEnabled());
    Windows windows;
    section->SetWindows(&windows);
    // Setting the windows is enough; the row is enabled without a refresh of the section.
    EXPECT_TRUE(patternEnabled());
}

namespace {

// The caps, joins, kind lists and alpha sliders of the section, used as a user does with two shapes
// selected: each gives both shapes its value as one step.
TEST_F(AppearanceTest, EachCapJoinKindAndSliderSetsBothShapesAsOneStep)
{
    SelectBoth();
    // Returns a function instead of acting at once, so the table below can be built first and each
    // action runs when its row's turn comes. The captured strings are literals and outlive it.
    const auto slide = [this](const char* slider, int key) {
        return [this, slider, key] {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            // sendEvent delivers the key before it returns, so the event can live on the stack.
            // Home takes a Qt slider to its minimum and End to its maximum.
            QApplication::sendEvent(Widget(slider), &press);
        };
    };
    // Goes through the dialog driver instead of calling OnCommand, so the button's own path to the
    // section is tested as well.
    const auto click = [this](const char* button) {
        return [this, button] {
            ASSERT_TRUE(CZM_DialogDriver(section->GetPaneView()).Click(FourCharCodeFromText(button)));
        };
    };
    const auto choose = [this](const char* list, int index) {
        return [this, list, index] {
            ASSERT_TRUE(CZM_DialogDriver(section->GetPaneView()).Choose(FourCharCodeFromText(list), index));
        };
    };
    /// What the rows look at, of one shape: cap, join, fill and stroke kinds, both alphas in percent.
    const auto look = [](const CZM_TalvoObject& shape) {
        // Starting values for getters that answer through their argument.
        CZM_LineCap cap = CZM_LineCap::Butt;
        CZM_LineJoin join = CZM_LineJoin::Miter;
        CZM_FillType fill = CZM_FillType::None;
        CZM_StrokeType stroke = CZM_StrokeType::None;
        double fillAlpha = 0;
        double strokeAlpha = 0;
        shape.GetStrokeCap(cap);
        shape.GetStrokeJoin(join);
        shape.GetFillType(fill);
        shape.GetStrokeType(stroke);
        shape.GetFillAlpha(fillAlpha);
        shape.GetStrokeAlpha(strokeAlpha);
        return "cap " + std::to_string(int(cap)) + " join " + std::to_string(int(join)) + " fill "
            + std::to_string(int(fill)) + " stroke " + std::to_string(int(stroke)) + " alphas "
            + std::to_string(std::lround(fillAlpha * 100)) + " "
            + std::to_string(std::lround(strokeAlpha * 100));
    };
    // One action and the full state expected after it, so a row also fails when it changes
    // something it should leave alone.
    struct Case {
        const char* name;
        std::function<void()> use;
        const char* after;
    };
    // The rows build on each other and their order matters: each changes one value of the state
    // the row before it left. Square cap turns cap 1 into 2, for example, and the fill alpha taken
    // to 0 stays 0 in the rows after it. A row put in between needs the later texts adjusted.
    const Case cases[] = {
        {"round cap", click("bEnr"), "cap 1 join 0 fill 1 stroke 1 alphas 100 100"},
        {"square cap", click("bEns"), "cap 2 join 0 fill 1 stroke 1 alphas 100 100"},
        {"butt cap", click("bEnb"), "cap 0 join 0 fill 1 stroke 1 alphas 100 100"},
        {"bevel join", click("bJnb"), "cap 0 join 2 fill 1 stroke 1 alphas 100 100"},
        {"miter join", click("bJnm"), "cap 0 join 0 fill 1 stroke 1 alphas 100 100"},
        {"no fill", choose("mFil", 0), "cap 0 join 0 fill 0 stroke 1 alphas 100 100"},
        {"colour fill", choose("mFil", 1), "cap 0 join 0 fill 1 stroke 1 alphas 100 100"},
        {"fill alpha slider down", slide("slFa", Qt::Key_Home), "cap 0 join 0 fill 1 stroke 1 alphas 0 100"},
        {"stroke alpha slider down", slide("slSa", Qt::Key_Home), "cap 0 join 0 fill 1 stroke 1 alphas 0 0"},
        {"stroke alpha slider up", slide("slSa", Qt::Key_End), "cap 0 join 0 fill 1 stroke 1 alphas 0 100"},
        {"no stroke", choose("mSil", 0), "cap 0 join 0 fill 1 stroke 0 alphas 0 100"},
    };
    // Checked before the loop because the first row counts on this state; if it differs, the test
    // stops here.
    ASSERT_EQ(look(*shapes[0]), "cap 0 join 0 fill 1 stroke 1 alphas 100 100");
    for (const Case& c : cases) {
        const int steps = workspace.undoStepsAdded;
        c.use();
        // Two shapes change, but the count goes up by one: the edit of the whole selection is a
        // single undo step.
        EXPECT_EQ(workspace.undoStepsAdded, steps + 1) << c.name;
        for (const CZM_TalvoObject* shape : shapes) {
            EXPECT_EQ(look(*shape), c.after) << c.name;
        }
    }
}

}  // namespace
