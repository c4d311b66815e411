#include "app/workspace/workspace_dialog.h"

#include "app/dialogs/talvo_manage_workspace_dialog.h"
#include "app/dialogs/talvo_save_workspace_dialog.h"
#include "app/panels/appearance_window_opener.h"
#include "app/panels/layer_commands.h"
#include "app/panels/properties_panel_place.h"
#include "app/panels/talvo_control_page_bar.h"
#include "app/panels/talvo_properties_section_ui4_layers.h"
#include "app/panels/talvo_quickbar_ui.h"
#include "app/panels/talvo_status_bar_ui.h"
#include "app/startup/splash_screen.h"
#include "app/startup/startup.h"
#include "app/workspace/canvas_command_actions.h"
#include "app/workspace/commands/batch_fcm_commands.h"
#include "app/workspace/commands/cut_commands.h"
#include "app/workspace/commands/cut_window_commands.h"
#include "app/workspace/commands/decoration_commands.h"
#include "app/workspace/commands/document_commands.h"
#include "app/workspace/commands/driver_commands.h"
#include "app/workspace/commands/effect_commands.h"
#include "app/workspace/commands/font_commands.h"
#include "app/workspace/commands/image_effect_commands.h"
#include "app/workspace/commands/library_commands.h"
#include "app/workspace/commands/mat_commands.h"
#include "app/workspace/commands/network_server_commands.h"
#include "app/workspace/commands/object_dialog_commands.h"
#include "app/workspace/commands/object_on_path_commands.h"
#include "app/workspace/commands/output_commands.h"
#include "app/workspace/commands/page_commands.h"
#include "app/workspace/commands/path_dialog_commands.h"
#include "app/workspace/commands/preview_commands.h"
#include "app/workspace/commands/project_info_commands.h"
#include "app/workspace/commands/puzzle_commands.h"
#include "app/workspace/commands/scan_cut_commands.h"
#include "app/workspace/commands/simplify_commands.h"
#include "app/workspace/commands/text_commands.h"
#include "app/workspace/commands/trace_commands.h"
#include "app/workspace/cutter_list_preferences.h"
#include "app/workspace/dialog_factories.h"
#include "app/workspace/document_session.h"
#include "app/workspace/document_window_dialogs.h"
#include "app/workspace/help_commands.h"
#include "app/workspace/keyboard_home.h"
#include "app/workspace/modal_focus.h"
#include "app/workspace/network_server_host.h"
#include "app/workspace/settings_commands.h"
#include "app/workspace/stone_shapes.h"
#include "app/workspace/user_folders.h"
#include "app/workspace/view_commands.h"
#include "app/workspace/window_settings.h"
#include "app/workspace/workspace_cut_host.h"
#include "app/workspace/workspace_layouts.h"
#include "canvas/optionbar/footer_ui.h"
#include "canvas/tools/mat_drag_state.h"
#include "canvas/tools/tools_panel.h"
#include "canvas/view/control_mat_ui.h"
#include "canvas/view/custom_mat_size_dialog.h"
#include "command_codes.h"
#include "cutsetup/cutter_manager_dialog.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/flow/cut_ui.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/workspace_documents.h"
#include "foundation/files/app_folders.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "foundation/preferences/install_settings.h"
#include "foundation/preferences/mat_size_limits.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/localization.h"
#include "foundation/strings/readable_name.h"
#include "foundation/strings/string.h"
#include "foundation/system/depth_guard.h"
#include "library/libraries.h"
#include "library/views/library_dialog.h"
#include "projectfile/undo/undo_action_talvo.h"
#include "properties/appearance/appearance_libraries.h"
#include "properties/appearance/talvo_properties_section_ui4_appearance.h"
#include "properties/document/talvo_properties_section_ui4_document.h"
#include "properties/panel/properties_entry_kind.h"
#include "properties/panel/talvo_properties_section_ui4.h"
#include "properties/sidebar/talvo_prop_side_bar_ui.h"
#include "string_ids/shell.h"
#include "string_ids/shell_menus.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/controls/control.h"
#include "ui/dialogs/message_box.h"
#include "ui/resources/interface_file.h"
#include "ui/system/work_area.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

namespace {

// How often the window looks for work that has waited long enough to be autosaved.
constexpr int kAutosaveCheckMilliseconds = 250;  // well within the autosave's quiet spell
constexpr std::uint32_t kCanvasPlace = FourCharCode("uPgv");
constexpr std::uint32_t kPageBarPlace = FourCharCode("uPgb");
// The status bar's fields: the pointer position and the hint.
constexpr int kPositionField = 0;
constexpr int kHintField = 1;

/// The languages of the language menu: command, code and the language's own name.
struct LanguageItem {
    std::uint32_t command;
    std::string_view code;
    StringId name;
};
constexpr std::array<LanguageItem, 8> kLanguages {{
    {cmd::LanguageEnglish, "EN", strings::LanguageEnglish},
    {cmd::LanguageChinese, "ZH", strings::LanguageChinese},
    {cmd::LanguageDutch, "NL", strings::LanguageDutch},
    {cmd::LanguageFrench, "FR", strings::LanguageFrench},
    {cmd::LanguageGerman, "DE", strings::LanguageGerman},
    {cmd::LanguageItalian, "IT", strings::LanguageItalian},
    {cmd::LanguagePortuguese, "PT", strings::LanguagePortuguese},
    {cmd::LanguageSpanish, "ES", strings::LanguageSpanish},
}};

bool LanguageInstalled(const std::filesystem::path& resources, std::string_view code)
{
    const std::string_view folder = LanguageFolderName(code);
    std::error_code error;
    return folder.empty() || std::filesystem::is_directory(resources / "strings" / folder, error);
}

CZM_TalvoCutterGroup* CutterList()
{
    return FindCutterGroup(CZM_TalvoCutterGroup::kCutterList);
}

/// Empties the menu of its items and fills it with (command, text) items. The texts are names
/// (paths, cutters, workspaces) shown as they are: an "&" in one is no marked letter.
void FillMenu(QMenu* menu, const std::vector<std::pair<std::uint32_t, std::string>>& items)
{
    if (menu == nullptr) {
        return;
    }
    menu->clear();
    for (const auto& [command, text] : items) {
        QAction* action = menu->addAction(QString::fromStdString(text).replace(u'&', QStringLiteral("&&")));
        action->setData(QVariant::fromValue(quint32(command)));
    }
}

/// Writes a position, in the document's units, into the status bar's position field: the
/// pointer's and the selection's look alike, so one does not jump when the other replaces it.
void ShowPosition(CZM_TalvoStatusBarUI& statusBar, double x, double y)
{
    statusBar.FormatFieldText(kPositionField, " %.2f, %.2f", x, y);
}

}  // namespace

CZM_TalvoWorkspaceDialog::CZM_TalvoWorkspaceDialog(Places places)
    : places_(std::move(places))
    , preferences_(ThePreferences())
    , menuState_(*this, preferences_)
    , layouts_(*this, preferences_)
{
    documents_ = CZM_TalvoWorkspaceDocuments::Find(kDocumentSet);
    if (documents_ == nullptr) {
        documents_ = CZM_TalvoWorkspaceDocuments::Create(kDocumentSet);
    }
}

