/*
 * Keeps a picture as packed rows of 8-, 24- or 32-bit pixels and fills, composites, masks, turns
 * and resamples it. The Create overloads check depth and size before Adopt swaps in the new block,
 * so a refused call leaves the picture unchanged. Resampling is two one-dimensional passes, across
 * the rows and then down the columns, each driven by a table from BuildResampleWeights and carried
 * out by FilterLines. ResampleImage reaches it through FilterAxis, which may share the lines among
 * threads; the functions that take a range of rows let a caller divide the same passes itself.
 */
#include "foundation/images/image.h"

#include "foundation/images/image_limits.h"
#include "foundation/images/pixel_block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using marlo::images::ImageByteCount;

namespace {

bool IsKnownDepth(int bitsPerPixel)
{
    return bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
}

std::uint8_t LowByte(double value)
{
    return static_cast<std::uint8_t>(static_cast<std::int64_t>(value) & 0xFF);
}

}  // namespace

void CZM_Image::FreePixels()
{
    pixels_ = {};
    palette_ = {};
}

bool CZM_Image::LoadFile(const std::filesystem::path&)
{
    // A plain CZM_Image knows no file format; a subclass that does overrides this.
    return false;
}

void CZM_Image::Adopt(int width, int height, int bitsPerPixel, std::vector<std::uint8_t>&& pixels)
{
    // Must come before the fields are set: an override may clear the size and depth as well, as
    // the BMP class's does.
    FreePixels();
    width_ = width;
    height_ = height;
    bitsPerPixel_ = bitsPerPixel;
    pixels_ = std::move(pixels);
}

bool CZM_Image::Create(int width, int height, int bitsPerPixel)
{
    if (!IsKnownDepth(bitsPerPixel))
        return false;
    const auto bytes = ImageByteCount(width, height, bitsPerPixel / 8);
    if (!bytes)
        return false;
    std::vector<std::uint8_t> block;
    marlo::images::ReservePixelBlock(block, *bytes);
    // resize fills with zeros, so the new picture is black, and fully clear at 32 bits.
    block.resize(*bytes);
    Adopt(width, height, bitsPerPixel, std::move(block));
    return true;
}

bool CZM_Image::Create(int width, int height, int bitsPerPixel, std::span<const std::uint8_t> pixels)
{
    if (!IsKnownDepth(bitsPerPixel))
        return false;
    const auto bytes = ImageByteCount(width, height, bitsPerPixel / 8);
    // A longer span is accepted and its tail ignored, unlike in the overload below, which keeps
    // the caller's block whole and so needs the exact length.
    if (!bytes || pixels.size() < *bytes)
        return false;
    // The copy is made before Adopt frees anything, so the span may point into this picture's own
    // pixels.
    Adopt(width, height, bitsPerPixel, std::vector<std::uint8_t>(pixels.begin(), pixels.begin() + *bytes));
    return true;
}

bool CZM_Image::Create(int width, int height, int bitsPerPixel, std::vector<std::uint8_t>&& pixels)
{
    if (!IsKnownDepth(bitsPerPixel))
        return false;
    const auto bytes = ImageByteCount(width, height, bitsPerPixel / 8);
    // On refusal the vector has not been moved from, and the caller still has its contents.
    if (!bytes || pixels.size() != *bytes)
        return false;
    Adopt(width, height, bitsPerPixel, std::move(pixels));
    return true;
}

void CZM_Image::CopyFrom(const CZM_Image& other)
{
    if (&other == this)
        return;
    // Size, depth, pixels and resolution are taken over; the palette ends up empty, because Adopt
    // clears it.
    Adopt(other.width_, other.height_, other.bitsPerPixel_, std::vector<std::uint8_t>(other.pixels_));
    xResolution_ = other.xResolution_;
    yResolution_ = other.yResolution_;
}

std::vector<std::uint8_t> CZM_Image::DetachPixels()
{
    // Width, height and depth stay as they were, so until the next Create the picture has a size
    // but no pixels.
    return std::exchange(pixels_, {});
}

