// The program's fixed key material in one place: the sealed payload's tag iteration count and
// the recipes (pass phrase, salt, iteration count) of the keys that seal stored values. Values
// already stored depend on every constant here, so none may change. The one fixed pass phrase
// is a setting: its default below applies until the application supplies its own.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

/// Iterations of the sealed payload's tag, the same in sealing and opening.
inline constexpr std::uint32_t kSealTagIterations = 1000;

/// How a key is stretched from texts.
struct CZM_KeyRecipe {
    std::string passPhrase;
    std::string salt;
    std::uint32_t iterations = 0;

    friend bool operator==(const CZM_KeyRecipe&, const CZM_KeyRecipe&) = default;
};

/// The key of the local-network connection password as stored in the preferences: the
/// application's setting when it supplied one, else DefaultLocalNetworkPasswordRecipe().
CZM_KeyRecipe LocalNetworkPasswordRecipe();
CZM_KeyRecipe DefaultLocalNetworkPasswordRecipe();
/// Replaces it with the value of the application's setting. Call it at start-up, before
/// anything is sealed or opened.
void SetLocalNetworkPasswordRecipe(const CZM_KeyRecipe& recipe);

/// The key of a sharing account's token, built from its user name: the name's valid UTF-8 form
/// followed by a number taken from its length as the pass phrase, a second number taken from
/// that length as the salt.
CZM_KeyRecipe ShareTokenRecipe(std::string_view userName);
