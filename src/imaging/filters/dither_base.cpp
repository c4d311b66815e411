/*
 * Reduces a picture region to a few grey levels by an ordered pattern, by error diffusion or by a
 * plain table lookup. RunDitherPass drives it: it checks depth and size, has Prepare pick the
 * pattern or kernel, turns the source into one grey byte per pixel, runs RunOrdered or
 * RunDiffusion over those bytes and writes the rows out. The chosen ranks and kernel stay in the
 * object between passes, so an unsupported pattern can run on an earlier choice. The error buffer
 * is a member as well, so one object must not run two passes at once.
 */
#include "imaging/filters/dither_base.h"

#include "foundation/system/in_parts.h"

#include <algorithm>
#include <array>

namespace {

// Ordered patterns as ranks, row by row (row y mod n, column x mod n): a cell is set at level k
// exactly when its rank is at most k. Corner patterns are computed.

constexpr std::uint8_t kDot2[] = {1, 4, 2, 3};
// Low ranks lie next to each other here, so a rising level grows one blob: level 3 sets the
// centre, the cell below it and the cell to its right.
constexpr std::uint8_t kDot3[] = {7, 4, 6, 5, 1, 3, 8, 2, 9};
constexpr std::uint8_t kDot4[] = {13, 5, 9, 16, 10, 1, 4, 8, 6, 2, 3, 12, 14, 11, 7, 15};
constexpr std::uint8_t kDot5[]
    = {24, 19, 11, 15, 23, 16, 8, 4, 7, 18, 12, 5, 1, 3, 10, 20, 9, 2, 6, 14, 25, 17, 13, 21, 22};
constexpr std::uint8_t kDot6[] = {34, 29, 25, 21, 17, 33, 18, 14, 9, 5,  13, 32, 22, 6,  1,  4,  12, 28,
                                  26, 10, 2,  3,  8,  24, 30, 15, 7, 11, 16, 20, 35, 19, 23, 27, 31, 36};
constexpr std::uint8_t kDot7[]
    = {46, 38, 30, 26, 34, 42, 49, 43, 23, 14, 10, 18, 22, 41, 35, 19, 7,  2,  6,  17, 33, 27, 11, 3, 1,
       5,  13, 29, 31, 15, 8,  4,  9,  21, 37, 39, 24, 20, 12, 16, 25, 45, 47, 44, 36, 28, 32, 40, 48};
constexpr std::uint8_t kDot8[]
    = {61, 53, 45, 37, 41, 49, 57, 64, 58, 34, 25, 17, 21, 29, 33, 56, 50, 30, 13, 9,  5,  16,
       28, 48, 42, 22, 6,  1,  4,  12, 20, 40, 38, 18, 10, 2,  3,  8,  24, 44, 46, 26, 14, 7,
       11, 15, 32, 52, 54, 35, 31, 23, 19, 27, 36, 60, 62, 59, 51, 43, 39, 47, 55, 63};

// Here low ranks lie apart instead: level 2 sets the two cells of a diagonal, where the 2 × 2 dot
// table fills its left column at the same level.
constexpr std::uint8_t kBayer2[] = {1, 3, 4, 2};
constexpr std::uint8_t kBayer3[] = {1, 8, 4, 6, 5, 7, 3, 9, 2};
constexpr std::uint8_t kBayer4[] = {1, 13, 4, 16, 9, 5, 12, 8, 3, 15, 2, 14, 11, 7, 10, 6};
constexpr std::uint8_t kBayer5[]
    = {1, 13, 4, 16, 21, 9, 5, 12, 8, 23, 3, 15, 2, 14, 19, 11, 7, 10, 6, 25, 20, 22, 18, 24, 17};
constexpr std::uint8_t kBayer6[] = {1,  16, 7,  19, 5,  24, 12, 8,  15, 11, 30, 28, 6,  18, 2,  17, 26, 33,
                                    14, 10, 13, 9,  32, 21, 4,  29, 25, 34, 3,  36, 23, 27, 31, 20, 35, 19};
constexpr std::uint8_t kBayer7[]
    = {1,  33, 6,  41, 10, 39, 16, 26, 17, 30, 21, 42, 25, 45, 5,  40, 2,  34, 9,  38, 15, 29, 20, 27, 18,
       43, 24, 47, 8,  37, 7,  36, 3,  35, 14, 32, 23, 31, 22, 28, 19, 49, 13, 44, 12, 46, 11, 48, 4};
constexpr std::uint8_t kBayer8[]
    = {1,  31, 4,  34, 53, 45, 62, 49, 21, 5,  24, 8,  55, 54, 57, 64, 3,  33, 2,  32, 11, 48,
       37, 47, 23, 7,  22, 6,  27, 14, 62, 60, 50, 56, 10, 36, 9,  35, 17, 40, 41, 63, 26, 13,
       25, 12, 30, 20, 52, 44, 51, 58, 16, 39, 15, 38, 43, 59, 42, 61, 29, 19, 28, 18};

// In the 45-degree tables the lower half repeats the upper half shifted sideways by half a row, so
// each rank occurs twice: 16 cells hold ranks 1..8, and level 8 already sets them all. An edit has
// to change both copies, and the halved level count in SelectPattern depends on this.
constexpr std::uint8_t k45Degree4[] = {8, 4, 1, 7, 3, 6, 5, 2, 1, 7, 8, 4, 5, 2, 3, 6};
constexpr std::uint8_t k45Degree6[] = {18, 14, 6,  1,  11, 17, 13, 5, 9,  8,  2, 12, 4,  10, 16, 15, 7,  3,
                                       1,  11, 17, 18, 14, 6,  8,  2, 12, 13, 5, 9,  15, 7,  3,  4,  10, 16};
constexpr std::uint8_t k45Degree8[]
    = {32, 28, 20, 8,  1,  15, 25, 31, 27, 19, 7,  12, 11, 2,  16, 26, 18, 6,  13, 23, 22, 10,
       3,  17, 5,  14, 24, 30, 29, 21, 9,  4,  1,  15, 25, 31, 32, 28, 20, 8,  11, 2,  16, 26,
       27, 19, 7,  12, 22, 10, 3,  17, 18, 6,  13, 23, 29, 21, 9,  4,  5,  14, 24, 30};
constexpr std::uint8_t k45Degree10[]
    = {50, 46, 38, 26, 10, 1,  19, 33, 43, 49, 45, 37, 25, 9,  15, 14, 2,  20, 34, 44, 36, 24, 8,  16, 30,
       29, 13, 3,  21, 35, 23, 7,  17, 31, 41, 40, 28, 12, 4,  22, 6,  18, 32, 42, 48, 47, 39, 27, 11, 5,
       1,  19, 33, 43, 49, 50, 46, 38, 26, 10, 14, 2,  20, 34, 44, 45, 37, 25, 9,  15, 29, 13, 3,  21, 35,
       36, 24, 8,  16, 30, 40, 28, 12, 4,  22, 23, 7,  17, 31, 41, 47, 39, 27, 11, 5,  6,  18, 32, 42, 48};

// An empty span means that no table exists for the pair, which includes pattern 2, whose ranks
// SelectPattern computes. The dot and Bayer lists start at side 2, hence the index size − 2. The
// spans view static arrays, so they stay valid for as long as an object keeps them.
std::span<const std::uint8_t> RankTable(int pattern, int size)
{
    static constexpr std::span<const std::uint8_t> dot[] = {kDot2, kDot3, kDot4, kDot5, kDot6, kDot7, kDot8};
    static constexpr std::span<const std::uint8_t> bayer[]
        = {kBayer2, kBayer3, kBayer4, kBayer5, kBayer6, kBayer7, kBayer8};
    if ((pattern == 0 || pattern == 1) && size >= 2 && size <= 8) {
        return (pattern == 0 ? dot : bayer)[size - 2];
    }
    if (pattern == 3) {
        switch (size) {
        case 4:
            return k45Degree4;
        case 6:
            return k45Degree6;
        case 8:
            return k45Degree8;
        case 10:
            return k45Degree10;
        default:
            break;
        }
    }
    return {};
}

// Error kernels in their published weights: Floyd–Steinberg in sixteenths, Jarvis–Judice–Ninke in
// forty-eighths, Stucki in forty-seconds.
template <std::size_t N> constexpr std::array<double, 5> Scaled(const int (&row)[N], double divisor)
{
    // Zero-filled, so a row with fewer than five weights is padded: {7} over 16 becomes 0.4375
    // followed by four zeros.
    std::array<double, 5> out {};
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = row[i] / divisor;
    }
    return out;
}

}  // namespace

