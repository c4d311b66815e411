/*
 * Shows the format's size converted to display units, and on OK converts the typed value back and
 * stores it before closing.
 */
#include "properties/dialogs/talvo_font_size_dialog.h"

#include "objects/text/text_format.h"
#include "properties/dialogs/length_unit.h"

#include <cmath>

CZM_TalvoFontSizeDialog::CZM_TalvoFontSizeDialog(CZM_TalvoTextFormat& format, int units)
    : format_(format)
    , unitFactor_(LengthUnitFor(units).factor)
    , unit_(LengthUnitFor(units).measureUnit)
{ }

CZM_TalvoFontSizeDialog::~CZM_TalvoFontSizeDialog() = default;

std::int32_t CZM_TalvoFontSizeDialog::Run(QWidget* parent)
{
    return DoModal(kWindowName, parent, kDialogNumber);
}

bool CZM_TalvoFontSizeDialog::OnInitDialog()
{
    AttachControl(kSizeField, size_);
    size_.SetUnit(unit_, false);
    (void)size_.SetInputType(EditInputType::UnsignedDecimal);
    (void)size_.SetDouble(format_.GetSize() * unitFactor_, 0, 2, true);
    (void)size_.SelectAll();
    SetFocusControl(kSizeField);
    return true;
}

bool CZM_TalvoFontSizeDialog::OnCommand(std::uint32_t command)
{
    if (command == CommonCommand::Cancel) {
        EndDialog(DialogResult::Cancel);
        return true;
    }
    if (command != CommonCommand::Ok) {
        return false;
    }
    double typed = 0.0;
    // The checks run left to right, so SetSize sees only a finite value above 0, divided back by
    // the factor: 12.7 at 25.4 becomes 0.5. A size that SetSize refuses is treated like unreadable
    // text.
    if (!size_.GetDoubleChecked(typed) || !std::isfinite(typed) || !(typed > 0.0)
        || !format_.SetSize(typed / unitFactor_)) {
        (void)size_.Redisplay();
        (void)size_.SelectAll();
        // The command counts as handled although the dialog stays open.
        return true;
    }
    EndDialog(DialogResult::Ok);
    return true;
}
