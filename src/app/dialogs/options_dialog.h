// CZM_TalvoOptionsDialog: the Preferences window. Two tabs, each a pane of the window, show fields
// of a preferences record: the general pane (mat, window and import settings) and the editing
// pane (dragging, proportions, distances in the document's units, simplify and fill). OK writes
// the fields back into the record; Cancel leaves it as it was. Saving the record to disk is the
// caller's business.
#pragma once

#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_tab.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>

class CZM_Preferences;
struct CZM_PreferenceSettings;

/// The display units the distances are shown in: 0 inches, 1 millimetres, 2 centimetres.
enum class CZM_OptionsUnits : int { Inches = 0, Millimetres = 1, Centimetres = 2 };

class CZM_TalvoOptionsGeneralPane : public CZM_Dialog {
public:
    static constexpr std::int32_t kPaneId = 4000;

    bool OnInitDialog() override;
    void ShowValues(const CZM_PreferenceSettings& record);
    void StoreValues(CZM_PreferenceSettings& record) const;

private:
    CZM_ControlDropList svgDpi_;
    CZM_ControlCheckBox rememberMat_;
    CZM_ControlCheckBox fitMat_;
    CZM_ControlCheckBox keepMatVisible_;
    CZM_ControlCheckBox autoTabs_;
    CZM_ControlCheckBox warnFonts_;
};

class CZM_TalvoOptionsEditPane : public CZM_Dialog {
public:
    static constexpr std::int32_t kPaneId = 4002;

    bool OnInitDialog() override;
    /// A distance field that the user left shows its value again, with three decimals and its unit.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// A number typed into the nudge, arrow-key or shadow field shows again with three decimals
    /// and the unit once the field is left; other fields, and text that is no number, stay.
    void OnFieldLeft(std::uint32_t control);
    void SetUnits(CZM_OptionsUnits units);
    void ShowValues(const CZM_PreferenceSettings& record);
    /// The numbers are stored only where their field holds one.
    void StoreValues(CZM_PreferenceSettings& record) const;
    /// Whether the simplify threshold is empty (stored as 0) or a whole number in its range:
    /// hundredths of a unit, so that a slip of the keyboard cannot smooth outlines by inches.
    bool HasSoundThreshold() const;
    /// Whether a distance field holds a number below 0: a negative arrow-key distance would move
    /// the selection the other way.
    bool HasNegativeDistance() const;
    static constexpr int kMaxSimplifyThreshold = 100;
    double UnitFactor() const { return factor_; }

private:
    CZM_ControlCheckBox keepOnMat_;
    CZM_ControlCheckBox keepProportions_;
    CZM_ControlCheckBox freeProportions_;  // checked: free transform does not keep proportions
    CZM_ControlEditBox angle_;
    CZM_ControlEditBoxMeasure nudge_;
    CZM_ControlEditBoxMeasure arrowKeys_;
    CZM_ControlEditBoxMeasure shadowSize_;
    CZM_ControlCheckBox autoSimplify_;
    CZM_ControlEditBox simplifyThreshold_;
    CZM_ControlCheckBox fillClosedOnly_;
    double factor_ = 1.0;  // shown value = inches x factor
};

class CZM_TalvoOptionsDialog : public CZM_Dialog {
public:
    static constexpr char kWindowName[] = "IDD_PREFS4";
    static constexpr std::int32_t kDialogNumber = 2109;
    static constexpr int kGeneralPage = 0;
    static constexpr int kEditingPage = 1;

    /// `record` (not owned) is edited in place on OK. A start page that names no tab opens the
    /// first.
    CZM_TalvoOptionsDialog(CZM_Preferences& record, int startPage, CZM_OptionsUnits units);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Asks, then shows every default value; nothing is stored until OK.
    void ResetToDefaults();
    /// Shows the record's values in both panes.
    void ShowValues(const CZM_PreferenceSettings& record);

    int GetSelectedTab() const { return tabs_.GetSelectedTab(); }

private:
    CZM_Preferences& record_;
    int startPage_;
    CZM_OptionsUnits units_;
    CZM_ControlTab tabs_;
    CZM_TalvoOptionsGeneralPane general_;
    CZM_TalvoOptionsEditPane edit_;
};
