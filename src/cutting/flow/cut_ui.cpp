#include "cutting/flow/cut_ui.h"

#include "cutting/cutters/cut_material_preset_manager.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/cutters/cutter_settings_tool_data.h"
#include "cutting/cutters/output_placement.h"
#include "cutting/devices/device.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/layout/test_cut.h"
#include "cutting/transports/device_port.h"
#include "cutting/transports/print_queue.h"
#include "document/document.h"
#include "document/page.h"
#include "document/tiling_data.h"
#include "foundation/preferences/preferences.h"
#include "foundation/progress/talvo_progress.h"

#include "string_ids/cut_flow.h"
#include "string_ids/framework.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

namespace {

/// One sub-job on its worker thread. The thread is joined before the flow goes on, so nothing of
/// the job outlives the step that ran it.
class SubJobWorker final : public CZM_TalvoCutWorker {
public:
    SubJobWorker(CZM_TalvoDevice& device, CZM_TalvoCutRequest request)
        : device_(device)
        , request_(std::move(request))
    { }
    ~SubJobWorker() override { Join(); }

    bool Start(CZM_TalvoProgress& progress) override
    {
        if (thread_.joinable())
            return false;
        progress_ = &progress;
        try {
            thread_ = std::thread([this] { Run(); });
        } catch (const std::system_error&) {
            return false;
        }
        return true;
    }

    bool IsDone() const override { return done_; }
    bool WasStarted() const { return progress_ != nullptr && (thread_.joinable() || done_); }

    /// Waits for the job; true when it ran and succeeded.
    bool Join()
    {
        if (thread_.joinable())
            thread_.join();
        return done_ && result_;
    }

private:
    void Run()
    {
        const bool result = request_.preparedCommands ? device_.CutJobThroughConnection(request_, progress_)
                                                      : device_.CutJob(request_, progress_);
        device_.SetProgressSink(nullptr);  // the window goes with the job
        result_ = result;
        done_ = true;
        progress_->SetFinished(true);
    }

    CZM_TalvoDevice& device_;
    CZM_TalvoCutRequest request_;
    CZM_TalvoProgress* progress_ = nullptr;
    std::thread thread_;
    std::atomic<bool> result_ {false};
    std::atomic<bool> done_ {false};
};

bool HasFlag(CZM_CutCommand flags, CZM_CutCommand bit)
{
    return Has(flags, bit);
}

/// What the user is told of a cut that a print queue took and did not send on to the cutter; the
/// text takes the queue's name and what it said.
StringId QueuedCutText(PrintJobOutcome outcome)
{
    switch (outcome) {
    case PrintJobOutcome::Refused:
        return strings::CutQueueRefused;
    case PrintJobOutcome::NotHandedOver:
        return strings::CutQueueNotHandedOver;
    case PrintJobOutcome::Stopped:
        return strings::CutQueueStopped;
    case PrintJobOutcome::Held:
        return strings::CutQueueHeld;
    case PrintJobOutcome::Aborted:
        return strings::CutQueueAborted;
    case PrintJobOutcome::Canceled:
        return strings::CutQueueCanceled;
    case PrintJobOutcome::Forgotten:
        return strings::CutQueueForgotten;
    case PrintJobOutcome::Unreachable:
        return strings::CutQueueUnreachable;
    case PrintJobOutcome::Completed:
    case PrintJobOutcome::CancelledHere:
    case PrintJobOutcome::Lost:
        break;
    }
    return strings::CutQueueLost;
}

}  // namespace

StringId CutErrorText(DeviceError error)
{
    switch (error) {
    case DeviceError::NothingToCut:
        return strings::CutErrorNothingToCut;
    case DeviceError::OpenFailed:
        return strings::CutterNotFound;
    default:
        // A job that failed without naming why still failed: never report it as nothing.
        return strings::CutErrorFailed;
    }
}

void CZM_TalvoCutFlowHost::ReportCutError(int /*cutterKind*/, DeviceError error)
{
    if (error == DeviceError::OpenFailed)
        ShowCutterNotFound();
    else
        ShowMessage(strings::AlertTitleError, CutErrorText(error));
}

bool CZM_TalvoCutFlowHost::PrepareCutJob(CZM_TalvoCutJob& job, const CZM_TalvoDocument& document,
                                         CZM_TalvoPage& page, const CZM_TalvoCutLayoutOptions& options)
{
    return job.Setup(document, page, options);
}

CZM_TalvoCutUI::CZM_TalvoCutUI(CZM_TalvoCutFlowHost& host)
    : host_(host)
{ }

CZM_TalvoCutUI::~CZM_TalvoCutUI()
{
    job_.Clear();
}

CZM_TalvoCutterSettings* CZM_TalvoCutUI::GetSettings() const
{
    return cutter_ ? cutter_->GetSettings() : nullptr;
}

