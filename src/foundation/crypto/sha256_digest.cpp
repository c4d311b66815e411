/*
 * Hashes a byte span in one call and, for text, pipes the digest through a hex encoder.
 */
#include "foundation/crypto/sha256_digest.h"

#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/sha.h>

std::array<std::uint8_t, 32> Sha256Digest(std::span<const std::uint8_t> bytes)
{
    std::array<std::uint8_t, 32> digest {};
    CryptoPP::SHA256().CalculateDigest(digest.data(), bytes.data(), bytes.size());
    return digest;
}

std::string Sha256HexText(std::string_view text)
{
    const auto digest
        = Sha256Digest(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    std::string hex;
    // The true argument pumps everything inside the constructor, so hex is complete on the next
    // line; the source owns and deletes the encoder and sink.
    CryptoPP::StringSource source(digest.data(), digest.size(), true,
                                  new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), true));
    return hex;
}
