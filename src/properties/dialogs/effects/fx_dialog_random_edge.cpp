/*
 * Connects one unsigned decimal field to the effect's maximum. The number passes between field and
 * settings without a unit factor, and a change is previewed only once the settings have accepted
 * it.
 */
#include "properties/dialogs/effects/fx_dialog_random_edge.h"

#include "properties/dialogs/effects/fx_fields.h"

CZM_TalvoFxDialog_RandomEdge::CZM_TalvoFxDialog_RandomEdge(CZM_TalvoWorkspaceUI& workspace,
                                                           CZM_CanvasOverlay* overlay)
    : CZM_TalvoFxDialog(workspace, overlay, CZM_FxKind::RandomEdge)
{ }

void CZM_TalvoFxDialog_RandomEdge::SetUpFields()
{
    (void)maximum_.SetInputType(EditInputType::UnsignedDecimal);
    (void)maximum_.AttachSpinArrows(0.01, 100.0, 0.1);
    WatchField(maximum_);
}

void CZM_TalvoFxDialog_RandomEdge::ShowSettings()
{
    (void)maximum_.SetDouble(effect_.Settings().GetMaximum(), 0, 1, true);
}

bool CZM_TalvoFxDialog_RandomEdge::ReadSettings()
{
    const auto maximum = ReadNumber(maximum_);
    // A field without a number counts as success and keeps the stored maximum; a refused number
    // fails the read.
    return !maximum || effect_.Settings().SetMaximum(*maximum);
}

int CZM_TalvoFxDialog_RandomEdge::OnValueChanged(std::uint32_t control)
{
    // Asks the attached control for its signature, so the code is written once, in BindControls.
    if (control != maximum_.GetSignature()) {
        return 0;
    }
    const auto maximum = ReadNumber(maximum_);
    if (!maximum || !effect_.Settings().SetMaximum(*maximum)) {
        return 0;
    }
    PreviewIfLive();
    return 1;
}
