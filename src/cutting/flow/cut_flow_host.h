// CZM_TalvoCutFlowHost: what the cut flow needs of the main window. The flow itself owns no
// window: it asks the host to run each dialog of a cut modally and hands on the dialog's answer,
// to show a message by string id, and to show the progress of a job while it runs on a worker.
// The main window implements it; tests drive the flow through a scripted host.
#pragma once

#include "cutting/devices/device.h"
#include "foundation/strings/string_id.h"

#include <string>

class CZM_TalvoCutJob;
class CZM_TalvoCutSubJob;
class CZM_TalvoCutUI;
class CZM_TalvoDocument;
class CZM_TalvoPage;
class CZM_TalvoProgress;
struct CZM_TalvoCutLayoutOptions;
struct CZM_TalvoPenColor;

/// How the cut settings dialog was closed.
enum class CZM_CutSettingsResult : int {
    Cut,  // OK: cut now
    LaserPass,  // trace the design with the laser pointer first
    Save,  // the save dialog named a file: write the cut there
    PrintAndCut,
    CutterSettings,
    TestCut,
    SetOrigin,
    ReplaceTool,
    CalibrateEdit,
    Cancel,
};

/// The side dialogs reached from the cut settings dialog; each returns to it when closed.
enum class CZM_CutSideDialog : int { CutterSettings, TestCut, SetOrigin, ReplaceTool };

enum class CZM_PrintCutResult : int { Next, Calibrate, Cancel };
enum class CZM_CalibrateResult : int { Done, Edit };
enum class CZM_PenPromptResult : int { Insert, Skip, SkipAllPens };
enum class CZM_ColorJobResult : int { Cut, Skip, Stop };
enum class CZM_ProgressOutcome : int { Finished, Cancelled };
/// The answer to a design that an untiled cut would cut only in part.
enum class CZM_OversizeAnswer : int { UseTiles, Cancel };

/// A job running on a worker thread, as the progress window sees it.
class CZM_TalvoCutWorker {
public:
    virtual ~CZM_TalvoCutWorker() = default;
    /// Starts the job on its thread, reporting to `progress`; false when no thread could start.
    [[nodiscard]] virtual bool Start(CZM_TalvoProgress& progress) = 0;
    /// The job has ended (its result is final).
    virtual bool IsDone() const = 0;
};

class CZM_TalvoCutFlowHost {
public:
    virtual ~CZM_TalvoCutFlowHost() = default;

    /// The document the cut is made from; null when there is none.
    virtual CZM_TalvoDocument* GetDocument() = 0;
    /// Fills the flow's job from the page with the layout options the flow chose (the cut area
    /// on the layout's defaults). By default as they are; the window adds the user's settings.
    [[nodiscard]] virtual bool PrepareCutJob(CZM_TalvoCutJob& job, const CZM_TalvoDocument& document,
                                             CZM_TalvoPage& page, const CZM_TalvoCutLayoutOptions& options);
    /// The cut settings dialog over the flow's job and device. A Save result comes after the
    /// save dialog gave the device its file (CZM_TalvoCutSaveTarget).
    virtual CZM_CutSettingsResult RunCutSettingsDialog(CZM_TalvoCutUI& flow) = 0;
    virtual void RunSideDialog(CZM_CutSideDialog dialog, CZM_TalvoCutUI& flow) = 0;
    /// The print-and-cut dialog; `scanning` for cutters that find the marks themselves.
    virtual CZM_PrintCutResult RunPrintCutDialog(CZM_TalvoCutUI& flow, bool scanning) = 0;
    virtual CZM_CalibrateResult RunCalibrateDialog(CZM_TalvoCutUI& flow) = 0;
    virtual void RunCalibrateEditDialog(CZM_TalvoCutUI& flow) = 0;
    /// Asks for the pen before a pen sub-job.
    virtual CZM_PenPromptResult PromptForPen(const CZM_TalvoPenColor& pen) = 0;
    /// Asks for the blade back after pen work; false stops the cut.
    virtual bool PromptForBlade() = 0;
    /// The colour-job dialog before sub-job `position` (1-based) of `count`.
    virtual CZM_ColorJobResult RunColorJobDialog(const CZM_TalvoCutSubJob& subJob, int position, int count)
        = 0;
    /// Part of the design lies beyond the cut area, where an untiled cut would leave it out: the
    /// user cuts it in tiles (the flow then returns to the cut settings with tiling on) or goes
    /// back to the cut settings without cutting.
    virtual CZM_OversizeAnswer AskToTileOversizedDesign() = 0;
    /// The cut places the design's centre on the cutter's origin, half of it on each side of the
    /// point set on the cutter: true when the user goes on, false back to the cut settings.
    virtual bool ConfirmCentredCut() = 0;
    /// Shows progress and Cancel while the worker runs: starts it, and returns once it is done.
    virtual CZM_ProgressOutcome RunProgress(CZM_TalvoCutWorker& worker) = 0;
    /// A note with one OK button.
    virtual void ShowMessage(StringId title, StringId text) = 0;
    /// A stop alert whose text names the print queue a cut was handed to and what the queue said
    /// of it ("" when it said nothing), in that order.
    virtual void ShowQueueMessage(StringId text, const std::string& queue, const std::string& reason) = 0;
    /// A stop alert whose text names the port the cut was sent to, as the user gave it.
    virtual void ShowPortMessage(StringId text, const std::string& port) = 0;
    /// The cutter could not be opened.
    virtual void ShowCutterNotFound() = 0;
    /// A job of a cutter of that kind failed with the error (never None: a failure that names no
    /// reason comes as WriteFailed). By default the cutter-not-found note for OpenFailed, else the
    /// error's text (CutErrorText) under the error title.
    virtual void ReportCutError(int cutterKind, DeviceError error);
    /// The cut is over, whatever its outcome; the host drops its progress window.
    virtual void EndCut() = 0;
};