CZM_TalvoWorkspaceDialog::~CZM_TalvoWorkspaceDialog()
{
    if (QClipboard* clipboard = QGuiApplication::clipboard(); clipboard && GetWindowRef()) {
        QObject::disconnect(clipboard, nullptr, GetWindowRef(), nullptr);
    }
    ReleaseLibraries();
    commands_ = CZM_CommandTable {};
    modalFocus_.reset();
    keyboardHome_.reset();
    previewMode_.reset();
    networkServer_.reset();
    cutFlow_.reset();
    cutHost_.reset();
    cutterList_.reset();
    documentCommands_.reset();
    footer_.reset();
    toolsPanel_.reset();
    properties_.reset();
    statusBar_.reset();
    quickBar_.reset();
    pageBar_.reset();
    canvasActions_.reset();
    canvas_.reset();
    if (session_) {
        session_->SetAutosaveWake(nullptr);
    }
    autosaveTimer_.reset();
    autosaveSlices_.reset();
    session_.reset();
    DestroyWindow();
}

void CZM_TalvoWorkspaceDialog::EndCutPreview()
{
    if (previewMode_) {
        previewMode_->End();
    }
}

void CZM_TalvoWorkspaceDialog::EnableEditingPanels(bool enabled)
{
    editingPanelsEnabled_ = enabled;
    // A field of a panel that goes grey hands the keyboard on to the next control that takes
    // it, the status bar's zoom box, which would keep it after the panels come back and take
    // Ctrl+Z as its own undo. The canvas takes it instead, as it has it at start.
    QWidget* window = GetWindowRef();
    const QWidget* focused = window != nullptr ? window->focusWidget() : nullptr;
    if (toolsPanel_) {
        toolsPanel_->EnableButtons(enabled);
    }
    if (quickBar_) {
        (void)quickBar_->EnableButtons(enabled);
        UpdateQuickBarEditButtons();
    }
    if (properties_) {
        (void)properties_->Panel().EnableSections(enabled);
        (void)properties_->SideBar().Enable(enabled);
    }
    if (pageBar_) {
        (void)pageBar_->Enable(enabled);
    }
    QWidget* canvas = canvas_ ? canvas_->GetWidget() : nullptr;
    if (!enabled && focused != nullptr && window->focusWidget() != focused && canvas != nullptr) {
        canvas->setFocus(Qt::OtherFocusReason);
    }
    // Only the window the preview hid comes back, and only if it still exists.
    CZM_TalvoMyLibraryDialog* library = GetLibraryDialog();
    QWidget* libraryWindow = library != nullptr ? library->GetWindowRef() : nullptr;
    if (!enabled) {
        libraryHiddenByPreview_ = libraryWindow != nullptr && libraryWindow->isVisible();
        if (libraryHiddenByPreview_) {
            libraryWindow->hide();
        }
    } else if (std::exchange(libraryHiddenByPreview_, false) && libraryWindow != nullptr) {
        libraryWindow->show();
    }
}

void CZM_TalvoWorkspaceDialog::SetSplashStatus(StringId id)
{
    if (splash_ != nullptr) {
        splash_->SetStatusTextById(id);
    }
}

bool CZM_TalvoWorkspaceDialog::OnInitDialog()
{
    QWidget* window = GetWindowRef();
    window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    window->setWindowIcon(QIcon(FindIconFile("marlo.svg")));
    EnableDragAndDrop(true);
    modalFocus_ = std::make_unique<CZM_ModalFocusKeeper>(window);
    // Text another program copies while this window is active is offered to Paste at once.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        QObject::connect(clipboard, &QClipboard::dataChanged, window, [this] { UpdateMenus(); });
    }

    windowDialogs_ = MakeDocumentWindow();
    session_ = std::make_unique<CZM_DocumentSession>(*documents_, *this, *windowDialogs_);

    (void)LoadLibraries();
    SetSplashStatus(strings::SplashLoadingControls);
    if (!AttachPanes()) {
        return false;
    }
    SetSplashStatus(strings::SplashLoadingMenus);
    if (!InitMenus()) {
        return false;
    }
    RefreshFooter();
    std::filesystem::path cutterSettings;
    if (!places_.userFolder.empty()) {
        cutterSettings
            = CreateUserFolders(places_.userFolder).GetFolder(CZM_AppFolders::Folder::Presets).GetFsPath();
    }
    cutterList_ = std::make_unique<CZM_CutterListPreferences>(preferences_, cutterSettings);
    (void)cutterList_->Restore();
    cutHost_ = std::make_unique<CZM_WorkspaceCutHost>(*this, CZM_WorkspaceCutHost::FolderChooser {},
                                                      std::move(cutterSettings));
    cutFlow_ = std::make_unique<CZM_TalvoCutUI>(*cutHost_);
    cutHost_->SetFlow(cutFlow_.get());
    networkServer_ = std::make_unique<CZM_NetworkServerHost>(
        preferences_,
        [this](CZM_TalvoCutter& cutter, const std::string& model, std::vector<std::string> blocks,
               bool tellCutterNotFound) {
            using Outcome = CZM_TalvoCutUI::RemoteJobOutcome;
            return cutFlow_->CutRemoteJob(&cutter, model, std::move(blocks), tellCutterNotFound)
                    == Outcome::CutterNotFound
                ? CZM_NetworkServerHost::JobOutcome::CutterNotFound
                : CZM_NetworkServerHost::JobOutcome::Done;
        });
    networkServer_->SetCutterBusy([this] { return cutFlow_->IsBusy(); });
    networkServer_->SetReachHandler(&CZM_NetworkServerHost::ReachThroughConnection);
    RegisterCommands();
    RegisterRanges();
    FinishInit();
    return true;
}

bool CZM_TalvoWorkspaceDialog::LoadLibraries()
{
    (void)RegisterMediaImporters();
    if (!places_.userFolder.empty()) {
        const CZM_AppFolders& folders = CreateUserFolders(places_.userFolder);
        LoadCutterPresets(folders);
        LoadPenSets(folders, places_.resources);
        LoadAppearanceLibraries(folders.GetFolder(CZM_AppFolders::Folder::LineStyles).GetFsPath(),
                                folders.GetFolder(CZM_AppFolders::Folder::Gradients).GetFsPath());
    }
    LoadStoneShapes(places_.resources / "rhinestones");
    return true;
}

const CZM_MediaImporterRegistry* CZM_TalvoWorkspaceDialog::RegisterMediaImporters()
{
    mediaImporters_ = RegisterDefaultMediaImporters();
    return mediaImporters_;
}

bool CZM_TalvoWorkspaceDialog::InitMenus()
{
    QWidget* window = GetWindowRef();
    return window != nullptr && menuBar_.Load(*window);
}

void CZM_TalvoWorkspaceDialog::RefreshFooter()
{
    if (!footer_) {
        return;
    }
    (void)footer_->InitControls();
    const ZM_RECT frame = footer_->GetFrame();
    (void)footer_->OnSize(frame.Width(), frame.Height());
}

void CZM_TalvoWorkspaceDialog::FinishInit()
{
    ApplyObjectSettings(preferences_);
    SetSplashStatus(strings::SplashLoadingTools);
    SelectToolById(CZM_ToolKind::Arrow);
    SetStatusMessage(UiText(strings::StatusReady));
    session_->ReloadRecentFiles(preferences_.recentProjects);
    // A save killed half-way, a Save As under a new name among them, left its side file in the
    // folder it saved into: most likely one of a recent project.
    session_->RemoveSideFilesOfKilledSaves();
    ApplyStartupDocument();

    SetSplashStatus(strings::SplashOpeningWorkspace);
    RebuildWorkspacesMenu();
    UpdateCutterMenu();
    RebuildLanguageMenu();
    BuildMatSizeMenu();
    ApplyPreferences();
    // A server the user chose to start with the program is up before the first job arrives.
    (void)networkServer_->Start(preferences_.autostartServer);
    (void)networkServer_->BrowseCutServices();
    UpdateMenus();
    initialised_ = true;
    preferences_.firstRun = false;
}

