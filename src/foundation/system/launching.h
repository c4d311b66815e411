// Handing things to the desktop: web pages to the browser, files to their default application,
// programs to run beside this one.
#pragma once

#include <filesystem>
#include <string_view>
#include <sys/types.h>

/// Opens the URL in the user's browser, after replacing any invalid UTF-8 in it. False when the
/// desktop could not take it.
bool LaunchURL(std::string_view url);
/// Opens the file or folder with the desktop's default application for it.
bool OpenWithFinder(const std::filesystem::path& path);
/// Starts the program at the path, with no arguments, detached from this one. False when it
/// could not be started.
bool OpenApplication(const std::filesystem::path& program);
