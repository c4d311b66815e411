/*
 * Types two texts in one font through the main window, removes one with Delete and the other with
 * Cut, then walks the undo history back and forth. After each step it compares the names listed as
 * in use with those taken right after typing. The steps depend on their order, since each undo or
 * redo acts on the history left by the one before.
 */
#include "app/shell/main_window_fixture.h"
#include "app/workspace/document_session.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "objects/text/font_manager.h"
#include "workspace/font_lists.h"

#include "command_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using marlo::test::WindowFixture;

struct HeardChanges final : CZM_FontListListener {
    void OnFavouriteFontsChanged(std::int32_t, bool) override { }
    void OnDocumentFontsChanged(std::int32_t, bool) override { ++told; }
    void OnRecentFontsChanged(std::int32_t, bool) override { }
    void OnFontsReloaded() override { }
    // Counts document font changes alone; the test sets it to zero before the step it watches.
    int told = 0;
};

// Copies the names into strings of its own, so a result taken earlier can still be compared after
// the font list has changed.
std::vector<std::string> InUse(CZM_FontLists& lists)
{
    std::vector<std::string> names;
    for (const auto& font : lists.Manager().GetFontList(FontListKind::InUse))
        names.emplace_back(std::string_view(font->GetName()));
    return names;
}

void TypeText(WindowFixture& f, const char* text)
{
    f.window.GetCurrentPage()->DeselectAll();
    f.window.SelectToolById(CZM_ToolKind::Text);
    for (const char* c = text; *c != '\0'; ++c)
        ASSERT_TRUE(f.window.TypeCharacter(static_cast<std::uint16_t>(*c), CZM_ToolKind::Text));
    f.window.SelectToolById(CZM_ToolKind::Arrow);
}

// Clears the selection first, so that the Delete or Cut that follows takes this one layer and no
// other.
void SelectOnly(CZM_TalvoPage& page, int layer)
{
    page.DeselectAll();
    page.GetSelection().Add(page.GetRoot().GetChild(layer), false, false);
}

// A font stays in use while any text on the pages has a glyph in it, whichever way the texts go
// (Delete, Cut) and come back (Undo), and the font list hears each change.
TEST(FontsInUse, DeletedTextsCountTheirFontOutAndUndoCountsItBackIn)
{
    WindowFixture f;
    CZM_FontLists& lists = f.window.GetFontLists();
    HeardChanges heard;
    lists.AddListener(heard);
    TypeText(f, "ab");
    TypeText(f, "c");
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    ASSERT_EQ(page.GetRoot().GetChildCount(), 2);
    const std::vector<std::string> typed = InUse(lists);
    ASSERT_EQ(typed.size(), 1u);

    SelectOnly(page, 0);
    ASSERT_TRUE(f.window.DeleteSelection());
    EXPECT_EQ(InUse(lists), typed) << "the other text still uses the font";

    // With "ab" deleted, "c" has moved down to index 0.
    SelectOnly(page, 0);
    heard.told = 0;
    (void)f.window.OnCommand(cmd::Cut);
    ASSERT_EQ(page.GetRoot().GetChildCount(), 0);
    EXPECT_TRUE(InUse(lists).empty());
    EXPECT_GT(heard.told, 0);

    // The first undo brings back "c", the second "ab": 2 + 1 glyphs make 3 uses. The second round
    // would show uses that pile up or get lost when steps are repeated.
    for (int round = 0; round < 2; ++round) {
        (void)f.window.OnCommand(cmd::Undo);
        EXPECT_EQ(InUse(lists), typed) << "the cut text is back";
        (void)f.window.OnCommand(cmd::Undo);
        ASSERT_EQ(page.GetRoot().GetChildCount(), 2);
        EXPECT_EQ(lists.Manager().GetUseCount(typed.front()), 3) << "one use per glyph, as when typed";
        (void)f.window.OnCommand(cmd::Redo);
        (void)f.window.OnCommand(cmd::Redo);
        EXPECT_TRUE(InUse(lists).empty()) << round;
    }
    // Undoing the typing itself takes the glyphs' uses back out.
    for (int step = 0; step < 2; ++step)
        (void)f.window.OnCommand(cmd::Undo);
    // Typing may take any number of undo steps, so this runs until the page is empty; CanUndo ends
    // the loop if the history runs out first.
    while (f.window.Session().CanUndo() && page.GetRoot().GetChildCount() > 0)
        (void)f.window.OnCommand(cmd::Undo);
    EXPECT_EQ(page.GetRoot().GetChildCount(), 0);
    EXPECT_TRUE(InUse(lists).empty());
    // The listener is a local destroyed before the window fixture, so it leaves the list while
    // both still exist.
    lists.RemoveListener(heard);
}

}  // namespace
