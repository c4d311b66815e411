/*
 * Looks interface texts up by id, through a replaceable source or else the language tables, and
 * collects the ids that gave nothing until a caller takes them. One mutex guards both the source
 * and that collection.
 */
#include "ui/base/localized_text.h"

#include "foundation/strings/localization.h"

#include <algorithm>
#include <mutex>

namespace {

struct TextState {
    std::mutex mutex;
    UiTextSource source;
    std::vector<StringId> missing;
};

TextState& State()
{
    static TextState state;
    return state;
}

}  // namespace

std::optional<std::string> FindTableText(StringId id)
{
    // The default bundle is asked only when the language bundle is null or lacks the id.
    for (const CZM_LocalizationBundle* bundle : {GetLanguageBundle(), GetDefaultBundle()}) {
        if (bundle != nullptr) {
            if (const std::string* text = bundle->FindText(id)) {
                return *text;
            }
        }
    }
    return std::nullopt;
}

void SetUiTextSource(UiTextSource source)
{
    const std::lock_guard lock(State().mutex);
    State().source = std::move(source);
}

std::optional<std::string> FindUiText(StringId id)
{
    TextState& state = State();
    UiTextSource source;
    {
        // The source is copied out and called without the lock, so a source that itself asks for a
        // text here does not deadlock on the mutex.
        const std::lock_guard lock(state.mutex);
        source = state.source;
    }
    std::optional<std::string> text = source ? source(id) : FindTableText(id);
    if (!text) {
        const std::lock_guard lock(state.mutex);
        if (std::find(state.missing.begin(), state.missing.end(), id) == state.missing.end()) {
            state.missing.push_back(id);
        }
    }
    return text;
}

std::string UiText(StringId id)
{
    return FindUiText(id).value_or(std::string());
}

std::vector<StringId> TakeMissingUiTexts()
{
    const std::lock_guard lock(State().mutex);
    return std::exchange(State().missing, {});
}
