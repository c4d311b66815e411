// The program's localization state: the English bundle that every lookup falls back to, and the
// language bundle of the user's choice, which comes first while it is open.
//
// Start-up opens the default localization once, before any window or text is made, and closes it
// at quit; a language change opens or closes the language bundle. All of this happens on the main
// thread while no worker runs; lookups from any thread only read the state.
#pragma once

#include "foundation/strings/localization_bundle.h"
#include "foundation/strings/string_id.h"

#include <filesystem>
#include <optional>
#include <string>

/// The language that ships with the program, the fallback of every lookup.
inline constexpr std::string_view kDefaultLanguage = "English";

/// Opens the default bundle from `resourcesFolder`/strings/English and takes
/// `resourcesFolder`/windows as the default interface. False when the bundle folder is missing,
/// or when the interface folder is missing (the bundle stays open then).
[[nodiscard]] bool OpenDefaultLocalization(const std::filesystem::path& resourcesFolder);
/// Releases the default bundle and interface. Always true.
bool CloseDefaultLocalization();

const CZM_LocalizationBundle* GetDefaultBundle();
/// The folder of the shipped window files, when the default localization found it.
std::optional<std::filesystem::path> GetDefaultInterface();

/// The open language bundle and the window folder laid out for it, if it has one.
struct CZM_LanguageRecord {
    std::unique_ptr<CZM_LocalizationBundle> bundle;
    std::optional<std::filesystem::path> interface;
};

/// Opens the language folder and makes it first in every lookup, closing any previous one. False,
/// with the previous language still in force, when the folder does not exist or is not a folder.
[[nodiscard]] bool OpenLanguageBundle(const std::filesystem::path& folder);
/// Returns to the default bundle alone. Always true, also when no language bundle was open.
bool CloseLanguageBundle();
/// The language record, or null when no language bundle is open.
const CZM_LanguageRecord* GetLanguageRecord();
/// The language bundle, or null when none is open.
const CZM_LocalizationBundle* GetLanguageBundle();

/// The text shown for the id: the language bundle's, unless it lacks the id or its text is just
/// the id's digits; else the default bundle's, or the id's digits when the default bundle lacks
/// it too. Nothing when neither answer can be had (no default bundle, no language text).
std::optional<std::string> LocalizedTextOrKey(StringId id);
/// The id's decimal digits, the key under which the tables file the text.
std::string StringIdKey(StringId id);
