#include "app/workspace/commands/text_commands.h"

#include "app/workspace/commands/finish_tool_edit.h"
#include "command_codes.h"
#include "document/document.h"
#include "objects/text/text_format.h"
#include "properties/dialogs/talvo_font_size_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <array>

namespace {

/// Sets the size of new text and of the selected texts as a step after a tool's open edit.
void ApplySize(CZM_TalvoWorkspaceUI& workspace, double inches)
{
    FinishToolEditKeepingTyping(workspace);
    (void)workspace.ApplyTextSize(inches);
}

/// The size the dialog asks for, inches; nothing on Cancel.
void ChooseFontSize(CZM_TalvoWorkspaceUI& workspace)
{
    const CZM_TalvoDocument* document = workspace.GetDocument();
    const int units = document != nullptr ? static_cast<int>(document->GetUnits()) : 0;
    // The dialog edits a copy: Cancel leaves the settings as they were.
    CZM_TalvoTextFormat chosen;
    chosen.CopyFrom(workspace.GetCurrentTextFormat());
    CZM_TalvoFontSizeDialog dialog(chosen, units);
    if (dialog.Run(workspace.GetMainDialog().GetWindowRef()) == DialogResult::Ok) {
        ApplySize(workspace, chosen.GetSize());
    }
}

}  // namespace

bool RegisterTextCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    const auto enabled = [host] { return CZM_CommandState {host->GetDocument() != nullptr, false}; };
    constexpr std::array<std::uint32_t, 10> kSizes {
        cmd::FontSize10In, cmd::FontSize1In, cmd::FontSize2In, cmd::FontSize3In, cmd::FontSize4In,
        cmd::FontSize5In,  cmd::FontSize6In, cmd::FontSize7In, cmd::FontSize8In, cmd::FontSize9In,
    };
    bool all = true;
    for (std::size_t i = 0; i < kSizes.size(); ++i) {
        const double inches = i == 0 ? 10.0 : static_cast<double>(i);
        all = table.Register(
                  kSizes[i], [host, inches] { ApplySize(*host, inches); }, enabled)
            && all;
    }
    all = table.Register(
              cmd::FontSizeOther, [host] { ChooseFontSize(*host); }, enabled)
        && all;
    return all;
}
