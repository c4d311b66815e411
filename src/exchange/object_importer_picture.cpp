/*
 * Lets the image object load the file itself and turns a failure into one of two messages.
 */
#include "exchange/object_importer_picture.h"

#include "foundation/files/file_path.h"
#include "objects/object_image.h"

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImporterPicture::Import(const std::filesystem::path& path,
                                                                        CZM_ImportFlags flags)
{
    error_.clear();
    // Both members outlive a call, so without this reset an earlier picture's error would still be
    // reported after a success.
    pictureKeepError_ = 0;
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->ImportFile(CZM_FilePath(path), Has(flags, CZM_ImportFlags::KeepPicturePixels))) {
        pictureKeepError_ = image->GetKeepError();
        return Fail(pictureKeepError_ != 0 ? "A copy of the picture could not be kept."
                                           : "The picture cannot be read.");
    }
    return image;
}
