/*
 * Offers fixed text sizes and a dialog for other sizes, both ending in ApplySize. A fixed size is
 * known by its slot, the position of its code in FontSizeCommands, and the same slot picks the
 * length from MenuTextSizes. The label and the action both go by that slot, so the two lists must
 * keep the same length and order. Units are read from the document when a command runs, not when
 * it is registered.
 */
#include "app/workspace/commands/text_commands.h"

#include "app/workspace/commands/finish_tool_edit.h"
#include "command_codes.h"
#include "document/document.h"
#include "document/length_format.h"
#include "objects/text/text_format.h"
#include "properties/dialogs/talvo_font_size_dialog.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <algorithm>
#include <array>

namespace {

/// Sets the size of new text and of the selected texts as a step after a tool's open edit.
void ApplySize(CZM_TalvoWorkspaceUI& workspace, double inches)
{
    // Has to come before the size changes, or the open edit and the new size would not be separate
    // steps.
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
    // Starting from the current format makes the dialog open with the size now in use.
    chosen.CopyFrom(workspace.GetCurrentTextFormat());
    CZM_TalvoFontSizeDialog dialog(chosen, units);
    // Only Ok passes the size on, and only the size: nothing else in the edited copy reaches the
    // workspace.
    if (dialog.Run(workspace.GetMainDialog().GetWindowRef()) == DialogResult::Ok) {
        ApplySize(workspace, chosen.GetSize());
    }
}

}  // namespace

std::span<const std::uint32_t> FontSizeCommands()
{
    // The order matters, since an index here is also an index into MenuTextSizes: FontSize3In sits
    // at index 2 and so takes the third size, 3 inches in a document set to inches. The array is
    // static because the returned span points into it.
    static constexpr std::array<std::uint32_t, 10> kSizes {
        cmd::FontSize1In, cmd::FontSize2In, cmd::FontSize3In, cmd::FontSize4In, cmd::FontSize5In,
        cmd::FontSize6In, cmd::FontSize7In, cmd::FontSize8In, cmd::FontSize9In, cmd::FontSize10In,
    };
    return kSizes;
}

std::optional<std::string> FontSizeLabel(std::uint32_t command, CZM_DisplayUnits units)
{
    const std::span<const std::uint32_t> sizes = FontSizeCommands();
    const auto found = std::find(sizes.begin(), sizes.end(), command);
    if (found == sizes.end())
        return std::nullopt;
    // The distance from the start of the list is the slot, so the first code gives 0 and the last
    // one 9.
    return FormatLength(MenuTextSizes(units)[std::size_t(found - sizes.begin())], units);
}

bool RegisterTextCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoWorkspaceUI* host = &workspace;
    // One state function serves the fixed sizes and the dialog command alike; it asks for a
    // document, not for a selection, because the size also applies to new text.
    const auto enabled = [host] { return CZM_CommandState {host->GetDocument() != nullptr, false}; };
    bool all = true;
    const std::span<const std::uint32_t> sizes = FontSizeCommands();
    for (std::size_t slot = 0; slot < sizes.size(); ++slot) {
        // Registering before the && keeps the loop going when a code is taken; the failure is
        // remembered in the result.
        all = table.Register(
                  sizes[slot],
                  [host, slot] {
                      const CZM_TalvoDocument* document = host->GetDocument();
                      // Looked up on each run, so the same command follows a change of the
                      // document's units; inches stand in when there is no document.
                      const auto units
                          = document != nullptr ? document->GetUnits() : CZM_DisplayUnits::Inches;
                      ApplySize(*host, MenuTextSizes(units)[slot]);
                  },
                  enabled)
            && all;
    }
    all = table.Register(
              cmd::FontSizeOther, [host] { ChooseFontSize(*host); }, enabled)
        && all;
    return all;
}
