/*
 * Runs the windows of the cut flow over the main window and turns their answers into the flow's
 * result types. Most calls take the flow as an argument, but the pen, blade and colour-job prompts
 * use the pointer given to SetFlow, so it should be set before a cut starts; the pen and blade
 * prompts fall back to plain questions without it. Device errors pass through one path:
 * ReportCutError makes the error a number, CutErrorReportFor picks the kind of report, and
 * ReportCutErrorCode shows it. Simple questions share the helper Ask.
 */
#include "app/workspace/workspace_cut_host.h"

#include "app/workspace/commands/cut_window_commands.h"
#include "app/workspace/simplify_preferences.h"
#include "command_codes.h"
#include "cutsetup/controller/hpgl_calibrate_dialog.h"
#include "cutsetup/controller/hpgl_calibrate_edit_dialog.h"
#include "cutsetup/controller/hpgl_replace_tool_dialog.h"
#include "cutsetup/controller/hpgl_set_origin_dialog.h"
#include "cutsetup/cut_settings_dialog.h"
#include "cutsetup/flow_dialogs/cut_color_job_dialog.h"
#include "cutsetup/flow_dialogs/cutter_not_found_dialog.h"
#include "cutsetup/flow_dialogs/cutter_test_cut_dialog.h"
#include "cutsetup/flow_dialogs/insert_pen_dialog.h"
#include "cutsetup/presets/cutter_settings_dialog.h"
#include "cutsetup/printcut/auto_print_cut_dialog.h"
#include "cutsetup/printcut/hpgl_print_cut_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/layout/cut_sub_job.h"
#include "foundation/preferences/preferences.h"
#include "foundation/progress/talvo_progress.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/talvo_progress_dialog.h"
#include "workspace/workspace_ui.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "string_ids/cut_setup.h"
#include "string_ids/framework.h"
#include "string_ids/printing.h"

namespace {
/// Shows a box and returns the button's result.
std::int32_t Ask(QWidget* parent, std::uint32_t flags, StringId title, StringId text,
                 std::initializer_list<std::string_view> arguments = {},
                 const std::function<void(CZM_MessageBox&)>& label = {})
{
    // Cancel is the starting value, so a box that closes without calling back counts as a refusal.
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(parent, flags);
    // The callback writes through a pointer to the local answer, which is read as soon as ShowById
    // returns. This works only while the box is run to its end inside that call.
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    // Buttons are renamed before the box is shown, because ShowById takes ownership of it and the
    // pointer is empty afterwards.
    if (label) {
        label(*box);
    }
    (void)CZM_MessageBox::ShowById(std::move(box), title, text, arguments);
    return answer;
}
}  // namespace

// The switch picks out the codes that need a window or note of their own; the rest are looked up
// in a table of texts. Code 5, for example, passes the switch, matches the second table entry and
// gives a Message with CutErrorNothingToCut.
CZM_CutErrorReport CutErrorReportFor(int code)
{
    using Kind = CZM_CutErrorReport::Kind;
    switch (code) {
    case 0:
        return {Kind::Nothing, {}};
    case 6:
        return {Kind::Cancelled, strings::CutCancelled};
    case 18:
        return {Kind::NetworkCutterNotFound, {}};
    case 19:
        return {Kind::CutterNotFound, {}};
    default:
        break;
    }
    struct Entry {
        int code;
        StringId text;
    };
    // The search compares codes one by one, so the order of entries is free, but a code entered
    // twice would use its first text. Several codes may share a text, as 1, 5 and 12 do. Codes
    // handled by the switch above do not reach this table.
    static constexpr Entry kTexts[] = {
        {1, strings::CutErrorNothingToCut},  {5, strings::CutErrorNothingToCut},
        {12, strings::CutErrorNothingToCut}, {2, strings::CutErrorNoPort},
        {3, strings::CutErrorPortBusy},      {7, strings::CutErrorTimeout},
        {8, strings::CutErrorUnplugged},     {9, strings::CutErrorCoverOpen},
        {10, strings::CutErrorNoTool},       {11, strings::CutErrorNoMedia},
        {13, strings::CutErrorTooBig},       {14, strings::CutErrorFirmware},
        {15, strings::CutErrorBusyCutting},  {16, strings::CutErrorMemory},
        {17, strings::CutErrorRefused},      {20, strings::CutErrorNetwork},
        {22, strings::CutNothingToCut},      {23, strings::CutErrorNoMarks},
        {24, strings::CutErrorAuth},         {25, strings::CutErrorMarksMoved},
        {26, strings::CutErrorNoSupport},
    };
    for (const Entry& entry : kTexts) {
        if (entry.code == code) {
            return {Kind::Message, entry.text};
        }
    }
    // Codes in neither place, such as 4 or 21, end here, so a new error still shows a message
    // before it has a text of its own.
    return {Kind::Message, strings::CutErrorFailed};
}

