// CZM_MediaImporter: the one way a raster file becomes a CZM_Image. An importer opens one file,
// decodes it once into its own pixel buffer, answers questions about it and makes images from it,
// at 24 or 32 bits per pixel and optionally cut to a rectangle, as often as the caller needs.
// Callers never name an importer class: CZM_MediaImporterRegistry finds one for a file.
#pragma once

#include "foundation/images/image.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CZM_PackedImage;
class CZM_RowsBeside;

enum class ZM_MediaImporterKind : int { None = 0, Jpeg = 6, Png = 7, Bmp = 8, Gif = 9, Tiff = 11 };

/// What a still importer says about its picture.
struct MediaVideoInfo {
    int durationMs = 0;
    int width = 0;
    int height = 0;
    int depth = 0;
    double frameRate = 0.0;
    std::string codecName;
};

/// The sound a time-based importer is asked to deliver; a zero field keeps the source's own value.
struct MediaSoundFormat {
    double sampleRate = 0.0;  // hertz
    std::int32_t sampleSize = 0;  // bits
    std::int32_t channelCount = 0;
    std::uint32_t dataFormat = 0;  // four-character code
};

/// What a time-based importer says about its sound.
struct MediaSoundInfo {
    std::int32_t durationMs = 0;
    double sampleRate = 0.0;  // kilohertz
    std::int32_t sampleSize = 0;  // bits
    std::int32_t channelCount = 0;
    std::string compressionName;
};

class CZM_MediaImporter {
public:
    virtual ~CZM_MediaImporter() = default;
    CZM_MediaImporter(const CZM_MediaImporter&) = delete;
    CZM_MediaImporter& operator=(const CZM_MediaImporter&) = delete;

    /// Decodes the file, replacing an earlier picture; false leaves the importer without pixels.
    [[nodiscard]] virtual bool Open(const std::filesystem::path& path) = 0;
    /// Open for a file whose bytes the caller has read already: the importers that decode from
    /// memory decode them, the others read the file at `path` themselves.
    [[nodiscard]] virtual bool OpenBytes(std::span<const std::uint8_t> bytes,
                                         const std::filesystem::path& path)
    {
        (void)bytes;
        return Open(path);
    }
    /// A new, empty importer of the same class.
    virtual std::unique_ptr<CZM_MediaImporter> NewInstance() const = 0;
    /// Whether the file looks like this importer's format; reads at most a header.
    [[nodiscard]] virtual bool CanOpen(const std::filesystem::path& path) const = 0;
    /// Dots per inch; false when the file does not say (72 × 72 is written then unless noted).
    virtual bool GetResolution(int& x, int& y) const;
    /// Hands the pixels to the image without copying; only the JPEG importer can.
    [[nodiscard]] virtual bool TakeImage(CZM_Image& image);
    /// The picture as MakeImage(image, nullptr, 32) makes it after OpenBytes (Open without
    /// `bytes`), for a caller that wants that image alone: the PNG and JPEG importers decode
    /// straight into its 32-bit block and keep no pixels of their own, so a large picture is held
    /// once. Resolution and the other facts are kept as an Open keeps them.
    [[nodiscard]] virtual bool DecodeImage(const std::span<const std::uint8_t>* bytes,
                                           const std::filesystem::path& path, CZM_Image& image);
    /// The picture packed as its file stores it, for a caller that holds pictures packed
    /// (ReadPackedPictureFile): Read where this importer reads such a file without its 32-bit
    /// pixels (the BMP importer, for files of one to eight bits a pixel), with the resolution kept
    /// as an Open keeps it; NotHere, with nothing read, where DecodeImage is to read it;
    /// Unreadable where the file cannot be read.
    enum class PackedRead { Read, NotHere, Unreadable };
    [[nodiscard]] virtual PackedRead DecodePacked(const std::filesystem::path& path, CZM_PackedImage& image)
    {
        (void)path;
        (void)image;
        return PackedRead::NotHere;
    }
    /// Hands the rows of the next DecodeImage to `beside` as they are decoded, where this importer
    /// can (the PNG importer, for pictures whose rows it keeps as they are read, and the BMP one,
    /// for files without opacity); null for none.
    /// `beside` must outlive that DecodeImage. Where it needs no picture (NeedsNoPicture) and took
    /// every row, DecodeImage may succeed with `image` left without pixels.
    void SetRowsBeside(CZM_RowsBeside* beside) { rowsBeside_ = beside; }

