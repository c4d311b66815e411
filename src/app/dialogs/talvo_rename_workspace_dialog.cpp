/*
 * Puts the record's name into an edit box and writes the new one back only when both checks in
 * OnCommand pass. Cancel or a refused name therefore leaves the caller's record as it was.
 */
#include "app/dialogs/talvo_rename_workspace_dialog.h"

#include "app/dialogs/workspace_name_alerts.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "ui/base/four_char_code.h"

namespace {
constexpr std::uint32_t kName = FourCharCode("eNam");
}  // namespace

CZM_TalvoRenameWorkspaceDialog::CZM_TalvoRenameWorkspaceDialog(CZM_Preferences& preferences,
                                                               CZM_WorkspaceLayout& record)
    : preferences_(preferences)
    , record_(record)
{ }

CZM_TalvoRenameWorkspaceDialog::~CZM_TalvoRenameWorkspaceDialog() = default;

std::int32_t CZM_TalvoRenameWorkspaceDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoRenameWorkspaceDialog::OnInitDialog()
{
    AttachControl(kName, name_);
    name_.SetTextString(record_.name, true);
    name_.SelectAll();
    SetFocusControl(kName);
    return true;
}

bool CZM_TalvoRenameWorkspaceDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command != CommonCommand::Ok) {
        return false;
    }
    // Read into a local, so that the record keeps its old name during the lookup. This is also why
    // an unchanged name counts as taken: the lookup finds the record itself.
    CZM_String name;
    name_.GetText(name);
    if (std::string_view(name).empty()) {
        AlertEmptyWorkspaceName(GetWindowRef());
    } else if (preferences_.FindWorkspaceLayout(std::string_view(name)) != nullptr) {
        AlertWorkspaceNameTaken(GetWindowRef());
    } else {
        record_.name = name;
        record_.savedByUser = true;
        EndDialog(DialogResult::Ok);
    }
    // After an alert the dialog stays open with the typed text, and the command still counts as
    // handled.
    return true;
}
