// SHA-256 digests: raw bytes for values derived and checked in design files and older project
// payloads, upper-case hexadecimal for the online account's requests and the local-network
// sign-in.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

std::array<std::uint8_t, 32> Sha256Digest(std::span<const std::uint8_t> bytes);

/// 64 upper-case hexadecimal digits of the SHA-256 of the text's bytes.
std::string Sha256HexText(std::string_view text);
