// CZM_TalvoPathOffsetDialog: replaces the outline of every selected object by its offset outline,
// outwards or inwards by a distance. The new outlines show over the canvas while the user chooses;
// OK replaces them in the page as one undo step.
#pragma once

#include "properties/dialogs/talvo_offset_distance_dialog.h"

class CZM_TalvoPathOffsetDialog : public CZM_TalvoOffsetDistanceDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_PATH_OFFSET";
    static constexpr std::int32_t kDialogNumber = 2999;

    /// The preview goes to `overlay` (not owned; none previews nothing).
    explicit CZM_TalvoPathOffsetDialog(CZM_TalvoWorkspaceUI& workspace, CZM_CanvasOverlay* overlay = nullptr);

    std::int32_t Run() { return CZM_TalvoOffsetDistanceDialog::Run(kWindowName, kDialogNumber); }

    /// Takes the selection, shows the starting values and the first preview.
    bool OnInitDialog() override;

protected:
    void UpdatePreview() override;
    bool CommitEdit() override;
};
