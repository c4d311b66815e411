// Shapes of any outline, filled and stroked by cairo in a solid look, gathered into batches that
// are each filled and stroked as one path, at their own coordinates.
//
// Every fill and stroke takes clips from a pool cairo shares among all drawing threads, and on a
// page of many small stroked shapes the threads spend most of their time exchanging them. cairo's
// scan converter covers a row of pixels from every edge that crosses it: a row that only one
// shape's edges cross is covered as that shape alone covers it, and rows of other shapes leave it
// alone, wherever they lie. So a batch holds shapes of one look no two of which reach into one
// row of pixels, and a shape joins a batch painted after every batch that holds a shape before
// it whose pixels it may share: each pixel is then painted by the same shapes in the same order,
// fill then stroke, as one by one. A batch that no shape may join is placed straight after the
// last one it must be painted after, between batches made before it: the shapes of a grid drawn
// row by row, each sharing pixels with its neighbours, then gather in batches of every other
// row.
//
// cairo paints no pixel past the box it finds for what it paints, rounded out to whole pixels:
// alone, a shape's pixels are cut by its own box, in a batch by the batch's. A shape whose box may
// lie within a rounding of a pixel's edge, or that crosses the surface's or the clip's edges, takes
// a batch of its own, and so does a path of level and upright sides only, which cairo paints as
// boxes alone but by its scan converter among curves, and each shape until one surely painted
// pixels: cairo paints onto a clear surface by other arithmetic.
#pragma once

#include "objects/draw/draw_context.h"

#include <cairo.h>

#include <cstdint>
#include <functional>
#include <vector>

/// The solid pattern of a packed colour at an opacity, owned by the caller.
using CZM_SolidPattern = std::function<cairo_pattern_t*(std::uint32_t packed, double alpha)>;

/// Fills the context's path in the look and strokes it, as the object painter paints one shape;
/// the path is then cleared. The source and line settings are left as the look set them.
void PaintInLook(cairo_t* context, const CZM_RunLook& look, const CZM_SolidPattern& solid);

class CZM_PathBatches {
public:
    /// The most shapes, path calls and batches gathered before they are painted: a band of a
    /// full page of small shapes holds some thousands, whose paths are kept here until then
    /// (24 bytes a call).
    static constexpr int kMostShapes = 8192;
    static constexpr std::size_t kMostCalls = std::size_t {1} << 17;
    static constexpr int kMostBatches = 4096;

    CZM_PathBatches() = default;
    CZM_PathBatches(const CZM_PathBatches&) = delete;
    CZM_PathBatches& operator=(const CZM_PathBatches&) = delete;

    /// Starts gathering onto a surface of width × height device pixels at the device scale whose
    /// clip leaves the pixels of clip, under the matrix: only while nothing is gathered.
    void Begin(int width, int height, double deviceScale, const ZM_ImageRect& clip,
               const cairo_matrix_t& matrix);
    /// Whether a shape under the matrix may join what is gathered: the paths are kept in user
    /// units and painted under one matrix.
    bool Takes(const cairo_matrix_t& matrix) const;
    bool Full() const
    {
        return shapes_.size() >= static_cast<std::size_t>(kMostShapes) || calls_.size() >= kMostCalls
            || batches_.size() >= static_cast<std::size_t>(kMostBatches);
    }
    int Shapes() const { return static_cast<int>(shapes_.size()); }
    /// The batches the shapes gathered take, each one fill and one stroke.
    int Batches() const { return static_cast<int>(batches_.size()); }

    /// Starts a shape of the look: the path calls after it are kept for it until End puts it in a
    /// batch by the pixels its path and stroke may paint.
    void Add(const CZM_RunLook& look);
    void End();
    void MoveTo(double x, double y) { calls_.push_back({Kind::Move, x, y}); }
    void LineTo(double x, double y) { calls_.push_back({Kind::Line, x, y}); }
    void ClosePath() { calls_.push_back({Kind::Close, 0.0, 0.0}); }
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
    {
        calls_.push_back({Kind::CurveFirst, c1x, c1y});
        calls_.push_back({Kind::CurveSecond, c2x, c2y});
        calls_.push_back({Kind::CurveEnd, x, y});
    }

