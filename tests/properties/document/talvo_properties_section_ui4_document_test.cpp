// The Document section over a real document: the mat list follows the mat, choices go to the
// window's own commands, and grid values in any unit are kept in inches, never as zero.
#include "properties/document/talvo_properties_section_ui4_document.h"

#include "document/document.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "foundation/preferences/preferences.h"
#include "objects/object.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "ui/base/four_char_code.h"
#include "workspace/testing/fake_workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

class DocumentSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = ThePreferences();
        DeleteAllCustomMatSizeLists();
        CZM_TalvoCustomMatSizeList* list = CreateCustomMatSizeList(0);
        auto poster = std::make_unique<CZM_TalvoCustomMatSize>();
        poster->name = CZM_String("Poster");
        poster->unit = CZM_CustomMatUnit::Centimetres;
        poster->width = 20000;
        poster->height = 16000;
        ASSERT_TRUE(list->Add(std::move(poster)));
        auto owned = std::make_unique<CZM_TalvoPropertiesSectionUI4Document>(panel);
        section = owned.get();
        panel.InstallSection(std::move(owned));
        ASSERT_TRUE(panel.CreateSections(nullptr));
        ASSERT_EQ(panel.GetSection(CZM_PropertiesEntryKind::Document), section);
    }
    void TearDown() override
    {
        static_cast<CZM_PreferenceSettings&>(ThePreferences()) = saved;
        DeleteAllCustomMatSizeLists();
    }
    void Type(CZM_ControlEditBox& box, const char* text)
    {
        qobject_cast<QLineEdit*>(box.GetWidget())->setText(text);
        section->OnFocusChange(0, box.GetSignature());
    }
    static std::string Text(CZM_ControlEditBox& box)
    {
        return qobject_cast<QLineEdit*>(box.GetWidget())->text().toStdString();
    }
    static std::string Shown(CZM_ControlDropList& list)
    {
        return qobject_cast<QComboBox*>(list.GetWidget())->currentText().toStdString();
    }

    CZM_PreferenceSettings saved;
    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
    CZM_TalvoPropertiesSectionUI4Document* section = nullptr;
};

TEST_F(DocumentSectionTest, TheMatListNamesTheMatOrOffersACustomSize)
{
    CZM_TalvoDocument& document = *workspace.GetDocument();
    ASSERT_EQ(section->GetCustomEntryCount(), 1);
    EXPECT_EQ(section->GetMatList().GetCount(), 5);
    ASSERT_TRUE(document.SetMatSizeMilli(12000, 12000));
    section->UpdateFromSelection();
    EXPECT_EQ(Shown(section->GetMatList()), "12 × 12 in");

    // The poster's sides, but the last custom size chosen had another name.
    ASSERT_TRUE(document.SetMatSizeMilliSwapped(20000, 16000));
    ThePreferences().lastMatCustom = CZM_String("Other");
    section->UpdateFromSelection();
    EXPECT_EQ(Shown(section->GetMatList()), "Custom Size…");
    ThePreferences().lastMatCustom = CZM_String("Poster");
    section->UpdateFromSelection();
    // A size is told in the document's units, whichever unit it was entered in.
    EXPECT_EQ(Shown(section->GetMatList()), "Poster (20.00 x 16.00\")");
    document.SetUnits(CZM_DisplayUnits::Millimetres);
    section->OnUnitsChanged();
    EXPECT_EQ(Shown(section->GetMatList()), "Poster (508.00 x 406.40 mm)");
    section->GetMatList().SetCurSel(0);
    EXPECT_EQ(Shown(section->GetMatList()), "305 × 305 mm");
    section->UpdateFromSelection();
    EXPECT_EQ(Shown(section->GetUnitsList()), "Millimetres");
    document.SetUnits(CZM_DisplayUnits::Inches);
}