void CZM_TalvoWorkspaceDialog::ApplyPreferences()
{
    ReadCanvasPreferences();
    if (CZM_TalvoMyLibraryDialog* library = GetLibraryDialog()) {
        const auto& views = library->GetViews();
        const auto fonts = std::find(views.begin(), views.end(), library->GetFontsView());
        if (fonts != views.end()) {
            (void)library->SelectView(static_cast<int>(fonts - views.begin()));
        }
    }
    RefreshFooter();
    ApplyLayoutAndMat();
}

void CZM_TalvoWorkspaceDialog::ReadCanvasPreferences()
{
    if (!canvas_) {
        return;
    }
    canvas_->SetRulersVisible(preferences_.showRulers, false);
    canvas_->SetGripSet(preferences_.gripMode == GripMode::Advanced ? 1 : 0);
}

void CZM_TalvoWorkspaceDialog::ApplyLayoutAndMat()
{
    // A built-in layout takes the mat of the last run when the preferences ask; a saved one
    // leaves the mat as it is.
    if (layouts_.ApplyCurrent()) {
        if (CZM_TalvoDocument* document = GetDocument()) {
            (void)ApplyRememberedMat(*document, preferences_);
        }
        // The windows open where the user left them, and the library window only if it showed
        // when the program last ended; the first start leaves them to the layout.
        if (!initialised_) {
            RestoreLastWindowPlaces();
            if (!preferences_.libraryWindowShown) {
                SetLibraryWindow(LibraryFrame(), false, false);
            }
        }
    }
    FitMatToView();
}

void CZM_TalvoWorkspaceDialog::FitMatToView()
{
    if (canvasActions_) {
        canvasActions_->RelayoutMat(true);
    }
    if (preferences_.autoScaleMatToFitWindow) {
        (void)commands_.Dispatch(cmd::ZoomFit);
    }
    ShowZoom();
}

void CZM_TalvoWorkspaceDialog::ShowZoom()
{
    if (statusBar_ && canvas_) {
        statusBar_->SetZoomText(canvas_->GetZoom());
    }
    if (footer_) {
        footer_->RefreshZoom();
    }
}

void CZM_TalvoWorkspaceDialog::ShowWorkspace()
{
    Show();
    // The canvas knows its real size only once the window is on screen.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FitMatToView();
    // The layout applied while the window was built placed the library window; it shows over
    // the main window now that both are there, beside the page now that the page has its place.
    // The main window is activated after it, so it keeps the keyboard: the menus' shortcuts work
    // from the first key.
    if (libraryWindow_) {
        if (preferences_.libraryWindowShown) {
            layouts_.PlaceLibraryBesidePage();
        }
        libraryWindow_->ApplyWaitingPlacement();
    }
    Activate(true);
    // Keys go to the canvas first (tool letters, nudges), not to the first field of a panel.
    if (canvas_ && canvas_->GetWidget() != nullptr) {
        canvas_->GetWidget()->setFocus(Qt::OtherFocusReason);
    }
    // Work a run that ended abnormally left in the user's recovery folder is offered over the
    // shown window.
    if (!places_.userFolder.empty()) {
        (void)session_->OfferCrashRecovery();
    }
    // A zero timer runs when the window has no event waiting: the autosave's forms of a large
    // page are made there, a short slice at a time, between the user's keys and clicks.
    autosaveSlices_ = std::make_unique<QTimer>();
    autosaveSlices_->setInterval(0);
    QObject::connect(autosaveSlices_.get(), &QTimer::timeout, [this] {
        if (!session_->AutosaveSlice()) {
            autosaveSlices_->stop();
        }
    });
    // The check runs only while there is work to save: an idle program whose work is saved for
    // recovery does not wake, and the next change starts the check again.
    autosaveTimer_ = std::make_unique<QTimer>();
    QObject::connect(autosaveTimer_.get(), &QTimer::timeout, [this] {
        if (session_->AutosaveDueDocuments() && !autosaveSlices_->isActive()) {
            autosaveSlices_->start();
        }
        if (!session_->WantsAutosaveCheck()) {
            autosaveTimer_->stop();
        }
    });
    session_->SetAutosaveWake([this] {
        if (autosaveTimer_ && !autosaveTimer_->isActive()) {
            autosaveTimer_->start(kAutosaveCheckMilliseconds);
        }
    });
    autosaveTimer_->start(kAutosaveCheckMilliseconds);
}

bool CZM_TalvoWorkspaceDialog::IsAutosaveCheckSet() const
{
    return autosaveTimer_ && autosaveTimer_->isActive();
}

void CZM_TalvoWorkspaceDialog::ApplyStartupDocument()
{
    (void)session_->ResetDocumentView(true);
    SetWindowTitle();
}

bool CZM_TalvoWorkspaceDialog::AttachPanes()
{
    if (!canvasPlace_.AttachInWindow(kCanvasPlace, GetWindowRef(), kDialogNumber)) {
        return false;
    }
    int width = 0;
    int height = 0;
    (void)canvasPlace_.GetSize(width, height);
    canvas_ = std::make_unique<CZM_TalvoControlMat>(this);
    // A step shown from the canvas's pictures is drawn without the window asking: the status bar
    // follows it as it follows a redraw.
    canvas_->SetStepShown([this] { ShowSelectionOrigin(); });
    if (!canvas_->CreateDetached(width, height, CZM_CanvasViewKind::Window)
        || !canvasPlace_.ReplaceWith(canvas_->GetWidget())) {
        return false;
    }
    keyboardHome_ = std::make_unique<CZM_KeyboardHome>(*GetWindowRef(), *canvas_->GetWidget());
    AttachPanels();
    toolsPanel_ = std::make_unique<CZM_TalvoToolsPanel>(*this);
    if (!toolsPanel_->CreateInWorkspace()) {
        toolsPanel_.reset();
    }
    footer_ = std::make_unique<CZM_TalvoFooterUI4>(*this);
    if (!footer_->Embed()) {
        footer_.reset();
    }
    // Places that no pane has taken yet take no room.
    for (QWidget* place : GetWindowRef()->findChildren<QWidget*>()) {
        const QString signature = place->property(kSignatureProperty).toString();
        const bool empty = place->findChildren<QWidget*>().isEmpty();
        const bool propertiesPlace = signature == "vhPr" || signature == "uPrb" || signature == "uPsp";
        if (propertiesPlace && !properties_ && empty) {
            place->hide();
        }
    }
    canvasActions_ = std::make_unique<CZM_CanvasCommandActions>(*canvas_);
    documentCommands_
        = std::make_unique<CZM_DocumentCommands>(*session_, *this, *windowDialogs_, canvasActions_.get());
    documentCommands_->SetTextPaste([this](std::string_view utf8) { return PasteText(utf8); });
    return true;
}

void CZM_TalvoWorkspaceDialog::AttachPanels()
{
    pageBar_ = std::make_unique<CZM_TalvoControlPageBar>(*this);
    if (!pageBar_->AttachInWindow(kPageBarPlace, GetWindowRef(), kDialogNumber)) {
        pageBar_.reset();
    }
    quickBar_ = std::make_unique<CZM_TalvoQuickbarUI>(*this);
    if (!quickBar_->Embed()) {
        quickBar_.reset();
    }
    statusBar_ = std::make_unique<CZM_TalvoStatusBarUI>(*this);
    if (!statusBar_->Embed()) {
        statusBar_.reset();
    }
    properties_ = std::make_unique<CZM_PropertiesPanelPlace>(*this);
    if (!properties_->Attach(GetWindowRef(), kDialogNumber)) {
        properties_.reset();
    } else if (auto* appearance = properties_->Panel().GetSectionAs<CZM_TalvoPropertiesSectionUI4Appearance>(
                   CZM_PropertiesEntryKind::Appearance)) {
        appearanceWindows_ = std::make_unique<CZM_AppearanceWindowOpener>(*this);
        appearance->SetWindows(appearanceWindows_.get());
    }
}

