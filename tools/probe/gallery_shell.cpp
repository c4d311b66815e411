// The gallery's way into the application frame's windows: the splash, the about box, the
// Preferences window, the Wi-Fi server and material size windows and the main window, each
// opened as start-up or its command opens it.
#include "app/dialogs/options_dialog.h"
#include "app/dialogs/talvo_custom_material_size_dialog.h"
#include "app/dialogs/talvo_wifi_manager_dialog.h"
#include "app/startup/splash_screen.h"
#include "app/workspace/network_server_host.h"
#include "app/workspace/workspace_dialog.h"
#include "foundation/files/file_path.h"
#include "foundation/preferences/preferences.h"
#include "ui/testing/window_gallery.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>

namespace {

/// The main window without its quit: closing it in the gallery only hides it.
class GalleryWorkspace final : public CZM_TalvoWorkspaceDialog {
public:
    using CZM_TalvoWorkspaceDialog::CZM_TalvoWorkspaceDialog;
    // The base Close is not called, so none of its closing steps run, and the true result still
    // tells the caller that the window closed. The object itself lives on in Workspace() until a
    // later opening replaces it or ReleaseModeless destroys it.
    bool Close() override
    {
        Hide();
        return true;
    }
};

/// The splash goes only when start-up ends it; in the gallery its close box hides it.
class GallerySplash final : public CZM_XAppSplashScreen {
public:
    bool Close() override
    {
        Hide();
        return true;
    }
};

// The first place is the resources folder, the second the system's temporary directory. This
// overload of temp_directory_path throws if there is no such directory, so an empty path is not
// passed on.
CZM_TalvoWorkspaceDialog::Places GalleryPlaces()
{
    CZM_FilePath resources;
    resources.SetToResourcesFolder();
    return {resources.GetFsPath(), std::filesystem::temp_directory_path()};
}

// Windows without a modal loop outlive their open function; they go before the application does.
std::unique_ptr<GallerySplash>& Splash()
{
    // A static inside the function is built on the first call, so it does not depend on the order
    // in which namespace-scope objects are initialised. The returned reference lets the opener
    // fill the pointer and ReleaseModeless empty it.
    static std::unique_ptr<GallerySplash> splash;
    return splash;
}

std::unique_ptr<GalleryWorkspace>& Workspace()
{
    static std::unique_ptr<GalleryWorkspace> workspace;
    return workspace;
}

// Runs as a Qt post routine, from the destructor of QCoreApplication. Left to static destruction,
// the windows would be destroyed after main has returned, with no application object. Resetting an
// empty pointer does nothing, so it does not matter if only one window was opened or if the
// routine was added more than once.
void ReleaseModeless()
{
    Workspace().reset();
    Splash().reset();
}

// The initialiser runs the registrations during static initialisation. Only the openers are handed
// over at that point; a window is constructed when its opener is called.
const bool registered = [] {
    (void)RegisterGalleryWindow({"IDD_SPLASH", [] {
                                     qAddPostRoutine(ReleaseModeless);
                                     Splash() = std::make_unique<GallerySplash>();
                                     (void)Splash()->Open(4, 57);
                                 }});
    (void)RegisterGalleryWindow({"IDD_ABOUT_BIG", [] {
                                     CZM_XAppAboutBox about;
                                     (void)about.DoModal(CZM_XAppAboutBox::kWindowName, nullptr,
                                                         CZM_XAppAboutBox::kDialogNumber);
                                 }});
    (void)RegisterGalleryWindow({"IDD_PREFS4", [] {
                                     // Declared before the dialog, so it is destroyed after it. It
                                     // is a local object, so the opener leaves no changed settings
                                     // behind in it.
                                     CZM_Preferences preferences;
                                     CZM_TalvoOptionsDialog dialog(preferences, 1,
                                                                   CZM_OptionsUnits::Millimetres);
                                     (void)dialog.DoModal(CZM_TalvoOptionsDialog::kWindowName, nullptr,
                                                          CZM_TalvoOptionsDialog::kDialogNumber);
                                 }});
    (void)RegisterGalleryWindow({std::string(CZM_TalvoCustomMaterialSizeDialog::kWindowName), [] {
                                     std::int32_t width = 11000;
                                     std::int32_t height = 8500;
                                     CZM_TalvoCustomMaterialSizeDialog dialog(width, height);
                                     (void)dialog.Run(nullptr);
                                 }});
    (void)RegisterGalleryWindow({std::string(CZM_TalvoWifiManagerDialog::kWindowName), [] {
                                     CZM_Preferences preferences;
                                     // Set before the server and the dialog are constructed, so
                                     // both are given preferences that already ask for a password.
                                     preferences.serverAsksPassword = true;
                                     CZM_NetworkServerHost server(preferences, {});
                                     CZM_TalvoWifiManagerDialog dialog(preferences, server);
                                     (void)dialog.Run(nullptr);
                                 }});
    (void)RegisterGalleryWindow({"IDD_WORKSPACE4", [] {
                                     qAddPostRoutine(ReleaseModeless);
                                     // A reference to the static pointer, not a copy: the
                                     // assignment below fills what ReleaseModeless later empties,
                                     // and a second opening destroys the window of the first.
                                     auto& workspace = Workspace();
                                     workspace = std::make_unique<GalleryWorkspace>(GalleryPlaces());
                                     // Nothing here waits for the window to close, which is why
                                     // the static pointer has to own it. If creation fails the
                                     // object stays there unshown.
                                     if (workspace->CreateModeless(CZM_TalvoWorkspaceDialog::kWindowName,
                                                                   nullptr,
                                                                   CZM_TalvoWorkspaceDialog::kDialogNumber)) {
                                         workspace->ShowWorkspace();
                                     }
                                 }});
    return true;
}();

}  // namespace