void CZM_ImageFilterDitherBase::SelectPattern()
{
    if (pattern_ == 2 && patternSize_ >= 2 && patternSize_ <= 8) {
        // Corner: cells numbered 1..n² by x + y, then by x.
        const int n = patternSize_;
        cornerRanks_.assign(static_cast<std::size_t>(n) * n, 0);
        int rank = 1;
        // Walks the diagonals x + y = sum, with x limited so that both coordinates stay below n.
        // For n = 3 the rows come out as 1 3 6, 2 5 8 and 4 7 9. The highest rank is 64, at n = 8,
        // which fits a byte.
        for (int sum = 0; sum <= 2 * (n - 1); ++sum) {
            for (int x = std::max(0, sum - (n - 1)); x <= std::min(sum, n - 1); ++x) {
                cornerRanks_[static_cast<std::size_t>((sum - x) * n + x)] = static_cast<std::uint8_t>(rank++);
            }
        }
        // A view into the member vector, so it has to be set after the assign above, which may
        // move the storage. Changing cornerRanks_ elsewhere would alter or invalidate the chosen
        // pattern.
        ranks_ = cornerRanks_;
        ranksSide_ = n;
        patternLevels_ = n * n + 1;
        dot7Exception_ = false;
        return;
    }
    const std::span<const std::uint8_t> table = RankTable(pattern_, patternSize_);
    // Leaves before any field is touched, so ranks, side and level count still describe one and
    // the same earlier pattern; a mix of old and new would make PatternCell index wrongly.
    if (table.empty()) {
        return;
    }
    ranks_ = table;
    ranksSide_ = patternSize_;
    // One level more than there are distinct ranks, because level 0 sets no cell: 8 × 8 Bayer has
    // 65 levels, 8 × 8 at 45 degrees has 64 / 2 + 1 = 33.
    patternLevels_ = pattern_ == 3 ? patternSize_ * patternSize_ / 2 + 1 : patternSize_ * patternSize_ + 1;
    dot7Exception_ = pattern_ == 0 && patternSize_ == 7;
}

