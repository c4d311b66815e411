// The Text section against real texts in two fonts of our own: the mixed-font row, favourites,
// reloading, units, typed values with and without selected texts, and one undo step per edit.
#include "properties/text/talvo_properties_section_ui4_text.h"

#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/text/text_object_hooks.h"
#include "foundation/preferences/preferences.h"
#include "objects/text/font_face_cache.h"
#include "objects/text/object_glyph.h"
#include "objects/text/object_group_text.h"
#include "objects/text/test_fonts.h"
#include "projectfile/undo/undo_manager_talvo.h"
#include "properties/panel/talvo_properties_ui4.h"
#include "string_ids/text_settings.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"
#include "workspace/testing/fake_workspace.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

using Section = CZM_TalvoPropertiesSectionUI4Text;

// Every test starts with the same state: a fake workspace whose font list holds the two generated
// fonts, new text set to the first of them, and a Section installed in a panel. Tests act through
// the section's commands and fields, then read the outcome from the glyphs, the current text
// format and the workspace's count of undo steps.
class TextSectionTest : public ::testing::Test {
protected:
    // Runs once for the suite, so the font files are written once and shared. The directory is
    // kept in a static member because the paths in fontFiles_ must stay loadable until the last
    // test.
    static void SetUpTestSuite()
    {
        fontDir_ = std::make_unique<marlo::test::TempDir>();
        fontFiles_ = {marlo::test::MakeTestFont(fontDir_->path(), "a.ttf", "Marlo Alpha"),
                      marlo::test::MakeTestFont(fontDir_->path(), "b.ttf", "Marlo Beta")};
    }
    static void TearDownTestSuite() { fontDir_.reset(); }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to use a
        // null section.
        ASSERT_FALSE(fontFiles_[0].empty());
        ASSERT_FALSE(fontFiles_[1].empty());
        CZM_TalvoTextObjectHooks::Install();
        GetFontFaceCache().Clear();
        // The preferences are reached through a global function and outlive the fixture, so
        // favourites left by one test would show up in the next. TearDown clears them again for
        // whatever runs afterwards.
        ThePreferences().favouriteFonts.clear();
        workspace.GetFontLists().LoadFrom(fontFiles_);
        ASSERT_EQ(Fonts().GetFontCount(FontListKind::All), 2);
        // Texts made by AddText take this font, which is why a test that needs two fonts has to
        // change one text explicitly.
        ASSERT_TRUE(workspace.GetCurrentTextFormat().SetFromFile(fontFiles_[0]));
        auto owned = std::make_unique<Section>(panel);
        // The pointer is taken before the move, since the panel becomes the owner. It stays usable
        // only as long as the panel holds the section.
        section = owned.get();
        panel.InstallSection(std::move(owned));
        ASSERT_TRUE(panel.CreateSections(nullptr));
    }
    void TearDown() override { ThePreferences().favouriteFonts.clear(); }

    CZM_TalvoFontManager& Fonts() { return workspace.GetFontLists().Manager(); }
    const CZM_TalvoFont& Font(int index) { return *Fonts().GetFontAt(index, FontListKind::All); }
    CZM_TalvoSelection& Selection() { return workspace.GetCurrentPage()->GetSelection(); }
    CZM_TalvoObjectGroupText* TextAt(int index)
    {
        return CZM_TalvoObjectGroupText::FromObject(workspace.GetCurrentPage()->GetRoot().GetChild(index));
    }

    /// A new text of the characters in the current settings' font, left unselected.
    void AddText(std::u16string_view characters, double y)
    {
        // Starting from an empty selection makes the characters a new text at the insertion point
        // instead of going to a text that is still selected.
        Selection().Clear();
        workspace.GetDocument()->SetInsertionPoint(1.0, y);
        ASSERT_TRUE(workspace.SetSelectedText(characters));
        Selection().ClearTextEditFlags();
        Selection().Clear();
    }
    // Selects every child of the page's root, so it relies on the page holding nothing but the
    // texts a test has added.
    void SelectTexts()
    {
        Selection().Clear();
        CZM_TalvoObject& root = workspace.GetCurrentPage()->GetRoot();
        for (int i = 0; i < root.GetChildCount(); ++i) {
            Selection().Add(root.GetChild(i), false, false);
        }
        (void)workspace.OnSelectionChanged(&Selection(), 0);
        // The workspace hears of the change first because the section fills its fields from the
        // current text format. The other way round, the panel would show the values of the
        // previous selection.
        panel.NotifySelectionChanged();
    }
    /// Types into a field as the user does, then leaves it.
    void Type(Section::Field field, const std::string& text)
    {
        // The signature passed at the end names the field being left, and that is the moment the
        // typed value is applied. Setting the text from code is not an edit by the user to Qt,
        // hence the explicit MarkEdited.
        auto* edit = qobject_cast<QLineEdit*>(section->GetFieldBox(field).GetWidget());
        ASSERT_NE(edit, nullptr);
        edit->setText(QString::fromStdString(text));
        section->MarkEdited(field);
        section->OnFocusChange(0, section->GetFieldBox(field).GetSignature());
    }
    std::string Shown(Section::Field field)
    {
        return qobject_cast<QLineEdit*>(section->GetFieldBox(field).GetWidget())->text().toStdString();
    }
    std::string Row(int row) { return section->GetFontList().GetMenuHandle()->itemText(row).toStdString(); }
    // The value of the kind doubles as its row in the view menu. Setting the row alone is not
    // enough; the command is what makes the section switch lists.
    void ShowView(FontListKind kind)
    {
        section->GetFontViewList().SetCurSel(static_cast<int>(kind));
        ASSERT_TRUE(section->OnCommand(FourCharCode("mTvw")));
    }
    int UndoSteps() const { return workspace.undoStepsAdded; }
    // Gives an empty string when there is nothing to undo.
    std::string LastUndoName() const
    {
        const CZM_UndoAction* action = workspace.GetUndoManager()->GetUndoAction();
        return action != nullptr ? std::string(action->GetName().GetText()) : std::string();
    }

    static inline std::unique_ptr<marlo::test::TempDir> fontDir_;
    static inline std::vector<std::filesystem::path> fontFiles_;

    // Declared before the panel, which holds on to it: members are destroyed in reverse order, so
    // the workspace outlives the panel and its section.
    CZM_FakeWorkspace workspace;
    CZM_TalvoPropertiesUI4 panel {workspace};
    Section* section = nullptr;
};