bool CZM_Image::GetPixel(int x, int y, std::uint32_t& packed) const
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || !HasData())
        return false;
    const std::uint8_t* p = pixels_.data() + (static_cast<std::size_t>(y) * width_ + x) * GetBytesPerPixel();
    if (bitsPerPixel_ == 8) {
        packed = p[0] | p[0] << 8 | p[0] << 16 | 0xFF000000u;
        return true;
    }
    // Red goes into the low byte: R 1, G 2, B 3 give 0xFF030201. The top byte is 255 even for a
    // 32-bit pixel, whose stored alpha is not reported.
    packed = p[0] | p[1] << 8 | p[2] << 16 | 0xFF000000u;
    return true;
}

void CZM_Image::Fill(std::uint32_t packedBgr)
{
    if (bitsPerPixel_ != 24 && bitsPerPixel_ != 32)
        return;
    // Laid out in the order of a stored pixel. At 32 bits all four bytes are copied, so filling
    // also makes the picture opaque; at 24 bits the last is left out.
    const std::uint8_t colour[4]
        = {static_cast<std::uint8_t>(packedBgr & 0xFF), static_cast<std::uint8_t>(packedBgr >> 8 & 0xFF),
           static_cast<std::uint8_t>(packedBgr >> 16 & 0xFF), 255};
    const int step = GetBytesPerPixel();
    for (std::size_t i = 0; i + step <= pixels_.size(); i += step)
        std::memcpy(&pixels_[i], colour, step);
}

void CZM_Image::FillAlpha(double opacity)
{
    if (bitsPerPixel_ != 32)
        return;
    const std::uint8_t alpha = LowByte(opacity * 255.0);
    for (std::size_t i = 3; i < pixels_.size(); i += 4)
        pixels_[i] = alpha;
}

bool CZM_Image::Resize(int newWidth, int newHeight, bool keepAspect)
{
    if (!HasData())
        return false;
    const auto [width, height] = FittedSize(newWidth, newHeight, keepAspect);
    if (width == width_ && height == height_)
        return true;
    // Made before any member changes, so a refused size leaves the picture whole.
    std::vector<std::uint8_t> resampled = Resampled(width, height);
    if (resampled.empty())
        return false;
    // Adopt empties the palette, so it is set aside and put back afterwards.
    std::vector<std::uint32_t> palette = std::move(palette_);
    Adopt(width, height, bitsPerPixel_, std::move(resampled));
    palette_ = std::move(palette);
    return true;
}

std::pair<int, int> CZM_Image::FittedSize(int newWidth, int newHeight, bool keepAspect) const
{
    return FittedImageSize(width_, height_, newWidth, newHeight, keepAspect);
}

std::pair<int, int> FittedImageSize(int width, int height, int newWidth, int newHeight, bool keepAspect)
{
    // The source's sides are divisors below, so neither may be 0. Without keepAspect the requested
    // size is returned untouched.
    if (keepAspect) {
        // A sliver keeps one pixel across: a 1000 x 1 strip fitted to a small box is a line of
        // the box's width, not nothing.
        const int fitted = static_cast<int>(static_cast<double>(newWidth) * height / width);
        // Fitting 1000 x 500 into 300 x 100 gives a fitted height of 150, which is too tall, so
        // the height rules and the result is 200 x 100. Into 300 x 200 the 150 fits, and the
        // result is 300 x 150.
        if (fitted > newHeight)
            newWidth = std::max(1, static_cast<int>(newHeight * (static_cast<double>(width) / height)));
        else
            newHeight = std::max(1, fitted);
    }
    return {newWidth, newHeight};
}

// An empty result means a refused size, but also a size equal to the present one, so callers
// compare the sizes first.
std::vector<std::uint8_t> CZM_Image::Resampled(int newWidth, int newHeight) const
{
    if (!ImageByteCount(newWidth, newHeight, GetBytesPerPixel()))
        return {};
    return ResampleImage(pixels_, width_, height_, newWidth, newHeight, bitsPerPixel_);
}

bool CZM_Image::ExceedsInches(double limitInches) const
{
    return ImageExceedsInches(width_, height_, xResolution_, yResolution_, limitInches);
}

bool ImageExceedsInches(int width, int height, int xResolution, int yResolution, double limitInches)
{
    // A resolution of 0 or less counts as 1 dot per inch, which avoids a division by zero and
    // makes such a picture as many inches long as it has pixels. At 300 dpi, 3000 pixels are 10
    // inches, and a limit of exactly 10 is not exceeded.
    const double inchesWide = width / static_cast<double>(std::max(1, xResolution));
    const double inchesHigh = height / static_cast<double>(std::max(1, yResolution));
    return inchesWide > limitInches || inchesHigh > limitInches;
}

