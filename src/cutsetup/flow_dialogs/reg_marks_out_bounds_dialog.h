// CZM_TalvoRegMarksOutBoundsDialog: warns before printing for print and cut that the registration
// marks do not fit the printable area of the page. Print Anyway goes on; Cancel stops the print.
#pragma once

#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoRegMarksOutBoundsDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_WARN_REGMARK_OUT_BOUNDS";
    static constexpr std::int32_t kDialogNumber = 2940;

    /// True when the user chose to print anyway.
    bool Run(QWidget* parent);
    bool OnCommand(std::uint32_t command) override;
};
