/*
 * Holds the behaviour importers share: turning one decoded picture into images or filling a
 * caller's buffer, and answering for time, sound and resolution as a still picture does. A derived
 * class decodes a file and stores the result through SetPicture. CopyPixels and MakeImage then
 * read it as often as asked, both relying on CanCopy to refuse a bad request and on CopyRow to
 * convert between three and four bytes a pixel.
 */
#include "foundation/images/media_importer.h"
#include "foundation/images/pixel_block.h"

#include "foundation/images/image_limits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

bool CZM_MediaImporter::GetResolution(int& x, int& y) const
{
    x = 72;
    y = 72;
    return true;
}

bool CZM_MediaImporter::TakeImage(CZM_Image&)
{
    return false;
}

bool CZM_MediaImporter::DecodeImage(const std::span<const std::uint8_t>* bytes,
                                    const std::filesystem::path& path, CZM_Image& image)
{
    // MakeImage runs only after a successful open, and the importer still holds its pixels
    // afterwards, so for a while the picture exists twice. The BMP, JPEG and PNG importers
    // override this to avoid that.
    return (bytes ? OpenBytes(*bytes, path) : Open(path)) && MakeImage(image, nullptr, 32);
}

namespace {

/// Truncated toward zero and held to the 32-bit range, so a long duration at a fine time scale
/// cannot wrap to a negative time.
std::int32_t TruncatedTime(double value)
{
    // Both limits are exact in a double. The clamp has to come before the cast, because casting a
    // double outside the 32-bit range is undefined.
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

std::int32_t TimeToMs(std::int32_t time, std::int32_t scale)
{
    // The division is done in doubles to keep the fraction: time 1500 at scale 600 is 2.5 seconds,
    // so 2500 ms, where integer division would give 2000. Scale 0 is caught first because 0 / 0
    // would be NaN, which a clamp does not remove.
    return scale == 0 ? 0 : TruncatedTime(static_cast<double>(time) / scale * 1000.0);
}

}  // namespace

std::int32_t CZM_MediaImporter::MillisecondsToTime(std::int32_t ms) const
{
    // The reverse of TimeToMs: 2500 ms at scale 600 gives 1500. A scale of 0 needs no test, as the
    // product is then 0.
    return TruncatedTime(ms / 1000.0 * GetTimeScale());
}

std::int32_t CZM_MediaImporter::GetTimeMs() const
{
    return TimeToMs(GetTime(), GetTimeScale());
}

std::int32_t CZM_MediaImporter::GetDurationMs() const
{
    return TimeToMs(GetDuration(), GetTimeScale());
}

bool CZM_MediaImporter::GetSoundFormat(MediaSoundFormat& format) const
{
    format = MediaSoundFormat {};
    return true;
}

std::vector<std::uint8_t> CZM_MediaImporter::ReadSound(std::int32_t, std::int32_t, std::int32_t&) const
{
    return {};
}

bool CZM_MediaImporter::GetSoundInfo(MediaSoundInfo&) const
{
    return false;
}

bool CZM_MediaImporter::GetVideoInfo(MediaVideoInfo& info) const
{
    if (!HasPixels())
        return false;
    info = MediaVideoInfo {0, width_, height_, depth_, 0.0, CodecName()};
    return true;
}

void CZM_MediaImporter::SetPicture(int width, int height, int depth, std::vector<std::uint8_t>&& pixels)
{
    // Nothing here compares the measures with the buffer. The caller must pass width × height ×
    // depth / 8 bytes without row padding, since CopyRow computes its offsets from these fields.
    width_ = width;
    height_ = height;
    depth_ = depth;
    pixels_ = std::move(pixels);
}

void CZM_MediaImporter::FreePicture()
{
    // Width, height and depth keep their last values, so GetSize still answers with them;
    // HasPixels is what tells that the picture is gone.
    pixels_ = {};
}

bool CZM_MediaImporter::CanCopy(const ZM_ImageRect& area, int bits) const
{
    // Right and bottom are exclusive, so they may equal the width and height.
    const bool inside = area.left >= 0 && area.top >= 0 && area.right <= width_ && area.bottom <= height_;
    const int sourceStep = depth_ / 8;
    return inside && (bits == 24 || bits == 32) && HasPixels() && (sourceStep == 3 || sourceStep == 4);
}

void CZM_MediaImporter::CopyRow(int row, const ZM_ImageRect& area, int bits, std::uint8_t* out) const
{
    const int sourceStep = depth_ / 8;
    const int targetStep = bits / 8;
    // Rows lie end to end: in a 24-bit picture 100 wide, row 2 from column 10 starts at (2 × 100 +
    // 10) × 3 = byte 630. Widening `row` first keeps the product out of int arithmetic.
    const std::uint8_t* in
        = pixels_.data() + (static_cast<std::size_t>(row) * width_ + area.left) * sourceStep;
    for (int column = area.left; column < area.right; ++column, in += sourceStep, out += targetStep) {
        // The three colour bytes keep their order; a 24-bit target simply drops a fourth.
        std::memcpy(out, in, 3);
        if (targetStep == 4)
            out[3] = sourceStep == 4 ? in[3] : 255;
    }
}

bool CZM_MediaImporter::CopyPixels(std::span<std::uint8_t> buffer, const ZM_ImageRect* rect, int bits) const
{
    const ZM_ImageRect area = rect ? *rect : ZM_ImageRect {0, 0, width_, height_};
    const auto bytes = marlo::images::ImageByteCount(area.Width(), area.Height(), bits / 8);
    // Every refusal comes before the first write, so a false return leaves the buffer as it was.
    if (!CanCopy(area, bits) || !bytes || buffer.size() < *bytes)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(area.Width()) * (bits / 8);
    // The target is packed from its start: picture row area.top lands at offset 0, and bytes past
    // the rectangle's size stay untouched.
    for (int row = area.top; row < area.bottom; ++row)
        CopyRow(row, area, bits, buffer.data() + static_cast<std::size_t>(row - area.top) * rowBytes);
    return true;
}

bool CZM_MediaImporter::MakeImage(CZM_Image& image, const ZM_ImageRect* rect, int bits) const
{
    const ZM_ImageRect area = rect ? *rect : ZM_ImageRect {0, 0, width_, height_};
    const auto bytes = marlo::images::ImageByteCount(area.Width(), area.Height(), bits / 8);
    if (!bytes || !CanCopy(area, bits))
        return false;
    // Each row is converted into a small buffer and appended to a block reserved whole: a block
    // made at its full size would be zero-filled first, a pass over tens of megabytes that the
    // copy then writes over.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(area.Width()) * (bits / 8));
    std::vector<std::uint8_t> block;
    marlo::images::ReservePixelBlock(block, *bytes);
    for (int y = area.top; y < area.bottom; ++y) {
        CopyRow(y, area, bits, row.data());
        block.insert(block.end(), row.begin(), row.end());
    }
    // The hooks frame Create: the first runs even if Create then fails, the second only once the
    // image has its pixels.
    BeforeMakeImage(image);
    if (!image.Create(area.Width(), area.Height(), bits, std::move(block)))
        return false;
    AfterMakeImage(image);
    return true;
}
