// CZM_TalvoCustomMaterialSizeDialog: asks for a material size of the user's choosing, from 2 to
// 40 inches a side. It edits two lengths it holds by reference, in 1/1000 inch: the material's
// width and height, written back only on OK.
#pragma once

#include "ui/controls/control_edit_box.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class QWidget;

class CZM_TalvoCustomMaterialSizeDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUSTOM_MATERIAL_SIZE";
    static constexpr std::int32_t kDialogNumber = 2158;
    static constexpr double kMinimumInches = 2.0;
    static constexpr double kMaximumInches = 40.0;

    /// `width` and `height`, 1/1000 inch, are shown at the start and replaced on OK.
    CZM_TalvoCustomMaterialSizeDialog(std::int32_t& width, std::int32_t& height);
    ~CZM_TalvoCustomMaterialSizeDialog() override;

    /// Runs over the parent window: 'ok  ' or 'not!'.
    std::int32_t Run(QWidget* parent);
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

private:
    CZM_ControlEditBox widthField_;
    CZM_ControlEditBox heightField_;
    std::int32_t& width_;
    std::int32_t& height_;
};
