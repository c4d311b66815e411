// CZM_TalvoCutUI: the cut flow. Every cut, print-and-cut, laser pass, calibration and cutter
// settings command of the main window ends here: the flow makes the cutter's device, prepares the
// cut job from the current page, walks the user through the dialogs of the cut (run by the host),
// then runs the job sub-job by sub-job: tool and pen prompts, one worker thread per sub-job behind
// the progress window, and a truthful report of each outcome.
//
// The flow runs on the main thread; each entry returns when its flow has ended. Whatever ends a
// flow (a cancelled dialog, a stop, an error, the last sub-job), it ends through one path: the
// device closed and dropped, tool values and presets restored, the job cleared, the host told.
//
// Ownership: the flow owns its device, its cut job and the worker of the running sub-job (joined
// before the next step). The cutter, the document and the host are the caller's.
#pragma once

#include "cutting/devices/cut_request.h"
#include "cutting/flow/cut_flow_host.h"
#include "cutting/layout/cut_job.h"
#include "cutting/reg_mark_alignment.h"
#include "foundation/logs/debug_log.h"
#include "geometry/paths/path_flags.h"
#include "objects/pens/pen_color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CZM_TalvoCutter;
class CZM_TalvoCutterSettings;
class CZM_TalvoDevice;
class CZM_TalvoDocument;

/// The command that started a flow.
enum class CZM_CutCommand : std::uint32_t {
    Cut = 0,
    PrintAndCut = 0x1,
    LaserPass = 0x2,  // trace the whole page with the laser pointer
    CalibrateOnly = 0x100,
    CutterSettingsOnly = 0x800,
    RemoteJob = 0x1000,  // a job received over the local network
};
template <> struct CZM_IsFlagSet<CZM_CutCommand> : std::true_type { };

/// The cuttable area of the document, inches.
struct CZM_CutArea {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

/// The message text for a failed job's device error (title: the error alert).
StringId CutErrorText(DeviceError error);

class CZM_TalvoCutUI {
public:
    explicit CZM_TalvoCutUI(CZM_TalvoCutFlowHost& host);
    ~CZM_TalvoCutUI();
    CZM_TalvoCutUI(const CZM_TalvoCutUI&) = delete;
    CZM_TalvoCutUI& operator=(const CZM_TalvoCutUI&) = delete;

    /// Cut, print and cut, laser pass or the cutter settings alone, for the cutter. False when no
    /// flow ran (a flow is running already, no document, or the cutter makes no device).
    bool Cut(CZM_TalvoCutter* cutter, CZM_CutCommand command);
    /// Calibration of the laser pointer from the menu.
    bool Calibrate(CZM_TalvoCutter* cutter);
    /// How a job from the local network ended.
    enum class RemoteJobOutcome {
        Refused,  // a flow was running, or there is no cutter: nothing was tried
        Sent,
        CutterNotFound,  // the cutter could not be opened: nothing reached it
        Failed,  // cancelled, or failed once the cutter had been reached
    };
    /// Sends a job prepared on the local network as it is, on the model it names (the cutter's
    /// own when it names none or one the cutter lacks). Refused while a flow runs. Either way the
    /// cutter is back on the user's model afterwards. Without `tellCutterNotFound` a cutter that
    /// cannot be opened is not told to the user: they were told so for an earlier job.
    RemoteJobOutcome CutRemoteJob(CZM_TalvoCutter* cutter, std::string_view model,
                                  std::vector<std::string> commands, bool tellCutterNotFound = true);

    /// A flow is running; every entry is refused meanwhile.
    bool IsBusy() const { return busy_; }
    CZM_TalvoCutJob& GetCutJob() { return job_; }
    CZM_TalvoDevice* GetDevice() const { return device_.get(); }
    CZM_TalvoCutter* GetCutter() const { return cutter_; }
    CZM_TalvoDocument* GetDocument() const { return document_; }
    const CZM_CutArea& GetCutArea() const { return area_; }
    CZM_TalvoRegMarkAlignment& GetMarks() { return marks_; }
    CZM_TalvoCutterSettings* GetSettings() const;
    /// The tiles the tiles pane chose; an empty list cuts untiled. A layout of one tile is not
    /// split, but with every tile switched off nothing is cut. Tiled, the job takes the whole
    /// design, also what lies beyond the cut area; untiled, only what lies inside it.
    void SetTiles(std::vector<CZM_TalvoCutTile> tiles);
    /// Tiling on for this cut and the page's next ones: the current page's tiles, fitted to the
    /// page first (the tiles pane).
    void UsePageTiles();