CZM_TalvoControlMatUI* CZM_TalvoWorkspaceDialog::GetMatControl() const
{
    return canvas_.get();
}

std::optional<ZM_RECT> CZM_TalvoWorkspaceDialog::EditedAreaOnScreen() const
{
    return canvas_ ? canvas_->EditedAreaOnScreen() : std::nullopt;
}

CZM_TalvoControlPageBar* CZM_TalvoWorkspaceDialog::GetPageBar() const
{
    return pageBar_.get();
}

CZM_TalvoQuickbarUI* CZM_TalvoWorkspaceDialog::GetQuickBar() const
{
    return quickBar_.get();
}

CZM_TalvoStatusBarUI* CZM_TalvoWorkspaceDialog::GetStatusBar() const
{
    return statusBar_.get();
}

CZM_TalvoLayersUI* CZM_TalvoWorkspaceDialog::GetLayersControl() const
{
    return properties_ ? properties_->Layers() : nullptr;
}

void CZM_TalvoWorkspaceDialog::SetZoomAt(double zoom, double x, double y)
{
    // The document's zoom is the one every field shows and the one saved; a zoom it refuses
    // (outside its limits) leaves the view where it is.
    if (CZM_TalvoDocument* document = GetDocument(); document != nullptr && !document->SetZoom(zoom)) {
        zoom = document->GetZoom();
    }
    if (canvas_) {
        canvas_->ZoomAtPoint(zoom, x, y);
    }
    // No panel shows anything that depends on the zoom: only the zoom fields are refreshed.
    ShowZoom();
}

void CZM_TalvoWorkspaceDialog::OnMatFittedAgain()
{
    // The window manager often frames the main window only after the library window was put
    // beside the page, and the frame's title bar moves the page once more.
    if (libraryWindow_ && libraryWindow_->IsLibraryWindowWherePlaced()) {
        layouts_.PlaceLibraryBesidePage();
    }
}

void CZM_TalvoWorkspaceDialog::RegisterCommands()
{
    (void)commands_.Register(cmd::Quit, [this] { Quit(); });
    documentCommands_->RegisterAll(commands_);
    (void)RegisterLayerCommands(commands_, *this, [this] { return GetLayersControl(); });
    (void)RegisterPageDialogCommands(commands_, *this);
    (void)RegisterObjectDialogCommands(commands_, *this);
    (void)RegisterDecorationCommands(commands_, *this);
    (void)RegisterPathDialogCommands(commands_, *this);
    (void)RegisterProjectInfoCommands(commands_, *this);
    (void)RegisterPuzzleCommands(commands_, *this);
    RegisterOutputCommands(commands_, *this);
    (void)RegisterEffectCommands(commands_, *this);
    (void)RegisterImageEffectCommands(commands_, *this);
    (void)RegisterScanCutCommands(commands_, *this);
    (void)RegisterTraceCommands(commands_, *this, preferences_);
    (void)RegisterTextCommands(commands_, *this);
    (void)RegisterFontCommands(commands_, ranges_, *this, menuBar_.FindSubmenuByTitleId(strings::MenuFont));
    (void)RegisterSimplifyCommands(commands_, *this);
    (void)RegisterObjectOnPathCommands(commands_, *this);
    (void)RegisterCutWindowCommands(commands_, *this);
    (void)RegisterBatchFcmCommands(commands_, *this);
    CreateAccount();
    libraryWindow_ = RegisterLibraryCommands(commands_, *this);
    (void)commands_.Register(
        cmd::MatCustom, [this] { ShowCustomMatSize(); },
        [this] {
            return CZM_CommandState {GetDocument() != nullptr, false};
        });
    RegisterViewCommands(commands_, *this, preferences_);
    RegisterHelpCommands(commands_, *this, preferences_, {places_.resources, places_.desktop},
                         menuBar_.GetMenu(CZM_WorkspaceMenuBar::MenuId::Help));
    RegisterSettingsCommands(commands_, *this, preferences_);
    RegisterCutCommands(commands_, {cutFlow_.get(), [this] { ShowCutterManager(); }, this});
    previewMode_ = std::make_unique<CZM_CutPreviewMode>(*this, preferences_);
    RegisterPreviewCommands(commands_, *previewMode_, *this, preferences_);
    RegisterDriverCommands(commands_, *this);
    RegisterNetworkServerCommands(commands_, preferences_, *networkServer_, *this);
    (void)commands_.Register(cmd::WorkspaceA, [this] { layouts_.ApplyBuiltinLayoutA(); });
    (void)commands_.Register(cmd::WorkspaceB, [this] { layouts_.ApplyBuiltinLayoutB(); });
    (void)commands_.Register(cmd::SaveWorkspace, [this] { SaveWorkspace(); });
    (void)commands_.Register(cmd::ManageWorkspaces, [this] {
        CZM_TalvoManageWorkspaceDialog dialog(*this, preferences_);
        (void)dialog.Run();
        layouts_.ForgetMissingCurrent();
        RebuildWorkspacesMenu();
    });
    for (const LanguageItem& language : kLanguages) {
        (void)commands_.Register(
            language.command, [this, command = language.command] { SelectLanguage(command); },
            [this, code = language.code] {
                const std::string& current = preferences_.languageCode.str();
                return CZM_CommandState {true, current == code || (code == "EN" && current.empty())};
            });
    }
}

void CZM_TalvoWorkspaceDialog::RegisterRanges()
{
    using Ranges = CZM_CommandRanges;
    (void)ranges_.Add(
        Ranges::kRecentFiles,
        [this] { return static_cast<int>(session_->GetRecentFiles().GetVisibleCount()); },
        [this](int index) {
            const CZM_FilePath* path = session_->GetRecentFiles().GetAt(static_cast<std::size_t>(index));
            if (path != nullptr && documentCommands_) {
                // A copy: forgetting a missing project changes the list the pointer lies in.
                (void)documentCommands_->GetImport().OpenRecent(
                    CZM_FilePath(std::string_view(path->GetText())));
            }
        });
    (void)ranges_.Add(
        Ranges::kSavedWorkspaces, [this] { return layouts_.Count(); },
        [this](int index) {
            preferences_.currentWorkspace = CZM_WorkspaceLayouts::kFirstSaved + index;
            (void)layouts_.ApplyWorkspace(index);
        });
    (void)ranges_.Add(
        Ranges::kCutters, [] { return CutterList() != nullptr ? CutterList()->GetCount() : 0; },
        [this](int index) { SelectCutter(index); });
    (void)ranges_.Add(
        Ranges::kCustomMatSizes,
        [] {
            const CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0);
            return list != nullptr ? list->GetCount() : 0;
        },
        [this](int index) { ApplyCustomMatSize(index); });
    (void)ranges_.Add(
        Ranges::kPages, [this] { return GetDocument() != nullptr ? GetDocument()->GetPageCount() : 0; },
        [this](int index) {
            if (documentCommands_) {
                (void)CZM_PageCommands::SelectPage(documentCommands_->GetContext(), index);
            }
        });
}

bool CZM_TalvoWorkspaceDialog::IsOffered(std::uint32_t command) const
{
    return commands_.Contains(command) && !CZM_MenuState::IsRemoved(command, TheInstallSettings().bundle);
}

void CZM_TalvoWorkspaceDialog::ShowModifiedMark()
{
    if (QWidget* window = GetWindowRef(); window != nullptr && session_) {
        window->setWindowModified(session_->HasUnsavedChanges());
    }
}

