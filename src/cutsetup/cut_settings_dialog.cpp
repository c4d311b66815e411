/*
 * Runs the main cut settings window and reports which action the user chose. OnInitDialog binds
 * the controls, builds four panes in one container and loads them from the cutter's settings,
 * holding back preview updates until all of it is done. The action buttons first save the panes
 * and then end through EndWithResult, which records the choice in result_ for Run to return. The
 * job, device, cutter and settings belong to the flow and are asked for afresh at each use.
 * Preview changes go through RebuildPreview or UpdatePreview, which work on the shared
 * previewData_.
 */
#include "cutsetup/cut_settings_dialog.h"

#include "cutsetup/flow_dialogs/cutter_save_cut_dialog.h"
#include "cutsetup/panes/cut_settings_pane_cut_by_color.h"
#include "cutsetup/panes/cut_settings_pane_general.h"
#include "cutsetup/panes/cut_settings_pane_weed.h"
#include "cutsetup/preview/talvo_control_cut_preview.h"
#include "cutsetup/tiling/talvo_cut_settings2_pane_tiles.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "cutting/flow/cut_ui.h"
#include "cutting/layout/cut_job.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control.h"
#include "ui/dialogs/message_box.h"

#include "string_ids/cut_dialog.h"
#include "string_ids/cut_flow.h"
#include "string_ids/framework.h"

#include <QTextBrowser>
#include <QUrl>

#include <system_error>

namespace {
constexpr std::uint32_t kPaneContainer = FourCharCode("vCut");
}  // namespace

CZM_TalvoCutSettings2Dialog::CZM_TalvoCutSettings2Dialog(CZM_TalvoCutUI& flow)
    : CZM_TalvoCutSettings2Dialog(flow, Options {})
{ }

CZM_TalvoCutSettings2Dialog::CZM_TalvoCutSettings2Dialog(CZM_TalvoCutUI& flow, Options options)
    : flow_(flow)
    , options_(std::move(options))
{
    previewData_.SetCutJob(&flow_.GetCutJob());
    previewData_.SetDevice(flow_.GetDevice());
    // Without a document there is no preview control at all, so code that uses preview_ has to
    // test it for null and for being unbound.
    if (const CZM_TalvoDocument* document = flow_.GetDocument()) {
        preview_ = std::make_unique<CZM_TalvoControlCutPreview>(*document, flow_.GetCutter());
    }
}

CZM_TalvoCutSettings2Dialog::~CZM_TalvoCutSettings2Dialog()
{
    // The panes go first: the general pane waits for its connection test, which uses the device.
    general_.reset();
    colors_.reset();
    copies_.reset();
    tiles_.reset();
    preview_.reset();
}

CZM_TalvoCutJob& CZM_TalvoCutSettings2Dialog::GetCutJob() const
{
    return flow_.GetCutJob();
}

CZM_TalvoDevice* CZM_TalvoCutSettings2Dialog::GetDevice() const
{
    return flow_.GetDevice();
}

CZM_TalvoCutter* CZM_TalvoCutSettings2Dialog::GetCutter() const
{
    return flow_.GetCutter();
}

CZM_TalvoCutterSettings* CZM_TalvoCutSettings2Dialog::GetSettings() const
{
    return flow_.GetSettings();
}

CZM_TalvoDocument* CZM_TalvoCutSettings2Dialog::GetDocument() const
{
    return flow_.GetDocument();
}

std::uint32_t CZM_TalvoCutSettings2Dialog::GetCapabilities() const
{
    // With no cutter the result is 0, every capability test fails and the optional buttons stay
    // hidden.
    return GetCutter() != nullptr ? GetCutter()->GetFeatureBits() : 0;
}

std::string_view CZM_TalvoCutSettings2Dialog::WindowNameFor(const CZM_TalvoCutter* cutter)
{
    // A null cutter gets the plain window.
    const bool special
        = cutter != nullptr && (cutter->GetFeatureBits() & cut_capability::kSpecialWindow) != 0;
    return special ? kSpecialWindowName : kWindowName;
}

