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
#include <memory>
#include <optional>
#include <string>
#include <string_view>

/// The language that ships with the program, the fallback of every lookup.
inline constexpr std::string_view kDefaultLanguage = "English";

/// Opens the default bundle from `resourcesFolder`/strings/English (the resources folder is
/// CZM_FilePath::SetToResourcesFolder's). False, with any previous default kept, when that
/// folder is missing. The shipped windows are built into the program and need no opening.
[[nodiscard]] bool OpenDefaultLocalization(const std::filesystem::path& resourcesFolder);
/// Releases the default bundle. Always true.
bool CloseDefaultLocalization();

const CZM_LocalizationBundle* GetDefaultBundle();

/// The open language bundle and the folder of windows laid out for it, if it has one; those
/// windows take the place of the built-in ones of the same name.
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
/// The text that a table holds for the id, the language bundle's first (as above); nothing when
/// no open table holds it. Windows take their texts through this.
std::optional<std::string> FindLocalizedText(StringId id);
/// The id's decimal digits, the key under which the tables file the text.
std::string StringIdKey(StringId id);
