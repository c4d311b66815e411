/*
 * Registers the font preview command and the numbered range behind the Font submenu. The preview
 * ends the tools' work and runs a dialog on the current page's selection, while a submenu item
 * goes by its index to the shared font menu object. The callbacks keep the workspace's address, so
 * it must outlive both registrations.
 */
#include "app/workspace/commands/font_commands.h"

#include "app/workspace/command_ranges.h"
#include "app/workspace/commands/finish_tool_edit.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "library/views/font_menu.h"
#include "library/views/font_preview_dialog.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>

namespace {

void ShowFontPreview(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (workspace.GetDocument() == nullptr || page == nullptr) {
        return;
    }
    // A tool in the middle of its work finishes before the texts change.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        // This ends text typing too, unlike the submenu's items, which keep the caret.
        canvas->ReleaseCurrentTools();
    }
    CZM_TalvoFontPreviewDialog dialog(workspace, &page->GetSelection());
    (void)dialog.Run();
}

}  // namespace

bool RegisterFontCommands(CZM_CommandTable& table, CZM_CommandRanges& ranges, CZM_TalvoWorkspaceUI& workspace,
                          QMenu* fontMenu)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    bool all = table.Register(
        cmd::FontPreviews, [host] { ShowFontPreview(*host); },
        [host] {
            return CZM_CommandState {host->GetCurrentPage() != nullptr, false};
        });
    // The menu lives as long as the range that runs its items.
    auto menu = std::make_shared<CZM_TalvoFontMenu>(workspace, fontMenu, CZM_CommandRanges::kFonts);
    // Add stands before the "&& all", so the range is still registered when the preview's code was
    // taken; the result is true only if both succeeded.
    all = ranges.Add(
              CZM_CommandRanges::kFonts, [menu] { return menu->GetCount(); },
              [menu, host](int index) {
                  // Runs before the font is applied, so a tool's open edit does not mix with the
                  // font change.
                  FinishToolEditKeepingTyping(*host);
                  menu->Choose(index);
              },
              CZM_CommandRanges::kFontRangeSize)
        && all;
    return all;
}
