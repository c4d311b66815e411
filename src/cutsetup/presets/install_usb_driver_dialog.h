// CZM_TalvoInstallUsbDriverDialog: where a user who looks for a cutter's USB driver picks the
// cutter model. This system carries the USB-serial drivers of every listed cutter in its kernel,
// so there is never an installer to run: choosing a model tells the user that the cutter works
// as soon as it is plugged in; choosing none asks for a model first.
#pragma once

#include "foundation/preferences/install_settings.h"
#include "ui/controls/control_drop_list.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>
#include <vector>

class QWidget;

class CZM_TalvoInstallUsbDriverDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_INSTALL_USB_DRIVER";
    static constexpr std::int32_t kDialogNumber = 2922;

    /// The edition decides which models are listed.
    explicit CZM_TalvoInstallUsbDriverDialog(InstallBundle bundle = TheInstallSettings().bundle);
    ~CZM_TalvoInstallUsbDriverDialog() override;

    /// Runs modally; "not!" when the user closed it.
    std::int32_t Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    /// The model numbers of the list's items, in order (0 for the first, "choose a model").
    const std::vector<int>& GetModelNumbers() const { return models_; }

private:
    void Install();

    CZM_ControlDropList list_;
    std::vector<int> models_;
    InstallBundle bundle_;
};
