// CZM_ResourceData: the bytes of one file of the program's resources folder (the drawings of
// machine parts, for example), loaded whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

class CZM_ResourceData {
public:
    /// Drops the bytes. Always true.
    bool Release();
    /// The bytes; empty when nothing is loaded.
    std::span<const std::uint8_t> GetData() const { return bytes_; }
    std::uint32_t GetSize() const { return static_cast<std::uint32_t>(bytes_.size()); }

private:
    friend bool LoadResourceFileData(const std::filesystem::path&, std::string_view, CZM_ResourceData&);
    std::vector<std::uint8_t> bytes_;
};

/// Reads the file of that name in the resources folder into `out`, replacing what it held. False,
/// with `out` unchanged, when the file cannot be read whole.
[[nodiscard]] bool LoadResourceFileData(const std::filesystem::path& resourcesFolder,
                                        std::string_view fileName, CZM_ResourceData& out);