void CZM_TalvoWorkspaceDialog::UpdateMenus()
{
    // Every edit and every save passes here. A command's steps each ask for it (its undo step,
    // the selection's refresh, the command itself): the menus read the state once, as it ends.
    if (commandsRunning_ > 0) {
        menusDue_ = true;
        return;
    }
    menusDue_ = false;
    ++menuRefreshes_;
    ShowModifiedMark();
    menuBar_.ShowOffered([this](std::uint32_t command) { return IsOffered(command); });
    menuBar_.ApplyStates(commands_, menuState_.Rules());
    UpdateQuickBarEditButtons();
    // Undo and Redo name the step they take back or again: "Undo (Paste)".
    if (CZM_Menu* edit = menuBar_.GetMenu(CZM_WorkspaceMenuBar::MenuId::Edit); edit && session_) {
        (void)edit->SetItemTextString(session_->GetUndoTitle(), cmd::Undo, false);
        (void)edit->SetItemTextString(session_->GetRedoTitle(), cmd::Redo, false);
    }
}

void CZM_TalvoWorkspaceDialog::UpdateQuickBarEditButtons()
{
    if (!quickBar_) {
        return;
    }
    const auto follow = [this](CZM_TalvoQuickbarButton& button, std::uint32_t command) {
        button.Enable(editingPanelsEnabled_ && menuBar_.IsItemEnabled(command));
    };
    follow(quickBar_->GetUndoButton(), cmd::Undo);
    follow(quickBar_->GetRedoButton(), cmd::Redo);
    follow(quickBar_->GetCutButton(), cmd::Cut);
    follow(quickBar_->GetCopyButton(), cmd::Copy);
    follow(quickBar_->GetPasteButton(), cmd::Paste);
}

void CZM_TalvoWorkspaceDialog::UpdateMenuItems(CZM_Menu& menu)
{
    if (QMenu* items = menu.GetMenu()) {
        CZM_WorkspaceMenuBar::ApplyStatesTo(*items, commands_, menuState_.Rules());
    }
}

bool CZM_TalvoWorkspaceDialog::OnCommand(std::uint32_t command)
{
    // The preview holds the page's objects: it ends before any command can change them.
    if (previewMode_ && previewMode_->IsActive() && !KeepsCutPreview(command)) {
        // The library's own command acts on the window as the user sees it, hidden by the
        // preview: brought back first, it would only be hidden again.
        if (command == cmd::LibraryWindow || command == cmd::LibraryButton) {
            libraryHiddenByPreview_ = false;
        }
        previewMode_->End();
    }
    bool ranged = false;
    bool dispatched = false;
    {
        const CZM_DepthGuard running(commandsRunning_);
        ranged = ranges_.Dispatch(command);
        dispatched = ranged || commands_.Dispatch(command);
    }
    if (ranged) {
        UpdateMenus();
        return true;
    }
    if (!dispatched || quitting_) {
        if (menusDue_) {
            UpdateMenus();
        }
        return dispatched;
    }
    // A command given while a temporary tool is held (the space bar's hand) ends that tool.
    const bool toolEnds = canvas_ && canvas_->HasTemporaryTool();
    if (canvas_) {
        (void)canvas_->PopTemporaryTool();
    }
    ShowZoom();
    // Undo and Redo ask for the menus only when they changed something.
    if (menusDue_ || toolEnds || (command != cmd::Undo && command != cmd::Redo)) {
        UpdateMenus();
    }
    // What the command carried of the menus' facts ends with it.
    menuState_.EndCarry();
    return true;
}

void CZM_TalvoWorkspaceDialog::ApplyCustomMatSize(int index)
{
    const CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0);
    const CZM_TalvoCustomMatSize* entry = list != nullptr ? list->GetAt(index) : nullptr;
    if (entry == nullptr || !documentCommands_) {
        return;
    }
    preferences_.lastMatCustom = entry->name;
    // A custom size keeps the mat's height in its first side and its width in its second.
    const int width = entry->height;
    const int height = entry->width;
    if (TheMatSizeLimits().Allows(width, height)) {
        (void)ApplyMatSize(documentCommands_->GetContext(), width, height);
    }
}

void CZM_TalvoWorkspaceDialog::ShowCustomMatSize()
{
    CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0);
    if (list == nullptr || !documentCommands_ || GetDocument() == nullptr) {
        return;
    }
    CZM_TalvoCustomMatSizeDialog::Actions actions;
    // The dialog hands over the mat's height first, then its width.
    actions.setMatSize = [this](std::int32_t first, std::int32_t second) {
        (void)ApplyMatSize(documentCommands_->GetContext(), second, first);
    };
    actions.rebuildMatSizeMenu = [this] { BuildMatSizeMenu(); };
    CZM_TalvoCustomMatSizeDialog dialog(*this, *list, std::move(actions));
    const std::int32_t result = dialog.Run();
    // The document section lists the user's sizes beside the standard ones, as the menu does.
    if (dialog.ListChanged() && properties_) {
        if (auto* section = properties_->Panel().GetSectionAs<CZM_TalvoPropertiesSectionUI4Document>(
                CZM_PropertiesEntryKind::Document)) {
            section->RebuildCustomMatSizes();
        }
    }
    // Saved sizes outlive a crash as well as a restart.
    if (result == DialogResult::Ok || dialog.ListChanged()) {
        (void)SavePreferencesOrSay(*this, preferences_);
    }
}

void CZM_TalvoWorkspaceDialog::BuildMatSizeMenu()
{
    QMenu* menu = menuBar_.FindSubmenuWith(cmd::MatCustom);
    if (menu == nullptr) {
        return;
    }
    for (QAction* action : menu->actions()) {
        const std::uint32_t command = MenuItemCommand(action);
        if (action->isSeparator()
            || (command >= CZM_CommandRanges::kCustomMatSizes
                && command < CZM_CommandRanges::kCustomMatSizes + CZM_CommandRanges::kRangeSize)) {
            menu->removeAction(action);
            delete action;
        }
    }
    const CZM_TalvoCustomMatSizeList* list = FindCustomMatSizeList(0);
    const int count = list != nullptr ? std::min(list->GetCount(), int(CZM_CommandRanges::kRangeSize)) : 0;
    if (count > 0) {
        menu->addSeparator();
    }
    for (int i = 0; i < count; ++i) {
        // Each size is told in the unit it was entered in.
        const CZM_TalvoCustomMatSize& size = *list->GetAt(i);
        QAction* action = menu->addAction(QString::fromStdString(size.Label(size.unit)));
        action->setData(QVariant::fromValue(quint32(CZM_CommandRanges::kCustomMatSizes + i)));
    }
}

void CZM_TalvoWorkspaceDialog::SelectCutter(int index)
{
    CZM_TalvoCutterGroup* list = CutterList();
    if (list == nullptr || !list->SetCurrentCutter(list->GetCutterAt(index))) {
        return;
    }
    UpdateCutterMenu();
}

void CZM_TalvoWorkspaceDialog::ShowCutterManager()
{
    (void)NewCutterManagerDialog(preferences_, [this] {
        UpdateCutterMenu();
        UpdateMenus();
    })->Run(GetWindowRef());
}

void CZM_TalvoWorkspaceDialog::UpdateCutterMenu()
{
    QMenu* menu = menuBar_.FindSubmenuByTitleId(strings::MenuCutters);
    const CZM_TalvoCutterGroup* list = CutterList();
    std::vector<std::pair<std::uint32_t, std::string>> items;
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        items.emplace_back(CZM_CommandRanges::kCutters + static_cast<std::uint32_t>(i),
                           list->GetCutterAt(i)->GetCompanyName());
    }
    FillMenu(menu, items);
    const CZM_TalvoCutter* current = list != nullptr ? list->GetCurrentCutter() : nullptr;
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) {
            const int index = static_cast<int>(MenuItemCommand(action) - CZM_CommandRanges::kCutters);
            action->setCheckable(true);
            action->setChecked(current != nullptr && list->GetCutterAt(index) == current);
        }
    }
    UpdateCutItemTitle();
    UpdateMenus();
}

