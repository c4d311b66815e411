/*
 * Holds a picture at 1, 8 or 32 bits per pixel, the first two as indices into a colour table, and
 * expands it to RGBA only where someone reads it. CZM_ImagePacker builds such a picture row by
 * row: Start, then the rows from the top, then Finish. It begins at 1 bit and widens the rows
 * already stored when a third or a 257th colour turns up, so the depth never has to be known
 * beforehand. Pixels at 32 bits end up in a CZM_Image through Settle. ReadPackedPictureFile first
 * lets the importer deliver a packed picture itself and otherwise runs the ordinary decoder into a
 * packer.
 */
#include "foundation/images/packed_image.h"

#include "foundation/images/image_limits.h"
#include "foundation/images/media_importer.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/pixel_block.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Red goes in the low byte and alpha in the high one, whatever the machine's byte order: 255, 128,
// 0, 255 gives 0xFF0080FF.
std::uint32_t ColorOf(const std::uint8_t* rgba)
{
    return rgba[0] | std::uint32_t {rgba[1]} << 8 | std::uint32_t {rgba[2]} << 16
        | std::uint32_t {rgba[3]} << 24;
}

// The inverse of ColorOf; the two must keep the same byte order.
void PutColor(std::uint32_t color, std::uint8_t* out)
{
    out[0] = static_cast<std::uint8_t>(color);
    out[1] = static_cast<std::uint8_t>(color >> 8);
    out[2] = static_cast<std::uint8_t>(color >> 16);
    out[3] = static_cast<std::uint8_t>(color >> 24);
}

// Rows end on a whole byte with no further padding: 10 pixels take 2 bytes at 1 bit, 10 at 8 bits
// and 40 at 32 bits.
std::size_t RowBytesAt(int width, int bitsPerPixel)
{
    const auto w = static_cast<std::size_t>(width);
    return bitsPerPixel == 1 ? (w + 7) / 8 : w * static_cast<std::size_t>(bitsPerPixel / 8);
}

/// The index of pixel x of a stored 1- or 8-bit row.
unsigned IndexAt(const std::uint8_t* row, int bitsPerPixel, int x)
{
    if (bitsPerPixel == 8)
        return row[x];
    // The leftmost pixel is the highest bit: x = 10 is read from byte 1, shifted right by 5.
    return row[x >> 3] >> (7 - (x & 7)) & 1u;
}

}  // namespace

// All arguments are checked before the first member is written, so a refused call leaves the
// picture as it was.
bool CZM_PackedImage::Create(int width, int height, int bitsPerPixel, std::vector<std::uint32_t> colors,
                             std::vector<std::uint8_t>&& pixels)
{
    // The size is tested at 4 bytes per pixel even for indexed pictures, since CopyToImage expands
    // them to that.
    if ((bitsPerPixel != 1 && bitsPerPixel != 8 && bitsPerPixel != 32)
        || !marlo::images::ImageByteCount(width, height, 4))
        return false;
    // At 32 bits the limit is 0, so a colour table passed with such pixels is refused.
    const std::size_t most = bitsPerPixel == 1 ? 2 : bitsPerPixel == 8 ? 256 : 0;
    const bool indexed = bitsPerPixel != 32;
    const std::size_t rowBytes = RowBytesAt(width, bitsPerPixel);
    // The pixel count must match exactly, because the row readers do no bounds checks of their
    // own. With 3 colours at 8 bits, the resize below fills entries 3 to 255 with the third.
    if (pixels.size() != rowBytes * static_cast<std::size_t>(height) || colors.size() > most
        || (indexed && colors.empty()))
        return false;
    // Every index a byte can hold names a colour: the last one stands for those not given.
    if (indexed)
        colors.resize(most, colors.back());
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    rowBytes_ = rowBytes;
    colors_ = std::move(colors);
    pixels_ = std::move(pixels);
    return Settle();
}

