/*
 * Hashes a file in 64 KiB pieces and writes the digest as hex text; a path that is not a readable
 * regular file gives an empty string, which no digest can equal.
 */
#include "foundation/crypto/content_digest.h"

#include <cryptopp/sha.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

std::string CryptoFileDigest(const std::filesystem::path& file)
{
    // With an error_code, a failed lookup gives false instead of throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return {};
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return {};
    CryptoPP::SHA256 hash;
    std::vector<char> buffer(1 << 16);
    while (in) {
        in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        // The last read usually falls short and sets the fail bit, yet its bytes still belong in
        // the hash.
        const std::streamsize count = in.gcount();
        if (count > 0)
            hash.Update(reinterpret_cast<const CryptoPP::byte*>(buffer.data()),
                        static_cast<std::size_t>(count));
    }
    // Only bad() is tested, because fail() is also set at a normal end of file.
    if (in.bad())
        return {};
    std::array<CryptoPP::byte, CryptoPP::SHA256::DIGESTSIZE> digest {};
    hash.Final(digest.data());
    constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(digest.size() * 2);
    for (const CryptoPP::byte b : digest) {
        text += kHex[b >> 4];
        text += kHex[b & 0x0f];
    }
    return text;
}
