#include "app/startup/startup.h"

#include "app/startup/application.h"
#include "app/startup/command_line.h"
#include "app/startup/cutter_margins.h"
#include "app/startup/install_defaults.h"
#include "app/startup/library_startup.h"
#include "app/startup/project_cutter_names.h"
#include "app/startup/splash_screen.h"
#include "app/startup/termination_signal.h"
#include "app/startup/update_check.h"
#include "app/startup/version_number.h"
#include "app/workspace/workspace_dialog.h"
#include "cutsetup/presets/preset_dialog_support.h"
#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_group.h"
#include "cutting/transports/bluetooth_le_manager.h"
#include "cutting/transports/qt_bluetooth_le_radio.h"
#include "document/operations/object_operation_hooks.h"
#include "document/text/text_object_hooks.h"
#include "exchange/cad/cad_formats.h"
#include "exchange/exchange_formats.h"
#include "exchange/format_registry.h"
#include "exchange/image_export/image_export_formats.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "foundation/logs/debug_log.h"
#include "foundation/preferences/custom_mat_size_list.h"
#include "foundation/preferences/install_settings.h"
#include "foundation/preferences/mat_size_limits.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/localization.h"
#include "legacy/legacy_codecs.h"
#include "library/database/library_database.h"
#include "library/designfile/design_file_importer.h"
#include "library/libraries.h"
#include "postscript/postscript_formats.h"
#include "string_ids/shell.h"
#include "string_ids/startup.h"
#include "ui/dialogs/message_box.h"
#include "ui/resources/interface_file.h"

#include <QApplication>
#include <QGuiApplication>

#include <sys/utsname.h>

#include <array>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace fs = std::filesystem;

namespace {

extern "C" void OnFileSizeLimit(int /*signal*/)
{ }

/// A write past the largest file the session allows (ulimit -f) then fails as one to a full disk
/// does, and is told, where the signal it raises would end the program and take every unsaved
/// change with it. The signal is caught, not ignored, so that the programs this one starts meet
/// the limit as they would anywhere else: an exec takes a handler back to the default.
void CatchFileSizeLimit()
{
    struct sigaction action { };
    action.sa_handler = OnFileSizeLimit;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    (void)::sigaction(SIGXFSZ, &action, nullptr);
}

// The release, from the project's version in the build.
constexpr int kVersionMajor = MARLO_VERSION_MAJOR;
constexpr int kVersionMinor = MARLO_VERSION_MINOR;

/// Shows the busy cursor while it lives.
class BusyCursor {
public:
    BusyCursor()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            shown_ = true;
        }
    }
    ~BusyCursor()
    {
        if (shown_) {
            QGuiApplication::restoreOverrideCursor();
        }
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool shown_ = false;
};

/// Kernels before 3.2 lack what the C library and Qt need.
bool SystemTooOld()
{
    utsname name {};
    if (::uname(&name) != 0) {
        return false;
    }
    int major = 0;
    int minor = 0;
    if (std::sscanf(name.release, "%d.%d", &major, &minor) != 2) {
        return false;
    }
    return major < 3 || (major == 3 && minor < 2);
}

/// Opens the language of the code over English; English, and codes without a folder, close it.
void SelectLanguage(const fs::path& resources, std::string_view code)
{
    const std::string_view folder = LanguageFolderName(code);
    if (folder.empty() || !OpenLanguageBundle(resources / "strings" / folder)) {
        (void)CloseLanguageBundle();
    }
}

/// The catalogue of every cutter family this installation offers, and the user's cutter list.
void CreateCutterRegistry(const fs::path& cutPlugins)
{
    (void)CreateCutterGroup(CZM_TalvoCutterGroup::kCutterList);
    InstallProjectCutterNames();
    InstallCutterMargins();
    CZM_TalvoCutterGroup* catalogue = CreateCutterGroup(CZM_TalvoCutterGroup::kCatalogue);
    if (catalogue == nullptr) {
        return;
    }
    const InstallBundle bundle = TheInstallSettings().bundle;
    catalogue->AddResellerCutters(bundle == InstallBundle::Vantor       ? "vantor"
                                      : bundle == InstallBundle::Tessin ? "tessin"
                                                                        : "");
    std::error_code error;
    fs::create_directories(cutPlugins, error);
    (void)catalogue->LoadCutPlugins(cutPlugins);
}

}  // namespace

std::string_view LanguageFolderName(std::string_view code)
{
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kFolders {{
        {"FR", "French"},
        {"DE", "German"},
        {"ES", "Spanish"},
        {"IT", "Italian"},
        {"NL", "Dutch"},
        {"PT", "Portuguese"},
        {"ZH", "Chinese"},
    }};
    for (const auto& [known, folder] : kFolders) {
        if (known == code) {
            return folder;
        }
    }
    return {};
}

