// CZM_TalvoCutterNotFoundDialog: tells the user that the cutter could not be opened, in words
// that fit how it is reached: over the network, or on a port of this computer (where unplugging
// and plugging it in again is what helps; this system needs no driver for it).
#pragma once

#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoCutterNotFoundDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUTTER_NOT_FOUND";
    static constexpr std::int32_t kDialogNumber = 2163;
    /// The mode for a cutter reached over the network.
    static constexpr std::uint32_t kNetworkMode = 44;

    /// The mode is the cutter's kind code, or kNetworkMode.
    explicit CZM_TalvoCutterNotFoundDialog(std::uint32_t mode);

    void Run(QWidget* parent);
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_ControlStaticText message_;
    std::uint32_t mode_;
};
