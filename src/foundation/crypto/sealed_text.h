// Texts sealed under a key stretched from a pass phrase: the form in which settings keep a
// password or a token.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/crypto/key_recipe.h"

class CZM_String;

/// The sealed payload of the text's bytes; nothing when the key cannot be made.
std::optional<std::vector<std::uint8_t>> SealTextWithPassword(std::string_view text,
                                                              const CZM_KeyRecipe& recipe);

/// Opens a block made by SealTextWithPassword into text; false, text unchanged, when the key
/// cannot be made or the block does not open.
[[nodiscard]] bool OpenTextWithPassword(std::span<const std::uint8_t> sealed, CZM_String& text,
                                        const CZM_KeyRecipe& recipe);
