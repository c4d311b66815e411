// CZM_TalvoSaveWorkspaceDialog: names a new saved workspace. An empty name is refused; the name of
// an existing workspace is taken only after the user agrees to replace it. The main window then
// captures its arrangement into the record and adds it to the preferences.
#pragma once

#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <string_view>

class CZM_Preferences;
class CZM_TalvoWorkspaceUI;
class CZM_WorkspaceLayout;

class CZM_TalvoSaveWorkspaceDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_SAVE_WORKSPACE";
    static constexpr std::int32_t kDialogNumber = 2111;

    /// `record` is the new workspace being named; the caller owns it.
    CZM_TalvoSaveWorkspaceDialog(CZM_TalvoWorkspaceUI& window, CZM_Preferences& preferences,
                                 CZM_WorkspaceLayout& record);
    ~CZM_TalvoSaveWorkspaceDialog() override;

    /// Runs over the main window: 'ok  ' or 'not!'.
    std::int32_t Run();
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_ControlEditBox name_;
    CZM_TalvoWorkspaceUI& window_;
    CZM_Preferences& preferences_;
    CZM_WorkspaceLayout& record_;
};
