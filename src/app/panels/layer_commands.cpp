#include "app/panels/layer_commands.h"

#include "app/dialogs/talvo_layer_properties_dialog.h"
#include "app/dialogs/talvo_send_layer_dialog.h"
#include "app/panels/talvo_layers_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

namespace {

using LayersAction = std::function<void(CZM_TalvoLayersUI&)>;

bool HasSelection(const CZM_TalvoWorkspaceUI& workspace)
{
    const CZM_TalvoPage* page = workspace.GetCurrentPage();
    return page != nullptr && page->GetSelection().CountLeafObjects() > 0;
}

}  // namespace

bool RegisterLayerCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace,
                           CZM_LayersPanelSource layers)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto onPage = [host] { return CZM_CommandState {host->GetCurrentPage() != nullptr, false}; };
    const auto onSelection = [host] { return CZM_CommandState {HasSelection(*host), false}; };
    const auto panel = [&layers](LayersAction action) {
        return [layers, action = std::move(action)] {
            if (CZM_TalvoLayersUI* panel = layers()) {
                action(*panel);
            }
        };
    };
    // The arrange items of the layer menu are the Object menu's commands.
    const auto forward = [host](const char(&code)[5]) {
        const std::uint32_t target = FourCharCode(code);
        return [host, target] { host->SendCommand(target); };
    };

    bool all = true;
    const auto add
        = [&](const char(&code)[5], CZM_CommandTable::Handler run, CZM_CommandTable::StateQuery state) {
              all = table.Register(FourCharCode(code), std::move(run), std::move(state)) && all;
          };
    add("mLyf", panel([](CZM_TalvoLayersUI& l) { l.AddLayerFolder(); }), onPage);
    add("mLyd", panel([](CZM_TalvoLayersUI& l) { l.DeleteSelection(); }), onSelection);
    add("mLyc", panel([](CZM_TalvoLayersUI& l) { l.DuplicateSelection(); }), onSelection);
    add("mLy0", forward("mOaF"), onSelection);
    add("mLy1", forward("mOaf"), onSelection);
    add("mLy2", forward("mOab"), onSelection);
    add("mLy3", forward("mOaB"), onSelection);
    add("mLsw", panel([](CZM_TalvoLayersUI& l) { l.SetAllVisible(true); }), onPage);
    add("mLhd", panel([](CZM_TalvoLayersUI& l) { l.SetAllVisible(false); }), onPage);
    add("mLvt", panel([](CZM_TalvoLayersUI& l) { l.ToggleAllVisible(); }), onPage);
    add("mLlk", panel([](CZM_TalvoLayersUI& l) { l.SetAllLocked(true); }), onPage);
    add("mLun", panel([](CZM_TalvoLayersUI& l) { l.SetAllLocked(false); }), onPage);
    add("mLlt", panel([](CZM_TalvoLayersUI& l) { l.ToggleAllLocked(); }), onPage);
    add("mLxE", panel([](CZM_TalvoLayersUI& l) { l.DeleteEmptyFolders(); }), onPage);
    add(
        "mLyp", [host] { ShowLayerProperties(*host, nullptr); }, onSelection);
    add(
        "mLyv", [host] { RunSendLayerDialog(*host); },
        [host] {
            const CZM_TalvoDocument* document = host->GetDocument();
            return CZM_CommandState {
                HasSelection(*host) && document != nullptr && document->GetPageCount() > 1, false};
        });
    return all;
}
