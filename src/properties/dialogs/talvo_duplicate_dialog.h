// CZM_TalvoDuplicateDialog: replaces the selection by a grid of copies, rows by columns, spaced by
// gaps between their boxes.
#pragma once

#include "properties/dialogs/talvo_duplicate_dialog_base.h"
#include "ui/controls/control_edit_box.h"

class CZM_TalvoDuplicateDialog : public CZM_TalvoDuplicateDialogBase {
public:
    static constexpr std::string_view kWindowName = "IDD_DUPLICATE";
    static constexpr std::int32_t kDialogNumber = 2130;

    /// The preview goes to `overlay` (not owned; none previews nothing).
    explicit CZM_TalvoDuplicateDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

    std::int32_t Run() { return CZM_TalvoDuplicateDialogBase::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    const CZM_TalvoDuplicateSettings& GetSettings() const { return settings_; }

protected:
    void FillValues() override;
    bool ReadValues(bool show) override;
    bool BuildCopies(std::span<CZM_TalvoObject* const> objects, CZM_ObjectOwners& out) const override;
    bool IsNumericField(std::uint32_t control) const override;

private:
    CZM_ControlEditBox columnsBox_;
    CZM_ControlEditBox rowsBox_;
    CZM_TalvoDuplicateSettings settings_;
};