// Hands 32-bit pixels to wide_, while indexed ones stay in pixels_. With pixels_ empty there is
// nothing to move, so a second call does nothing.
bool CZM_PackedImage::Settle()
{
    if (bitsPerPixel_ != 32 || pixels_.empty())
        return true;
    if (!wide_.Create(width_, height_, 32, std::move(pixels_)))
        return false;
    pixels_ = {};
    // The flag is copied at this moment, so hasAlpha_ has to be set before Settle for wide_ to
    // receive it here.
    wide_.SetHasAlpha(hasAlpha_);
    return true;
}

bool CZM_PackedImage::HasTransparency() const
{
    if (!hasAlpha_ || !HasData())
        return false;
    // Indexed pictures are judged by their table without visiting the pixels, so an entry that no
    // pixel uses counts too. The padding added by Create repeats an existing colour and cannot
    // change the answer.
    if (bitsPerPixel_ != 32)
        return std::any_of(colors_.begin(), colors_.end(), [](std::uint32_t c) { return c >> 24 != 0xFF; });
    const std::span<const std::uint8_t> block = Block();
    // Alpha is the fourth byte of each pixel, hence the start at 3.
    for (std::size_t at = 3; at < block.size(); at += 4) {
        if (block[at] != 0xFF)
            return true;
    }
    return false;
}

// Covers the pixels from left up to but not including right. The caller answers for the range and
// for room of 4 bytes per pixel in out.
void CZM_PackedImage::ReadRgba(int y, int left, int right, std::uint8_t* out) const
{
    const std::uint8_t* row = Block().data() + static_cast<std::size_t>(y) * rowBytes_;
    if (bitsPerPixel_ == 32) {
        std::memcpy(out, row + static_cast<std::size_t>(left) * 4,
                    static_cast<std::size_t>(right - left) * 4);
        return;
    }
    for (int x = left; x < right; ++x, out += 4)
        PutColor(colors_[IndexAt(row, bitsPerPixel_, x)], out);
}

// For 1- and 8-bit pictures only: IndexAt takes any depth other than 8 for 1 bit.
void CZM_PackedImage::ReadIndices(int y, int left, int right, std::uint8_t* out) const
{
    const std::uint8_t* row = Block().data() + static_cast<std::size_t>(y) * rowBytes_;
    for (int x = left; x < right; ++x)
        *out++ = static_cast<std::uint8_t>(IndexAt(row, bitsPerPixel_, x));
}

bool CZM_PackedImage::GetPixel(int x, int y, std::uint32_t& packed) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !HasData())
        return false;
    std::uint8_t rgba[4];
    ReadRgba(y, x, x + 1, rgba);
    // The stored alpha is dropped and the colour reported as opaque; ReadRgba is the way to the
    // real alpha.
    packed = (ColorOf(rgba) & 0xFFFFFFu) | 0xFF000000u;
    return true;
}

// Without a rect the whole picture is copied. The copy is built aside, so out keeps its old
// content on failure.
bool CZM_PackedImage::CopyToImage(CZM_Image& out, const ZM_ImageRect* rect) const
{
    const ZM_ImageRect area = rect ? *rect : ZM_ImageRect {0, 0, width_, height_};
    if (!HasData() || area.left < 0 || area.top < 0 || area.right > width_ || area.bottom > height_)
        return false;
    const auto bytes = marlo::images::ImageByteCount(area.Width(), area.Height(), 4);
    if (!bytes)
        return false;
    std::vector<std::uint8_t> block(*bytes);
    const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * 4;
    // Rows are placed relative to the area: with top = 5, picture row 7 lands in row 2 of the
    // block.
    for (int y = area.top; y < area.bottom; ++y)
        ReadRgba(y, area.left, area.right, block.data() + static_cast<std::size_t>(y - area.top) * rowBytes);
    CZM_Image made;
    if (!made.Create(area.Width(), area.Height(), 32, std::move(block)))
        return false;
    made.SetHasAlpha(hasAlpha_);
    made.SetResolution(xResolution_, yResolution_);
    out = std::move(made);
    return true;
}

