#include "app/workspace/commands/decoration_commands.h"

#include "canvas/view/control_mat_ui.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/talvo_line_fill_dialog.h"
#include "properties/dialogs/talvo_pierce_dialog.h"
#include "properties/dialogs/talvo_rhinestone_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

template <typename Dialog> void RunDecorationDialog(CZM_TalvoWorkspaceUI& workspace)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    // A tool in the middle of its work finishes before the decoration is built.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    Dialog dialog(workspace);
    (void)dialog.Run();
}

}  // namespace

bool RegisterDecorationCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = [host] {
        const CZM_TalvoPage* page = host->GetCurrentPage();
        return CZM_CommandState {page != nullptr && !page->GetSelection().IsEmpty(), false};
    };
    bool all = table.Register(
        FourCharCode("mOrh"), [host] { RunDecorationDialog<CZM_TalvoRhinestoneDialog>(*host); },
        hasSelection);
    all = table.Register(
              FourCharCode("mOlf"), [host] { RunDecorationDialog<CZM_TalvoLineFillDialog>(*host); },
              hasSelection)
        && all;
    return table.Register(
               FourCharCode("mOpc"), [host] { RunDecorationDialog<CZM_TalvoPierceDialog>(*host); },
               hasSelection)
        && all;
}
