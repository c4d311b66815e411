#include "ui/dialogs/talvo_rename_dialog.h"

#include "ui/base/four_char_code.h"

namespace {
constexpr std::uint32_t kLabel = FourCharCode("sNam");
constexpr std::uint32_t kField = FourCharCode("eNam");
}  // namespace

CZM_TalvoRenameDialog::CZM_TalvoRenameDialog(CZM_TalvoRenameDialogParams& params)
    : params_(params)
{ }

CZM_TalvoRenameDialog::~CZM_TalvoRenameDialog() = default;

std::int32_t CZM_TalvoRenameDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoRenameDialog::OnInitDialog()
{
    SetTitleById(params_.titleId);
    AttachControl(kLabel, label_);
    AttachControl(kField, field_);
    label_.SetTextById(params_.labelId, true);
    field_.SetTextString(params_.text, true);
    field_.SelectAll();
    SetFocusControl(kField);
    return true;
}

bool CZM_TalvoRenameDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command != CommonCommand::Ok) {
        return false;
    }
    CZM_String text;
    field_.GetText(text);
    if (params_.validator != nullptr
        && !params_.validator(std::string_view(text), params_.mode, GetWindowRef(), params_.context)) {
        return true;
    }
    params_.text = text;
    EndDialog(DialogResult::Ok);
    return true;
}
