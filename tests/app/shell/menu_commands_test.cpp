// Menu items of the real main window, given as the menu bar gives them: what each one changes in
// the document.
#include "app/shell/main_window_fixture.h"
#include "app/workspace/document_session.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/tool_data.h"
#include "objects/object_fixtures.h"

#include <gtest/gtest.h>

#include <string_view>

namespace {

using marlo::test::WindowFixture;

// MakeRect takes document units, so inches are multiplied by this; GetLeft is compared with plain
// inches further down.
constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

// Puts a one inch square on the page with its left edge at `left` inches, so lefts of 1, 3 and 5
// leave an inch between neighbours. It neither selects the square nor goes through a window
// command.
CZM_TalvoObject& AddRect(CZM_TalvoPage& page, double left)
{
    auto rect = marlo::test::MakeRect(left * kInch, kInch, (left + 1) * kInch, 2 * kInch);
    // Bound before the move, which leaves `rect` null.
    CZM_TalvoObject& added = *rect;
    EXPECT_TRUE(page.AddLayer(std::move(rect), CZM_LayerFlags::None, nullptr));
    return added;
}

TEST(MenuCommands, DeleteRemovesTheSelectedObjectsThroughTheCanvasAsOneStep)
{
    WindowFixture f;
    f.window.SelectToolById(CZM_ToolKind::Arrow);
    CZM_TalvoPage& page = *f.window.GetCurrentPage();
    CZM_TalvoObject& first = AddRect(page, 1);
    CZM_TalvoObject& second = AddRect(page, 3);
    AddRect(page, 5);
    page.GetSelection().Add(&first, false, false);
    page.GetSelection().Add(&second, false, false);

    ASSERT_TRUE(f.window.OnCommand(cmd::Delete));
    ASSERT_EQ(page.GetRoot().GetChildCount(), 1);
    EXPECT_NEAR(page.GetRoot().GetChild(0)->GetLeft(), 5.0, 1e-6);
    EXPECT_EQ(std::string_view(f.window.Session().GetUndoTitle()), "Undo (Delete)");

    ASSERT_TRUE(f.window.OnCommand(cmd::Undo));
    EXPECT_EQ(page.GetRoot().GetChildCount(), 3) << "one undo brings both back";
    // Nothing else is left to undo, so the squares added straight to the page made no step of
    // their own.
    EXPECT_FALSE(f.window.Session().CanUndo());
}

}  // namespace
