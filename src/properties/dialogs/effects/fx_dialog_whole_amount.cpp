/*
 * Runs one signed whole-number field whose value lives in the derived class, reached through
 * GetAmount and SetAmount. A number read from the field is offered to SetAmount, which decides
 * whether it is taken.
 */
#include "properties/dialogs/effects/fx_dialog_whole_amount.h"

#include "properties/dialogs/effects/fx_fields.h"

CZM_TalvoFxDialogWholeAmount::CZM_TalvoFxDialogWholeAmount(CZM_TalvoWorkspaceUI& workspace,
                                                           CZM_CanvasOverlay* overlay, CZM_FxKind kind,
                                                           std::uint32_t field)
    : CZM_TalvoFxDialog(workspace, overlay, kind)
    , field_(field)
{ }

void CZM_TalvoFxDialogWholeAmount::SetUpFields()
{
    (void)amount_.SetInputType(EditInputType::SignedInteger);
    (void)amount_.AttachSpinArrows(-100, 100, 1);
    WatchField(amount_);
}

void CZM_TalvoFxDialogWholeAmount::ShowSettings()
{
    (void)amount_.SetInt(GetAmount(), true);
}

bool CZM_TalvoFxDialogWholeAmount::ReadSettings()
{
    const auto amount = ReadWhole(amount_);
    // A field without a number passes and keeps the stored amount; only a refused number fails.
    return !amount || SetAmount(*amount);
}

int CZM_TalvoFxDialogWholeAmount::OnValueChanged(std::uint32_t control)
{
    if (control != field_) {
        return 0;
    }
    const auto amount = ReadWhole(amount_);
    // Unreadable or refused input is overwritten at once with the stored amount, so field and
    // effect agree again, and no preview is drawn.
    if (!amount || !SetAmount(*amount)) {
        (void)amount_.SetInt(GetAmount(), true);
        return 0;
    }
    PreviewIfLive();
    return 1;
}
