// The coverage cairo gives each pixel of one rectangle of level and upright sides that it fills,
// strokes with mitred corners, or both, on an image surface of one device pixel a pixel, found
// without cairo's path machinery: a page of small squares pays for a few sums a pixel rather
// than for a fill and a stroke in cairo.
//
// cairo places a path's points at 1/256 of a device pixel. It fills such a rectangle as one box
// and strokes it as a ring (the box grown by half the line width on each side, less the box shrunk
// by as much), cut to the stroke's rough extents rounded out to whole pixels; a line it finds too
// thin for its tolerance it does not stroke at all. Each pixel is covered by the exact area of the
// box or ring over it, in 1/65536 of a pixel, taken down to 1/256 with a whole pixel as 255.
//
// A limit that bevels right-angled corners makes the stroke a polygon, which cairo's scan converter
// covers in 15 sub-rows a pixel row: each edge is taken where it crosses the middle of a sub-row,
// rounded to the nearest 1/256, and a pixel's coverage is the share of its sub-rows' length inside
// the polygon. The ring of a line one device pixel wide is found so here: its outer sides cut at each
// corner from half a pixel along one side to half a pixel along the other, less the box shrunk by
// half a pixel.
#pragma once

#include "foundation/images/image.h"
#include "geometry/math/point.h"
#include "objects/object_codes.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

/// How a rectangle is stroked: the width in user units, the mitre limit and the cap.
struct CZM_RectStroke {
    double lineWidth = 1.0;
    double miterLimit = 10.0;
    CZM_LineCap cap = CZM_LineCap::Butt;
};

class CZM_RectCoverage {
public:
    /// A box in cairo's fixed point, 1/256 of a device pixel; empty where it has no area.
    struct Box {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        bool Empty() const { return left >= right || top >= bottom; }
    };

    /// What cairo makes of a stroke under a matrix that neither turns nor skews, the same for every
    /// rectangle: half the line's width across each axis, and how far its rough extents reach
    /// past the path, in fixed point; none of it where the line is too thin to stroke. A bevelled
    /// pen is a line one device pixel wide whose limit bevels right-angled corners.
    struct Pen {
        bool strokes = false;
        bool bevelled = false;
        std::int32_t halfX = 0;
        std::int32_t halfY = 0;
        std::int32_t reachX = 0;
        std::int32_t reachY = 0;
    };
    /// The pen of the stroke under the matrix; nothing where cairo would stroke a rectangle
    /// neither as boxes nor as the bevelled ring found here: a limit that bevels right-angled
    /// corners of any line but one a device pixel wide, a round cap on boxes, a turn or a skew.
    static std::optional<Pen> PenOf(const CZM_RectStroke& stroke, const cairo_matrix_t& matrix);

    /// The rectangle whose corners, in the path's order, are the four points (user units) under
    /// the matrix, which must neither turn nor skew, filled or not and stroked with the pen or not
    /// (null), as cairo paints it with its default tolerance onto a surface of one device pixel a
    /// pixel. Nothing where the points make no rectangle with an area at cairo's precision, or lie
    /// far outside any surface: the caller then leaves the shape to cairo.
    static std::optional<CZM_RectCoverage> Of(std::span<const CZM_PointD, 4> corners,
                                              const cairo_matrix_t& matrix, bool fill, const Pen* pen);

    /// cairo's fixed point of a device coordinate, rounded to the nearest 1/256 as cairo rounds it.
    static std::int32_t Fixed(double value);

    /// The device pixels the fill or the stroke may cover a part of; empty where neither paints.
    ZM_ImageRect Pixels() const;
    bool Fills() const { return !fill_.Empty(); }
    bool Strokes() const { return !outer_.Empty(); }

    /// The most pixel columns a bevelled ring may span: its rows are found whole, on the stack.
    static constexpr int kMostBevelledColumns = 512;

    /// Calls paint(x, y, fill, stroke) for each pixel of the rect (device pixels) in rows, with the
    /// coverage of the fill and of the stroke, each 0 to 255.
    template <typename Paint> void ForEachPixel(const ZM_ImageRect& rect, Paint&& paint) const
    {
        if (bevelled_) {
            ForEachPixelBevelled(rect, paint);
            return;
        }
        for (int y = rect.top; y < rect.bottom; ++y) {
            const std::int32_t fillRows = Overlap(fill_.top, fill_.bottom, y);
            const std::int32_t outerRows = Overlap(outer_.top, outer_.bottom, y);
            const std::int32_t innerRows = Overlap(inner_.top, inner_.bottom, y);
            for (int x = rect.left; x < rect.right; ++x) {
                const std::int32_t filled = Overlap(fill_.left, fill_.right, x) * fillRows;
                const std::int32_t stroked = Overlap(outer_.left, outer_.right, x) * outerRows
                    - Overlap(inner_.left, inner_.right, x) * innerRows;
                paint(x, y, Level(filled), Level(stroked));
            }
        }
    }

private:
    template <typename Paint> void ForEachPixelBevelled(const ZM_ImageRect& rect, Paint& paint) const
    {
        const int first = outer_.left >> 8;
        const int columns = ((outer_.right + 255) >> 8) - first;
        std::array<std::uint8_t, kMostBevelledColumns> stroked;
        for (int y = rect.top; y < rect.bottom; ++y) {
            const std::int32_t fillRows = Overlap(fill_.top, fill_.bottom, y);
            BevelledRow(y, stroked);
            for (int x = rect.left; x < rect.right; ++x) {
                const std::int32_t filled = Overlap(fill_.left, fill_.right, x) * fillRows;
                const int column = x - first;
                const bool within = column >= 0 && column < columns;
                paint(x, y, Level(filled),
                      within ? stroked[static_cast<std::size_t>(column)] : std::uint8_t {0});
            }
        }
    }
    /// The bevelled ring's coverage of each pixel of row y, from the ring's first column on.
    void BevelledRow(int y, std::span<std::uint8_t, kMostBevelledColumns> levels) const;

    /// The part of pixel column or row i that [low, high) covers, in 1/256; none for an empty span.
    static std::int32_t Overlap(std::int32_t low, std::int32_t high, int i)
    {
        const std::int32_t start = std::max(low, i * 256);
        const std::int32_t end = std::min(high, i * 256 + 256);
        return end > start ? end - start : 0;
    }
    /// The coverage of an area in 1/65536 of a pixel: down to 1/256, a whole pixel 255.
    static std::uint8_t Level(std::int32_t area)
    {
        const std::int32_t c = area >> 8;
        return static_cast<std::uint8_t>(c - (c >> 8));
    }

    Box fill_;
    Box outer_;  // the stroke's ring, cut to its extents; empty where it is not stroked
    Box inner_;  // taken out of the ring; empty where the ring is full
    // A bevelled ring: outer_ is its bounds, path_ the rectangle stroked, half_ half the line.
    bool bevelled_ = false;
    Box path_;
    std::int32_t half_ = 0;
};
