// The window's text settings: the size and font commands on selected texts and on the settings
// of new text, the font lists with their listeners and the stored favourites, and typing a
// character chosen from a character map.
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
#include "workspace/testing/fake_workspace.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call to the listener. The defaulted comparison lets a test compare a whole sequence of calls
// at once. A reload has no index of its own and is recorded with 0 and true.
struct Notice {
    char list;  // 'f' favourites, 'd' fonts in use, 'r' recent, 'a' all reloaded
    std::int32_t index;
    bool added;
    friend bool operator==(const Notice&, const Notice&) = default;
};

// Keeps the calls in the order they arrive, so a test can check their number and sequence as well
// as their content. Tests clear the list to drop notices caused by their own preparation.
class RecordingListener : public CZM_FontListListener {
public:
    void OnFavouriteFontsChanged(std::int32_t index, bool added) override
    {
        notices.push_back({'f', index, added});
    }
    void OnDocumentFontsChanged(std::int32_t index, bool added) override
    {
        notices.push_back({'d', index, added});
    }
    void OnRecentFontsChanged(std::int32_t index, bool added) override
    {
        notices.push_back({'r', index, added});
    }
    void OnFontsReloaded() override { notices.push_back({'a', 0, true}); }
    std::vector<Notice> notices;
};

// The two font files are made once for the suite, while googletest builds a new fixture object,
// and so a new workspace, for each test. The favourites live in preferences that outlast a test,
// so they are cleared both before and after it.
class TextSettingsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        fontDir_ = std::make_unique<marlo::test::TempDir>();
        // Beta comes first on purpose: the tests expect Alpha at index 0 of the full list, which
        // the order of loading alone would not give. The first file is also the font new text
        // starts with.
        fontFiles_ = {marlo::test::MakeTestFont(fontDir_->path(), "b.ttf", "Marlo Beta"),
                      marlo::test::MakeTestFont(fontDir_->path(), "a.ttf", "Marlo Alpha")};
    }
    static void TearDownTestSuite() { fontDir_.reset(); }

    void SetUp() override
    {
        CZM_TalvoTextObjectHooks::Install();
        // The face cache is shared between tests as well, so each one starts with it empty.
        GetFontFaceCache().Clear();
        ThePreferences().favouriteFonts.clear();
        // Loading just these files keeps the lists independent of the fonts installed on the
        // machine; the count of 2 below confirms it.
        workspace_.GetFontLists().LoadFrom(fontFiles_);
        ASSERT_EQ(Fonts().GetFontCount(FontListKind::All), 2);
        ASSERT_TRUE(workspace_.GetCurrentTextFormat().SetFromFile(fontFiles_[0]));
    }
    void TearDown() override { ThePreferences().favouriteFonts.clear(); }

    CZM_TalvoFontManager& Fonts() { return workspace_.GetFontLists().Manager(); }
    CZM_TalvoSelection& Selection() { return workspace_.GetCurrentPage()->GetSelection(); }
    CZM_TalvoObjectGroupText* TextAt(int index)
    {
        return CZM_TalvoObjectGroupText::FromObject(workspace_.GetCurrentPage()->GetRoot().GetChild(index));
    }
    // With the selection cleared first, the characters become a text of their own. Clearing the
    // edit flags afterwards leaves that text selected as an object, not open for typing. A failed
    // assertion in here ends only this helper, and the calling test goes on.
    void AddSelectedText(std::u16string_view characters)
    {
        Selection().Clear();
        ASSERT_TRUE(workspace_.SetSelectedText(characters));
        Selection().ClearTextEditFlags();
    }

    static inline std::unique_ptr<marlo::test::TempDir> fontDir_;
    static inline std::vector<std::filesystem::path> fontFiles_;
    CZM_FakeWorkspace workspace_;
};

