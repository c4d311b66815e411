// CZM_TalvoCutterSettingsDialog: where the user edits the machine settings of the current cutter
// model: step calibration, registration marks, baud rate, command language, blade offset and
// overcut, origin offset, curve quality, sending speed, scoring, preview and move speeds, jog
// steps, the second tool's offsets and the firmware update. The model's option word decides which
// groups exist. Values reach the settings on OK, after every typed value has been checked; a
// field the user did not touch keeps its stored value exactly (fields show rounded values).
// The three mark sizes are taken as soon as their field is committed; Defaults applies at once.
#pragma once

#include "ui/controls/control.h"
#include "ui/controls/control_button.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box_measure.h"
#include "ui/controls/control_slider.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_TalvoCutter;
class CZM_TalvoCutterSettings;
class CZM_TalvoRegMarksBase;
class QWidget;

/// Bits of the settings' dialog-option word.
namespace cutter_settings_option {
inline constexpr std::uint32_t kResolution = 0x1;
inline constexpr std::uint32_t kBaudRate = 0x2;
inline constexpr std::uint32_t kMarks = 0x4 | 0x8;
inline constexpr std::uint32_t kLanguage = 0x10;
inline constexpr std::uint32_t kBladeOffset = 0x40;
inline constexpr std::uint32_t kOvercut = 0x80;
inline constexpr std::uint32_t kOrigin = 0x100;
inline constexpr std::uint32_t kCurves = 0x200;
inline constexpr std::uint32_t kCommSpeed = 0x400;
inline constexpr std::uint32_t kScoring = 0x1000;
inline constexpr std::uint32_t kPreviewSpeed = 0x2000;
inline constexpr std::uint32_t kSimpleSpeed = 0x4000;
inline constexpr std::uint32_t kJog = 0x8000;
inline constexpr std::uint32_t kMoveSpeed = 0x10000;
inline constexpr std::uint32_t kSegmentMarks = 0x80000;
inline constexpr std::uint32_t kStepResolution = 0x200000;
inline constexpr std::uint32_t kToolOffsets = 0x400000;
inline constexpr std::uint32_t kFirmware = 0x1000000;
}  // namespace cutter_settings_option

class CZM_TalvoCutterSettingsDialog : public CZM_Dialog {
public:
    static constexpr std::int32_t kDialogNumber = 2948;
    /// The dialog's window for the cutter's kind: every family of this program has the same one.
    static std::string_view WindowName(std::int32_t kindCode);

    /// Opens the firmware dialog over the given parent; empty leaves the button without effect.
    using FirmwareOpener = std::function<void(QWidget* parent)>;

    /// The unit in which the window shows lengths: the user's.
    struct LengthUnit {
        double millimetres;  // in one shown unit
        int decimals;
        double markStep;  // of the mark fields' arrows
        const char* name;
    };

    /// The cutter and its option word; the settings are those of its current model.
    CZM_TalvoCutterSettingsDialog(CZM_TalvoCutter& cutter, std::uint32_t optionBits);
    ~CZM_TalvoCutterSettingsDialog() override;

    /// Runs modally: "ok  " after the values were stored, else "not!".
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

    void LoadFromSettings();
    /// Checks and stores every value; false (with a message) at the first refused one.
    bool SaveToSettings();
    void OnUnitsChanged();

    /// Steps per inch conversions with the base resolution: 0 inches, 1 millimetres, 2 steps.
    double ToSteps(double value, int unit) const;
    double FromSteps(double value, int unit) const;

private:
    bool Has(std::uint32_t bits) const { return (optionBits_ & bits) != 0; }
    void ShowResolution();
    /// Shows a number and remembers the text, so that saving can tell an edit from a rounding.
    void ShowNumber(CZM_ControlEditBox& field, double value, int decimals);
    /// The field's number when the user changed its text; nothing when untouched or not a number.
    bool EditedNumber(const CZM_ControlEditBox& field, double& value) const;
    bool Number(const CZM_ControlEditBox& field, double& value) const;
    /// Lengths in the user's units: millimetres to the unit shown and back, the unit's name and
    /// the decimals it shows.
    double Shown(double millimetres) const { return millimetres / length_.millimetres; }
    double Millimetres(double shown) const { return shown * length_.millimetres; }
    void ShowLength(CZM_ControlEditBox& field, double millimetres)
    {
        ShowNumber(field, Shown(millimetres), length_.decimals);
    }
    std::string LengthText(double millimetres) const;
    /// The labels of the length fields name the user's unit.
    void NameLengthUnits();
    /// Commits a mark field to the marks; false when it was refused (and told).
    bool CommitMarkField(std::uint32_t field);
    void RefuseMark(std::uint32_t field);
    void FillMarkLayouts();
    bool BindGroup(std::uint32_t box, bool shown);

    CZM_TalvoCutter& cutter_;
    CZM_TalvoCutterSettings& settings_;
    std::uint32_t optionBits_;
    std::vector<std::uint32_t> layoutBits_;  // one layout bit per item of the layout list
    int unitIndex_ = 0;
    LengthUnit length_;
    FirmwareOpener firmware_;
    std::map<std::uint32_t, std::string> shownTexts_;
    std::vector<std::unique_ptr<CZM_Control>> groups_;

    CZM_ControlDropList units_, layouts_, baud_, language_, stepResolution_, curves_, commSpeed_;
    CZM_ControlEditBox resolutionX_, resolutionY_;
    CZM_ControlEditBox markMargin_, markSize_, markThickness_, segmentX_, segmentY_;
    CZM_ControlCheckBox segmentMarks_, simpleSpeed_, useMoveSpeed_;
    CZM_ControlEditBox bladeOffset_, overcut_, originX_, originY_;
    CZM_ControlSlider scoring_, previewSpeed_, moveSpeed_;
    CZM_ControlStaticText scoringText_, previewSpeedText_, moveSpeedText_;
    CZM_ControlEditBox jogNormal_, jogFast_, toolX_, toolY_, toolHeight_;
    CZM_ControlButton firmwareButton_, defaults_;
};
