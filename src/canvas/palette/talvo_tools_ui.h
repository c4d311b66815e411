// CZM_TalvoToolsUI: the logic of the tools palette. It owns the nineteen tool buttons, binds
// seventeen of them to the buttons of its window (the zoom-out and crop buttons have no place of
// their own: zoom out is reached from the keyboard, crop from the knife button), keeps which one is
// active and maps tool kinds to buttons, so that a tool chosen anywhere shows in the palette.
#pragma once

#include "canvas/palette/talvo_tools_button.h"
#include "document/tool_data.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoToolsUI : public CZM_Dialog {
public:
    static constexpr std::size_t kButtonCount = 19;

    explicit CZM_TalvoToolsUI(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoToolsUI() override;

    /// Binds the buttons to their controls and gives them their tool tips; true when every bound
    /// control was found.
    bool InitControls() override;
    bool OnInitDialog() override;

    /// Shows the tool as the palette's: deselects the active button, selects the button of the
    /// kind with that variant and makes it active. The workspace is not told.
    void ActivateToolButton(CZM_ToolKind kind);
    void EnableButtons(bool enabled);
    /// A button the user pressed: the previous one is deselected, the workspace switches to the
    /// new button's current tool, and the new button becomes the active one.
    virtual void SetActiveButton(CZM_TalvoToolsButton* button);

    CZM_TalvoToolsButton* GetActiveButton() const { return active_; }
    CZM_TalvoToolsButton& GetArrowButton() { return buttons_[0]; }
    CZM_TalvoToolsButton& GetNodeButton() { return buttons_[1]; }
    /// The button that shows the kind (several kinds share the text, shape and knife buttons).
    CZM_TalvoToolsButton& GetButtonForTool(CZM_ToolKind kind);
    /// The button built for exactly this kind, or null.
    CZM_TalvoToolsButton* FindButton(CZM_ToolKind kind);
    CZM_TalvoWorkspaceUI& GetWorkspace() const { return workspace_; }

private:
    CZM_TalvoWorkspaceUI& workspace_;
    std::array<CZM_TalvoToolsButton, kButtonCount> buttons_;
    CZM_TalvoToolsButton* active_ = nullptr;
};