void CZM_ImageFilterDitherBase::Prepare()
{
    // Static because kernel_ keeps a pointer to one of these after the call. The weights of each
    // kernel add up to 1, so inside the picture the whole error is handed on. The empty third row
    // here is not read, as ymax is 1.
    static const ErrorKernel floyd {-1, 1, 1, {Scaled({7}, 16), Scaled({3, 5, 1}, 16), {}}};
    static const ErrorKernel jarvis {
        -2, 2, 2, {Scaled({7, 5}, 48), Scaled({3, 5, 7, 5, 3}, 48), Scaled({1, 3, 5, 3, 1}, 48)}};
    static const ErrorKernel stucki {
        -2, 2, 2, {Scaled({8, 4}, 42), Scaled({2, 4, 8, 4, 2}, 42), Scaled({1, 2, 4, 2, 1}, 42)}};
    // The type is an unchecked int; an unknown one changes nothing and may leave an older kernel
    // or pattern in place, which is why RunDitherPass tests the type again.
    switch (static_cast<CZM_DitherType>(ditherType_)) {
    case CZM_DitherType::Ordered:
        SelectPattern();
        break;
    case CZM_DitherType::FloydSteinberg:
        kernel_ = &floyd;
        break;
    case CZM_DitherType::JarvisJudiceNinke:
        kernel_ = &jarvis;
        break;
    case CZM_DitherType::Stucki:
        kernel_ = &stucki;
        break;
    default:
        break;
    }
}

