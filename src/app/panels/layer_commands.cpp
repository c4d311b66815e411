/*
 * Fills the command table with the layer commands, each with a handler and a query for its state.
 * Most handlers look up the layers panel when they run, the arrange commands send on another
 * command, and the last two open dialogs on the workspace. The handlers and queries keep a pointer
 * to the workspace, which must outlive their registration.
 */
#include "app/panels/layer_commands.h"

#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/dialogs/talvo_send_layer_dialog.h"
#include "app/panels/talvo_layers_ui.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

using LayersAction = std::function<void(CZM_TalvoLayersUI&)>;

// False without a page as well as for a selection without leaf objects, so callers need no page
// test of their own.
bool HasSelection(const CZM_TalvoWorkspaceUI& workspace)
{
    const CZM_TalvoPage* page = workspace.GetCurrentPage();
    return page != nullptr && page->GetSelection().HasLeafObjects();
}

}  // namespace

bool RegisterLayerCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                           CZM_LayersPanelSource layers)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto onPage = [host] { return CZM_CommandState {host->GetCurrentPage() != nullptr, false}; };
    const auto onSelection = [host] { return CZM_CommandState {HasSelection(*host), false}; };
    // The outer lambda borrows `layers`, but the handler it returns takes a copy and can therefore
    // outlive this function. The panel is asked for at each run, so one that is made or replaced
    // later is found; without one the command does nothing.
    const auto panel = [&layers](LayersAction action) {
        return [layers, action = std::move(action)] {
            if (CZM_TalvoLayersUI* panel = layers()) {
                action(*panel);
            }
        };
    };
    // The arrange items of the layer menu are the Object menu's commands.
    const auto forward
        = [host](std::uint32_t target) { return [host, target] { host->SendCommand(target); }; };

    bool all = true;
    const auto add
        = [&](std::uint32_t code, CZM_CommandTable::Handler run, CZM_CommandTable::StateQuery state) {
              // Register stands on the left of && so that it runs even after an earlier code was
              // refused. With the order swapped, the first refusal would leave all later commands
              // unregistered.
              all = table.Register(code, std::move(run), std::move(state)) && all;
          };
    // Commands for the whole page need just a page; those that act on chosen layers need a
    // selection.
    add(cmd::LayerNewFolder, panel([](CZM_TalvoLayersUI& l) { l.AddLayerFolder(); }), onPage);
    add(cmd::LayerDelete, panel([](CZM_TalvoLayersUI& l) { l.DeleteSelection(); }), onSelection);
    add(cmd::LayerDuplicate, panel([](CZM_TalvoLayersUI& l) { l.DuplicateSelection(); }), onSelection);
    // The four arrange commands take their state from the selection here, not from the command
    // they send on.
    add(cmd::LayerToFront, forward(cmd::BringToFront), onSelection);
    add(cmd::LayerForward, forward(cmd::BringForward), onSelection);
    add(cmd::LayerBackward, forward(cmd::SendBackward), onSelection);
    add(cmd::LayerToBack, forward(cmd::SendToBack), onSelection);
    add(cmd::LayerShowAll, panel([](CZM_TalvoLayersUI& l) { l.SetAllVisible(true); }), onPage);
    add(cmd::LayerHideAll, panel([](CZM_TalvoLayersUI& l) { l.SetAllVisible(false); }), onPage);
    add(cmd::LayerToggleVisible, panel([](CZM_TalvoLayersUI& l) { l.ToggleAllVisible(); }), onPage);
    add(cmd::LayerLockAll, panel([](CZM_TalvoLayersUI& l) { l.SetAllLocked(true); }), onPage);
    add(cmd::LayerUnlockAll, panel([](CZM_TalvoLayersUI& l) { l.SetAllLocked(false); }), onPage);
    add(cmd::LayerToggleLocked, panel([](CZM_TalvoLayersUI& l) { l.ToggleAllLocked(); }), onPage);
    add(cmd::LayerDeleteEmptyFolders, panel([](CZM_TalvoLayersUI& l) { l.DeleteEmptyFolders(); }), onPage);
    // Goes to the workspace directly, so it works even when there is no layers panel.
    add(
        cmd::LayerProperties, [host] { ShowLayerProperties(*host, nullptr); }, onSelection);
    add(
        cmd::LayerSendToPage, [host] { RunSendLayerDialog(*host); },
        [host] {
            // Sending needs somewhere to go: with one page the command is off, with two it is on
            // if something is selected. The document is tested for null before its pages are
            // counted.
            const CZM_TalvoDocument* document = host->GetDocument();
            return CZM_CommandState {
                HasSelection(*host) && document != nullptr && document->GetPageCount() > 1, false};
        });
    return all;
}
