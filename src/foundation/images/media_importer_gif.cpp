/*
 * Decodes a GIF at 32 bits, then keeps those pixels if the decoder reports transparency or packs
 * them to 24 bits if not. hasAlpha_ carries that choice to the images made later.
 */
#include "foundation/images/media_importer_gif.h"

bool CZM_MediaImporterGif::Open(const std::filesystem::path& path)
{
    FreePicture();
    // A new decoder and a cleared flag keep the previous file's state out of this load and its
    // GetLastError.
    decoder_ = CZM_GifDecoder();
    hasAlpha_ = false;
    CZM_Image image;
    if (!decoder_.LoadFile(path, image, 32))
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    std::vector<std::uint8_t> pixels = image.DetachPixels();
    hasAlpha_ = decoder_.HasTransparency();
    if (hasAlpha_) {
        SetPicture(width, height, 32, std::move(pixels));
        return true;
    }
    // An opaque picture keeps no alpha.
    std::vector<std::uint8_t> rgb(pixels.size() / 4 * 3);
    // Drops each fourth byte: pixel 2 is read from byte 8 and written at byte 6.
    for (std::size_t i = 0, j = 0; i + 3 < pixels.size(); i += 4, j += 3) {
        rgb[j] = pixels[i];
        rgb[j + 1] = pixels[i + 1];
        rgb[j + 2] = pixels[i + 2];
    }
    SetPicture(width, height, 24, std::move(rgb));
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