bool CZM_ImageFilterDitherBase::PatternCell(int level, int i, int j) const
{
    if (ranks_.empty() || i < 0 || j < 0 || i >= ranksSide_ || j >= ranksSide_) {
        return false;
    }
    // The one irregular cell: in the 7 × 7 dot, row 5 column 5 (rank 25) drops out at 28..30.
    if (dot7Exception_ && i == 5 && j == 5 && level >= 28 && level <= 30) {
        return false;
    }
    // Here i is the column and j the row. Ranks start at 1, so level 0 sets nothing, and a cell
    // once set stays set at higher levels, apart from the exception above.
    return ranks_[static_cast<std::size_t>(j * ranksSide_ + i)] <= level;
}

std::optional<ZM_ImageRect> ResolveFilterRegion(const CZM_Image& source, const CZM_Image& destination,
                                                const ZM_FilterRegion& region)
{
    // Right and bottom are exclusive. In a 100 × 80 source, a region from (−10, 20) to (50, 200)
    // is clipped to (0, 20)–(50, 80), and the destination must then be 50 × 60, the clipped size
    // and not the requested one.
    ZM_ImageRect rect {0, 0, source.GetWidth(), source.GetHeight()};
    if (region) {
        rect.left = std::max(region->left, 0);
        rect.top = std::max(region->top, 0);
        rect.right = std::min(region->right, source.GetWidth());
        rect.bottom = std::min(region->bottom, source.GetHeight());
    }
    // A region that lies outside the source or is turned inside out ends with a width or height of
    // zero or less, so this test also keeps callers from computing row pointers outside the
    // source.
    if (rect.Width() <= 0 || rect.Height() <= 0 || !source.HasData() || !destination.HasData()
        || destination.GetWidth() != rect.Width() || destination.GetHeight() != rect.Height()) {
        return std::nullopt;
    }
    return rect;
}

namespace {

/// The grey value, the mean of R, G and B, of each pixel of `Step` bytes, through the rule.
template <int Step>
void GreyOfRow(const std::uint8_t* row, int width, std::span<const std::uint8_t, 256> rule,
               std::uint8_t* target)
{
    for (int x = 0; x < width; ++x, row += Step) {
        // The three bytes add up as int, at most 765, so the mean cannot leave the table; the
        // division cuts off the fraction.
        target[x] = rule[static_cast<std::size_t>((row[0] + row[1] + row[2]) / 3)];
    }
}

/// The same for 32-bit pixels laid on white by their alpha first, as they show on the page.
void GreyOnWhiteOfRow(const std::uint8_t* row, int width, std::span<const std::uint8_t, 256> rule,
                      std::uint8_t* target)
{
    for (int x = 0; x < width; ++x, row += 4) {
        const int alpha = row[3];
        const int sum = row[0] + row[1] + row[2];
        // Mean and blend share one division by 765, with half of it added to round. Black at alpha
        // 128 gives (0 + 765 × 127 + 382) / 765 = 127. An opaque pixel is rounded too, where
        // GreyOfRow cuts off: a channel sum of 2 gives 1 here and 0 there.
        const int shown = (sum * alpha + 3 * 255 * (255 - alpha) + 3 * 255 / 2) / (3 * 255);
        target[x] = rule[static_cast<std::size_t>(shown)];
    }
}

}  // namespace

