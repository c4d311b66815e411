// CZM_PreferenceSecrets: seals what the preferences must not keep readable (the local-network
// password, the sharing token, the sign-in reply) under a random key of the user's own. The key
// lives in a file beside the preference domain that only the user may read (0600); it is made at
// the first seal. Without the key file a sealed value simply does not open.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CZM_PreferenceSecrets {
public:
    static constexpr std::size_t kKeyBytes = 32;

    /// The key file of the program's domain.
    CZM_PreferenceSecrets();
    explicit CZM_PreferenceSecrets(std::filesystem::path keyFile);

    static std::filesystem::path DefaultKeyFile();

    /// A sealed block of the bytes, making the key when there is none yet; nothing when no key
    /// can be read or made.
    std::optional<std::vector<std::uint8_t>> Seal(std::span<const std::uint8_t> bytes) const;
    std::optional<std::vector<std::uint8_t>> SealText(std::string_view text) const;
    /// The bytes of a block sealed under this user's key; nothing for another key, a changed bit
    /// or a missing key.
    std::optional<std::vector<std::uint8_t>> Open(std::span<const std::uint8_t> sealed) const;
    std::optional<std::string> OpenText(std::span<const std::uint8_t> sealed) const;

private:
    std::optional<std::vector<std::uint8_t>> ReadKey() const;
    std::optional<std::vector<std::uint8_t>> ReadOrMakeKey() const;

    std::filesystem::path keyFile_;
};
