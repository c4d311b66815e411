// CZM_PostscriptShapeBuilder: turns what PostScript paints into shapes, one per paint (one per
// Illustrator compound path), at their true size and colour. Coordinates arrive in points with y
// up and leave in internal units with y down; the caller moves the finished group where it
// belongs. A caller that has outlines of its own, not a program to run, can draw them directly
// with the path operations, in the same units.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"
#include "objects/shape_supply.h"
#include "objects/styles/pattern_fill.h"
#include "postscript/postscript_outline_settler.h"
#include "postscript/postscript_picture.h"
#include "postscript/postscript_vm.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoObjectShape;
class CZM_TalvoPathList;
class CZM_TalvoStrokeStyleList;

class CZM_PostscriptShapeBuilder final : public CZM_PostscriptVM_Painter {
public:
    /// More shapes than this are no real drawing; the builder stops taking them.
    static constexpr std::size_t kMaxShapes = 250'000;

    /// Dashed strokes take their dash styles from `strokeStyles`; without a list they stay solid.
    explicit CZM_PostscriptShapeBuilder(CZM_TalvoStrokeStyleList* strokeStyles = nullptr);
    ~CZM_PostscriptShapeBuilder() override;
    CZM_PostscriptShapeBuilder(const CZM_PostscriptShapeBuilder&) = delete;
    CZM_PostscriptShapeBuilder& operator=(const CZM_PostscriptShapeBuilder&) = delete;

    // ---- CZM_PostscriptVM_Painter: the interpreter's paints
    void SetRgbColor(double red, double green, double blue) override;
    void SetLineStyle(const CZM_PsLineStyle& style) override { lineStyle_ = style; }
    /// What is painted under a clip comes in inside a group whose first child is the clip
    /// outline, as the other importers keep clips: a clip set inside another is a group inside
    /// that clip's group. An upright rectangle that holds a shape's outline whole (a page clip)
    /// does not clip it: the shape stays plain, cut as drawn.
    void SetClip(const std::shared_ptr<const CZM_PsClip>& clip) override { clip_ = clip; }
    void PaintPathList(const CZM_PostscriptVM_Path& path, double lineWidth) override;
    /// A fill by the nonzero rule whose outline the model's even-odd fill would leave with holes
    /// (a star drawn as one path, overlapping contours) becomes, once finished, the outline of the
    /// area it fills, which is also the line cut.
    /// A fill that covers no area (a line filled, a rectangle of no height) prints as the
    /// thinnest line, as a stroke.
    void PaintPathList2(const CZM_PostscriptVM_Path& path) override;
    void SetNextFillEvenOdd() override { nextEvenOdd_ = true; }
    /// The filled outline is what the blade cuts; the pattern is only printed. Upright, it is
    /// the program's pattern fill: one cell's picture, clear in its gaps, repeated from the pattern's
    /// origin. Turned, skewed or mirrored, the cells' pieces are cut to the outline and laid
    /// under it as printed shapes (a group, one shape per piece of the cell), and the outline
    /// keeps no fill of its own; where they would be too many, the outline takes the colour the
    /// cell averages to. A pattern over a fill of the same outline (a hatch over a coloured
    /// bar) is a printed layer of its own over that fill, which shows through its gaps; the
    /// filled shape is the one cut, and the one a stroke after them strokes.
    [[nodiscard]] bool PaintTiledPath(const CZM_PostscriptVM_Path& path, const CZM_PsTiling& tiling,
                                      const CZM_PsCellPainting& paintCell) override;
    /// The outline filled with the gradient (placed from device space into internal units), its
    /// plain colour the gradient's mean for views that show none; an area that is no outline of
    /// the drawing (`cut` false) is printed but not cut.
    void PaintCutOutline(const CZM_PostscriptVM_Path& path) override;
    void PaintShadedPath(const CZM_PostscriptVM_Path& path, const CZM_TalvoGradient* gradient,
                         bool cut) override;
    /// A picture comes in as a picture object where the file placed it, printed and never cut;
    /// under a clip it lies in the clip's group, as a shape does. Small upright pictures painted
    /// one after another under one clip come in as one picture of the area they cover.
    void PaintPicture(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement,
                      bool smooth) override;
    /// A file of several pages comes in as its first page that paints anything: what later pages
    /// paint is not taken.
    void ShowPage() override
    {
        FlushPictures();
        pageDone_ = pageDone_ || !shapes_.empty();
    }
    bool TakesNoMorePages() const override { return pageDone_; }

