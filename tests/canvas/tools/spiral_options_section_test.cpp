/*
 * Checks how the spiral tool's option fields show, accept and refuse values held in the shared
 * preferences. Each test builds the section and its detached pane, finds a field by its "sig"
 * property, types into it and reports the focus change, which is when the section reads the text.
 * Preferences and document units are set before the section is built, because the fields are
 * filled from them.
 */
#include "canvas/optionbar/spiral_options_section.h"
#include "tool_fixture.h"

#include "document/document.h"
#include "ui/base/four_char_code.h"

#include <QLineEdit>

#include <stdexcept>

namespace {

using marlo::test::CanvasToolTest;

class SpiralOptionsTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        // The base SetUp saves the preferences and TearDown puts them back, so it has to run
        // before these values are written.
        CanvasToolTest::SetUp();
        ThePreferences().spiralTurns = 3.0;
        ThePreferences().spiralGrowth = 1.0;
        ThePreferences().spiralInnerRadius = 0.0;
        ThePreferences().spiralClockwise = true;
    }

    /// The field of the section's window with that signature.
    static QLineEdit& Field(CZM_TalvoFooterSectionUI_ToolShapeSpiral& section, const char* code)
    {
        for (QLineEdit* field : section.GetPaneView()->findChildren<QLineEdit*>()) {
            if (field->property("sig").toString() == code) {
                return *field;
            }
        }
        throw std::runtime_error(code);
    }

    /// Types into a field and leaves it.
    static void Enter(CZM_TalvoFooterSectionUI_ToolShapeSpiral& section, QLineEdit& field, const char* text)
    {
        field.setText(text);
        // Setting the text changes just the widget; the focus change makes the section read it.
        section.OnFocusChange(0, FourCharCodeFromText(field.property("sig").toString().toStdString()));
    }
};

TEST_F(SpiralOptionsTest, StartsAtTheRunValuesAndRefusesNonPositiveTurns)
{
    CZM_TalvoFooterSectionUI_ToolShapeSpiral section(workspace_);
    ASSERT_TRUE(section.CreatePaneDetached(section.kWindowName, section.kPaneCode, section.kDialogNumber));
    QLineEdit& turns = Field(section, "eTrn");
    EXPECT_EQ(turns.text().toStdString(), "3.00");
    Enter(section, turns, "0");
    EXPECT_EQ(ThePreferences().spiralTurns, 3.0);
    // A refused entry is also wiped from the field, which shows the stored value again.
    EXPECT_EQ(turns.text().toStdString(), "3.00");
    Enter(section, turns, "-2");
    EXPECT_EQ(ThePreferences().spiralTurns, 3.0);
    Enter(section, turns, "5.5");
    EXPECT_EQ(ThePreferences().spiralTurns, 5.5);
    Enter(section, Field(section, "eDiv"), "0");
    EXPECT_EQ(ThePreferences().spiralGrowth, 1.0);
    Enter(section, Field(section, "eIrd"), "0");
    EXPECT_EQ(ThePreferences().spiralInnerRadius, 0.0);  // no hole is a valid spiral
}

TEST_F(SpiralOptionsTest, TheInnerRadiusIsShownAndReadInDocumentUnits)
{
    workspace_.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    // The preference is in inches: 0.5 x 25.4 is shown as 12.700 mm, and 25.4 typed below is
    // stored as 1.0.
    ThePreferences().spiralInnerRadius = 0.5;
    CZM_TalvoFooterSectionUI_ToolShapeSpiral section(workspace_);
    ASSERT_TRUE(section.CreatePaneDetached(section.kWindowName, section.kPaneCode, section.kDialogNumber));
    QLineEdit& radius = Field(section, "eIrd");
    EXPECT_NE(radius.text().toStdString().find("12.700"), std::string::npos) << radius.text().toStdString();
    Enter(section, radius, "25.4");
    EXPECT_NEAR(ThePreferences().spiralInnerRadius, 1.0, 1e-9);
}

}  // namespace