bool CZM_Image::ShrinkToInches(double limitInches, int dpi)
{
    if (!ExceedsInches(limitInches))
        return true;
    // The box is in pixels: 10 inches at 150 dpi give a square of 1500. The recorded resolution
    // stays as it was, since dpi serves only to size the box.
    const int side = static_cast<int>(limitInches * dpi);
    return Resize(side, side, true);
}

bool CZM_Image::CopyShrunkToInches(double limitInches, int dpi, CZM_Image& out) const
{
    if (!HasData() || &out == this)
        return false;
    // ExceedsInches is not asked here, so the picture is fitted to the square whatever its size in
    // inches.
    const int side = static_cast<int>(limitInches * dpi);
    const auto [width, height] = FittedSize(side, side, true);
    if (width == width_ && height == height_) {
        // Few pixels said to be many inches already fill the square: the copy is the picture.
        out.CopyFrom(*this);
        return true;
    }
    std::vector<std::uint8_t> resampled = Resampled(width, height);
    if (resampled.empty())
        return false;
    out.Adopt(width, height, bitsPerPixel_, std::move(resampled));
    // Adopt sets no resolution, so it has to be carried over separately.
    out.SetResolution(xResolution_, yResolution_);
    return true;
}

bool CZM_Image::DrawImage(const CZM_Image& source, const ZM_ImageRect& rect, double opacity)
{
    const bool depthsFit = (source.bitsPerPixel_ == 24 || source.bitsPerPixel_ == 32)
        && (bitsPerPixel_ == 24 || bitsPerPixel_ == 32);
    if (!depthsFit || !HasData() || !source.HasData() || rect.Width() <= 0 || rect.Height() <= 0)
        return false;
    // Keeps the products passed to LowByte within 0 to 255, where it cannot wrap.
    opacity = std::clamp(opacity, 0.0, 1.0);

    // The composited picture: the source itself, or the source resampled to the rectangle (made
    // from the source's own pixels: a large picture drawn small is never copied whole first).
    CZM_Image resized;
    const CZM_Image* drawn = &source;
    // If the resampling is refused, drawn stays the source, which is then painted at its own size
    // from the rectangle's top left corner.
    if (source.width_ != rect.Width() || source.height_ != rect.Height()) {
        std::vector<std::uint8_t> resampled = source.Resampled(rect.Width(), rect.Height());
        if (!resampled.empty()
            && resized.Create(rect.Width(), rect.Height(), source.bitsPerPixel_, std::move(resampled)))
            drawn = &resized;
    }

    // Clips the drawn picture to this one, in the drawn picture's coordinates: a left of -20 skips
    // its first 20 columns, and a left of 70 on a target 100 wide stops before column 30. When
    // nothing is left to draw, the call still succeeds.
    const int firstColumn = std::max(0, -rect.left);
    const int firstRow = std::max(0, -rect.top);
    const int endColumn = std::min(drawn->width_, width_ - rect.left);
    const int endRow = std::min(drawn->height_, height_ - rect.top);
    if (firstColumn >= endColumn || firstRow >= endRow)
        return true;

    const int sourceStep = drawn->GetBytesPerPixel();
    const int targetStep = GetBytesPerPixel();
    const std::uint8_t globalAlpha = LowByte(255.0 * opacity);
    for (int row = firstRow; row < endRow; ++row) {
        const std::uint8_t* s = drawn->pixels_.data()
            + (static_cast<std::size_t>(row) * drawn->width_ + firstColumn) * sourceStep;
        std::uint8_t* d = pixels_.data()
            + (static_cast<std::size_t>(row + rect.top) * width_ + rect.left + firstColumn) * targetStep;
        for (int column = firstColumn; column < endColumn; ++column, s += sourceStep, d += targetStep) {
            // A 32-bit source scales each pixel's own alpha by the opacity; a 24-bit one has the
            // same alpha everywhere.
            const unsigned a = sourceStep == 4 ? LowByte(s[3] * opacity) : globalAlpha;
            // A weighted mean in whole numbers: source 200 over 100 with an alpha of 128 gives
            // (25600 + 12700) / 255 = 150. A 32-bit target's own alpha is left alone.
            for (int c = 0; c < 3; ++c)
                d[c] = static_cast<std::uint8_t>((s[c] * a + d[c] * (255 - a)) / 255);
        }
    }
    return true;
}

