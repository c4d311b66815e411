// Opaque shapes of a run laid onto their surface from masks of their coverage, in their order.
//
// Shapes that share a pixel must be painted one after another, each over what the one before
// left there, and cairo's fill or stroke of each takes a clip from a pool every drawing thread
// shares: where the squares of a full page touch their neighbours' pixels, one thread drew them
// as fast as eight. Here each shape takes the first of a few layers on which no shape gathered
// before it shares a pixel with it. A layer's shapes are filled and stroked onto its mask as one
// path, the fill's coverage in one channel and the stroke's in another (cairo covers pixels that
// no two of them share as it would one by one). The shapes are then laid onto the surface in the
// order they came, fill then stroke, each pixel mixed with its colour by its coverage as cairo
// mixes an opaque colour into the pixels of 32-bit surfaces.
//
// A rectangle on a surface of one device pixel a pixel takes no layer: its coverage is found from
// its corners as cairo would cover its pixels (rect_coverage.h), mitred boxes or a ring of a device
// pixel with bevelled corners, and it is laid in its turn with the others: at once, onto the
// surface, while no shape on a layer waits to be laid before it.
#pragma once

#include "objects/draw/draw_context.h"
#include "objects/draw/rect_coverage.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class CZM_CoverageRuns {
public:
    /// The layers a pixel may take, one bit each: shapes stacked deeper lay what is gathered first.
    /// A grid of shapes that each meet the next in its row and the row below takes four.
    static constexpr int kLayers = 4;
    /// The most device pixels of a surface laid this way: each layer's mask is as large, 4 bytes
    /// a pixel. A band of a drawing split over threads is well within it; a whole view is not.
    static constexpr long kMostPixels = 1L << 20;
    /// The most device pixels a shape laid this way may paint: each of them is mixed here, where
    /// cairo fills the inside of a large shape a row at a time, so the pool's cost a shape is
    /// worth saving only for small ones.
    static constexpr long kMostShapePixels = 256;

    CZM_CoverageRuns() = default;
    CZM_CoverageRuns(const CZM_CoverageRuns&) = delete;
    CZM_CoverageRuns& operator=(const CZM_CoverageRuns&) = delete;

    /// Starts gathering onto the image surface, of width × height device pixels of the format at
    /// the scale, painted with the fill rule, within the clip (device pixels). Only while nothing
    /// is gathered. Until Lay, nothing but the shapes gathered paints the surface.
    void Begin(cairo_surface_t* surface, int width, int height, cairo_format_t format, double deviceScale,
               cairo_fill_rule_t rule, const ZM_ImageRect& clip);

    /// Starts a shape of the look (opaque parts only) under the transform, whose paint lies within
    /// pixels: the path calls after it are kept for End.
    void Add(const CZM_RunLook& look, const cairo_matrix_t& matrix, const ZM_ImageRect& pixels);
    void MoveTo(double x, double y) { adding_.Push(PathCall::Kind::Move, x, y); }
    void LineTo(double x, double y) { adding_.Push(PathCall::Kind::Line, x, y); }
    void ClosePath() { adding_.Push(PathCall::Kind::Close, 0.0, 0.0); }
    /// Gathers the shape started last. A rectangle on a surface of one device pixel a pixel is
    /// laid from its coverage, at once where no shape on a layer waits; the path of any other
    /// shape goes to the first layer on which no shape gathered before it shares one of its
    /// pixels. False, with the shape still to gather, where every layer holds such a shape: the
    /// caller lays what is gathered and asks again.
    [[nodiscard]] bool End();

    /// Lays every shape gathered and not yet laid onto the pixels (rows of stride bytes) in their
    /// order, and leaves the masks clear for the next; null pixels lay nothing and only clear them.
    void Lay(std::uint8_t* pixels, int stride);

