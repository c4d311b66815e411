/*
 * Decodes JPEG data and settles the resolution that goes with it. OpenBytes, which Open calls once
 * it has read the file, keeps a 24-bit picture; DecodeImage gives a 32-bit one to the caller's
 * image and keeps none. Both go through Decode, which resets the state, turns the picture upright
 * and fills the density fields that GetResolution and AfterMakeImage read.
 */
#include "foundation/images/media_importer_jpg.h"

#include "foundation/images/image_file_bytes.h"
#include "foundation/images/jpeg_image.h"

#include <cmath>

namespace {

// Wide pictures are scans or photographs meant for print: they are taken as 300 dpi whatever
// their header says.
constexpr int kPrintWidth = 2000;

// Unit 2 counts dots per centimetre. Adding 0.5 rounds to nearest: 118 × 2.54 = 299.72 becomes
// 300, where plain truncation would give 299.
int DotsPerInch(int density, int unit)
{
    return unit == 2 ? static_cast<int>(density * 2.54 + 0.5) : density;
}

}  // namespace

bool CZM_MediaImporterJpg::Open(const std::filesystem::path& path)
{
    const auto bytes = marlo::images::ReadImageFileBytes(path);
    if (!bytes) {
        // This exit never reaches Decode, so it has to drop the old picture itself.
        FreePicture();
        return false;
    }
    return OpenBytes(*bytes, path);
}

std::optional<ZM_JpegDecoded> CZM_MediaImporterJpg::Decode(std::span<const std::uint8_t> bytes,
                                                           CZM_DecodedLayout layout)
{
    FreePicture();
    // Cleared before decoding, so that after a failure the unit is 0 and GetResolution reports
    // nothing stated.
    xResolution_ = yResolution_ = densityUnit_ = lastLibraryError_ = 0;
    std::optional<ZM_JpegDecoded> decoded = DecodeJpegData(bytes, &lastLibraryError_, layout);
    if (!decoded)
        return std::nullopt;
    // Has to precede any use of the measures: a quarter turn swaps the sides, and the print width
    // test below is meant for the upright picture.
    ApplyJpegOrientation(*decoded);

    densityUnit_ = decoded->densityUnit;
    // With any other unit the densities are no resolution, and both axes fall through to 72.
    if (densityUnit_ == 1 || densityUnit_ == 2) {
        xResolution_ = DotsPerInch(decoded->xDensity, densityUnit_);
        yResolution_ = DotsPerInch(decoded->yDensity, densityUnit_);
    }
    if (xResolution_ == 0)
        xResolution_ = 72;
    if (yResolution_ == 0)
        yResolution_ = 72;
    // A width of 2000 keeps the header's figures, 2001 gets 300. The unit is set as well, so
    // GetResolution returns true even when the header stated none.
    if (decoded->width > kPrintWidth) {
        densityUnit_ = 1;
        xResolution_ = yResolution_ = 300;
    }
    return decoded;
}

bool CZM_MediaImporterJpg::OpenBytes(std::span<const std::uint8_t> bytes,
                                     const std::filesystem::path& /*path*/)
{
    std::optional<ZM_JpegDecoded> decoded = Decode(bytes, CZM_DecodedLayout::AsDecoded);
    if (!decoded)
        return false;
    SetPicture(decoded->width, decoded->height, 24, std::move(decoded->rgb));
    return true;
}

bool CZM_MediaImporterJpg::DecodeImage(const std::span<const std::uint8_t>* bytes,
                                       const std::filesystem::path& path, CZM_Image& image)
{
    std::optional<std::vector<std::uint8_t>> read;
    const auto data = marlo::images::BytesOrFile(bytes, path, read);
    if (!data) {
        FreePicture();
        return false;
    }
    std::optional<ZM_JpegDecoded> decoded = Decode(*data, CZM_DecodedLayout::Rgba);
    // The compressed bytes are no longer needed and go before the image is created.
    read.reset();
    if (!decoded)
        return false;
    BeforeMakeImage(image);
    // In the Rgba layout the `rgb` buffer has four bytes a pixel, hence 32 here against 24 in
    // OpenBytes.
    if (!image.Create(decoded->width, decoded->height, 32, std::move(decoded->rgb)))
        return false;
    AfterMakeImage(image);
    return true;
}

std::unique_ptr<CZM_MediaImporter> CZM_MediaImporterJpg::NewInstance() const
{
    return std::make_unique<CZM_MediaImporterJpg>();
}

bool CZM_MediaImporterJpg::CanOpen(const std::filesystem::path& path) const
{
    // The header alone: the start of the file up to the first scan is enough for libjpeg to see a
    // complete image header; a larger read only costs time.
    const auto head = marlo::images::ReadImageFileHead(path, 1 << 20);
    // Refuses short files and other formats cheaply before the header is parsed.
    if (!head || head->size() < 4 || (*head)[0] != 0xFF || (*head)[1] != 0xD8)
        return false;
    return ReadJpegHeader(*head);
}

bool CZM_MediaImporterJpg::GetResolution(int& x, int& y) const
{
    if (densityUnit_ == 0) {
        x = 72;
        y = 72;
        return false;
    }
    x = xResolution_;
    y = yResolution_;
    return true;
}

bool CZM_MediaImporterJpg::TakeImage(CZM_Image& image)
{
    if (!HasPixels())
        return false;
    int width = 0;
    int height = 0;
    GetSize(width, height);
    image.FreePixels();
    // The importer has no pixels after this, even if Create fails: another TakeImage or MakeImage
    // returns false until the next open. The MakeImage hooks do not run, so no resolution is set
    // on the image here.
    return image.Create(width, height, 24, DetachPicture());
}

void CZM_MediaImporterJpg::AfterMakeImage(CZM_Image& image) const
{
    int x = 72;
    int y = 72;
    // The result can be ignored, as 72 × 72 is written when it is false.
    GetResolution(x, y);
    image.SetResolution(x, y);
}
