#include "foundation/images/media_importer_tiff.h"

#include "foundation/files/file_path.h"
#include "foundation/images/image_limits.h"
#include "foundation/images/tiff_samples.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <tiffio.h>

namespace {

// libtiff's own bound on any one allocation it makes for a damaged or forged file.
constexpr tmsize_t kMaxLibraryAllocation = 512 * 1024 * 1024;

// The messages go nowhere: a failed open or read is reported by the result.
int IgnoreMessage(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;

TiffHandle OpenQuietly(const std::filesystem::path& path)
{
    // The library opens whatever the path names: a named pipe would hold it there for ever.
    if (KindOfPath(path) != CZM_PathKind::File)
        return nullptr;
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxLibraryAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, IgnoreMessage, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, IgnoreMessage, nullptr);
    TiffHandle tiff(TIFFOpenExt(path.c_str(), "r", options));
    TIFFOpenOptionsFree(options);
    return tiff;
}

/// The pixels as straight R, G, B, A in the order the file stores them, rows from its first:
/// libtiff's reader turns only the mirrored orientations, so every turn is left to OrientPixels.
std::optional<std::vector<std::uint8_t>> ReadThroughRgbaReader(TIFF* tiff, std::uint32_t width,
                                                               std::uint32_t height)
{
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    char message[1024] = {};
    TIFFRGBAImage image {};
    if (!TIFFRGBAImageOK(tiff, message) || !TIFFRGBAImageBegin(&image, tiff, 1, message))
        return std::nullopt;
    image.req_orientation = ORIENTATION_TOPLEFT;
    image.orientation = ORIENTATION_TOPLEFT;
    const bool read = TIFFRGBAImageGet(&image, raster.data(), width, height) != 0;
    TIFFRGBAImageEnd(&image);
    if (!read)
        return std::nullopt;
    // libtiff's RGBA reader hands out colour premultiplied by alpha; pictures hold it straight.
    std::vector<std::uint8_t> pixels(raster.size() * 4);
    std::uint8_t* out = pixels.data();
    for (std::uint32_t packed : raster) {
        const unsigned alpha = TIFFGetA(packed);
        const auto straight = [alpha](unsigned c) {
            if (alpha == 255 || alpha == 0)
                return static_cast<std::uint8_t>(c);
            return static_cast<std::uint8_t>(std::min(255u, (c * 255 + alpha / 2) / alpha));
        };
        *out++ = straight(TIFFGetR(packed));
        *out++ = straight(TIFFGetG(packed));
        *out++ = straight(TIFFGetB(packed));
        *out++ = static_cast<std::uint8_t>(alpha);
    }
    return pixels;
}

}  // namespace

bool CZM_MediaImporterTiff::Open(const std::filesystem::path& path)
{
    FreePicture();
    TiffHandle tiff = OpenQuietly(path);
    if (!tiff)
        return false;

    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint16_t unit = 1;
    float xResolution = 0.0F;
    float yResolution = 0.0F;
    TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetField(tiff.get(), TIFFTAG_RESOLUTIONUNIT, &unit);
    TIFFGetField(tiff.get(), TIFFTAG_XRESOLUTION, &xResolution);
    TIFFGetField(tiff.get(), TIFFTAG_YRESOLUTION, &yResolution);
    xResolution_ = xResolution;
    yResolution_ = yResolution;
    resolutionUnit_ = unit;

    if (!marlo::images::ImageByteCount(width, height, 4))
        return false;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    // The RGBA reader accepts some layouts it then fails to read, such as 16-bit CMYK.
    const bool bySamples = NeedsTiffSampleReader(tiff.get());
    std::optional<std::vector<std::uint8_t>> pixels = bySamples
        ? ReadTiffSamplesAsRgba(tiff.get(), width, height)
        : ReadThroughRgbaReader(tiff.get(), width, height);
    if (!pixels && !bySamples)
        pixels = ReadTiffSamplesAsRgba(tiff.get(), width, height);
    if (!pixels)
        return false;
    int seenWidth = static_cast<int>(width);
    int seenHeight = static_cast<int>(height);
    OrientPixels(*pixels, seenWidth, seenHeight, 4, orientation);
    if (orientation >= ORIENTATION_LEFTTOP && orientation <= ORIENTATION_LEFTBOT)
        std::swap(xResolution_, yResolution_);
    SetPicture(seenWidth, seenHeight, 32, std::move(*pixels));
    return true;
}

std::unique_ptr<CZM_MediaImporter> CZM_MediaImporterTiff::NewInstance() const
{
    return std::make_unique<CZM_MediaImporterTiff>();
}

bool CZM_MediaImporterTiff::CanOpen(const std::filesystem::path& path) const
{
    return OpenQuietly(path) != nullptr;
}

bool CZM_MediaImporterTiff::GetResolution(int& x, int& y) const
{
    // Per centimetre is 2.54 times as many per inch; a file without a unit gives only a ratio.
    const double perInch = resolutionUnit_ == RESUNIT_INCH ? 1.0
        : resolutionUnit_ == RESUNIT_CENTIMETER            ? 2.54
                                                           : 0.0;
    if (!(perInch > 0.0 && xResolution_ > 0.0F && yResolution_ > 0.0F))
        return false;
    x = static_cast<int>(xResolution_ * perInch + (perInch == 1.0 ? 0.0 : 0.5));
    y = static_cast<int>(yResolution_ * perInch + (perInch == 1.0 ? 0.0 : 0.5));
    return true;
}