bool CZM_PackedImage::Resampled(int width, int height, CZM_Image& out) const
{
    if (!HasData() || width < 1 || height < 1)
        return false;
    // With nothing to scale, the pixels are copied exactly and no filter touches them.
    if (width == width_ && height == height_)
        return CopyToImage(out);
    // The middle block has the new width but the old height and can be far larger than either end:
    // 10 × 1000 to 1000 × 10 needs 4,000,000 bytes between two pictures of 40,000. It is therefore
    // checked separately.
    const auto middleBytes = marlo::images::ImageByteCount(width, height_, 4);
    const auto targetBytes = marlo::images::ImageByteCount(width, height, 4);
    if (!middleBytes || !targetBytes)
        return false;
    // Across a row at a time into the middle block, then down the whole of it: ResampleImage's two
    // passes, each line filtered alone, so the sums are the ones it makes.
    std::vector<std::uint8_t> middle(*middleBytes);
    const std::size_t middleRow = static_cast<std::size_t>(width) * 4;
    // Holds one source row at a time, so an indexed source is never expanded whole.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width_) * 4);
    // The weights depend only on the two widths, so one set serves every row; it stays empty when
    // the width is kept.
    const std::vector<ZM_ResampleWeights> across
        = width != width_ ? AcrossWeights(width_, width) : std::vector<ZM_ResampleWeights> {};
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* into = middle.data() + static_cast<std::size_t>(y) * middleRow;
        if (width == width_) {
            ReadRgba(y, 0, width_, into);
        } else {
            ReadRgba(y, 0, width_, row.data());
            ResampleRowsAcross(row.data(), width_, into, width, 0, 1, 4, across);
        }
    }
    // With the height kept, the middle block already is the result.
    std::vector<std::uint8_t> pixels
        = height == height_ ? std::move(middle) : ResampleDown(middle, width, height_, height, 4);
    CZM_Image made;
    if (pixels.size() != *targetBytes || !made.Create(width, height, 32, std::move(pixels)))
        return false;
    made.SetHasAlpha(hasAlpha_);
    made.SetResolution(xResolution_, yResolution_);
    out = std::move(made);
    return true;
}

// Drops whatever an earlier picture left, finished or not, so one packer can serve several
// pictures in turn.
bool CZM_ImagePacker::Start(int width, int height, int xResolution, int yResolution)
{
    picture_ = CZM_PackedImage();
    rowsTaken_ = 0;
    slots_.fill(kNoColor);
    // Marks lastColor_ as stale; otherwise IndexOf could answer with an index from the previous
    // picture's table.
    lastIndex_ = -1;
    const auto rowBytes = marlo::images::ImageByteCount(width, 1, 1);
    if (!rowBytes || !marlo::images::ImageByteCount(width, height, 4))
        return false;
    picture_.width_ = width;
    picture_.height_ = height;
    picture_.bitsPerPixel_ = 1;
    picture_.rowBytes_ = RowBytesAt(width, 1);
    picture_.SetResolution(xResolution, yResolution);
    // Reserves the full height at 1 bit, the least the picture can need; Widen reserves anew for a
    // greater depth.
    marlo::images::ReservePixelBlock(picture_.pixels_, picture_.rowBytes_ * static_cast<std::size_t>(height));
    indices_.assign(static_cast<std::size_t>(width), 0);
    return true;
}

