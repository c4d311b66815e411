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

class CZM_WorkspaceCutHost : public CZM_TalvoCutFlowHost {
public:
    /// Asks for the file a saved cut goes to; nothing when the user cancelled.
    using SaveChooser = std::function<std::optional<std::filesystem::path>(QWidget* parent)>;

    /// The window is the caller's and outlives the host. Without a chooser the save dialog of
    /// the desktop asks. A confirmed cut settings dialog stores the cutter's settings (its port
    /// among them) in `settingsFolder`; an empty path keeps them for this run only.
    explicit CZM_WorkspaceCutHost(CZM_TalvoWorkspaceUI& window, SaveChooser chooseFile = {},
                                  std::filesystem::path settingsFolder = {});

    CZM_TalvoDocument* GetDocument() override;
    CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) override;
    void RunSideDialog(CZM_CutSideDialog dialog, CZM_TalvoCutUI& flow) override;
    CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI& flow, bool scanning) override;
    CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI& flow) override;
    void RunCalibrateEditDialog(CZM_TalvoCutUI& flow) override;
    CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor& pen) override;
    bool PromptForBlade() override;
    CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position, int count) override;
    CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) override;
    void ShowMessage(StringId title, StringId text) override;
    void ShowCutterNotFound() override;
    void EndCut() override;

    /// The save dialog of the desktop for a cut file (.plt).
    static std::optional<std::filesystem::path> AskForCutFile(QWidget* parent);

private:
    QWidget* Parent() const;

    CZM_TalvoWorkspaceUI& window_;
    SaveChooser chooseFile_;
    std::filesystem::path settingsFolder_;
};