bool CZM_Image::CopyRectConverted(int bitsPerPixel, CZM_Image& destination, const ZM_ImageRect* rect,
                                  int threshold) const
{
    const ZM_ImageRect region = rect ? *rect : ZM_ImageRect {0, 0, width_, height_};
    // The region is never clipped: one that reaches past an edge is refused, which keeps the row
    // pointers below inside the block.
    const bool inside
        = region.left >= 0 && region.top >= 0 && region.right <= width_ && region.bottom <= height_;
    if (!inside || !HasData() || (bitsPerPixel_ != 24 && bitsPerPixel_ != 32) || &destination == this)
        return false;
    // An opaque picture masks nothing: every byte 0.
    if (bitsPerPixel_ == 24 || !IsKnownDepth(bitsPerPixel))
        return destination.Create(region.Width(), region.Height(), bitsPerPixel);

    // Each row is made in a small buffer and appended to a block reserved whole, which is never
    // zero-filled first.
    const auto bytes = ImageByteCount(region.Width(), region.Height(), bitsPerPixel / 8);
    if (!bytes)
        return false;
    const int step = bitsPerPixel / 8;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(region.Width()) * step);
    std::vector<std::uint8_t> block;
    marlo::images::ReservePixelBlock(block, *bytes);
    // Turns opacity into a mask level and raises those above the threshold to 255. With a
    // threshold of 100, alpha 200 gives 55 and stays, while alpha 100 gives 155 and becomes 255; a
    // threshold of 255 leaves each level as it is.
    const auto masked = [threshold](std::uint8_t alpha) {
        const int level = 255 - alpha;
        return static_cast<std::uint8_t>(level > threshold ? 255 : level);
    };
    for (int row = region.top; row < region.bottom; ++row) {
        // The factor of 4 holds because only 32-bit pictures get this far.
        const std::uint8_t* s = pixels_.data() + (static_cast<std::size_t>(row) * width_ + region.left) * 4;
        std::uint8_t* d = line.data();
        if (step == 1) {  // a trace's mask: the loop the compiler can widen
            for (int column = 0; column < region.Width(); ++column)
                d[column] = masked(s[static_cast<std::size_t>(column) * 4 + 3]);
        } else {
            for (int column = region.left; column < region.right; ++column, s += 4) {
                const std::uint8_t v = masked(s[3]);
                // The level goes into each byte of the target pixel, the alpha of a 32-bit one
                // included.
                for (int k = 0; k < step; ++k)
                    *d++ = v;
            }
        }
        block.insert(block.end(), line.begin(), line.end());
    }
    return destination.Create(region.Width(), region.Height(), bitsPerPixel, std::move(block));
}

bool CZM_Image::CopyToBuffer(CZM_Image& destination, int x, int y) const
{
    // Nothing is clipped or converted: the whole picture must fit and the depths must match, which
    // is what lets each row be a single memcpy. A picture 10 wide placed at x 5 needs a
    // destination at least 15 wide.
    const bool fits
        = x >= 0 && y >= 0 && x + width_ <= destination.width_ && y + height_ <= destination.height_;
    if (!fits || bitsPerPixel_ != destination.bitsPerPixel_ || !HasData() || !destination.HasData()
        || &destination == this)
        return false;
    const std::size_t rowBytes = GetRowBytes();
    for (int row = 0; row < height_; ++row) {
        std::memcpy(destination.pixels_.data() + static_cast<std::size_t>(y + row) * destination.GetRowBytes()
                        + static_cast<std::size_t>(x) * GetBytesPerPixel(),
                    pixels_.data() + row * rowBytes, rowBytes);
    }
    return true;
}

