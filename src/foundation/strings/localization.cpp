/*
 * Holds one process-wide state with two bundles and answers lookups from the language bundle
 * first, then the default. LocalizedTextOrKey makes that choice and may answer with the id's own
 * digits; FindLocalizedText builds on it and turns those digits into no answer. The state has no
 * lock, and pointers handed out by the getters die when their bundle is closed or replaced.
 */
#include "foundation/strings/localization.h"

#include <charconv>
#include <memory>
#include <system_error>
#include <utility>

namespace {

// Written only on the main thread while no worker runs (see the header).
struct LocalizationState {
    std::unique_ptr<CZM_LocalizationBundle> defaultBundle;
    std::unique_ptr<CZM_LanguageRecord> language;
};

LocalizationState& State()
{
    // Built on the first call, so code that runs during static initialization can use it too.
    static LocalizationState state;
    return state;
}

}  // namespace

bool OpenDefaultLocalization(const std::filesystem::path& resourcesFolder)
{
    auto bundle = CZM_LocalizationBundle::Open(resourcesFolder / "strings" / kDefaultLanguage);
    if (!bundle) {
        return false;
    }
    State().defaultBundle = std::move(bundle);
    return true;
}

bool CloseDefaultLocalization()
{
    State().defaultBundle.reset();
    return true;
}

const CZM_LocalizationBundle* GetDefaultBundle()
{
    return State().defaultBundle.get();
}

bool OpenLanguageBundle(const std::filesystem::path& folder)
{
    auto bundle = CZM_LocalizationBundle::Open(folder);
    if (!bundle) {
        return false;
    }
    // The old record goes whole before the new bundle becomes current.
    CloseLanguageBundle();
    auto record = std::make_unique<CZM_LanguageRecord>();
    // Must come before the move on the next line, which leaves the local bundle pointer null.
    record->interface = bundle->GetInterfaceFolder();
    record->bundle = std::move(bundle);
    State().language = std::move(record);
    return true;
}

bool CloseLanguageBundle()
{
    State().language.reset();
    return true;
}

const CZM_LanguageRecord* GetLanguageRecord()
{
    return State().language.get();
}

const CZM_LocalizationBundle* GetLanguageBundle()
{
    const CZM_LanguageRecord* record = GetLanguageRecord();
    return record != nullptr ? record->bundle.get() : nullptr;
}

std::string StringIdKey(StringId id)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, IdNumber(id));
    // std::to_chars writes no terminator, so the end pointer it returns sets the length.
    return std::string(digits, result.ptr);
}

std::optional<std::string> LocalizedTextOrKey(StringId id)
{
    const std::string key = StringIdKey(id);
    if (const CZM_LocalizationBundle* language = GetLanguageBundle()) {
        // Digits have no letter case, so the text equals the key exactly or not at all.
        const std::string* text = language->FindText(id);
        // A text equal to its key counts as untranslated: for id 120, a language entry "120" falls
        // through to the default bundle.
        if (text != nullptr && *text != key) {
            return *text;
        }
    }
    const CZM_LocalizationBundle* fallback = GetDefaultBundle();
    if (fallback == nullptr) {
        return std::nullopt;
    }
    const std::string* text = fallback->FindText(id);
    return text != nullptr ? *text : key;
}

std::optional<std::string> FindLocalizedText(StringId id)
{
    std::optional<std::string> text = LocalizedTextOrKey(id);
    // The digits coming back mean that the lookup found no wording, so a caller can keep its own
    // text instead of showing a number.
    if (text && *text == StringIdKey(id)) {
        return std::nullopt;
    }
    return text;
}