TEST_F(TextSectionTest, TextsInDifferentFontsShowTheMixedRowUntilAFontIsChosen)
{
    AddText(u"ab", 2.0);
    AddText(u"cd", 4.0);
    // AddText leaves nothing selected, so only the second text gets the other font here.
    Selection().Add(TextAt(1), false, false);
    ASSERT_EQ(Selection().SetFont(Font(1), &GetFontFaceCache(), &Fonts(), true, nullptr), 1);
    SelectTexts();

    ASSERT_TRUE(section->IsPlaceholderShown());
    EXPECT_EQ(Row(0), Section::kMixedFontRow);
    // The menu draws the mixed row as text and every font row as its sample.
    EXPECT_EQ(section->DrawFontMenuItem(0, 26, 1.0), nullptr);
    EXPECT_NE(section->DrawFontMenuItem(1, 26, 1.0), nullptr);
    EXPECT_EQ(section->GetFontList().GetCurSel(), 0);
    EXPECT_EQ(section->GetSelectedFont(), nullptr);
    // The mixed row is no font: the favourite button adds nothing.
    ASSERT_TRUE(section->OnCommand(FourCharCode("bTfv")));
    EXPECT_EQ(Fonts().GetFontCount(FontListKind::Favourites), 0);

    const int steps = UndoSteps();
    section->GetFontList().SetCurSel(1 + 1);  // Marlo Beta, below the mixed row
    ASSERT_TRUE(section->OnCommand(FourCharCode("mTfn")));
    EXPECT_FALSE(section->IsPlaceholderShown());
    // Row 0 drew nothing while the mixed row was there. Now that it is gone, row 0 is a font
    // again, so menu rows and font indexes coincide.
    EXPECT_NE(section->DrawFontMenuItem(0, 26, 1.0), nullptr);
    for (int t = 0; t < 2; ++t) {
        EXPECT_STREQ(TextAt(t)->GetGlyph(0)->GetFont().GetName().GetText(), "Marlo Beta Regular") << t;
    }
    // Two texts change but the choice is a single undo step.
    EXPECT_EQ(UndoSteps(), steps + 1);
    EXPECT_STREQ(workspace.GetCurrentTextFormat().GetName().GetText(), "Marlo Beta Regular");
}