    /// Fills and strokes each batch in its order onto the context, whose matrix is the one
    /// gathered under, and forgets them. The source and line settings are left as the last batch
    /// set them.
    void Paint(cairo_t* context, const CZM_SolidPattern& solid);
    /// Forgets what is gathered without painting it.
    void Clear();

private:
    enum class Kind : std::uint8_t { Move, Line, Close, CurveFirst, CurveSecond, CurveEnd };
    struct Call {
        Kind kind = Kind::Move;
        double x = 0.0;
        double y = 0.0;
    };
    struct Batch {
        CZM_RunLook look;
        bool alone = false;  // a shape across the edges: nothing joins it
        double place = 0.0;  // batches are painted in the order of their places
    };
    struct Shape {
        int batch = 0;
        std::uint32_t firstCall = 0;
    };
    /// The side of the squares of device pixels in which the last batch that holds a shape over
    /// any of their pixels is kept.
    static constexpr int kCell = 4;
    /// How many batches above the least one a shape may join are looked at for room.
    static constexpr int kBatchesLookedAt = 48;

    /// What the path of the shape being added covers, device pixels.
    struct Measure {
        double left = 0.0;  // the box of the path's points and curves' extremes
        double top = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        double reach = 0.0;  // how far its stroke reaches past the path
        bool finite = false;
        // It holds a curve or a slanted side as cairo keeps it, so that cairo's scan converter
        // covers it alone as among others.
        bool scanned = false;
        // Its box as cairo finds it lies clear of pixels' edges, so that cairo paints no pixel
        // alone, cut by that box, that a batch's larger box would let it paint.
        bool clear = true;
    };
    Measure Measured() const;
    /// Whether cairo surely paints the shape being added, whose paint lies within pixels, so that
    /// the surface is not clear after it.
    bool Paints(const Measure& measure, const ZM_ImageRect& pixels) const;
    /// Whether the batch holds a shape in one of the rows [top, bottom).
    bool RowsTaken(int batch, int top, int bottom) const;
    void TakeRows(int batch, int top, int bottom);
    /// The batch painted last of those holding a shape before it over the pixels; -1 for none.
    int LastBefore(const ZM_ImageRect& pixels) const;
    /// Places the batch made last straight after the batch before (-1: first of all), and
    /// returns it.
    int PlaceAfter(int before);
    /// Notes the batch as the last one holding a shape over the pixels.
    void MarkCells(const ZM_ImageRect& pixels, int batch);

    int width_ = 0;
    int height_ = 0;
    double deviceScale_ = 1.0;
    CZM_RunLook adding_;  // the shape being added
    int rowWords_ = 0;  // words of rows_ a batch takes
    ZM_ImageRect clip_;  // the clip's device pixels, within the surface
    cairo_matrix_t matrix_ {};
    std::vector<Batch> batches_;
    std::vector<int> byPlace_;  // the batches in the order they are painted
    bool ordered_ = true;  // no shape gathered may have painted the surface's pixels yet
    int firstPainting_ = -1;  // the batch of the first shape that may have
    std::vector<std::uint64_t> rows_;  // a bit for each device row each batch holds a shape in
    std::vector<Shape> shapes_;
    std::vector<Call> calls_;
    // One past the last batch holding a shape over each cell's pixels, in the low 16 bits, with
    // the gathering that wrote it above them: cells of an earlier gathering count as none.
    std::vector<std::uint32_t> cells_;
    int cellColumns_ = 0;
    int cellRows_ = 0;
    std::uint32_t gathering_ = 0;
    std::vector<int> order_;  // the shapes sorted by batch while painting
    std::vector<int> starts_;
};
