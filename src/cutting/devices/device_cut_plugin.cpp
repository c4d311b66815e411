/*
 * Runs one cut job from start to finish through a plug-in library. CutJob checks the request,
 * loads the library, lets the request fill the command builder, and only then opens the device, so
 * the geometry is complete before anything is sent. SendCommands then walks the recorded commands,
 * and ToInches converts their points using the cutter and request that CutJob stored in the
 * members. Those members must therefore be set, and the request still alive, while commands are
 * being sent.
 */
#include "cutting/devices/device_cut_plugin.h"

#include "cutting/cutters/cutter_cut_plugin.h"
#include "cutting/devices/plugin_cut_command_builder.h"
#include "foundation/progress/talvo_progress.h"
#include "string_ids/cut_setup.h"

CZM_TalvoDeviceCutPlugin::CZM_TalvoDeviceCutPlugin() = default;

CZM_TalvoDeviceCutPlugin::~CZM_TalvoDeviceCutPlugin()
{
    Close();
}

// The cast gives null for a null cutter or one of another family, and the load then fails. By that
// time the previous library has already been replaced.
bool CZM_TalvoDeviceCutPlugin::LoadDriver()
{
    library_ = std::make_unique<CZM_TalvoCutPluginLibrary>();
    const auto* family = dynamic_cast<const CZM_TalvoCutter_CutPlugin*>(cutter_);
    return family != nullptr && library_->Load(family->GetBundlePath());
}

bool CZM_TalvoDeviceCutPlugin::Close()
{
    portOpen_ = false;
    library_.reset();
    builder_.reset();
    return true;
}

bool CZM_TalvoDeviceCutPlugin::OpenPort()
{
    return library_ != nullptr && library_->FindDevice();
}

bool CZM_TalvoDeviceCutPlugin::CutJob(const CZM_TalvoCutRequest& request, CZM_TalvoProgress* progress)
{
    sending_ = false;
    request_ = &request;
    progress_ = progress;
    error_ = DeviceError::None;
    cutter_ = request.cutter;
    if (!request.emitCutOrder || cutter_ == nullptr) {
        error_ = DeviceError::NothingToCut;
        return false;
    }
    if (progress_ != nullptr) {
        progress_->SetStatusTextById(strings::CutConnecting);
    }
    // FindDevice is reached only after a successful load, as it works through the library loaded
    // here.
    if (!LoadDriver() || (!portOpen_ && !OpenPort())) {
        error_ = DeviceError::OpenFailed;
        return false;
    }
    if (!builder_) {
        builder_ = std::make_unique<CZM_TalvoPluginCutCommandBuilder>();
    }
    // A job that failed to open its device returned without Close, so the builder may still hold
    // that job's commands.
    builder_->Reset();
    request.emitCutOrder(*builder_, CZM_TalvoCutOrder {request.matOrientation == 0 ? 2 : 0, 3});
    originOffsetX_ = originOffsetY_ = 0;
    if (progress_ != nullptr) {
        progress_->SetRange(0, builder_->GetCommandCount());
    }
    if (!portOpen_ && !library_->OpenDevice()) {
        error_ = DeviceError::OpenFailed;
        return false;
    }
    if (progress_ != nullptr) {
        progress_->SetStatusTextById(strings::CutSending);
        progress_->EnableCancel(false);  // a plug-in job cannot be stopped half-way
    }
    (void)SendCommands(progress_);
    Close();
    return true;
}

// Scales steps to inches, then mirrors the axes that run the other way from the cutter's origin
// corner. X is mirrored against the mat's height and y against its width. With a height of 12 and
// a TopRight origin, x = 1212 steps is 3 inches and becomes 9. Corners without a case keep the
// scaled point.
CZM_PointD CZM_TalvoDeviceCutPlugin::ToInches(CZM_PointD steps) const
{
    CZM_PointD p {steps.x / kStepsPerInch, steps.y / kStepsPerInch};
    const double h = request_ != nullptr ? request_->matHeight : 0.0;
    const double w = request_ != nullptr ? request_->matWidth : 0.0;
    switch (cutter_->GetOriginCorner()) {
    case OriginCorner::TopRight:
        p.x = h - p.x;
        break;
    case OriginCorner::BottomLeft:
        p.y = w - p.y;
        break;
    case OriginCorner::BottomRight:
        p.x = h - p.x;
        p.y = w - p.y;
        break;
    default:
        break;
    }
    return p;
}

bool CZM_TalvoDeviceCutPlugin::SendCommands(CZM_TalvoProgress* progress)
{
    sending_ = true;
    library_->Begin();
    // The cast relies on CutJob having created the builder as this type.
    const auto& builder = static_cast<const CZM_TalvoPluginCutCommandBuilder&>(*builder_);
    for (const auto& command : builder.GetCommands()) {
        switch (command->GetType()) {
        case PluginCommandType::Move: {
            const CZM_PointD p = ToInches(static_cast<const CZM_TalvoPluginCutCommandMove&>(*command).at);
            library_->MoveTo(p.x, p.y);
            break;
        }
        case PluginCommandType::CutLine: {
            const CZM_PointD p = ToInches(static_cast<const CZM_TalvoPluginCutCommandCutLine&>(*command).to);
            library_->LineTo(p.x, p.y);
            break;
        }
        case PluginCommandType::CutCurve: {
            const auto& curve = static_cast<const CZM_TalvoPluginCutCommandCutCurve&>(*command);
            const CZM_PointD c1 = ToInches(curve.control1);
            const CZM_PointD c2 = ToInches(curve.control2);
            const CZM_PointD end = ToInches(curve.end);
            library_->CurveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
            break;
        }
        }
        if (progress != nullptr) {
            progress->StepPosition(1);
        }
    }
    library_->End();
    sending_ = false;
    return true;
}
