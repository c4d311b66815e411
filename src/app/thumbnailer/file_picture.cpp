#include "app/thumbnailer/file_picture.h"

#include "foundation/images/png_image.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/drelm.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string_view>

namespace fs = std::filesystem;

namespace {

using Magic = std::array<char, CZM_TalvoDigiFile::kMagicSize>;

/// The first bytes of the file; zeros where it is shorter.
Magic ReadMagic(const fs::path& path)
{
    Magic magic {};
    std::ifstream file(path, std::ios::binary);
    file.read(magic.data(), magic.size());
    return magic;
}

bool MatchesMagic(const Magic& magic, std::string_view expected)
{
    return std::string_view(magic.data(), magic.size()) == expected;
}

bool DesignPreview(CZM_TalvoDigiFile& design, CZM_Image& picture)
{
    const CZM_TalvoDigiFile_TagContents* contents = design.GetContentsTag();
    return contents != nullptr && contents->DecodePreview(picture);
}

bool SingleDesignPreview(std::unique_ptr<CZM_TalvoDigiFile> design, const fs::path& path, CZM_Image& picture)
{
    return design->Load(path, CZM_DesignLoad::Everything) && DesignPreview(*design, picture);
}

/// A bundle shows the picture of its first part.
bool BundlePreview(const fs::path& path, CZM_Image& picture)
{
    for (const CZM_DesignBundleKind kind : {CZM_DesignBundleKind::Designs, CZM_DesignBundleKind::Canvases}) {
        std::unique_ptr<CZM_TalvoDigiBundle> bundle = kind == CZM_DesignBundleKind::Designs
            ? std::make_unique<CZM_TalvoDigiBundle>()
            : std::make_unique<CZM_TalvoDigiBundleCanvas>();
        if (!bundle->Load(path) || bundle->GetItems().empty()) {
            continue;
        }
        const CZM_TalvoDigiBundle::Item& first = bundle->GetItems().front();
        std::unique_ptr<CZM_TalvoDigiFile> design = kind == CZM_DesignBundleKind::Designs
            ? std::make_unique<CZM_TalvoDigiFile>()
            : std::make_unique<CZM_TalvoDigiCanvas>();
        return design->LoadAt(path, first.offset, first.size, CZM_DesignLoad::Everything)
            && DesignPreview(*design, picture);
    }
    return false;
}

bool ProjectPreview(const fs::path& path, CZM_Image& picture)
{
    CZM_TalvoDrelm codec;
    CZM_ImagePng png;
    if (!codec.ReadPreview(path, png)) {
        return false;
    }
    picture.CopyFrom(png);
    picture.SetHasAlpha(png.HasAlpha());
    return picture.HasData();
}

}  // namespace

bool LoadFilePicture(const fs::path& path, CZM_Image& picture)
{
    const Magic magic = ReadMagic(path);
    if (MatchesMagic(magic, "QVMRN")) {
        return SingleDesignPreview(std::make_unique<CZM_TalvoDigiFile>(), path, picture);
    }
    if (MatchesMagic(magic, "KVMRN")) {
        return SingleDesignPreview(std::make_unique<CZM_TalvoDigiCanvas>(), path, picture);
    }
    if (MatchesMagic(magic, "PVMRN")) {
        return CZM_TalvoDigiPattern::LoadPatternDesignImage(path, picture);
    }
    if (MatchesMagic(magic, "BVMRN")) {
        return BundlePreview(path, picture);
    }
    return ProjectPreview(path, picture);
}
