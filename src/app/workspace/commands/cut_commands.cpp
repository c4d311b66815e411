#include "app/workspace/commands/cut_commands.h"

#include "command_codes.h"
#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_ui.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <cstdint>
#include <memory>

namespace {

/// The current cutter. With none, the cutter manager opens and the command ends there: a cutter
/// added there is cut on when the user next asks for a cut, never at once.
CZM_TalvoCutter* CurrentOrManage(const CZM_CutCommandContext& context)
{
    CZM_TalvoCutter* cutter = CurrentCutter();
    if (cutter == nullptr && context.manageCutters) {
        context.manageCutters();
    }
    return cutter;
}

void CutWithCurrent(const std::shared_ptr<CZM_CutCommandContext>& context, CZM_CutCommand command)
{
    if (CZM_TalvoCutter* cutter = CurrentOrManage(*context)) {
        (void)context->flow->Cut(cutter, command);
    }
}

/// The test cut window for the current cutter: its blade and material values, and a Test Cut
/// button that stores them and sends the cutter's test through a device of the window's own,
/// closed when the window closes. OK keeps the values, Cancel puts the old ones back.
void RunTestCut(const std::shared_ptr<CZM_CutCommandContext>& context)
{
    CZM_TalvoCutter* cutter = CurrentOrManage(*context);
    if (cutter == nullptr) {
        return;
    }
    const std::unique_ptr<CZM_TalvoDevice> device = cutter->CreateDevice();
    CZM_TalvoCutterTestCutDialog dialog(context->workspace->GetDocument(), *cutter, device.get());
    (void)dialog.Run(context->workspace->GetWindowRef());
}

CZM_CommandState WhileIdle(const std::shared_ptr<CZM_CutCommandContext>& context)
{
    return {!context->flow->IsBusy(), false};
}
}  // namespace

CZM_TalvoCutter* CurrentCutter()
{
    const CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
    return list != nullptr ? list->GetCurrentCutter() : nullptr;
}

void RegisterCutCommands(CZM_CommandTable& table, CZM_CutCommandContext context)
{
    if (context.flow == nullptr) {
        return;
    }
    auto shared = std::make_shared<CZM_CutCommandContext>(std::move(context));
    const auto idle = [shared] { return WhileIdle(shared); };
    const std::pair<std::uint32_t, CZM_CutCommand> cuts[] = {
        {cmd::CutDesign, CZM_CutCommand::Cut},
        {cmd::CutterSettings, CZM_CutCommand::CutterSettingsOnly},
    };
    for (const auto& cut : cuts) {
        const CZM_CutCommand command = cut.second;
        (void)table.Register(
            cut.first, [shared, command] { CutWithCurrent(shared, command); }, idle);
    }
    if (shared->workspace != nullptr) {
        (void)table.Register(
            cmd::ToolTest, [shared] { RunTestCut(shared); }, idle);
    }
    (void)table.Register(
        cmd::ManageCutters,
        [shared] {
            if (shared->manageCutters) {
                shared->manageCutters();
            }
        },
        idle);
}
