// Where the framework takes the texts of string ids from: the localized string tables, or a source
// a test puts in their place. A missing id is remembered so that the window gallery can fail on it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using UiTextSource = std::function<std::optional<std::string>(std::uint32_t id)>;

/// Replaces the source of texts; an empty function restores the string tables.
void SetUiTextSource(UiTextSource source);

/// The text of a string id, or nothing when no table holds it (the id is then remembered).
std::optional<std::string> FindUiText(std::uint32_t id);

/// The text of a string id; a missing id gives an empty text.
std::string UiText(std::uint32_t id);

/// The ids asked for since the last call that no table holds, each once, in the order first asked.
std::vector<std::uint32_t> TakeMissingUiTexts();
