/*
 * Forwards the dialog's window events to the general controls it inherits, which do the work.
 * OnInitDialog binds the controls before it fills them and stops if binding fails.
 */
#include "cutsetup/panes/cut_settings_pane_general.h"

#include <utility>

CZM_TalvoCutSettings2Pane_General4::CZM_TalvoCutSettings2Pane_General4(CZM_TalvoCutSettings2Dialog& dialog,
                                                                       PortLister lister)
    : CZM_TalvoCutSettingsGeneralControls4(*this, dialog, std::move(lister))
{ }

CZM_TalvoCutSettings2Pane_General4::~CZM_TalvoCutSettings2Pane_General4() = default;

bool CZM_TalvoCutSettings2Pane_General4::InitControls()
{
    // Both bases declare InitControls, so the call is qualified; unqualified, it would call this
    // override again without end.
    return CZM_TalvoCutSettingsGeneralControls4::InitControls();
}

bool CZM_TalvoCutSettings2Pane_General4::InitValues()
{
    return CZM_TalvoCutSettingsGeneralControls4::InitValues();
}

bool CZM_TalvoCutSettings2Pane_General4::OnInitDialog()
{
    return InitControls() && InitValues();
}

bool CZM_TalvoCutSettings2Pane_General4::OnCommand(std::uint32_t command)
{
    return CZM_TalvoCutSettingsGeneralControls4::OnCommand(command);
}

void CZM_TalvoCutSettings2Pane_General4::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    OnFocusLeft(previousControl);
}