    // ---- Direct drawing: one shape at a time, with the shape's default style
    /// Starts a subpath at (x, y), making a shape when none is being drawn; a subpath under way
    /// ends first, closed when its ends meet.
    void MoveTo(double x, double y);
    void LineTo(double x, double y);
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3);
    /// The same, each point given relative to the pen: the last point drawn, or the start of a
    /// subpath just closed (the origin in a new shape).
    void RelativeMoveTo(double dx, double dy);
    void RelativeLineTo(double dx, double dy);
    void RelativeCurveTo(double dx1, double dy1, double dx2, double dy2, double dx3, double dy3);
    /// A curve from the last point through the control point (x1, y1) to (x2, y2), drawn as a
    /// cubic whose first control is the last point.
    void QuadraticCurveTo(double x1, double y1, double x2, double y2);
    /// Closes the subpath under way.
    void ClosePath();
    /// The shape being drawn joins the finished ones; the next MoveTo starts a new one.
    void EndShape();

    /// The next paint starts a shape of its own; inside a compound path the paints after it
    /// gather into that new shape.
    void ResetPaintState() { compound_ = nullptr; }

    /// The time allowance and Cancel the finishing of nonzero fills keeps to; the caller keeps
    /// it alive, and sets it before the first paint. With one, the outlines that no later paint
    /// can change are settled on other threads while the program runs; without one, finishing
    /// has CZM_WorkLimit's default allowance.
    void SetWorkLimit(const CZM_WorkLimit* limit) { workLimit_ = limit; }

    /// What the page does not hold is cut to it, as a printer cuts it: a shape the page holds
    /// whole stays plain, the others come in under the page's outline as under a clip. The page
    /// is in points (left, bottom, right, top); set it before Finish.
    void ClipToPage(const std::array<double, 4>& page);

    bool Overflowed() const { return overflowed_; }
    bool Empty() const { return shapes_.empty() && run_.Count() == 0; }
    /// Hands the finished shapes to the group, in painting order.
    void Finish(CZM_TalvoObject& group);

