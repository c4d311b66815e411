// The position-and-size section against a real document: typed values in every unit and at every
// reference point, one undo step per edit, and nothing applied from a field the user left alone.
#include "properties/position/talvo_properties_section_ui4_pos_size.h"

#include "document/document.h"
#include "document/document_fixtures.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace {

class PosSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ThePreferences().referencePoint = 0;
        ThePreferences().alignToMat = false;
        auto owned = std::make_unique<CZM_TalvoPropertiesSectionUI4PosSize>(panel);
        section = owned.get();
        panel.InstallSection(std::move(owned));
        ASSERT_TRUE(panel.CreateSections(nullptr));
        ASSERT_EQ(panel.GetSection(CZM_PropertiesEntryKind::Position), section);
    }
    void TearDown() override { ThePreferences().referencePoint = 0; }

    CZM_TalvoSelection& Selection() { return workspace.GetCurrentPage()->GetSelection(); }
    void Place(double x, double y, double w, double h)
    {
        ASSERT_TRUE(workspace.PlaceObject(marlo::test::MakeRectInches(x, y, x + w, y + h),
                                          CZM_PlaceFlags::None, 0, 0));
    }
    void SelectAll()
    {
        Selection().Clear();
        CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
        for (int i = 0; i < root.GetChildCount(); ++i) {
            Selection().Add(root.GetChild(i), false, false);
        }
    }
    /// Types into a field as the user does: the text, the edit notice, then leaving the field.
    void Type(CZM_ControlEditBoxMeasure& field, const std::string& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(field.GetWidget());
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(text));
        (void)section->OnCommand(field.GetSignature());
        section->OnFocusChange(0, field.GetSignature());
    }
    static std::string Text(CZM_ControlEditBoxMeasure& field)
    {
        return qobject_cast<QLineEdit*>(field.GetWidget())->text().toStdString();
    }
    int UndoSteps() const { return workspace.undoStepsAdded; }

    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
    CZM_TalvoPropertiesSectionUI4PosSize* section = nullptr;
};

TEST_F(PosSizeTest, TypedPositionsPlaceTheReferencePointInEveryUnit)
{
    struct Case {
        CZM_DisplayUnits units;
        int point;
        const char* x;
        const char* y;
        double left;  // inches, of a 2 x 1 inch box
        double top;
    };
    const Case cases[] = {
        {CZM_DisplayUnits::Inches, 0, "5", "3", 5.0, 3.0},
        {CZM_DisplayUnits::Inches, 4, "5", "3", 4.0, 2.5},
        {CZM_DisplayUnits::Inches, 8, "5", "3", 3.0, 2.0},
        {CZM_DisplayUnits::Millimetres, 0, "25.4", "50.8", 1.0, 2.0},
        {CZM_DisplayUnits::Millimetres, 2, "76.2", "25.4", 1.0, 1.0},
        {CZM_DisplayUnits::Millimetres, 4, "1 in", "2in", 0.0, 1.5},
        {CZM_DisplayUnits::Centimetres, 6, "2.54", "5.08", 1.0, 1.0},
        {CZM_DisplayUnits::Centimetres, 5, "10.16", "2.54", 2.0, 0.5},
    };
    Place(1.0, 1.0, 2.0, 1.0);
    for (const Case& c : cases) {
        workspace.GetDocument()->SetUnits(c.units);
        ThePreferences().referencePoint = c.point;
        section->UpdateFromSelection();
        const int before = UndoSteps();
        Type(section->GetXBox(), c.x);
        Type(section->GetYBox(), c.y);
        const CZM_CornerRect bounds = Selection().GetBoundsInUnits();
        EXPECT_NEAR(bounds.x1, c.left, 1e-6) << c.x << " at point " << c.point;
        EXPECT_NEAR(bounds.y1, c.top, 1e-6) << c.y << " at point " << c.point;
        EXPECT_NEAR(bounds.x2 - bounds.x1, 2.0, 1e-6);
        EXPECT_LE(UndoSteps() - before, 2);
    }
}

