/*
 * Edits a dash pattern through a working copy, so the list's own style changes only on Replace.
 * Values go from the fields through ReadFields into the working style, which the preview draws by
 * pointer. Add and Replace read the fields once more, change the list or the style, and then both
 * end in Finish, which saves, reports trouble and closes the dialog.
 */
#include "properties/appearance/talvo_edit_line_style_dialog.h"
#include "foundation/strings/readable_name.h"

#include "foundation/files/file_set_aside.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/appearance.h"
#include "string_ids/framework.h"

#include <memory>

namespace {

// The order matters: entry i belongs to fields_[i] and to length i of the pattern, even entries
// being dashes and odd ones gaps.
constexpr std::array<std::uint32_t, 8> kFields = {
    FourCharCode("eDs1"), FourCharCode("eGp1"), FourCharCode("eDs2"), FourCharCode("eGp2"),
    FourCharCode("eDs3"), FourCharCode("eGp3"), FourCharCode("eDs4"), FourCharCode("eGp4"),
};
constexpr std::uint32_t kPreview = FourCharCode("uPrv");
constexpr std::uint32_t kReplace = FourCharCode("bRep");
constexpr std::uint32_t kAdd = FourCharCode("bAdd");

}  // namespace

CZM_TalvoEditLineStyleDialog::CZM_TalvoEditLineStyleDialog(CZM_TalvoStrokeStyleList& styles,
                                                           CZM_TalvoStrokeStyle* style)
    : styles_(styles)
    , style_(style)
{ }

CZM_TalvoEditLineStyleDialog::~CZM_TalvoEditLineStyleDialog() = default;

bool CZM_TalvoEditLineStyleDialog::OnInitDialog()
{
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        AttachControl(kFields[i], fields_[i]);
        fields_[i].SetInputType(EditInputType::UnsignedInteger);
        fields_[i].SetTabNotify(*this, 0);
    }
    AttachControl(kPreview, preview_);
    AttachControl(kReplace, replace_);
    InitValues(true);
    return true;
}

void CZM_TalvoEditLineStyleDialog::InitValues(bool)
{
    // Without a style the working pattern stays as it was constructed.
    if (style_ != nullptr) {
        working_ = *style_;
    }
    const auto& lengths = working_.GetLengths();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        fields_[i].SetInt(int(lengths[i]), true);
    }
    replace_.Enable(style_ != nullptr && style_->IsCustom());
    preview_.SetStyle(&working_);
}

void CZM_TalvoEditLineStyleDialog::ReadFields()
{
    CZM_TalvoStrokeStyle::Lengths lengths = working_.GetLengths();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        int value = 0;
        // A field without a valid number counts as 0, the same as a typed 0.
        lengths[i] = fields_[i].GetIntChecked(value) && value > 0 ? double(value) : 0.0;
    }
    working_.SetLengths(lengths);
}

void CZM_TalvoEditLineStyleDialog::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    // Acts on the field being left, so the preview follows when an entry is finished, not while it
    // is typed.
    for (const std::uint32_t field : kFields) {
        if (field == previousControl) {
            ReadFields();
            preview_.SetStyle(&working_);
            return;
        }
    }
}

bool CZM_TalvoEditLineStyleDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == kReplace) {
        // Repeats the condition that enables the button, so the command cannot overwrite a style
        // that is not custom; the dialog then stays open.
        if (style_ == nullptr || !style_->IsCustom()) {
            return true;
        }
        // The field being typed in may not have lost the focus yet, so its value is fetched here.
        ReadFields();
        *style_ = working_;
        Finish();
        return true;
    }
    if (command == kAdd) {
        ReadFields();
        auto added = std::make_unique<CZM_TalvoStrokeStyle>(working_);
        // The working copy may come from a style that is not custom, so the flag is set on the new
        // one.
        added->SetCustom(true);
        // Taken before the move, after which `added` is null. The edited style becomes the new one
        // only if the list accepts it.
        CZM_TalvoStrokeStyle* style = added.get();
        if (styles_.Add(std::move(added))) {
            style_ = style;
        }
        Finish();
        return true;
    }
    return false;
}

void CZM_TalvoEditLineStyleDialog::Finish()
{
    // The pattern is in use from now on; a file that cannot be written is said, not hidden.
    const bool saved = styles_.SaveCustomStyles();
    // A damaged file found at the save was moved aside before the fresh one was written.
    for (const file_aside::SetAsideFile& file : file_aside::TakeFilesSetAside()) {
        const std::string to = "\n" + ReadableName(file.to.string());
        MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::LineStylesSetAside, {to});
    }
    if (!saved) {
        MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::LineStyleSaveFailed);
    }
    // Ok even after a failed save, because the change is already made in memory and only the file
    // lacks it.
    EndDialog(DialogResult::Ok);
}