void CZM_TalvoWorkspaceDialog::UpdateCutItemTitle()
{
    const CZM_TalvoCutterGroup* list = CutterList();
    const CZM_TalvoCutter* current = list != nullptr ? list->GetCurrentCutter() : nullptr;
    // The document's cut area, the flags its files open with and the mat pictured under it follow
    // the cutter.
    if (CZM_TalvoDocument* document = GetDocument()) {
        document->SetOpenFlags(current != nullptr ? current->GetOpenFlags() : 0);
        document->UpdateCutArea();
        document->SetCutterFamily(current != nullptr ? current->GetMatFamily() : 0);
    }
    // The cut item names the cutter it cuts on.
    std::string title = UiText(strings::MenuCutDesign);
    if (current != nullptr) {
        char text[256];
        std::snprintf(text, sizeof text, UiText(strings::CutItemWithCutter).c_str(),
                      current->GetCompanyName().c_str());
        title = text;
    }
    if (CZM_Menu* cutterMenu = menuBar_.GetMenu(CZM_WorkspaceMenuBar::MenuId::Cutter)) {
        (void)cutterMenu->SetItemText(title, cmd::CutDesign, false);
    }
    if (properties_) {
        properties_->Panel().NotifyCutterChanged();
    }
    if (initialised_) {
        RedrawCanvas(true);
    }
}

void CZM_TalvoWorkspaceDialog::RebuildRecentMenu()
{
    if (!session_) {
        return;
    }
    const CZM_RecentFileList& files = session_->GetRecentFiles();
    std::vector<std::pair<std::uint32_t, std::string>> items;
    for (std::size_t i = 0; i < files.GetVisibleCount(); ++i) {
        items.emplace_back(CZM_CommandRanges::kRecentFiles + static_cast<std::uint32_t>(i),
                           ReadableName(files.GetAt(i)->GetText()));
    }
    FillMenu(menuBar_.FindSubmenuByTitleId(strings::MenuOpenRecent), items);
    UpdateMenus();
}

void CZM_TalvoWorkspaceDialog::SaveWorkspace()
{
    std::unique_ptr<CZM_WorkspaceLayout> layout = layouts_.CaptureWorkspaceLayout();
    CZM_TalvoSaveWorkspaceDialog dialog(*this, preferences_, *layout);
    if (dialog.Run() == DialogResult::Ok && layouts_.Add(std::move(layout))) {
        RebuildWorkspacesMenu();
    }
}

void CZM_TalvoWorkspaceDialog::RebuildWorkspacesMenu()
{
    FillMenu(menuBar_.FindSubmenuByTitleId(strings::MenuSavedWorkspaces), layouts_.MenuItems());
    UpdateMenus();
}

void CZM_TalvoWorkspaceDialog::RebuildLanguageMenu()
{
    std::vector<std::pair<std::uint32_t, std::string>> items;
    for (const LanguageItem& language : kLanguages) {
        if (LanguageInstalled(places_.resources, language.code)) {
            items.emplace_back(language.command, UiText(language.name));
        }
    }
    QMenu* menu = menuBar_.FindSubmenuByTitleId(strings::MenuLanguage);
    FillMenu(menu, items);
    if (menu != nullptr) {
        for (QAction* action : menu->actions()) {
            action->setCheckable(true);
        }
    }
}

void CZM_TalvoWorkspaceDialog::SelectLanguage(std::uint32_t command)
{
    const auto found = std::ranges::find(kLanguages, command, &LanguageItem::command);
    if (found == kLanguages.end() || !LanguageInstalled(places_.resources, found->code)) {
        return;
    }
    const std::string_view folder = LanguageFolderName(found->code);
    const bool opened
        = folder.empty() ? CloseLanguageBundle() : OpenLanguageBundle(places_.resources / "strings" / folder);
    if (!opened) {
        return;
    }
    preferences_.languageCode = CZM_String(found->code);
    auto box
        = std::make_unique<CZM_MessageBox>(GetWindowRef(), MessageBoxFlag::Ok | MessageBoxFlag::NoteIcon);
    (void)CZM_MessageBox::ShowById(std::move(box), strings::LanguageChangedTitle,
                                   strings::LanguageChangedText);
}

void CZM_TalvoWorkspaceDialog::SetWindowTitle()
{
    if (session_) {
        session_->UpdateWindowTitle();
    }
}

bool CZM_TalvoWorkspaceDialog::Close()
{
    // Once the program is ending, the windows it closes on the way ask nothing more.
    if (quitting_) {
        return true;
    }
    Quit();
    return false;
}

void CZM_TalvoWorkspaceDialog::Quit()
{
    if (session_) {
        // The session asks to save first and calls the quit hook when the user lets it go.
        (void)session_->RequestQuit();
    } else {
        (void)StoreSettingsAndQuit(true);
    }
}

bool CZM_TalvoWorkspaceDialog::StoreSettingsAndQuit(bool quit)
{
    if (const CZM_TalvoDocument* document = GetDocument()) {
        StoreDocumentSettings(*document, preferences_);
    }
    preferences_.recoverCrash = false;
    if (session_) {
        preferences_.recentProjects = session_->GetRecentFiles();
    }
    // A saved workspace keeps what the user saved in it: moving the windows changes none.
    RememberWindowPlaces();
    (void)preferences_.Save();
    if (quit) {
        quitting_ = true;
        // The run's scratch pictures end with it: saved projects and autosave page files carry
        // their own copies of the pixels.
        (void)CZM_AppFolders::ClearAssets(
            CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets));
        // The library window closes first: its close box only hides it, and a window that
        // refuses to close when the program quits keeps the program running.
        if (CZM_TalvoMyLibraryDialog* library = GetLibraryDialog()) {
            library->Hide();
        }
        QApplication::quit();
    }
    return true;
}

void CZM_TalvoWorkspaceDialog::EndWithoutAsking()
{
    if (session_) {
        session_->KeepUnsavedWorkForRecovery();
    }
    (void)StoreSettingsAndQuit(true);
}

void CZM_TalvoWorkspaceDialog::OnOpenFile(const std::filesystem::path& file)
{
    if (documentCommands_) {
        (void)documentCommands_->GetImport().OnOpenFile(file);
    }
}

void CZM_TalvoWorkspaceDialog::OpenStartupFile(const std::filesystem::path& file)
{
    if (session_ && session_->HoldsUnsavedWorkOf(file)) {
        return;
    }
    OnOpenFile(file);
}

void CZM_TalvoWorkspaceDialog::OnDropFile(const std::filesystem::path& file, int /*x*/, int /*y*/)
{
    EndCutPreview();
    if (OpenDesignFile(file) || OpenContentFolder(file)) {
        return;
    }
    if (documentCommands_) {
        (void)documentCommands_->GetImport().OnDropFile(file);
    }
}

bool CZM_TalvoWorkspaceDialog::OnSize(int width, int height)
{
    if (width == 0 || height == 0) {
        return false;
    }
    if (properties_) {
        // The side bar's place decides how far the split bar may go; lay the window out first.
        if (QLayout* layout = GetWindowRef() != nullptr ? GetWindowRef()->layout() : nullptr) {
            layout->activate();
        }
        properties_->UpdateSplitLimits();
    }
    RefreshMatScrollInfo();
    RedrawCanvas(true);
    return true;
}