void OrientPixels(std::vector<std::uint8_t>& pixels, int& width, int& height, int bytesPerPixel,
                  int orientation)
{
    // The numbering is that of the Exif orientation tag. 1 is upright, and values outside 2 to 8
    // change nothing.
    const int o = orientation;
    if (o <= 1 || o > 8)
        return;
    const int w = width;
    const int h = height;
    const bool turned = o >= 5;  // the sides swap
    const int outW = turned ? h : w;
    const int outH = turned ? w : h;
    const auto step = static_cast<std::size_t>(bytesPerPixel);
    // A second block is needed because a pixel's new place may still hold one that has yet to be
    // read. pixels must hold width × height × bytesPerPixel bytes on entry.
    std::vector<std::uint8_t> out(pixels.size());
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            // The stored pixel that is seen at (x, y).
            int sx = x;
            int sy = y;
            // With 6, a stored 3 x 2 picture becomes 2 x 3, and its pixel (0, 0) is read from
            // stored (0, 1), the bottom left corner: a quarter turn clockwise.
            switch (o) {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            default:  // 8
                sx = w - 1 - y, sy = x;
                break;
            }
            std::memcpy(&out[(static_cast<std::size_t>(y) * outW + x) * step],
                        &pixels[(static_cast<std::size_t>(sy) * w + sx) * step], step);
        }
    }
    pixels = std::move(out);
    width = outW;
    height = outH;
}

// Builds a triangular filter: for each output sample, the range of inputs it draws on and their
// weights. ratio is the output size over the input size and must be above 0.
std::vector<ZM_ResampleWeights> BuildResampleWeights(int outputs, int inputs, double ratio)
{
    double width = 1.0;
    double factor = 1.0;
    // When shrinking, the triangle is widened so that the inputs between two outputs still count.
    // When enlarging it stays one sample wide on each side, which is linear interpolation.
    if (ratio < 1.0) {
        width = 1.0 / ratio;
        factor = ratio;
    }
    const int window = 2 * static_cast<int>(std::ceil(width)) + 1;

    std::vector<ZM_ResampleWeights> table(outputs);
    for (int u = 0; u < outputs; ++u) {
        // Shrinking 4 samples to 2 has a ratio of 0.5 and a width of 2. Output 1 is then centred
        // on input 2, its range is 0 to 3, and its weights are 0, 0.25, 0.5 and 0.25.
        const double centre = u / ratio;
        ZM_ResampleWeights& entry = table[u];
        entry.first = std::max(0, static_cast<int>(std::floor(centre - width)));
        entry.last = std::min(static_cast<int>(std::ceil(centre + width)), inputs - 1);
        // Rounding both ends outwards can take in one input too many. At a ratio of 2, output 3
        // has its centre at 1.5 and a range of 0 to 3, against a window of 3. The end dropped lies
        // at least a full width from the centre, where the weight is 0.
        if (entry.last - entry.first >= window) {
            if (entry.first < (inputs - 1) / 2)
                ++entry.first;
            else
                --entry.last;
        }
        double sum = 0.0;
        for (int i = entry.first; i <= entry.last; ++i) {
            const double t = std::fabs(factor * (centre - i));
            const double weight = t < 1.0 ? (1.0 - t) * factor : 0.0;
            entry.weights.push_back(weight);
            sum += weight;
        }
        // Makes the weights add up to 1, so an even area keeps its value even at the edges, where
        // part of the triangle falls outside the picture.
        if (sum > 0.0) {
            for (double& weight : entry.weights)
                weight /= sum;
        }
    }
    return table;
}

namespace {

/// Where one axis's samples lie: `lines` lines of samples `stride` pixels apart within a line and
/// `lineStep` pixels apart from line to line.
struct AxisLayout {
    std::size_t sourceStride;
    std::size_t sourceLineStep;
    std::size_t targetStride;
    std::size_t targetLineStep;
};

/// Writes a filtered sample: its sum rounded and kept within a byte.
std::uint8_t RoundedSample(double sum)
{
    return static_cast<std::uint8_t>(std::clamp(static_cast<int>(sum + 0.5), 0, 255));
}

#if defined(__SSE2__)
/// A pixel's four samples at `at` as two pairs of doubles.
inline void WidenPixel(const std::uint8_t* at, __m128d& low, __m128d& high)
{
    std::int32_t packed;
    // Copied through memcpy because a pixel's address need not be aligned for a 32-bit read.
    std::memcpy(&packed, at, sizeof packed);
    const __m128i zero = _mm_setzero_si128();
    // Interleaving with zeros twice widens the four bytes to 32-bit integers. The conversion to
    // double reads just the lower two, so the shuffle brings the upper two down for the second
    // call.
    const __m128i samples = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(packed), zero), zero);
    low = _mm_cvtepi32_pd(samples);
    high = _mm_cvtepi32_pd(_mm_shuffle_epi32(samples, 0xEE));
}
#endif

