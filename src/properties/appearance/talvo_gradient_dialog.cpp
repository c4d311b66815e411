/*
 * Edits one working gradient that the preview bar, the settings pane and the presets all act on. A
 * picked preset is copied into it, Save as Preset copies it out into a new preset and file, and OK
 * lays it over the selection inside an undo bracket. Until OK, the selection and the current style
 * are not touched; a saved preset, however, stays even if the dialog is then cancelled.
 */
#include "properties/appearance/talvo_gradient_dialog.h"

#include "document/page.h"
#include "document/selection/selection.h"
#include "foundation/files/app_folders.h"
#include "objects/object.h"
#include "objects/styles/style_record.h"
#include "properties/appearance/talvo_control_fill_button4.h"
#include "properties/appearance/talvo_gradient_preset_list.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/message_box.h"
#include "ui/dialogs/talvo_rename_dialog.h"
#include "workspace/undo_bracket.h"
#include "workspace/workspace_ui.h"

#include "string_ids/appearance.h"
#include "string_ids/framework.h"

#include <memory>

namespace {

constexpr std::uint32_t kTabs = FourCharCode("tbGr");
constexpr std::uint32_t kPreview = FourCharCode("uPvw");
constexpr std::uint32_t kSavePreset = FourCharCode("bAdd");
constexpr std::int32_t kNewPresetMode = 1;
constexpr int kFillItems = 1;

// An empty path means there is no folder to save in; SavePreset then reports a failed save.
std::filesystem::path UserGradientsFolder()
{
    if (const CZM_AppFolders* folders = CZM_AppFolders::GetCurrent()) {
        return folders->GetFolder(CZM_AppFolders::Folder::Gradients).GetFsPath();
    }
    return {};
}

}  // namespace

CZM_TalvoGradientPresetList& GradientPresets()
{
    CZM_TalvoGradientPresetList* list = FindGradientPresetList(0);
    if (list == nullptr) {
        list = CreateGradientPresetList(0);
        // Runs only for the call that creates the list; later calls find it and leave its presets
        // alone.
        list->Reset();
    }
    return *list;
}

// Members are built in the order the header declares them, not the order written here. The preview
// and the settings pane take references to the working gradient, and the settings pane one to the
// preview, so the header must keep working_, preview_, settings_ in that order.
CZM_TalvoGradientDialog::CZM_TalvoGradientDialog(CZM_TalvoWorkspaceUI& workspace,
                                                 const CZM_TalvoGradient* gradient,
                                                 CZM_TalvoControlFillButton4* fillButton)
    : workspace_(workspace)
    , fillButton_(fillButton)
    , presets_(GradientPresets())
    , presetFolder_(UserGradientsFolder())
    , preview_(working_, nullptr, nullptr, nullptr, nullptr)
    , settings_(working_, preview_)
    , presetsPane_(presets_, [this](CZM_TalvoGradient* preset) { LoadPreset(preset); })
{
    if (gradient != nullptr) {
        working_.CopyLookFrom(*gradient);
    }
}

CZM_TalvoGradientDialog::~CZM_TalvoGradientDialog() = default;

bool CZM_TalvoGradientDialog::InitControls()
{
    AttachControl(kTabs, tabs_);
    AttachControl(kPreview, preview_);
    return true;
}

bool CZM_TalvoGradientDialog::OnInitDialog()
{
    InitControls();
    QWidget* window = GetWindowRef();
    // If the settings pane cannot be attached, the presets pane is not tried, and the false result
    // reports that the dialog could not be set up.
    if (!settings_.AttachToUserPane(CZM_TalvoGradientSettingsPane::kPaneId, window, kDialogNumber)
        || !presetsPane_.AttachToUserPane(CZM_TalvoGradientPresetsPane::kPaneId, window, kDialogNumber)) {
        return false;
    }
    (void)tabs_.AddPane(CZM_TalvoGradientSettingsPane::kPaneId, strings::GradientTabSettings);
    (void)tabs_.AddPane(CZM_TalvoGradientPresetsPane::kPaneId, strings::GradientTabPresets);
    (void)tabs_.SelectTab(0, true);
    // Brings the settings pane in line with the gradient the constructor copied in after the pane
    // was built.
    settings_.Refresh();
    return true;
}

bool CZM_TalvoGradientDialog::OnCommand(std::uint32_t command)
{
    if (command == kSavePreset) {
        SavePreset();
        return true;
    }
    if (command == CommonCommand::Cancel || command == CommonCommand::Ok) {
        // The command number is passed on as the dialog result, so CommonCommand::Ok must equal
        // DialogResult::Ok for the gradient to be applied.
        EndWithResult(std::int32_t(command));
        return true;
    }
    return false;
}