TEST_F(TextSettingsTest, SizeCommandsSetSelectedTextsAsOneStepAndAlwaysTheNewTextSize)
{
    // Zero and negative sizes are refused and leave the starting size of 1.0 in place.
    EXPECT_FALSE(workspace_.ApplyTextSize(0.0));
    EXPECT_FALSE(workspace_.ApplyTextSize(-2.0));
    EXPECT_DOUBLE_EQ(workspace_.GetCurrentTextFormat().GetSize(), 1.0);

    // Nothing selected: only the setting for new text, no undo step.
    ASSERT_TRUE(workspace_.ApplyTextSize(3.0));
    EXPECT_DOUBLE_EQ(workspace_.GetCurrentTextFormat().GetSize(), 3.0);
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), 0);

    AddSelectedText(u"ab");
    EXPECT_DOUBLE_EQ(TextAt(0)->GetGlyph(0)->GetSize(), 3.0);  // typed in the current size
    // Adding the text took a step itself, so the position is read after it. Resizing both letters
    // must then add exactly one.
    const int position = workspace_.GetUndoManager()->GetPosition();
    ASSERT_TRUE(workspace_.ApplyTextSize(10.0));
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), position + 1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_DOUBLE_EQ(TextAt(0)->GetGlyph(i)->GetSize(), 10.0);
    }
    ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
    // The text is looked up again from the page, so the check does not depend on Undo keeping the
    // same object.
    EXPECT_DOUBLE_EQ(CZM_TalvoObjectGroupText::FromObject(workspace_.GetCurrentPage()->GetRoot().GetChild(0))
                         ->GetGlyph(0)
                         ->GetSize(),
                     3.0);
}

TEST_F(TextSettingsTest, AFontChosenForSelectedTextsIsOneStepAndJoinsTheFontsInUse)
{
    RecordingListener listener;
    workspace_.GetFontLists().AddListener(listener);
    AddSelectedText(u"xy");
    ASSERT_EQ(Fonts().GetFontCount(FontListKind::InUse), 1);
    // Drops the notices that Beta's arrival caused, so that what is found below comes from the
    // font change alone.
    listener.notices.clear();

    const CZM_TalvoFont& alpha = *Fonts().GetFontAt(0, FontListKind::All);
    ASSERT_STREQ(alpha.GetName().GetText(), "Marlo Alpha Regular");
    const int position = workspace_.GetUndoManager()->GetPosition();
    workspace_.ApplyTextFont(alpha, 0, CZM_ApplyFontFlags::Undoable | CZM_ApplyFontFlags::SelectInLibrary);
    EXPECT_EQ(workspace_.GetUndoManager()->GetPosition(), position + 1);
    EXPECT_STREQ(TextAt(0)->GetGlyph(1)->GetFont().GetName().GetText(), "Marlo Alpha Regular");
    EXPECT_STREQ(workspace_.GetCurrentTextFormat().GetName().GetText(), "Marlo Alpha Regular");
    // Both glyphs now have the same font, so the setting must show one font and not a mixture.
    EXPECT_FALSE(workspace_.GetCurrentTextFormat().IsMixed(CZM_TextFormatValue::Font));
    // Beta left the fonts in use, Alpha came in; the listener heard of the change.
    ASSERT_EQ(Fonts().GetFontCount(FontListKind::InUse), 1);
    EXPECT_STREQ(Fonts().GetFontAt(0, FontListKind::InUse)->GetName().GetText(), "Marlo Alpha Regular");
    EXPECT_FALSE(listener.notices.empty());

    // Undo gives the glyphs their font back, and with it its place among the fonts in use; redo
    // takes it away again.
    const std::string beta = "Marlo Beta Regular";
    // Uses are counted per glyph, so the two letters of "xy" give 2 for the font they have and 0
    // for the other. The second round shows that the counts do not drift when the step is undone
    // and redone again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(workspace_.GetUndoManager()->Undo());
        EXPECT_EQ(Fonts().GetUseCount(beta), 2) << round;
        EXPECT_EQ(Fonts().GetUseCount("Marlo Alpha Regular"), 0) << round;
        ASSERT_TRUE(workspace_.GetUndoManager()->Redo());
        EXPECT_EQ(Fonts().GetUseCount(beta), 0) << round;
        EXPECT_EQ(Fonts().GetUseCount("Marlo Alpha Regular"), 2) << round;
    }
    // The listener is a local object while the font lists belong to the fixture and outlive it, so
    // it has to be taken off before the test ends.
    workspace_.GetFontLists().RemoveListener(listener);
}

