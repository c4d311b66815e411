// CZM_TalvoCutSettings2Pane_Weed: the copies tab of the cut settings dialog. It repeats the checked
// colours of the design on the media in a grid of columns and rows with a space between copies;
// the media is the mat or a size the user types, and the number of copies can follow from it.
// Every load switches repeating off; only a save that fits the media switches it on.
//
// Units: inches; across is the job's side A (its columns), down its side B (its rows).
#pragma once

#include "foundation/strings/string_id.h"
#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <string_view>

class CZM_TalvoCutSettings2Dialog;

class CZM_TalvoCutSettings2Pane_Weed : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_SETTINGS_WEED";
    static constexpr std::int32_t kDialogNumber = 2917;
    static constexpr std::uint32_t kRepeat = 0x63436f70;  // 'cCop'
    static constexpr std::uint32_t kMediaIsMat = 0x634d6368;  // 'cMch'
    static constexpr std::uint32_t kFit = 0x63466974;  // 'cFit'

    /// The dialog owns the pane and outlives it.
    explicit CZM_TalvoCutSettings2Pane_Weed(CZM_TalvoCutSettings2Dialog& dialog);
    ~CZM_TalvoCutSettings2Pane_Weed() override;

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    /// Commits the edit box the user left.
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;
    /// A step of a field's arrows commits the field at once, as leaving it does.
    void OnEditChanged(CZM_ControlEditBox* field);

    /// Shows the job's repeat values and switches repeating off.
    void LoadFromSettings();
    /// The shown values into the job; false (and the message) for a refused value or a grid larger
    /// than the media.
    [[nodiscard]] bool SaveToSettings();

private:
    CZM_ControlEditBox* FieldOf(std::uint32_t signature);
    void Commit(std::uint32_t signature);
    void ShowValues();
    void ShowTotals();
    void EnableFields();
    /// Puts the job's value for the field back into it.
    void ShowJobValue(std::uint32_t signature);
    /// Copies cut where the design lies follow it; moved to the cutter's origin, they start there.
    void FollowCutMode();
    /// The refusal's message; copies past the media's edge are told how many fit.
    void SayRefused(StringId message);

    CZM_TalvoCutSettings2Dialog& dialog_;
    CZM_ControlStaticText oneSize_;
    CZM_ControlStaticText gridSize_;
    CZM_ControlStaticText total_;
    CZM_ControlCheckBox repeat_;
    CZM_ControlCheckBox mediaIsMat_;
    CZM_ControlCheckBox fit_;
    CZM_ControlEditBox mediaWidth_;
    CZM_ControlEditBox mediaHeight_;
    CZM_ControlEditBox across_;
    CZM_ControlEditBox down_;
    CZM_ControlEditBox gapAcross_;
    CZM_ControlEditBox gapDown_;
    bool horizontal_ = false;
    bool committing_ = false;
};
