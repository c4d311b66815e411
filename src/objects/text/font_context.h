// What the font code needs of the design library: opening fonts carried inside design files.
//
// The design library supplies an implementation; the font code never reads design files itself.
// Calls that get no context cannot open such fonts and treat them as unreadable.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CZM_TalvoFont;

class CZM_TalvoFontContext {
public:
    virtual ~CZM_TalvoFontContext() = default;

    /// The font bytes (a TrueType or OpenType file image) carried by the design file at the path,
    /// already deciphered; nothing when the file holds no font or cannot be read.
    virtual std::optional<std::vector<std::uint8_t>> LoadFontPayload(const std::filesystem::path& path) = 0;

    /// The font a design file at the path carries, as a design-file font with its two header
    /// texts and its name; null when the file holds no font.
    virtual std::unique_ptr<CZM_TalvoFont> OpenFontDesign(const std::filesystem::path& path) = 0;
};