CZM_StartupPlaces DefaultStartupPlaces()
{
    CZM_StartupPlaces places;
    places.userFolder = CZM_AppFolders::DefaultUserFolder().GetFsPath();
    CZM_FilePath resources;
    resources.SetToResourcesFolder();
    places.resources = resources.GetFsPath();
    places.installSettings = places.resources / "Installer.xml";
    CZM_FilePath shared;
    shared.SetToSpecialFolderFile("VelMara", SpecialFolder::SharedData, FolderDomain::Local);
    places.sharedSetup = shared.GetFsPath() / "Setup";
    places.cutPlugins = places.userFolder / "TALVOCutPlugins";
    return places;
}

bool InitializeApplication(const CZM_StartupPlaces& places)
{
    const BusyCursor busy;
    if (!CZM_FilePath::SetTempSubfolder("_marlo")) {
        const std::string code = std::to_string(GetLastFileError());
        (void)MessageBoxById(nullptr, StringId {10000}, strings::TemporaryFolderFailed, {code});
    }
    if (SystemTooOld()) {
        (void)MessageBoxById(nullptr, StringId {10000}, strings::SystemTooOld);
        std::exit(1);
    }
    std::error_code error;
    fs::create_directories(places.userFolder / "Import", error);

    CZM_Preferences& preferences = ThePreferences();
    CZM_FilePath temporaryImport;
    (void)temporaryImport.SetToTempFile("Import", true);
    preferences.importFolder = temporaryImport;

    const bool installRead = ReadInstallSettings(places.installSettings);
    (void)preferences.LoadLanguageCode();
    const fs::path languageFile = places.userFolder / "Setup" / "Setup_Lang.xml";
    if (fs::exists(languageFile, error)) {
        (void)preferences.ReadLanguageFile(CZM_FilePath(languageFile));
    }
    SelectLanguage(places.resources, preferences.languageCode.str());

    CreateCutterRegistry(places.cutPlugins);
    // Bluetooth LE cutters are searched for and reached over the system's radio.
    CZM_BluetoothLEManager::Get().SetRadio(CreateQtBluetoothLERadio());
    // The page groups, ungroups and erases through the object operations.
    (void)CZM_TalvoObjectOperations::Install();
    // Typing on a page and the text settings of a selection reach the text objects.
    (void)CZM_TalvoTextObjectHooks::Install();
    // The drawing formats that Import, Export and file drops find by extension.
    RegisterExchangeFormats(CZM_FormatRegistry::Get());
    RegisterImageExportFormats(CZM_FormatRegistry::Get());
    RegisterPostScriptFormats(CZM_FormatRegistry::Get());
    RegisterCadFormats(CZM_FormatRegistry::Get());
    RegisterDesignFormats(CZM_FormatRegistry::Get());
    // Projects of older versions are recognised and refused with their own message.
    InstallLegacyDrelmCodecs();
    // The user's own mat sizes load and save with the preferences.
    CZM_TalvoCustomMatSizeList* matSizes = FindCustomMatSizeList(0);
    if (matSizes == nullptr) {
        matSizes = CreateCustomMatSizeList(0);
    }
    preferences.SetCustomMatSizesSection(matSizes);
    (void)preferences.Load();
    if (installRead) {
        ApplyInstallBundleDefaults(TheInstallSettings(), preferences, TheMatSizeLimits());
    }
    if (CZM_TalvoCutterGroup* list = FindCutterGroup(CZM_TalvoCutterGroup::kCutterList)) {
        (void)list->ReadInitialCutterList(places.sharedSetup / "Init_Cutter.xml");
    }
    return true;
}

