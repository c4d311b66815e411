// CZM_WorkspaceCutHost: the main window's side of the cut flow. The flow owns no window; this
// host runs each of its dialogs over the main window and hands the answer back, shows its
// messages and the progress of each job, and opens the cutter manager when a cut is asked for
// while no cutter is chosen. It keeps no state between calls: every dialog and the progress
// window live for one call on the main thread.
#pragma once

#include "cutting/flow/cut_flow_host.h"

#include <filesystem>
#include <functional>
#include <optional>

class CZM_TalvoWorkspaceUI;
class QWidget;

/// What the window shows for an error code of a cut.
struct CZM_CutErrorReport {
    enum class Kind { Nothing, CutterNotFound, NetworkCutterNotFound, Cancelled, Message };
    Kind kind = Kind::Nothing;
    StringId text {};  // for Message
};

/// The report for an error code: 0 nothing; 18 and 19 the cutter-not-found window (18 for a
/// cutter reached over the network); 6 the cancelled note; every other code its message, codes
/// without one of their own the general failure.
CZM_CutErrorReport CutErrorReportFor(int code);

class CZM_WorkspaceCutHost : public CZM_TalvoCutFlowHost {
public:
    /// Asks for the folder a saved cut goes into; nothing when the user cancelled.
    using FolderChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    /// The window is the caller's and outlives the host. Without a chooser the folder dialog of
    /// the desktop asks. A confirmed cut settings dialog stores the cutter's settings (its port
    /// among them) in `settingsFolder`; an empty path keeps them for this run only.
    explicit CZM_WorkspaceCutHost(CZM_TalvoWorkspaceUI& window, FolderChooser chooseFolder = {},
                                  std::filesystem::path settingsFolder = {});

    /// The window's cut flow; the tool-change prompts show its cutter's values and the colour-job
    /// window previews its sub-jobs.
    void SetFlow(CZM_TalvoCutUI* flow) { flow_ = flow; }

    CZM_TalvoDocument* GetDocument() override;
    /// The flow's options with the user's simplify settings.
    [[nodiscard]] bool PrepareCutJob(CZM_TalvoCutJob& job, const CZM_TalvoDocument& document,
                                     CZM_TalvoPage& page, const CZM_TalvoCutLayoutOptions& options) override;
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override;
    void RunSideDialog(CZM_CutSideDialog dialog, CZM_TalvoCutUI& flow) override;
    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI& flow, bool scanning) override;
    CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI& flow) override;
    void RunCalibrateEditDialog(CZM_TalvoCutUI& flow) override;
    CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor& pen) override;
    bool PromptForBlade() override;
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position, int count) override;
    CZM_OversizeAnswer AskToTileOversizedDesign() override;
    bool ConfirmCentredCut() override;
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) override;
    void ShowMessage(StringId title, StringId text) override;
    void ShowQueueMessage(StringId text, const std::string& queue, const std::string& reason) override;
    void ShowPortMessage(StringId text, const std::string& port) override;
    void ShowCutterNotFound() override;
    void ReportCutError(int cutterKind, DeviceError error) override;
    /// Shows the report of an error code (CutErrorReportFor) over the window.
    void ReportCutErrorCode(int cutterKind, int code);
    /// The cutter-not-found window for a cutter of that kind; kinds 23 and 41 show nothing.
    void ShowCutterNotFoundFor(std::uint32_t mode);
    void EndCut() override;

private:
    QWidget* Parent() const;

    CZM_TalvoWorkspaceUI& window_;
    FolderChooser chooseFolder_;
    CZM_TalvoCutUI* flow_ = nullptr;
    std::filesystem::path settingsFolder_;
};
