// CZM_TalvoRotatedDuplicateDialog: replaces the selection by copies turned step by step about a
// common centre, spread evenly round the circle or by a fixed step angle.
#pragma once

#include "properties/dialogs/talvo_duplicate_dialog_base.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"

class CZM_TalvoRotatedDuplicateDialog : public CZM_TalvoDuplicateDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_DUPLICATE_ROTATE";
    static constexpr std::int32_t kDialogNumber = 2962;

    /// The preview goes to `overlay` (not owned; none previews nothing).
    explicit CZM_TalvoRotatedDuplicateDialog(CZM_TalvoWorkspaceUI& workspace,
                                             CZM_CanvasOverlay* overlay = nullptr);

    std::int32_t Run() { return CZM_TalvoDuplicateDialogBase::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    const CZM_TalvoRotatedDuplicateSettings& GetSettings() const { return settings_; }

protected:
    void FillValues() override;
    bool ReadValues(bool show) override;
    bool BuildCopies(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out) const override;
    bool IsNumericField(std::uint32_t control) const override;
    bool OnOwnCommand(std::uint32_t command) override;

private:
    /// The step field follows the angle mode: the computed step, disabled, when spreading evenly.
    void ShowStep();

    CZM_ControlEditBox countBox_;
    CZM_ControlDropList directionList_;
    CZM_ControlDropList modeList_;
    CZM_ControlEditBox stepBox_;
    CZM_TalvoRotatedDuplicateSettings settings_;
};
