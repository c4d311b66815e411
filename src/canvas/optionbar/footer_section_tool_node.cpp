/*
 * Turns presses of the node tool's buttons into window commands. InitControls attaches the buttons
 * by the codes in kButtons, and OnCommand uses the place of the pressed code to pick the command
 * it sends to the workspace. Two further codes set the document's node option instead.
 */
#include "canvas/optionbar/footer_section_tool_node.h"

#include "canvas/optionbar/node_conversion_buttons.h"
#include "command_codes.h"
#include "document/document.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

namespace {

constexpr std::uint32_t kNodeOptionOff = FourCharCode("bFEn");
constexpr std::uint32_t kNodeOptionOn = FourCharCode("bFEp");

/// The buttons and the window's node commands, in the order of the node kinds' buttons.
constexpr std::array<std::uint32_t, 4> kButtons
    = {FourCharCode("bFEc"), FourCharCode("bFEu"), FourCharCode("bFEs"), FourCharCode("bFEy")};
// Entry i belongs to entry i of kButtons, so the two tables must change together.
constexpr std::array<std::uint32_t, 4> kCommands
    = {cmd::NodesToCorner, cmd::NodesToLine, cmd::NodesToSmooth, cmd::NodesToSymmetric};

}  // namespace

CZM_TalvoFooterSectionUI_ToolArrowNode::CZM_TalvoFooterSectionUI_ToolArrowNode(
    CZM_TalvoWorkspaceUI& workspace)
    : CZM_TalvoFooterSectionUI(workspace)
{ }

CZM_TalvoFooterSectionUI_ToolArrowNode::~CZM_TalvoFooterSectionUI_ToolArrowNode() = default;

bool CZM_TalvoFooterSectionUI_ToolArrowNode::InitControls()
{
    return AttachNodeConversionButtons(*this, kButtons, buttons_);
}

bool CZM_TalvoFooterSectionUI_ToolArrowNode::OnCommand(std::uint32_t command)
{
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        if (command == kButtons[i]) {
            // The workspace's own result is passed on, so its false is returned even though the
            // button was recognised.
            return Workspace().OnCommand(kCommands[i]);
        }
    }
    if (command == kNodeOptionOff || command == kNodeOptionOn) {
        // Without a document nothing is set, but the command still counts as handled.
        if (CZM_TalvoDocument* document = Workspace().GetDocument()) {
            document->GetToolData().SetNodeOption(command == kNodeOptionOn ? 1 : 0);
        }
        return true;
    }
    return false;
}
