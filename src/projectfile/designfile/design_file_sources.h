// What the object code asks of design files, answered from them: the pictures of pattern design
// files for pattern fills, and the fonts carried by font design files for text. Start-up hands
// one of each to the code that needs them.
#pragma once

#include "objects/styles/pattern_fill.h"
#include "objects/text/font_context.h"

class CZM_DesignFilePatternSource : public CZM_PatternDesignSource {
public:
    [[nodiscard]] bool LoadPatternDesignImage(const CZM_FilePath& path, CZM_Image& out) override;
};

class CZM_DesignFileFontContext : public CZM_TalvoFontContext {
public:
    std::optional<std::vector<std::uint8_t>> LoadFontPayload(const std::filesystem::path& path) override;
    std::unique_ptr<CZM_TalvoFont> OpenFontDesign(const std::filesystem::path& path) override;
};
