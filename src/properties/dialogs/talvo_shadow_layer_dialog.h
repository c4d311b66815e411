// CZM_TalvoShadowLayerDialog: adds one new object, "Shadow Layer", around the selected objects:
// the offset outline of their union, optionally surrounded by further rings whose colours fade
// from a first colour towards a second, optionally set up as a print-and-cut contour. The
// selected objects themselves stay as they are, except that a print-and-cut contour makes them
// print only.
#pragma once

#include "properties/dialogs/talvo_offset_distance_dialog.h"
#include "ui/controls/control_color_button.h"

class CZM_TalvoShadowLayerDialog : public CZM_TalvoOffsetDistanceDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_SHADOW_LAYER4";
    static constexpr std::int32_t kDialogNumber = 2154;
    static constexpr int kMaxRings = 10;
    static constexpr double kMinGap = 0.1;
    static constexpr double kMaxGap = 3.0;

    /// The preview goes to `overlay` (not owned; none previews nothing).
    explicit CZM_TalvoShadowLayerDialog(CZM_TalvoWorkspaceUI& workspace,
                                        CZM_CanvasOverlay* overlay = nullptr);
    ~CZM_TalvoShadowLayerDialog() override;

    std::int32_t Run() { return CZM_TalvoOffsetDistanceDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    /// Takes the selection, picks colours from its common fill and shows the first preview.
    bool OnInitDialog() override;

    /// Builds the shadow from the current values: one shape, or a group of rings. False when
    /// the offset failed. `fitCurves` for the final result.
    bool BuildShadow(bool fitCurves);
    /// The shadow built last; null before the first build. Owned by the dialog until OK.
    const CZM_TalvoObject* GetResult() const { return result_.get(); }

    /// The colour of ring `ring` of `count`: from `first` towards `last`, which only the limit
    /// reaches. Colours are 0xAABBGGRR; the alpha is opaque.
    static std::uint32_t RingColor(std::uint32_t first, std::uint32_t last, int ring, int count);

protected:
    void UpdatePreview() override;
    bool CommitEdit() override;
    bool OnOwnCommand(std::uint32_t command) override;
    void OnOwnFocusLost(std::uint32_t control) override;

private:
    /// Gives the utility the selection again; `filter` leaves out hidden and locked objects.
    void TakeSelection(CZM_LeafFilter filter);
    /// Reads the ring count and gap fields; false when the count is unreadable.
    bool ReadRingFields(bool& changed);
    void EnableRingControls();
    /// Places the result in the page; false leaves it with the dialog.
    bool PlaceResult();

    CZM_ControlCheckBox blackout_;
    CZM_ControlCheckBox printCut_;
    CZM_ControlCheckBox outlineOnly_;
    CZM_ControlEditBox countBox_;
    CZM_ControlEditBox gapBox_;
    CZM_ControlColorButton color1Button_;
    CZM_ControlColorButton color2Button_;

    std::uint32_t color1_ = 0xff888888;
    std::uint32_t color2_ = 0xff000000;
    int rings_ = 1;
    double gap_ = 1.0;
    std::unique_ptr<CZM_TalvoObject> result_;
};
