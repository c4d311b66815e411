// CZM_ImageFilterDitherBase: the dithering choice of the filters that reduce a picture to a few grey
// levels (none, an ordered pattern, or error diffusion), and the dithering pass they share. Each
// filter supplies only its output rule: a table from a value 0..255 to the byte written, which is
// also the level that byte stands for.
#pragma once

#include "imaging/filters/image_filter.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

enum class CZM_DitherType : int {
    None = 0,
    Ordered = 1,
    FloydSteinberg = 2,
    JarvisJudiceNinke = 3,
    Stucki = 4,
};

enum class CZM_DitherPattern : int {
    Dot = 0,
    Bayer = 1,
    Corner = 2,
    Degree45 = 3,
};

class CZM_ImageFilterDitherBase {
public:
    CZM_ImageFilterDitherBase() = default;
    virtual ~CZM_ImageFilterDitherBase() = default;
    CZM_ImageFilterDitherBase(const CZM_ImageFilterDitherBase&) = delete;
    CZM_ImageFilterDitherBase& operator=(const CZM_ImageFilterDitherBase&) = delete;

    /// The setters take any value unchecked and raise nothing; the next pass reads them.
    virtual void SetDitherType(int type) { ditherType_ = type; }
    virtual void SetPatternSize(int size) { patternSize_ = size; }
    virtual void SetPattern(int pattern) { pattern_ = pattern; }

    /// Chooses the ordered pattern or the error kernel of the current type. An unsupported
    /// (pattern, size) pair keeps the earlier choice; a new object then has none.
    virtual void Prepare();

    /// Whether cell (i, j) = (x mod n, y mod n) of the current pattern is set at the level; false
    /// when no pattern was chosen.
    bool PatternCell(int level, int i, int j) const;
    /// Levels of the current pattern: n² + 1 (n²/2 + 1 for 45 degrees); 0 when none.
    int PatternLevels() const { return patternLevels_; }

    /// Runs the pass over the region (the whole source when none) of an 8-, 24- or 32-bit source
    /// into a destination of the region's size: one byte per pixel at 8 bits, the byte in R, G
    /// and B otherwise; a 32-bit destination keeps the alpha of a 32-bit source (255 from other
    /// sources); into any other destination, a 32-bit source with alpha counts as it shows on
    /// white. Sources of other depths write nothing. False only when the region or the
    /// destination do not fit.
    [[nodiscard]] bool RunDitherPass(const CZM_Image& source, CZM_Image& destination,
                                     const ZM_FilterRegion& region,
                                     std::span<const std::uint8_t, 256> outputRule);

private:
    struct ErrorKernel {
        int xmin = 0;
        int xmax = 0;
        int ymax = 0;
        // Row 0: the weights of x + 1 .. x + xmax; rows 1..ymax: columns xmin..xmax.
        std::array<std::array<double, 5>, 3> weights {};
    };

    void SelectPattern();
    void RunOrdered(const std::vector<std::uint8_t>& values, int width, int height,
                    std::span<const std::uint8_t, 256> rule, std::vector<std::uint8_t>& out) const;
    void RunDiffusion(const std::vector<std::uint8_t>& values, int width, int height,
                      std::span<const std::uint8_t, 256> rule, std::vector<std::uint8_t>& out);

    int ditherType_ = 0;
    int pattern_ = 1;
    int patternSize_ = 8;
    // The chosen pattern: its ranks row by row, side and level count. Empty when none.
    std::span<const std::uint8_t> ranks_;
    int ranksSide_ = 0;
    int patternLevels_ = 0;
    bool dot7Exception_ = false;
    std::vector<std::uint8_t> cornerRanks_;
    const ErrorKernel* kernel_ = nullptr;
    // Error of each region pixel while a diffusion pass runs; empty otherwise.
    std::vector<float> errors_;
};

/// The validated pixel rectangle a filter reads: the region clipped to the source, or the whole
/// source. None when nothing is left or the destination has another size.
std::optional<ZM_ImageRect> ResolveFilterRegion(const CZM_Image& source, const CZM_Image& destination,
                                                const ZM_FilterRegion& region);