TEST_F(PosSizeTest, FieldsShowTheUnitWithThreeDecimals)
{
    Place(1.0, 2.0, 2.0, 1.0);
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    ThePreferences().referencePoint = 8;
    section->UpdateFromSelection();
    EXPECT_EQ(Text(section->GetXBox()), "76.200 mm");
    EXPECT_EQ(Text(section->GetYBox()), "76.200 mm");
    EXPECT_EQ(Text(section->GetWidthBox()), "50.800 mm");
    // A new reference point changes what X and Y show, and moves nothing.
    ThePreferences().referencePoint = 0;
    section->RefreshPosition();
    EXPECT_EQ(Text(section->GetXBox()), "25.400 mm");
    EXPECT_EQ(UndoSteps(), 1);  // the placing only
}

TEST_F(PosSizeTest, EachEditIsOneUndoStepAndUndoesWhole)
{
    Place(1.0, 1.0, 2.0, 1.0);
    section->UpdateFromSelection();
    Type(section->GetXBox(), "4");
    EXPECT_EQ(UndoSteps(), 2);
    EXPECT_NEAR(Selection().GetBoundsInUnits().x1, 4.0, 1e-6);
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_NEAR(Selection().GetBoundsInUnits().x1, 1.0, 1e-6);
    ASSERT_TRUE(workspace.GetUndoManager()->Redo());
    EXPECT_NEAR(Selection().GetBoundsInUnits().x1, 4.0, 1e-6);
}

