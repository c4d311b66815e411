#include "foundation/images/media_importer_bmp.h"

#include "foundation/images/bmp_image.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/image_limits.h"

#include <algorithm>
#include <optional>
#include <vector>

bool CZM_MediaImporterBmp::Open(const std::filesystem::path& path)
{
    FreePicture();
    CZM_ImageBmp image;
    if (!image.LoadFile(path))
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int depth = image.GetBitsPerPixel();
    xResolution_ = image.GetXResolution();
    yResolution_ = image.GetYResolution();
    std::vector<std::uint8_t> pixels = image.DetachPixels();
    // Clear pixels come out white, as the other importers give them.
    if (depth == 32) {
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (pixels[i + 3] == 0)
                std::fill_n(&pixels[i], 3, std::uint8_t {255});
        }
    }
    SetPicture(width, height, depth, std::move(pixels));
    return true;
}

bool CZM_MediaImporterBmp::DecodeImage(const std::span<const std::uint8_t>* bytes,
                                       const std::filesystem::path& path, CZM_Image& image)
{
    FreePicture();
    std::optional<std::vector<std::uint8_t>> read;
    const auto data = marlo::images::BytesOrFile(bytes, path, read);
    ZM_BmpRgba picture;
    if (!data || !ReadBmpDataRgba(*data, picture))
        return false;
    read.reset();
    constexpr int kUnstated = 72;
    const int x = marlo::images::DotsPerInch(picture.xPixelsPerMetre);
    const int y = marlo::images::DotsPerInch(picture.yPixelsPerMetre);
    xResolution_ = x > 0 ? x : kUnstated;
    yResolution_ = y > 0 ? y : kUnstated;
    // The pixels Open and MakeImage give, made in place: clear pixels white.
    std::vector<std::uint8_t>& pixels = picture.pixels;
    if (picture.hasAlpha) {
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (pixels[i + 3] == 0)
                std::fill_n(&pixels[i], 3, std::uint8_t {255});
        }
    }
    image.SetHasAlpha(picture.hasAlpha);
    if (!image.Create(picture.width, picture.height, 32, std::move(pixels)))
        return false;
    AfterMakeImage(image);
    return true;
}

bool CZM_MediaImporterBmp::GetResolution(int& x, int& y) const
{
    x = xResolution_;
    y = yResolution_;
    return true;
}

void CZM_MediaImporterBmp::AfterMakeImage(CZM_Image& image) const
{
    image.SetResolution(xResolution_, yResolution_);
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
