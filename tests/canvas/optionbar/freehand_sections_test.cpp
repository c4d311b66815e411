/*
 * Drives the option bar's tool sections directly, mostly without the bar around them, and checks
 * what they show, store and refuse. The usual path is to write a starting value to the
 * preferences, build a section on the fixture's workspace, open its pane, change a control, call
 * the section's handler by hand and read the preference back. Typed fields commit through
 * OnFocusChange; lists, boxes and the slider commit through OnCommand. Lengths are kept in inches
 * and shown in the document's units, so a test that needs a unit sets it before building the
 * section.
 */
#include "../tools/tool_fixture.h"
#include "canvas/optionbar/footer_section_tool_crop.h"
#include "canvas/optionbar/footer_section_tool_dropper.h"
#include "canvas/optionbar/footer_section_tool_erase.h"
#include "canvas/optionbar/footer_section_tool_freehand.h"
#include "canvas/optionbar/footer_section_tool_ruler.h"
#include "canvas/optionbar/footer_section_tool_shapes.h"
#include "canvas/optionbar/footer_section_tool_tip.h"
#include "canvas/optionbar/footer_ui.h"

#include "canvas/tools/canvas_tools.h"
#include "document/document.h"
#include "foundation/strings/string.h"

#include <cmath>

namespace {

using marlo::test::CanvasToolTest;

class FreehandSectionsTest : public CanvasToolTest {
protected:
    // Looks up the slot's window name, pane code and dialog number and creates the section's pane
    // from them. A failed ASSERT leaves only this helper, not the calling test, which would go on
    // with an unopened section.
    template <typename Section> static void Open(Section& section, CZM_FooterSlot slot)
    {
        const CZM_FooterSectionWindow window = CZM_TalvoFooterUI::WindowOf(slot);
        ASSERT_TRUE(section.CreatePaneDetached(window.windowName, window.paneCode, window.dialogNumber));
    }

    static std::string Text(const CZM_ControlEditBox& field)
    {
        CZM_String text;
        field.GetText(text);
        return std::string(std::string_view(text));
    }
};

TEST_F(FreehandSectionsTest, SmoothnessTakesWholeNumbersUpToAHundred)
{
    // Written before the section exists, because the field is expected to show it as soon as the
    // pane is open.
    ThePreferences().freehandSmooth = 20.0;
    CZM_TalvoFooterSectionUI_ToolFreehand section(workspace_);
    Open(section, CZM_FooterSlot::Freehand);
    EXPECT_EQ(Text(section.SmoothnessField()), "20");
    struct Case {
        const char* typed;
        double stored;
    };
    // The order matters, as the rows share one preference: 35 is accepted first, so "abc" and
    // "101" prove a refusal by leaving 35 behind. Zero is a valid value here, unlike a tip's
    // thickness.
    for (const Case& c : {Case {"35", 35.0}, Case {"abc", 35.0}, Case {"101", 35.0}, Case {"0", 0.0}}) {
        ASSERT_TRUE(section.SmoothnessField().SetText(c.typed, false));
        section.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolFreehand::kSmoothness);
        EXPECT_EQ(ThePreferences().freehandSmooth, c.stored) << c.typed;
    }
}

TEST_F(FreehandSectionsTest, TipThicknessIsShownAndReadInDocumentUnitsAndMustBePositive)
{
    workspace_.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    // 0.25 inch times 25.4 is the 6.350 mm looked for below. Searching for the number alone leaves
    // open what else the field's text holds.
    ThePreferences().brushThickness = 0.25;
    CZM_TalvoFooterSectionUI_ToolBrush brush(workspace_);
    Open(brush, CZM_FooterSlot::Brush);
    EXPECT_NE(Text(brush.ThicknessField()).find("6.350"), std::string::npos) << Text(brush.ThicknessField());
    ASSERT_TRUE(brush.ThicknessField().SetText("10", false));
    brush.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolTip::kThickness);
    // The typed 10 is read as millimetres and divided by 25.4, giving about 0.3937 inch. The
    // tolerance covers rounding in the conversion.
    EXPECT_NEAR(ThePreferences().brushThickness, 10.0 / 25.4, 1e-12);

    ThePreferences().eraseThickness = 0.5;
    CZM_TalvoFooterSectionUI_ToolErase eraser(workspace_);
    Open(eraser, CZM_FooterSlot::Eraser);
    // Both zero and a negative thickness are refused. The preference stays at 0.5 inch and the
    // field goes back to showing it, as 12.700 mm, instead of the refused text.
    for (const char* refused : {"0", "-3"}) {
        ASSERT_TRUE(eraser.ThicknessField().SetText(refused, false));
        eraser.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolTip::kThickness);
        EXPECT_EQ(ThePreferences().eraseThickness, 0.5);
        EXPECT_NE(Text(eraser.ThicknessField()).find("12.700"), std::string::npos)
            << Text(eraser.ThicknessField());
    }
}