void CZM_TalvoGradientDialog::EndWithResult(std::int32_t result)
{
    CZM_TalvoPage* page = workspace_.GetCurrentPage();
    // With no current page, OK only closes the dialog, and the current style keeps its gradient
    // too.
    if (result == DialogResult::Ok && page != nullptr) {
        CZM_TalvoSelection& selection = page->GetSelection();
        CZM_UndoBracket undo(workspace_, CZM_String(strings::UndoGradient));
        if (CZM_TalvoUndoRecorder* recorder = undo.Recorder()) {
            // The old appearance has to be recorded before SetGradient below replaces it;
            // otherwise undo would have the new gradient to go back to.
            selection.AddAppearanceSimpleUndoItems(*recorder, kFillItems);
            CZM_TalvoObject::ResetChangeCount();
        }
        selection.SetGradient(&working_);
        if (fillButton_ != nullptr) {
            fillButton_->ShowGradient(&working_);
        }
        CurrentStyleRecord().SetGradient(&working_);
        // The canvas and the properties are refreshed only when the bracket reports a committed
        // step.
        if (undo.Commit()) {
            workspace_.RedrawCanvas(false);
            workspace_.RefreshProperties(false);
        }
    }
    EndDialog(result);
}

void CZM_TalvoGradientDialog::LoadPreset(CZM_TalvoGradient* preset)
{
    if (preset != nullptr) {
        working_.CopyLookFrom(*preset);
        preview_.Refresh();
        // The current stop was an index into the previous gradient: stop 4 of five means nothing
        // in a preset with two. It is reset before the settings pane reads the gradient again.
        settings_.Bar().SetCurrentStop(-1);
        settings_.Refresh();
    }
    // Also runs for null, which leaves the working gradient alone and just disables Remove.
    presetsPane_.RemoveButton().Enable(preset != nullptr && !preset->IsBuiltIn());
}

// Called back by the rename dialog with the context SavePreset gave it, so `presets` must point to
// a CZM_TalvoGradientPresetList. Modes other than 1 and 2 accept any name. The name is tested for
// use in a file name because PresetFile builds the path from it.
bool CZM_TalvoGradientDialog::ValidatePresetName(std::string_view name, std::int32_t mode, QWidget* window,
                                                 void* presets)
{
    if (mode != 1 && mode != 2) {
        return true;
    }
    if (name.empty()) {
        MessageBoxById(window, strings::AlertTitleError, strings::GradientPresetNameEmpty);
        return false;
    }
    if (!CZM_TalvoGradientPresetList::IsFileSafeName(name)) {
        MessageBoxById(window, strings::AlertTitleError, strings::GradientPresetNameBad);
        return false;
    }
    if (!static_cast<const CZM_TalvoGradientPresetList*>(presets)->IsNameFree(name)) {
        MessageBoxById(window, strings::AlertTitleError, strings::GradientPresetNameTaken);
        return false;
    }
    return true;
}

void CZM_TalvoGradientDialog::SavePreset()
{
    CZM_TalvoRenameDialogParams params;
    params.validator = &ValidatePresetName;
    params.context = &presets_;
    params.titleId = strings::GradientPresetNameTitle;
    params.labelId = strings::GradientPresetNameLabel;
    params.mode = kNewPresetMode;
    CZM_TalvoRenameDialog rename(params);
    // The dialog leaves the accepted name in params.text, which is read below, so params must
    // outlive the dialog.
    if (rename.Run(GetWindowRef()) != DialogResult::Ok) {
        return;
    }
    // A preset of its own: a fresh serial and never built-in, whatever it was made from.
    auto preset = std::make_unique<CZM_TalvoGradient>(false);
    preset->CopyLookFrom(working_);
    preset->SetName(params.text);
    const std::string_view name = params.text;
    const std::filesystem::path file = presetFolder_.empty()
        ? std::filesystem::path()
        : CZM_TalvoGradientPresetList::PresetFile(presetFolder_, name);
    // Another running copy may have saved a preset of that name since this one read the folder:
    // it is taken into the list, never written over.
    std::error_code error;
    // The error_code form does not throw; when the check itself fails, exists returns false and
    // the save is attempted.
    if (!file.empty() && std::filesystem::exists(file, error)) {
        auto theirs = std::make_unique<CZM_TalvoGradient>(false);
        // If the other file cannot be loaded, the list stays as it is, but the name is still
        // refused and the file kept.
        if (theirs->LoadFile(file)) {
            presets_.Add(std::move(theirs));
            presetsPane_.Refresh();
        }
        MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::GradientPresetNameTaken);
        return;
    }
    // Saving comes before adding, so a preset whose file could not be written never enters the
    // list. The empty path is tested first and skips SaveFile.
    if (file.empty() || !preset->SaveFile(file)) {
        MessageBoxById(GetWindowRef(), strings::AlertTitleError, strings::GradientPresetSaveFailed);
        return;
    }
    presets_.Add(std::move(preset));
    presetsPane_.Refresh();
}