TEST_F(PosSizeTest, LeavingAnUntouchedFieldAppliesNothing)
{
    // 1.0004 shows as 1.000; leaving the field must not move the object onto the shown value.
    Place(1.0004, 1.0, 2.0, 1.0);
    section->UpdateFromSelection();
    section->OnFocusChange(0, section->GetXBox().GetSignature());
    section->OnFocusChange(0, section->GetWidthBox().GetSignature());
    EXPECT_NEAR(Selection().GetBoundsInUnits().x1, 1.0004, 1e-9);
    EXPECT_EQ(UndoSteps(), 1);
    // Typing the value already there changes nothing and leaves no step either.
    Type(section->GetYBox(), "1");
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PosSizeTest, ANonNumberIsRefusedAndTheOldValueShown)
{
    Place(1.0, 1.0, 2.0, 1.0);
    section->UpdateFromSelection();
    Type(section->GetWidthBox(), "wide");
    EXPECT_EQ(Text(section->GetWidthBox()), "2.000 in");
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(PosSizeTest, FieldsShowTheUsersDecimalMarkAndTakeEitherWhereItMeansOneNumber)
{
    struct Case {
        QLocale::Language language;
        const char* typed;
        const char* shown;  // after the edit
        double width;  // inches
    };
    const Case cases[] = {
        {QLocale::German, "1,5", "1,500 in", 1.5},     {QLocale::German, "3,25 in", "3,250 in", 3.25},
        {QLocale::German, "1,500", "1,500 in", 1.5},   {QLocale::German, "1.5", "1,500 in", 1.5},
        {QLocale::German, "1.234,5", "2,000 in", 2.0}, {QLocale::English, "1,5", "1.500 in", 1.5},
        {QLocale::English, "1,500", "2.000 in", 2.0},
    };
    const QLocale before;
    Place(1.0, 1.0, 2.0, 1.0);
    section->GetKeepProportionsBox().SetCheck(0, false);
    for (const Case& c : cases) {
        QLocale::setDefault(QLocale(c.language));
        Type(section->GetWidthBox(), "2");
        Type(section->GetWidthBox(), c.typed);
        EXPECT_EQ(Text(section->GetWidthBox()), c.shown) << c.typed;
        const CZM_CornerRect bounds = Selection().GetBoundsInUnits();
        EXPECT_NEAR(bounds.x2 - bounds.x1, c.width, 1e-6) << c.typed;
    }
    QLocale::setDefault(before);
}

TEST_F(PosSizeTest, WidthKeepsTheCornerAndOptionallyTheProportions)
{
    Place(1.0, 1.0, 2.0, 1.0);
    section->UpdateFromSelection();
    section->GetKeepProportionsBox().SetCheck(1, false);
    Type(section->GetWidthBox(), "4");
    CZM_CornerRect bounds = Selection().GetBoundsInUnits();
    EXPECT_NEAR(bounds.x2 - bounds.x1, 4.0, 1e-6);
    EXPECT_NEAR(bounds.y2 - bounds.y1, 2.0, 1e-6);
    EXPECT_NEAR(bounds.x1, 1.0, 1e-6);
    EXPECT_NEAR(bounds.y1, 1.0, 1e-6);

    section->GetKeepProportionsBox().SetCheck(0, false);
    Type(section->GetHeightBox(), "0.01");
    bounds = Selection().GetBoundsInUnits();
    EXPECT_NEAR(bounds.y2 - bounds.y1, CZM_TalvoPropertiesSectionUI4PosSize::kMinimumSize, 1e-6);
    EXPECT_NEAR(bounds.x2 - bounds.x1, 4.0, 1e-6);
    EXPECT_NEAR(bounds.y1, 1.0, 1e-6);
}

TEST_F(PosSizeTest, NudgesMoveByTheIncrementWhateverTheUnit)
{
    Place(1.0, 1.0, 2.0, 1.0);
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    section->UpdateFromSelection();
    section->NudgeRight();
    section->NudgeDown();
    section->NudgeDown();
    const CZM_CornerRect bounds = Selection().GetBoundsInUnits();
    EXPECT_NEAR(bounds.x1, 1.0 + ThePreferences().nudgeIncrement, 1e-9);
    EXPECT_NEAR(bounds.y1, 1.0 + 2 * ThePreferences().nudgeIncrement, 1e-9);
    EXPECT_EQ(UndoSteps(), 4);
}

TEST_F(PosSizeTest, EightTurnsReturnTheSelectionToItsStart)
{
    Place(1.0, 1.0, 2.0, 1.0);
    section->UpdateFromSelection();
    section->RotateCounterClockwise();
    CZM_CornerRect bounds = Selection().GetBoundsInUnits();
    const double diagonal = 3.0 / std::sqrt(2.0);  // (2 + 1) / sqrt 2
    EXPECT_NEAR(bounds.x2 - bounds.x1, diagonal, 1e-6);
    EXPECT_NEAR((bounds.x1 + bounds.x2) / 2, 2.0, 1e-6);  // about the centre
    for (int i = 0; i < 7; ++i) {
        section->RotateCounterClockwise();
    }
    bounds = Selection().GetBoundsInUnits();
    EXPECT_NEAR(bounds.x1, 1.0, 1e-6);
    EXPECT_NEAR(bounds.y2, 2.0, 1e-6);
    EXPECT_EQ(UndoSteps(), 9);
    section->RotateClockwise();
    ASSERT_TRUE(workspace.GetUndoManager()->Undo());
    EXPECT_NEAR(Selection().GetBoundsInUnits().x2, 3.0, 1e-6);
}

TEST_F(PosSizeTest, AligningLinesObjectsUpAndLeavesOneAlone)
{
    Place(1.0, 1.0, 1.0, 1.0);
    section->UpdateFromSelection();
    section->AlignLeft();
    EXPECT_EQ(UndoSteps(), 1);  // one object aligned to itself: no step

    Place(3.0, 4.0, 2.0, 1.0);
    SelectAll();
    section->AlignLeft();
    EXPECT_EQ(UndoSteps(), 3);
    SelectAll();
    section->AlignBottom();
    CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
    for (int i = 0; i < root.GetChildCount(); ++i) {
        Selection().Clear();
        Selection().Add(root.GetChild(i), false, false);
        const CZM_CornerRect bounds = Selection().GetBoundsInUnits();
        EXPECT_NEAR(bounds.x1, 1.0, 1e-6);
        EXPECT_NEAR(bounds.y2, 5.0, 1e-6);
    }
}

// While the canvas shows the page as it is, an edit made in the section draws the canvas again only
// where the object was and where it now is, clear of an object apart; else the whole canvas.
TEST_F(PosSizeTest, AnEditDrawsAgainOnlyWhereTheObjectWasAndIs)
{
    Place(6.0, 6.0, 1.0, 1.0);
    CZM_TalvoObject& apart = *Selection().Objects().front();
    Place(1.0, 1.0, 0.5, 0.5);
    CZM_TalvoObject& object = *Selection().Objects().front();
    const auto covers = [](const CZM_Bounds& area, const CZM_Bounds& box) {
        return area.left <= box.left && area.top <= box.top && area.right >= box.right
            && area.bottom >= box.bottom;
    };
    const std::pair<const char*, std::function<void()>> edits[] = {
        {"x", [this] { Type(section->GetXBox(), "2"); }},
        {"width", [this] { Type(section->GetWidthBox(), "1.5"); }},
        {"nudge", [this] { section->NudgeDown(); }},
        {"turn", [this] { section->RotateClockwise(); }},
        {"align", [this] { section->AlignTop(); }},
    };
    workspace.showsPageAsItIs = true;
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        if (std::string_view(name) == "align") {
            SelectAll();
        }
        // Aligned with the other, the object apart is the one that moves.
        const bool aligns = std::string_view(name) == "align";
        const CZM_TalvoObject& moved = aligns ? apart : object;
        section->UpdateFromSelection();
        workspace.areasRedrawn.clear();
        const CZM_Bounds before = moved.GetTightBox();
        edit();
        const CZM_Bounds after = moved.GetTightBox();
        ASSERT_NE(before, after);
        ASSERT_EQ(workspace.areasRedrawn.size(), 1u);
        const CZM_Bounds& area = workspace.areasRedrawn.front();
        EXPECT_TRUE(covers(area, before));
        EXPECT_TRUE(covers(area, after));
        if (!aligns) {
            const CZM_Bounds& other = apart.GetTightBox();
            EXPECT_TRUE(area.right < other.left || area.bottom < other.top);
        }
    }
    workspace.showsPageAsItIs = false;
    workspace.areasRedrawn.clear();
    const int redraws = workspace.redraws;
    section->UpdateFromSelection();
    Type(section->GetXBox(), "3");
    EXPECT_EQ(workspace.redraws, redraws + 1);
    EXPECT_TRUE(workspace.areasRedrawn.empty());
}

