// CZM_TalvoPropertiesSectionUI4Style: the Style section of the properties panel. It sets, for the
// selected objects, the outline style (a shadow round the shape with straight, rounded or pointed
// corners, a blackout that fills its holes, or both) with the shadow's size and how far its pointed
// corners may reach (the miter), the weld flag, what the cutter does with the outline (cut, draw
// with a pen, print-and-cut contour or print only) and flips. A mixed selection shows "---------"
// in a list, or the check box's mixed state. With nothing selected it shows the cut type of the
// current style and offers no edit.
#pragma once

#include "objects/object_codes.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_static_text.h"

class CZM_TalvoSelection;

class CZM_TalvoPropertiesSectionUI4Style : public CZM_TalvoPropertiesSectionUI4 {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_STYLE2";
    static constexpr std::int32_t kPaneNumber = 5001;
    static constexpr int kStyleMixedIndex = 8;
    static constexpr int kCutTypeMixedIndex = 5;

    explicit CZM_TalvoPropertiesSectionUI4Style(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4Style() override;

    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    void UpdateFromSelection() override;
    void OnUnitsChanged() override;
    void OnCutterChanged() override;
    bool CreateControls() override;
    bool LayoutControls() override;

    /// Document units 0 inches, 1 millimetres, 2 centimetres: the shadow field's unit and range.
    void SetUnits(int units);
    static CZM_CutDrawType CutTypeFromIndex(int index);
    static int IndexFromCutType(CZM_CutDrawType type);
    void OnShadowSizeEntered();
    /// The miter of a pointed shadow, as typed; a number below 0 is refused and the field shows
    /// the selection's miter again.
    void OnShadowMiterEntered();
    void FlipHorizontal();
    void FlipVertical();
    void OnWeldChanged();
    void OnCutTypeChanged();
    void OnStyleChanged();
    void ShowCutTypeMixedMarker(bool mixed);
    void ShowStyleMixedMarker(bool mixed);
    void ShowToolMixedMarker(bool mixed);
    void OnToolChanged();
    void EnableControls(bool enabled);

    CZM_ControlDropList& StyleList() { return style_; }
    CZM_ControlDropList& CutTypeList() { return cutType_; }
    CZM_ControlCheckBox& WeldBox() { return weld_; }
    CZM_ControlEditBoxMeasure& ShadowSizeField() { return shadowSize_; }
    double GetUnitFactor() const { return unitFactor_; }

private:
    CZM_TalvoSelection* Selection() const;
    void ShowShadowFields(bool size, bool miter);

    CZM_ControlDropList style_;
    CZM_ControlStaticText shadowSizeLabel_;
    CZM_ControlEditBoxMeasure shadowSize_;
    CZM_ControlStaticText shadowMiterLabel_;
    CZM_ControlEditBox shadowMiter_;
    CZM_ControlButton flipH_;
    CZM_ControlButton flipV_;
    CZM_ControlCheckBox weld_;
    CZM_ControlDropList cutType_;
    CZM_ControlStaticText toolLabel_;
    CZM_ControlDropList tool_;
    double unitFactor_ = 1.0;
    int toolCount_ = 1;
};