// Filters `Lines` neighbouring lines through every entry of the table. The lines share their
// weights, so each weight is read once for all of them, and their sums are separate chains the
// processor adds side by side, where a single line waits on each addition in turn. Each sum is
// still its channel's products added in tap order.
template <int Channels, int Lines>
void FilterLineGroup(const std::uint8_t* in, std::uint8_t* out, std::span<const ZM_ResampleWeights> table,
                     const AxisLayout& layout)
{
    // The layout counts in pixels and the pointers in bytes, hence the channel factor.
    const std::size_t step = layout.sourceStride * Channels;
    const std::size_t inLine = layout.sourceLineStep * Channels;
    const std::size_t outLine = layout.targetLineStep * Channels;
    for (const ZM_ResampleWeights& entry : table) {
        // Each entry starts again from the line's beginning, since neighbouring entries may share
        // inputs.
        const std::uint8_t* tap = in + entry.first * step;
#if defined(__SSE2__)
        if constexpr (Channels == 4) {
            // Two channels to an instruction: the same products and sums, side by side.
            __m128d low[Lines];
            __m128d high[Lines];
#pragma GCC unroll 4
            for (int line = 0; line < Lines; ++line)
                low[line] = high[line] = _mm_setzero_pd();
            for (const double weight : entry.weights) {
                const __m128d w = _mm_set1_pd(weight);
#pragma GCC unroll 4
                for (int line = 0; line < Lines; ++line) {
                    __m128d a;
                    __m128d b;
                    WidenPixel(tap + line * inLine, a, b);
                    low[line] = _mm_add_pd(low[line], _mm_mul_pd(w, a));
                    high[line] = _mm_add_pd(high[line], _mm_mul_pd(w, b));
                }
                tap += step;
            }
#pragma GCC unroll 4
            for (int line = 0; line < Lines; ++line) {
                double sum[4];
                _mm_storeu_pd(sum, low[line]);
                _mm_storeu_pd(sum + 2, high[line]);
                for (int c = 0; c < 4; ++c)
                    out[line * outLine + c] = RoundedSample(sum[c]);
            }
            out += layout.targetStride * Channels;
            continue;
        }
#endif
        // Serves one and three channels, and four as well where SSE2 is not available.
        double sum[Lines][Channels] = {};
        for (const double weight : entry.weights) {
#pragma GCC unroll 4
            for (int line = 0; line < Lines; ++line) {
#pragma GCC unroll 4
                for (int c = 0; c < Channels; ++c)
                    sum[line][c] += weight * tap[line * inLine + c];
            }
            tap += step;
        }
        for (int line = 0; line < Lines; ++line) {
            for (int c = 0; c < Channels; ++c)
                out[line * outLine + c] = RoundedSample(sum[line][c]);
        }
        out += layout.targetStride * Channels;
    }
}

// Filters lines [first, last) of one axis. Each channel's sum runs over the taps in order, so the
// result does not depend on how the lines are shared out or grouped. The channel count is a
// constant of each instance, which lets the compiler keep a pixel's sums side by side in
// registers; the sums are the same, operation for operation.
template <int Channels>
void FilterLinesOf(const std::uint8_t* source, std::uint8_t* target, int first, int last,
                   std::span<const ZM_ResampleWeights> table, const AxisLayout& layout)
{
    // Four lines of four channels are sixteen sums, which still fit the registers. Only lines side
    // by side (the columns filtered down) are grouped: their taps share the cache lines. Rows
    // filtered across each run through memory of their own, and grouped they were no faster.
    constexpr int kGroup = 4;
    const auto in = [&](int line) { return source + line * layout.sourceLineStep * Channels; };
    const auto out = [&](int line) { return target + line * layout.targetLineStep * Channels; };
    // Groups of four run while at least four lines remain, and the second loop takes what is left.
    // When neighbouring lines are more than one pixel apart in the source, the second loop does
    // them all.
    int line = first;
    for (; layout.sourceLineStep == 1 && last - line >= kGroup; line += kGroup)
        FilterLineGroup<Channels, kGroup>(in(line), out(line), table, layout);
    for (; line < last; ++line)
        FilterLineGroup<Channels, 1>(in(line), out(line), table, layout);
}

