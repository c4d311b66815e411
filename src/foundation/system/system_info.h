// Queries about the machine and the user that start-up writes into the main log and the support
// report writes into its file. Each answers nothing (or 0) when the system does not tell.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// The running kernel's version as "major.minor.patch", for example "6.1.0".
std::optional<std::string> GetSystemVersionString();
int GetSystemVersionMajor();
int GetSystemVersionMinor();

/// The processor architecture, for example "x86_64"; empty when unknown.
std::string GetProcessorType();
/// The first processor's clock in GHz; 0 when the system does not report it.
double GetProcessorSpeedGHz();
/// Bytes of physical memory; 0 when unknown.
std::uint64_t GetPhysicalMemorySize();
bool Is64BitSystem();
/// Processors the machine has online, for the report of the machine (`UsableProcessors` counts
/// those this process may run on); 0 when unknown.
unsigned GetProcessorCount();

/// The user's full name, else the login name; nothing when the account has neither.
std::optional<std::string> GetUserName();
/// The home folder the user's account names, as an absolute path; nothing when it names none.
std::optional<std::string> GetAccountHomeFolder();

/// A screen rectangle in global pixels; right and bottom lie just outside it.
struct ZM_ScreenRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
/// The part of the main screen that windows may use (panels and docks excluded). Nothing before
/// the application object exists or without a screen.
std::optional<ZM_ScreenRect> GetScreenWorkArea();
