/*
 * Seals and opens short texts by stretching a key from the recipe and handing it to the
 * sealed-payload functions. The key is not kept, so each call pays for the recipe's full iteration
 * count.
 */
#include "foundation/crypto/sealed_text.h"

#include <cstring>

#include "foundation/crypto/sealed_payload.h"
#include "foundation/strings/string.h"

std::optional<std::vector<std::uint8_t>> SealTextWithPassword(std::string_view text,
                                                              const CZM_KeyRecipe& recipe)
{
    const auto key = CryptoDeriveKey(recipe.passPhrase, recipe.salt, recipe.iterations);
    if (!key) {
        return std::nullopt;
    }
    // An empty text is sealed too and gives a 48-byte block.
    return CryptoSeal(*key, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

bool OpenTextWithPassword(std::span<const std::uint8_t> sealed, CZM_String& text, const CZM_KeyRecipe& recipe)
{
    const auto key = CryptoDeriveKey(recipe.passPhrase, recipe.salt, recipe.iterations);
    if (!key) {
        return false;
    }
    const auto opened = CryptoOpenSealed(sealed, *key, false);
    if (!opened) {
        return false;
    }
    // This cannot wrap, since an opened block has at least 48 bytes; it keeps the trailing zeros
    // out of the text.
    const std::size_t length = opened->size() - kSealedPayloadOverhead;
    text = CZM_String(std::string_view(reinterpret_cast<const char*>(opened->data()), length));
    return true;
}
