// CZM_TalvoCutterTestCutDialog: tries the blade and material values of the cutter on a small test
// cut before the real job. Every change goes straight into the cutter's tool records, so a test
// cut sees exactly the values shown; Test Cut stores them and asks the device for the test,
// OK keeps them, Cancel puts back the values the records had when the dialog opened. Presets
// added or removed meanwhile are written to their files at once and stay either way.
#pragma once

#include "cutting/cutters/cutter_settings.h"
#include "ui/controls/control_static_text.h"
#include "ui/dialogs/dialog.h"

#include <cstdint>
#include <memory>
#include <string_view>

class CZM_TalvoCutSettingsMaterialControls4;
class CZM_TalvoCutter;
class CZM_TalvoDevice;
class CZM_TalvoDevicePort;
class CZM_TalvoDocument;

class CZM_TalvoCutterTestCutDialog : public CZM_Dialog {
public:
    static constexpr std::string_view kWindowName = "IDD_TEST_CUT4_VANTOR";
    static constexpr std::int32_t kDialogNumber = 2971;
    static constexpr std::uint32_t kTestCut = 0x62437574;  // 'bCut'
    static constexpr std::uint32_t kPortText = 0x73507274;  // 'sPrt', the port the test goes to
    /// The cut window offers its test cut step only for cutters of this kind.
    static constexpr std::int32_t kTestCutKind = 10;

    /// The cutter and device (the runner; may be null) outlive the dialog. The tool records are
    /// copied now, for Cancel.
    CZM_TalvoCutterTestCutDialog(CZM_TalvoDocument* document, CZM_TalvoCutter& cutter,
                                 CZM_TalvoDevice* runner);
    /// Drops the copy without putting it back.
    ~CZM_TalvoCutterTestCutDialog() override;

    /// True for OK.
    bool Run(QWidget* parent);

    bool OnInitDialog() override;
    bool OnCommand(std::uint32_t command) override;
    void OnFocusChange(std::uint32_t newControl, std::uint32_t previousControl) override;

private:
    /// The port of the cutter's last connection, which the test is sent to; null without settings.
    const CZM_TalvoDevicePort* Port() const;

    CZM_TalvoCutter& cutter_;
    const CZM_TalvoDocument* document_;  // whose mat the test is placed on; not owned
    CZM_TalvoCutterSettings* settings_;  // the cutter's at opening, not owned
    CZM_TalvoDevice* runner_;
    std::unique_ptr<CZM_TalvoCutterSettings::SAVE_STATE> snapshot_;
    std::unique_ptr<CZM_TalvoCutSettingsMaterialControls4> material_;
    CZM_ControlStaticText portText_;
    int testCuts_ = 0;
};
