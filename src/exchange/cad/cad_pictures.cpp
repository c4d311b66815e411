/*
 * Turns a decoded bitmap into drawing content in two ways: as an image object of its own, or as
 * the pattern fill of an existing shape. The image object takes the picture directly. The pattern
 * can only be imported from a file here, so the picture goes out as a PNG to a temporary folder
 * and is read back before the shape is touched.
 */
#include "exchange/cad/cad_pictures.h"

#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "objects/object_image.h"
#include "objects/styles/pattern_fill.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

/// A private folder (0700), removed with what it holds.
class PrivateFolder {
public:
    PrivateFolder()
    {
        // mkdtemp writes the chosen name over the six X characters, so the string must be writable
        // and is copied to path_ only on success; an empty path_ means no folder.
        std::string pattern = (std::filesystem::temp_directory_path() / "marlo-cad-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            path_ = pattern;
        }
    }
    ~PrivateFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ec);
        }
    }
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace

std::unique_ptr<CZM_TalvoObject> NewPlacedPicture(const CZM_Image& image, double left, double top,
                                                  double right, double bottom)
{
    auto object = std::make_unique<CZM_TalvoObjectImage>();
    if (!object->SetImage(image, CZM_SetImageFlags::Store)) {
        return nullptr;
    }
    // A box without positive width and height leaves the size as SetImage set it; the position is
    // applied either way.
    if (right - left > 0.0 && bottom - top > 0.0) {
        (void)object->SetSize(right - left, bottom - top);
    }
    (void)object->SetPosition(left, top);
    return object;
}

bool ApplyPatternPicture(CZM_TalvoObject& shape, const CZM_Image& image, const std::string& fileName)
{
    // Must stay alive until ImportFile has read the PNG; every return then removes it.
    PrivateFolder folder;
    if (folder.Path().empty()) {
        return false;
    }
    // The name comes from the drawing's own file name: only its last part is used.
    const std::filesystem::path file = folder.Path() / std::filesystem::path(fileName).filename();
    CZM_TalvoPatternFill pattern;
    if (!image.SavePng(file) || !pattern.ImportFile(CZM_FilePath(file.string()), nullptr)) {
        return false;
    }
    (void)shape.SetPatternFill(&pattern);
    shape.SetFillType(CZM_FillType::Pattern);
    return true;
}