TEST_F(TextSectionTest, FavouritesAreAddedFromAllFontsAndRemovedWhileShown)
{
    // The second font is added before the first. The favourites view still lists it at row 1, as
    // the removal below shows, so the rows do not follow the order of adding.
    for (const int row : {1, 0}) {
        section->GetFontList().SetCurSel(row);
        ASSERT_TRUE(section->OnCommand(FourCharCode("bTfv")));
    }
    ASSERT_EQ(Fonts().GetFontCount(FontListKind::Favourites), 2);
    EXPECT_EQ(ThePreferences().favouriteFonts.size(), 2u);

    ShowView(FontListKind::Favourites);
    EXPECT_EQ(section->GetFontList().GetCount(), 2);
    section->GetFontList().SetCurSel(1);
    // The same button that added a font from the view of all fonts removes it when the favourites
    // are shown.
    ASSERT_TRUE(section->OnCommand(FourCharCode("bTfv")));
    // The list follows; the shown font left it, so its first font is selected.
    ASSERT_EQ(section->GetFontList().GetCount(), 1);
    EXPECT_EQ(Row(0), "Marlo Alpha Regular");
    ASSERT_EQ(ThePreferences().favouriteFonts.size(), 1u);
    EXPECT_STREQ(ThePreferences().favouriteFonts[0].GetText(), "Marlo Alpha Regular");

    // Reloading the fonts keeps the favourites on view.
    ASSERT_TRUE(section->OnCommand(FourCharCode("bTrf")));
    EXPECT_EQ(section->GetFontViewList().GetCurSel(), 1);
    EXPECT_EQ(section->GetFontList().GetCount(), 1);
    EXPECT_EQ(section->GetShownKind(), FontListKind::Favourites);
}

TEST_F(TextSectionTest, ValuesShowInTheDocumentsUnitsAndInPercent)
{
    workspace.GetDocument()->SetUnits(CZM_DisplayUnits::Millimetres);
    ASSERT_TRUE(workspace.GetCurrentTextFormat().SetTracking(0.1));
    // The format was changed directly, so the fields have to be told to read it again. A stored
    // size of 1 times the factor 25.4 shows as 25.40 mm, and a stored tracking of 0.1 shows as
    // 10.00 %.
    panel.NotifySelectionChanged();
    EXPECT_EQ(Shown(Section::kSize), "25.40 mm");
    EXPECT_EQ(Shown(Section::kTracking), "10.00 %");
    EXPECT_NEAR(section->GetUnitFactor(), 25.4, 1e-12);
}

TEST_F(TextSectionTest, WithoutSelectedTextsOnlySizeAndJustificationReachTheNewTextSettings)
{
    CZM_TalvoTextFormat& format = workspace.GetCurrentTextFormat();
    // A size of zero is raised to the minimum, not refused.
    Type(Section::kSize, "0");
    EXPECT_DOUBLE_EQ(format.GetSize(), Section::kMinimumSize);
    Type(Section::kSize, "2.5");
    EXPECT_DOUBLE_EQ(format.GetSize(), 2.5);
    Type(Section::kTracking, "-50");
    // Still the value from before: typed percentages are divided by 100, so an applied -50 would
    // have been -0.5.
    EXPECT_DOUBLE_EQ(format.GetTracking(), 1.0);
    ASSERT_TRUE(section->OnCommand(FourCharCode("bJsc")));
    EXPECT_EQ(format.GetJustification(), CZM_TextJustification::Centre);
    EXPECT_EQ(section->GetJustifyButton(1).GetValue(), 1);
    EXPECT_EQ(section->GetJustifyButton(0).GetValue(), 0);
    // Changing the settings for new text is not a change to the document and adds no undo step.
    EXPECT_EQ(UndoSteps(), 0);
}

TEST_F(TextSectionTest, TypedValuesChangeTheSelectedTextsAsOneStepEach)
{
    AddText(u"ab", 2.0);
    AddText(u"cd", 4.0);
    SelectTexts();
    struct Case {
        Section::Field field;
        const char* typed;
        double expected;
        double (*read)(const CZM_TalvoObjectGlyph&);
    };
    // The cases run one after another on the same two texts. Tracking and width are typed in
    // percent, so 50 becomes 0.5 and 150 becomes 1.5, while offset, angle and size arrive as
    // typed. The lambdas capture nothing, which lets them convert to the plain function pointer in
    // Case.
    const std::array<Case, 5> cases {{
        {Section::kTracking, "50", 0.5, [](const CZM_TalvoObjectGlyph& g) { return g.GetTracking(); }},
        {Section::kVerticalOffset, "-0.25", -0.25,
         [](const CZM_TalvoObjectGlyph& g) { return g.GetBaselineOffset(); }},
        {Section::kWidth, "150", 1.5, [](const CZM_TalvoObjectGlyph& g) { return g.GetWidthScale(); }},
        {Section::kRotation, "-30", -30.0, [](const CZM_TalvoObjectGlyph& g) { return g.GetRotation(); }},
        {Section::kSize, "3", 3.0, [](const CZM_TalvoObjectGlyph& g) { return g.GetSize(); }},
    }};
    for (const Case& c : cases) {
        const int steps = UndoSteps();
        Type(c.field, c.typed);
        EXPECT_EQ(UndoSteps(), steps + 1) << c.typed;
        for (int t = 0; t < 2; ++t) {
            // Reads the second glyph, so a change that reached only the first character of a text
            // would fail.
            EXPECT_NEAR(c.read(*TextAt(t)->GetGlyph(1)), c.expected, 1e-9) << c.typed;
        }
    }
    // Leaving a field the user did not edit applies nothing.
    const int steps = UndoSteps();
    section->OnFocusChange(0, FourCharCode("eTtk"));
    EXPECT_EQ(UndoSteps(), steps);

    Type(Section::kLineSpacing, "0.5");
    EXPECT_EQ(LastUndoName(), std::string(CZM_String(strings::UndoTextSpacing).GetText()));
}