CZM_CutSettingsResult CZM_TalvoCutSettings2Dialog::Run(QWidget* parent)
{
    // Set in advance, so a dialog that ends without passing through EndWithResult reports Cancel
    // and not the choice of an earlier run.
    result_ = CZM_CutSettingsResult::Cancel;
    const std::int32_t answer = DoModal(WindowNameFor(GetCutter()), parent, kDialogNumber);
    if (answer == DialogResult::None) {
        // Closed by its close box: the same as Cancel, the connection closed too.
        CloseConnection();
        return CZM_CutSettingsResult::Cancel;
    }
    return result_;
}

// Unlike RebuildPreview, this does not filter the objects by tool or holder.
void CZM_TalvoCutSettings2Dialog::FillPreviewObjects()
{
    // What a preview of the dialog shows: the objects of the checked colours.
    previewData_.ClearObjects();
    CZM_ObjectList objects;
    GetCutJob().GetColorGroups().CollectCheckedObjects(objects);
    (void)previewData_.AddObjects(objects);
}

bool CZM_TalvoCutSettings2Dialog::InitControls()
{
    FillPreviewObjects();
    // The preview is optional: a window without its control still opens, because this result is
    // not carried into the one returned.
    if (preview_ && AttachControl(kPreview, *preview_)) {
        preview_->SetPreviewData(&previewData_, false);
    }
    const std::uint32_t capabilities = GetCapabilities();
    bool bound = AttachControl(kTabs, tabs_) && AttachControl(kCut, cut_)
        && AttachControl(CommonCommand::Cancel, cancel_) && AttachControl(kPrintAndCut, printAndCut_);
    // Buttons of what the cutter cannot do stay unbound and hidden.
    if ((capabilities & cut_capability::kSetOrigin) != 0) {
        // The attach call stands on the left of && so that it runs even when an earlier control
        // failed to bind; the failure is still carried on in the result.
        bound = AttachControl(kSetOrigin, origin_) && bound;
    }
    if ((capabilities & cut_capability::kSaveToFile) != 0) {
        bound = AttachControl(kSave, save_) && bound;
    }
    return AttachControl(kTarget, target_) && bound;
}

bool CZM_TalvoCutSettings2Dialog::InitValues()
{
    if (!CreatePanes()) {
        return false;
    }
    const std::uint32_t capabilities = GetCapabilities();
    printAndCut_.Show((capabilities & cut_capability::kPrintAndCut) != 0);
    // The unbound buttons are found once more only to hide them.
    if (origin_.IsUnbound()) {
        CZM_ControlButton hidden;
        if (hidden.AttachInWindow(kSetOrigin, GetWindowRef(), kDialogNumber)) {
            hidden.Show(false);
        }
    }
    if (save_.IsUnbound()) {
        CZM_ControlButton hidden;
        if (hidden.AttachInWindow(kSave, GetWindowRef(), kDialogNumber)) {
            hidden.Show(false);
        }
    }
    SetFocusControl(kCut);
    return true;
}

bool CZM_TalvoCutSettings2Dialog::CreatePanes()
{
    general_ = std::make_unique<CZM_TalvoCutSettings2Pane_General4>(*this, options_.listPorts);
    colors_ = std::make_unique<CZM_TalvoCutSettings2Pane_CutByColor>(*this);
    copies_ = std::make_unique<CZM_TalvoCutSettings2Pane_Weed>(*this);
    tiles_ = std::make_unique<CZM_TalvoCutSettings2Pane_Tiles>(flow_, options_.editTiles);
    // Collecting the preview's objects reads the checked colour groups, so the colours pane is
    // reloaded before the preview is rebuilt.
    tiles_->SetJobChangedHandler([this] {
        colors_->LoadFromSettings();
        RebuildPreview(preview_rebuild::kObjects);
    });
    using General = CZM_TalvoCutSettings2Pane_General4;
    using Colors = CZM_TalvoCutSettings2Pane_CutByColor;
    using Copies = CZM_TalvoCutSettings2Pane_Weed;
    using Tiles = CZM_TalvoCutSettings2Pane_Tiles;
    if (!general_->CreatePaneInContainer(General::kWindowName, kPaneContainer, nullptr, *this,
                                         General::kDialogNumber, false)
        || !colors_->CreatePaneInContainer(Colors::kWindowName, kPaneContainer, nullptr, *this,
                                           Colors::kDialogNumber, false)
        || !copies_->CreatePaneInContainer(Copies::kWindowName, kPaneContainer, nullptr, *this,
                                           Copies::kDialogNumber, false)
        || !tiles_->CreatePaneInContainer(Tiles::kWindowName, kPaneContainer, nullptr, *this,
                                          Tiles::kDialogNumber, false)) {
        return false;
    }
    // Called only once all four panes exist. The tabs are then added in display order, which
    // differs from the creation order; General must stay first because the key handlers look for
    // tab index 0.
    general_->OnPanesCreated();
    (void)tabs_.AddTab(*general_, General::kDialogNumber, strings::CutTabGeneral);
    (void)tabs_.AddTab(*colors_, Colors::kDialogNumber, strings::CutTabColors);
    (void)tabs_.AddTab(*tiles_, Tiles::kDialogNumber, strings::CutTabTiling);
    (void)tabs_.AddTab(*copies_, Copies::kDialogNumber, strings::CutTabCopies);
    (void)tabs_.SelectTab(options_.startTab, false);
    return true;
}

