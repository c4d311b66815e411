/*
 * Decodes PNG data into a picture with or without opacity, taking opacity from an alpha channel
 * or, in an opaque file, from its background colour. OpenBytes, reached directly or through Open,
 * keeps the pixels and a separate alpha mask; DecodeImage applies the same rules inside the
 * caller's 32-bit block and keeps neither. Both call TakeFacts straight after decoding, because
 * the choice between the cases rests on the fields it sets.
 */
#include "foundation/images/media_importer_png.h"

#include "foundation/images/image_file_bytes.h"
#include "foundation/images/png_image.h"

#include <cstring>
#include <tuple>

namespace {

constexpr std::uint8_t kSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

}  // namespace

bool CZM_MediaImporterPng::Open(const std::filesystem::path& path)
{
    const auto bytes = marlo::images::ReadImageFileBytes(path);
    if (!bytes) {
        // OpenBytes does the clearing otherwise; without the file's bytes it is never reached.
        FreePicture();
        alphaMask_.clear();
        return false;
    }
    return OpenBytes(*bytes, path);
}

// Called only after a successful decode, so a failed one leaves the earlier file's facts in place.
// It must run before channels_ or background_ is tested.
void CZM_MediaImporterPng::TakeFacts(const ZM_PngDecoded& decoded)
{
    colorType_ = decoded.colorType;
    channels_ = decoded.channels;
    background_ = decoded.background;
    std::tie(xResolution_, yResolution_) = PngDotsPerInch(decoded);
}

bool CZM_MediaImporterPng::OpenBytes(std::span<const std::uint8_t> bytes,
                                     const std::filesystem::path& /*path*/)
{
    FreePicture();
    alphaMask_.clear();  // a mask left from an earlier picture would mark an opaque one transparent
    std::optional<ZM_PngDecoded> decoded = DecodePngData(bytes);
    if (!decoded)
        return false;
    TakeFacts(*decoded);

    // Widened before multiplying, so a large picture does not overflow int.
    const std::size_t pixels = static_cast<std::size_t>(decoded->width) * decoded->height;
    std::vector<std::uint8_t>& samples = decoded->samples;
    if (channels_ == 4) {
        alphaMask_.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) {
            std::uint8_t* p = &samples[i * 4];
            // A clear pixel turns white but keeps its alpha of 0, as only three bytes are set. The
            // mask takes the alpha of every pixel, partial values included.
            if (p[3] == 0)
                std::memset(p, 255, 3);
            alphaMask_[i] = p[3];
        }
        SetPicture(decoded->width, decoded->height, 32, std::move(samples));
        return true;
    }
    if (background_) {
        // Three-byte samples have no room for an alpha, so the keyed picture needs a buffer of its
        // own.
        std::vector<std::uint8_t> keyed(pixels * 4);
        alphaMask_.resize(pixels);
        for (std::size_t i = 0; i < pixels; ++i) {
            const std::uint8_t* s = &samples[i * 3];
            // Only an exact match is keyed out: with background (255, 0, 255), a pixel (255, 0,
            // 254) stays opaque. Keyed pixels keep their colour and are not made white.
            const bool isBackground = std::memcmp(s, background_->data(), 3) == 0;
            std::memcpy(&keyed[i * 4], s, 3);
            keyed[i * 4 + 3] = alphaMask_[i] = isBackground ? 0 : 255;
        }
        SetPicture(decoded->width, decoded->height, 32, std::move(keyed));
        return true;
    }
    // The mask stays empty for an opaque picture.
    SetPicture(decoded->width, decoded->height, 24, std::move(samples));
    return true;
}

bool CZM_MediaImporterPng::DecodeImage(const std::span<const std::uint8_t>* bytes,
                                       const std::filesystem::path& path, CZM_Image& image)
{
    FreePicture();
    alphaMask_.clear();
    std::optional<std::vector<std::uint8_t>> read;
    const auto data = marlo::images::BytesOrFile(bytes, path, read);
    if (!data)
        return false;
    std::optional<ZM_PngDecoded> decoded = DecodePngData(*data, CZM_DecodedLayout::Rgba, RowsBeside());
    // Releases the file's bytes before the image takes its block; `data` is not valid afterwards.
    read.reset();
    if (!decoded)
        return false;
    TakeFacts(*decoded);
    // TakeFacts has already run, so GetResolution answers for this file although the image gets no
    // pixels and no resolution.
    if (decoded->rowsOnly) {
        // The rows beside took every row and wanted no picture: an opaque one, read whole and
        // sound, of which `image` keeps nothing.
        image.SetHasAlpha(false);
        return true;
    }
    // The same pixels OpenBytes and MakeImage give, made in place: clear pixels white, and an
    // opaque picture's background colour keyed out. The importer keeps no alpha mask.
    std::vector<std::uint8_t>& samples = decoded->samples;
    // channels_ tells whether the file itself has alpha. The samples cannot, since the Rgba layout
    // has four bytes a pixel in either case.
    if (channels_ == 4) {
        for (std::size_t at = 0; at < samples.size(); at += 4) {
            if (samples[at + 3] == 0)
                std::memset(&samples[at], 255, 3);
        }
    } else if (background_) {
        // The comparison covers the three colour bytes alone; the fourth is then overwritten with
        // 0 or 255.
        for (std::size_t at = 0; at < samples.size(); at += 4)
            samples[at + 3] = std::memcmp(&samples[at], background_->data(), 3) == 0 ? 0 : 255;
    }
    // A 32-bit block alone does not make the image transparent: a file with neither alpha nor a
    // background goes in with the flag off.
    image.SetHasAlpha(channels_ == 4 || background_.has_value());
    if (!image.Create(decoded->width, decoded->height, 32, std::move(samples)))
        return false;
    AfterMakeImage(image);
    return true;
}

std::unique_ptr<CZM_MediaImporter> CZM_MediaImporterPng::NewInstance() const
{
    return std::make_unique<CZM_MediaImporterPng>();
}

bool CZM_MediaImporterPng::CanOpen(const std::filesystem::path& path) const
{
    // A file shorter than the signature gives fewer bytes, and the size test stops memcmp from
    // reading past them.
    const auto head = marlo::images::ReadImageFileHead(path, sizeof kSignature);
    return head && head->size() == sizeof kSignature
        && std::memcmp(head->data(), kSignature, sizeof kSignature) == 0;
}

bool CZM_MediaImporterPng::GetResolution(int& x, int& y) const
{
    x = xResolution_;
    y = yResolution_;
    return true;
}

void CZM_MediaImporterPng::AfterMakeImage(CZM_Image& image) const
{
    // Reached from both MakeImage and DecodeImage, so the two routes give the image the same
    // resolution.
    image.SetResolution(xResolution_, yResolution_);
}
