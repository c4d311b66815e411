#include "foundation/images/media_importer_bmp.h"

#include "foundation/images/bmp_image.h"
#include "foundation/images/image_file_bytes.h"

bool CZM_MediaImporterBmp::Open(const std::filesystem::path& path)
{
    FreePicture();
    CZM_ImageBmp image;
    if (!image.LoadFile(path))
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    SetPicture(width, height, 24, image.DetachPixels());
    return true;
}

std::unique_ptr<CZM_MediaImporter> CZM_MediaImporterBmp::NewInstance() const
{
    return std::make_unique<CZM_MediaImporterBmp>();
}

bool CZM_MediaImporterBmp::CanOpen(const std::filesystem::path& path) const
{
    const auto head = marlo::images::ReadImageFileHead(path, 2);
    return head && head->size() == 2 && (*head)[0] == 'B' && (*head)[1] == 'M';
}
