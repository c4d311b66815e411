#include "app/workspace/workspace_cut_host.h"

#include "cutsetup/cut_settings_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/flow/cut_ui.h"
#include "foundation/progress/talvo_progress.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/file_dialog.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/talvo_progress_dialog.h"
#include "workspace/workspace_ui.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "string_ids/cut_flow.h"
#include "string_ids/cut_setup.h"
#include "string_ids/framework.h"

namespace {
/// Shows a box and returns the button's result.
std::int32_t Ask(QWidget* parent, std::uint32_t flags, StringId title, StringId text,
                 std::initializer_list<std::string_view> arguments = {},
                 const std::function<void(CZM_MessageBox&)>& label = {})
{
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(parent, flags);
    box->SetCallback([](std::int32_t result, void* out) { *static_cast<std::int32_t*>(out) = result; },
                     &answer);
    if (label) {
        label(*box);
    }
    (void)CZM_MessageBox::ShowById(std::move(box), title, text, arguments);
    return answer;
}
}  // namespace

CZM_WorkspaceCutHost::CZM_WorkspaceCutHost(CZM_TalvoWorkspaceUI& window, SaveChooser chooseFile,
                                           std::filesystem::path settingsFolder)
    : window_(window)
    , chooseFile_(chooseFile ? std::move(chooseFile) : SaveChooser(&AskForCutFile))
    , settingsFolder_(std::move(settingsFolder))
{ }

QWidget* CZM_WorkspaceCutHost::Parent() const
{
    return window_.GetWindowRef();
}

CZM_TalvoDocument* CZM_WorkspaceCutHost::GetDocument()
{
    return window_.GetDocument();
}

CZM_CutSettingsResult CZM_WorkspaceCutHost::RunCutSettingsDialog(CZM_TalvoCutUI& flow)
{
    CZM_TalvoCutSettings2Dialog dialog(flow, chooseFile_);
    const CZM_CutSettingsResult result = dialog.Run(Parent());
    // What the user confirmed is kept for the next run; a failed write is said, the cut goes on.
    if (result != CZM_CutSettingsResult::Cancel && !settingsFolder_.empty() && flow.GetCutter() != nullptr) {
        std::error_code error;
        std::filesystem::create_directories(settingsFolder_, error);
        if (!flow.GetCutter()->SavePrefs(settingsFolder_)) {
            ShowMessage(strings::AlertTitleError, strings::CutSettingsNotSaved);
        }
    }
    return result;
}

void CZM_WorkspaceCutHost::RunSideDialog(CZM_CutSideDialog, CZM_TalvoCutUI&)
{
    // The cut settings dialog offers none of the side dialogs; the flow returns to it.
}

CZM_PrintCutResult CZM_WorkspaceCutHost::RunPrintCutDialog(CZM_TalvoCutUI&, bool)
{
    ShowMessage(strings::CutTitle, strings::CutPrintAndCutUnavailable);
    return CZM_PrintCutResult::Cancel;
}

CZM_CalibrateResult CZM_WorkspaceCutHost::RunCalibrateDialog(CZM_TalvoCutUI&)
{
    ShowMessage(strings::CutTitle, strings::CutPrintAndCutUnavailable);
    return CZM_CalibrateResult::Done;
}

void CZM_WorkspaceCutHost::RunCalibrateEditDialog(CZM_TalvoCutUI&)
{
    ShowMessage(strings::CutTitle, strings::CutPrintAndCutUnavailable);
}

CZM_PenPromptResult CZM_WorkspaceCutHost::PromptForPen(const CZM_TalvoPenColor&)
{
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
    return answer == DialogResult::No ? CZM_PenPromptResult::Skip : CZM_PenPromptResult::SkipAllPens;
}

bool CZM_WorkspaceCutHost::PromptForBlade()
{
    return Ask(Parent(), MessageBoxFlag::OkCancel | MessageBoxFlag::NoteIcon, strings::CutPenPromptTitle,
               strings::CutBladePrompt)
        == DialogResult::Ok;
}

CZM_ColorJobResult CZM_WorkspaceCutHost::RunColorJobDialog(const CZM_TalvoCutSubJob&, int position, int count)
{
    const std::string at = std::to_string(position);
    const std::string of = std::to_string(count);
    const std::int32_t answer
        = Ask(Parent(), MessageBoxFlag::YesNoCancel | MessageBoxFlag::NoteIcon, strings::CutTitle,
              strings::CutColorJobPrompt, {at, of}, [](CZM_MessageBox& box) {
                  box.SetDefaultText(UiText(strings::CutColorJobCut));
                  box.SetOtherText(UiText(strings::CutColorJobSkip));
                  box.SetCancelText(UiText(strings::CutColorJobStop));
              });
    if (answer == DialogResult::Ok) {
        return CZM_ColorJobResult::Cut;
    }
    return answer == DialogResult::No ? CZM_ColorJobResult::Skip : CZM_ColorJobResult::Stop;
}

CZM_ProgressOutcome CZM_WorkspaceCutHost::RunProgress(CZM_TalvoCutWorker& worker)
{
    // The progress window's own thread starts the job's worker and waits for it, so the main
    // thread keeps painting and Cancel reaches the job through the progress record.
    CZM_TalvoProgressDialog progress([&worker](CZM_TalvoProgress& reporter) {
        if (!worker.Start(reporter)) {
            return;
        }
        while (!worker.IsDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    progress.SetPollInterval(50);
    const std::int32_t result = progress.Run(Parent());
    return result == DialogResult::Cancel ? CZM_ProgressOutcome::Cancelled : CZM_ProgressOutcome::Finished;
}

void CZM_WorkspaceCutHost::ShowMessage(StringId title, StringId text)
{
    if (title == strings::AlertTitleError) {
        (void)MessageBoxById(Parent(), title, text);
        return;
    }
    // Outcomes that are no failure (sent, saved) come as a note, not as a stop alert.
    (void)Ask(Parent(), MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon, title, text);
}

void CZM_WorkspaceCutHost::ShowCutterNotFound()
{
    (void)MessageBoxById(Parent(), strings::CutTitle, strings::CutterNotFound);
}

void CZM_WorkspaceCutHost::EndCut()
{
    // The progress window lives for one job only; nothing is left to drop.
}

std::optional<std::filesystem::path> CZM_WorkspaceCutHost::AskForCutFile(QWidget* parent)
{
    CZM_FileDialogOptions options;
    options.title = CZM_String(strings::CutSettingsSaveTitle);
    options.defaultExtension = CZM_String("plt");
    (void)options.filters.AddFilter(UiText(strings::CutFileFilter), {"*.plt"});
    options.fileName = CZM_String("cut.plt");
    CZM_FileDialog dialog;
    dialog.InitSave();
    CZM_FileDialogReply reply;
    if (!dialog.Run(options, reply, parent) || !reply.hasResult) {
        return std::nullopt;
    }
    return reply.firstPath.GetFsPath();
}
