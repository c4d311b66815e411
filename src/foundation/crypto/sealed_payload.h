// Sealed payloads: the one authenticated-encryption layout of the program's protected blocks
// (design-file content tags, sealed pattern files, enciphered preference values, account
// uploads and older project payloads), and the key stretching that makes their keys.
//
// Layout of a block sealed from n bytes (n + 48 bytes, no header):
//   0       16 bytes  initialisation vector, random
//   16      n bytes   AES-256 in counter mode under the key; the vector is the first counter
//                     block, counted up as one 128-bit big-endian number
//   16 + n  32 bytes  tag: PBKDF2-HMAC-SHA256 with vector and ciphertext as the password, the
//                     key as the salt, kSealTagIterations iterations, 32 bytes
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

using CZM_CryptoKey = std::array<std::uint8_t, 32>;

/// Bytes a sealed block has beyond its plaintext: the vector and the tag.
inline constexpr std::size_t kSealedPayloadOverhead = 48;

/// Seals the plaintext under the key with a fresh random vector.
std::vector<std::uint8_t> CryptoSeal(const CZM_CryptoKey& key, std::span<const std::uint8_t> plaintext);

/// Opens a sealed block (first decoding it from Base64 when base64 is true). Nothing when the
/// block is shorter than 48 bytes or its tag does not match: a wrong key or any changed bit.
/// Nothing is deciphered before the tag has matched. The result is as long as the block: the
/// plaintext followed by 48 zero bytes, so an opened text is also a terminated C text.
std::optional<std::vector<std::uint8_t>> CryptoOpenSealed(std::span<const std::uint8_t> sealed,
                                                          const CZM_CryptoKey& key, bool base64);

/// PBKDF2-HMAC-SHA256 (RFC 2898) of the password and salt; nothing when iterations is 0.
std::optional<std::vector<std::uint8_t>> CryptoPbkdf2(std::span<const std::uint8_t> password,
                                                      std::span<const std::uint8_t> salt,
                                                      std::uint32_t iterations, std::size_t length);
std::optional<std::vector<std::uint8_t>> CryptoPbkdf2Text(std::string_view password, std::string_view salt,
                                                          std::uint32_t iterations, std::size_t length);

/// A 32-byte key stretched from a pass phrase and a salt text; the same bytes as CryptoPbkdf2Text
/// with length 32.
std::optional<CZM_CryptoKey> CryptoDeriveKey(std::string_view passPhrase, std::string_view salt,
                                             std::uint32_t iterations);

/// The sealed bytes of a whole file; nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> CryptoSealFileToBuffer(const CZM_CryptoKey& key,
                                                                const std::filesystem::path& source);
/// Seals a whole file into another, which is replaced only when every byte was written.
[[nodiscard]] bool CryptoSealFile(const CZM_CryptoKey& key, const std::filesystem::path& source,
                                  const std::filesystem::path& destination);
