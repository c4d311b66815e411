/*
 * Supplies the recipes from which sealing keys are stretched: one for the local-network password,
 * which the application may replace, and one computed from a user name. The replacement is
 * process-wide state behind a mutex. Readers get a copy, so a later change does not alter a recipe
 * already fetched.
 */
#include "foundation/crypto/key_recipe.h"

#include <mutex>
#include <optional>

#include "foundation/strings/string.h"

namespace {

// The frozen set. 13 and 8 characters.
constexpr std::string_view kLocalNetworkPhrase = "mat-link-3417";
constexpr std::string_view kLocalNetworkSalt = "Vq7#bN2e";
constexpr std::uint32_t kLocalNetworkIterations = 100;
constexpr std::uint32_t kShareTokenIterations = 550;
constexpr std::uint32_t kShareTokenPhraseFactor = 7919;
constexpr std::uint32_t kShareTokenPhraseOffset = 104729;
constexpr std::uint32_t kShareTokenSaltFactor = 2749;
constexpr std::uint32_t kShareTokenSaltOffset = 65537;

std::mutex settingMutex;
// Empty until SetLocalNetworkPasswordRecipe is called; until then the default applies.
std::optional<CZM_KeyRecipe> localNetworkSetting;

}  // namespace

CZM_KeyRecipe DefaultLocalNetworkPasswordRecipe()
{
    return {std::string(kLocalNetworkPhrase), std::string(kLocalNetworkSalt), kLocalNetworkIterations};
}

CZM_KeyRecipe LocalNetworkPasswordRecipe()
{
    const std::lock_guard lock(settingMutex);
    return localNetworkSetting.value_or(DefaultLocalNetworkPasswordRecipe());
}

void SetLocalNetworkPasswordRecipe(const CZM_KeyRecipe& recipe)
{
    const std::lock_guard lock(settingMutex);
    localNetworkSetting = recipe;
}

CZM_KeyRecipe ShareTokenRecipe(std::string_view userName)
{
    const std::string name = CZM_String(userName).CopyValidUtf8();
    // This counts UTF-8 bytes, not characters. A name of 3 bytes gets the suffix 3 × 7919 + 104729
    // = 128486 and the salt 3 × 2749 + 65537 = 73784.
    const auto length = static_cast<std::uint32_t>(name.size());
    return {name + std::to_string(length * kShareTokenPhraseFactor + kShareTokenPhraseOffset),
            std::to_string(length * kShareTokenSaltFactor + kShareTokenSaltOffset), kShareTokenIterations};
}
