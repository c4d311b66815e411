// CZM_Image: the raster picture of the program. Imported photographs, pattern tiles, previews,
// thumbnails and tracing masks live in it (the trace window holds its picture and black and white
// packed, as CZM_PackedImage, and reads them as these pixels): 8-bit samples, rows from the top of
// the picture, no padding between rows. A pixel is R, G, B (24 bits), R, G, B, A (32 bits) or one
// grey or mask sample (8 bits). Colour samples are always straight, never premultiplied by alpha:
// A is opacity (255 opaque) and only the drawing bridge premultiplies.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <utility>
#include <vector>

class QImage;

/// A pixel rectangle; right and bottom are exclusive.
struct ZM_ImageRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

class CZM_Image {
public:
    CZM_Image() = default;
    virtual ~CZM_Image() = default;
    CZM_Image(const CZM_Image&) = delete;
    CZM_Image& operator=(const CZM_Image&) = delete;
    CZM_Image(CZM_Image&&) noexcept = default;
    CZM_Image& operator=(CZM_Image&&) noexcept = default;

    /// Frees the pixel block and the palette; size, depth and resolution stay.
    virtual void FreePixels();
    /// Reads a picture file; the plain image reads no format and returns false.
    [[nodiscard]] virtual bool LoadFile(const std::filesystem::path& path);

    bool HasAlpha() const { return hasAlpha_; }
    void SetHasAlpha(bool hasAlpha) { hasAlpha_ = hasAlpha; }
    /// True when the picture has an alpha channel and some pixel is not wholly opaque: a
    /// channel that is opaque throughout shows nothing through.
    bool HasTransparency() const;

    /// Gives the image a new zeroed block of width × height pixels at bitsPerPixel (8, 24 or 32).
    /// False, with the image unchanged, for other depths, sides below 1 or a picture too large.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel);
    /// As above, copying the pixels; false when the span is shorter than the picture.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels);
    /// As above, adopting the block; false when its size is not the picture's byte size.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel, std::vector<std::uint8_t>&& pixels);
    /// Deep copy of size, depth, resolution and pixels; the palette and the alpha flag are not
    /// copied (this image has no palette afterwards).
    void CopyFrom(const CZM_Image& other);
    /// Hands the pixel block to the caller; size and depth stay, the image holds no data.
    std::vector<std::uint8_t> DetachPixels();

    /// The colour list that colour reduction attaches (packed 0x00BBGGRR); empty means none.
    void SetPalette(std::vector<std::uint32_t> entries) { palette_ = std::move(entries); }
    const std::vector<std::uint32_t>& GetPalette() const { return palette_; }

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    int GetBitsPerPixel() const { return bitsPerPixel_; }
    int GetBytesPerPixel() const { return bitsPerPixel_ / 8; }
    int GetRowBytes() const { return GetBytesPerPixel() * width_; }
    std::size_t GetByteSize() const { return pixels_.size(); }
    bool HasData() const { return !pixels_.empty(); }
    std::span<const std::uint8_t> GetPixels() const { return pixels_; }
    std::span<std::uint8_t> GetPixels() { return pixels_; }

    /// Dots per inch; 72 × 72 until set.
    int GetXResolution() const { return xResolution_; }
    int GetYResolution() const { return yResolution_; }
    void SetResolution(int x, int y)
    {
        xResolution_ = x;
        yResolution_ = y;
    }

    /// The pixel as 0xFFBBGGRR (red in the low byte; the alpha byte is not read). False outside.
    [[nodiscard]] bool GetPixel(int x, int y, std::uint32_t& packed) const;
    /// Every pixel of a 24- or 32-bit image becomes the colour 0x00BBGGRR, opaque.
    void Fill(std::uint32_t packedBgr);
    /// Sets every A of a 32-bit image to trunc(opacity × 255).
    void FillAlpha(double opacity);

    /// Resamples to the size; with keepAspect the result fits inside the box, each side at least
    /// 1 pixel. False, unchanged, without data or when a side of the box is below 1 pixel; true
    /// when already that size.
    bool Resize(int newWidth, int newHeight, bool keepAspect);
    /// A picture wider or higher than `limitInches` at its own resolution is resampled to fit a
    /// square of limitInches × dpi pixels, keeping its proportions (the small copies that stand
    /// for large pictures on screen). True when it fits, or was made to; false, unchanged, when
    /// resampling fails.
    bool ShrinkToInches(double limitInches, int dpi);
    /// Whether the picture is wider or higher than `limitInches` at its own resolution.
    bool ExceedsInches(double limitInches) const;
    /// The copy ShrinkToInches would make of a picture that exceeds the limit, with this image's
    /// resolution, into `out`; this image is unchanged. False, `out` untouched, when resampling
    /// fails.
    bool CopyShrunkToInches(double limitInches, int dpi, CZM_Image& out) const;

    /// Composites the source, resampled to the rectangle's size, into this image at its top-left
    /// corner, with global opacity 0..1 (times each pixel's A for a 32-bit source). The part
    /// outside this image is clipped on every side. This image's A bytes stay as they are.
    bool DrawImage(const CZM_Image& source, const ZM_ImageRect& rect, double opacity);
    /// Builds in the destination an inverted-alpha mask (v = 255 − A, 255 above threshold) of the
    /// rectangle of this image (the whole image when none), at 8, 24 or 32 bits. A 24-bit image is
    /// opaque and gives 0 everywhere. False for a rectangle outside the image or another depth.
    bool CopyRectConverted(int bitsPerPixel, CZM_Image& destination, const ZM_ImageRect* rect,
                           int threshold) const;
    /// Copies this image's rows into the destination at pixel (x, y); both have the same depth
    /// and this image must lie wholly inside the destination.
    [[nodiscard]] bool CopyToBuffer(CZM_Image& destination, int x, int y) const;