CZM_WorkspaceCutHost::CZM_WorkspaceCutHost(CZM_TalvoWorkspaceUI& window, FolderChooser chooseFolder,
                                           std::filesystem::path settingsFolder)
    : window_(window)
    , chooseFolder_(std::move(chooseFolder))
    , settingsFolder_(std::move(settingsFolder))
{ }

// The widget is asked for at each use, so the host holds no widget pointer of its own.
QWidget* CZM_WorkspaceCutHost::Parent() const
{
    return window_.GetWindowRef();
}

CZM_TalvoDocument* CZM_WorkspaceCutHost::GetDocument()
{
    return window_.GetDocument();
}

bool CZM_WorkspaceCutHost::PrepareCutJob(CZM_TalvoCutJob& job, const CZM_TalvoDocument& document,
                                         CZM_TalvoPage& page, const CZM_TalvoCutLayoutOptions& options)
{
    // The flow's options are const, so the simplify settings go into a copy. They must be in place
    // before Setup, which receives the copy; the caller's options stay as they were.
    CZM_TalvoCutLayoutOptions chosen = options;
    ApplySimplifyPreferences(ThePreferences(), chosen);
    return job.Setup(document, page, chosen);
}

CZM_CutSettingsResult CZM_WorkspaceCutHost::RunCutSettingsDialog(CZM_TalvoCutUI& flow)
{
    CZM_TalvoCutSettings2Dialog::Options options;
    options.chooseFolder = chooseFolder_;  // empty: the desktop's folder dialog
    options.cutterSettings = true;
    // The callback holds this host and is handed to a dialog that ends with this call, so tiling
    // opens over the same main window.
    options.editTiles = [this](CZM_TalvoPage& page) { return RunTilingDialog(window_, page); };
    CZM_TalvoCutSettings2Dialog dialog(flow, std::move(options));
    const CZM_CutSettingsResult result = dialog.Run(Parent());
    // What the user confirmed is kept for the next run; a failed write is said, the cut goes on.
    if (result != CZM_CutSettingsResult::Cancel && !settingsFolder_.empty() && flow.GetCutter() != nullptr) {
        // The error code is not looked at here: if the folder could not be made, SavePrefs is what
        // reports the failure. A null cutter or an empty folder path skips the whole step, and the
        // dialog's answer is returned unchanged either way.
        std::error_code error;
        std::filesystem::create_directories(settingsFolder_, error);
        if (!flow.GetCutter()->SavePrefs(settingsFolder_)) {
            ShowMessage(strings::AlertTitleError, strings::CutSettingsNotSaved);
        }
    }
    return result;
}

// The windows' own answers are dropped, since the caller gets no result. When the cutter lacks
// what a window needs, the call returns without opening anything.
void CZM_WorkspaceCutHost::RunSideDialog(CZM_CutSideDialog dialog, CZM_TalvoCutUI& flow)
{
    // The flow returns to the cut settings dialog after each of these.
    CZM_TalvoCutter* cutter = flow.GetCutter();
    if (cutter == nullptr) {
        return;
    }
    switch (dialog) {
    case CZM_CutSideDialog::TestCut:
        // The test cut window belongs to one cutter family; for other family numbers the request
        // does nothing.
        if (cutter->GetFamilyNumber() == CZM_TalvoCutterTestCutDialog::kTestCutKind) {
            CZM_TalvoCutterTestCutDialog testCut(flow.GetDocument(), *cutter, flow.GetDevice());
            (void)testCut.Run(Parent());
        }
        break;
    case CZM_CutSideDialog::CutterSettings:
        // The settings window needs the cutter's option bits, so a cutter without settings opens
        // none.
        if (const CZM_TalvoCutterSettings* settings = cutter->GetSettings()) {
            CZM_TalvoCutterSettingsDialog cutterSettings(*cutter, settings->optionBits);
            (void)cutterSettings.Run(Parent());
        }
        break;
    case CZM_CutSideDialog::SetOrigin:
    case CZM_CutSideDialog::ReplaceTool:
        // The jog windows drive an HPGL device; other cutters have no such control.
        if (auto* device = dynamic_cast<CZM_TalvoDeviceHpgl*>(flow.GetDevice())) {
            // One cast serves both requests. It also gives null when the flow has no device, so
            // that case opens no window either.
            if (dialog == CZM_CutSideDialog::SetOrigin) {
                CZM_TalvoHpglSetOriginDialog origin(*device);
                (void)origin.Run(Parent());
            } else {
                CZM_TalvoHpglReplaceToolDialog replace(*device);
                (void)replace.Run(Parent());
            }
        }
        break;
    }
}

