/*
 * Lists the saved workspaces with row number and preferences index kept equal, which is how
 * SelectedRecord gets from a row to its record. Every rename or delete is followed by FillList so
 * that the two stay in step. Both act on the preferences at once, so closing with Cancel does not
 * take them back.
 */
#include "app/dialogs/talvo_manage_workspace_dialog.h"

#include "app/dialogs/talvo_rename_workspace_dialog.h"
#include "app/dialogs/workspace_name_alerts.h"
#include "foundation/preferences/preferences.h"
#include "foundation/preferences/workspace_layout.h"
#include "foundation/strings/string.h"
#include "ui/base/four_char_code.h"
#include "workspace/workspace_ui.h"

#include <string>

#include "string_ids/panels.h"

namespace {
constexpr std::uint32_t kList = FourCharCode("lvWn");
constexpr std::uint32_t kRename = FourCharCode("bWrn");
constexpr std::uint32_t kDelete = FourCharCode("bWdl");
constexpr int kColumnWidth = 410;

/// The first bytes of a name that fit, never cutting a character in two.
std::string ShownName(std::string_view name, std::size_t limit)
{
    return std::string(TruncateUtf8(name, limit));
}
}  // namespace

CZM_TalvoManageWorkspaceDialog::CZM_TalvoManageWorkspaceDialog(CZM_TalvoWorkspaceUI& window,
                                                               CZM_Preferences& preferences)
    : window_(window)
    , preferences_(preferences)
{ }

CZM_TalvoManageWorkspaceDialog::~CZM_TalvoManageWorkspaceDialog() = default;

std::int32_t CZM_TalvoManageWorkspaceDialog::Run()
{
    return DoModal(kWindowName, window_.GetWindowRef(), kDialogNumber);
}

bool CZM_TalvoManageWorkspaceDialog::OnInitDialog()
{
    AttachControl(kList, list_);
    AttachControl(kRename, rename_);
    AttachControl(kDelete, delete_);
    rename_.Enable(false);
    delete_.Enable(false);
    ZM_LVCOLUMN column;
    column.mask = ZM_LVCOLUMN::kTitle | ZM_LVCOLUMN::kWidth;
    column.width = kColumnWidth;
    column.title = CZM_String(strings::WorkspaceListColumn);
    list_.InsertColumn(0, column);
    // The list also reports through its own command in OnCommand. Both ways only work out the
    // button states again, so getting both does no harm.
    list_.SelectionChangedEvent().Subscribe([this](CZM_ControlListView*) { EnableButtons(); });
    FillList();
    return true;
}

void CZM_TalvoManageWorkspaceDialog::FillList()
{
    list_.DeleteAllItems();
    // There is no count to ask for: the walk ends at the first index that has no record.
    for (std::ptrdiff_t index = 0; CZM_WorkspaceLayout* record = preferences_.GetWorkspaceLayout(index);
         ++index) {
        // The row's text points into this string, so it has to stay alive until AddRow returns.
        const std::string shown = ShownName(std::string_view(record->name), kShownNameBytes);
        ZM_LVITEM item;
        item.mask = ZM_LVITEM::kText | ZM_LVITEM::kParam;
        item.row = int(index);
        item.text = shown.c_str();
        item.param = int(index);
        list_.AddRow(item);
    }
}

CZM_WorkspaceLayout* CZM_TalvoManageWorkspaceDialog::SelectedRecord() const
{
    const int row = list_.GetSelectedRow();
    // A negative row means that nothing is selected.
    return row >= 0 ? preferences_.GetWorkspaceLayout(row) : nullptr;
}

void CZM_TalvoManageWorkspaceDialog::EnableButtons()
{
    const bool chosen = SelectedRecord() != nullptr;
    rename_.Enable(chosen);
    delete_.Enable(chosen);
}

bool CZM_TalvoManageWorkspaceDialog::OnCommand(std::uint32_t command)
{
    if (command == kList) {
        EnableButtons();
        return true;
    }
    if (command == kRename) {
        if (CZM_WorkspaceLayout* record = SelectedRecord()) {
            // FillList deletes every row and the selection with them, so the row is noted first. A
            // rename changes neither order nor number, so the same row is still the same
            // workspace.
            const int row = list_.GetSelectedRow();
            CZM_TalvoRenameWorkspaceDialog rename(preferences_, *record);
            if (rename.Run(GetWindowRef()) == DialogResult::Ok) {
                FillList();
                list_.SetSelection(row, true);
                EnableButtons();
            }
        }
        return true;
    }
    if (command == kDelete) {
        if (CZM_WorkspaceLayout* record = SelectedRecord()) {
            // The question gets the whole name, not the cut one shown in the list.
            const std::string name(std::string_view(record->name));
            if (AskDeleteWorkspace(GetWindowRef(), name.c_str())) {
                // The record is not used after this. Later workspaces move up, so after deleting
                // index 1 the former index 2 is found at 1, and the rows must be rebuilt.
                preferences_.RemoveWorkspaceLayout(record);
                FillList();
                rename_.Enable(false);
                delete_.Enable(false);
            }
        }
        return true;
    }
    if (command == CommonCommand::Ok || command == CommonCommand::Cancel) {
        EndDialog(std::int32_t(command));
        return true;
    }
    return false;
}
