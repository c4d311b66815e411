// Where the framework takes interface texts from: the open language's tables, then the English
// ones, or a source a test puts in their place. A missing id is remembered so that the window
// gallery can fail on it.
#pragma once

#include "foundation/strings/string_id.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

using UiTextSource = std::function<std::optional<std::string>(StringId id)>;

/// Replaces the source of texts; an empty function restores the string tables.
void SetUiTextSource(UiTextSource source);

/// The text of the id in the open language's tables or the English ones, whatever the source.
std::optional<std::string> FindTableText(StringId id);

/// The text of a string id, or nothing when no table holds it (the id is then remembered).
std::optional<std::string> FindUiText(StringId id);

/// The text of a string id; a missing id gives an empty text.
std::string UiText(StringId id);

/// The ids asked for since the last call that no table holds, each once, in the order first asked.
std::vector<StringId> TakeMissingUiTexts();