TEST_F(TextSettingsTest, FavouritesAreSortedStoredAndReported)
{
    RecordingListener listener;
    CZM_FontLists& lists = workspace_.GetFontLists();
    lists.AddListener(listener);
    const CZM_TalvoFont& alpha = *Fonts().GetFontAt(0, FontListKind::All);
    const CZM_TalvoFont& beta = *Fonts().GetFontAt(1, FontListKind::All);

    // The results are positions in the sorted list. Beta goes in at 0, Alpha then takes 0 and
    // moves Beta to 1, which is where the removal finds it. A duplicate, a null font and a font
    // that is not in the list each give -1 and send no notice, so three are expected from six
    // calls.
    EXPECT_EQ(lists.AddFavourite(&beta), 0);
    EXPECT_EQ(lists.AddFavourite(&alpha), 0);  // sorted in before Beta
    EXPECT_EQ(lists.AddFavourite(&alpha), -1);
    EXPECT_EQ(lists.AddFavourite(nullptr), -1);
    EXPECT_EQ(lists.RemoveFavourite(beta), 1);
    EXPECT_EQ(lists.RemoveFavourite(beta), -1);
    const std::vector<Notice> expected {{'f', 0, true}, {'f', 0, true}, {'f', 1, false}};
    EXPECT_EQ(listener.notices, expected);
    ASSERT_EQ(ThePreferences().favouriteFonts.size(), 1u);
    EXPECT_STREQ(ThePreferences().favouriteFonts[0].GetText(), "Marlo Alpha Regular");

    // A stored favourite that is not installed keeps its place in the preferences.
    ThePreferences().favouriteFonts.emplace_back("Gone Font");
    (void)lists.AddFavourite(&beta);
    // Alpha, the missing font and Beta are stored. Only the two loaded fonts appear in the
    // favourites list after the reload below.
    EXPECT_EQ(ThePreferences().favouriteFonts.size(), 3u);

    // Reloading keeps the favourites and tells the listeners.
    listener.notices.clear();
    lists.Reload();
    EXPECT_EQ(Fonts().GetFontCount(FontListKind::Favourites), 2);
    // A reload is reported by a single notice, not by one for each favourite.
    EXPECT_EQ(listener.notices, (std::vector<Notice> {{'a', 0, true}}));
    lists.RemoveListener(listener);
}

TEST_F(TextSettingsTest, ACharacterFromTheCharacterMapIsTypedWithTheCurrentTool)
{
    // The request below names only a code and a font, so the vertical kind of the typed glyph has
    // to come from this tool.
    workspace_.GetDocument()->GetToolData().currentTool = CZM_ToolKind::TextVertical;
    CZM_TalvoObjectGlyph chosen;
    CZM_TalvoGlyphRequest request;
    request.code = 'Q';
    request.font = &workspace_.GetCurrentTextFormat();
    ASSERT_TRUE(chosen.BuildFromFont(request));
    const int notices = workspace_.selectionNotices;

    ASSERT_TRUE(workspace_.TypeGlyphCharacter(chosen));
    ASSERT_NE(TextAt(0), nullptr);
    EXPECT_EQ(TextAt(0)->GetGlyph(0)->GetCode(), 'Q');
    EXPECT_EQ(TextAt(0)->GetGlyph(0)->GetGlyphType(), CZM_GlyphType::Vertical);
    EXPECT_GT(workspace_.selectionNotices, notices);
}

