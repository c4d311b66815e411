// CZM_DrawContext: the one 2-D drawing context through which the canvas, thumbnails, previews,
// list icons, swatches and image exports are painted. It owns a cairo image surface and a cairo
// context on it. Coordinates are the surface's pixels unless the caller has set a transform;
// colours are packed 0x00BBGGRR (the top byte is never read).
//
// A surface for a high-density screen is made with a device scale: its sizes and coordinates stay
// in logical pixels while it holds scale × as many device pixels on each side, so everything drawn
// on it is sharp at the screen's resolution. The pixel calls (GetPixels, CopyToImage, DrawImage,
// PNG output) work in device pixels.
//
// The user interface wraps the pixels of the screen kinds in a QImage without a copy (GetPixels,
// GetStride); nothing here needs a display.
#pragma once

#include "foundation/images/image.h"
#include "geometry/math/bounds.h"
#include "geometry/math/matrix.h"
#include "geometry/math/point.h"
#include "objects/draw/blend_mode.h"
#include "objects/object_codes.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

class CZM_PackedImage;
struct _cairo;
struct _cairo_matrix;
struct _cairo_pattern;
struct _cairo_surface;
class CZM_TalvoGradient;
class CZM_CoverageRuns;
class CZM_PathBatches;

/// What Create makes. The stored values are those the callers pass.
enum class CZM_SurfaceKind : int {
    None = 0,
    Argb32 = 1,  // pictures read back: PNG output, images, pattern tiles; premultiplied B, G, R, A
    Rgb24Screen = 2,  // on-screen buffers without alpha; 4 bytes per pixel, the fourth unused
    Mask8 = 5,  // brush and eraser masks: one alpha byte per pixel
    Argb32Screen = 6,  // on-screen buffers with alpha
};

enum class CZM_FillRule : int { Winding = 0, EvenOdd = 1 };
enum class CZM_TextAlign : int { Left = 0, Centre = 1, Right = 2 };

/// How the shapes of one run are painted, each part as the object painter sets it for one shape:
/// the fill, then a stroke of the width, limit, cap and join (mitred for runs of boxes).
struct CZM_RunLook {
    bool fill = false;
    std::uint32_t fillColor = 0;
    double fillAlpha = 1.0;
    bool stroke = false;
    std::uint32_t strokeColor = 0;
    double strokeAlpha = 1.0;
    double lineWidth = 1.0;
    double miterLimit = 10.0;
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;

    bool operator==(const CZM_RunLook&) const = default;
};

class CZM_DrawContext {
public:
    /// Largest side cairo can draw; Create refuses anything larger.
    static constexpr int kMaxSide = 32767;

    /// No surface yet: drawing calls are accepted and change nothing until Create succeeds.
    CZM_DrawContext();
    ~CZM_DrawContext();
    CZM_DrawContext(const CZM_DrawContext&) = delete;
    CZM_DrawContext& operator=(const CZM_DrawContext&) = delete;

    // Lifecycle ----------------------------------------------------------------------------------

    /// Makes a width × height surface of the kind (sides below 1 count as 1) holding deviceScale
    /// device pixels per logical pixel on each side (rounded up; a scale that is not a finite
    /// number of at least 1 counts as 1). A surface of the same size, kind and scale is kept as it
    /// is, pixels included, so screen buffers survive repaints. False, with no surface left, for an
    /// unknown kind or a surface too large to allocate; the record then ignores drawing as before
    /// Create.
    [[nodiscard]] bool Create(int width, int height, CZM_SurfaceKind kind, double deviceScale = 1.0);
    /// Makes this context draw straight into the rect (logical pixels, whole device pixels) of
    /// the target's surface of 32-bit pixels, with (0, 0) at the rect's top-left and the target's kind and
    /// scale: threads may draw at once into windows of rows that do not overlap. The target must
    /// be flushed before and marked dirty after, and must outlive the window (Release it first).
    /// False, with no surface left, for a rect outside the target or a target of another depth.
    [[nodiscard]] bool CreateWindowOnto(CZM_DrawContext& target, const ZM_ImageRect& rect);
    /// Destroys the context, then the surface; later drawing changes nothing.
    void Release();
    /// Exchanges surfaces with other, each with its context and all its state: a picture changes
    /// hands without a copy of its pixels.
    void Swap(CZM_DrawContext& other) noexcept;
    bool IsValid() const { return surface_ != nullptr; }