// Locates the printed marks before a cut and tells the flow whether to go on, calibrate or stop.
// The scanning flag chooses between the automatic and the manual window. They confirm with
// different values, kNext and Ok, so each branch tests its own; what is left is sorted at the end.
CZM_PrintCutResult CZM_WorkspaceCutHost::RunPrintCutDialog(CZM_TalvoCutUI& flow, bool scanning)
{
    // Marks are located by jogging an HPGL head; other devices have no such control.
    auto* device = dynamic_cast<CZM_TalvoDeviceHpgl*>(flow.GetDevice());
    CZM_TalvoDocument* document = flow.GetDocument();
    // Both are dereferenced for the dialogs below, so either one missing ends in a message and
    // Cancel.
    if (device == nullptr || document == nullptr) {
        ShowMessage(strings::CutTitle, strings::CutPrintAndCutUnavailable);
        return CZM_PrintCutResult::Cancel;
    }
    // Print runs the main window's own Print command over the current document.
    const auto print = [this] { (void)window_.SendCommand(cmd::Print); };
    // Kind 0 stands for having no cutter; it is used only to choose the report for a failure.
    const int kind = flow.GetCutter() != nullptr ? flow.GetCutter()->GetFamilyNumber() : 0;
    // The device may hold no error when the dialog asks for this report. None is then replaced by
    // OpenFailed, so that a real failure is reported. The captured device pointer is used only
    // while the dialog runs within this call.
    const auto notFound = [this, kind, device](QWidget*) {
        const DeviceError error = device->GetError();
        ReportCutError(kind, error == DeviceError::None ? DeviceError::OpenFailed : error);
    };
    std::int32_t result = DialogResult::Cancel;
    if (scanning) {
        CZM_TalvoOstralAutoPrint2CutDialog dialog(*device, *document, &flow.GetCutJob(), flow.GetMarks());
        dialog.SetPrintHandler(print);
        dialog.SetNotFoundReport(notFound);
        result = dialog.Run(Parent());
        if (result == static_cast<std::int32_t>(CZM_TalvoOstralAutoPrint2CutDialog::kNext)) {
            return CZM_PrintCutResult::Next;
        }
    } else {
        CZM_TalvoOstralPrint2CutDialog dialog(*device, *document, &flow.GetCutJob(), flow.GetMarks());
        dialog.SetPrintHandler(print);
        dialog.SetNotFoundReport(notFound);
        result = dialog.Run(Parent());
        if (result == DialogResult::Ok) {
            return CZM_PrintCutResult::Next;
        }
    }
    // Both windows arrive here when they were not confirmed. Only the calibrate value is told
    // apart, and any other result, closing the window included, stops as Cancel.
    return result == static_cast<std::int32_t>(CZM_TalvoHpglPrint2CutDialog::kCalibrate)
        ? CZM_PrintCutResult::Calibrate
        : CZM_PrintCutResult::Cancel;
}

// Done is the answer for a missing HPGL device as well as for a normal close, so the flow goes on
// to the edit window only when the user asked for it.
CZM_CalibrateResult CZM_WorkspaceCutHost::RunCalibrateDialog(CZM_TalvoCutUI& flow)
{
    auto* device = dynamic_cast<CZM_TalvoDeviceHpgl*>(flow.GetDevice());
    if (device == nullptr) {
        ShowMessage(strings::CutTitle, strings::CutPrintAndCutUnavailable);
        return CZM_CalibrateResult::Done;
    }
    CZM_TalvoOstralCalibrateDialog dialog(*device);
    const int kind = flow.GetCutter() != nullptr ? flow.GetCutter()->GetFamilyNumber() : 0;
    // As in the print and cut window, an error of None is reported as OpenFailed.
    dialog.SetNotFoundReport([this, kind, device](QWidget*) {
        const DeviceError error = device->GetError();
        ReportCutError(kind, error == DeviceError::None ? DeviceError::OpenFailed : error);
    });
    const std::int32_t result = dialog.Run(Parent());
    return result == static_cast<std::int32_t>(CZM_TalvoHpglCalibrateDialog::kEdit)
        ? CZM_CalibrateResult::Edit
        : CZM_CalibrateResult::Done;
}

