// Message authentication for peers that share a secret: HMAC-SHA-256, unpredictable bytes for
// challenges and salts, and a comparison whose time does not depend on where two digests differ.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

/// HMAC-SHA-256 (RFC 2104) of the message under the key.
std::array<std::uint8_t, 32> CryptoHmacSha256(std::span<const std::uint8_t> key,
                                              std::span<const std::uint8_t> message);

/// Bytes from the operating system's random source.
std::vector<std::uint8_t> CryptoRandomBytes(std::size_t count);

/// True when both hold the same bytes; the time taken depends only on the lengths.
bool CryptoEqualInConstantTime(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