TEST_F(TextSectionTest, AnEmptyAngleChangesNothingAndAMixedOneTakesTheTypedValue)
{
    AddText(u"ab", 2.0);
    AddText(u"cd", 4.0);
    Selection().Add(TextAt(0), false, false);
    // Only the first text is turned, leaving angles of 10 and 0, which is what makes the rotation
    // mixed and its field empty.
    Selection().SetGlyphRotation(10.0, true, nullptr);
    SelectTexts();
    ASSERT_TRUE(workspace.GetCurrentTextFormat().IsMixed(CZM_TextFormatValue::Rotation));
    EXPECT_EQ(Shown(Section::kRotation), "");

    const int steps = UndoSteps();
    // The field is marked as edited but holds no number. Reading it as 0 would turn the first text
    // from 10 back to 0 and add a step.
    Type(Section::kRotation, "");
    EXPECT_EQ(UndoSteps(), steps);
    EXPECT_NEAR(TextAt(0)->GetGlyph(0)->GetRotation(), 10.0, 1e-9);
    EXPECT_NEAR(TextAt(1)->GetGlyph(0)->GetRotation(), 0.0, 1e-9);

    Type(Section::kRotation, "45");
    for (int t = 0; t < 2; ++t) {
        EXPECT_NEAR(TextAt(t)->GetGlyph(0)->GetRotation(), 45.0, 1e-9) << t;
    }
    // Counted from before the empty entry, so the one step belongs to the 45 alone.
    EXPECT_EQ(UndoSteps(), steps + 1);
}

}  // namespace

namespace {

// The justification, bold and italic buttons, clicked with two texts selected, change both texts
// as one step each; one justification button stays pressed, and new text takes the justification.
// The add-fonts button asks the window for font files.
TEST_F(TextSectionTest, EachButtonChangesTheSelectedTextsAsOneStep)
{
    AddText(u"ab", 2.0);
    AddText(u"cd", 4.0);
    SelectTexts();
    using J = CZM_TextJustification;
    // Each row holds the whole state expected after its click, not just what that button changes.
    // Clicks build on each other: bold goes on at the third and off at the fifth, while italic,
    // set at the fourth, survives both that and the change to left until the last click removes
    // it.
    struct Case {
        const char* button;
        J justification;
        bool bold;
        bool italic;
    };
    const Case cases[] = {
        {"bJsr", J::Right, false, false}, {"bJsc", J::Centre, false, false}, {"bTbl", J::Centre, true, false},
        {"bTit", J::Centre, true, true},  {"bTbl", J::Centre, false, true},  {"bJsl", J::Left, false, true},
        {"bTit", J::Left, false, false},
    };
    CZM_DialogDriver d(section->GetPaneView());
    for (const Case& c : cases) {
        const int steps = UndoSteps();
        // The code is kept as text so that it can also label failures, and is converted here.
        ASSERT_TRUE(d.Click(FourCharCodeFromText(c.button))) << c.button;
        EXPECT_EQ(UndoSteps(), steps + 1) << c.button;
        for (int t = 0; t < 2; ++t) {
            EXPECT_EQ(TextAt(t)->GetJustification(), c.justification) << c.button << t;
            const CZM_TalvoFont& font = TextAt(t)->GetGlyph(1)->GetFont();
            EXPECT_EQ(font.IsBold(), c.bold) << c.button << t;
            EXPECT_EQ(font.IsItalic(), c.italic) << c.button << t;
        }
        EXPECT_EQ(workspace.GetCurrentTextFormat().GetJustification(), c.justification) << c.button;
        // The value of the justification is the index of its button, so exactly one of the three
        // must read 1 and the others 0.
        for (int button = 0; button < 3; ++button) {
            EXPECT_EQ(section->GetJustifyButton(button).GetValue(),
                      button == static_cast<int>(c.justification))
                << c.button;
        }
    }
    ASSERT_TRUE(d.Click(FourCharCode("bFld")));
    // The fake workspace only counts the request, so no file dialog opens during the test.
    EXPECT_EQ(workspace.addFontFilesCount, 1);
}

}  // namespace
