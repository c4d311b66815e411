/*
 * Wraps Crypto++ to authenticate a message under a key, draw random bytes and compare two byte
 * runs.
 */
#include "foundation/crypto/keyed_digest.h"

#include <cryptopp/hmac.h>
#include <cryptopp/misc.h>
#include <cryptopp/osrng.h>
#include <cryptopp/sha.h>

std::array<std::uint8_t, 32> CryptoHmacSha256(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> message)
{
    std::array<std::uint8_t, 32> digest {};
    CryptoPP::HMAC<CryptoPP::SHA256> hmac(key.data(), key.size());
    hmac.CalculateDigest(digest.data(), message.data(), message.size());
    return digest;
}

std::vector<std::uint8_t> CryptoRandomBytes(std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    // The pool seeds itself from the operating system when constructed, so calls share no
    // generator state and need no lock.
    CryptoPP::AutoSeededRandomPool random;
    random.GenerateBlock(bytes.data(), bytes.size());
    return bytes;
}

bool CryptoEqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b)
{
    // Sizes are compared first, so VerifyBufsEqual never reads past the shorter run.
    return a.size() == b.size() && CryptoPP::VerifyBufsEqual(a.data(), b.data(), a.size());
}