bool CZM_TalvoCutSettings2Dialog::OnInitDialog()
{
    // Loading the panes can ask for many preview updates. While this flag is set UpdatePreview
    // just gathers their bits, so the preview is drawn once below instead of after each pane.
    holdPreview_ = true;
    heldPreview_ = 0;
    const bool ready = InitControls() && InitValues();
    if (ready) {
        LoadFromSettings();
    }
    // Released before the test for failure, so a failed start does not leave updates held.
    holdPreview_ = false;
    if (!ready) {
        return false;
    }
    // A relayout is done in any case. Of the gathered bits only kNewSurface is carried over: if
    // both kNewSurface and kRelayout were held, the call gets both, and any other held bit is
    // dropped.
    UpdatePreview(CZM_TalvoControlCutPreview::kRelayout
                  | (heldPreview_ & CZM_TalvoControlCutPreview::kNewSurface));
    if (preview_ && !preview_->IsUnbound()) {
        preview_->Zoom(CZM_TalvoControlCutPreview::ZoomKind::FitMat, 0.1);
    }
    return true;
}

// The selection setting is applied to the job before the panes load, because it can change which
// objects there are to show. The preview's objects are collected again only when SetSelectedOnly
// returns true.
void CZM_TalvoCutSettings2Dialog::LoadFromSettings()
{
    CZM_TalvoCutJob& job = GetCutJob();
    job.SetCopiesEnabled(false);
    if (const CZM_TalvoCutterSettings* settings = GetSettings()) {
        if (job.SetSelectedOnly(settings->cutSelectionOnly)) {
            FillPreviewObjects();
        }
    }
    general_->LoadFromSettings();
    colors_->LoadFromSettings();
    copies_->LoadFromSettings();
    (void)tiles_->LoadFromSettings();
}

// Saving stops at the first pane that refuses, and what earlier panes have saved is not undone.
// The test for an empty job comes after the general and colour panes, so copies and tiles are
// saved only when there is something to cut.
bool CZM_TalvoCutSettings2Dialog::SaveToSettings()
{
    if (!general_->SaveToSettings() || !colors_->SaveToSettings()) {
        return false;
    }
    if (!GetCutJob().HasContent()) {
        (void)MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::CutNothingToCut);
        return false;
    }
    return copies_->SaveToSettings() && tiles_->SaveToSettings();
}

void CZM_TalvoCutSettings2Dialog::EndWithResult(CZM_CutSettingsResult result)
{
    // Cut, print and cut, save, origin and laser pass all end the window with the same Ok code.
    // The difference is kept only here, so it is stored before the dialog ends.
    result_ = result;
    (void)EndDialog(result == CZM_CutSettingsResult::Cancel ? DialogResult::Cancel : DialogResult::Ok);
}

bool CZM_TalvoCutSettings2Dialog::AttachHelp()
{
    // Only the window variant has a help view; the plain one is not asked for a missing control.
    if (FindControlWidget(GetWindowRef(), kHelp, kDialogNumber) == nullptr || !AttachControl(kHelp, help_)) {
        return false;
    }
    help_.Show(true);
    return true;
}

