// CZM_TalvoToolsDialog: the tools palette as a window of the workspace, built on the palette logic.
// The docked tools panel of the main window is one of these, cut out of the palette's window file.
#pragma once

#include "canvas/palette/talvo_tools_ui.h"

#include <string_view>

class CZM_TalvoToolsDialog : public CZM_TalvoToolsUI {
public:
    static constexpr std::string_view kWindowName = "IDD_TOOLS2";
    static constexpr std::int32_t kDialogNumber = 2101;

    explicit CZM_TalvoToolsDialog(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoToolsDialog() override;

    bool PreTranslateEvent(QEvent*) override { return false; }
    /// The text button's own signature stops here, so it never reaches the workspace as a command.
    bool OnCommand(std::uint32_t command) override;
    bool OnMouseMove(int, int, std::uint32_t) override { return false; }
};
