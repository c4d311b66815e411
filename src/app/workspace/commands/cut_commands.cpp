#include "app/workspace/commands/cut_commands.h"

#include "command_codes.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/flow/cut_ui.h"
#include "workspace/command_table.h"

#include <cstdint>
#include <memory>

namespace {

/// Hands the current cutter to the flow. With none, the cutter manager opens first, and the cut
/// goes on with the cutter the user added there; closing it without adding one ends the command.
void CutWithCurrent(const std::shared_ptr<CZM_CutCommandContext>& context, CZM_CutCommand command)
{
    CZM_TalvoCutter* cutter = CurrentCutter();
    if (cutter == nullptr && context->manageCutters) {
        context->manageCutters();
        cutter = CurrentCutter();
    }
    if (cutter != nullptr) {
        (void)context->flow->Cut(cutter, command);
    }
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
        {cmd::LaserPass, CZM_CutCommand::LaserPass},
        {cmd::CutterSettings, CZM_CutCommand::CutterSettingsOnly},
    };
    for (const auto& cut : cuts) {
        const CZM_CutCommand command = cut.second;
        (void)table.Register(
            cut.first, [shared, command] { CutWithCurrent(shared, command); }, idle);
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
