#include "cutsetup/cut_settings_dialog.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_save_target.h"
#include "cutting/flow/cut_ui.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

#include <string>

#include "string_ids/cut_setup.h"

namespace {
constexpr std::uint32_t kCutterName = FourCharCode("sCtr");
constexpr std::uint32_t kPort = FourCharCode("ePrt");

std::string Trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}
}  // namespace

CZM_TalvoCutSettings2Dialog::CZM_TalvoCutSettings2Dialog(CZM_TalvoCutUI& flow, SaveChooser chooseFile)
    : flow_(flow)
    , chooseFile_(std::move(chooseFile))
{ }

CZM_TalvoCutSettings2Dialog::~CZM_TalvoCutSettings2Dialog() = default;

CZM_CutSettingsResult CZM_TalvoCutSettings2Dialog::Run(QWidget* parent)
{
    result_ = CZM_CutSettingsResult::Cancel;
    if (DoModal(kWindowName, parent, kDialogNumber) == DialogResult::Ok) {
        return result_;
    }
    return CZM_CutSettingsResult::Cancel;
}

bool CZM_TalvoCutSettings2Dialog::InitControls()
{
    return AttachControl(kCutterName, cutterName_) && AttachControl(kPort, port_) && AttachControl(kCut, cut_)
        && AttachControl(kSave, save_);
}

bool CZM_TalvoCutSettings2Dialog::InitValues()
{
    const CZM_TalvoCutter* cutter = flow_.GetCutter();
    if (cutter != nullptr) {
        std::string name = cutter->GetCompanyName();
        const std::string model = cutter->GetModelName();
        if (!model.empty() && model != name) {
            name += " \xE2\x80\x94 " + model;  // an em dash between company and model
        }
        cutterName_.SetText(name, true);
    }
    if (const CZM_TalvoCutterSettings* settings = flow_.GetSettings()) {
        const CZM_TalvoDevicePort& record = settings->GetPortRecord(ConnectionKind::Serial);
        port_.SetText(record.path, true);
    }
    SetFocusControl(kPort);
    return true;
}

bool CZM_TalvoCutSettings2Dialog::OnInitDialog()
{
    return InitControls() && InitValues();
}

bool CZM_TalvoCutSettings2Dialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kCut:
        if (SaveToSettings()) {
            result_ = CZM_CutSettingsResult::Cut;
            EndDialog(DialogResult::Ok);
        }
        return true;
    case kSave:
        if (ChooseSaveFile()) {
            result_ = CZM_CutSettingsResult::Save;
            EndDialog(DialogResult::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        result_ = CZM_CutSettingsResult::Cancel;
        EndDialog(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoCutSettings2Dialog::SaveToSettings()
{
    CZM_TalvoCutterSettings* settings = flow_.GetSettings();
    if (settings == nullptr) {
        return false;
    }
    CZM_String typed;
    port_.GetText(typed);
    const std::string path = Trimmed(std::string_view(typed));
    if (path.empty() || path.front() != '/') {
        (void)MessageBoxById(GetWindowRef(), strings::CutSettingsTitle, strings::CutSettingsPortMissing);
        SetFocusControl(kPort);
        return false;
    }
    settings->lastConnection = ConnectionKind::Serial;
    settings->GetPortRecord(ConnectionKind::Serial)
        = CZM_TalvoDevicePort(ConnectionKind::Serial, 1, path, "");
    return true;
}

bool CZM_TalvoCutSettings2Dialog::ChooseSaveFile()
{
    CZM_TalvoDevice* device = flow_.GetDevice();
    if (device == nullptr || !chooseFile_) {
        return false;
    }
    const std::optional<std::filesystem::path> file = chooseFile_(GetWindowRef());
    if (!file) {
        return false;
    }
    CZM_TalvoCutSaveTarget target;
    target.ChooseFolder(file->parent_path());
    target.SetFileName(file->filename().string());
    if (const std::optional<StringId> problem = target.Validate()) {
        (void)MessageBoxById(GetWindowRef(), strings::CutSettingsTitle, *problem);
        return false;
    }
    return target.ApplyTo(*device, false);
}
