/*
 * Edits two lengths that belong to the caller, shown in inches but stored in thousandths of an
 * inch. Run opens the window, OnInitDialog fills the fields from the references, and OnCommand
 * converts the numbers back once both pass the range check. Cancel ends the dialog without
 * touching either length.
 */
#include "app/dialogs/talvo_custom_material_size_dialog.h"

#include "document/document.h"
#include "string_ids/material_size.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"

namespace {
constexpr std::uint32_t kWidth = FourCharCode("eMth");
constexpr std::uint32_t kHeight = FourCharCode("eMtw");

// A stored 8500 shows as 8.5. The arrows use the same limits as InRange, which also covers typed
// numbers.
void SetUpLength(CZM_ControlEditBox& field, std::int32_t value)
{
    (void)field.SetInputType(EditInputType::UnsignedDecimal);
    (void)field.AttachSpinArrows(CZM_TalvoCustomMaterialSizeDialog::kMinimumInches,
                                 CZM_TalvoCustomMaterialSizeDialog::kMaximumInches, 1.0);
    (void)field.SetDouble(CZM_TalvoDocument::ThousandthsToInches(value), 0, 2, true);
}

// Both ends count as valid: 2.0 and 40.0 pass, 1.99 and 40.01 do not.
bool InRange(double inches)
{
    return inches >= CZM_TalvoCustomMaterialSizeDialog::kMinimumInches
        && inches <= CZM_TalvoCustomMaterialSizeDialog::kMaximumInches;
}
}  // namespace

// The references are kept, so the caller's two variables must outlive the dialog.
CZM_TalvoCustomMaterialSizeDialog::CZM_TalvoCustomMaterialSizeDialog(std::int32_t& width,
                                                                     std::int32_t& height)
    : width_(width)
    , height_(height)
{ }

CZM_TalvoCustomMaterialSizeDialog::~CZM_TalvoCustomMaterialSizeDialog() = default;

std::int32_t CZM_TalvoCustomMaterialSizeDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoCustomMaterialSizeDialog::OnInitDialog()
{
    AttachControl(kWidth, widthField_);
    AttachControl(kHeight, heightField_);
    SetUpLength(widthField_, width_);
    SetUpLength(heightField_, height_);
    SetFocusControl(kWidth);
    return true;
}

bool CZM_TalvoCustomMaterialSizeDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command != CommonCommand::Ok) {
        return false;
    }
    // An emptied field reads as 0, which is out of range like any other wrong size.
    const double width = widthField_.GetDouble();
    const double height = heightField_.GetDouble();
    // Both sides are checked before either is written, so one wrong side leaves both lengths
    // unchanged and the dialog open.
    if (!InRange(width) || !InRange(height)) {
        MessageBoxById(GetWindowRef(), strings::MaterialSizeRangeTitle, strings::MaterialSizeRangeText);
        return true;
    }
    width_ = CZM_TalvoDocument::InchesToThousandths(width);
    height_ = CZM_TalvoDocument::InchesToThousandths(height);
    EndDialog(DialogResult::Ok);
    return true;
}
