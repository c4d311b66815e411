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
//
// A small filled shape of curves takes no layer either. cairo's scan converter covers a row of
// pixels from every edge that crosses it, stepping the row in sub-rows wherever one edge is not
// upright, so curves filled as one path change each other's pixels wherever they share a row,
// however far apart. It fills a shape whose rows no other edge crosses as it fills that shape
// alone, and a shape moved by whole pixels as it was, moved: the path is kept in cairo's fixed
// point, a curve is flattened from the differences of its points, and the sub-rows fall on the
// same places of each pixel. So each such shape's path, mapped as cairo maps it, is moved by
// whole pixels onto rows of a sheet that no other shape touches, and one fill of the sheet
// covers them all; each is laid in its turn with the others. Strokes are left to cairo: its
// stroker works out joins from where the points lie, and a stroke moved by whole pixels does not
// always cover its pixels as it did.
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
    /// The most device pixels the masks cover, 4 bytes a pixel each: the pixels read after the
    /// drawing and kReachPast about them where they are no more, else as many of their rows as
    /// fit, from a little above the first shape gathered. A band of a drawing split over threads
    /// is mostly within it, however many rows its surface holds.
    static constexpr long kMostPixels = 1L << 20;
    /// How far past the pixels read the masks reach, device pixels, and how far above the first
    /// shape a window of their rows begins: a shape that crosses their edges is gathered, whole on
    /// the masks as cairo paints it whole onto the surface, only where it reaches no further.
    static constexpr int kReachPast = 16;
    /// The most device pixels a shape laid this way may paint: each of them is mixed here, where
    /// cairo fills the inside of a large shape a row at a time, so the pool's cost a shape is
    /// worth saving only for small ones.
    static constexpr long kMostShapePixels = 256;
    /// The most device pixels across a shape of curves laid this way may paint, one on each side
    /// of its points' box included.
    static constexpr int kMostCurvedSide = 32;

    CZM_CoverageRuns() = default;
    CZM_CoverageRuns(const CZM_CoverageRuns&) = delete;
    CZM_CoverageRuns& operator=(const CZM_CoverageRuns&) = delete;

    /// Starts gathering onto the image surface, of width × height device pixels of the format at
    /// the scale, painted with the fill rule, laying only the pixels within the clip of those read
    /// after the drawing (device pixels), with the masks over a window of their rows that holds
    /// the first shape's pixels where they are too many for the masks. Only while nothing is
    /// gathered. Until Lay, nothing but the shapes gathered paints the surface. False, with
    /// nothing begun, where the surface is too wide for a window of the masks.
    [[nodiscard]] bool Begin(cairo_surface_t* surface, int width, int height, cairo_format_t format,
                             double deviceScale, cairo_fill_rule_t rule, const ZM_ImageRect& clip,
                             const ZM_ImageRect& read, const ZM_ImageRect& first);
    /// Whether a shape whose paint lies within pixels (device pixels) can be gathered: one that
    /// lays nothing is left out, and one that does must not cross an edge of the masks that the
    /// surface has not, where the mask would cut its path and cairo does not.
    [[nodiscard]] bool Takes(const ZM_ImageRect& pixels) const
    {
        const bool lays = pixels.left < clip_.right && clip_.left < pixels.right && pixels.top < clip_.bottom
            && clip_.top < pixels.bottom;
        return !lays
            || ((pixels.left >= area_.left || area_.left == 0) && (pixels.top >= area_.top || area_.top == 0)
                && (pixels.right <= area_.right || area_.right == width_)
                && (pixels.bottom <= area_.bottom || area_.bottom == height_));
    }
    /// Whether the masks cover a window of the rows read, which a shape they do not take moves.
    bool Windowed() const { return windowed_; }

    /// Starts a shape of the look (opaque parts only) under the transform, whose paint lies within
    /// pixels, which it Takes: the path calls after it are kept for End.
    void Add(const CZM_RunLook& look, const cairo_matrix_t& matrix, const ZM_ImageRect& pixels);
    void MoveTo(double x, double y) { adding_.Push(PathCall::Kind::Move, x, y); }
    void LineTo(double x, double y) { adding_.Push(PathCall::Kind::Line, x, y); }
    void ClosePath() { adding_.Push(PathCall::Kind::Close, 0.0, 0.0); }
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
    {
        adding_.Push(PathCall::Kind::CurveFirst, c1x, c1y);
        adding_.Push(PathCall::Kind::CurveSecond, c2x, c2y);
        adding_.Push(PathCall::Kind::CurveEnd, x, y);
    }
    /// Sends the shape started last to the sheet, which takes it only where its path holds a
    /// curve and it is filled and not stroked, flattened at the tolerance.
    void SendToSheet(double tolerance)
    {
        adding_.curved = true;
        adding_.tolerance = tolerance;
    }
    /// What End made of the shape started last.
    enum class Gathered {
        Yes,  // gathered, or laying nothing
        Full,  // every layer holds a shape on its pixels, or the sheet has no room or flattens
               // otherwise: the caller lays what is gathered and asks again
        No,  // a shape sent to the sheet that it cannot take: the caller paints it with cairo
    };
    /// Gathers the shape started last. A rectangle on a surface of one device pixel a pixel is
    /// laid from its coverage, at once where no shape on a layer waits; a shape sent to the sheet
    /// goes to rows of its own there where its pixels lie within the surface and are few
    /// enough; the path of any other shape goes to the first layer on which no shape gathered
    /// before it shares one of its pixels.
    [[nodiscard]] Gathered End();
    /// Adds the path of the shape started last to the context's path, as the calls came: for a
    /// shape End did not take.
    void AddPendingPath(cairo_t* context) const;

    /// Lays every shape gathered and not yet laid onto the pixels (rows of stride bytes) in their
    /// order, and leaves the masks clear for the next; null pixels lay nothing and only clear them.
    /// Whether any pixel was laid since the last Lay: cairo takes a surface it has painted nothing
    /// onto as clear, and paints a translucent colour onto a clear surface by other arithmetic.
    [[nodiscard]] bool Lay(std::uint8_t* pixels, int stride);

