/*
 * Shows a modal list of cutter models and answers the user's choice with a message box; no step
 * here installs anything. OnInitDialog fills the list and, beside it, a vector holding the model
 * number of each item, which Install uses to get from the selected item back to a name in the
 * table. The two must grow together, because an edition may leave models out and item positions
 * then differ from model numbers. OK runs Install and leaves the dialog open, while Cancel ends
 * it.
 */
#include "cutsetup/presets/install_usb_driver_dialog.h"

#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <array>
#include <memory>
#include <string>

#include "string_ids/cut_presets.h"

namespace {

constexpr std::uint32_t kModels = FourCharCode("mMod");

/// The models by number; number 0 is the "choose a model" item.
constexpr std::array<const char*, 16> kTable = {{
    "",
    "BlackCat Cougary/Lynx",
    "Bosskut Gazelle",
    "Morvane Corvel",
    "Tessin",
    "KNK",
    "Vadivez Inspiration",
    "PowerCut",
    "Roland",
    "Silver Bullet",
    "Quillon Copam",
    "Quillon Laserpoint",
    "Quillon MH",
    "Quillon MH MK2",
    "Quillon Pcut",
    "Quillon TITAN",
}};
// Both are indexes into kTable and must change when an entry is inserted before them.
constexpr int kTessin = 4;
constexpr int kPowerCut = 7;

}  // namespace

CZM_TalvoInstallUsbDriverDialog::CZM_TalvoInstallUsbDriverDialog(InstallBundle bundle)
    : bundle_(bundle)
{ }

CZM_TalvoInstallUsbDriverDialog::~CZM_TalvoInstallUsbDriverDialog() = default;

// Any result but Ok is turned into Cancel, so callers have two values to handle.
std::int32_t CZM_TalvoInstallUsbDriverDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    return result == DialogResult::Ok ? result : DialogResult::Cancel;
}

bool CZM_TalvoInstallUsbDriverDialog::OnInitDialog()
{
    if (!AttachControl(kModels, list_)) {
        return false;
    }
    list_.RemoveAll();
    models_.clear();
    list_.AddItemById(strings::UsbDriverChooseModel);
    models_.push_back(0);
    for (int model = 1; model < static_cast<int>(kTable.size()); ++model) {
        // In this edition models 4 and 7 remain, so models_ becomes {0, 4, 7} and item 2 stands
        // for model 7.
        if (bundle_ == InstallBundle::Tessin && model != kTessin && model != kPowerCut) {
            continue;
        }
        list_.AddItem(kTable[static_cast<std::size_t>(model)]);
        models_.push_back(model);
    }
    list_.SetCurSel(0);
    return true;
}

void CZM_TalvoInstallUsbDriverDialog::Install()
{
    const int item = list_.GetCurSel();
    // Item 0 is the prompt and a negative index is refused as well, so the lookup below starts at
    // 1.
    if (item < 1) {
        CZM_MessageBox::ShowById(std::make_unique<CZM_MessageBox>(
                                     GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
                                 strings::UsbDriverTitle, strings::UsbDriverNoModel);
        return;
    }
    const int model
        = item < static_cast<int>(models_.size()) ? models_[static_cast<std::size_t>(item)] : item;
    // There is no installer to open: the kernel drives the cutter's USB bridge by itself. The
    // dialog stays open, so that another model can be looked up.
    const std::string name = model >= 1 && model < static_cast<int>(kTable.size())
        ? kTable[static_cast<std::size_t>(model)]
        : std::string {};
    CZM_MessageBox::ShowById(
        std::make_unique<CZM_MessageBox>(GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon),
        strings::UsbDriverTitle, strings::UsbDriverNotNeeded, {name});
}

bool CZM_TalvoInstallUsbDriverDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command == CommonCommand::Ok) {
        Install();
        return true;
    }
    return false;
}