TEST_F(PosSizeTest, AligningToAVerticalMatUsesTheTurnedCutArea)
{
    CZM_TalvoDocument& document = *workspace.GetDocument();
    Place(3.0, 3.0, 1.0, 1.0);
    ThePreferences().alignToMat = true;
    section->UpdateFromSelection();
    EXPECT_TRUE(section->GetAlignToMatBox().IsChecked());
    section->AlignLeft();
    const double expected = document.GetMatOrientation() == CZM_MatOrientation::Vertical
        ? document.GetCutAreaTop()
        : document.GetCutAreaLeft();
    EXPECT_NEAR(Selection().GetBoundsInUnits().x1, expected, 1e-6);
    ThePreferences().alignToMat = false;
}

TEST_F(PosSizeTest, WithoutASelectionTheFieldsAreBlankAndDisabled)
{
    section->UpdateFromSelection();
    EXPECT_EQ(Text(section->GetXBox()), "");
    EXPECT_FALSE(section->GetXBox().IsEnabled());
    EXPECT_FALSE(section->GetKeepProportionsBox().IsEnabled());
    section->NudgeLeft();
    section->RotateClockwise();
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(PosSizeTest, TheFlipButtonsAskTheWindow)
{
    Place(1.0, 1.0, 2.0, 1.0);
    (void)section->OnCommand(FourCharCode("bFlh"));
    (void)section->OnCommand(FourCharCode("bFlv"));
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {FourCharCode("mOth"), FourCharCode("mOtv")}));
}

}  // namespace

