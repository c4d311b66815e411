/*
 * Reads the first bytes of a file once and picks the decoder by them: fill pattern, bundle, single
 * design or canvas, and last the project. Once a magic matches, that decoder's result is final,
 * and a failure there does not fall through to the next kind. The decoders get the path and fill
 * the caller's image.
 */
#include "app/thumbnailer/file_picture.h"

#include "foundation/images/png_image.h"
#include "projectfile/designfile/design_bundle.h"
#include "projectfile/designfile/design_file.h"
#include "projectfile/drelm.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>

namespace fs = std::filesystem;

namespace {

using Head = std::array<std::uint8_t, CZM_TalvoDigiFile::kMagicSize>;

/// The file's first bytes, where each kind of design file keeps its magic; zeros where the file
/// is shorter.
Head ReadHead(const fs::path& path)
{
    // Zeroed beforehand, because a file that is short or cannot be opened leaves bytes unwritten;
    // no error is reported here.
    std::array<char, CZM_TalvoDigiFile::kMagicSize> bytes {};
    std::ifstream file(path, std::ios::binary);
    file.read(bytes.data(), bytes.size());
    Head head {};
    std::transform(bytes.begin(), bytes.end(), head.begin(),
                   [](char byte) { return static_cast<std::uint8_t>(byte); });
    return head;
}

bool IsBundle(const Head& head)
{
    const auto& magic = CZM_TalvoDigiBundle::kMagic;
    // Both sides are compared as unsigned bytes: where char is signed, a magic byte 0x80 would be
    // -128 and never equal the 128 read from the file.
    return std::equal(magic.begin(), magic.end(), head.begin(), [](char expected, std::uint8_t byte) {
        return static_cast<std::uint8_t>(expected) == byte;
    });
}

bool DesignPreview(const CZM_TalvoDigiFile& design, CZM_Image& picture)
{
    const CZM_TalvoDigiFile_TagContents* contents = design.GetContentsTag();
    return contents != nullptr && contents->DecodePreview(picture);
}

/// A bundle shows the picture of its first part.
bool BundlePreview(const fs::path& path, CZM_Image& picture)
{
    // The magic does not tell the two kinds of bundle apart here, so each is tried by loading it:
    // designs first, then canvases if that fails or gives no items.
    for (const CZM_DesignBundleKind kind : {CZM_DesignBundleKind::Designs, CZM_DesignBundleKind::Canvases}) {
        const bool designs = kind == CZM_DesignBundleKind::Designs;
        std::unique_ptr<CZM_TalvoDigiBundle> bundle = designs ? std::make_unique<CZM_TalvoDigiBundle>()
                                                              : std::make_unique<CZM_TalvoDigiBundleCanvas>();
        if (!bundle->Load(path) || bundle->GetItems().empty()) {
            continue;
        }
        const CZM_TalvoDigiBundle::Item& first = bundle->GetItems().front();
        std::unique_ptr<CZM_TalvoDigiFile> design
            = designs ? std::make_unique<CZM_TalvoDigiFile>() : std::make_unique<CZM_TalvoDigiCanvas>();
        // The part is read in place from the bundle file by its offset and size. Its result is
        // returned even when false; later parts are not tried.
        return design->LoadAt(path, first.offset, first.size, CZM_DesignLoad::Everything)
            && DesignPreview(*design, picture);
    }
    return false;
}

bool ProjectPreview(const fs::path& path, CZM_Image& picture)
{
    CZM_TalvoDrelm codec;
    CZM_ImagePng png;
    // The preview is decoded into a PNG image of its own, so the caller's picture is untouched
    // when reading fails.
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
    const Head head = ReadHead(path);
    // The object serves only to test the magic; the static loader reads the picture.
    if (CZM_TalvoDigiPattern pattern; pattern.HasMagic(head)) {
        return CZM_TalvoDigiPattern::LoadPatternDesignImage(path, picture);
    }
    if (IsBundle(head)) {
        return BundlePreview(path, picture);
    }
    std::array<std::unique_ptr<CZM_TalvoDigiFile>, 2> designs {std::make_unique<CZM_TalvoDigiFile>(),
                                                               std::make_unique<CZM_TalvoDigiCanvas>()};
    // The first type that knows the magic decides, and a file it cannot load gives false.
    for (const std::unique_ptr<CZM_TalvoDigiFile>& design : designs) {
        if (design->HasMagic(head)) {
            return design->Load(path, CZM_DesignLoad::Everything) && DesignPreview(*design, picture);
        }
    }
    // Anything else is read as a project, which refuses what is not one.
    return ProjectPreview(path, picture);
}