private:
    /// A mask of 32-bit pixels over the surface and a context on it: a shape's fill covers the
    /// red byte of its pixels, its stroke the green one. Its memory is clear but for the coverage
    /// of the shapes gathered.
    struct Mask {
        std::vector<std::uint8_t> memory;
        std::unique_ptr<cairo_surface_t, CZM_DrawContext::SurfaceDeleter> surface;
        std::unique_ptr<cairo_t, CZM_DrawContext::ContextDeleter> context;
        int stride = 0;
    };
    /// The line settings of a layer's path: one fill and one stroke paint it.
    struct Geometry {
        bool fill = false;
        bool stroke = false;
        double lineWidth = 0.0;
        double miterLimit = 0.0;
        CZM_LineCap cap = CZM_LineCap::Butt;
        bool operator==(const Geometry&) const = default;
    };
    struct Layer {
        Mask mask;
        Geometry geometry;
        cairo_matrix_t matrix {};
        int pathShapes = 0;  // shapes in the path not yet painted onto the masks
    };
    struct Shape {
        ZM_ImageRect pixels;  // within the surface
        int layer = 0;  // kNoLayer: laid from its coverage
        bool fill = false;
        bool stroke = false;
        std::uint32_t fillPixel = 0;
        std::uint32_t strokePixel = 0;
        CZM_RectCoverage coverage;  // a rectangle's, where it takes no layer
    };
    static constexpr int kNoLayer = -1;
    /// A path call of the shape being added, in user units.
    struct PathCall {
        enum class Kind : std::uint8_t { Move, Line, Close } kind = Kind::Move;
        double x = 0.0;
        double y = 0.0;
    };
    /// The shape Add started, until End gathers it. Its first path calls are kept in place (a
    /// rectangle makes five), any more beside them.
    struct Pending {
        static constexpr std::size_t kKeptCalls = 8;
        CZM_RunLook look;
        cairo_matrix_t matrix {};
        ZM_ImageRect pixels;  // within the surface; empty where none of it lies there
        std::array<PathCall, kKeptCalls> calls {};
        std::vector<PathCall> more;
        std::size_t count = 0;

        /// Each field is written on its own: a call built whole and copied in was read back as
        /// one wide load over its narrow stores, which the processor cannot forward, and waited
        /// for them to reach the cache, for each of a square's five or six calls.
        void Push(PathCall::Kind kind, double x, double y)
        {
            if (count < kKeptCalls) {
                PathCall& call = calls[count];
                call.kind = kind;
                call.x = x;
                call.y = y;
            } else {
                more.push_back({kind, x, y});
            }
            ++count;
        }
        const PathCall& Call(std::size_t i) const { return i < kKeptCalls ? calls[i] : more[i - kKeptCalls]; }
    };
    /// The pen of the stroke met last under the scales met last: the shapes of a band share one.
    struct KeptPen {
        cairo_matrix_t matrix {};
        CZM_RectStroke stroke;
        std::optional<CZM_RectCoverage::Pen> pen;
        bool kept = false;
    };

    /// The coverage of the shape being added where it is one rectangle this surface can take so.
    std::optional<CZM_RectCoverage> RectangleOf(const Pending& shape);
    /// The pen of the stroke under the matrix, kept for the shapes after it.
    const std::optional<CZM_RectCoverage::Pen>& PenOf(const CZM_RectStroke& stroke,
                                                      const cairo_matrix_t& matrix);
    /// Sends the shape being added to the first layer free of its pixels; false where none is.
    bool TakeLayer();
    /// Fits the mask to the surface's size, its memory clear.
    void Fit(Mask& mask);
    /// Fills and strokes the layer's path onto its mask.
    void PaintPath(Layer& layer);
    /// Mixes a rectangle's colours into the pixels within the clip by its coverage.
    void LayRectangle(const Shape& shape, std::uint8_t* pixels, int stride) const;
    /// The surface's pixels for a rectangle laid at once: flushed the first time, as what cairo
    /// painted before the gathering began (a run of shapes) is then on them. Null without any.
    std::uint8_t* SurfacePixels();
    /// The pixel cairo paints an opaque colour as on a surface of the format.
    std::uint32_t PixelOf(std::uint32_t packed);

    cairo_surface_t* surface_ = nullptr;  // the caller's, from Begin until Lay
    std::uint8_t* surfacePixels_ = nullptr;  // its pixels once flushed for a rectangle laid at once
    int surfaceStride_ = 0;
    int layered_ = 0;  // shapes gathered on the layers and not yet laid
    int width_ = 0;
    int height_ = 0;
    double deviceScale_ = 1.0;
    cairo_format_t format_ = CAIRO_FORMAT_RGB24;
    cairo_fill_rule_t fillRule_ = CAIRO_FILL_RULE_WINDING;
    ZM_ImageRect clip_;
    std::array<Layer, kLayers> layers_;
    std::vector<std::uint8_t> taken_;  // a bit for each layer holding a shape over the pixel
    std::vector<Shape> shapes_;
    Pending adding_;
    KeptPen pen_;
    struct KeptPixel {
        std::uint32_t packed = 0;
        std::uint32_t pixel = 0;
        bool kept = false;
    };
    std::array<KeptPixel, 8> pixels_;  // the colours met last, replaced in turn
    std::size_t nextPixel_ = 0;
    cairo_format_t pixelsFormat_ = CAIRO_FORMAT_RGB24;
};
