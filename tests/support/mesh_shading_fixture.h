// The mesh and function-based shadings fixtures (tests/exchange/pdf/fixtures/mesh_shadings.pdf and
// tests/postscript/fixtures/mesh_shadings.eps share one layout on a 300 by 200 point page): the
// colours each paints at points where its own geometry fixes them, and the painting of an
// imported page to read them from. Header only: it draws through the objects layer.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace marlo::test {

struct ShadingPoint {
    const char* what;
    double x, y;  // points from the page's foot
    std::uint32_t rgb;  // 0xRRGGBB
};

/// Top row: a function-based shading (red x, green y, blue x times y over the unit square its
/// matrix puts at 10..90 by 110..190), unclipped; a free-form mesh of two triangles sharing an
/// edge (red, green, blue, then white) inside a clip of 115..185 and its own box, which ends at
/// x 170; a three-by-three lattice whose parameters go through a function from yellow to indigo.
/// Bottom row: two Coons patches with curved edges, the second sharing the first's right edge
/// at x 50 (its blue and yellow corners); a tensor patch whose inner points pull its colours
/// towards the corner at 110, 10; a diamond filled with a Coons shading pattern over its lower
/// half, on a grey background.
inline constexpr ShadingPoint kMeshShadingPoints[] = {
    {"the function's colour at (0.25, 0.75) of its domain", 30, 170, 0x40BF30},
    {"the first triangle, a quarter of the way to green and to blue", 130, 130, 0x804040},
    {"the triangle that shares its edge, between green, blue and white", 165, 165, 0x60AFAF},
    {"past the mesh's box, inside the clip", 175, 150, 0xFFFFFF},
    {"inside the mesh's box, outside the clip", 112, 150, 0xFFFFFF},
    {"the lattice a quarter along its function", 220, 120, 0xC5AB27},
    {"the lattice's warped middle", 270, 170, 0x8C724D},
    {"the middle of the first Coons patch", 27, 50, 0x807F3E},
    {"the shared edge, half blue and half yellow", 53, 50, 0x808087},
    {"by the second patch's cyan corner", 85, 85, 0x18C7FB},
    {"the tensor patch's middle, pulled towards its red corner", 150, 50, 0x53736F},
    {"the tensor patch near its red corner", 120, 20, 0xCE4D09},
    {"the diamond above the patch: its background", 250, 70, 0xCCCCCC},
    {"the diamond's patch", 250, 30, 0x7F8080},
    {"beside the diamond, inside the pattern's square", 215, 85, 0xFFFFFF},
};

/// An imported page painted on white as a page is, at 96 pixels per inch, read at points.
class PaintedPage {
public:
    PaintedPage(CZM_TalvoObject& root, double widthPoints, double heightPoints)
        : height_(heightPoints)
    {
        EXPECT_TRUE(context_.Create(static_cast<int>(std::lround(widthPoints * kPixelsPerPoint)),
                                    static_cast<int>(std::lround(heightPoints * kPixelsPerPoint)),
                                    CZM_SurfaceKind::Argb32));
        context_.PaintColor(0xFFFFFFFF);
        root.Draw(context_, CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents, 0, 0);
        context_.Flush();
    }

    /// The colour (0xRRGGBB) of the pixel at the point, in points up from the page's foot.
    std::uint32_t At(double x, double y)
    {
        const auto px = static_cast<std::size_t>(x * kPixelsPerPoint);
        const auto py = static_cast<std::size_t>((height_ - y) * kPixelsPerPoint);
        // Cairo's words are B, G, R, A bytes, opaque on the white page.
        const std::uint8_t* p = context_.GetPixels().data() + py * context_.GetStride() + px * 4;
        return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
    }

    /// Expects the page's colours at the points, each channel within `tolerance`.
    void ExpectColors(std::span<const ShadingPoint> points, int tolerance)
    {
        for (const ShadingPoint& point : points) {
            const std::uint32_t got = At(point.x, point.y);
            for (int shift = 0; shift <= 16; shift += 8)
                EXPECT_NEAR(static_cast<int>(got >> shift & 0xFF),
                            static_cast<int>(point.rgb >> shift & 0xFF), tolerance)
                    << point.what << std::hex << ": got " << got;
        }
    }

private:
    static constexpr double kPixelsPerPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
    double height_;
    CZM_DrawContext context_;
};

}  // namespace marlo::test