void CZM_WorkspaceCutHost::RunCalibrateEditDialog(CZM_TalvoCutUI& flow)
{
    // The edit window works on the cutter and not on the device, so unlike RunCalibrateDialog it
    // needs no HPGL connection.
    if (CZM_TalvoCutter* cutter = flow.GetCutter()) {
        CZM_TalvoHpglCalibrateEditDialog dialog(*cutter);
        (void)dialog.Run(Parent());
    }
}

// Asks for a pen change in one of two ways: with the flow's cutter the full pen window returns the
// result itself, otherwise a box with three renamed buttons is translated into the same result
// type.
CZM_PenPromptResult CZM_WorkspaceCutHost::PromptForPen(const CZM_TalvoPenColor& pen)
{
    // The flow pointer is null until SetFlow is called, so it is tested before its cutter is asked
    // for. Either one missing leads to the plain question.
    if (CZM_TalvoCutter* cutter = flow_ != nullptr ? flow_->GetCutter() : nullptr) {
        CZM_TalvoInsertPenSpDialog4 prompt(pen, flow_->GetDocument(), *cutter);
        return prompt.Run(InsertPenWindowName(*cutter), Parent());
    }
    // Without the flow's cutter there are no values to show: the plain question.
    const std::int32_t answer
        = Ask(Parent(), MessageBoxFlag::YesNoCancel | MessageBoxFlag::NoteIcon, strings::CutPenPromptTitle,
              strings::CutPenPrompt, {}, [](CZM_MessageBox& box) {
                  box.SetDefaultText(UiText(strings::CutPenInsert));
                  box.SetOtherText(UiText(strings::CutPenSkip));
                  box.SetCancelText(UiText(strings::CutPenSkipAll));
              });
    if (answer == DialogResult::Ok) {
        return CZM_PenPromptResult::Insert;
    }
    // The box's Cancel button is labelled as skipping all pens. Because Ask starts from Cancel, a
    // box closed without an answer also skips all remaining pens, not just this one.
    return answer == DialogResult::No ? CZM_PenPromptResult::Skip : CZM_PenPromptResult::SkipAllPens;
}

bool CZM_WorkspaceCutHost::PromptForBlade()
{
    // The same choice as in PromptForPen: the full window with a cutter, a plain question without.
    // The plain question gives true only for Ok.
    if (CZM_TalvoCutter* cutter = flow_ != nullptr ? flow_->GetCutter() : nullptr) {
        CZM_TalvoInsertBladeDialog4 prompt(flow_->GetDocument(), *cutter);
        return prompt.Run(Parent());
    }
    return Ask(Parent(), MessageBoxFlag::OkCancel | MessageBoxFlag::NoteIcon, strings::CutPenPromptTitle,
               strings::CutBladePrompt)
        == DialogResult::Ok;
}

CZM_ColorJobResult CZM_WorkspaceCutHost::RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position,
                                                           int count)
{
    // Tiles saved each to a file of its own need no fresh material between them: nothing is asked.
    const CZM_TalvoDevice* device = flow_ != nullptr ? flow_->GetDevice() : nullptr;
    // A log file path on the device marks output that goes to a file. All three conditions are
    // needed: a sub-job that is no tile, or a tile sent to a real cutter, still opens the window.
    // The null test also covers a host whose flow is not set.
    if (subJob.IsTile() && device != nullptr && device->GetLogFilePath())
        return CZM_ColorJobResult::Cut;
    CZM_TalvoCutColorJobDialog dialog(subJob, position, count, flow_);
    return dialog.Run(Parent());
}

CZM_OversizeAnswer CZM_WorkspaceCutHost::AskToTileOversizedDesign()
{
    // The default button carries the tiling label, so Ok here means cutting in tiles and not
    // accepting the oversized design as it is.
    const std::int32_t answer = Ask(Parent(), MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon,
                                    strings::CutTitle, strings::CutErrorTooBig, {}, [](CZM_MessageBox& box) {
                                        box.SetDefaultText(UiText(strings::CutUseTiling));
                                    });
    return answer == DialogResult::Ok ? CZM_OversizeAnswer::UseTiles : CZM_OversizeAnswer::Cancel;
}

bool CZM_WorkspaceCutHost::ConfirmCentredCut()
{
    // The default button is labelled as the cut itself; any answer but Ok, closing the box
    // included, holds the cut back.
    const std::int32_t answer
        = Ask(Parent(), MessageBoxFlag::OkCancel | MessageBoxFlag::CautionIcon, strings::CutTitle,
              strings::CutCentredOnOrigin, {},
              [](CZM_MessageBox& box) { box.SetDefaultText(UiText(strings::CutSettingsCut)); });
    return answer == DialogResult::Ok;
}

