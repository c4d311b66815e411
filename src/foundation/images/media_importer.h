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

class CZM_MediaImporter {
public:
    virtual ~CZM_MediaImporter() = default;
    CZM_MediaImporter(const CZM_MediaImporter&) = delete;
    CZM_MediaImporter& operator=(const CZM_MediaImporter&) = delete;

    /// Decodes the file, replacing an earlier picture; false leaves the importer without pixels.
    [[nodiscard]] virtual bool Open(const std::filesystem::path& path) = 0;
    /// A new, empty importer of the same class.
    virtual std::unique_ptr<CZM_MediaImporter> NewInstance() const = 0;
    /// Whether the file looks like this importer's format; reads at most a header.
    [[nodiscard]] virtual bool CanOpen(const std::filesystem::path& path) const = 0;
    /// Dots per inch; false when the file does not say (72 × 72 is written then unless noted).
    virtual bool GetResolution(int& x, int& y) const;
    /// Hands the pixels to the image without copying; only the JPEG importer can.
    [[nodiscard]] virtual bool TakeImage(CZM_Image& image);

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

    virtual const char* CodecName() const = 0;
    /// Called on the image before it takes the new pixels (its alpha flag) and after (resolution).
    virtual void BeforeMakeImage(CZM_Image&) const { }
    virtual void AfterMakeImage(CZM_Image&) const { }

private:
    ZM_MediaImporterKind kind_;
    int width_ = 0;
    int height_ = 0;
    int depth_ = 0;
    std::vector<std::uint8_t> pixels_;
};