    /// The drawing bridge: a premultiplied ARGB32 copy (QImage::Format_ARGB32_Premultiplied, the
    /// layout of a cairo ARGB32 image surface too) of a 24- or 32-bit image; rows bottom to top
    /// when flipped. A null QImage without data.
    QImage ToQImage(bool flipRows = false) const;
    /// Takes the pixels of any QImage as straight R, G, B, A (32 bits) or R, G, B when it has no
    /// alpha channel, and its resolution in dots per inch.
    [[nodiscard]] bool AssignFromQImage(const QImage& image);

    /// Writers; each file is written aside and renamed into place, so a failure keeps the old file.
    [[nodiscard]] bool SavePng(const std::filesystem::path& path) const;
    /// A whole PNG file in memory; empty on failure or without data.
    std::vector<std::uint8_t> EncodePng() const;
    /// A whole JPEG file in memory (24- or 32-bit images; alpha is dropped); empty on failure.
    std::vector<std::uint8_t> EncodeJpeg(int quality) const;
    [[nodiscard]] bool SaveMonochromeBmp(const std::filesystem::path& path) const;

protected:
    /// Frees the old pixels (through the virtual FreePixels), then takes size, depth and block in
    /// one step; the caller has checked the sizes.
    void Adopt(int width, int height, int bitsPerPixel, std::vector<std::uint8_t>&& pixels);
    /// Sets width, height and depth to 0 without touching the pixels.
    void ForgetGeometry()
    {
        width_ = 0;
        height_ = 0;
        bitsPerPixel_ = 0;
    }

private:
    /// The size Resize gives for the box.
    std::pair<int, int> FittedSize(int newWidth, int newHeight, bool keepAspect) const;
    /// The pixels resampled to the size; empty when that fails or the picture would be too large.
    std::vector<std::uint8_t> Resampled(int newWidth, int newHeight) const;

    int width_ = 0;
    int height_ = 0;
    int xResolution_ = 72;
    int yResolution_ = 72;
    int bitsPerPixel_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint32_t> palette_;
    bool hasAlpha_ = false;
};

/// Turns and mirrors a picture stored as width × height pixels of bytesPerPixel bytes as an
/// orientation tag (Exif's or TIFF's, 1 to 8) says it is seen, so that it stands upright; width and
/// height swap for 5 to 8. Any other value leaves the picture as it is.
void OrientPixels(std::vector<std::uint8_t>& pixels, int& width, int& height, int bytesPerPixel,
                  int orientation);

/// One output sample of a resampling axis: the input samples first..last and their weights.
struct ZM_ResampleWeights {
    int first = 0;
    int last = -1;
    std::vector<double> weights;
};

/// The tent-filter weights of one axis from inputs input samples to outputs samples; the support
/// widens by 1 / ratio when the axis shrinks. No half-sample offset: output u is centred on u / ratio.
std::vector<ZM_ResampleWeights> BuildResampleWeights(int outputs, int inputs, double ratio);

/// Resamples a block of source width × height pixels (8, 24 or 32 bits) to the target size with two
/// separable passes; every channel, alpha included, is filtered alike. Empty when the sizes are equal.
std::vector<std::uint8_t> ResampleImage(std::span<const std::uint8_t> source, int sourceWidth,
                                        int sourceHeight, int targetWidth, int targetHeight,
                                        int bitsPerPixel);

/// ResampleImage in its two passes, for a caller that filters rows as they come: the weights
/// across, rows [firstRow, lastRow) of a source of `channels` bytes a pixel filtered across into a
/// middle block of targetWidth pixels a row; then the weights down, and target rows
/// [firstRow, lastRow) filtered down from the middle block, which must hold every row their weights
/// reach (down[lastRow - 1].last and those above). ResampleDown filters the whole block down.
std::vector<ZM_ResampleWeights> AcrossWeights(int sourceWidth, int targetWidth);
void ResampleRowsAcross(const std::uint8_t* source, int sourceWidth, std::uint8_t* middle, int targetWidth,
                        int firstRow, int lastRow, int channels,
                        const std::vector<ZM_ResampleWeights>& across);
std::vector<ZM_ResampleWeights> DownWeights(int sourceHeight, int targetHeight);
void ResampleRowsDown(const std::uint8_t* middle, int width, std::uint8_t* target, int firstRow, int lastRow,
                      int channels, const std::vector<ZM_ResampleWeights>& down);
std::vector<std::uint8_t> ResampleDown(std::span<const std::uint8_t> middle, int width, int sourceHeight,
                                       int targetHeight, int channels);

/// CZM_Image::FittedSize and CZM_Image::ExceedsInches of a picture of that size and resolution.
std::pair<int, int> FittedImageSize(int width, int height, int newWidth, int newHeight, bool keepAspect);
bool ImageExceedsInches(int width, int height, int xResolution, int yResolution, double limitInches);