    CZM_SurfaceKind GetKind() const { return kind_; }
    /// (0, 0, width, height) after Create, in logical pixels.
    const ZM_ImageRect& GetBounds() const { return bounds_; }
    int GetWidth() const { return bounds_.Width(); }
    int GetHeight() const { return bounds_.Height(); }
    /// Device pixels per logical pixel; 1 unless Create was given another scale.
    double GetDeviceScale() const { return deviceScale_; }
    /// The surface's size in device pixels, the size of the rows GetPixels returns.
    int GetPixelWidth() const { return pixelWidth_; }
    int GetPixelHeight() const { return pixelHeight_; }
    /// 32, 24 or 8 by kind.
    int GetBitsPerPixel() const { return bitsPerPixel_; }

    /// Pixels per inch of the picture; 96 × 96 until set.
    double GetResolutionX() const { return resolutionX_; }
    double GetResolutionY() const { return resolutionY_; }
    void SetResolution(double x, double y)
    {
        resolutionX_ = x;
        resolutionY_ = y;
    }
    /// The user-to-device scale the current painter has applied; painters divide line widths by
    /// it so that a hairline (1 / scale) stays one device pixel wide. 1 until set.
    double GetScale() const { return scale_; }
    void SetScale(double scale) { scale_ = scale; }

    // Transform and state ------------------------------------------------------------------------

    void Translate(double dx, double dy);
    void Scale(double sx, double sy);
    void Rotate(double degrees);
    void Save();
    void Restore();
    /// Saves not yet restored.
    int GetSaveDepth() const { return saveDepth_; }
    void SetFillRule(CZM_FillRule rule);

    // Colour -------------------------------------------------------------------------------------

    void SetColor(std::uint32_t packed);
    void SetColorAlpha(std::uint32_t packed, double alpha);
    /// The low byte of level as a grey level for all three channels.
    void SetGray(int level);
    /// Sets the opaque colour and paints the whole current clip.
    void PaintColor(std::uint32_t packed);
    /// Makes the surface fully transparent (black for the RGB kind).
    void ClearAll();

    // Line state ---------------------------------------------------------------------------------

    void SetLineWidth(double width);
    void SetMiterLimit(double limit);
    void SetLineCap(CZM_LineCap cap);
    void SetLineJoin(CZM_LineJoin join);
    /// Dash lengths in user units, the line starting the offset into the pattern; an empty list
    /// is solid. A list cairo cannot draw (a negative or non-finite length, or all zero) draws
    /// solid instead of disabling the context; an offset that is not finite counts as 0.
    void SetDash(std::span<const double> lengths, double offset = 0.0);
    /// 1 sets the dash {2, 2}, 0 solid; other values change nothing.
    void SetDotted(int mode);