// Returns false and leaves the view as it was when there is no text browser, help folder, page
// name or such file.
bool CZM_TalvoCutSettings2Dialog::ShowHelpPage(std::string_view name)
{
    auto* view = qobject_cast<QTextBrowser*>(help_.GetWidget());
    if (view == nullptr || options_.helpFolder.empty() || name.empty()) {
        return false;
    }
    const std::filesystem::path page = options_.helpFolder / std::filesystem::path(name);
    // With an error code the file test reports a path it cannot read as false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        return false;
    }
    view->setSource(QUrl::fromLocalFile(QString::fromStdString(page.string())));
    return true;
}

void CZM_TalvoCutSettings2Dialog::OnCut()
{
    // If a pane refuses or the job is empty the window stays open. On success the device is not
    // closed here, unlike on Cancel.
    if (SaveToSettings()) {
        EndWithResult(CZM_CutSettingsResult::Cut);
    }
}

void CZM_TalvoCutSettings2Dialog::OnCancel()
{
    CloseConnection();
    EndWithResult(CZM_CutSettingsResult::Cancel);
}

void CZM_TalvoCutSettings2Dialog::CloseConnection()
{
    // A connection test under way is using the connection: it ends first.
    if (general_) {
        (void)general_->StopTest();
    }
    if (GetDevice() != nullptr) {
        (void)GetDevice()->Close();
    }
}

void CZM_TalvoCutSettings2Dialog::OnPrintCut()
{
    // Print and cut places the design by its marks: only the general settings count.
    if (general_->SaveToSettings()) {
        EndWithResult(CZM_CutSettingsResult::PrintAndCut);
    }
}

void CZM_TalvoCutSettings2Dialog::OnSave()
{
    // The device is tested first, so nothing is saved without one. If the user then leaves the
    // save dialog without saving, this window stays open, but the panes' values have already been
    // written.
    if (GetDevice() == nullptr || !SaveToSettings()) {
        return;
    }
    CZM_TalvoCutterSaveCutDialog dialog(*GetDevice(), options_.chooseFolder);
    if (dialog.Run(GetWindowRef())) {
        EndWithResult(CZM_CutSettingsResult::Save);
    }
}

void CZM_TalvoCutSettings2Dialog::OnOrigin()
{
    if (SaveToSettings()) {
        EndWithResult(CZM_CutSettingsResult::SetOrigin);
    }
}

void CZM_TalvoCutSettings2Dialog::OnLaser()
{
    if (SaveToSettings()) {
        EndWithResult(CZM_CutSettingsResult::LaserPass);
    }
}

void CZM_TalvoCutSettings2Dialog::OnTarget()
{
    if (!preview_ || preview_->IsUnbound()) {
        return;
    }
    using Mode = CZM_TalvoControlCutPreview::Mode;
    // Any mode other than Target turns into Target, and Target goes back to Normal. The button is
    // then set from the new mode, so the two stay in step.
    const Mode mode = preview_->GetMode() == Mode::Target ? Mode::Normal : Mode::Target;
    preview_->SetMode(mode);
    target_.SetDown(mode == Mode::Target, true);
    preview_->Update(0);
}

bool CZM_TalvoCutSettings2Dialog::OnCommand(std::uint32_t command)
{
    switch (command) {
    case kCut:
        OnCut();
        return true;
    case CommonCommand::Cancel:
        OnCancel();
        return true;
    case kPrintAndCut:
        OnPrintCut();
        return true;
    case kSave:
        // The command is taken as handled even when the cutter cannot save to a file, but it has
        // no effect then.
        if (!save_.IsUnbound()) {
            OnSave();
        }
        return true;
    case kSetOrigin:
        if (!origin_.IsUnbound()) {
            OnOrigin();
        }
        return true;
    case kLaserPass:
        OnLaser();
        return true;
    case kTarget:
        OnTarget();
        return true;
    case kZoomIn:
    case kZoomOut:
    case kZoomJob:
    case kZoomMat:
        if (preview_ && !preview_->IsUnbound()) {
            using Kind = CZM_TalvoControlCutPreview::ZoomKind;
            // FitMat is what remains when no other command matches, so a new zoom command needs
            // its own test here as well as its case label.
            const Kind kind = command == kZoomIn ? Kind::In
                : command == kZoomOut            ? Kind::Out
                : command == kZoomJob            ? Kind::FitJob
                                                 : Kind::FitMat;
            preview_->Zoom(kind, 0.1);
        }
        return true;
    default:
        return false;
    }
}

