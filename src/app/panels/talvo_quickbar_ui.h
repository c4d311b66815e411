// CZM_TalvoQuickbarUI: the strip of icon buttons along the top of the main window (new, open,
// save, cut, copy, paste, undo, redo, import, trace, library, preview, cutter). It is a pane of
// its own window file put in place of a placeholder of the main window. A click on a button sends
// the button's code to the workspace exactly as the menu item with that code would.
#pragma once

#include "app/panels/talvo_quickbar_button.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <string_view>

class CZM_TalvoWorkspaceUI;

class CZM_TalvoQuickbarUI : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_QUICKBAR_RIVNO";
    static constexpr std::int32_t kDialogNumber = 2972;

    explicit CZM_TalvoQuickbarUI(CZM_TalvoWorkspaceUI& owner);
    ~CZM_TalvoQuickbarUI() override;

    bool PreTranslateEvent(QEvent*) override { return false; }
    /// Loads the buttons' pictures and binds the thirteen buttons.
    bool InitControls() override;
    bool OnInitDialog() override;
    bool Close() override { return false; }
    bool OnDraw() override { return false; }
    bool OnDrawPane() override;
    /// Every command goes to the workspace.
    bool OnCommand(std::uint32_t command) override;

    /// Enables or disables every button but New and Open.
    bool EnableButtons(bool enabled);
    /// Cuts the pane out of its window and puts it where the main window's placeholder 'vhQb' is.
    bool Embed();

    CZM_TalvoQuickbarButton& GetNewButton() { return buttons_[0]; }
    CZM_TalvoQuickbarButton& GetOpenButton() { return buttons_[1]; }
    CZM_TalvoQuickbarButton& GetSaveButton() { return buttons_[2]; }
    CZM_TalvoQuickbarButton& GetCutButton() { return buttons_[3]; }
    CZM_TalvoQuickbarButton& GetCopyButton() { return buttons_[4]; }
    CZM_TalvoQuickbarButton& GetPasteButton() { return buttons_[5]; }
    CZM_TalvoQuickbarButton& GetUndoButton() { return buttons_[7]; }
    CZM_TalvoQuickbarButton& GetRedoButton() { return buttons_[8]; }
    CZM_TalvoQuickbarButton& GetImportButton() { return buttons_[9]; }
    CZM_TalvoQuickbarButton& GetCutterButton() { return buttons_[14]; }

private:
    CZM_TalvoWorkspaceUI& owner_;
    // In this order: new, open, save, cut, copy, paste, spare, undo, redo, import, trace, library,
    // spare, preview, cutter, spare. The spares are bound to nothing.
    std::array<CZM_TalvoQuickbarButton, 16> buttons_;
};

/// Paints a bar of the main window: a grey ground with a one-pixel bevel (the quick bar and the
/// status bar share it).
void PaintPanelBar(QWidget& view);