    // Path ---------------------------------------------------------------------------------------

    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double c1x, double c1y, double c2x, double c2y, double x, double y);
    void ClosePath();
    /// Sets the dash {length, length} and adds a line to (x, y).
    void DashedLineTo(double x, double y, double length);
    void AddCircle(double cx, double cy, double r);
    void AddRect(double x, double y, double w, double h);
    void AddRectI(const ZM_ImageRect& rect);
    /// Clips to the rectangle; the path is cleared.
    void ClipToRect(double x, double y, double w, double h);

    // Painting -----------------------------------------------------------------------------------

    void Stroke(bool keepPath = false);
    /// Strokes with the line width and dashes read in the frame (the linear part of the matrix,
    /// about the origin): a round pen becomes the ellipse the frame makes of it. The path stays
    /// where it was built.
    void StrokeInFrame(const CZM_Matrix& frame);
    void Fill(bool keepPath = false);
    void Clip(bool keepPath = false);
    /// Save, then Clip; always paired with RestoreClip.
    void SaveAndClip(bool keepPath = false);
    void RestoreClip();
    /// Sends what is painted next to an offscreen layer the size of the current clip; always
    /// paired with PaintLayer. Counts as a save.
    void BeginLayer();
    /// Composites the layer begun last onto what lies beneath it, once, at the opacity (0 to 1),
    /// so that shapes overlapping inside the layer do not show through each other, its colours
    /// mixed with those beneath by the mode.
    void PaintLayer(double opacity, CZM_BlendMode mode = CZM_BlendMode::Normal);
    /// Ends the layer begun last and clears what lies beneath it as far as the layer covers it,
    /// so that what is painted there next lies on nothing.
    void ClearUnderLayer();
    /// Fills the current path with the gradient at its current points, each stop's opacity times
    /// alpha. The source set before the call is in force after it.
    void FillWithGradient(const CZM_TalvoGradient& gradient, double alpha, bool keepPath = false);
    /// Selects a face by family name, upright and regular, at size user units.
    void SetFont(std::string_view family, double size);
    /// The UTF-8 text with its baseline starting at (x, y).
    void ShowText(std::string_view text, int x, int y);
    /// The text aligned in the rectangle, its baseline on the bottom edge.
    void ShowTextInRect(std::string_view text, const ZM_ImageRect& rect, CZM_TextAlign align);
    /// How wide the UTF-8 text would be drawn in the current font, user units.
    [[nodiscard]] double TextWidth(std::string_view text);

    // Rectangle helpers --------------------------------------------------------------------------

    void FillRect(const ZM_ImageRect& rect, std::uint32_t packed);
    void StrokeRect(const ZM_ImageRect& rect, std::uint32_t packed);
    void FillRectD(double x1, double y1, double x2, double y2, std::uint32_t packed);
    void FillRectAlpha(const ZM_ImageRect& rect, std::uint32_t packed, double alpha);
    /// Fills the rectangle with corners rounded by radius (each corner one cubic).
    void FillRoundedRect(const ZM_ImageRect& rect, double radius, std::uint32_t packed);
    /// The sunken two-tone frame of wells and swatches.
    void DrawBevelFrame(const ZM_ImageRect& rect);

    // Runs of shapes ------------------------------------------------------------------------------
    // A page of many small shapes pays for a fill and a stroke of each, and every one of them
    // takes and gives back a clip from a pool cairo shares among all drawing threads. Shapes of
    // level and upright sides only, filled and stroked with mitred joins under a transform that
    // neither turns nor skews, are painted by cairo as boxes, and boxes whose pixels are apart
    // cover each pixel as they would one by one: such shapes that look alike and lie apart are
    // gathered into one path, filled and stroked once. Opaque ones are gathered whether or not
    // they share pixels, onto masks of their coverage laid in their order (coverage_runs.h).

    /// From here until the matching EndRuns, BeginRunShape may gather shapes; pairs nest.
    void BeginRuns();
    /// Paints what is gathered; when the last pair ends, nothing more is.
    void EndRuns();
    bool RunsBegun() const { return runsBegun_ > 0; }
    /// Starts a shape in the run of its look: the caller adds its closed paths of level and
    /// upright sides (nodes within box, user units) next and calls EndRunShape. Its stroke may
    /// reach at most reach user units past the box. A shape of another look or one whose pixels
    /// may meet the run's paints the run first and begins the next: a grid drawn row by row
    /// stays one run. False, with nothing started,
    /// where the runs are not begun, the transform turns or skews, or a clip may cut pixels: the
    /// caller paints the shape itself. Anything else drawn or set on this context, or asked of
    /// its cairo context, paints the run first.
    [[nodiscard]] bool BeginRunShape(const CZM_RunLook& look, const CZM_Bounds& box, double reach);
    void EndRunShape()
    {
        if (addingCoverage_)
            (void)EndCoverageShape();
        addingToRun_ = false;
        addingCoverage_ = false;
    }
    /// Starts a small shape of curves filled with an opaque colour and not stroked (its nodes and
    /// control points within hull, user units) on the sheet of the opaque shapes' coverage, laid
    /// in its turn: the caller adds its paths next and calls EndCurvedShape. False, with nothing
    /// started, where the runs are not begun, the transform turns or skews, a clip may cut
    /// pixels, the surface is not of one device pixel a pixel, or the shape is of another look,
    /// large or crosses the surface's edges: the caller paints it itself.
    [[nodiscard]] bool BeginCurvedShape(const CZM_RunLook& look, const CZM_Bounds& hull);
    /// Gathers the shape; false where the sheet cannot take it after all, with what was gathered
    /// before it laid and its path made cairo's current path, for the caller to paint.
    [[nodiscard]] bool EndCurvedShape()
    {
        const bool gathered = EndCoverageShape();
        addingToRun_ = false;
        addingCoverage_ = false;
        return gathered;
    }
    /// Starts a shape of any outline in a solid look, neither dashed nor drawn with a stretched
    /// pen, on the batches of shapes cairo fills and strokes as one path (path_batches.h): the
    /// caller adds its paths next and calls EndBatchedShape. False, with nothing started, where
    /// the runs are not begun, the transform turns or skews, a clip may cut pixels, or the
    /// context paints by another operator, smoothing or dash, or onto a layer: the caller paints
    /// it.
    [[nodiscard]] bool BeginBatchedShape(const CZM_RunLook& look);
    void EndBatchedShape();
    /// Shapes gathered in the run and not yet painted.
    int GatheredShapes() const { return runShapes_ + coverageShapes_ + batchedShapes_; }
    /// The cap of the painter's own strokes as it stands, and whether their joins are mitred,
    /// read without painting what is gathered: the runs paint over them and give them back later.
    CZM_LineCap StrokeCap() const;
    bool StrokeJoinsMitred() const;

    // Compositing onto another context (this one is the source) -----------------------------------

    /// Paints this surface onto the target with its top-left at (x, y).
    void PaintOnto(double x, double y, CZM_DrawContext& target) const;
    /// Copies the w × h region at (sx, sy) of this surface to (dx, dy) of the target.
    void PaintRegionOnto(double dx, double dy, double sx, double sy, double w, double h,
                         CZM_DrawContext& target) const;

    /// Only these device pixels of the surface are read after what is drawn next, as a band drawn
    /// on more rows than it keeps reads its own: shapes laid from their coverage leave the others
    /// as they were, and their masks need cover little more than these. Until the surface is made
    /// again or released.
    void ReadBackOnly(const ZM_ImageRect& devicePixels) { readBack_ = devicePixels; }
    /// The rows of user space that can still show, top and bottom: the clip's extents, within the
    /// pixels read back. None without a context, or under a matrix that turns or shears, whose
    /// rows are not the surface's.
    std::optional<std::pair<double, double>> ShownRows() const;

    /// Tell cairo about drawing done outside it, or finish its own before reading pixels.
    void Flush();
    void MarkDirty();

    // Pixels -------------------------------------------------------------------------------------

    /// The surface's pixel rows (stride bytes each); empty without a surface.
    std::span<std::uint8_t> GetPixels();
    int GetStride() const;
    /// Makes the image width × height at 32 bits, R, G, B, A with the alpha as it is and the
    /// colour bytes still premultiplied. False without a 32-bit surface.
    [[nodiscard]] bool CopyToImage(CZM_Image& image);
    /// A 32-bit image with straight colour (premultiplication undone); null without a 32-bit surface.
    std::unique_ptr<CZM_Image> ToImage();
    /// Copies an 8-, 24- or 32-bit image into the surface with its top-left at device pixel (x, y), clipped
    /// on every side; bottomUp reads the image's rows from the last. False without a 4-byte surface.
    bool DrawImage(const CZM_Image& image, int x, int y, bool bottomUp);
    /// The same of a packed picture, its rows read as their 32-bit pixels: the bytes the 32-bit
    /// image of them gives.
    bool DrawImage(const CZM_PackedImage& image, int x, int y);

    // PNG output ---------------------------------------------------------------------------------

    [[nodiscard]] bool WritePng(const std::filesystem::path& path);
    /// Writes the picture fitted into the width × height box, keeping its aspect; a resampled
    /// picture is sharpened three times. False for an empty box or a failed write.
    [[nodiscard]] bool WritePngScaled(const std::filesystem::path& path, int width, int height);
    /// The bytes WritePngScaled writes; empty for an empty box or on failure.
    std::vector<std::uint8_t> EncodePngScaled(int width, int height);
    /// The PNG bytes of the surface; empty on failure.
    std::vector<std::uint8_t> EncodePng();
    /// The pixels EncodePng's file reads back as, made without encoding it: R, G, B when every
    /// pixel is opaque, else R, G, B, A with straight colour. False for a surface of another format
    /// than 32 bits per pixel.
    [[nodiscard]] bool CopyAsPngReadsBack(CZM_Image& image);

    /// The cairo context, for painters that draw what these calls do not cover, with the run of
    /// shapes gathered so far painted. Without a surface it draws into nothing.
    _cairo* GetCairo() { return Cairo(); }
    /// The same, for reading a context held as a source: runs are painted by the end of their
    /// scope, before anyone reads what they drew.
    _cairo* GetCairo() const { return context_.get(); }

    /// cairo's own releases of a context and a surface, for members that hold one.
    struct ContextDeleter {
        void operator()(_cairo* context) const;
    };
    struct SurfaceDeleter {
        void operator()(_cairo_surface* surface) const;
    };