// Finds the colour's place in the table or appends it. slots_ is a hash table with linear probing;
// each used slot holds the colour plus one above bit 16 and its index in the low 16 bits. Colour
// 0xFF000000 at index 2 is stored as 0xFF0000010002.
int CZM_ImagePacker::IndexOf(std::uint32_t color)
{
    // Runs of one colour are common in pictures, and this answers them without hashing.
    if (color == lastColor_ && lastIndex_ >= 0)
        return lastIndex_;
    // Adding one keeps the key of colour 0 from being 0. It is done in 64 bits, so 0xFFFFFFFF
    // becomes 0x100000000 instead of wrapping.
    const std::uint64_t key = std::uint64_t {color} + 1;
    // The shift keeps the top ten bits of the 32-bit product, so the search starts somewhere from
    // 0 to 1023.
    auto slot = static_cast<std::size_t>((color * 0x9E3779B1u) >> 22);
    while (slots_[slot] != kNoColor && slots_[slot] >> 16 != key)
        slot = (slot + 1) % kSlots;
    int index = 0;
    if (slots_[slot] != kNoColor) {
        index = static_cast<int>(slots_[slot] & 0xFFFF);
    } else {
        // Beyond 256 a colour gets no slot, so the rest of that row may append it again. By then
        // only the count being above 256 matters: TakeRow ignores these indices and Widen(32)
        // drops the table.
        index = static_cast<int>(picture_.colors_.size());
        picture_.colors_.push_back(color);
        // Past 256 colours the picture is kept at 32 bits and asks no more indices.
        if (picture_.colors_.size() <= 256)
            slots_[slot] = key << 16 | static_cast<std::uint64_t>(index);
    }
    lastColor_ = color;
    lastIndex_ = index;
    return index;
}

// Rewrites the rows taken so far at a greater depth: three 1-bit rows of 10 pixels grow from 6
// bytes to 30 at 8 bits. A picture can also go from 1 bit straight to 32.
void CZM_ImagePacker::Widen(int bitsPerPixel)
{
    CZM_PackedImage& p = picture_;
    const std::size_t rowBytes = RowBytesAt(p.width_, bitsPerPixel);
    std::vector<std::uint8_t> wider;
    // Reserves for the full height but fills only the rows taken, because the size of pixels_ is
    // where TakeRow puts the next row.
    marlo::images::ReservePixelBlock(wider, rowBytes * static_cast<std::size_t>(p.height_));
    wider.resize(rowBytes * static_cast<std::size_t>(rowsTaken_));
    for (int y = 0; y < rowsTaken_; ++y) {
        std::uint8_t* out = wider.data() + static_cast<std::size_t>(y) * rowBytes;
        if (bitsPerPixel == 32) {
            // Still reads with the old depth, row size and colours, so those members may change
            // only after the loop.
            p.ReadRgba(y, 0, p.width_, out);
        } else {
            const std::uint8_t* row = p.pixels_.data() + static_cast<std::size_t>(y) * p.rowBytes_;
            for (int x = 0; x < p.width_; ++x)
                out[x] = static_cast<std::uint8_t>(IndexAt(row, p.bitsPerPixel_, x));
        }
    }
    p.pixels_ = std::move(wider);
    p.rowBytes_ = rowBytes;
    p.bitsPerPixel_ = bitsPerPixel;
    if (bitsPerPixel == 32)
        p.colors_.clear();
}

// The quick way for a 1-bit picture that already has both colours. It writes bits directly,
// without indices_ or the hash table. On false, pixels_ is back to its old size and rowsTaken_ is
// unchanged, so TakeRow can start the row over.
template <class ColorAt> bool CZM_ImagePacker::TakeRowOfTwo(ColorAt colorAt, std::size_t at)
{
    CZM_PackedImage& p = picture_;
    const std::uint32_t zero = p.colors_[0];
    const std::uint32_t one = p.colors_[1];
    p.pixels_.resize(at + p.rowBytes_, 0);
    std::uint8_t* out = p.pixels_.data() + at;
    for (int x = 0; x < p.width_; x += 8) {
        // The last byte may be partly filled: at a width of 10 the second byte carries pixels 8
        // and 9 in its top two bits and zeros below.
        const int end = std::min(x + 8, p.width_);
        unsigned byte = 0;
        for (int k = x; k < end; ++k) {
            const std::uint32_t color = colorAt(k);
            if (color != zero && color != one) {
                // A third colour: the row goes the long way, from nothing written.
                p.pixels_.resize(at);
                return false;
            }
            // Pixels zero, one, one followed by five zeros give 0x60.
            byte |= (color == one ? 1u : 0u) << (7 - (k - x));
        }
        out[x >> 3] = static_cast<std::uint8_t>(byte);
    }
    ++rowsTaken_;
    return true;
}

