// CZM_PackedImage: a picture held in the bytes its pixels need: one bit a pixel when it has two
// colours or one, a byte a pixel (an index into its colours) when it has up to 256, and four bytes,
// R, G, B, A, otherwise. Read a row at a time it gives the 32-bit pixels the picture import gives,
// byte for byte, so whoever reads a picture through it sees what a 32-bit CZM_Image of the same
// file shows. The trace window holds the picture it traces and its black and white this way: a
// one-bit scan of 15 megapixels is 1.8 MB where its 32-bit pixels are 57 MB.
//
// CZM_ImagePacker makes one from 32-bit rows or grey rows as they come, from the top: it starts at
// one bit and widens what it holds when a third or a 257th colour turns up.
#pragma once

#include "foundation/images/image.h"
#include "foundation/images/rows_beside.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

class CZM_PackedImage {
public:
    /// Takes stored rows as Row describes them, with the colours their indices name (none at 32
    /// bits); the last colour stands for the indices past them. False, the picture unchanged, for
    /// another depth, a side below 1, a block of another size, no colours at 1 or 8 bits, or more
    /// than 2 or 256.
    [[nodiscard]] bool Create(int width, int height, int bitsPerPixel, std::vector<std::uint32_t> colors,
                              std::vector<std::uint8_t>&& pixels);

    /// Bits a pixel: 1 or 8 (indices into GetColors) or 32 (R, G, B, A); 0 without pixels.
    int GetBitsPerPixel() const { return bitsPerPixel_; }
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    bool HasData() const { return !Block().empty(); }
    std::size_t GetByteSize() const { return Block().size(); }
    /// The stored bytes of one row: (width + 7) / 8 at one bit, the leftmost pixel in the top bit
    /// of the first byte and the bits after the last pixel 0; width at 8 bits; width × 4 at 32.
    std::size_t GetRowBytes() const { return rowBytes_; }
    std::span<const std::uint8_t> Row(int y) const
    {
        return Block().subspan(static_cast<std::size_t>(y) * rowBytes_, rowBytes_);
    }
    /// The colours of a 1- or 8-bit picture, each R | G << 8 | B << 16 | A << 24; none at 32 bits.
    std::span<const std::uint32_t> GetColors() const { return colors_; }

    /// Dots per inch; 72 × 72 until set.
    int GetXResolution() const { return xResolution_; }
    int GetYResolution() const { return yResolution_; }
    void SetResolution(int x, int y)
    {
        xResolution_ = x;
        yResolution_ = y;
    }
    /// As CZM_Image's: whether the picture came with an alpha channel, and whether some pixel of it
    /// is not wholly opaque.
    bool HasAlpha() const { return hasAlpha_; }
    void SetHasAlpha(bool hasAlpha)
    {
        hasAlpha_ = hasAlpha;
        wide_.SetHasAlpha(hasAlpha);
    }
    bool HasTransparency() const;

    /// A 32-bit picture's pixels as the 32-bit image they are, with this one's alpha flag, for the
    /// filters that read such images; null at 1 and 8 bits.
    const CZM_Image* GetRgbaImage() const { return wide_.HasData() ? &wide_ : nullptr; }
    /// Pixels [left, right) of row y as R, G, B, A, (right − left) × 4 bytes from `out`. The caller
    /// keeps inside the picture.
    void ReadRgba(int y, int left, int right, std::uint8_t* out) const;
    /// Pixels [left, right) of row y of a 1- or 8-bit picture as their indices, a byte each.
    void ReadIndices(int y, int left, int right, std::uint8_t* out) const;
    /// The pixel as CZM_Image::GetPixel gives it: 0xFFBBGGRR. False outside.
    [[nodiscard]] bool GetPixel(int x, int y, std::uint32_t& packed) const;
    /// The rectangle (the whole picture when none) as a 32-bit image with this one's resolution and
    /// alpha flag. False, `out` untouched, without data or for a rectangle not inside the picture.
    [[nodiscard]] bool CopyToImage(CZM_Image& out, const ZM_ImageRect* rect = nullptr) const;
    /// The picture resampled to width × height at 32 bits, as CZM_Image::Resize resamples a 32-bit
    /// picture, filtered a row at a time from the stored rows. False without data or for a size
    /// below 1 pixel.
    [[nodiscard]] bool Resampled(int width, int height, CZM_Image& out) const;

private:
    friend class CZM_ImagePacker;

    /// The stored rows: a 32-bit picture's are its image's.
    std::span<const std::uint8_t> Block() const
    {
        return wide_.HasData() ? wide_.GetPixels() : std::span(pixels_);
    }
    /// A 32-bit block becomes the image it is.
    [[nodiscard]] bool Settle();

    int width_ = 0;
    int height_ = 0;
    int bitsPerPixel_ = 0;
    std::size_t rowBytes_ = 0;
    int xResolution_ = 72;
    int yResolution_ = 72;
    bool hasAlpha_ = false;
    std::vector<std::uint32_t> colors_;
    std::vector<std::uint8_t> pixels_;  // 1 and 8 bits, and 32 while they are packed
    CZM_Image wide_;  // 32 bits
};

class CZM_ImagePacker : public CZM_RowsBeside {
public:
    /// Begins a picture of width × height pixels; false for a side below 1 or a picture too large.
    bool Start(int width, int height, int xResolution, int yResolution) override;
    /// Rows [first, last) of 32-bit pixels, the next ones of the picture.
    void TakeRows(const std::uint8_t* rows, int first, int last) override;
    bool NeedsNoPicture() const override { return true; }

    /// The next row as one grey byte a pixel, each taken as the 32-bit pixel (v, v, v, 255), as an
    /// 8-bit CZM_Image is drawn.
    void TakeGreyRow(const std::uint8_t* values);
    /// Packs a whole 8-, 24- or 32-bit picture, with its resolution and alpha flag; false for
    /// another depth or no data.
    [[nodiscard]] bool Pack(const CZM_Image& picture, CZM_PackedImage& out);
    /// The picture once every row came, handed over; false, `out` untouched, before that.
    [[nodiscard]] bool Finish(CZM_PackedImage& out);

private:
    static constexpr int kSlots = 1024;  // four times the most colours an indexed picture holds
    static constexpr std::uint32_t kNoColor = 0;  // a slot's key is colour + 1 (never 0 in use)

    /// The colour's index, added when new; the count grows past 256 only once, which widens.
    int IndexOf(std::uint32_t color);
    void Widen(int bitsPerPixel);
    template <class ColorAt> void TakeRow(ColorAt colorAt);
    /// The row written at `at` as bits while every pixel is one of the two colours; false, with
    /// nothing written, at the first that is not.
    template <class ColorAt> bool TakeRowOfTwo(ColorAt colorAt, std::size_t at);

    CZM_PackedImage picture_;
    int rowsTaken_ = 0;
    std::vector<std::uint16_t> indices_;  // the row being packed
    std::array<std::uint64_t, kSlots> slots_ {};  // (colour + 1) << 16 | index; 0 free
    std::uint32_t lastColor_ = 0;
    int lastIndex_ = -1;
};

/// Reads a picture file as ReadPictureFile reads it, into a packed picture: the rows a reader hands
/// over as it decodes (a BMP or an opaque PNG) are packed as they come and no 32-bit picture is
/// made; other files are read whole and packed. False, `out` untouched, when no importer reads it.
[[nodiscard]] bool ReadPackedPictureFile(const std::filesystem::path& path, CZM_PackedImage& out);