private:
    /// A mask of 32-bit pixels over the area of the surface and a context on it, whose device
    /// pixels are the surface's: a shape's fill covers the red byte of its pixels, its stroke the
    /// green one. Its memory is clear but for the coverage of the shapes gathered.
    struct Mask {
        std::vector<std::uint8_t> memory;
        std::unique_ptr<cairo_surface_t, CZM_DrawContext::SurfaceDeleter> surface;
        std::unique_ptr<cairo_t, CZM_DrawContext::ContextDeleter> context;
        ZM_ImageRect area;
        double deviceScale = 0.0;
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
        ZM_ImageRect pixels;  // within the area; on the sheet, within the surface
        int layer = 0;  // kNoLayer: laid from its coverage; kOnSheet: from the sheet's rows
        bool fill = false;
        bool stroke = false;
        std::uint32_t fillPixel = 0;
        std::uint32_t strokePixel = 0;
        CZM_RectCoverage coverage;  // a rectangle's, where it takes no layer
        int sheetTop = 0;  // the sheet's row of the shape's top row of pixels
    };
    static constexpr int kNoLayer = -1;
    static constexpr int kOnSheet = -2;
    /// A path call of the shape being added, in user units.
    struct PathCall {
        enum class Kind : std::uint8_t { Move, Line, Close, CurveFirst, CurveSecond, CurveEnd } kind = Kind::Move;
        double x = 0.0;
        double y = 0.0;
    };
    /// The shape Add started, until End gathers it. Its first path calls are kept in place (a
    /// rectangle makes five), any more beside them.
    struct Pending {
        static constexpr std::size_t kKeptCalls = 8;
        CZM_RunLook look;
        cairo_matrix_t matrix {};
        ZM_ImageRect pixels;  // within the area
        std::array<PathCall, kKeptCalls> calls {};
        std::vector<PathCall> more;
        std::size_t count = 0;
        bool curved = false;  // sent to the sheet
        double tolerance = 0.1;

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
    /// A point of a shape's path as cairo maps it, in its fixed point of the surface.
    struct SheetCall {
        PathCall::Kind kind = PathCall::Kind::Move;
        std::int32_t x = 0;
        std::int32_t y = 0;
    };
    /// Rows of one byte a pixel and a context whose path holds the shapes gathered, each on rows of
    /// its own from the top, to be covered by one fill; clear but for the shapes laid from it.
    struct Sheet {
        std::vector<std::uint8_t> memory;
        std::unique_ptr<cairo_surface_t, CZM_DrawContext::SurfaceDeleter> surface;
        std::unique_ptr<cairo_t, CZM_DrawContext::ContextDeleter> context;
        int rows = 0;  // rows taken from the top
        int shapes = 0;  // shapes in the path, not yet filled
        double tolerance = 0.1;  // the path's flattening
    };
    /// The widest a shape on the sheet may be, device pixels, and the rows of the sheet.
    static constexpr int kSheetWidth = kMostCurvedSide;
    static constexpr int kSheetRows = 2048;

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
    /// The row of the area's taken bits at the surface's row y, from the area's left pixel.
    std::uint8_t* TakenRow(int y)
    {
        return taken_.data()
            + static_cast<std::size_t>(y - area_.top) * static_cast<std::size_t>(area_.Width());
    }
    /// Fits the mask to the area, its memory clear.
    void Fit(Mask& mask);
    /// Fills and strokes the layer's path onto its mask.
    void PaintPath(Layer& layer);
    /// Moves the shape being added, a shape of curves, onto rows of its own on the sheet.
    Gathered TakeSheet();
    /// Mixes the colour of a shape on the sheet into the pixels within the clip by its coverage;
    /// whether it covers any of them.
    bool LaySheetShape(const Shape& shape, std::uint8_t* pixels, int stride) const;
    /// Mixes a rectangle's colours into the pixels within the clip by its coverage; whether it
    /// covers any of them.
    bool LayRectangle(const Shape& shape, std::uint8_t* pixels, int stride) const;
    /// The surface's pixels for a rectangle laid at once: flushed the first time, as what cairo
    /// painted before the gathering began (a run of shapes) is then on them. Null without any.
    std::uint8_t* SurfacePixels();
    /// The pixel cairo paints an opaque colour as on a surface of the format.
    std::uint32_t PixelOf(std::uint32_t packed);

    cairo_surface_t* surface_ = nullptr;  // the caller's, from Begin until Lay
    std::uint8_t* surfacePixels_ = nullptr;  // its pixels once flushed for a rectangle laid at once
    int surfaceStride_ = 0;
    int layered_ = 0;  // shapes gathered on the layers and not yet laid
    bool laid_ = false;  // a pixel laid since the last Lay
    double deviceScale_ = 1.0;
    cairo_format_t format_ = CAIRO_FORMAT_RGB24;
    cairo_fill_rule_t fillRule_ = CAIRO_FILL_RULE_WINDING;
    int width_ = 0;
    int height_ = 0;
    ZM_ImageRect clip_;  // the pixels laid: those of the clip read after the drawing
    ZM_ImageRect cairoClip_;  // the pixels of the clip, read or not
    ZM_ImageRect area_;  // the pixels the masks cover: those read and kReachPast about them
    bool windowed_ = false;  // the area holds only some of those rows
    std::array<Layer, kLayers> layers_;
    std::vector<std::uint8_t> taken_;  // a bit for each layer holding a shape over the area's pixel
    std::vector<Shape> shapes_;
    Sheet sheet_;
    std::vector<SheetCall> mapped_;  // the path of the shape being added, as cairo maps it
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
