// CZM_TalvoManageWorkspaceDialog: lists the saved workspaces, renames one or deletes one after
// asking. The main window rebuilds its workspaces menu afterwards, whatever the answer.
#pragma once

#include "ui/controls/control_button.h"
#include "ui/controls/control_list_view.h"
#include "ui/dialogs/dialog.h"

#include <string_view>

class CZM_Preferences;
class CZM_TalvoWorkspaceUI;
class CZM_WorkspaceLayout;

class CZM_TalvoManageWorkspaceDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_MANAGE_WORKSPACE";
    static constexpr std::int32_t kDialogNumber = 2112;
    /// Names longer than this are cut in the list (the record keeps them whole).
    static constexpr std::size_t kShownNameBytes = 255;

    CZM_TalvoManageWorkspaceDialog(CZM_TalvoWorkspaceUI& window, CZM_Preferences& preferences);
    ~CZM_TalvoManageWorkspaceDialog() override;

    /// Runs over the main window: 'ok  ' or 'not!'.
    std::int32_t Run();
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// One row per saved workspace, in list order.
    void FillList();

private:
    /// The workspace of the selected row, or null.
    CZM_WorkspaceLayout* SelectedRecord() const;
    void EnableButtons();

    CZM_ControlListView list_;
    CZM_ControlButton rename_;
    CZM_ControlButton delete_;
    CZM_TalvoWorkspaceUI& window_;
    CZM_Preferences& preferences_;
};