void FilterLines(const std::uint8_t* source, std::uint8_t* target, int first, int last, int channels,
                 std::span<const ZM_ResampleWeights> table, const AxisLayout& layout)
{
    switch (channels) {  // the depths a picture may have: 8, 24 and 32 bits
    case 1:
        return FilterLinesOf<1>(source, target, first, last, table, layout);
    case 3:
        return FilterLinesOf<3>(source, target, first, last, table, layout);
    default:
        return FilterLinesOf<4>(source, target, first, last, table, layout);
    }
}

/// Filters one axis, its lines shared among a few threads when there are enough samples to pay for
/// them: the display copy of a 15-megapixel scan is made while the user waits for the import.
void FilterAxis(const std::uint8_t* source, std::uint8_t* target, int lines, int channels,
                const std::vector<ZM_ResampleWeights>& table, const AxisLayout& layout)
{
    // The work is counted in products, that is taps × lines × channels, with one thread for each
    // full 4 Mi of them: 10 Mi give two threads. The result lies between 1 and the smaller of 4
    // and the processor's thread count, which the library may report as 0.
    constexpr std::size_t kSamplesPerThread = std::size_t {4} << 20;
    constexpr unsigned kMostThreads = 4;
    std::size_t taps = 0;
    for (const ZM_ResampleWeights& entry : table)
        taps += entry.weights.size();
    const std::size_t samples = taps * static_cast<std::size_t>(lines) * channels;
    const unsigned threads = static_cast<unsigned>(
        std::clamp<std::size_t>(samples / kSamplesPerThread, 1,
                                std::min(kMostThreads, std::max(1u, std::thread::hardware_concurrency()))));
    if (threads == 1 || lines < static_cast<int>(threads)) {
        FilterLines(source, target, 0, lines, channels, table, layout);
        return;
    }
    // A jthread joins when it is destroyed, so the bands are finished before this function
    // returns. The lambdas rely on that, as they refer to table, layout and the locals behind
    // bandStart.
    std::vector<std::jthread> helpers;
    helpers.reserve(threads - 1);
    // Neighbouring bands share a boundary, so no line is missed or filtered twice: 10 lines among
    // 3 threads split at 0, 3, 6 and 10. The product is taken in long long so that it cannot
    // overflow an int.
    const auto bandStart
        = [&](unsigned band) { return static_cast<int>(static_cast<long long>(lines) * band / threads); };
    for (unsigned band = 1; band < threads; ++band) {
        try {
            helpers.emplace_back([=, &table, &layout] {
                FilterLines(source, target, bandStart(band), bandStart(band + 1), channels, table, layout);
            });
        } catch (const std::system_error&) {
            // No more threads to be had: this one filters the bands left.
            FilterLines(source, target, bandStart(band), lines, channels, table, layout);
            break;
        }
    }
    // The calling thread filters band 0 itself, which is why there is one helper fewer than
    // threads.
    FilterLines(source, target, 0, bandStart(1), channels, table, layout);
}

}  // namespace

namespace {

// Each row is a line: its samples are one pixel apart, and the next row starts a full width
// further on, by the source's width when reading and the target's when writing.
AxisLayout AcrossRows(int sourceWidth, int targetWidth)
{
    return {1, static_cast<std::size_t>(sourceWidth), 1, static_cast<std::size_t>(targetWidth)};
}

// Each column is a line: its samples are a row apart and the next column is one pixel away, the
// layout FilterLinesOf filters in groups.
AxisLayout DownColumns(int width)
{
    return {static_cast<std::size_t>(width), 1, static_cast<std::size_t>(width), 1};
}

}  // namespace

