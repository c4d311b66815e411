// CZM_TalvoCutAddPreset4Dialog: names a new user material preset that the cut-settings controls
// built from the values now set, and lets the user choose which of the values the cutter offers
// the preset keeps. An empty name is refused; a name a user preset has already (ignoring case)
// asks whether to replace that preset. On OK the store takes the preset and is saved in the
// presets folder; a failed save is reported. The dialog owns the new preset until then.
#pragma once

#include "ui/controls/control_check_box.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

class CZM_TalvoCutMaterialPreset;
class CZM_TalvoCutMaterialPresetManager;
class CZM_TalvoCutter;
class CZM_TalvoDocument;
class QWidget;

class CZM_TalvoCutAddPreset4Dialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_ADD_PRESET4";
    static constexpr std::int32_t kDialogNumber = 2148;

    CZM_TalvoCutAddPreset4Dialog(CZM_TalvoDocument* document, CZM_TalvoCutter& cutter,
                                 CZM_TalvoCutMaterialPresetManager& store,
                                 std::unique_ptr<CZM_TalvoCutMaterialPreset> preset);
    ~CZM_TalvoCutAddPreset4Dialog() override;

    /// Where the store is saved; the presets folder of the program's folder set when empty.
    void SetPresetsFolder(std::filesystem::path folder) { presetsFolder_ = std::move(folder); }
    /// "ok  " once the store holds and has saved the preset, else "not!".
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    void ShowPreset();
    /// The OK work up to the store taking the preset; true when the dialog may close.
    bool Apply();
    /// The answer to "replace the preset of that name?": "ok  " replaces it and closes.
    void OnReplaceAnswer(std::int32_t answer, CZM_TalvoCutMaterialPreset& existing);

private:
    /// One kept value: its box, its text and the presence bits it stands for.
    struct Row {
        CZM_ControlCheckBox box;
        CZM_ControlStaticText value;
    };
    enum RowIndex {
        kSpeed,
        kPressure,
        kHolder,
        kOffset,
        kOvercut,
        kPasses,
        kQuality,
        kDepth,
        kMoveSpeed,
        kPlungeSpeed,
        kLiftSpeed,
        kRowCount
    };

    /// Marks the store modified, saves it and ends the dialog; a failed save is reported.
    void Finish();
    void ShowRow(RowIndex row, bool visible);

    CZM_ControlEditBox name_;
    CZM_ControlStaticText typeText_;
    std::array<Row, kRowCount> rows_;
    CZM_TalvoDocument* document_;  // not owned
    CZM_TalvoCutter& cutter_;
    CZM_TalvoCutMaterialPresetManager& store_;
    std::unique_ptr<CZM_TalvoCutMaterialPreset> preset_;
    std::filesystem::path presetsFolder_;
};