    /// What the device is given for a sub-job of the flow's job.
    CZM_TalvoCutRequest BuildRequest(const CZM_TalvoCutSubJob& subJob) const;

private:
    RemoteJobOutcome SendRemoteJob(CZM_TalvoCutter* cutter, std::vector<std::string> commands,
                                   bool tellCutterNotFound);
    enum class Step { CutSettings, PrintCut, Calibrate, CalibrateEdit, ToolJobs, ColorJobs, End };
    static constexpr int kStop = 0xFFFF;

    bool Begin(CZM_TalvoCutter* cutter, CZM_CutCommand command);
    bool MakeDevice();
    void RunSteps(Step first);
    /// The cut area and the job from the current page.
    bool PrepareJob();
    /// The layout options for the cut area, cropping to it unless the cut is tiled.
    CZM_TalvoCutLayoutOptions LayoutOptions() const;
    /// The untiled cut crops away some of what it should cut: part of the design lies beyond the
    /// cut area.
    bool LeavesPartOut() const;
    /// The cutter's settings centre the design on its origin.
    bool IsCentredOnOrigin() const;
    /// Tiling on, over the page's own grid, or over even tiles that each fit the cut area when
    /// the page has only one.
    void TileToFitCutArea();
    /// The even columns and rows, each no larger than the cut area, over `box` (units).
    std::pair<int, int> EvenTileGrid(const CZM_TileRectI& box) const;
    /// Tiling would cut the page in two tiles or more: its own grid, or a design larger than
    /// the cut area.
    bool TilingSplitsDesign() const;
    /// Some tile job cuts beyond the cut area: the tile does not fit the material.
    bool TileExceedsCutArea() const;
    /// A saved tiled cut writes each tile job into its own file, numbered in cut order.
    void ChooseTileFile();
    Step StartStep(CZM_CutCommand command);
    Step CutSettingsStep();
    Step OnCutSettingsResult(CZM_CutSettingsResult result);
    Step PrintCutStep();
    Step CalibrateStep();
    Step LaserPassStep();
    /// Sub-jobs from the colour groups and the tiles when the panes made none; false (and a
    /// message) when there is nothing to cut.
    bool BuildSubJobs();
    Step PrepareToolJobs();
    Step NextToolJob();
    Step PrepareColorJobs();
    Step RunJob();
    Step OnJobFinished(CZM_ProgressOutcome outcome, bool result, bool started);
    void ComputeCutArea();
    void PublishCalibration() const;
    void SetMaterialMode(int mode) const;
    /// Tells the host that the job was cancelled, and whether the blade was lifted.
    void ReportCancel() const;
    /// Tells the host why the job failed.
    void ReportFailure(bool started) const;
    /// Tells how a cut ended on the print queue that took it.
    void ReportQueuedCutEnd(const CZM_QueuedCutEnd& end) const;
    /// The one end of every flow.
    void EndFlow();

    CZM_TalvoCutFlowHost& host_;
    CZM_TalvoDocument* document_ = nullptr;
    CZM_TalvoCutter* cutter_ = nullptr;
    std::unique_ptr<CZM_TalvoDevice> device_;
    CZM_CutCommand flags_ = CZM_CutCommand::Cut;
    CZM_TalvoRegMarkAlignment marks_;
    CZM_TalvoCutJob job_;
    CZM_TalvoCutSubJob* current_ = nullptr;
    CZM_CutArea area_;
    int count_ = 0;
    int next_ = 0;
    std::optional<CZM_TalvoPenColor> pendingPen_;
    bool saving_ = false;
    bool skipAllPens_ = false;
    bool busy_ = false;
    bool colorPath_ = false;  // print and cut: colour jobs, no tool prompts
    std::vector<CZM_TalvoCutTile> tiles_;
    std::optional<std::filesystem::path> savePath_;  // the file a saved cut was asked for
    bool savedTiles_ = false;  // a tile job of this cut went to a numbered file
    std::optional<std::vector<std::string>> remoteCommands_;
    CZM_DebugLog cutLog_;
};
