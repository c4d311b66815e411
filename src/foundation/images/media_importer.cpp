#include "foundation/images/media_importer.h"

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

namespace {

/// Truncated toward zero and held to the 32-bit range, so a long duration at a fine time scale
/// cannot wrap to a negative time.
std::int32_t TruncatedTime(double value)
{
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(std::trunc(value), kLow, kHigh));
}

std::int32_t TimeToMs(std::int32_t time, std::int32_t scale)
{
    return scale == 0 ? 0 : TruncatedTime(static_cast<double>(time) / scale * 1000.0);
}

}  // namespace

std::int32_t CZM_MediaImporter::MillisecondsToTime(std::int32_t ms) const
{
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
    width_ = width;
    height_ = height;
    depth_ = depth;
    pixels_ = std::move(pixels);
}

void CZM_MediaImporter::FreePicture()
{
    pixels_ = {};
}

bool CZM_MediaImporter::CopyPixels(std::span<std::uint8_t> buffer, const ZM_ImageRect* rect, int bits) const
{
    const ZM_ImageRect area = rect ? *rect : ZM_ImageRect {0, 0, width_, height_};
    const bool inside = area.left >= 0 && area.top >= 0 && area.right <= width_ && area.bottom <= height_;
    const auto bytes = marlo::images::ImageByteCount(area.Width(), area.Height(), bits / 8);
    const int sourceStep = depth_ / 8;
    if (!inside || (bits != 24 && bits != 32) || !bytes || buffer.size() < *bytes || !HasPixels()
        || (sourceStep != 3 && sourceStep != 4))
        return false;

    const int targetStep = bits / 8;
    std::uint8_t* out = buffer.data();
    for (int row = area.top; row < area.bottom; ++row) {
        const std::uint8_t* in
            = pixels_.data() + (static_cast<std::size_t>(row) * width_ + area.left) * sourceStep;
        for (int column = area.left; column < area.right; ++column, in += sourceStep, out += targetStep) {
            std::memcpy(out, in, 3);
            if (targetStep == 4)
                out[3] = sourceStep == 4 ? in[3] : 255;
        }
    }
    return true;
}

bool CZM_MediaImporter::MakeImage(CZM_Image& image, const ZM_ImageRect* rect, int bits) const
{
    const ZM_ImageRect area = rect ? *rect : ZM_ImageRect {0, 0, width_, height_};
    const auto bytes = marlo::images::ImageByteCount(area.Width(), area.Height(), bits / 8);
    if (!bytes)
        return false;
    std::vector<std::uint8_t> block(*bytes);
    if (!CopyPixels(block, &area, bits))
        return false;
    BeforeMakeImage(image);
    if (!image.Create(area.Width(), area.Height(), bits, std::move(block)))
        return false;
    AfterMakeImage(image);
    return true;
}