bool RunMainWindow(const CZM_StartupPlaces& places, std::span<const fs::path> files)
{
    std::unique_ptr<BusyCursor> busy = std::make_unique<BusyCursor>();
    CZM_NibLoader nib;
    if (!nib.Open()) {
        return false;
    }
    auto splash = std::make_unique<CZM_XAppSplashScreen>();
    splash->Open(kVersionMajor, kVersionMinor);

    (void)RegisterHelpBook(places.resources / "Marlo Help.pdf");

    CZM_UpdateCheck updateCheck;
    if (ThePreferences().checkSoftwareUpdates) {
        updateCheck.Start(kVersionMajor, kVersionMinor);
    }

    CZM_FilePath desktop;
    (void)desktop.SetToDesktop();
    auto workspace = std::make_unique<CZM_TalvoWorkspaceDialog>(
        CZM_TalvoWorkspaceDialog::Places {places.resources, desktop.GetFsPath(), places.userFolder});
    workspace->SetSplash(splash.get());
    if (!workspace->CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName, nullptr,
                                   CZM_TalvoWorkspaceDialog::kDialogNumber)) {
        return false;
    }
    CZM_ApplicationHolder::Get().SetMainDialog(workspace.get());
    // The libraries use the window's font lists, so they open after it and close before it.
    CZM_DebugLog libraryLog;
    if (const CZM_AppFolders* folders = CZM_AppFolders::Get(0)) {
        (void)libraryLog.Open(
            folders->GetFolder(CZM_AppFolders::Folder::Logs).GetFsPath() / "Library Log.txt", false);
        (void)workspace->RunStartupDiagnostics(
            libraryLog, (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) != 0);
        workspace->AdoptLibraries(OpenLibraries(*folders, workspace->GetFontLists(), &libraryLog));
    }
    workspace->SetSplash(nullptr);
    splash.reset();
    workspace->ShowWorkspace();
    busy.reset();
    // A damaged settings file or preset file was kept as it was: the user hears once, as the next
    // save writes settings that read, and the preset files have moved aside.
    for (const fs::path& copy : CZM_PreferenceStore::TakeDamagedCopies()) {
        (void)CZM_MessageBox::ShowById(
            std::make_unique<CZM_MessageBox>(workspace->GetWindowRef(),
                                             MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
            strings::SettingsDamagedTitle, strings::SettingsDamaged, {copy.string()});
    }
    preset_dialogs::TellFilesSetAside(workspace->GetWindowRef());
    // Each file of the command line comes in as File > Open brings it: a project opens (after
    // the save-changes prompt), a drawing or picture joins the document open at that moment. The
    // project whose work was just restored after a crash is open already.
    for (const fs::path& file : files) {
        workspace->OpenStartupFile(file);
    }

    // A session manager or `kill` ends the program as Quit does, without the questions.
    const CZM_TerminationSignal termination([window = workspace.get()] { window->EndWithoutAsking(); });
    QApplication::exec();

    CZM_ApplicationHolder::Get().SetMainDialog(nullptr);
    workspace->ReleaseLibraries();
    CZM_TalvoLibraryDatabaseSet::DestroyAll();
    workspace.reset();
    return true;
}

bool ShutdownApplication()
{
    // The radio's links are Qt objects: they go while the application object still exists.
    CZM_BluetoothLEManager::Get().SetRadio(nullptr);
    ThePreferences().FreeLists();
    ThePreferences().SetCustomMatSizesSection(nullptr);
    DeleteAllCustomMatSizeLists();
    if (CZM_TalvoCutterGroup* catalogue = FindCutterGroup(CZM_TalvoCutterGroup::kCatalogue)) {
        (void)catalogue->Clear(true);
    }
    DeleteCutterGroups();
    (void)CloseLanguageBundle();
    (void)CZM_FilePath::RemoveTempSubfolder();
    return true;
}

int RunMarlo(int argc, char** argv)
{
    const CZM_CommandLine command = ParseCommandLine({argv, static_cast<std::size_t>(argc)},
                                                     VersionNumber(kVersionMajor, kVersionMinor));
    switch (command.action) {
    case CZM_CommandLine::Action::Run:
        break;
    case CZM_CommandLine::Action::Help:
    case CZM_CommandLine::Action::Version:
        std::fputs(command.text.c_str(), stdout);
        return 0;
    case CZM_CommandLine::Action::Error:
        std::fputs(command.text.c_str(), stderr);
        return kUsageExitStatus;
    }

    // No shared OpenGL context is asked for here: only the web view draws through OpenGL, and its
    // module makes the context when the first view is made. Asked for at start, it would load the
    // system's OpenGL driver (tens of megabytes) in every run.
    QApplication application(argc, argv);
    QApplication::setApplicationName("Marlo");
    QGuiApplication::setDesktopFileName("marlo");
    // Numbers in files and on the wire never follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    CatchFileSizeLimit();

    const CZM_StartupPlaces places = DefaultStartupPlaces();
    if (!OpenDefaultLocalization(places.resources)) {
        std::fprintf(stderr, "marlo: no string tables in %s\n", places.resources.c_str());
        return 1;
    }
    CZM_ApplicationHolder& holder = CZM_ApplicationHolder::Get();
    (void)holder.Initialize();

    if (InitializeApplication(places)) {
        (void)RunMainWindow(places, command.files);
    }
    (void)ShutdownApplication();
    holder.Release();
    (void)CloseDefaultLocalization();
    return 0;
}
