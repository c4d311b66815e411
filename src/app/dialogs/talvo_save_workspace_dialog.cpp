/*
 * Reads the typed name straight into the caller's record and checks it there, closing with Ok only
 * for a name that is accepted. A refused name stays in the record when the user then cancels, so
 * the record's name counts only after Run answers 'ok  '.
 */
#include "app/dialogs/talvo_save_workspace_dialog.h"

#include "app/dialogs/workspace_name_alerts.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

namespace {
constexpr std::uint32_t kName = FourCharCode("eNam");
}  // namespace

CZM_TalvoSaveWorkspaceDialog::CZM_TalvoSaveWorkspaceDialog(CZM_TalvoWorkspaceUI& window,
                                                           CZM_Preferences& preferences,
                                                           CZM_WorkspaceLayout& record)
    : window_(window)
    , preferences_(preferences)
    , record_(record)
{ }

CZM_TalvoSaveWorkspaceDialog::~CZM_TalvoSaveWorkspaceDialog() = default;

std::int32_t CZM_TalvoSaveWorkspaceDialog::Run()
{
    return DoModal(kWindowName, window_.GetWindowRef(), kDialogNumber);
}

bool CZM_TalvoSaveWorkspaceDialog::OnInitDialog()
{
    AttachControl(kName, name_);
    name_.SetTextString(record_.name, true);
    name_.SelectAll();
    SetFocusControl(kName);
    return true;
}

bool CZM_TalvoSaveWorkspaceDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command != CommonCommand::Ok) {
        return false;
    }
    name_.GetText(record_.name);
    if (std::string_view(record_.name).empty()) {
        AlertEmptyWorkspaceName(GetWindowRef());
        return true;
    }
    // The new record joins the preferences only after the dialog, so a match here is another
    // workspace. Agreeing replaces nothing yet; declining leaves the dialog open for a different
    // name.
    if (preferences_.FindWorkspaceLayout(std::string_view(record_.name)) != nullptr) {
        if (!AskReplaceWorkspace(GetWindowRef())) {
            return true;
        }
        record_.savedByUser = true;
    }
    EndDialog(DialogResult::Ok);
    return true;
}
