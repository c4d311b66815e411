// CZM_PreviewView: the scene of a small object preview (the visible leaves of some objects, and
// optionally tiles to outline) with the transform that fits it, aspect kept and centred, into a
// pixel rectangle. Pixel = (internal units + offset) x zoom, per axis.
#pragma once

#include "foundation/images/image.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

class CZM_DrawContext;
class CZM_TalvoObject;
class CZM_TalvoPathCommand;
enum class CZM_DrawFlags : std::uint32_t;

/// The tiles a tiling preview outlines: rectangles in internal units, and the overlaps in inches.
struct CZM_PreviewTiling {
    struct Tile {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        bool active = true;
    };
    std::vector<Tile> tiles;
    bool hasHighlight = false;
    Tile highlight;
    bool columnOverlapOn = false;
    double columnOverlap = 0;  // inches
    bool rowOverlapOn = false;
    double rowOverlap = 0;  // inches
};

class CZM_PreviewView {
public:
    static constexpr std::uint32_t kCommandColor = 0x0000FF;  // packed blue, green, red: red

    /// Appends the visible leaves (every leaf with `force`); containers give their children.
    void AddObjectList(const std::vector<CZM_TalvoObject*>& objects, bool force);
    void AddObject(CZM_TalvoObject* object, bool force);
    /// Appends the visible leaves of what the page's objects give to be cut, the root's
    /// CollectIfCuttable list in its order, as AddObjectList of that list does: each object is
    /// taken apart in the range that collected it, while the collecting has it at hand. Into an
    /// empty scene, the rows each leaf may paint on are read then too, for the next draw alone
    /// and only while the page's tree keeps its revision: the caller draws before it changes
    /// what else the objects paint with (their strokes), as a window drawing as it opens does.
    void AddCuttableOf(CZM_TalvoObject& root);
    void ClearObjects()
    {
        objects_.clear();
        paintOnThreads_ = true;
        paintsWithin_ = nullptr;
        taken_.clear();
    }
    const std::vector<CZM_TalvoObject*>& Objects() const { return objects_; }
    /// Not owned; null for none.
    void SetTiling(const CZM_PreviewTiling* tiling) { tiling_ = tiling; }

    void DocumentToPixel(double x, double y, int& px, int& py) const;
    void PixelToDocument(int px, int py, double& x, double& y) const;

    /// At most this many threads draw a scene of many objects, the calling one among them; 1 draws
    /// every scene on the calling thread. The picture is the same whatever the count.
    void SetDrawThreads(int threads) { drawThreads_ = std::max(threads, 1); }

    /// Fits the scene into the rectangle and draws it.
    void Draw(CZM_DrawContext& context, const ZM_ImageRect& rect, CZM_DrawFlags flags, std::uint32_t a,
              std::uint32_t b);
    /// Fits as Draw does, then draws one drawing command of the scene's outlines over it, in red
    /// and one pixel wide: the line or curve stroked from its start, and a filled marker at each
    /// end (at the point itself for a move), 10 pixels wide and reaching 6 towards smaller x and y.
    void DrawCommand(CZM_DrawContext& context, const ZM_ImageRect& rect, const CZM_TalvoPathCommand& command);
    /// Fits as Draw does, then lets the painter draw instead of the objects.
    template <typename Painter>
    void DrawWithCallback(Painter& painter, CZM_DrawContext& context, const ZM_ImageRect& rect)
    {
        Fit(context, rect, false);
        painter.Draw(context);
        EndFit(context);
    }
    /// Outlines the tiles, shades the inactive ones and dashes the overlaps inside the tiled area.
    void DrawTiles(CZM_DrawContext& context) const;

    double Zoom() const { return zoom_; }
    int MarginX() const { return marginX_; }
    int MarginY() const { return marginY_; }

private:
    void Fit(CZM_DrawContext& context, const ZM_ImageRect& rect, bool withTiling);
    /// Sets up the context's transform as the last fit found it (undone by EndFit).
    void ApplyFit(CZM_DrawContext& context) const;
    static void EndFit(CZM_DrawContext& context);
    /// Draws the fitted objects in bands of the context's rows, each on a thread and a surface of
    /// its own; false, with the context as it was, where a band's surface could not be made.
    bool DrawInBands(CZM_DrawContext& context, std::size_t bands, CZM_DrawFlags flags, std::uint32_t a,
                     std::uint32_t b) const;

    /// Whether AddObjectList takes a list of `count` objects, each a child of `parent`, in ranges on
    /// threads: long enough, and with a parent that answers for where they all paint while the
    /// picture may still be drawn in bands.
    bool TakesInRanges(std::size_t count, const CZM_TalvoObject* parent) const;

    std::vector<CZM_TalvoObject*> objects_;
    /// Where each object may paint, as AddCuttableOf read it: internal units before the fit.
    struct TakenRows {
        double top;  // the hull box's top less the widest stroke's reach
        double bottom;  // its bottom plus the reach
        bool anywhere;  // an all-zero box, which tells nothing of where it paints
        bool children;
    };
    /// The rows the object may paint on, read from its hull box and its widest stroke.
    static TakenRows RowsOf(const CZM_TalvoObject& object);
    std::vector<TakenRows> taken_;  // empty, or one for each object
    const CZM_TalvoObject* takenRoot_ = nullptr;
    std::uint64_t takenRevision_ = 0;
    // Every object paints within its box and stroke, reading the objects only: bands of the
    // picture may be drawn on threads at once.
    bool paintOnThreads_ = true;
    const CZM_TalvoObject* paintsWithin_ = nullptr;  // the last container found to answer so
    int drawThreads_ = 8;
    const CZM_PreviewTiling* tiling_ = nullptr;
    double zoom_ = 1.0;
    double zoomX_ = 1.0;
    double zoomY_ = 1.0;
    double offsetX_ = 0.0;
    double offsetY_ = 0.0;
    int marginX_ = 0;
    int marginY_ = 0;
};
