// CZM_TalvoRenameWorkspaceDialog: gives a saved workspace a new name. An empty name, and the name
// of any workspace (its own included), are refused with an alert.
#pragma once

#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <string_view>

class CZM_Preferences;
class CZM_WorkspaceLayout;
class QWidget;

class CZM_TalvoRenameWorkspaceDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_RENAME_WORKSPACE";
    static constexpr std::int32_t kDialogNumber = 2113;

    CZM_TalvoRenameWorkspaceDialog(CZM_Preferences& preferences, CZM_WorkspaceLayout& record);
    ~CZM_TalvoRenameWorkspaceDialog() override;

    /// Runs over the parent window: 'ok  ' or 'not!'.
    std::int32_t Run(QWidget* parent);
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_ControlEditBox name_;
    CZM_Preferences& preferences_;
    CZM_WorkspaceLayout& record_;
};
