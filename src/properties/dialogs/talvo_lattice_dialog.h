// CZM_TalvoLatticeDialog: fills every selected object with a mesh of straight strips: their width
// and the gap between them (typed in the document's unit or set on the sliders in round steps of
// it: tenths of an inch, half millimetres, tenths of a centimetre), the turn of the vertical family and of
// both, which families to lay, and whether the strips are kept or cut out. The picture beside the fields
// follows every change; Apply builds the lattice on the page; OK keeps it as one undo step; Cancel puts the
// selection back.
#pragma once

#include "objects/decorations/lattice_settings.h"
#include "properties/dialogs/talvo_control_lattice_preview.h"
#include "properties/dialogs/talvo_decoration_dialog.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

class CZM_TalvoObjectShape;

class CZM_TalvoLatticeDialog : public CZM_TalvoDecorationDialog {
public:
    static constexpr std::string_view kWindowName = "IDD_LATTICE";
    static constexpr std::int32_t kDialogNumber = 2139;
    explicit CZM_TalvoLatticeDialog(CZM_TalvoWorkspaceUI& workspace);
    ~CZM_TalvoLatticeDialog() override;

    std::int32_t Run() { return CZM_TalvoDecorationDialog::Run(kWindowName, kDialogNumber); }

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// A field that was left takes effect: its value is shown again, its slider follows and the
    /// picture is rebuilt.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    bool Apply() override;

    const CZM_TalvoLatticeSettings& GetSettings() const { return settings_; }
    /// Reads every field into the settings. An empty field keeps its setting; a width of 0 or
    /// less, a negative gap or an unreadable number shows the setting again and answers false.
    bool ReadControls();
    /// The strip families now shown in the picture.
    const std::vector<std::unique_ptr<CZM_TalvoObjectShape>>& GetPreviewShapes() const { return strips_; }
    CZM_TalvoControlLatticePreview& GetPreview() { return preview_; }

private:
    bool CanCommit() override { return ReadControls(); }
    std::array<CZM_ControlEditBox*, 4> Fields();
    void ShowSettings();
    /// The width and gap sliders' position of a length, inches.
    int SliderPosition(double inches) const;
    void BuildPreview();
    /// Reads one length field; false when it holds something other than a valid length.
    bool ReadLength(CZM_ControlEditBoxMeasure& field, double& inches, bool mayBeZero) const;
    void OnLengthEdited(CZM_ControlEditBoxMeasure& field, CZM_ControlSlider& slider, double& setting,
                        bool mayBeZero);
    void OnAngleEdited(CZM_ControlEditBox& field, CZM_ControlSlider& slider, double& setting);
    void OnLengthSlider(CZM_ControlSlider& slider, CZM_ControlEditBoxMeasure& field, double& setting);
    void OnAngleSlider(CZM_ControlSlider& slider, CZM_ControlEditBox& field, double& setting);

    CZM_TalvoLatticeSettings settings_;
    CZM_ControlEditBoxMeasure width_;
    CZM_ControlSlider widthSlider_;
    CZM_ControlStaticText widthUnit_;
    CZM_ControlEditBoxMeasure gap_;
    CZM_ControlSlider gapSlider_;
    CZM_ControlStaticText gapUnit_;
    CZM_ControlEditBox angle_;
    CZM_ControlSlider angleSlider_;
    CZM_ControlEditBox rotation_;
    CZM_ControlSlider rotationSlider_;
    CZM_ControlCheckBox invert_;
    CZM_ControlDropList directions_;
    CZM_TalvoControlLatticePreview preview_;
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> strips_;
    std::vector<CZM_TalvoObjectShape*> shown_;
    double unitFactor_ = 1.0;
    double sliderStep_ = 0.1;  // inches per position of the width and gap sliders
};

/// An angle in whole degrees brought into 0..359.
int NormalizeLatticeAngle(int degrees);
/// The directions of the strip list's item; any other index lays both families.
std::int32_t LatticeDirectionsForItem(int item);
/// The list item of the directions.
int LatticeItemForDirections(std::int32_t directions);
