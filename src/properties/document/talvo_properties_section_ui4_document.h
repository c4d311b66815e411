// CZM_TalvoPropertiesSectionUI4Document: the Document section of the properties panel. It shows and
// changes what belongs to the document and the workspace rather than to the selection: the mat size
// (two standard sizes, the user's own and one entry that opens the custom-size dialog), the mat's
// orientation, the display units, the grid (shown, distance, subdivisions), the opacity of faded
// objects and the outlines-only view. Mat, orientation and units go through the window's own
// commands, so the section and the menus always agree; grid and view settings live in the
// preferences and make no undo step.
#pragma once

#include "properties/panel/talvo_properties_section_ui4.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"

class CZM_TalvoPropertiesSectionUI4Document : public CZM_TalvoPropertiesSectionUI4 {
public:
    static constexpr std::string_view kWindowName = "IDD_PROPERTIES_DOCUMENT2";
    static constexpr std::int32_t kPaneNumber = 5002;
    /// The two standard mat sizes and the separator come before the user's sizes.
    static constexpr int kFixedEntries = 3;

    explicit CZM_TalvoPropertiesSectionUI4Document(CZM_TalvoPropertiesUI4& panel);
    ~CZM_TalvoPropertiesSectionUI4Document() override;

    bool CreateControls() override;
    bool LayoutControls() override;
    void UpdateFromSelection() override;
    void OnUnitsChanged() override;
    bool OnCommand(std::uint32_t command) override;
    /// A grid field that was left (or stepped) applies its value.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    /// The grid box follows the preference (after the View menu toggled it).
    void UpdateGridCheck();
    /// Document units 0 inches, 1 millimetres, 2 centimetres: the grid distance's unit and steps.
    void SetUnits(int units);
    void OnMatSizePicked();
    void OnOrientationPicked();
    void OnUnitsPicked();
    void OnShowGridClicked();
    /// The user's mat sizes changed: their items are made again.
    void RebuildCustomMatSizes();
    /// The mat list's item of a standard mat, in thousandths of an inch, in document units
    /// 0 inches, 1 millimetres, 2 centimetres.
    static std::string StandardMatItemText(int width, int height, int units);

    /// The text of a user's mat size in the mat list.

    CZM_ControlDropList& GetMatList() { return matList_; }
    CZM_ControlDropList& GetOrientationList() { return orientationList_; }
    CZM_ControlDropList& GetUnitsList() { return unitsList_; }
    CZM_ControlCheckBox& GetGridBox() { return gridBox_; }
    CZM_ControlEditBoxMeasure& GetGridDistanceBox() { return gridDistance_; }
    CZM_ControlEditBox& GetGridSubdivisionsBox() { return gridSubdivisions_; }
    CZM_ControlSlider& GetFadeSlider() { return fadeSlider_; }
    CZM_ControlCheckBox& GetOutlinesBox() { return outlinesBox_; }
    int GetCustomEntryCount() const { return customEntries_; }

private:
    void ApplyGridDistance();
    void ApplyGridSubdivisions();
    void ShowGridDistance();
    void GridChanged();
    bool SendToWindow(std::uint32_t command);
    /// Fills the mat list with every size told in the document's units, keeping the chosen item.
    void FillMatList(int units);

    CZM_ControlDropList matList_;
    CZM_ControlDropList orientationList_;
    CZM_ControlDropList unitsList_;
    CZM_ControlCheckBox gridBox_;
    CZM_ControlEditBoxMeasure gridDistance_;
    CZM_ControlEditBox gridSubdivisions_;
    CZM_ControlSlider fadeSlider_;
    CZM_ControlStaticText fadeValue_;
    CZM_ControlCheckBox outlinesBox_;
    int customEntries_ = 0;
    double unitFactor_ = 1.0;
    int matListUnits_ = -1;  // the units the mat list's sizes are told in; -1 before it is filled
};