bool CZM_TalvoWorkspaceDialog::ShiftRightPanels(int pixels)
{
    if (!properties_ || properties_->WidenBy(pixels) == 0) {
        return false;
    }
    // The canvas and the page tabs take their new widths now, not at the next event.
    if (QLayout* layout = GetWindowRef() != nullptr ? GetWindowRef()->layout() : nullptr) {
        layout->activate();
    }
    RefreshMatScrollInfo();
    RedrawCanvas(true);
    return true;
}

// ---- CZM_DocumentHost: the session keeps the documents and their undo stacks.

CZM_TalvoDocument* CZM_TalvoWorkspaceDialog::GetDocument() const
{
    return session_ ? session_->GetDocument() : (documents_ != nullptr ? documents_->GetCurrent() : nullptr);
}

CZM_TalvoPage* CZM_TalvoWorkspaceDialog::GetCurrentPage() const
{
    return session_ ? session_->GetCurrentPage() : nullptr;
}

CZM_UndoManager_Talvo* CZM_TalvoWorkspaceDialog::GetUndoManager() const
{
    return session_ ? session_->GetUndoManager() : nullptr;
}

std::unique_ptr<CZM_UndoAction_Talvo> CZM_TalvoWorkspaceDialog::NewUndoAction(const CZM_String& name,
                                                                              int flags)
{
    return session_ ? session_->NewUndoAction(name, flags) : nullptr;
}

void CZM_TalvoWorkspaceDialog::AddUndoAction(std::unique_ptr<CZM_UndoAction_Talvo> action)
{
    // The session brings the menus up to date with the step's title.
    if (session_) {
        session_->AddUndoAction(std::move(action));
    }
}

void CZM_TalvoWorkspaceDialog::UpdateUndoRedoTitles()
{
    if (session_) {
        session_->UpdateUndoRedoTitles();
    }
}

void CZM_TalvoWorkspaceDialog::SetDocumentModified()
{
    if (session_) {
        session_->SetDocumentModified();
    }
}

bool CZM_TalvoWorkspaceDialog::PlaceObject(std::unique_ptr<CZM_TalvoObject> object, CZM_PlaceFlags flags,
                                           double x, double y)
{
    return session_ && session_->PlaceObject(std::move(object), flags, x, y);
}

int CZM_TalvoWorkspaceDialog::PlaceRow(std::vector<std::unique_ptr<CZM_TalvoObject>> objects,
                                       CZM_PlaceFlags flags, double gap)
{
    return session_ ? session_->PlaceRow(std::move(objects), flags, gap) : 0;
}

bool CZM_TalvoWorkspaceDialog::DeleteSelection()
{
    return session_ && session_->DeleteSelection();
}

// ---- CZM_ViewHost

void CZM_TalvoWorkspaceDialog::RedrawCanvas(bool relayout)
{
    if (!canvas_) {
        return;
    }
    canvas_->SetRulersVisible(preferences_.showRulers, false);
    if (relayout) {
        canvas_->ApplyLayout(MatLayoutFlagsOf(GetDocument()) | CZM_MatLayoutFlags::Repaint);
    } else {
        canvas_->Redraw(0);
    }
    ShowSelectionOrigin();
}

void CZM_TalvoWorkspaceDialog::RedrawCanvasArea(const CZM_Bounds& area)
{
    if (!canvas_) {
        return;
    }
    canvas_->SetRulersVisible(preferences_.showRulers, false);
    canvas_->RedrawArea(area);
    ShowSelectionOrigin();
}

bool CZM_TalvoWorkspaceDialog::CanvasShowsPageAsItIs() const
{
    return canvas_ && canvas_->ObjectsLayerShowsPage();
}

void CZM_TalvoWorkspaceDialog::RedrawCanvasPreview()
{
    if (!canvas_) {
        return;
    }
    canvas_->SetRulersVisible(preferences_.showRulers, false);
    canvas_->RedrawOverlays();
    ShowSelectionOrigin();
}

void CZM_TalvoWorkspaceDialog::RedrawCanvasSelection()
{
    if (!canvas_) {
        return;
    }
    canvas_->SetRulersVisible(preferences_.showRulers, false);
    canvas_->RedrawSelectionChange();
    ShowSelectionOrigin();
}

bool CZM_TalvoWorkspaceDialog::CanvasShowsPageBesidePreview() const
{
    return canvas_ && canvas_->ObjectsLayerShowsPageBesideOverlays();
}

void CZM_TalvoWorkspaceDialog::KeepCanvasThroughMatricesPassed(std::uint64_t treeRevisionBefore)
{
    if (canvas_) {
        canvas_->KeepLayerThroughMatricesPassed(treeRevisionBefore);
    }
}

void CZM_TalvoWorkspaceDialog::ShowSelectionOrigin()
{
    // A drag reports its own positions as it goes; after any other edit (the properties panel,
    // undo, a command) the field shows where the selection now is.
    if (!statusBar_ || !canvas_ || canvas_->GetDragState().dragging) {
        return;
    }
    const CZM_TalvoPage* page = GetCurrentPage();
    if (page == nullptr || page->GetSelection().IsEmpty()) {
        return;
    }
    const CZM_PointD origin = page->GetSelection().GetOrigin();
    const double factor = canvas_->GetUnitFactor();
    ShowPosition(*statusBar_, origin.x * factor, origin.y * factor);
}

void CZM_TalvoWorkspaceDialog::RefreshProperties(bool /*resetTab*/)
{
    // An edit that added or removed texts, or undid that, changed the fonts in use.
    GetFontLists().ReportNewDocumentFonts();
    if (!properties_) {
        return;
    }
    if (CZM_TalvoPropertiesSectionUI4Layers* layers = properties_->Layers()) {
        layers->OnLayersChanged();
    }
    RefreshSelectionProperties();
    properties_->SideBar().UpdateDocumentIcon();
}

void CZM_TalvoWorkspaceDialog::RefreshPropertiesAfterMove(std::uint64_t treeRevisionBefore)
{
    // A move changes nothing the menus' rules read of the selection. It may have been shown from a
    // moved picture, without a redraw that would bring the status bar's position along.
    GetFontLists().ReportNewDocumentFonts();
    menuState_.CarryFactsThroughMove(treeRevisionBefore);
    ShowSelectionOrigin();
    if (!properties_) {
        return;
    }
    if (CZM_TalvoPropertiesSectionUI4Layers* layers = properties_->Layers()) {
        layers->OnLayersChanged();
    }
    properties_->Panel().NotifySelectionMoved(treeRevisionBefore);
    properties_->SideBar().UpdateDocumentIcon();
}

void CZM_TalvoWorkspaceDialog::OnSelectionMoved(CZM_TalvoSelection* selection,
                                                std::uint64_t treeRevisionBefore)
{
    // A move adds no font and no text: of the panel's selection sections only the position
    // fields may show something new, and the menus' rules hold as they were.
    text_.AdoptSelectionFormat();
    ShowTabsForSelection(selection);
    RefreshPropertiesAfterMove(treeRevisionBefore);
    FollowSelection(selection);
}

void CZM_TalvoWorkspaceDialog::OnUnitsChanged()
{
    if (footer_) {
        footer_->RefreshCurrentSection();
    }
    if (properties_) {
        properties_->Panel().NotifyUnitsChanged();
    }
}