TEST_F(FreehandSectionsTest, EraserShapeAndKeepClosedAndCropSelectionCommitAtOnce)
{
    // The starting values here, and for the crop box below, are the opposite of what is chosen
    // later, so a handler that stored nothing would fail the test.
    ThePreferences().eraseShape = 0;
    ThePreferences().eraseKeepClosed = true;
    CZM_TalvoFooterSectionUI_ToolErase eraser(workspace_);
    Open(eraser, CZM_FooterSlot::Eraser);
    EXPECT_EQ(eraser.ShapeList().GetCount(), 2);
    eraser.ShapeList().SetCurSel(1);
    EXPECT_TRUE(eraser.OnCommand(CZM_TalvoFooterSectionUI_ToolErase::kShape));
    EXPECT_EQ(ThePreferences().eraseShape, 1);
    eraser.KeepClosedBox().SetCheck(0, false);
    EXPECT_TRUE(eraser.OnCommand(CZM_TalvoFooterSectionUI_ToolErase::kKeepClosed));
    EXPECT_FALSE(ThePreferences().eraseKeepClosed);

    ThePreferences().cropSelection = false;
    CZM_TalvoFooterSectionUI_ToolCrop crop(workspace_);
    Open(crop, CZM_FooterSlot::Crop);
    crop.SelectionOnlyBox().SetCheck(1, false);
    EXPECT_TRUE(crop.OnCommand(CZM_TalvoFooterSectionUI_ToolCrop::kSelectionOnly));
    EXPECT_TRUE(ThePreferences().cropSelection);
}

TEST_F(FreehandSectionsTest, RulerReadsOutTheDraggedLineInDocumentUnits)
{
    workspace_.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    CZM_TalvoFooterSectionUI_ToolRuler section(workspace_);
    Open(section, CZM_FooterSlot::Ruler);
    // The section is shown before the drag so that the ruler has a readout to fill.
    section.OnShow(true);
    Canvas().SelectTool(CZM_ToolKind::Ruler, true);
    Drag(1.0, 2.0, 2.0, 2.0);
    const auto text = [](const CZM_ControlStaticText& control) {
        CZM_String value;
        control.GetText(value);
        return std::string(std::string_view(value));
    };
    // The position is the point where the drag began, (1, 2) inches, times 25.4. The size is the
    // extent along x and y, here one inch and none.
    EXPECT_EQ(text(section.Position()), "25.40, 50.80 mm");
    EXPECT_EQ(text(section.Size()), "25.40 x 0.00 mm");
    EXPECT_EQ(text(section.Distance()), "25.40 mm");
    EXPECT_EQ(text(section.Angle()), "0.00");
    EXPECT_EQ(UndoSteps(), 0) << "measuring changes nothing";
    // The end lies one inch lower in y than the start with the same x, so the angle is that of (0,
    // -1), which is -90 degrees. The sign follows the y coordinate as given.
    Drag(1.0, 2.0, 1.0, 1.0);
    EXPECT_EQ(text(section.Angle()), "-90.00");
    // Updating from the document empties the distance instead of keeping the last measurement.
    section.UpdateFromDocument();
    EXPECT_EQ(text(section.Distance()), "");
    // Hiding must detach the section from the ruler tool, which otherwise could keep pointing at
    // this local object after the test ends.
    section.OnShow(false);
    EXPECT_EQ(CZM_CanvasTools::Of(Canvas()).ruler.GetReadout(), nullptr);
}

TEST_F(FreehandSectionsTest, ShiftSnapsLinesTo45DegreesByWholeDegrees)
{
    struct Case {
        double degrees;
        double snapped;
    };
    // The angle is cut to whole degrees before the nearest multiple of 45 is picked: 22.7 becomes
    // 22, which is below 22.5 and gives 0, where the exact angle would give 45.
    for (const Case& c : {Case {30, 45}, Case {20, 0}, Case {-30, -45}, Case {22.7, 0}, Case {100, 90}}) {
        const double a = c.degrees * 3.14159265358979 / 180.0;
        const CZM_PointD end
            = CZM_TalvoLineDragTool::SnapTo45({1, 1}, {1 + 2 * std::cos(a), 1 + 2 * std::sin(a)});
        // The expected end keeps the line's length of 2 and its start at (1, 1); only the
        // direction changes.
        const double b = c.snapped * 3.14159265358979 / 180.0;
        EXPECT_NEAR(end.x, 1 + 2 * std::cos(b), 1e-9) << c.degrees;
        EXPECT_NEAR(end.y, 1 + 2 * std::sin(b), 1e-9) << c.degrees;
    }
}