TEST_F(DocumentSectionTest, ChoicesGoToTheWindowsCommands)
{
    const struct {
        CZM_ControlDropList& list;
        int index;
        std::uint32_t command;
    } cases[] = {
        {section->GetMatList(), 1, FourCharCode("mSz3")},
        {section->GetMatList(), 0, FourCharCode("mSz2")},
        {section->GetMatList(), 3, 6900},
        {section->GetMatList(), 4, FourCharCode("mSz5")},
        {section->GetOrientationList(), 1, FourCharCode("mMoV")},
        {section->GetUnitsList(), 1, FourCharCode("mRu3")},
        {section->GetUnitsList(), 2, FourCharCode("mRu2")},
    };
    for (const auto& c : cases) {
        workspace.commands.clear();
        c.list.SetCurSel(c.index);
        (void)section->OnCommand(c.list.GetSignature());
        ASSERT_FALSE(workspace.commands.empty()) << "item " << c.index;
        EXPECT_EQ(workspace.commands.front(), c.command) << "item " << c.index;
    }
    workspace.commands.clear();
    section->GetMatList().SetCurSel(2);  // the separator
    (void)section->OnCommand(section->GetMatList().GetSignature());
    EXPECT_TRUE(workspace.commands.empty());
}

TEST_F(DocumentSectionTest, GridDistancesAreKeptInInchesWhateverIsTyped)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Centimetres);
    section->UpdateFromSelection();
    Type(section->GetGridDistanceBox(), "1in");
    EXPECT_DOUBLE_EQ(ThePreferences().gridDistance, 1.0);
    EXPECT_EQ(Text(section->GetGridDistanceBox()), "2.54 cm");
    Type(section->GetGridDistanceBox(), "5.08");
    EXPECT_DOUBLE_EQ(ThePreferences().gridDistance, 2.0);
}

TEST_F(DocumentSectionTest, AZeroGridIsRefused)
{
    ThePreferences().gridDistance = 2.0;
    ThePreferences().gridSubdivisions = 4;
    section->UpdateFromSelection();
    Type(section->GetGridDistanceBox(), "0");
    Type(section->GetGridSubdivisionsBox(), "0");
    EXPECT_DOUBLE_EQ(ThePreferences().gridDistance, 2.0);
    EXPECT_EQ(ThePreferences().gridSubdivisions, 4);
    EXPECT_EQ(Text(section->GetGridDistanceBox()), "2.00 in");
    EXPECT_EQ(Text(section->GetGridSubdivisionsBox()), "4");
}

TEST_F(DocumentSectionTest, HidingTheGridDisablesItsFields)
{
    ThePreferences().showGrid = true;
    section->UpdateFromSelection();
    section->GetGridBox().SetCheck(0, false);
    (void)section->OnCommand(section->GetGridBox().GetSignature());
    EXPECT_FALSE(ThePreferences().showGrid);
    EXPECT_FALSE(section->GetGridDistanceBox().IsEnabled());
    EXPECT_FALSE(section->GetGridSubdivisionsBox().IsEnabled());
    EXPECT_EQ(workspace.commands, (std::vector<std::uint32_t> {FourCharCode("mGrd")}));
}

TEST_F(DocumentSectionTest, TheFadeSliderAndOutlinesAreViewSettings)
{
    section->GetFadeSlider().SetValue(40, false);
    (void)section->OnCommand(section->GetFadeSlider().GetSignature());
    EXPECT_EQ(ThePreferences().workspaceAlphaFill, 40);
    EXPECT_DOUBLE_EQ(CZM_TalvoObject::GetFadedAlpha(), 0.4);
    CZM_TalvoObject::SetFadedAlpha(1.0);
    section->GetOutlinesBox().SetCheck(1, false);
    (void)section->OnCommand(section->GetOutlinesBox().GetSignature());
    EXPECT_TRUE(ThePreferences().outlinesOnly);
    EXPECT_EQ(workspace.undoStepsAdded, 0);
}

}  // namespace
