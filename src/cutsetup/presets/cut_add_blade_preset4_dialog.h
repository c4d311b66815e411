// CZM_TalvoCutAddBladePreset4Dialog: names a new user blade preset that the cut-settings controls
// built from the blade offset and overcut now set, and lets the user say whether it cuts or
// draws. An empty name is refused; a name a user preset has already (ignoring case) asks whether
// to replace that preset. The dialog owns the new preset until the store takes it.
#pragma once

#include "ui/controls/control_drop_list.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoBladePreset;
class CZM_TalvoBladePresetManager;
class CZM_TalvoCutter;
class CZM_TalvoDocument;
class QWidget;

class CZM_TalvoCutAddBladePreset4Dialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_CUT_ADD_BLADE_PRESET4";
    static constexpr std::int32_t kDialogNumber = 2986;

    CZM_TalvoCutAddBladePreset4Dialog(CZM_TalvoDocument* document, CZM_TalvoCutter& cutter,
                                      CZM_TalvoBladePresetManager& store,
                                      std::unique_ptr<CZM_TalvoBladePreset> preset);
    ~CZM_TalvoCutAddBladePreset4Dialog() override;

    /// "ok  " once the store holds the preset (new, or an existing one replaced), else "not!".
    /// The caller marks the store modified and saves it.
    std::int32_t Run(QWidget* parent);

    bool InitControls() override;
    bool InitValues() override;
    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;

    void ShowPreset();
    /// The OK work; true when the dialog may close.
    bool Apply();
    /// The answer to "replace the preset of that name?": "ok  " replaces it and closes.
    void OnReplaceAnswer(std::int32_t answer, CZM_TalvoBladePreset& existing);

private:
    CZM_ControlEditBox name_;
    CZM_ControlStaticText typeLabel_;
    CZM_ControlStaticText typeText_;
    CZM_ControlDropList type_;
    CZM_ControlStaticText offsetLabel_;
    CZM_ControlStaticText offset_;
    CZM_ControlStaticText overcutLabel_;
    CZM_ControlStaticText overcut_;
    CZM_TalvoDocument* document_;  // not owned
    CZM_TalvoCutter& cutter_;
    CZM_TalvoBladePresetManager& store_;
    std::unique_ptr<CZM_TalvoBladePreset> preset_;
};