bool CZM_TalvoCutUI::Begin(CZM_TalvoCutter* cutter, CZM_CutCommand command)
{
    if (busy_ || !cutter)
        return false;
    flags_ = command;
    current_ = nullptr;
    pendingPen_.reset();
    skipAllPens_ = false;
    saving_ = false;
    colorPath_ = false;
    count_ = 0;
    next_ = 0;
    marks_ = CZM_TalvoRegMarkAlignment {};
    remoteCommands_.reset();
    savePath_.reset();
    savedTiles_ = false;
    job_.Clear();
    cutter_ = cutter;
    document_ = host_.GetDocument();
    return document_ != nullptr && MakeDevice();
}

bool CZM_TalvoCutUI::MakeDevice()
{
    device_.reset();
    device_ = cutter_->CreateDevice();
    if (!device_)
        return false;
    device_->SetJobLog(&cutLog_);
    return true;
}

bool CZM_TalvoCutUI::Cut(CZM_TalvoCutter* cutter, CZM_CutCommand command)
{
    if (HasFlag(command, CZM_CutCommand::RemoteJob) || !Begin(cutter, command))
        return false;
    busy_ = true;
    if (HasFlag(command, CZM_CutCommand::CutterSettingsOnly)) {
        host_.RunSideDialog(CZM_CutSideDialog::CutterSettings, *this);
        flags_ = CZM_CutCommand::Cut;
        EndFlow();
        return true;
    }
    RunSteps(StartStep(command));
    return true;
}

bool CZM_TalvoCutUI::Calibrate(CZM_TalvoCutter* cutter)
{
    if (!Begin(cutter, CZM_CutCommand::CalibrateOnly))
        return false;
    busy_ = true;
    const CZM_TalvoCutterSettings* settings = GetSettings();
    // Cutters that scan the marks themselves have no calibration of their own.
    if (!cutter_->GetRegMarks() || (settings && settings->GetCutFlowKind() == 2)) {
        EndFlow();
        return true;
    }
    RunSteps(Step::Calibrate);
    return true;
}

CZM_TalvoCutUI::RemoteJobOutcome CZM_TalvoCutUI::CutRemoteJob(CZM_TalvoCutter* cutter, std::string_view model,
                                                              std::vector<std::string> commands,
                                                              bool tellCutterNotFound)
{
    // A refused job leaves the cutter alone: the flow under way may be the user's, on their model.
    if (busy_ || !cutter)
        return RemoteJobOutcome::Refused;
    cutter->RememberModelIndex();
    if (!model.empty())
        (void)cutter->SelectModelByName(model);
    const RemoteJobOutcome outcome = SendRemoteJob(cutter, std::move(commands), tellCutterNotFound);
    cutter->RestoreModelIndex();
    return outcome;
}

CZM_TalvoCutUI::RemoteJobOutcome CZM_TalvoCutUI::SendRemoteJob(CZM_TalvoCutter* cutter,
                                                               std::vector<std::string> commands,
                                                               bool tellCutterNotFound)
{
    if (!Begin(cutter, CZM_CutCommand::RemoteJob))
        return RemoteJobOutcome::Refused;
    busy_ = true;
    remoteCommands_ = std::move(commands);
    CZM_TalvoCutRequest request;
    request.cutter = cutter_;
    request.preparedCommands = remoteCommands_;
    SubJobWorker worker(*device_, std::move(request));
    PublishCalibration();
    const CZM_ProgressOutcome progress = host_.RunProgress(worker);
    const bool started = worker.WasStarted();
    const bool result = worker.Join();
    RemoteJobOutcome outcome = RemoteJobOutcome::Sent;
    if (progress == CZM_ProgressOutcome::Cancelled) {
        ReportCancel();
        outcome = RemoteJobOutcome::Failed;
    } else if (!result || !started) {
        const bool notFound = started && device_->GetError() == DeviceError::OpenFailed;
        if (!notFound || tellCutterNotFound)
            ReportFailure(started);
        outcome = notFound ? RemoteJobOutcome::CutterNotFound : RemoteJobOutcome::Failed;
    }
    EndFlow();
    return outcome;
}

CZM_TalvoCutLayoutOptions CZM_TalvoCutUI::LayoutOptions() const
{
    CZM_TalvoCutLayoutOptions options;
    options.areaLeft = area_.left;
    options.areaRight = area_.right;
    options.areaTop = area_.top;
    options.areaBottom = area_.bottom;
    // Tiles decide what is cut: every tile's piece is moved onto the material, so nothing beyond
    // the cut area may be cut away before the tiles are made.
    options.crop = tiles_.size() < 2;
    // Welded for the selection choice the cut window opens with; changing it prepares again.
    if (const CZM_TalvoCutterSettings* settings = GetSettings())
        options.selectedOnly = settings->cutSelectionOnly;
    return options;
}

