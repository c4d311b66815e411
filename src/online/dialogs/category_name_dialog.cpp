/*
 * Settles one name in a modal box, either typed or picked from a fixed drop list. Picking a preset
 * copies its text into the edit field and locks the field, so OK reads the field alone. The name
 * the box was made with is replaced only when OK is accepted; after Cancel it is still there.
 */
#include "online/dialogs/category_name_dialog.h"

#include "foundation/strings/string.h"
#include "ui/base/four_char_code.h"

#include "string_ids/publish_editor.h"

#include <array>

namespace {

constexpr std::uint32_t kName = FourCharCode("eNam");
constexpr std::uint32_t kPresets = FourCharCode("mNam");

// The position carries the meaning: entry 0 leaves the field open for the user's own name, entries
// 1 to 3 are copied into it. OnPresetChanged uses the drop list's position as an index here, so
// both must keep one order.
constexpr std::array<StringId, 4> kPresetNames
    = {strings::PublishExtraCustom, strings::PublishExtraPieces, strings::PublishExtraBorders,
       strings::PublishExtraEmbellishments};

/// The text cut to at most `bytes` bytes, never inside a character.
std::string CutToBytes(std::string text, std::size_t bytes)
{
    // With a limit of 511, a text of 171 three-byte characters (513 bytes) ends up 510 bytes long.
    text.resize(TruncateUtf8(text, bytes).size());
    return text;
}

}  // namespace

CZM_TalvoPublishExtrasNameDialog::CZM_TalvoPublishExtrasNameDialog(CZM_String initialName)
    : name_(std::move(initialName))
{ }

bool CZM_TalvoPublishExtrasNameDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok;
}

bool CZM_TalvoPublishExtrasNameDialog::OnInitDialog()
{
    const bool bound = AttachControl(kName, nameField_) && AttachControl(kPresets, presets_);
    presets_.RemoveAll();
    for (const StringId name : kPresetNames)
        presets_.AddItemById(name);
    presets_.SetCurSel(0);
    (void)nameField_.SetTextString(name_, true);
    SetFocusControl(kName);
    return bound;
}

void CZM_TalvoPublishExtrasNameDialog::OnPresetChanged()
{
    const int entry = presets_.GetCurSel();
    if (entry <= 0) {
        nameField_.Enable(true);
        return;
    }
    (void)nameField_.SetTextString(CZM_String(kPresetNames.at(static_cast<std::size_t>(entry))), true);
    nameField_.Enable(false);
}

bool CZM_TalvoPublishExtrasNameDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Ok) {
        CZM_String text;
        (void)nameField_.GetText(text);
        const std::string name = CutToBytes(text.str(), kMaxNameBytes);
        // An empty name is no name: the dialog stays open for one.
        if (!name.empty()) {
            name_ = CZM_String(name);
            EndDialog(DialogResult::Ok);
        }
        return true;
    }
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == kPresets) {
        OnPresetChanged();
        return true;
    }
    return false;
}