bool CZM_TalvoCutSettings2Dialog::OnKeyDown(const CZM_KeyEvent& key)
{
    // Keys go to the general pane only while its tab is in front.
    return tabs_.GetSelectedTab() == 0 && general_ != nullptr && general_->OnKeyDown(key);
}

bool CZM_TalvoCutSettings2Dialog::OnKeyUp(const CZM_KeyEvent& key)
{
    return tabs_.GetSelectedTab() == 0 && general_ != nullptr && general_->OnKeyUp(key);
}

// With kObjects the object list is collected anew and then narrowed to what the current tool can
// do; without it the existing objects are kept. Either way the preview is updated once at the end.
void CZM_TalvoCutSettings2Dialog::RebuildPreview(std::uint32_t flags)
{
    if ((flags & preview_rebuild::kObjects) != 0) {
        previewData_.ClearObjects();
        CZM_ObjectList objects;
        GetCutJob().GetColorGroups().CollectCheckedObjects(objects);
        (void)previewData_.AddObjects(objects);
        if (CZM_TalvoCutterSettings* settings = GetSettings()) {
            // A cutter with a single tool uses record 0 and keeps all objects. With two tools and
            // tool 1 current, KeepTool(1) narrows the objects first and record 1 then decides the
            // filter below.
            int tool = 0;
            if (settings->GetToolCount() >= 2) {
                tool = settings->GetCurrentTool();
                previewData_.KeepTool(tool);
            }
            const CZM_TalvoCutterSettingsToolData& record = settings->GetToolData(tool);
            // A pen drops the objects meant for cutting and a blade those meant for drawing. With
            // forceCutDraw, or with any other holder, both kinds stay.
            if (record.holder == HolderKind::Pen && !record.forceCutDraw) {
                previewData_.RemoveCutObjects();
            } else if (record.holder == HolderKind::Blade && !record.forceCutDraw) {
                previewData_.RemoveDrawObjects();
            }
        }
    }
    // The flags received here are a different set from those UpdatePreview takes, so they are
    // translated and not passed through.
    UpdatePreview((flags & preview_rebuild::kRelayout) != 0 ? 4 : 0);
}

void CZM_TalvoCutSettings2Dialog::ApplySelectionOnly()
{
    const CZM_TalvoCutterSettings* settings = GetSettings();
    // Without settings there is no selection choice to apply, so the preview is only refreshed.
    if (settings == nullptr) {
        UpdatePreview(0);
        return;
    }
    // The selection alone is welded apart from the rest: the job is prepared again, and with it
    // the colour groups and the preview's objects.
    if (previewData_.SetSelectionOnly(settings->cutSelectionOnly)) {
        colors_->LoadFromSettings();
        RebuildPreview(preview_rebuild::kObjects);
        return;
    }
    UpdatePreview(0);
}

// Passing false copies the mirror settings without drawing, for a caller that will update the
// preview itself.
void CZM_TalvoCutSettings2Dialog::ApplyMirror(bool redraw)
{
    if (const CZM_TalvoCutterSettings* settings = GetSettings()) {
        previewData_.SetMirrorHorizontal(settings->mirrorHorizontally);
        previewData_.SetMirrorVertical(settings->mirrorVertically);
    }
    if (redraw) {
        UpdatePreview(0);
    }
}

// The single way to the preview control and to the previewUpdate_ callback. The callback also runs
// when there is no bound preview, but neither is reached while updates are held.
void CZM_TalvoCutSettings2Dialog::UpdatePreview(int how)
{
    if (holdPreview_) {
        // Held requests are merged bit by bit: 1 followed by 4 leaves 5, and a request of 0 leaves
        // no trace.
        heldPreview_ |= how;
        return;
    }
    if (preview_ && !preview_->IsUnbound()) {
        preview_->Update(how);
    }
    if (previewUpdate_) {
        previewUpdate_(how);
    }
}