TEST_F(FreehandSectionsTest, ShapeSectionsRefuseCountsOutOfRangeAndNegativeRadii)
{
    ThePreferences().shapePolygonCorners = 5;
    CZM_TalvoFooterSectionUI_ToolShapePolygon polygon(workspace_);
    Open(polygon, CZM_FooterSlot::Polygon);
    struct Case {
        const char* typed;
        int stored;
    };
    // Refused entries leave the 8 stored by the first row. 50 is the highest count accepted and 51
    // is refused; 50 comes last so that its change shows.
    for (const Case& c :
         {Case {"8", 8}, Case {"0", 8}, Case {"51", 8}, Case {"-3", 8}, Case {"x", 8}, Case {"50", 50}}) {
        ASSERT_TRUE(polygon.CornersField().SetText(c.typed, false));
        polygon.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolShapePolygon::kCorners);
        EXPECT_EQ(ThePreferences().shapePolygonCorners, c.stored) << c.typed;
    }

    // In centimetres, 0.25 inch reads 0.635 and a typed 2.54 is stored as 1 inch. The negative
    // radius between them must leave 0.25 untouched.
    workspace_.GetDocument()->SetUnits(CZM_DisplayUnits::Centimetres);
    ThePreferences().shapeRoundRectRadius = 0.25;
    CZM_TalvoFooterSectionUI_ToolShapeRoundRect rounded(workspace_);
    Open(rounded, CZM_FooterSlot::RoundRect);
    EXPECT_NE(Text(rounded.RadiusField()).find("0.635"), std::string::npos) << Text(rounded.RadiusField());
    ASSERT_TRUE(rounded.RadiusField().SetText("-1", false));
    rounded.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolShapeRoundRect::kRadius);
    EXPECT_EQ(ThePreferences().shapeRoundRectRadius, 0.25);
    ASSERT_TRUE(rounded.RadiusField().SetText("2.54", false));
    rounded.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolShapeRoundRect::kRadius);
    EXPECT_NEAR(ThePreferences().shapeRoundRectRadius, 1.0, 1e-12);
}

TEST_F(FreehandSectionsTest, StarSliderAndFieldFollowEachOtherAndTheDropperStoresItsChoice)
{
    // 0.29 times 100 falls just under 29 in floating point, so cutting it to a whole slider
    // position gives 28. A rounded conversion would give 29.
    ThePreferences().shapeStarRadius = 0.29;
    ThePreferences().shapeStarPoints = 5;
    CZM_TalvoFooterSectionUI_ToolShapeStar star(workspace_);
    Open(star, CZM_FooterSlot::Star);
    EXPECT_EQ(star.Slider().GetValue(), 28) << "truncated";
    // The slider counts in hundredths of the stored ratio: 40 is stored as 0.4 and rewrites the
    // field as 40.00. Typing 55 goes the other way, storing 0.55 and moving the slider to 55.
    star.Slider().SetValue(40, false);
    EXPECT_TRUE(star.OnCommand(CZM_TalvoFooterSectionUI_ToolShapeStar::kSlider));
    EXPECT_DOUBLE_EQ(ThePreferences().shapeStarRadius, 0.4);
    EXPECT_EQ(Text(star.InnerRadiusField()), "40.00");
    ASSERT_TRUE(star.InnerRadiusField().SetText("55", false));
    star.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolShapeStar::kInnerRadius);
    EXPECT_DOUBLE_EQ(ThePreferences().shapeStarRadius, 0.55);
    EXPECT_EQ(star.Slider().GetValue(), 55);
    ASSERT_TRUE(star.PointsField().SetText("7", false));
    star.OnFocusChange(0, CZM_TalvoFooterSectionUI_ToolShapeStar::kPoints);
    EXPECT_EQ(ThePreferences().shapeStarPoints, 7);

    CZM_TalvoFooterSectionUI_ToolEyeDropper dropper(workspace_);
    Open(dropper, CZM_FooterSlot::Dropper);
    // Asserted rather than expected, because the choice of index 2 below needs a third entry.
    ASSERT_EQ(dropper.SampleList().GetCount(), 3);
    dropper.SampleList().SetCurSel(2);
    EXPECT_TRUE(dropper.OnCommand(CZM_TalvoFooterSectionUI_ToolEyeDropper::kSample));
    EXPECT_EQ(ThePreferences().dropperSample, DropperSample::Stroke);
}

TEST_F(FreehandSectionsTest, TheWindowsBarHoldsTheSections)
{
    // CreateSections is called without creating the bar's own pane, so the sections must exist
    // before any window does.
    CZM_TalvoFooterUI4 bar(workspace_);
    bar.CreateSections();
    for (const CZM_FooterSlot slot :
         {CZM_FooterSlot::Freehand, CZM_FooterSlot::Brush, CZM_FooterSlot::Eraser, CZM_FooterSlot::Crop,
          CZM_FooterSlot::Ruler, CZM_FooterSlot::StencilBridge, CZM_FooterSlot::RoundRect,
          CZM_FooterSlot::Star, CZM_FooterSlot::Polygon, CZM_FooterSlot::Dropper}) {
        // The slot is cast to int for the message because a scoped enumeration does not convert to
        // a number by itself.
        EXPECT_NE(bar.GetSection(slot), nullptr) << static_cast<int>(slot);
    }
}

}  // namespace
