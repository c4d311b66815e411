// CZM_TalvoTestConnectionDialog: asks the user to confirm the connection test of the cut settings,
// which moves the cutter's head. Test goes on; Cancel leaves the cutter alone.
#pragma once

#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoTestConnectionDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_TEST_CONNECTION";
    static constexpr std::int32_t kDialogNumber = 2938;

    /// True when the user confirmed.
    bool Run(QWidget* parent);
    bool OnCommand(std::uint32_t command) override;
};
