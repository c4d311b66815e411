#include "projectfile/designfile/design_file_sources.h"

#include "foundation/files/file_path.h"
#include "objects/text/font.h"
#include "projectfile/designfile/design_file.h"

bool CZM_DesignFilePatternSource::LoadPatternDesignImage(const CZM_FilePath& path, CZM_Image& out)
{
    return CZM_TalvoDigiPattern::LoadPatternDesignImage(path.GetFsPath(), out);
}

std::optional<std::vector<std::uint8_t>>
CZM_DesignFileFontContext::LoadFontPayload(const std::filesystem::path& path)
{
    CZM_TalvoDigiFont file;
    if (!file.Load(path, CZM_DesignLoad::Everything) || file.GetContentFontTag() == nullptr
        || file.GetContentFontTag()->GetBytes().empty())
        return std::nullopt;
    return file.GetContentFontTag()->GetBytes();
}

std::unique_ptr<CZM_TalvoFont> CZM_DesignFileFontContext::OpenFontDesign(const std::filesystem::path& path)
{
    CZM_TalvoDigiFont file;
    if (!file.Load(path, CZM_DesignLoad::Everything) || file.GetContentFontTag() == nullptr)
        return nullptr;
    const CZM_TalvoDigiFile_TagContentFont& tag = *file.GetContentFontTag();
    auto font = std::make_unique<CZM_TalvoFont>();
    if (!font->SetFromDesignFile(path))
        return nullptr;
    font->SetName(tag.GetFontName());
    font->SetDesignTexts(tag.GetFontName(), tag.GetFamily());
    return font;
}