// The worker is captured by reference, so it has to stay alive until the progress window is done
// with it.
CZM_ProgressOutcome CZM_WorkspaceCutHost::RunProgress(CZM_TalvoCutWorker& worker)
{
    // The progress window's own thread starts the job's worker and waits for it, so the main
    // thread keeps painting and Cancel reaches the job through the progress record.
    CZM_TalvoProgressDialog progress([&worker](CZM_TalvoProgress& reporter) {
        // A worker that does not start has nothing to wait for, so the function ends at once and
        // the loop below is not entered.
        if (!worker.Start(reporter)) {
            return;
        }
        // Completion is polled, with a pause of 10 milliseconds between checks so that waiting
        // does not keep a processor core busy. Cancel is not tested here: the loop ends only when
        // the worker says it is done, so a cancelled job still gets to wind down.
        while (!worker.IsDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    progress.SetPollInterval(50);
    const std::int32_t result = progress.Run(Parent());
    // Only Cancel is told apart. Finished means that the window closed in another way and does not
    // say that the job succeeded.
    return result == DialogResult::Cancel ? CZM_ProgressOutcome::Cancelled : CZM_ProgressOutcome::Finished;
}

void CZM_WorkspaceCutHost::ShowMessage(StringId title, StringId text)
{
    // The title decides the look of the message, so a failure must be passed with AlertTitleError
    // to appear as an error; any other title gives a note with a single button.
    if (title == strings::AlertTitleError) {
        (void)MessageBoxById(Parent(), title, text);
        return;
    }
    // Outcomes that are no failure (sent, saved) come as a note, not as a stop alert.
    (void)Ask(Parent(), MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon, title, text);
}

void CZM_WorkspaceCutHost::ShowQueueMessage(StringId text, const std::string& queue,
                                            const std::string& reason)
{
    // An empty reason is replaced by a standard sentence, because the message text takes the queue
    // and the reason as its two arguments.
    const std::string said = reason.empty() ? UiText(strings::PrintQueueNoReason) : reason;
    (void)MessageBoxById(Parent(), strings::AlertTitleError, text, {queue, said});
}

void CZM_WorkspaceCutHost::ShowPortMessage(StringId text, const std::string& port)
{
    (void)MessageBoxById(Parent(), strings::CutterNotFoundTitle, text, {port});
}

void CZM_WorkspaceCutHost::ShowCutterNotFound()
{
    // No cutter kind is known here, so 0 is passed; it is not one of the kinds that stay silent,
    // and the window opens.
    ShowCutterNotFoundFor(0);
}

// The mode is a cutter's family number, 0 when there is none, or the dialog's own network mode. It
// also tells the dialog which case to show.
void CZM_WorkspaceCutHost::ShowCutterNotFoundFor(std::uint32_t mode)
{
    // Cutters of these kinds report their own connection problems.
    if (mode == 23 || mode == 41) {
        return;
    }
    CZM_TalvoCutterNotFoundDialog dialog(mode);
    dialog.Run(Parent());
}

// The values of DeviceError are the same numbers that CutErrorReportFor sorts, so the cast is the
// whole translation. Renumbering the enum would change which message appears.
void CZM_WorkspaceCutHost::ReportCutError(int cutterKind, DeviceError error)
{
    ReportCutErrorCode(cutterKind, static_cast<int>(error));
}

void CZM_WorkspaceCutHost::ReportCutErrorCode(int cutterKind, int code)
{
    // For example, code 19 with cutter kind 41 gives CutterNotFound, and ShowCutterNotFoundFor(41)
    // then returns without a window. Code 3 gives a Message with the text for a busy port,
    // whatever the cutter kind.
    const CZM_CutErrorReport report = CutErrorReportFor(code);
    switch (report.kind) {
    case CZM_CutErrorReport::Kind::Nothing:
        break;
    case CZM_CutErrorReport::Kind::CutterNotFound:
        ShowCutterNotFoundFor(static_cast<std::uint32_t>(cutterKind));
        break;
    case CZM_CutErrorReport::Kind::NetworkCutterNotFound:
        // The network mode replaces the cutter kind here, so the kind passed in plays no part in
        // this report.
        ShowCutterNotFoundFor(CZM_TalvoCutterNotFoundDialog::kNetworkMode);
        break;
    case CZM_CutErrorReport::Kind::Cancelled:
        // The cut title makes ShowMessage use a note, so cancelling does not look like an error.
        ShowMessage(strings::CutTitle, report.text);
        break;
    case CZM_CutErrorReport::Kind::Message:
        (void)MessageBoxById(Parent(), strings::AlertTitleError, report.text);
        break;
    }
}

void CZM_WorkspaceCutHost::EndCut()
{
    // The progress window lives for one job only; nothing is left to drop.
}
