/*
 * Drives the option section for arch text through its fields and list, without the bar around it.
 * With no arch text selected, a committed value becomes the default kept in the text hooks and
 * adds no undo step; with one selected, it changes that object as one step. A test types into a
 * field and then reports a focus change or steps an arrow, which commits the value. The hook
 * defaults are shared state, so the fixture sets them before and after each test.
 */
#include "../tools/tool_fixture.h"
#include "canvas/optionbar/footer_section_tool_text_arch.h"

#include "document/document.h"
#include "document/text/text_object_hooks.h"
#include "objects/text/object_group_text_arch.h"
#include "ui/base/four_char_code.h"

namespace {

using marlo::test::CanvasToolTest;

class ArchSectionTest : public CanvasToolTest {
protected:
    void SetUp() override
    {
        CanvasToolTest::SetUp();
        // The expected values below start from here: a radius of 3 inches, over the top.
        CZM_TalvoTextObjectHooks::Install().SetArcDefaults(3.0, CZM_ArchType::OverTop);
        ASSERT_TRUE(section.CreatePaneDetached("IDD_FOOTER_TOOL_TEXTARCH4", FourCharCode("vFtn"), 2989));
    }
    void TearDown() override
    {
        // A test may leave 4.5 or InsideBottom behind; the hooks outlast the fixture, so the next
        // test would see it.
        CZM_TalvoTextObjectHooks::Install().SetArcDefaults(3.0, CZM_ArchType::OverTop);
        CanvasToolTest::TearDown();
    }

    void EnterRadius(const char* text)
    {
        section.RadiusField().SetText(text, false);
        section.OnFocusChange(0, FourCharCode("eRad"));
    }

    static double DefaultRadius() { return CZM_TalvoTextObjectHooks::Install().GetDefaultArcRadius(); }

    // Built from the base fixture's workspace_, which is constructed before this member and
    // destroyed after it.
    CZM_TalvoFooterSectionUI_ToolTextArch section {workspace_};
};

TEST_F(ArchSectionTest, WithoutAnArchTextTheRadiusBecomesTheNextOnesAndBadRadiiAreRefused)
{
    EXPECT_EQ(section.PositionList().GetCount(), 2);
    EnterRadius("4.5");
    EXPECT_EQ(DefaultRadius(), 4.5);
    EXPECT_EQ(UndoSteps(), 0);
    EXPECT_NE(section.RadiusField().GetFullText().find("4.500"), std::string::npos);
    // Zero and negative radii are refused, and the 4.5 committed before stays in force.
    for (const char* bad : {"0", "-2"}) {
        EnterRadius(bad);
        EXPECT_EQ(DefaultRadius(), 4.5) << bad;
    }
    EnterRadius("");  // an empty field commits nothing
    EXPECT_EQ(DefaultRadius(), 4.5);
    section.PositionList().SetCurSel(1);
    EXPECT_TRUE(section.OnCommand(FourCharCode("mPos")));
    EXPECT_EQ(CZM_TalvoTextObjectHooks::Install().GetDefaultArcType(), CZM_ArchType::InsideBottom);
}

TEST_F(ArchSectionTest, TheRadiusShowsInTheDocumentsUnits)
{
    // The default of 3.0 inches is 3 x 25.4 = 76.200 mm.
    workspace_.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    section.UpdateFromDocument();
    EXPECT_NE(section.RadiusField().GetFullText().find("76.200"), std::string::npos)
        << section.RadiusField().GetFullText();
    // Typed text is read in the same units: 25.4 mm is stored as 1.0 inch.
    EnterRadius("25.4");
    EXPECT_NEAR(DefaultRadius(), 1.0, 1e-9);
}

TEST_F(ArchSectionTest, ASelectedArchTextTakesTheRadiusAndAngleEachAsOneStep)
{
    auto text = std::make_unique<CZM_TalvoObjectGroupTextArch>(2.0);
    CZM_TalvoObjectGroupTextArch* arch = text.get();
    ASSERT_TRUE(Page().AddLayer(std::move(text), CZM_LayerFlags::None, nullptr));
    Selection().Add(arch, false, false);
    // On this notice the section turns from the default of 3 to the selected object's own radius
    // of 2.
    section.OnTextOptionChanged(&Selection());
    EXPECT_NE(section.RadiusField().GetFullText().find("2.000"), std::string::npos);
    EnterRadius("5");
    // Looked up again on the page, so the checks do not depend on the object from before the edit
    // still being the one in place.
    arch = static_cast<CZM_TalvoObjectGroupTextArch*>(Page().GetRoot().GetChild(0));
    EXPECT_EQ(arch->GetRadius(), 5.0);
    EXPECT_EQ(UndoSteps(), 1);
    section.AngleField().SetText("45", false);
    section.OnFocusChange(0, FourCharCode("eAng"));
    EXPECT_EQ(arch->GetAngle(), 45);
    EXPECT_EQ(UndoSteps(), 2);
    // The first undo takes back the angle, the second the radius.
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    const auto* restored = static_cast<const CZM_TalvoObjectGroupTextArch*>(Page().GetRoot().GetChild(0));
    EXPECT_EQ(restored->GetRadius(), 2.0);
    EXPECT_EQ(restored->GetAngle(), 0);
}

TEST_F(ArchSectionTest, AClickOnTheArrowsCommitsTheFieldAsLeavingItWould)
{
    auto text = std::make_unique<CZM_TalvoObjectGroupTextArch>(2.0);
    CZM_TalvoObjectGroupTextArch* arch = text.get();
    ASSERT_TRUE(Page().AddLayer(std::move(text), CZM_LayerFlags::None, nullptr));
    Selection().Add(arch, false, false);
    section.OnTextOptionChanged(&Selection());
    section.AngleField().SetText("30", false);
    // The step starts from the typed 30 and ends at 45. Typing and stepping together leave one
    // undo step, not one each.
    section.AngleField().StepValue(1);
    arch = static_cast<CZM_TalvoObjectGroupTextArch*>(Page().GetRoot().GetChild(0));
    EXPECT_EQ(arch->GetAngle(), 45);
    EXPECT_EQ(UndoSteps(), 1);
}

}  // namespace
