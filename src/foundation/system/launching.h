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
/// Hands the file to the desktop's opener and returns at once, never waiting on the program that
/// shows it. `notShown` runs later, from the event loop, when the opener cannot be started or says
/// that nothing could show the file.
void OpenWithDesktop(const std::filesystem::path& path, const std::function<void()>& notShown);
/// Starts the program at the path, with no arguments, detached from this one. False when it
/// could not be started.
bool OpenApplication(const std::filesystem::path& program);
