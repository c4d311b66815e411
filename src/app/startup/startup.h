// The life of the process: initialisation (folders, install settings, language, cutters,
// preferences), the run of the main window, and shutdown. main() calls RunMarlo.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

/// Where start-up looks and writes. DefaultStartupPlaces() gives the real ones; tests give a
/// temporary folder.
struct CZM_StartupPlaces {
    std::filesystem::path userFolder;  // the user's own folder (support folder, XDG data)
    std::filesystem::path installSettings;  // Installer.xml beside the installed data
    std::filesystem::path sharedSetup;  // holds the installer's Init_Cutter.xml
    std::filesystem::path cutPlugins;  // cut plug-in descriptions
    std::filesystem::path resources;  // the installed data: string tables, help
};

CZM_StartupPlaces DefaultStartupPlaces();

/// The language folder below resources/strings for a language code ("FR" gives "French"); empty
/// for English and for codes the program does not know.
std::string_view LanguageFolderName(std::string_view code);

/// The initialisation sequence; false means that the main window is not run. Needs a running
/// QApplication for its messages.
bool InitializeApplication(const CZM_StartupPlaces& places);
/// Splash, help, update check and the main window with its event loop; the files are what the
/// command line asked to open, brought in one after another once the window shows. Returns true
/// when the window ran.
bool RunMainWindow(const CZM_StartupPlaces& places, std::span<const std::filesystem::path> files);
/// Releases the cutter registry, the language and the temporary folder. Always true.
bool ShutdownApplication();

/// The whole program: reads the command line, then runs the window; returns the process's exit
/// code (2 for an option it does not know).
int RunMarlo(int argc, char** argv);