// Stores one row at the present depth or widens first. colorAt may be asked for the same pixel
// more than once, in the quick way, the index pass and the 32-bit write, so it must give the same
// answer each time.
template <class ColorAt> void CZM_ImagePacker::TakeRow(ColorAt colorAt)
{
    CZM_PackedImage& p = picture_;
    // Rows beyond the height given to Start are ignored.
    if (rowsTaken_ >= p.height_)
        return;
    const int width = p.width_;
    std::size_t at = p.pixels_.size();
    if (p.bitsPerPixel_ == 32) {
        p.pixels_.resize(at + p.rowBytes_);
        for (int x = 0; x < width; ++x)
            PutColor(colorAt(x), p.pixels_.data() + at + static_cast<std::size_t>(x) * 4);
        ++rowsTaken_;
        return;
    }
    if (p.bitsPerPixel_ == 1 && p.colors_.size() == 2 && TakeRowOfTwo(colorAt, at))
        return;
    // The whole row is indexed before any of it is written, since only its end shows whether the
    // present depth is enough.
    for (int x = 0; x < width; ++x) {
        // A picture of two colours asks for them most: they are looked at before the table.
        const std::uint32_t color = colorAt(x);
        const std::vector<std::uint32_t>& known = p.colors_;
        int index = 0;
        if (!known.empty() && color == known[0])
            index = 0;
        else if (known.size() > 1 && color == known[1])
            index = 1;
        else
            index = IndexOf(color);
        indices_[static_cast<std::size_t>(x)] = static_cast<std::uint16_t>(index);
    }
    const std::size_t colors = p.colors_.size();
    if (colors > 256) {
        // Too many colours for indices: the rows so far are widened, and this one is written
        // whole from its own pixels.
        Widen(32);
        // Widen changed the size of pixels_, so the offset taken at the top no longer marks the
        // end.
        at = p.pixels_.size();
        p.pixels_.resize(at + p.rowBytes_);
        for (int x = 0; x < width; ++x)
            PutColor(colorAt(x), p.pixels_.data() + at + static_cast<std::size_t>(x) * 4);
        ++rowsTaken_;
        return;
    }
    // Two colours still fit in one bit; the third forces 8. The indices keep their values, so the
    // table stays as it is.
    if (colors > 2 && p.bitsPerPixel_ == 1) {
        Widen(8);
        at = p.pixels_.size();
    }
    // The zero fill matters at 1 bit, where the loop below only sets bits with OR.
    p.pixels_.resize(at + p.rowBytes_, 0);
    std::uint8_t* out = p.pixels_.data() + at;
    if (p.bitsPerPixel_ == 8) {
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<std::uint8_t>(indices_[static_cast<std::size_t>(x)]);
    } else {
        for (int x = 0; x < width; ++x)
            out[x >> 3] = static_cast<std::uint8_t>(out[x >> 3]
                                                    | indices_[static_cast<std::size_t>(x)] << (7 - (x & 7)));
    }
    ++rowsTaken_;
}

// Here rows points at row first, and last is excluded. The numbers only count and locate the
// input; each row is appended after the previous one, so calls must come in order from the top.
void CZM_ImagePacker::TakeRows(const std::uint8_t* rows, int first, int last)
{
    const std::size_t rowBytes = static_cast<std::size_t>(picture_.width_) * 4;
    for (int y = first; y < last; ++y) {
        const std::uint8_t* row = rows + static_cast<std::size_t>(y - first) * rowBytes;
        TakeRow([row](int x) { return ColorOf(row + static_cast<std::size_t>(x) * 4); });
    }
}