private:
    /// What one pattern at one place and ink fills with: its tile, or the colour its cell
    /// averages to (0xAABBGGRR) where the model's tiles cannot lie as the pattern does.
    struct Tile {
        std::optional<CZM_TalvoPatternFill> fill;
        std::vector<std::unique_ptr<CZM_TalvoObjectShape>> cell;  // a turned cell at the pattern's origin
        std::uint32_t mean = 0;
    };
    using TileKey = std::tuple<const void*, std::uint32_t, std::array<double, 6>>;
    /// Patterns inside patterns' cells this deep are painted in plain colour.
    static constexpr int kMaxTileDepth = 3;
    /// Tiles (one per pattern, place and ink) one drawing makes at most.
    static constexpr std::size_t kMaxTiles = 256;

    /// Printed cells over one shape's area, at most this many shapes in all.
    static constexpr std::size_t kMaxLaidCells = 20'000;

    /// PaintTiledPath into a shape of its own or the latest one, as PaintPathList2 gives it.
    [[nodiscard]] bool PaintPattern(const CZM_PostscriptVM_Path& path, const CZM_PsTiling& tiling,
                                    const CZM_PsCellPainting& paintCell);
    std::optional<Tile> MakeTile(const CZM_PsTiling& tiling, const CZM_PsCellPainting& paintCell, bool& ran);
    /// The cell painted through `placement` by a builder of its own, as a group whose first
    /// child is the clip box of the cell (for PaintCellPicture); null when it failed (`ran`
    /// false when the pattern's procedure did).
    std::unique_ptr<CZM_TalvoObject> PaintCell(const CZM_PsTiling& tiling,
                                               const CZM_PostscriptVM_Matrix& placement,
                                               const CZM_PsCellPainting& paintCell, bool& ran);
    /// Lays a turned tile's cells over the shape's area (see PaintTiledPath); false when they
    /// would be too many.
    bool LayCells(CZM_TalvoObjectShape& shape, const CZM_PsTiling& tiling, const Tile& tile);
    /// The finished shapes, their boxes set, in painting order.
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> TakeShapes();
    /// A shape joins the finished ones, not yet filled by the nonzero rule, its outline empty.
    void AddShape(std::unique_ptr<CZM_TalvoObjectShape> shape);
    /// Builds what was drawn into the shape, not yet sealed, into its paths now: for what reads
    /// them before the shapes are taken.
    void BuildOutline(CZM_TalvoObjectShape& shape);
    /// The shape's place among the finished ones, looked for from the latest back.
    std::size_t IndexOf(const CZM_TalvoObjectShape* shape) const;
    /// Hands the settler the outlines that no paint can change any more: those before the
    /// earliest of the latest paint's shape, the compound path's and the shapes a paint under way holds.
    void SealShapes();
    /// Hands the settler the shapes from the first not sealed up to `until`, a settler made.
    void SealUntil(std::size_t until);
    /// The pictures of the run so far join the shapes, as one picture.
    void FlushPictures();
    /// The picture object, and the stand-in shape that keeps its place, painted under `clip`.
    void PlacePicture(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement, bool smooth,
                      const std::shared_ptr<const CZM_PsClip>& clip);
    /// The clips, outermost first, that cut into the shape (its box set).
    std::vector<const CZM_PsClip*> ClipsCutting(const CZM_TalvoObjectShape& shape) const;
    /// A group holding the clip's outline as its first child; null when the clip covers nothing.
    std::unique_ptr<CZM_TalvoObject> NewClipGroup(const CZM_PsClip& clip, const CZM_WorkLimit& limit);
    /// The clip the shape was painted under; null for none.
    const CZM_PsClip* ClipOf(const CZM_TalvoObjectShape* shape) const;
    /// A fill of some area, by the rule SetNextFillEvenOdd chose.
    void Fill(const CZM_PostscriptVM_Path& path);
    void Paint(const CZM_PostscriptVM_Path& path, bool fill, double lineWidth);
    void AppendOutline(CZM_TalvoObjectShape& shape, const CZM_PostscriptVM_Path& path, bool fill);
    void Style(CZM_TalvoObjectShape& shape, bool fill, double lineWidth) const;
    /// The line style's dashes as a dash style of the shared list.
    void SetDashes(CZM_TalvoObjectShape& shape) const;
    /// The path list being drawn directly; null before the first MoveTo of a shape.
    CZM_TalvoPathList* DirectPaths();

    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes_;
    /// For each shape, 1 when it was filled by the nonzero rule.
    std::vector<std::uint8_t> nonzero_;
    /// For each shape not yet sealed, from sealed_ on, what was drawn into it and is not yet
    /// built into its paths; and the storage of those sealed, for the next shapes.
    std::vector<CZM_PsDrawnOutline> drawn_;
    std::vector<CZM_PsDrawnOutline> spareDrawn_;
    /// The shapes before this one are the settler's, their outlines no more to be changed here.
    std::size_t sealed_ = 0;
    /// Settles the sealed outlines; made at the first sealing with a work limit, or when the
    /// shapes are taken. Declared after the shapes, so that its threads stop before they go.
    std::unique_ptr<CZM_PsOutlineSettler> settler_;
    /// The new shapes of the paints, made ahead for a drawing of many; only with a work limit, as
    /// the settler, and let go once every shape is painted.
    std::unique_ptr<CZM_ShapeSupply> supply_;
    /// Shapes that a paint under way will come back to (a fill a pattern is painted over).
    std::vector<const CZM_TalvoObjectShape*> held_;
    std::unique_ptr<CZM_TalvoObjectShape> direct_;  // the shape being drawn directly
    CZM_PointD point_;  // its pen and the start of its subpath under way: points, y up
    CZM_PointD start_;
    CZM_TalvoObjectShape* compound_ = nullptr;  // collects the paints of a compound path
    CZM_TalvoObjectShape* last_ = nullptr;  // the shape of the latest paint
    std::int64_t lastGeneration_ = -1;
    std::shared_ptr<const CZM_PsClip> clip_;  // the clip of the next paint
    std::shared_ptr<const CZM_PsClip> lastClip_;  // and of the latest one
    std::shared_ptr<const CZM_PsClip> pageClip_;  // the page's outline, outside every other clip
    CZM_Bounds pageFrame_;  // and its box in internal units
    /// The clips the shapes were painted under; shapes painted with none are not listed.
    std::map<const CZM_TalvoObjectShape*, std::shared_ptr<const CZM_PsClip>> clipOf_;
    bool lastFill_ = false;
    std::size_t lastPointCount_ = 0;
    std::uint32_t color_ = 0xFF000000u;
    CZM_PsLineStyle lineStyle_;
    CZM_TalvoStrokeStyleList* strokeStyles_;
    bool overflowed_ = false;
    bool pageDone_ = false;
    std::map<TileKey, std::optional<Tile>> tiles_;
    /// The pictures, by the stand-in shape of each one's area that keeps its place among the
    /// shapes and meets the clips as a shape would.
    std::map<const CZM_TalvoObjectShape*, std::unique_ptr<CZM_TalvoObject>> pictures_;
    CZM_PsPictureStore pictureStore_;
    CZM_PsPictureRun run_;  // small pictures painted since the last other paint
    std::shared_ptr<const CZM_PsClip> runClip_;
    bool runSmooth_ = false;
    /// The printed cells laid under a shape, placed just before it.
    std::map<const CZM_TalvoObjectShape*, std::unique_ptr<CZM_TalvoObject>> underlays_;
    std::size_t laidCells_ = 0;
    bool nextEvenOdd_ = false;
    const CZM_WorkLimit* workLimit_ = nullptr;
    int tileDepth_ = 0;  // the cells this builder paints lie this deep in other patterns' cells
};