std::vector<std::uint8_t> ResampleImage(std::span<const std::uint8_t> source, int sourceWidth,
                                        int sourceHeight, int targetWidth, int targetHeight, int bitsPerPixel)
{
    const int channels = bitsPerPixel / 8;
    // Equal sizes give an empty result, as a refusal does; the caller already has those pixels.
    if (sourceWidth == targetWidth && sourceHeight == targetHeight)
        return {};
    const auto sourceBytes = ImageByteCount(sourceWidth, sourceHeight, channels);
    // The picture between the passes has the new width and the old height: 4000 x 3000 shrunk to
    // 1000 x 750 passes through 1000 x 3000. Its size is checked separately because it can exceed
    // both the source and the result.
    const auto middleBytes = ImageByteCount(targetWidth, sourceHeight, channels);
    if (!IsKnownDepth(bitsPerPixel) || !sourceBytes || !middleBytes
        || !ImageByteCount(targetWidth, targetHeight, channels) || source.size() < *sourceBytes)
        return {};

    std::vector<std::uint8_t> middle(*middleBytes);
    if (targetWidth == sourceWidth) {
        std::copy_n(source.data(), *middleBytes, middle.data());
    } else {
        FilterAxis(source.data(), middle.data(), sourceHeight, channels,
                   AcrossWeights(sourceWidth, targetWidth), AcrossRows(sourceWidth, targetWidth));
    }
    // With the height unchanged, the first pass has already made the result.
    if (targetHeight == sourceHeight)
        return middle;
    return ResampleDown(middle, targetWidth, sourceHeight, targetHeight, channels);
}

std::vector<ZM_ResampleWeights> AcrossWeights(int sourceWidth, int targetWidth)
{
    return BuildResampleWeights(targetWidth, sourceWidth, static_cast<double>(targetWidth) / sourceWidth);
}

void ResampleRowsAcross(const std::uint8_t* source, int sourceWidth, std::uint8_t* middle, int targetWidth,
                        int firstRow, int lastRow, int channels,
                        const std::vector<ZM_ResampleWeights>& across)
{
    // source and middle point to row 0 of their whole pictures, not to firstRow. A call writes
    // only rows firstRow up to but not including lastRow, so separate ranges can be filtered at
    // the same time with one shared table.
    FilterLines(source, middle, firstRow, lastRow, channels, across, AcrossRows(sourceWidth, targetWidth));
}

std::vector<ZM_ResampleWeights> DownWeights(int sourceHeight, int targetHeight)
{
    return BuildResampleWeights(targetHeight, sourceHeight, static_cast<double>(targetHeight) / sourceHeight);
}

std::vector<std::uint8_t> ResampleDown(std::span<const std::uint8_t> middle, int width, int sourceHeight,
                                       int targetHeight, int channels)
{
    // Only the result's size is checked here: middle must already hold sourceHeight rows of width
    // pixels.
    const auto targetBytes = ImageByteCount(width, targetHeight, channels);
    if (!targetBytes)
        return {};
    std::vector<std::uint8_t> result(*targetBytes);
    // The number of lines is the width, because this pass filters whole columns.
    FilterAxis(middle.data(), result.data(), width, channels, DownWeights(sourceHeight, targetHeight),
               DownColumns(width));
    return result;
}

void ResampleRowsDown(const std::uint8_t* middle, int width, std::uint8_t* target, int firstRow, int lastRow,
                      int channels, const std::vector<ZM_ResampleWeights>& down)
{
    // Every column, through the entries of these rows alone, written from the first of them.
    const std::span<const ZM_ResampleWeights> rows
        = std::span(down).subspan(firstRow, static_cast<std::size_t>(lastRow - firstRow));
    // target points to row 0 of the whole result, so the start is moved down to firstRow. The
    // entries still index rows of the whole middle picture, and the rows they draw on must be
    // filled before this call, including those outside firstRow to lastRow.
    FilterLines(middle, target + static_cast<std::size_t>(firstRow) * width * channels, 0, width, channels,
                rows, DownColumns(width));
}

bool CZM_Image::HasTransparency() const
{
    // An alpha channel alone does not count: a 32-bit picture whose alpha bytes are all 255 is
    // reported as opaque, and the scan stops at the first byte that differs.
    if (!hasAlpha_ || bitsPerPixel_ != 32)
        return false;
    for (std::size_t at = 3; at < pixels_.size(); at += 4) {
        if (pixels_[at] != 0xFF)
            return true;
    }
    return false;
}