    // Time and sound. A still picture has video, no sound and no time: its time scale, time and
    // duration are 0. Times are counted in units of 1 / time scale seconds.
    virtual bool HasVideo() const { return true; }
    virtual bool HasSound() const { return false; }
    virtual std::int32_t GetDuration() const { return 0; }
    virtual void SetTimeScale(std::int32_t /*unitsPerSecond*/) { }
    virtual std::int32_t GetTimeScale() const { return 0; }
    virtual void SetTime(std::int32_t /*time*/) { }
    virtual std::int32_t GetTime() const { return 0; }
    /// Conversions through the time scale, truncated toward zero and held to the 32-bit range;
    /// 0 for a time scale of 0.
    std::int32_t MillisecondsToTime(std::int32_t ms) const;
    std::int32_t GetTimeMs() const;
    std::int32_t GetDurationMs() const;
    /// Whether the importer takes the format; a still importer ignores it.
    virtual bool SetSoundFormat(const MediaSoundFormat& /*format*/) { return true; }
    /// A still importer's sound format is all zero; true.
    bool GetSoundFormat(MediaSoundFormat& format) const;
    /// The samples of length units from start (length 0: to the end), next set to where the
    /// following read starts; empty, next untouched, without sound.
    virtual std::vector<std::uint8_t> ReadSound(std::int32_t start, std::int32_t length,
                                                std::int32_t& next) const;
    /// False without sound.
    virtual bool GetSoundInfo(MediaSoundInfo& info) const;

    ZM_MediaImporterKind GetKind() const { return kind_; }
    void GetSize(int& width, int& height) const
    {
        width = width_;
        height = height_;
    }
    int GetDepth() const { return depth_; }
    bool HasPixels() const { return !pixels_.empty(); }
    /// False without pixels; else {0, width, height, depth, 0.0, the codec name}.
    [[nodiscard]] bool GetVideoInfo(MediaVideoInfo& info) const;

    /// Writes the rectangle's pixels (the whole picture when none) at 24 or 32 bits into a buffer
    /// of rectangle width × height × bits / 8 bytes. False, writing nothing, for a rectangle outside
    /// the picture, another depth, a short buffer or no pixels.
    [[nodiscard]] bool CopyPixels(std::span<std::uint8_t> buffer, const ZM_ImageRect* rect, int bits) const;
    /// Gives the image a new block of the rectangle's pixels at 24 or 32 bits; the importer keeps
    /// its own pixels, so it can make more images.
    [[nodiscard]] bool MakeImage(CZM_Image& image, const ZM_ImageRect* rect, int bits) const;

protected:
    explicit CZM_MediaImporter(ZM_MediaImporterKind kind)
        : kind_(kind)
    { }

    /// Takes a decoded picture of 3 or 4 bytes per pixel.
    void SetPicture(int width, int height, int depth, std::vector<std::uint8_t>&& pixels);
    void FreePicture();
    std::vector<std::uint8_t> DetachPicture() { return std::exchange(pixels_, {}); }
    std::span<const std::uint8_t> Picture() const { return pixels_; }
    CZM_RowsBeside* RowsBeside() const { return rowsBeside_; }

    virtual const char* CodecName() const = 0;
    /// Called on the image before it takes the new pixels (its alpha flag) and after (resolution).
    virtual void BeforeMakeImage(CZM_Image&) const { }
    virtual void AfterMakeImage(CZM_Image&) const { }

private:
    /// Whether the rectangle lies in the picture and both depths are ones a copy converts.
    bool CanCopy(const ZM_ImageRect& area, int bits) const;
    /// Writes one row of the rectangle at `bits` per pixel to `out`, opaque where the picture has
    /// no alpha.
    void CopyRow(int row, const ZM_ImageRect& area, int bits, std::uint8_t* out) const;

    ZM_MediaImporterKind kind_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    std::vector<std::uint8_t> pixels_;
    CZM_RowsBeside* rowsBeside_ = nullptr;
};
