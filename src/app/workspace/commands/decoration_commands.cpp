/*
 * Registers three dialog commands that share one path. RunDecorationDialog makes sure there is a
 * document and a page, ends the work of the current tool, then calls the factory it was given and
 * shows the dialog that comes back. The commands differ only in their code and their factory.
 */
#include "app/workspace/commands/decoration_commands.h"

#include "app/workspace/dialog_factories.h"
#include "canvas/view/control_mat_ui.h"
#include "command_codes.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "properties/dialogs/talvo_line_fill_dialog.h"
#include "properties/dialogs/talvo_pierce_dialog.h"
#include "properties/dialogs/talvo_rhinestone_dialog.h"
#include "workspace/command_states.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>

namespace {

/// Runs the dialog that `make` builds over the current page's selection.
template <typename Factory> void RunDecorationDialog(CZM_TalvoWorkspaceUI& workspace, Factory make)
{
    if (workspace.GetDocument() == nullptr || workspace.GetCurrentPage() == nullptr) {
        return;
    }
    // A tool in the middle of its work finishes before the decoration is built.
    if (CZM_TalvoControlMatUI* canvas = workspace.GetMatControl()) {
        canvas->ReleaseCurrentTools();
    }
    // The factory runs only here, so a dialog that reads the selection in its constructor sees it
    // as the tools left it.
    ShowDialog(make(workspace));
}

/// Builds a decoration dialog that only this command opens.
template <typename Dialog> std::unique_ptr<Dialog> NewDecorationDialog(CZM_TalvoWorkspaceUI& workspace)
{
    // A dialog type used here needs a constructor that takes the workspace.
    return std::make_unique<Dialog>(workspace);
}

}  // namespace

bool RegisterDecorationCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto hasSelection = WhenSomethingIsSelected(*host);
    bool all = table.Register(
        cmd::Rhinestone, [host] { RunDecorationDialog(*host, NewRhinestoneDialog); }, hasSelection);
    // Register stands before the && so that it always runs: if the Rhinestone code is taken, Line
    // Fill and Pierce are still registered and the result is false.
    all = table.Register(
              cmd::LineFill,
              [host] { RunDecorationDialog(*host, NewDecorationDialog<CZM_TalvoLineFillDialog>); },
              hasSelection)
        && all;
    return table.Register(
               cmd::Pierce,
               [host] { RunDecorationDialog(*host, NewDecorationDialog<CZM_TalvoPierceDialog>); },
               hasSelection)
        && all;
}