void CZM_TalvoWorkspaceDialog::ShowGridSettings()
{
    if (!properties_) {
        return;
    }
    properties_->SideBar().BringTabForward(CZM_PropertiesEntryKind::Document);
    constexpr std::uint32_t kGridDistance = FourCharCode("eGrd");
    for (QWidget* widget : GetWindowRef()->findChildren<QWidget*>()) {
        if (WidgetSignature(widget) == kGridDistance && widget->isVisible()) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void CZM_TalvoWorkspaceDialog::RefreshSelectionProperties()
{
    if (properties_) {
        properties_->Panel().NotifySelectionChanged();
    }
}

void CZM_TalvoWorkspaceDialog::RefreshPageBar()
{
    if (pageBar_) {
        pageBar_->Refresh();
    }
}

void CZM_TalvoWorkspaceDialog::SetStatusMessage(std::string_view text)
{
    statusText_ = std::string(text);
    if (statusBar_) {
        (void)statusBar_->SetFieldTextUtf8(kHintField, text);
    }
}

void CZM_TalvoWorkspaceDialog::SaveStatusText()
{
    savedStatusText_ = statusText_;
    if (statusBar_) {
        statusBar_->SaveFieldText(kHintField);
    }
}

void CZM_TalvoWorkspaceDialog::RestoreStatusText()
{
    statusText_ = savedStatusText_;
    if (statusBar_) {
        statusBar_->RestoreFieldText(kHintField);
    }
}

void CZM_TalvoWorkspaceDialog::UpdateMatScrollInfo()
{
    if (canvas_) {
        canvas_->PostScrollInfoChanged();
    }
}

void CZM_TalvoWorkspaceDialog::RefreshMatScrollInfo()
{
    if (canvas_) {
        // The range follows the mat's layout at the present zoom; the scroll bars read it again.
        int width = 1;
        int height = 1;
        canvas_->GetScrollRange(width, height);
        canvas_->SetScrollRange(std::max(1, width), std::max(1, height));
        UpdateMatScrollInfo();
    }
}

void CZM_TalvoWorkspaceDialog::ShowPointerPosition(double x, double y)
{
    if (statusBar_) {
        ShowPosition(*statusBar_, x, y);
    }
}

void CZM_TalvoWorkspaceDialog::ClearPointerPosition()
{
    if (statusBar_) {
        statusBar_->SetFieldText(kPositionField, CZM_String());
    }
}

void CZM_TalvoWorkspaceDialog::ShowSelectionPosition(double x, double y)
{
    ShowMovingSelectionPosition(x, y);
    RefreshProperties(false);
}

void CZM_TalvoWorkspaceDialog::ShowMovingSelectionPosition(double x, double y)
{
    if (statusBar_) {
        ShowPosition(*statusBar_, x, y);
    }
}

// ---- CZM_LayoutTarget

CZM_WindowFrame CZM_TalvoWorkspaceDialog::DisplayArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {0, 0, 1366, 768};
    }
    const QRect area = screen->availableGeometry();
    return {area.x(), area.y(), area.width(), area.height()};
}

CZM_WindowFrame CZM_TalvoWorkspaceDialog::MainFrame() const
{
    const QWidget* window = GetWindowRef();
    if (window == nullptr) {
        return {};
    }
    const QRect frame = window->frameGeometry();
    return {frame.x(), frame.y(), frame.width(), frame.height()};
}

bool CZM_TalvoWorkspaceDialog::IsMainMaximised() const
{
    const QWidget* window = GetWindowRef();
    return window != nullptr && window->isMaximized();
}

void CZM_TalvoWorkspaceDialog::SetMainFrame(const CZM_WindowFrame& frame, bool maximised)
{
    QWidget* window = GetWindowRef();
    if (window == nullptr || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    // The frame counts the title bar and borders, the window's size only its content. Before the
    // window is first framed, another window of the program tells what the title bar takes.
    const QRect asked(frame.x, frame.y, frame.width, frame.height);
    const QMargins decoration = WindowDecoration(*window);
    const QRect outer = FitFrameToArea(asked, WorkAreaFor(asked), window->minimumSize().grownBy(decoration));
    window->setWindowState(window->windowState() & ~Qt::WindowMaximized);
    window->move(outer.topLeft());
    window->resize(outer.marginsRemoved(decoration).size());
    // Maximised, the window manager fits it to the work area; the frame above is where it
    // returns to when the user restores it.
    if (maximised) {
        window->setWindowState(window->windowState() | Qt::WindowMaximized);
    }
}

void CZM_TalvoWorkspaceDialog::RestoreLastWindowPlaces()
{
    QWidget* window = GetWindowRef();
    if (window != nullptr && !preferences_.mainWindowGeometry.IsEmpty()) {
        // Qt keeps a restored window on a screen that is still there.
        (void)window->restoreGeometry(QByteArray::fromBase64(preferences_.mainWindowGeometry.str().c_str()));
    }
    if (libraryWindow_ && !preferences_.libraryWindowGeometry.IsEmpty()) {
        libraryWindow_->RestoreGeometry(preferences_.libraryWindowGeometry.str());
    }
}

void CZM_TalvoWorkspaceDialog::RememberWindowPlaces()
{
    if (const QWidget* window = GetWindowRef()) {
        preferences_.mainWindowGeometry = CZM_String(window->saveGeometry().toBase64().toStdString());
    }
    if (const CZM_TalvoMyLibraryDialog* library = GetLibraryDialog(); library && library->GetWindowRef()) {
        preferences_.libraryWindowGeometry
            = CZM_String(library->GetWindowRef()->saveGeometry().toBase64().toStdString());
    }
    // A window the cut preview hid is one the user left open.
    preferences_.libraryWindowShown = IsLibraryShown() || libraryHiddenByPreview_;
}

CZM_TalvoMyLibraryDialog* CZM_TalvoWorkspaceDialog::GetLibraryDialog() const
{
    return libraryWindow_ ? libraryWindow_->GetWindow() : nullptr;
}

CZM_TalvoPropertiesUI4* CZM_TalvoWorkspaceDialog::GetPropertiesUI() const
{
    return properties_ ? &properties_->Panel() : nullptr;
}

CZM_TalvoPropSideBarUI* CZM_TalvoWorkspaceDialog::GetPropSideBar() const
{
    return properties_ ? &properties_->SideBar() : nullptr;
}

ZM_RECT CZM_TalvoWorkspaceDialog::GetPropertiesArea() const
{
    return properties_ ? properties_->GetPropertiesArea() : ZM_RECT {};
}

std::optional<CZM_WindowFrame> CZM_TalvoWorkspaceDialog::PageArea() const
{
    const std::optional<ZM_RECT> mat = canvas_ ? canvas_->MatAreaOnScreen() : std::nullopt;
    if (!mat) {
        return std::nullopt;
    }
    return CZM_WindowFrame {mat->left, mat->top, mat->Width(), mat->Height()};
}

CZM_WindowFrame CZM_TalvoWorkspaceDialog::LibraryFrame() const
{
    return libraryWindow_ ? libraryWindow_->GetLibraryFrame() : CZM_WindowFrame {};
}

bool CZM_TalvoWorkspaceDialog::IsLibraryShown() const
{
    return libraryWindow_ && libraryWindow_->IsLibraryWindowShown();
}

void CZM_TalvoWorkspaceDialog::SetLibraryWindow(const CZM_WindowFrame& frame, bool visible, bool activate)
{
    if (libraryWindow_) {
        libraryWindow_->PlaceLibraryWindow(frame, visible, activate);
    }
}

void CZM_TalvoWorkspaceDialog::CaptureSideBar(CZM_WorkspaceLayout& layout) const
{
    if (properties_) {
        properties_->SaveLayout(layout);
    }
}

void CZM_TalvoWorkspaceDialog::OnLayoutApplied()
{
    if (properties_) {
        properties_->ApplyLayout(preferences_);
    }
    RefreshPageBar();
    RefreshProperties(false);
    RedrawCanvas(true);
    if (initialised_) {
        UpdateMenus();
    }
}
