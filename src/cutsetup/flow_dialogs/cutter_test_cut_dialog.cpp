/*
 * Tries cutting values on the cutter's live settings, with a snapshot taken at construction as the
 * way back. The material controls see each command first and write into the settings; this class
 * handles Test Cut, OK and Cancel. A test saves the controls, sends the cut on a waiting thread
 * and then reports the outcome together with the port. Cancel and the close box restore the
 * snapshot by separate paths, and OK leaves the settings as they are.
 */
#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"

#include "cutsetup/flow_dialogs/test_connection_dialog.h"
#include "cutsetup/flow_dialogs/working_window_wait.h"
#include "cutsetup/panes/material_controls_view.h"
#include "cutsetup/presets/cut_settings_material_controls4.h"
#include "cutting/cutters/cutter.h"
#include "cutting/devices/device.h"
#include "cutting/layout/test_cut.h"
#include "cutting/transports/device_port.h"
#include "foundation/progress/talvo_progress.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"

#include "string_ids/cut_dialog.h"

CZM_TalvoCutterTestCutDialog::CZM_TalvoCutterTestCutDialog(CZM_TalvoDocument* document,
                                                           CZM_TalvoCutter& cutter, CZM_TalvoDevice* runner)
    : cutter_(cutter)
    , document_(document)
    , settings_(cutter.GetSettings())
    , runner_(runner)
    , material_(std::make_unique<CZM_TalvoCutSettingsMaterialControls4>(*this, document, cutter))
{
    // Without settings there is no snapshot, Port returns null and both restores are skipped.
    if (settings_ != nullptr) {
        snapshot_ = settings_->NewSaveState();
        (void)snapshot_->Capture(settings_);
    }
}

CZM_TalvoCutterTestCutDialog::~CZM_TalvoCutterTestCutDialog() = default;

bool CZM_TalvoCutterTestCutDialog::Run(QWidget* parent)
{
    const std::int32_t result = DoModal(kWindowName, parent, kDialogNumber);
    // The close box is a Cancel: the values tried go back too.
    if (result == DialogResult::None && snapshot_ && settings_ != nullptr) {
        // The Cancel command restores before it ends the dialog with its own result, so only the
        // None result is left to handle here.
        snapshot_->Restore(*settings_);
    }
    return result == DialogResult::Ok;
}

bool CZM_TalvoCutterTestCutDialog::OnInitDialog()
{
    // Every tool position stays selectable; no prompt mode.
    if (!material_->Bind()) {
        return false;
    }
    HideAbsentMaterialControls(GetWindowRef(), kDialogNumber, *material_);
    // The port the test goes to, so that nothing is cut on a cutter the user did not mean.
    if (AttachControl(kPortText, portText_)) {
        // A window without the port text still opens; this control is optional, unlike the
        // material controls bound above.
        const CZM_TalvoDevicePort* record = Port();
        (void)portText_.SetText(record != nullptr && !record->path.empty()
                                    ? FillFormat(UiText(strings::TestCutPort), {record->FormatLabel()})
                                    : UiText(strings::TestCutNoPort),
                                false);
    }
    return true;
}

const CZM_TalvoDevicePort* CZM_TalvoCutterTestCutDialog::Port() const
{
    // The record is looked up afresh on each call and belongs to the settings, so the pointer must
    // not be kept beyond them.
    return settings_ != nullptr ? &settings_->GetPortRecord(settings_->lastConnection) : nullptr;
}

bool CZM_TalvoCutterTestCutDialog::OnCommand(std::uint32_t command)
{
    // A command the material controls take never reaches the switch below.
    if (material_->OnCommand(command)) {
        return true;
    }
    switch (command) {
    case kTestCut:
        // Saving comes first in the chain, so the values are stored even when there is no runner
        // or document to test with. If saving fails, nothing is sent.
        if (material_->SaveToSettings() && runner_ != nullptr && document_ != nullptr) {
            ++testCuts_;
            // A cutter or a print server that does not answer is waited for with the Working
            // window; a test the user cancelled is not told.
            bool sent = false;
            const bool cancelled = WaitWithWorkingWindow(
                GetWindowRef(),
                [](CZM_TalvoProgress& working) { working.SetStatusTextById(strings::TestCutSending); },
                [&](const CZM_TalvoProgress& cancel) {
                    // This runs on the waiting thread and writes to a local of this method. That
                    // holds because WaitWithWorkingWindow joins the thread before it returns, so
                    // sent is also read without a lock afterwards.
                    sent = SendTestCut(*runner_, cutter_, *document_, &cancel);
                });
            // A cancel wins over the result: even if the test went out before the cancel took
            // effect, no message appears.
            if (!cancelled) {
                ReportCutterTestOutcome(GetWindowRef(), strings::TestCutTitle, strings::TestCutSent, sent,
                                        runner_->GetError(), Port());
            }
        }
        return true;
    case CommonCommand::Ok:
        // Values that cannot be saved keep the dialog open.
        if (material_->SaveToSettings()) {
            (void)EndDialog(DialogResult::Ok);
        }
        return true;
    case CommonCommand::Cancel:
        if (snapshot_ && settings_ != nullptr) {
            snapshot_->Restore(*settings_);
        }
        (void)EndDialog(DialogResult::Cancel);
        return true;
    default:
        return false;
    }
}

void CZM_TalvoCutterTestCutDialog::OnFocusChange(std::uint32_t, std::uint32_t previousControl)
{
    material_->OnFocusLeft(previousControl);
}