TEST_F(TextSettingsTest, SelectedTextsLendTheirValuesToTheSettingsUnderTheArrowTool)
{
    AddSelectedText(u"ab");
    // Changes the glyphs directly, leaving the settings for new text alone. They follow only when
    // the workspace is told that the selection changed.
    Selection().SetFontSize(4.0, true, nullptr);
    (void)workspace_.OnSelectionChanged(&Selection(), 0);
    EXPECT_DOUBLE_EQ(workspace_.GetCurrentTextFormat().GetSize(), 4.0);

    // The text tool keeps the settings it has.
    workspace_.GetDocument()->GetToolData().currentTool = CZM_ToolKind::Text;
    Selection().SetFontSize(6.0, true, nullptr);
    (void)workspace_.OnSelectionChanged(&Selection(), 0);
    // The glyphs have size 6.0 by now, but the settings stay at the 4.0 taken over under the arrow
    // tool.
    EXPECT_DOUBLE_EQ(workspace_.GetCurrentTextFormat().GetSize(), 4.0);
}

TEST_F(TextSettingsTest, APastedTextIsLaidOutAsIfTypedOneCharacterAtATime)
{
    // Centring makes this a strict comparison: a line's earlier letters move as it grows. The
    // lines hold 2, 4 and 5 characters, so each is shifted by a different amount, and the last
    // line end leaves an empty line.
    workspace_.GetCurrentTextFormat().SetJustification(CZM_TextJustification::Centre);
    const std::u16string characters = u"ab\ncd e\nfghij\n";
    workspace_.GetDocument()->SetInsertionPoint(2.0, 3.0);
    ASSERT_TRUE(workspace_.SetSelectedText(characters));
    const int steps = workspace_.GetUndoManager()->GetPosition();
    EXPECT_EQ(steps, 1);

    // The fixture prepared only its own workspace, so this second one needs the same font,
    // justification and insertion point before the results can be compared.
    CZM_FakeWorkspace typed;
    ASSERT_TRUE(typed.GetCurrentTextFormat().SetFromFile(fontFiles_[0]));
    typed.GetCurrentTextFormat().SetJustification(CZM_TextJustification::Centre);
    typed.GetDocument()->SetInsertionPoint(2.0, 3.0);
    for (const char16_t c : characters) {
        ASSERT_TRUE(typed.TypeCharacter(c, CZM_ToolKind::Text));
    }
    const auto* pasted = TextAt(0);
    const auto* byHand = CZM_TalvoObjectGroupText::FromObject(typed.GetCurrentPage()->GetRoot().GetChild(0));
    ASSERT_NE(byHand, nullptr);
    ASSERT_EQ(pasted->GetGlyphCount(), byHand->GetGlyphCount());
    for (int i = 0; i < pasted->GetGlyphCount(); ++i) {
        const CZM_Bounds& a = pasted->GetGlyph(i)->GetPathList().GetTightBounds();
        const CZM_Bounds& b = byHand->GetGlyph(i)->GetPathList().GetTightBounds();
        EXPECT_NEAR(a.left, b.left, 1e-9) << i;
        EXPECT_NEAR(a.top, b.top, 1e-9) << i;
        EXPECT_NEAR(a.right, b.right, 1e-9) << i;
        EXPECT_EQ(pasted->GetGlyph(i)->GetLine(), byHand->GetGlyph(i)->GetLine()) << i;
    }
    // The loop leaves out the bottom edges, so the bottom is compared here on the box of the whole
    // text.
    const auto& whole = pasted->GetTightBox();
    const auto& wholeByHand = byHand->GetTightBox();
    EXPECT_NEAR(whole.bottom, wholeByHand.bottom, 1e-9);
    EXPECT_NEAR(whole.right, wholeByHand.right, 1e-9);
}

}  // namespace
