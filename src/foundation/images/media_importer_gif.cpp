#include "foundation/images/media_importer_gif.h"

bool CZM_MediaImporterGif::Open(const std::filesystem::path& path)
{
    FreePicture();
    decoder_ = CZM_GifDecoder();
    CZM_Image image;
    if (!decoder_.LoadFile(path, image, 24))
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    SetPicture(width, height, 24, image.DetachPixels());
    return true;
}

std::unique_ptr<CZM_MediaImporter> CZM_MediaImporterGif::NewInstance() const
{
    return std::make_unique<CZM_MediaImporterGif>();
}

bool CZM_MediaImporterGif::CanOpen(const std::filesystem::path& path) const
{
    // A fresh decoder: prototypes are shared between threads and keep no state of a call.
    CZM_GifDecoder decoder;
    return decoder.Probe(path);
}