// Repeats the value in red, green and blue with full alpha: 0x80 becomes 0xFF808080.
void CZM_ImagePacker::TakeGreyRow(const std::uint8_t* values)
{
    TakeRow([values](int x) { return values[x] * 0x010101u | 0xFF000000u; });
}

// Takes pictures of 1 (grey), 3 or 4 bytes per pixel. Start discards any rows the packer took
// earlier, so a half-fed packer can be used.
bool CZM_ImagePacker::Pack(const CZM_Image& picture, CZM_PackedImage& out)
{
    const int step = picture.GetBytesPerPixel();
    if (!picture.HasData() || (step != 1 && step != 3 && step != 4)
        || !Start(picture.GetWidth(), picture.GetHeight(), picture.GetXResolution(),
                  picture.GetYResolution()))
        return false;
    const std::span<const std::uint8_t> pixels = picture.GetPixels();
    // The picture's own row size is used, which need not equal width times step.
    const auto rowBytes = static_cast<std::size_t>(picture.GetRowBytes());
    for (int y = 0; y < picture.GetHeight(); ++y) {
        const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        if (step == 1) {
            TakeGreyRow(row);
        } else if (step == 3) {
            TakeRow([row](int x) {
                const std::uint8_t* p = row + static_cast<std::size_t>(x) * 3;
                return p[0] | std::uint32_t {p[1]} << 8 | std::uint32_t {p[2]} << 16 | 0xFF000000u;
            });
        } else {
            TakeRow([row](int x) { return ColorOf(row + static_cast<std::size_t>(x) * 4); });
        }
    }
    // Set before Finish, whose Settle passes the flag on to a 32-bit picture's wide_.
    picture_.SetHasAlpha(picture.HasAlpha());
    return Finish(out);
}

// Fails while rows are missing, and then out is not written. After success the packer is empty and
// needs Start before it takes another picture.
bool CZM_ImagePacker::Finish(CZM_PackedImage& out)
{
    if (picture_.height_ == 0 || rowsTaken_ != picture_.height_ || !picture_.Settle())
        return false;
    out = std::exchange(picture_, CZM_PackedImage());
    rowsTaken_ = 0;
    return true;
}

bool ReadPackedPictureFile(const std::filesystem::path& path, CZM_PackedImage& out)
{
    const CZM_MediaImporterRegistry* registry = RegisterDefaultMediaImporters();
    if (const std::unique_ptr<CZM_MediaImporter> importer
        = registry != nullptr ? registry->CreateForFile(path, ZM_ExtensionSet::All) : nullptr) {
        CZM_PackedImage stored;
        // Read and Unreadable are both final, so a file the importer calls unreadable is not
        // decoded a second time; only NotHere goes on to the general way below.
        switch (importer->DecodePacked(path, stored)) {
        case CZM_MediaImporter::PackedRead::Read:
            out = std::move(stored);
            return true;
        case CZM_MediaImporter::PackedRead::Unreadable:
            return false;
        case CZM_MediaImporter::PackedRead::NotHere:
            break;
        }
    }
    CZM_ImagePacker packer;
    CZM_Image picture;
    if (!ReadPictureFile(path, picture, &packer))
        return false;
    CZM_PackedImage packed;
    // If the decoder delivered a picture, it is packed from the start, replacing any rows the
    // packer received. Without pixels, the rows all went to the packer and Finish only has to
    // close it.
    if (picture.HasData()) {
        if (!packer.Pack(picture, packed))
            return false;
    } else if (!packer.Finish(packed)) {
        return false;
    }
    // Rows handed over during decoding carry neither the alpha flag nor the file's resolution, so
    // both are taken from picture, which has them even when it holds no pixels.
    packed.SetHasAlpha(picture.HasAlpha());
    packed.SetResolution(picture.GetXResolution(), picture.GetYResolution());
    out = std::move(packed);
    return true;
}