bool CZM_TalvoCutUI::PrepareJob()
{
    ComputeCutArea();
    CZM_TalvoPage* page = document_->GetCurrentPage();
    if (!page)
        return false;
    return host_.PrepareCutJob(job_, *document_, *page, LayoutOptions());
}

void CZM_TalvoCutUI::SetTiles(std::vector<CZM_TalvoCutTile> tiles)
{
    tiles_ = std::move(tiles);
    // A job prepared for the other choice is prepared again, with the options the host gave it
    // (welding, simplifying); an unprepared one waits for its cut.
    if (document_ && !job_.GetLayout().GetSourceObjects().empty()) {
        CZM_TalvoCutLayoutOptions options = job_.GetLayout().GetOptions();
        options.crop = LayoutOptions().crop;
        job_.PrepareAgain(options);
    }
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::StartStep(CZM_CutCommand command)
{
    PublishCalibration();
    if (!PrepareJob())
        return Step::End;
    if (HasFlag(command, CZM_CutCommand::PrintAndCut))
        return Step::PrintCut;
    if (HasFlag(command, CZM_CutCommand::LaserPass))
        return LaserPassStep();
    return Step::CutSettings;
}

void CZM_TalvoCutUI::RunSteps(Step step)
{
    while (step != Step::End) {
        switch (step) {
        case Step::CutSettings:
            step = CutSettingsStep();
            break;
        case Step::PrintCut:
            step = PrintCutStep();
            break;
        case Step::Calibrate:
            step = CalibrateStep();
            break;
        case Step::CalibrateEdit:
            host_.RunCalibrateEditDialog(*this);
            step = Step::PrintCut;
            break;
        case Step::ToolJobs:
            step = PrepareToolJobs();
            break;
        case Step::ColorJobs:
            step = PrepareColorJobs();
            break;
        case Step::End:
            break;
        }
    }
    EndFlow();
}

void CZM_TalvoCutUI::ComputeCutArea()
{
    area_ = {document_->GetCutAreaLeft(), document_->GetCutAreaTop(), document_->GetCutAreaRight(),
             document_->GetCutAreaBottom()};
    const CZM_SizePair<double> mat = document_->GetMatSizeInches();
    int rotation = 0;
    if (document_->GetMatOrientation() == CZM_MatOrientation::Vertical) {
        area_ = {area_.top, area_.left, area_.bottom, area_.right};
        rotation = 90;
    }
    SetOutputRotation(rotation, mat.first, mat.second);
}

void CZM_TalvoCutUI::PublishCalibration() const
{
    // Read at every job: a model chosen in the cut settings brings offsets of its own.
    if (const CZM_TalvoCutterSettings* settings = GetSettings()) {
        CZM_TalvoDevice::SetCalibrationOriginX(settings->originOffsetX);
        CZM_TalvoDevice::SetCalibrationOriginY(settings->originOffsetY);
        CZM_TalvoDevice::SetCalibrationOffsetX(settings->laserOffsetX);
        CZM_TalvoDevice::SetCalibrationOffsetY(settings->laserOffsetY);
    }
}

void CZM_TalvoCutUI::SetMaterialMode(int mode) const
{
    if (const CZM_TalvoCutterSettings* settings = GetSettings()) {
        if (CZM_TalvoCutMaterialPresetManager* list = settings->GetMaterialList())
            list->SetMode(static_cast<CZM_TalvoCutMaterialPresetManager::Mode>(mode));
    }
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::CutSettingsStep()
{
    flags_ = static_cast<CZM_CutCommand>(static_cast<std::uint32_t>(flags_) & ~0x3u);
    device_->SetRegistrationMode(false);
    return OnCutSettingsResult(host_.RunCutSettingsDialog(*this));
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::OnCutSettingsResult(CZM_CutSettingsResult result)
{
    saving_ = false;
    switch (result) {
    case CZM_CutSettingsResult::Cut:
        // Cut sends to the cutter: a file named by an earlier Save in this flow does not count.
        device_->SetLogFilePath(std::nullopt);
        // Half of a centred design lies before the origin: cut where the origin was left, in the
        // material's corner, that half is lost.
        if (IsCentredOnOrigin() && !host_.ConfirmCentredCut())
            return Step::CutSettings;
        device_->SetRegistrationMode(false);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
        return BuildSubJobs() ? Step::ToolJobs : Step::CutSettings;
    case CZM_CutSettingsResult::LaserPass:
        flags_ = CZM_CutCommand::LaserPass;
        device_->SetLogFilePath(std::nullopt);
        device_->SetContourMode(true);
        device_->SetRegistrationMode(false);
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
        return BuildSubJobs() ? Step::ToolJobs : Step::CutSettings;
    case CZM_CutSettingsResult::Save:
        if (!device_->GetLogFilePath())
            return Step::CutSettings;
        saving_ = true;
        savePath_ = device_->GetLogFilePath();
        if (CZM_TalvoRegMarksBase* marks = cutter_->GetRegMarks()) {
            if (CZM_TalvoPage* page = document_->GetCurrentPage())
                marks->Build(*document_, *page);
        }
        SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
        return BuildSubJobs() ? Step::ToolJobs : Step::CutSettings;
    case CZM_CutSettingsResult::PrintAndCut:
        flags_ = flags_ | CZM_CutCommand::PrintAndCut;
        return Step::PrintCut;
    case CZM_CutSettingsResult::CutterSettings:
    case CZM_CutSettingsResult::TestCut:
    case CZM_CutSettingsResult::SetOrigin:
    case CZM_CutSettingsResult::ReplaceTool: {
        const auto side = result == CZM_CutSettingsResult::CutterSettings ? CZM_CutSideDialog::CutterSettings
            : result == CZM_CutSettingsResult::TestCut                    ? CZM_CutSideDialog::TestCut
            : result == CZM_CutSettingsResult::SetOrigin                  ? CZM_CutSideDialog::SetOrigin
                                                                          : CZM_CutSideDialog::ReplaceTool;
        host_.RunSideDialog(side, *this);
        return Step::CutSettings;
    }
    case CZM_CutSettingsResult::CalibrateEdit:
        return Step::CalibrateEdit;
    case CZM_CutSettingsResult::Cancel:
        return Step::End;
    }
    return Step::End;
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::LaserPassStep()
{
    job_.DeleteSubJobs();
    job_.AddSubJobOfGroups(true);
    return OnCutSettingsResult(CZM_CutSettingsResult::LaserPass);
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::PrintCutStep()
{
    device_->SetCurrentSettingsValue(0);
    CZM_TalvoRegMarksBase* marks = cutter_->GetRegMarks();
    CZM_TalvoPage* page = document_->GetCurrentPage();
    if (!marks || !page)
        return Step::End;
    // Reached from the calibration command, the flow has no job yet.
    if (job_.GetLayout().GetSourceObjects().empty() && !PrepareJob())
        return Step::End;
    // A printed sheet is never cut in tiles: the job is cropped to the cut area again, so that
    // the print-and-cut windows see what a cut would lose.
    if (tiles_.size() >= 2)
        SetTiles({});
    CZM_TalvoCutterSettings* settings = GetSettings();
    const bool scanning = settings && settings->GetCutFlowKind() == 2;
    // The print-and-cut choice of the settings (1: second mark top-right, 2: bottom-left) wins
    // over the model's layout; 0 keeps it. Scanning cutters place their marks their own way.
    if (settings && !scanning && (settings->printAndCutMarks == 1 || settings->printAndCutMarks == 2))
        marks->SetLayout(settings->printAndCutMarks);
    marks->Build(*document_, *page);
    SetMaterialMode(1);
    if (settings && settings->GetToolData(0).holder == HolderKind::Pen)
        settings->GetToolData(0).holder = HolderKind::Blade;
    flags_ = flags_ | CZM_CutCommand::PrintAndCut;
    switch (host_.RunPrintCutDialog(*this, scanning)) {
    case CZM_PrintCutResult::Next:
        // The sheet shows what its print showed: the selection alone when only it was printed.
        if (settings)
            job_.SetSelectedOnly(settings->cutSelectionOnly);
        device_->SetCurrentSettingsValue(0);
        device_->SetRegistrationMode(true);
        return Step::ColorJobs;
    case CZM_PrintCutResult::Calibrate:
        // Cutters that scan the marks have no calibration dialog of their own.
        return scanning ? Step::End : Step::Calibrate;
    case CZM_PrintCutResult::Cancel:
        break;
    }
    return Step::End;
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::CalibrateStep()
{
    if (host_.RunCalibrateDialog(*this) == CZM_CalibrateResult::Edit)
        return Step::CalibrateEdit;
    return HasFlag(flags_, CZM_CutCommand::CalibrateOnly) ? Step::End : Step::PrintCut;
}

void CZM_TalvoCutUI::UsePageTiles()
{
    CZM_TalvoPage* page = document_ ? document_->GetCurrentPage() : nullptr;
    if (!page)
        return;
    CZM_TalvoTilingData& tiling = page->GetTilingData();
    tiling.FitToPage(page, *document_);
    tiling.SetCutInTiles(true);
    SetTiles(CutTilesOf(tiling));
}

void CZM_TalvoCutUI::TileToFitCutArea()
{
    CZM_TalvoPage* page = document_ ? document_->GetCurrentPage() : nullptr;
    if (!page)
        return;
    CZM_TalvoTilingData& tiling = page->GetTilingData();
    (void)tiling.FitToPage(page, *document_);
    // A grid the user laid out stays as it is; the one tile of a page never tiled becomes even
    // columns and rows, each no larger than the cut area.
    if (tiling.GetTileCount() < 2) {
        const auto [columns, rows] = EvenTileGrid(tiling.GetBounds());
        tiling.SetColumnType(CZM_TileSpacing::Even);
        tiling.SetRowType(CZM_TileSpacing::Even);
        (void)tiling.SetColumnCount(columns);
        (void)tiling.SetRowCount(rows);
    }
    UsePageTiles();
}

std::pair<int, int> CZM_TalvoCutUI::EvenTileGrid(const CZM_TileRectI& box) const
{
    const double k = CZM_TalvoObject::kUnitsPerInch;
    const auto count = [](double length, double room) {
        return room > 0.0
            ? std::clamp(static_cast<int>(std::ceil(length / room - 1e-9)), 1, CZM_TalvoTilingData::kMaxCount)
            : 1;
    };
    return {count((box.right - box.left) / k, area_.right - area_.left),
            count((box.bottom - box.top) / k, area_.bottom - area_.top)};
}

bool CZM_TalvoCutUI::TilingSplitsDesign() const
{
    CZM_TalvoPage* page = document_ ? document_->GetCurrentPage() : nullptr;
    if (!page)
        return false;
    const CZM_TalvoTilingData& tiling = page->GetTilingData();
    if (tiling.GetTileCount() >= 2)
        return true;
    // The box TileToFitCutArea fits the tiles to: the page's content and the tiles' margin.
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    page->GetRoot().GetBoundsRaw(left, right, top, bottom);
    const double margin = tiling.GetMargin() * CZM_TalvoObject::kUnitsPerInch;
    const CZM_TileRectI box {
        static_cast<int>(std::floor(left - margin)), static_cast<int>(std::floor(top - margin)),
        static_cast<int>(std::ceil(right + margin)), static_cast<int>(std::ceil(bottom + margin))};
    const auto [columns, rows] = EvenTileGrid(box);
    return columns * rows >= 2;
}

bool CZM_TalvoCutUI::IsCentredOnOrigin() const
{
    const CZM_TalvoCutterSettings* settings = GetSettings();
    return settings != nullptr && settings->cutMode == CZM_TalvoCutterSettings::CUTMODE_TYPE::Center;
}

bool CZM_TalvoCutUI::LeavesPartOut() const
{
    return tiles_.size() < 2 && job_.CropsWhatItCuts();
}

bool CZM_TalvoCutUI::TileExceedsCutArea() const
{
    // Inches: half a storage unit, which the crop may round over.
    constexpr double kSlack = 0.5 / CZM_TalvoObject::kUnitsPerInch;
    for (int i = 0; i < job_.GetSubJobCount(); ++i) {
        const CZM_TalvoCutSubJob& subJob = *job_.GetSubJob(i);
        if (!subJob.IsTile())
            continue;
        CZM_ObjectList pieces;
        subJob.CollectMappedObjects(pieces);
        CZM_Bounds box;  // inches
        if (!CZM_TalvoObject::GetUnionBounds(pieces, box))
            continue;
        if (box.left < area_.left - kSlack || box.top < area_.top - kSlack || box.right > area_.right + kSlack
            || box.bottom > area_.bottom + kSlack)
            return true;
    }
    return false;
}

void CZM_TalvoCutUI::ChooseTileFile()
{
    if (!savePath_ || !current_->IsTile())
        return;
    std::filesystem::path file = *savePath_;
    file.replace_filename(savePath_->stem().string() + "-" + std::to_string(next_)
                          + savePath_->extension().string());
    device_->SetLogFilePath(file);
    savedTiles_ = true;
}

bool CZM_TalvoCutUI::BuildSubJobs()
{
    if (LeavesPartOut()) {
        // Nothing is sent: a cut that silently lost the part beyond the mat wastes the material.
        // Tiles help only a design larger than the cut area: one tile would be cut as placed, and
        // refused again, so a design that fits is to be moved onto the mat.
        if (!TilingSplitsDesign())
            host_.ShowMessage(strings::AlertTitleError, strings::CutErrorOffMat);
        else if (host_.AskToTileOversizedDesign() == CZM_OversizeAnswer::UseTiles)
            TileToFitCutArea();
        return false;
    }
    // The cut-by-colour pane leaves its sub-jobs in the job; without them everything checked is
    // one job.
    if (job_.GetSubJobCount() == 0)
        job_.AddSubJobOfGroups(true);
    if (!tiles_.empty()) {
        // Tiling is on: tiles that meet nothing, or none switched on, leave nothing to cut.
        const bool anyActive = std::any_of(tiles_.begin(), tiles_.end(),
                                           [](const CZM_TalvoCutTile& tile) { return tile.active; });
        // Every tile switched off means nothing to cut, never the whole design.
        if (!anyActive) {
            job_.DeleteSubJobs();
            host_.ShowMessage(strings::AlertTitleError, strings::CutNothingToCut);
            return false;
        }
        job_.SplitIntoTiles(tiles_.size() >= 2 ? std::span<const CZM_TalvoCutTile>(tiles_)
                                               : std::span<const CZM_TalvoCutTile>());
        const bool tiled = job_.GetSubJobCount() > 0 && job_.GetSubJob(0)->IsTile();
        if (tiles_.size() >= 2 && !tiled) {
            job_.DeleteSubJobs();
            host_.ShowMessage(strings::AlertTitleError, strings::CutNothingToCut);
            return false;
        }
        // Each tile is cut from the corner of the cut area; a tile larger than that area would
        // run off the material.
        if (tiled && TileExceedsCutArea()) {
            job_.DeleteSubJobs();
            host_.ShowMessage(strings::AlertTitleError, strings::CutTileTooLarge);
            return false;
        }
    }
    if (!job_.HasContent()) {
        job_.DeleteSubJobs();
        host_.ShowMessage(strings::AlertTitleError, strings::CutNothingToCut);
        return false;
    }
    return true;
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::PrepareToolJobs()
{
    CZM_TalvoCutterSettings* settings = GetSettings();
    if (job_.GetSelectedOnly())
        job_.RemoveUnselectedObjects();
    if (saving_)
        job_.RemovePatternImageObjects();
    if (settings && !device_->GetContourMode()) {
        const int tools = settings->GetToolCount();
        if (tools < 2) {
            const CZM_TalvoCutterSettingsToolData& tool = settings->GetToolData(0);
            switch (tool.holder) {
            case HolderKind::Auto:
                if (!saving_)
                    job_.SplitByTool(0, false);
                break;
            case HolderKind::Pen:
                if (!tool.forceCutDraw)
                    job_.RemoveCutObjects(-1);
                if (!saving_)
                    job_.SplitByTool(0, tool.forceCutDraw);
                break;
            case HolderKind::Blade:
                if (!tool.forceCutDraw)
                    job_.RemoveDrawObjects(-1);
                break;
            }
        } else {
            for (int i = 0; i < tools; ++i) {
                const CZM_TalvoCutterSettingsToolData& tool = settings->GetToolData(i);
                const HolderKind kind = tool.promptBladeOrPen ? HolderKind::Auto : tool.holder;
                if (kind == HolderKind::Blade && !tool.forceCutDraw) {
                    job_.RemoveDrawObjects(i);
                } else if (kind == HolderKind::Pen) {
                    if (!tool.forceCutDraw)
                        job_.RemoveCutObjects(i);
                    if (!saving_ && tool.flagByte)
                        job_.SplitByTool(i, tool.forceCutDraw);
                } else if (kind == HolderKind::Auto && !saving_) {
                    job_.SplitByTool(i, false);
                }
            }
        }
    }
    job_.RemoveEmptySubJobs();
    next_ = 0;
    count_ = job_.GetSubJobCount();
    if (count_ == 0) {
        host_.ShowMessage(strings::AlertTitleError, strings::CutNothingToCut);
        return Step::End;
    }
    return NextToolJob();
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::NextToolJob()
{
    CZM_TalvoCutterSettings* settings = GetSettings();
    const bool toFile = device_->GetLogFilePath().has_value();
    while (true) {
        if (next_ == 0 && settings)
            settings->CaptureSaveState();
        current_ = next_ == kStop ? nullptr : job_.GetSubJob(next_);
        if (!current_) {
            if (savedTiles_ && next_ != kStop)
                host_.ShowMessage(strings::CutTitle, strings::CutTilesSavedToFiles);
            return Step::End;
        }
        ++next_;
        if (settings)
            settings->SelectTool(current_->GetToolIndex());
        SetMaterialMode(1);
        if (const CZM_TalvoPenColor* pen = current_->GetPen()) {
            if (skipAllPens_)
                continue;
            SetMaterialMode(2);
            pendingPen_ = *pen;
            if (!toFile && !colorPath_) {
                const CZM_PenPromptResult answer = host_.PromptForPen(*pen);
                if (answer == CZM_PenPromptResult::SkipAllPens)
                    skipAllPens_ = true;
                if (answer != CZM_PenPromptResult::Insert)
                    continue;
            }
        } else if (pendingPen_ && !toFile && !colorPath_) {
            SetMaterialMode(1);
            if (settings)
                settings->RestoreAndDropSaveState();
            if (!host_.PromptForBlade()) {
                next_ = kStop;
                continue;
            }
        } else if (count_ >= 2) {
            const CZM_ColorJobResult answer = host_.RunColorJobDialog(*current_, next_, count_);
            if (answer == CZM_ColorJobResult::Stop) {
                next_ = kStop;
                continue;
            }
            if (answer == CZM_ColorJobResult::Skip)
                continue;
        }
        ChooseTileFile();
        const Step after = RunJob();
        if (after != Step::ToolJobs)
            return after;
    }
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::PrepareColorJobs()
{
    colorPath_ = true;
    if (job_.GetSubJobCount() == 0)
        job_.AddSubJobOfGroups(true);
    if (job_.GetSelectedOnly())
        job_.RemoveUnselectedObjects();
    if (saving_)
        job_.RemovePatternImageObjects();
    job_.RemoveEmptySubJobs();
    next_ = 0;
    count_ = job_.GetSubJobCount();
    if (count_ == 0) {
        host_.ShowMessage(strings::AlertTitleError, strings::CutNothingToCut);
        return Step::End;
    }
    return NextToolJob();
}

CZM_TalvoCutRequest CZM_TalvoCutUI::BuildRequest(const CZM_TalvoCutSubJob& subJob) const
{
    CZM_TalvoCutRequest request;
    request.cutter = cutter_;
    const bool selectedOnly = job_.GetSelectedOnly();
    CZM_TalvoCutter* cutter = cutter_;
    request.emitCutOrder = [&subJob, cutter, selectedOnly](CZM_TalvoCommandBuilderBase& builder,
                                                           const CZM_TalvoCutOrder& order) {
        CZM_ObjectList objects;
        subJob.CollectMappedObjects(objects);
        if (selectedOnly)
            std::erase_if(objects, [](const CZM_TalvoObject* object) { return !object->IsSelected(); });
        EmitInCutOrder(cutter, objects, builder, order);
    };
    request.subJobKind = static_cast<int>(subJob.GetKind());
    if (document_) {
        request.matOrientation = static_cast<int>(document_->GetMatOrientation());
        const CZM_SizePair<double> mat = document_->GetMatSizeOrientedInches();
        request.matWidth = mat.first;
        request.matHeight = mat.second;
    }
    // A printed sheet holds the design once and as the page shows it: its cut is neither repeated
    // nor mirrored, whatever the cut window's copies and mirror say, or it would miss the print.
    const bool printed = device_ && device_->GetRegistrationMode();
    if (!printed) {
        request.copies = {job_.GetCopiesEnabled(), job_.GetColumns(), job_.GetRows(), job_.GetCopyGapA(),
                          job_.GetCopyGapB()};
        request.copies.design = job_.GetCopiesDesign(subJob);
        std::tie(request.mirrorVertically, request.mirrorHorizontally) = cutter_ != nullptr
            ? cutter_->DeviceMirror(job_.GetViewFlag1(), job_.GetViewFlag2())
            : std::pair {job_.GetViewFlag1(), job_.GetViewFlag2()};
    }
    if (printed) {
        if (const auto* marks = dynamic_cast<const CZM_TalvoRegMarks*>(cutter_->GetRegMarks())) {
            const auto& at = marks->GetExpectedPositions();
            using Corner = CZM_TalvoRegMarksBase::Corner;
            request.regMarks = CZM_TalvoRegMarkSpans {at[Corner::TopRight].x - at[Corner::TopLeft].x,
                                                      at[Corner::BottomRight].y - at[Corner::TopRight].y};
        }
    }
    return request;
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::RunJob()
{
    if (current_->GetPen())
        SetMaterialMode(2);
    PublishCalibration();
    SubJobWorker worker(*device_, BuildRequest(*current_));
    const CZM_ProgressOutcome outcome = host_.RunProgress(worker);
    const bool started = worker.WasStarted();
    const bool result = worker.Join();
    return OnJobFinished(outcome, result, started);
}

CZM_TalvoCutUI::Step CZM_TalvoCutUI::OnJobFinished(CZM_ProgressOutcome outcome, bool result, bool started)
{
    const bool laser = device_->GetContourMode();
    device_->SetContourMode(false);
    if (outcome == CZM_ProgressOutcome::Cancelled) {
        // Cancelled is what happened, whatever the device managed before it stopped.
        ReportCancel();
        next_ = kStop;
        return Step::End;
    }
    if (!started || !result) {
        ReportFailure(started);
        next_ = kStop;
        return Step::End;
    }
    const CZM_TalvoCutterSettings* settings = GetSettings();
    using Mode = CZM_TalvoCutterSettings::CUTMODE_TYPE;
    if (laser && settings && (settings->cutMode == Mode::Origin || settings->cutMode == Mode::Center)) {
        // The pass showed where the design lands; the real cut is set up again.
        flags_ = CZM_CutCommand::Cut;
        job_.DeleteSubJobs();
        return Step::CutSettings;
    }
    const bool showSent = ThePreferences().showCutDataSentWindow;
    if (count_ < 2) {
        if (laser && HasFlag(flags_, CZM_CutCommand::PrintAndCut)) {
            marks_.reuseMarks = true;
            job_.DeleteSubJobs();
            return Step::PrintCut;
        }
        // A saved tile job is named at the end of the cut, with the others.
        if (!savedTiles_ && (saving_ || device_->GetLogFilePath()))
            host_.ShowMessage(strings::CutTitle, strings::CutSavedToFile);
        else if (!savedTiles_ && showSent)
            host_.ShowMessage(strings::CutTitle, strings::CutDataSent);
    } else if (!saving_ && !device_->GetLogFilePath() && showSent) {
        host_.ShowMessage(strings::CutTitle, strings::CutDataSent);
    }
    return Step::ToolJobs;
}

void CZM_TalvoCutUI::ReportCancel() const
{
    // A cancelled job lifts the blade unless the link failed first: then it may still be down. A
    // job cancelled while the cutter was being reached never opened the link at all, and one
    // cancelled before its first byte left the cutter as it was.
    if (device_->GetError() == DeviceError::OpenFailed) {
        host_.ShowMessage(strings::CutTitle, strings::CutCancelledBeforeSending);
        return;
    }
    // A job on a print queue is cancelled there: whether the cutter had any of it depends on how
    // far the queue had come. A queue that ended the job first says how it ended.
    if (const std::optional<CZM_QueuedCutEnd>& queued = device_->GetQueuedCutEnd()) {
        if (queued->outcome == PrintJobOutcome::Completed)
            host_.ShowMessage(strings::CutTitle, strings::CutSentBeforeCancel);
        else if (queued->outcome != PrintJobOutcome::CancelledHere)
            ReportQueuedCutEnd(*queued);
        else if (queued->mayRemainOnServer)
            host_.ShowQueueMessage(strings::CutHandoverCancelledMayRemain, queued->queue, {});
        else if (queued->mayHaveHandedOver)
            host_.ShowQueueMessage(queued->started ? strings::CutHandedOnNotCancelled
                                                   : strings::CutTakenOffQueueMayHaveLeft,
                                   queued->queue, {});
        else if (queued->started)
            host_.ShowMessage(strings::CutTitle, strings::CutCancelledOnQueue);
        else if (queued->cancelledThere)
            host_.ShowMessage(strings::CutTitle, strings::CutCancelledOnFarQueue);
        else
            host_.ShowMessage(strings::CutTitle, strings::CutTakenOffQueue);
        return;
    }
    if (device_->SentNothing()) {
        host_.ShowMessage(strings::CutTitle, strings::CutCancelledNothingSent);
        return;
    }
    const bool lifted = device_->GetError() != DeviceError::WriteFailed;
    host_.ShowMessage(strings::CutTitle, lifted ? strings::CutCancelled : strings::CutCancelledBladeDown);
}

void CZM_TalvoCutUI::ReportFailure(bool started) const
{
    if (!started) {
        // No thread ran the job: nothing reached the cutter.
        host_.ShowMessage(strings::AlertTitleError, strings::CutErrorFailed);
        return;
    }
    const DeviceError error = device_->GetError();
    if ((saving_ || device_->GetLogFilePath())
        && (error == DeviceError::None || error == DeviceError::WriteFailed)) {
        // The job went to a file, never to a cutter: the connection and the material are not to blame.
        host_.ShowMessage(strings::AlertTitleError, strings::CutSaveFailed);
        return;
    }
    if (const std::optional<CZM_QueuedCutEnd>& queued = device_->GetQueuedCutEnd();
        queued && queued->outcome != PrintJobOutcome::Completed) {
        ReportQueuedCutEnd(*queued);
        return;
    }
    // A path the user typed that names a file or a folder is no cutter's port: named, it can be
    // corrected in the Cut window.
    if (const CZM_TalvoCutterSettings* settings = cutter_->GetSettings();
        error == DeviceError::OpenFailed && settings != nullptr) {
        const CZM_TalvoDevicePort& port = settings->GetPortRecord(settings->lastConnection);
        if (IsPathButNoDevice(port)) {
            host_.ShowPortMessage(strings::PortNotADevice, port.path);
            return;
        }
    }
    host_.ReportCutError(cutter_->GetFamilyNumber(),
                         error == DeviceError::None ? DeviceError::WriteFailed : error);
}

void CZM_TalvoCutUI::ReportQueuedCutEnd(const CZM_QueuedCutEnd& end) const
{
    // A queue that stops at a job it has begun sends it again from its start once it is started.
    const bool stoppedWhileSending = end.outcome == PrintJobOutcome::Stopped && end.started;
    host_.ShowQueueMessage(stoppedWhileSending ? strings::CutQueueStoppedWhileSending
                                               : QueuedCutText(end.outcome),
                           end.queue, end.reason);
}

void CZM_TalvoCutUI::EndFlow()
{
    if (!busy_)
        return;
    if (device_) {
        (void)device_->Close();
        device_.reset();
    }
    if (CZM_TalvoCutterSettings* settings = GetSettings()) {
        settings->GetMaterialPresetManager().SetMode(CZM_TalvoCutMaterialPresetManager::Mode::All);
        settings->RestoreAndDropSaveState();
    }
    current_ = nullptr;
    pendingPen_.reset();
    job_.Clear();
    busy_ = false;
    host_.EndCut();
}
