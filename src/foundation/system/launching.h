// Handing things to the desktop: web pages to the browser, files to their default application,
// programs to run beside this one.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/types.h>

/// Opens the URL in the user's browser, after replacing any invalid UTF-8 in it. False when the
/// desktop could not take it.
bool LaunchURL(std::string_view url);
/// Opens the file or folder with the desktop's default application for it.
bool OpenWithFinder(const std::filesystem::path& path);
/// Why the desktop did not show a file.
enum class CZM_NotShown {
    NoViewer,  // no opener could be started, or it found no program for the file's kind
    Failed,  // the opener ran and failed: it could not read the file, the viewer failed, it crashed
};
/// Hands the file to the desktop's opener and returns at once, never waiting on the program that
/// shows it. `notShown` runs later, from the event loop, with the reason when the file was not
/// shown.
void OpenWithDesktop(const std::filesystem::path& path, const std::function<void(CZM_NotShown)>& notShown);
/// Starts the program at the path, with no arguments, detached from this one. False when it
/// could not be started.
bool OpenApplication(const std::filesystem::path& program);
