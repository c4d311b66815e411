/*
 * Reads BMP files in three ways. Open keeps the picture at its own depth for repeated MakeImage
 * calls, DecodeImage moves 32-bit pixels into the caller's image or hands its rows to the rows
 * beside, and DecodePacked fills a packed image. The last two leave no pixels here, only the
 * resolution, and each of the three first drops the earlier picture. AfterMakeImage later puts the
 * kept resolution on the image.
 */
#include "foundation/images/media_importer_bmp.h"

#include "foundation/images/bmp_image.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/image_limits.h"
#include "foundation/images/packed_image.h"
#include "foundation/images/rows_beside.h"

#include <algorithm>
#include <optional>
#include <vector>

bool CZM_MediaImporterBmp::Open(const std::filesystem::path& path)
{
    // Dropped before loading, so that a failed load cannot leave the previous picture looking like
    // this file's.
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
        // Only an alpha of exactly 0 counts as clear: (10, 20, 30, 0) becomes (255, 255, 255, 0),
        // while the same colour at alpha 1 stays. The bound i + 3 also copes with an empty buffer.
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (pixels[i + 3] == 0)
                std::fill_n(&pixels[i], 3, std::uint8_t {255});
        }
    }
    // The depth passed here also decides the alpha flag, which BeforeMakeImage derives from a
    // depth of 32.
    SetPicture(width, height, depth, std::move(pixels));
    return true;
}

bool CZM_MediaImporterBmp::DecodeImage(const std::span<const std::uint8_t>* bytes,
                                       const std::filesystem::path& path, CZM_Image& image)
{
    FreePicture();
    // Holds the file's bytes when the caller gave none. `data` may refer to them, so `read` has to
    // live until decoding is over.
    std::optional<std::vector<std::uint8_t>> read;
    const auto data = marlo::images::BytesOrFile(bytes, path, read);
    if (!data)
        return false;
    ZM_BmpRgba picture;
    // Rows beside that want no picture take the rows of a file that can hand them over, and no
    // picture is made.
    CZM_RowsBeside* beside = RowsBeside();
    const ZM_BmpRowsHanded handed = beside != nullptr && beside->NeedsNoPicture()
        ? HandBmpRowsRgba(*data, *beside, picture)
        : ZM_BmpRowsHanded::NotHanded;
    // NotHanded falls back to an ordinary full read, which is also the route when there are no
    // rows beside or they need a picture. Unreadable fails at once without a second attempt.
    if (handed == ZM_BmpRowsHanded::Unreadable
        || (handed == ZM_BmpRowsHanded::NotHanded && !ReadBmpDataRgba(*data, picture)))
        return false;
    // Frees the file's bytes before the image is created, to keep peak memory down; `data` must
    // not be used from here on.
    read.reset();
    KeepResolution(picture.xPixelsPerMetre, picture.yPixelsPerMetre);
    // The pixels Open and MakeImage give, made in place: clear pixels white.
    std::vector<std::uint8_t>& pixels = picture.pixels;
    if (picture.hasAlpha) {
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
            if (pixels[i + 3] == 0)
                std::fill_n(&pixels[i], 3, std::uint8_t {255});
        }
    }
    // Set from the decoded facts and not through BeforeMakeImage, which looks at GetDepth; this
    // path never calls SetPicture, so that depth would be an earlier picture's.
    image.SetHasAlpha(picture.hasAlpha);
    // Success without a picture: the image receives neither pixels nor a resolution, though
    // GetResolution answers for this file.
    if (handed == ZM_BmpRowsHanded::All)
        return true;
    if (!image.Create(picture.width, picture.height, 32, std::move(pixels)))
        return false;
    AfterMakeImage(image);
    return true;
}

CZM_MediaImporter::PackedRead CZM_MediaImporterBmp::DecodePacked(const std::filesystem::path& path,
                                                                 CZM_PackedImage& image)
{
    FreePicture();
    std::optional<std::vector<std::uint8_t>> read;
    const auto data = marlo::images::BytesOrFile(nullptr, path, read);
    if (!data)
        return PackedRead::Unreadable;
    ZM_BmpRgba facts;
    // Only Read updates the resolution. NotIndexed leaves it as it was, for the DecodeImage that
    // follows to set.
    switch (ReadBmpDataPacked(*data, image, facts)) {
    case ZM_BmpPacked::Read:
        KeepResolution(facts.xPixelsPerMetre, facts.yPixelsPerMetre);
        image.SetResolution(xResolution_, yResolution_);
        return PackedRead::Read;
    case ZM_BmpPacked::NotIndexed:
        return PackedRead::NotHere;
    case ZM_BmpPacked::Unreadable:
        break;
    }
    return PackedRead::Unreadable;
}

void CZM_MediaImporterBmp::KeepResolution(std::uint32_t xPixelsPerMetre, std::uint32_t yPixelsPerMetre)
{
    constexpr int kUnstated = 72;
    // Each axis falls back by itself: 96 dpi across with nothing recorded down gives 96 × 72.
    const int x = marlo::images::DotsPerInch(xPixelsPerMetre);
    const int y = marlo::images::DotsPerInch(yPixelsPerMetre);
    xResolution_ = x > 0 ? x : kUnstated;
    yResolution_ = y > 0 ? y : kUnstated;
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
    // The size test comes before the indexing, so an empty or one-byte file is refused. Only the
    // marker is checked; a damaged BMP can pass here and still fail in Open.
    const auto head = marlo::images::ReadImageFileHead(path, 2);
    return head && head->size() == 2 && (*head)[0] == 'B' && (*head)[1] == 'M';
}