bool CZM_ImageFilterDitherBase::RunDitherPass(const CZM_Image& source, CZM_Image& destination,
                                              const ZM_FilterRegion& region,
                                              std::span<const std::uint8_t, 256> outputRule)
{
    const int inStep = source.GetBytesPerPixel();
    // Tested ahead of the region, so an unsupported depth returns true even when the destination
    // would not fit.
    if (inStep != 1 && inStep != 3 && inStep != 4) {
        return true;
    }
    const std::optional<ZM_ImageRect> rect = ResolveFilterRegion(source, destination, region);
    if (!rect) {
        return false;
    }
    const int width = rect->Width();
    const int height = rect->Height();
    const std::span<const std::uint8_t> in = source.GetPixels();
    const auto sourceRow = [&](int y) {
        return in.data() + static_cast<std::size_t>(rect->top + y) * source.GetRowBytes()
            + static_cast<std::size_t>(rect->left) * inStep;
    };
    // A destination without alpha cannot keep a see-through pixel's opacity: the pixel counts as
    // it shows on white, so a half-clear black edge is a light grey, not black.
    const int outStep = destination.GetBytesPerPixel();
    const bool onWhite = inStep == 4 && source.HasAlpha() && outStep != 4;
    // The grey value of each pixel of a region row, through a rule.
    const auto greyRow = [&](int y, std::span<const std::uint8_t, 256> rule, std::uint8_t* target) {
        const std::uint8_t* row = sourceRow(y);
        switch (inStep) {
        case 1:
            std::transform(row, row + width, target, [&rule](std::uint8_t v) { return rule[v]; });
            break;
        case 3:
            GreyOfRow<3>(row, width, rule, target);
            break;
        default:
            if (onWhite) {
                GreyOnWhiteOfRow(row, width, rule, target);
            } else {
                GreyOfRow<4>(row, width, rule, target);
            }
            break;
        }
    };
    // One row of output values into the destination, the source's opacity kept.
    std::span<std::uint8_t> pixels = destination.GetPixels();
    // The row number counts from the top of the region: the destination starts at its own row 0,
    // while sourceRow adds the region's offset when the alpha is fetched.
    const auto writeRow = [&](int y, const std::uint8_t* line) {
        std::uint8_t* target = pixels.data() + static_cast<std::size_t>(y) * destination.GetRowBytes();
        if (outStep != 3 && outStep != 4) {
            std::copy_n(line, width, target);
            return;
        }
        const std::uint8_t* alpha = inStep == 4 ? sourceRow(y) + 3 : nullptr;
        for (int x = 0; x < width; ++x) {
            target[0] = target[1] = target[2] = line[x];
            if (outStep == 4) {
                target[3] = alpha != nullptr ? alpha[static_cast<std::size_t>(x) * 4] : 255;
            }
            target += outStep;
        }
    };

    const auto type = static_cast<CZM_DitherType>(ditherType_);
    if (type != CZM_DitherType::None) {
        Prepare();
    }
    // The ranks alone do not decide, since they may remain from an earlier ordered pass; the type
    // has to agree. The range test for diffusion relies on the three kernel types having
    // consecutive enum values.
    const bool ordered = type == CZM_DitherType::Ordered && !ranks_.empty();
    const bool diffused
        = type >= CZM_DitherType::FloydSteinberg && type <= CZM_DitherType::Stucki && kernel_ != nullptr;
    if (!ordered && !diffused) {
        // No dithering, also for an unsupported pattern or an unknown type: each pixel depends on
        // itself alone, so the picture goes through a row at a time.
        // A large picture's rows are shared among a few threads.
        constexpr std::size_t kPixelsPerPart = std::size_t {2} << 20;
        const auto rows = static_cast<std::size_t>(height);
        const std::size_t parts = PartsFor(rows * static_cast<std::size_t>(width), kPixelsPerPart, 4);
        InParts(rows, parts, [&](std::size_t, std::size_t begin, std::size_t end) {
            // Each part needs its own line buffer, as parts may run at the same time; they write
            // separate destination rows. Diffusion could not be split like this, because each row
            // needs the errors of the rows above.
            std::vector<std::uint8_t> line(static_cast<std::size_t>(width));
            for (auto y = static_cast<int>(begin); y < static_cast<int>(end); ++y) {
                greyRow(y, outputRule, line.data());
                writeRow(y, line.data());
            }
        });
        return true;
    }

    // An identity rule, so that the dithering sees the full grey value; with outputRule here the
    // picture would be reduced before its errors could be measured or its pattern level chosen.
    std::array<std::uint8_t, 256> same {};
    for (std::size_t v = 0; v < same.size(); ++v) {
        same[v] = static_cast<std::uint8_t>(v);
    }
    std::vector<std::uint8_t> values(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        greyRow(y, same, values.data() + static_cast<std::size_t>(y) * width);
    }
    std::vector<std::uint8_t> out(values.size());
    if (ordered) {
        RunOrdered(values, width, height, outputRule, out);
    } else {
        RunDiffusion(values, width, height, outputRule, out);
    }
    for (int y = 0; y < height; ++y) {
        writeRow(y, out.data() + static_cast<std::size_t>(y) * width);
    }
    return true;
}

