// CZM_TalvoTestConnectionDialog: asks the user to confirm the connection test of the cut settings,
// which moves the cutter's head. Test goes on; Cancel leaves the cutter alone.
// ReportCutterTestOutcome: what every test sent to the cutter ends with.
#pragma once

#include "cutting/devices/device.h"
#include "foundation/strings/string_id.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoDevicePort;

class CZM_TalvoTestConnectionDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_TEST_CONNECTION";
    static constexpr std::int32_t kDialogNumber = 2938;

    /// True when the user confirmed.
    bool Run(QWidget* parent);
    bool OnCommand(std::uint32_t command) override;
};

/// Tells the user how a test sent to the cutter went: `sentText` as a note when it was sent, else
/// an alert saying why not (the port is no device, the cutter not found, or the cutter stopped
/// taking data). `port` is the port the test was sent to, when known.
void ReportCutterTestOutcome(QWidget* parent, StringId title, StringId sentText, bool sent, DeviceError error,
                             const CZM_TalvoDevicePort* port = nullptr);