namespace {

// Every button of the section, clicked with two objects selected: the nudges, turns and alignments
// move the objects as one step that undo takes back whole, and the flips ask the window.
TEST_F(PosSizeTest, EachButtonMovesTheSelectionAsOneStep)
{
    Place(1.0, 1.0, 1.0, 1.0);
    Place(3.0, 4.0, 2.0, 1.0);
    CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
    /// Each object's left and top and the selection's size, in thousandths of an inch.
    const auto where = [&] {
        std::string text;
        for (int i = 0; i < root.GetChildCount(); ++i) {
            const CZM_TalvoObject& object = *root.GetChild(i);
            text += std::to_string(std::lround(object.GetLeft() * 1000)) + ","
                + std::to_string(std::lround(object.GetTop() * 1000)) + " ";
        }
        const CZM_CornerRect bounds = Selection().GetBoundsInUnits();
        return text + std::to_string(std::lround((bounds.x2 - bounds.x1) * 1000)) + "x"
            + std::to_string(std::lround((bounds.y2 - bounds.y1) * 1000));
    };
    const long nudge = std::lround(ThePreferences().nudgeIncrement * 1000);
    const std::string n = std::to_string(nudge);
    struct Case {
        const char* button;
        std::string after;  // empty: changed, whatever to
    };
    const Case cases[] = {
        {"bNdl", std::to_string(1000 - nudge) + ",1000 " + std::to_string(3000 - nudge) + ",4000 4000x4000"},
        {"bNdr", std::to_string(1000 + nudge) + ",1000 " + std::to_string(3000 + nudge) + ",4000 4000x4000"},
        {"bNdu",
         "1000," + std::to_string(1000 - nudge) + " 3000," + std::to_string(4000 - nudge) + " 4000x4000"},
        {"bNdd",
         "1000," + std::to_string(1000 + nudge) + " 3000," + std::to_string(4000 + nudge) + " 4000x4000"},
        {"bRcw", ""},
        {"bRcc", ""},
        {"sHLf", "1000,1000 1000,4000 2000x4000"},
        {"sHCn", "2500,1000 2000,4000 2000x4000"},
        {"sHRt", "4000,1000 3000,4000 2000x4000"},
        {"sVTp", "1000,1000 3000,1000 4000x1000"},
        {"sVCn", "1000,2500 3000,2500 4000x1000"},
        {"sVBt", "1000,4000 3000,4000 4000x1000"},
    };
    SelectAll();
    section->UpdateFromSelection();
    const std::string start = where();
    ASSERT_EQ(start, "1000,1000 3000,4000 4000x4000");
    CZM_DialogDriver d(section->GetPaneView());
    for (const Case& c : cases) {
        const int steps = UndoSteps();
        ASSERT_TRUE(d.Click(FourCharCodeFromText(c.button))) << c.button;
        EXPECT_EQ(UndoSteps(), steps + 1) << c.button;
        if (c.after.empty()) {
            EXPECT_NE(where(), start) << c.button;
        } else {
            EXPECT_EQ(where(), c.after) << c.button;
        }
        ASSERT_TRUE(workspace.GetUndoManager()->Undo()) << c.button;
        SelectAll();
        EXPECT_EQ(where(), start) << c.button;
    }
    workspace.commands.clear();
    ASSERT_TRUE(d.Click(FourCharCode("bFlh")));
    ASSERT_TRUE(d.Click(FourCharCode("bFlv")));
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {FourCharCode("mOth"), FourCharCode("mOtv")}));
}

}  // namespace