void CZM_ImageFilterDitherBase::RunOrdered(const std::vector<std::uint8_t>& values, int width, int height,
                                           std::span<const std::uint8_t, 256> rule,
                                           std::vector<std::uint8_t>& out) const
{
    const int n = ranksSide_;
    const int levels = patternLevels_;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * width + x;
            // Spreads 0..255 over the levels with rounding: with 65 levels, 128 gives 32.13 + 0.5,
            // so level 32. Value 0 gives level 0, with no cell set, and 255 gives the top level,
            // with all of them set.
            const int level = static_cast<int>(values[index] / 255.0 * (levels - 1) + 0.5);
            // Only the two end entries of the rule are used, so an ordered pass yields at most two
            // output values, whatever the shade count. The pattern starts at the region's corner,
            // not the source's.
            out[index] = rule[PatternCell(level, x % n, y % n) ? 255 : 0];
        }
    }
}

void CZM_ImageFilterDitherBase::RunDiffusion(const std::vector<std::uint8_t>& values, int width, int height,
                                             std::span<const std::uint8_t, 256> rule,
                                             std::vector<std::uint8_t>& out)
{
    const ErrorKernel& k = *kernel_;
    // One float per region pixel, reset to zero so that nothing carries over from an earlier pass.
    errors_.assign(values.size(), 0.0f);
    for (int y = 0; y < height; ++y) {
        float* errorRow = errors_.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * width + x;
            // Collected error can push the sum below 0 or above 255, and the clamp keeps it a
            // valid index into the rule.
            const int v
                = std::clamp(static_cast<int>(static_cast<float>(values[index]) + errorRow[x]), 0, 255);
            const std::uint8_t q = rule[static_cast<std::size_t>(v)];
            out[index] = q;
            // Measured from the clamped value, so whatever the clamp cut off is not passed on.
            // With a two-shade rule and Floyd–Steinberg, a first pixel of 100 is written as 0 and
            // leaves 100: the right neighbour gets 43.75, and the row below gets 18.75, 31.25 and
            // 6.25. If the neighbour is also 100, it becomes 143, is written as 255 and passes on
            // −112.
            const double e = v - q;
            if (e == 0.0) {
                continue;
            }
            // Only pixels not yet visited receive error, which is why the scan must run left to
            // right and top to bottom. Shares that would fall beyond the region's edge are
            // dropped.
            for (int dx = 1; dx <= k.xmax && x + dx < width; ++dx) {
                errorRow[x + dx] += static_cast<float>(k.weights[0][static_cast<std::size_t>(dx - 1)] * e);
            }
            for (int dy = 1; dy <= k.ymax && y + dy < height; ++dy) {
                float* below = errorRow + static_cast<std::size_t>(dy) * width;
                for (int dx = k.xmin; dx <= k.xmax; ++dx) {
                    // Without this test a share for column −1 or column width would land in a
                    // neighbouring row of the flat buffer, or past its end on the last row.
                    if (x + dx >= 0 && x + dx < width) {
                        below[x + dx] += static_cast<float>(
                            k.weights[static_cast<std::size_t>(dy)][static_cast<std::size_t>(dx - k.xmin)]
                            * e);
                    }
                }
            }
        }
    }
    // The buffer takes four bytes per pixel, so its memory is offered back instead of being held
    // until the next pass.
    errors_.clear();
    errors_.shrink_to_fit();
}