private:
    /// Writes the rows of a picture of width × height with its corner at device pixel (x, y), as
    /// much as lands on the surface: `write(row, first, last, out)` puts the picture's pixels
    /// [first, last) of the row at `out`, 4 bytes each. False without a 4-byte surface.
    using RowWriter = std::function<void(int row, int first, int last, std::uint8_t* out)>;
    bool DrawRows(int width, int height, int x, int y, const RowWriter& write);
    /// The cairo context for drawing or setting anything: the run gathered so far is painted
    /// first and the settings the runs were painted over are given back, unless a shape of the
    /// run is being added.
    _cairo* Cairo()
    {
        if (!addingToRun_) {
            if (runShapes_ > 0)
                PaintRun();
            if (coverageShapes_ > 0)
                LayCoverage();
            if (batchedShapes_ > 0)
                PaintBatches();
            if (underRun_.source)
                GiveBackUnderRun();
        }
        return context_.get();
    }
    /// Fills and strokes the run's path as one. The source and line settings it paints over are
    /// kept the first time (underRun_) and given back by Cairo: runs painted one after another
    /// set nothing back between them.
    void PaintRun();
    /// Keeps the source and line settings runs are about to paint over, unless kept already.
    void KeepUnderRun();
    /// Sets back the source and line settings the runs were painted over.
    void GiveBackUnderRun();
    /// The device pixels the clip leaves, read from its extents: for a clip of whole pixels.
    ZM_ImageRect WholeClipPixels();
    /// Gathers an opaque shape of the run on the masks of its coverage (CZM_CoverageRuns): its
    /// pixels in device pixels, under the context's matrix. False where this surface or the
    /// context's state does not allow it: the shape then joins a run painted by cairo.
    bool BeginCoverageShape(const CZM_RunLook& look, const _cairo_matrix& m, int left, int top, int right,
                            int bottom);
    /// Gathers the opaque shape whose path was sent to the masks' runs since BeginCoverageShape;
    /// false, with its path made cairo's current path, for a shape the sheet refused.
    bool EndCoverageShape();
    /// Lays the opaque shapes gathered onto the surface in their order.
    void LayCoverage();
    /// Fills and strokes the batches gathered in their order, over settings kept as PaintRun's.
    void PaintBatches();
    /// Notes a clip that may cut pixels, at the current save depth.
    void NoteUnevenClip() { unevenClipFrom_ = std::min(unevenClipFrom_, saveDepth_); }
    /// After a save depth fell: a clip set deeper is gone with it.
    void ForgetClipsBelow()
    {
        if (saveDepth_ < unevenClipFrom_)
            unevenClipFrom_ = kNoUnevenClip;
    }

    /// Drops surface and context and puts a context on an empty surface in their place.
    void BecomeInert();
    /// Takes the surface, with a new context on it; false, with no surface left, when either
    /// failed.
    bool Adopt(_cairo_surface* surface, int bitsPerPixel, const ZM_ImageRect& bounds, double deviceScale);

    /// Makes the colour the source. The last few colours keep their patterns: a page of many
    /// objects in a few colours then takes no new pattern for each fill and stroke, which cairo
    /// makes from a pool the drawing threads share.
    void SetSolidSource(double red, double green, double blue, double alpha);
    /// The kept pattern of the colour, made in place of the oldest where it is not kept; owned
    /// by solids_.
    _cairo_pattern* SolidPattern(double red, double green, double blue, double alpha);
    _cairo_pattern* SolidPattern(std::uint32_t packed, double alpha);

    struct PatternDeleter {
        void operator()(_cairo_pattern* pattern) const;
    };
    struct SolidSource {
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;
        double alpha = 0.0;
        std::unique_ptr<_cairo_pattern, PatternDeleter> pattern;
    };
    // Swap exchanges every member below by name: a member added here is added there too.
    std::array<SolidSource, 4> solids_;  // the colours set last, the next to be replaced at nextSolid_
    std::size_t nextSolid_ = 0;
    std::unique_ptr<_cairo_surface, SurfaceDeleter> surface_;
    std::unique_ptr<_cairo, ContextDeleter> context_;
    ZM_ImageRect bounds_;
    int bitsPerPixel_ = 0;
    int pixelWidth_ = 0;
    int pixelHeight_ = 0;
    ZM_ImageRect readBack_;  // device pixels read after the drawing: all of them unless told
    double deviceScale_ = 1.0;
    int saveDepth_ = 0;
    static constexpr int kNoUnevenClip = 1 << 30;
    int unevenClipFrom_ = kNoUnevenClip;  // least save depth whose clip may cut pixels
    int runsBegun_ = 0;
    bool addingToRun_ = false;
    int runShapes_ = 0;  // shapes in the path gathered, not yet painted
    // Opaque shapes gathered on their masks, and whether the path calls go to them. The masks
    // are kept from one surface to the next: a band's window is made again at each drawing.
    std::unique_ptr<CZM_CoverageRuns> coverage_;
    int coverageShapes_ = 0;
    bool addingCoverage_ = false;
    // Shapes gathered in batches, and whether the path calls go to them.
    std::unique_ptr<CZM_PathBatches> batches_;
    int batchedShapes_ = 0;
    bool addingBatch_ = false;
    CZM_RunLook runLook_;
    // The pixels the run's shapes may paint, device pixels: the union of the rows of shapes the
    // run holds above its last row, and of the last row, begun by the first shape below them all.
    CZM_Bounds runAbove_;
    CZM_Bounds runRow_;
    bool runHasAbove_ = false;
    // The source and line settings that the runs painted since anything else last asked for
    // the context were painted over. Setting a source back takes a count on its pattern, an
    // exchange between cores while bands draw on several threads: runs painted one after
    // another give the settings back once, not after each run.
    struct UnderRun {
        std::unique_ptr<_cairo_pattern, PatternDeleter> source;  // null while nothing is kept
        double lineWidth = 1.0;
        double miterLimit = 10.0;
        int cap = 0;  // cairo's line cap
        int join = 0;  // cairo's line join
    };
    UnderRun underRun_;
    double resolutionX_ = 96.0;
    double resolutionY_ = 96.0;
    double scale_ = 1.0;
    CZM_SurfaceKind kind_ = CZM_SurfaceKind::None;
};

/// Runs of shapes begun on a context for the scope: a walk of many objects paints its plain
/// shapes in runs, and all it gathered when the scope ends.
class CZM_ShapeRuns {
public:
    explicit CZM_ShapeRuns(CZM_DrawContext& context)
        : context_(context)
    {
        context_.BeginRuns();
    }
    ~CZM_ShapeRuns() { context_.EndRuns(); }
    CZM_ShapeRuns(const CZM_ShapeRuns&) = delete;
    CZM_ShapeRuns& operator=(const CZM_ShapeRuns&) = delete;

private:
    CZM_DrawContext& context_;
};
