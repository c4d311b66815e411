// Painting of drawing objects: the base painter with its flags, the container painter, the
// fit-into-a-rectangle painters and the node markers and handles of node editing.
#include "objects/object.h"

#include "objects/draw/draw_context.h"
#include "objects/draw/paint_reach.h"
#include "objects/styles/gradient.h"
#include "objects/styles/stroke_frame.h"
#include "objects/styles/stroke_style.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace {

using F = CZM_DrawFlags;

constexpr std::uint32_t kGrey = 0xFF888888;
constexpr std::uint32_t kRed = 0xFF0000FF;
constexpr std::uint32_t kBlue = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kPurple = 0xFFD20063;
constexpr std::uint32_t kLightBlue = 0xFFFF5555;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

// Fills leave open paths out; the preferences copy "fill_closed_only" here. Main thread only.
bool gFillClosedOnly = true;

bool IsBlackout(CZM_ObjectStyle style)
{
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

/// Adds the path's current points to the context path: leading control points skipped, anchors as
/// lines, a control point and the two nodes after it as one cubic.
void EmitPath(CZM_DrawContext& context, const CZM_TalvoPath& path)
{
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControlPoint())
        ++i;
    if (i == nodes.size())
        return;
    context.MoveTo(nodes[i]->x, nodes[i]->y);
    for (++i; i < nodes.size();) {
        const CZM_TalvoPathNode& node = *nodes[i];
        if (node.IsAnchor()) {
            context.LineTo(node.x, node.y);
            ++i;
            continue;
        }
        if (i + 2 >= nodes.size())
            break;
        const CZM_TalvoPathNode& c2 = *nodes[i + 1];
        const CZM_TalvoPathNode& end = *nodes[i + 2];
        context.CurveTo(node.x, node.y, c2.x, c2.y, end.x, end.y);
        i += 3;
    }
}

/// Adds every path of the outline to the context path, the inner ones left out where asked, and
/// closes those that are closed.
void EmitOutline(CZM_DrawContext& context, const CZM_TalvoPathList& outline, bool skipInner)
{
    for (const CZM_TalvoPath* path : outline.Paths()) {
        if (skipInner && path->IsInner())
            continue;
        EmitPath(context, *path);
        if (path->IsClosed())
            context.ClosePath();
    }
}

/// Whether every path of the outline is closed.
bool AllClosed(const CZM_TalvoPathList& outline)
{
    return std::ranges::all_of(outline.Paths(), [](const CZM_TalvoPath* path) { return path->IsClosed(); });
}

/// The least mitre limit under which cairo strokes the right-angled corners of level and upright
/// sides as boxes: below the square root of 2 they are bevelled.
constexpr double kBoxMitreLimit = 1.415;

/// True when every path the painter emits of the outline is closed, of anchors only, and each of
/// its sides, the closing one too, level or upright; box is then their nodes' box.
bool LevelAndUpright(const CZM_TalvoPathList& outline, bool skipInner, CZM_Bounds& box)
{
    bool any = false;
    for (const CZM_TalvoPath* path : outline.Paths()) {
        if (skipInner && path->IsInner())
            continue;
        const auto& nodes = path->Nodes();
        if (!path->IsClosed() || nodes.size() < 2)
            return false;
        // One pass: the box of a path that turns out not to qualify is never read.
        const CZM_TalvoPathNode* previous = nodes.back().get();
        for (const auto& node : nodes) {
            if (node->IsControlPoint() || (node->x != previous->x && node->y != previous->y))
                return false;
            previous = node.get();
            if (!any)
                box = CZM_Bounds::At({node->x, node->y});
            else
                box.Grow({node->x, node->y});
            any = true;
        }
    }
    return any;
}

/// True when the box, widened by margin, misses the area the context can still paint.
bool OutsideClip(const CZM_DrawContext& context, const CZM_Bounds& box, double margin)
{
    // Only the clip is read: the shapes the runs gather stay gathered, as the members of a
    // group test themselves one after another.
    cairo_t* cr = context.GetCairo();
    if (!cr || box.IsAllZero())
        return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return box.right + margin < x1 || box.left - margin > x2 || box.bottom + margin < y1
        || box.top - margin > y2;
}

/// From this many paths an outline that reaches past the rows that can show sends cairo only its
/// paths that may paint in them.
constexpr int kPathsCulledApart = 64;

/// The rows that can still show (ShownRows), widened by margin, when the box reaches past them:
/// the paths of an outline of many wholly above or below them may be left out. None when the box
/// lies within them, and on any surface but pixels, whose files or pages would lose the paths.
std::optional<std::pair<double, double>> PathCullingRows(const CZM_DrawContext& context,
                                                         const CZM_Bounds& box, double margin)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || box.IsAllZero() || cairo_surface_get_type(cairo_get_target(cr)) != CAIRO_SURFACE_TYPE_IMAGE)
        return std::nullopt;
    const std::optional<std::pair<double, double>> shown = context.ShownRows();
    if (!shown)
        return std::nullopt;
    const std::pair<double, double> rows {shown->first - margin, shown->second + margin};
    if (box.top >= rows.first && box.bottom <= rows.second)
        return std::nullopt;
    return rows;
}

/// Whether a path whose hull is `hull` lies wholly above or below `rows`. A hull left all zero is
/// not known, and the path is kept.
bool PathOutsideRows(const CZM_Bounds& hull, const std::pair<double, double>& rows)
{
    return !hull.IsAllZero() && (hull.bottom < rows.first || hull.top > rows.second);
}

/// Whether the path holds a curve.
bool HoldsCurve(const CZM_TalvoPath& path)
{
    return std::ranges::any_of(path.Nodes(), [](const auto& node) { return node->IsControlPoint(); });
}

/// Keeps the context's scale across a painter that changes it.
class ScaleKeeper {
public:
    explicit ScaleKeeper(CZM_DrawContext& context)
        : context_(context)
        , scale_(context.GetScale())
    { }
    ~ScaleKeeper() { context_.SetScale(scale_); }
    ScaleKeeper(const ScaleKeeper&) = delete;
    ScaleKeeper& operator=(const ScaleKeeper&) = delete;

private:
    CZM_DrawContext& context_;
    double scale_;
};

/// Sets the source and the line settings back as they were when it was made, which is all that
/// a plain shape's painting changes: a page of many small objects then pays for neither copying
/// nor freeing the context's whole state for each of them, as a save and restore would.
class LineStateKeeper {
public:
    explicit LineStateKeeper(cairo_t* cr)
        : cr_(cr)
        , source_(cairo_pattern_reference(cairo_get_source(cr)))
        , width_(cairo_get_line_width(cr))
        , miter_(cairo_get_miter_limit(cr))
        , cap_(cairo_get_line_cap(cr))
        , join_(cairo_get_line_join(cr))
    { }
    ~LineStateKeeper()
    {
        cairo_set_line_width(cr_, width_);
        cairo_set_miter_limit(cr_, miter_);
        cairo_set_line_cap(cr_, cap_);
        cairo_set_line_join(cr_, join_);
        cairo_set_source(cr_, source_);
        cairo_pattern_destroy(source_);
    }
    LineStateKeeper(const LineStateKeeper&) = delete;
    LineStateKeeper& operator=(const LineStateKeeper&) = delete;

private:
    cairo_t* cr_;
    cairo_pattern_t* source_;  // referenced while kept
    double width_;
    double miter_;
    cairo_line_cap_t cap_;
    cairo_line_join_t join_;
};

/// The aspect-keeping fit of a w × h inch picture into a rectangle of W × H inches.
struct Fit {
    double width = 0.0;
    double height = 0.0;
};

Fit FitInto(double w, double h, double boxWidth, double boxHeight)
{
    Fit fit {boxWidth, h / w * boxWidth};
    if (fit.height > boxHeight)
        fit = {w / h * boxHeight, boxHeight};
    return fit;
}

}  // namespace

void CZM_TalvoObject::SetFillClosedOnly(bool closedOnly)
{
    gFillClosedOnly = closedOnly;
}

bool CZM_TalvoObject::GetFillClosedOnly()
{
    return gFillClosedOnly;
}

void CZM_TalvoObject::DrawPatternFill(CZM_DrawContext& context, bool forOutput)
{
    Draw(context, F::Fill | (forOutput ? F::Output : F::None), fillColor_, strokeColor_);
}

void CZM_TalvoObject::ClearHandleMarks()
{
    for (CZM_TalvoPath* path : GetOutlineInUse().Paths()) {
        for (const auto& node : path->Nodes())
            node->handleMark = false;
    }
}

void CZM_TalvoObject::MarkHandle(CZM_TalvoPathNode* node)
{
    if (node)
        node->handleMark = true;
}

void CZM_TalvoObject::AskAheadForDrawing(std::span<CZM_TalvoObject* const> objects, std::size_t at)
{
    // How many objects ahead of the one drawn each link is asked for: far enough that the misses
    // of several objects overlap, near enough that what came is still in the cache when drawn.
    constexpr std::size_t kObjectAhead = 16;
    constexpr std::size_t kPathAhead = 12;
    constexpr std::size_t kNodesAhead = 8;
    constexpr std::size_t kNodeAhead = 4;
    constexpr std::ptrdiff_t kLine = 64;
    const auto ahead = [&](std::size_t by) -> const CZM_TalvoObject* {
        return at + by < objects.size() ? objects[at + by] : nullptr;
    };
    // A painter reads the object's fields from its kind to its layer's colour.
    if (const CZM_TalvoObject* object = ahead(kObjectAhead)) {
        const auto* const last = reinterpret_cast<const char*>(&object->layerColor_);
        for (const auto* line = reinterpret_cast<const char*>(object); line < last; line += kLine)
            __builtin_prefetch(line);
        __builtin_prefetch(last);
    }
    // The outline a drawing paints; a container's members are asked for as it draws them.
    const auto outline = [](const CZM_TalvoObject& object) {
        return object.HasChildren() ? std::span<CZM_TalvoPath* const>()
                                    : object.GetOutlinePaths(CZM_OutlineRequest::Shadow).Paths();
    };
    if (const CZM_TalvoObject* object = ahead(kPathAhead))
        for (const CZM_TalvoPath* path : outline(*object))
            __builtin_prefetch(path);
    if (const CZM_TalvoObject* object = ahead(kNodesAhead))
        for (const CZM_TalvoPath* path : outline(*object))
            __builtin_prefetch(path->Nodes().data());
    if (const CZM_TalvoObject* object = ahead(kNodeAhead))
        for (const CZM_TalvoPath* path : outline(*object))
            for (const auto& node : path->Nodes())
                __builtin_prefetch(node.get());
}

void CZM_TalvoObject::DrawChildren(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                   std::uint32_t b)
{
    // The root and layer folders pass everything on; groups paint only when asked for their
    // contents, and only while visible.
    const bool passThrough = kind_ == CZM_ObjectKind::Root || kind_ == CZM_ObjectKind::LayerFolder;
    if (!passThrough) {
        if (!Has(flags, F::Contents) || (!visible_ && !Has(flags, F::DrawHidden)))
            return;
    }
    bool clipping = false;
    for (const auto& child : children_) {
        const bool clipChild = !passThrough && child->GetKind() == CZM_ObjectKind::ClipChild;
        if (clipChild && clipping) {
            context.RestoreClip();
            clipping = false;
        }
        child->Draw(context, flags, a, b);
        if (clipChild) {
            child->ClipToOutline(context);
            clipping = true;
        }
    }
    if (clipping)
        context.RestoreClip();
}

void CZM_TalvoObject::ClipToOutline(CZM_DrawContext& context) const
{
    for (const CZM_TalvoPath* path : GetOutlineInUse().Paths()) {
        EmitPath(context, *path);
        if (path->IsClosed())
            context.ClosePath();
    }
    context.SaveAndClip(false);
}

void CZM_TalvoObject::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b)
{
    if (IsGroup()) {
        DrawChildren(context, flags, a, b);
        return;
    }
    // 1. Filters.
    if ((Has(flags, F::SelectedOnly) && !IsSelected()) || (Has(flags, F::UnselectedOnly) && IsSelected()))
        return;
    if (Has(flags, F::Output) && cutDrawType_ == CZM_CutDrawType::Score)
        return;
    if (!visible_ && !Has(flags, F::DrawHidden))
        return;

    // 2. Dashed objects are always stroked, so their dashes show; a fill is painted beneath as usual.
    if (HasDash())
        flags = flags | F::Stroke;

    // 3. Generated decorations stand in for the object.
    if (!Has(flags, F::NoDecorations)) {
        if (Rare().rhinestone && !HasAny(flags, F::DrawHidden | F::NoRhinestone)) {
            Rare().rhinestone->Draw(context, flags, fillColor_, fillColor_);
            return;
        }
        if (!Has(flags, F::Highlight)) {
            CZM_TalvoObject* standIn = Rare().lattice ? Rare().lattice.get()
                : Rare().lineFill                     ? Rare().lineFill.get()
                                                      : Rare().pierce.get();
            if (standIn) {
                standIn->Draw(context, Rare().rhinestone ? Without(flags, F::Fill) | F::Stroke : flags, a, b);
                return;
            }
        }
        if (Rare().rhinestone)
            flags = Without(flags, F::Fill) | F::Stroke;
    }

    const double scale = context.GetScale() > 0.0 ? context.GetScale() : 1.0;
    const bool outlineMode = Has(flags, F::OutlineMode);
    const bool evenPen = CZM_Matrix::IsIdentity(GetPaintedStrokeFrame());
    const double width
        = evenPen ? strokeWidth_ : strokeWidth_ * stroke_frame::LargestStretch(GetPaintedStrokeFrame());
    // A band or part of a view culls as a whole view does: by how far a mitred tip may reach.
    // What the canvas kept by its own culling paints nothing outside the part it was kept for:
    // asking the clip's extents again took a twentieth of the sharp drawing of a page of many.
    const double reach = strokeJoin_ == CZM_LineJoin::Miter ? width * MitreReach(strokeMiter_) : width;
    if (!Has(flags, F::Culled) && OutsideClip(context, tightBox_, (outlineMode ? 1.0 : reach) + 16.0 / scale))
        return;

    // 4. - 9. Sources and widths.
    if (fillType_ == CZM_FillType::None)
        flags = Without(flags, F::Fill);
    if (Rare().linkedPath)
        flags = Without(flags, F::Fill) | F::Stroke;
    const bool fill = Has(flags, F::Fill);
    const bool opaque = outlineMode || Has(flags, F::Opaque);
    double fillAlpha = opaque ? 1.0 : fillAlpha_;
    const double strokeAlpha = opaque ? 1.0 : strokeAlpha_;
    const double lineWidth = outlineMode ? 1.0 : strokeWidth_;
    std::uint32_t strokeColor = GetStrokeColor();
    if (Has(flags, F::GreyWhenUnstroked) && !HasAny(flags, F::OutlineMode | F::Highlight)
        && strokeType_ == CZM_StrokeType::None)
        strokeColor = kGrey;
    if (Has(flags, F::Faded))
        fillAlpha *= GetFadedAlpha();
    const std::uint32_t fillColor = Has(flags, F::GivenFillColor) ? a : fillColor_;
    const std::uint32_t strokePaint = Has(flags, F::GivenStrokeColor) ? b : strokeColor;

    // 10. Whether to stroke.
    const bool stroke = HasAny(flags, F::OutlineMode | F::GreyWhenUnstroked | F::Highlight)
        || (Has(flags, F::Stroke) && strokeType_ != CZM_StrokeType::None);

    const CZM_TalvoPathList& outline = GetOutlinePaths(CZM_OutlineRequest::Shadow);
    const bool skipInner = IsBlackout(style_);
    const double hairline = 1.0 / scale;
    // A line drawing shrunk into a small picture would vanish: its strokes keep a pixel.
    const double strokeWidth
        = Has(flags, F::AtLeastHairline) && !fill ? std::max(lineWidth, hairline) : lineWidth;

    // A shape of level and upright sides in a solid look, kept by the canvas's own culling, joins
    // the context's run of shapes that look like it: the run is filled and stroked at once. A
    // hairline is the shape's own stroke one device pixel wide (the outline of what lies under
    // the pointer).
    if (Has(flags, F::Culled) && context.RunsBegun() && (fill || stroke) && evenPen && !GetDashStyle()
        && !HasAny(flags, F::OutlineMode | F::Highlight | F::NodeMarkers)
        && (!fill || fillType_ == CZM_FillType::Color)
        && (!stroke
            || (strokeJoin_ == CZM_LineJoin::Miter && strokeMiter_ >= kBoxMitreLimit
                && strokeCap_ != CZM_LineCap::Round))) {
        CZM_Bounds box;
        if (LevelAndUpright(outline, skipInner, box)) {
            const double runWidth = Has(flags, F::Hairline) ? hairline : strokeWidth;
            const CZM_RunLook look {fill,        fillColor, fillAlpha,    stroke,    strokePaint,
                                    strokeAlpha, runWidth,  strokeMiter_, strokeCap_};
            // cairo strokes such sides as boxes reaching half a width past the nodes, the
            // right-angled mitres and the turns back included.
            if (context.BeginRunShape(look, box, stroke ? runWidth / 2.0 : 0.0)) {
                for (const CZM_TalvoPath* path : outline.Paths()) {
                    if (!(skipInner && path->IsInner())) {
                        EmitPath(context, *path);
                        context.ClosePath();
                    }
                }
                context.EndRunShape();
                return;
            }
        }
    }

    // A highlighted shape of level and upright sides is an opaque stroke a hairline wide whose
    // corners the limit of 1 bevels. cairo strokes it as a polygon, not as boxes, but the edges
    // of a polygon cover a pixel by their own parts of its rows: outlines whose pixels lie apart
    // (the runs' and the masks' rule) cover each pixel as they would one by one, and a rectangle's
    // ring is laid from the coverage found from its corners.
    if (context.RunsBegun() && stroke && !fill && !GetDashStyle() && Has(flags, F::Highlight)
        && !HasAny(flags, F::OutlineMode | F::DrawHidden | F::NodeMarkers) && context.GetDeviceScale() == 1.0
        && context.StrokeJoinsMitred()) {
        CZM_Bounds box;
        if (LevelAndUpright(outline, skipInner, box)) {
            const CZM_RunLook look {false, 0, 1.0, true, b, 1.0, hairline, 1.0, context.StrokeCap()};
            if (context.BeginRunShape(look, box, hairline / 2.0)) {
                for (const CZM_TalvoPath* path : outline.Paths()) {
                    if (!(skipInner && path->IsInner())) {
                        EmitPath(context, *path);
                        context.ClosePath();
                    }
                }
                context.EndRunShape();
                return;
            }
        }
    }

    // A small shape of curves filled with an opaque colour and not stroked, kept by the canvas's
    // own culling, goes onto the context's sheet of opaque shapes (coverage_runs.h): one fill of
    // the sheet covers it with the others, where a fill of its own takes clips from the pool
    // every drawing thread shares. Where the sheet refuses it, its path is cairo's already.
    bool pathAdded = false;
    if (Has(flags, F::Culled) && context.RunsBegun() && fill && !stroke && fillType_ == CZM_FillType::Color
        && !HasAny(flags, F::OutlineMode | F::Highlight | F::NodeMarkers)
        && (!gFillClosedOnly || AllClosed(outline))) {
        const CZM_RunLook look {fill, fillColor, fillAlpha, false, 0, 1.0, 1.0, 10.0, CZM_LineCap::Butt};
        if (context.BeginCurvedShape(look, hullBox_)) {
            EmitOutline(context, outline, skipInner);
            if (context.EndCurvedShape())
                return;
            pathAdded = true;
        }
    }

    // Any other shape of fewer paths than are culled apart, in a solid look, kept by the canvas's
    // own culling, joins the context's batches of shapes (path_batches.h): a batch of shapes that
    // share no row of pixels is filled and stroked at once, where each shape's own fill and stroke
    // take clips from the pool every drawing thread shares. One of level and upright sides only,
    // which cairo paints as boxes, would take a batch of its own: it is painted at once. An
    // outline of many paths, a weld of thousands, reaches past the band it is drawn for and would
    // be painted alone and whole: below, only its paths near the rows that show are sent.
    CZM_Bounds levelBox;
    if (!pathAdded && outline.GetPathCount() < kPathsCulledApart && Has(flags, F::Culled)
        && context.RunsBegun() && (fill || stroke) && evenPen && !GetDashStyle()
        && !HasAny(flags, F::OutlineMode | F::Highlight | F::Hairline | F::NodeMarkers)
        && (!fill || (fillType_ == CZM_FillType::Color && (!gFillClosedOnly || AllClosed(outline))))
        && !LevelAndUpright(outline, skipInner, levelBox)) {
        const CZM_RunLook look {fill,        fillColor,   fillAlpha,    stroke,     strokePaint,
                                strokeAlpha, strokeWidth, strokeMiter_, strokeCap_, strokeJoin_};
        if (context.BeginBatchedShape(look)) {
            EmitOutline(context, outline, skipInner);
            context.EndBatchedShape();
            return;
        }
    }

    // A solid or empty fill under a solid stroke changes only the source and the line settings;
    // a dash, a gradient, a pattern and node markers change more, and are kept by a whole save.
    const bool plainState = !GetDashStyle() && !Has(flags, F::NodeMarkers)
        && (!fill || (fillType_ != CZM_FillType::Gradient && fillType_ != CZM_FillType::Pattern));
    std::optional<LineStateKeeper> kept;
    if (plainState)
        kept.emplace(context.GetCairo());
    else
        context.Save();
    // Every stroke below sets its own colour first, so the fill's is set only for a fill.
    if (fill)
        context.SetColorAlpha(fillColor, fillAlpha);

    // 11. - 12. One context path of the outline in use; blackout styles paint without holes.
    // An outline of many paths that reaches above or below the rows that can show (a band of the
    // view, a damaged part) leaves out its paths wholly above or below them, by a wider margin than
    // the object's own culling: a closed path winds nothing outside its hull, a stroke reaches no
    // farther, and cairo's rasteriser steps each row by the edges that cross it alone, so every
    // pixel shown comes out as it would. Each band built, filled and stroked every path of a weld
    // of 100,000 squares. Paths beside the rows are sent, as their edges step those rows. An
    // outline of level and upright sides alone, which cairo fills and strokes as boxes split at
    // every path's rows, is sent whole; of one with curves the first curved path is always sent,
    // so that cairo takes the outline for one of curves as it would whole.
    std::optional<std::pair<double, double>> culling;
    const CZM_TalvoPath* curved = nullptr;
    if (plainState && !pathAdded && outline.GetPathCount() >= kPathsCulledApart) {
        culling = PathCullingRows(context, tightBox_, 2.0 * ((outlineMode ? 1.0 : reach) + 16.0 / scale));
        if (culling) {
            for (const CZM_TalvoPath* path : outline.Paths()) {
                if (!(skipInner && path->IsInner()) && !(fill && gFillClosedOnly && !path->IsClosed())
                    && HoldsCurve(*path)) {
                    curved = path;
                    break;
                }
            }
            if (!curved)
                culling.reset();
        }
    }
    std::vector<const CZM_TalvoPath*> setAside;
    const auto buildPath = [&](bool collectOpen) {
        for (const CZM_TalvoPath* path : outline.Paths()) {
            if (skipInner && path->IsInner())
                continue;
            if (fill && gFillClosedOnly && !path->IsClosed()) {
                if (collectOpen)
                    setAside.push_back(path);
                continue;
            }
            if (culling && path != curved && PathOutsideRows(path->GetHullBounds(), *culling))
                continue;
            EmitPath(context, *path);
            if (path->IsClosed())
                context.ClosePath();
        }
    };
    if ((fill || stroke) && !pathAdded)
        buildPath(true);

    // 13. Fill, keeping the path when it is still to be stroked.
    if (fill) {
        const CZM_TalvoGradient* gradient = Rare().fillGradient.get();
        if (fillType_ == CZM_FillType::Gradient && gradient) {
            context.FillWithGradient(*gradient, fillAlpha, stroke);
        } else if (fillType_ == CZM_FillType::Pattern && Rare().pattern) {
            const CZM_PointD position = GetPosition();
            Rare().pattern->SetPosition(position.x, position.y);
            // The pattern paints paths of its own, so the outline is rebuilt for the stroke.
            context.SaveAndClip(false);
            Rare().pattern->DrawPatternFill(context, Has(flags, F::Output));
            context.RestoreClip();
            cairo_new_path(context.GetCairo());
            if (stroke)
                buildPath(false);
        } else {
            context.Fill(stroke);
        }
    }

    // 14. Stroke.
    if (stroke) {
        context.SetMiterLimit(1.0);
        if (!outlineMode && !Has(flags, F::Highlight)) {
            context.SetLineCap(strokeCap_);
            context.SetLineJoin(strokeJoin_);
            context.SetMiterLimit(strokeMiter_);
            context.SetLineWidth(strokeWidth);
            context.SetColorAlpha(strokePaint, strokeAlpha);
        } else if (!outlineMode) {
            if (!Has(flags, F::DrawHidden))
                context.SetLineWidth(hairline);
            context.SetColor(b);
        } else if (Has(flags, F::GivenStrokeColor)) {
            context.SetColor(b);
        } else {
            switch (cutDrawType_) {
            case CZM_CutDrawType::Cut:
            case CZM_CutDrawType::PrintCutCut:
                context.SetLineWidth(hairline);
                context.SetColor(kRed);
                break;
            case CZM_CutDrawType::Draw:
                if (!Has(flags, F::ThinDrawLines)) {
                    context.SetMiterLimit(5.0);
                    context.SetLineWidth(10.0 / scale);
                    context.SetColorAlpha(GetStrokeColor(), 0.6);
                    context.Stroke(true);
                    context.SetMiterLimit(10.0);
                }
                context.SetLineWidth(hairline);
                context.SetColor(kBlue);
                break;
            case CZM_CutDrawType::PrintCutPrint:
                context.SetLineWidth(hairline);
                context.SetColor(kBlack);
                break;
            case CZM_CutDrawType::ColorLayerKeyCut:
                context.SetColor(kPurple);
                break;
            case CZM_CutDrawType::Score:
            default:
                context.SetLineWidth(hairline);
                context.SetColor(kGreen);
                break;
            }
        }
        if (const CZM_TalvoStrokeStyle* dashStyle = GetDashStyle()) {
            const std::vector<double> dash = dashStyle->GetDash();
            context.SetDash(dash, dashStyle->GetOffset());
        }
        if (Has(flags, F::Hairline))
            context.SetLineWidth(hairline);
        // A stroke imported under a stretched frame is drawn with the pen of that frame; the
        // lines of outline views, highlights and hairlines stay even.
        const bool framed = !evenPen && !HasAny(flags, F::OutlineMode | F::Highlight | F::Hairline);
        if (framed)
            context.StrokeInFrame(GetPaintedStrokeFrame());
        else
            context.Stroke();
        if (GetDashStyle())
            context.SetDotted(0);
        for (const CZM_TalvoPath* path : setAside) {
            if (framed && path->GetNodeCount() > 0) {
                EmitPath(context, *path);
                context.StrokeInFrame(GetPaintedStrokeFrame());
            } else {
                DrawPathOutline(context, *path);
            }
        }
    } else {
        cairo_new_path(context.GetCairo());
    }

    // 15. Node markers of node editing.
    if (Has(flags, F::NodeMarkers) && HasEditableNodes()) {
        ClearHandleMarks();
        context.Save();
        context.SetLineWidth(1.0 / scale);
        const bool small = Has(flags, F::SmallMarkers);
        const double half = (small ? 2.0 : 3.0) / scale;
        const double size = (small ? 4.0 : 6.0) / scale;
        const auto square = [&](const CZM_TalvoPathNode& node, bool selected) {
            context.SetColor(selected ? kLightBlue : kWhite);
            context.AddRect(node.x - half, node.y - half, size, size);
            context.Fill(true);
            context.SetColor(kBlack);
            context.Stroke();
        };
        // A shadow is grown from the own outline: its nodes are the ones the user edits.
        const CZM_TalvoPathList& edited
            = Rare().shadow && &outline == &Rare().shadow->paths_ ? paths_ : outline;
        for (const CZM_TalvoPath* path : edited.Paths()) {
            if ((skipInner && path->IsInner()) || path->GetNodeCount() == 0)
                continue;
            CZM_TalvoPathNode* first = path->GetFirstNode();
            CZM_TalvoPathNode* last = path->GetLastNode();
            bool closeMark = false;
            std::size_t start = 0;
            if (path->IsClosed()) {
                start = 1;
                if ((first->selected || last->selected) && first->HasHandles())
                    DrawNodeHandles(context, *path, *first);
                closeMark = first->selected && !last->selected;
            }
            for (std::size_t i = start; i < path->Nodes().size(); ++i) {
                CZM_TalvoPathNode& node = *path->Nodes()[i];
                if (node.IsAnchor())
                    square(node, node.selected);
                if (!node.selected)
                    continue;
                if (node.IsAnchor()) {
                    if (node.HasHandles())
                        DrawNodeHandles(context, *path, node);
                } else if (node.next && node.next->HasHandles()) {
                    DrawNodeHandles(context, *path, *node.next);
                } else if (node.prev && node.prev->HasHandles()) {
                    DrawNodeHandles(context, *path, *node.prev);
                }
            }
            if (closeMark && last->IsAnchor())
                square(*last, true);
        }
        context.Restore();
    }
    if (!plainState)
        context.Restore();
}

void CZM_TalvoObject::DrawPathOutline(CZM_DrawContext& context, const CZM_TalvoPath& path)
{
    if (path.GetNodeCount() == 0)
        return;
    EmitPath(context, path);
    context.Stroke();
}

void CZM_TalvoObject::DrawNodeMarker(const CZM_TalvoPathNode* node, CZM_DrawContext& context,
                                     std::uint32_t color, CZM_DrawFlags flags)
{
    if (!node || !HasEditableNodes())
        return;
    const double scale = context.GetScale() > 0.0 ? context.GetScale() : 1.0;
    const bool small = Has(flags, F::SmallMarkers);
    const double half = std::trunc((small ? 2.0 : 5.0) / scale);
    const double size = std::trunc((small ? 4.0 : 8.0) / scale);
    context.Save();
    context.SetColor(color);
    if (node->IsControlPoint())
        context.AddCircle(node->x, node->y, half);
    else
        context.AddRect(node->x - half, node->y - half, size, size);
    context.Fill(true);
    context.SetColor(kBlack);
    context.SetLineWidth(1.0 / scale);
    context.Stroke();
    context.Restore();
}

void CZM_TalvoObject::DrawNodeHandles(CZM_DrawContext& context, const CZM_TalvoPath& path,
                                      CZM_TalvoPathNode& node)
{
    const double r = 3.0 / GetViewZoom();
    const auto paint = [&](CZM_TalvoPathNode& control, const CZM_TalvoPathNode& anchor) {
        context.AddCircle(control.x, control.y, r);
        context.Stroke();
        context.MoveTo(control.x, control.y);
        context.LineTo(anchor.x, anchor.y);
        context.Stroke();
        MarkHandle(&control);
    };
    // An anchor at the end of a path whose first node is an anchor does not reach round.
    const auto excepted = [&path](const CZM_TalvoPathNode& anchor) {
        return &anchor == path.GetLastNode() && path.GetFirstNode()->IsAnchor();
    };

    // Backward: the control point before the anchor, and the one of the anchor before.
    CZM_TalvoPathNode* before = node.prev;
    if (&node == path.GetFirstNode() && path.IsClosed())
        before = path.GetLastNode()->prev;
    if (before && before->IsControlPoint()) {
        paint(*before, node);
        CZM_TalvoPathNode* other = before->prev;
        CZM_TalvoPathNode* anchor = other ? other->prev : nullptr;
        if (other && other->IsControlPoint() && anchor && anchor->HasHandles() && !excepted(*anchor))
            paint(*other, *anchor);
    }

    // Forward: the control point after the anchor, and the one of the anchor after.
    CZM_TalvoPathNode* after = node.next;
    if (&node == path.GetLastNode()) {
        if (path.IsClosed()) {
            after = path.GetFirstNode()->next;
        } else {
            const CZM_TalvoPath* editPath = GetOutlineInUse().GetEditPath();
            after = editPath && editPath->GetFirstNode() ? editPath->GetFirstNode()->next : nullptr;
        }
    }
    if (after && after->IsControlPoint()) {
        paint(*after, node);
        CZM_TalvoPathNode* other = after->next;
        CZM_TalvoPathNode* anchor = other ? other->next : nullptr;
        if (other && other->IsControlPoint() && anchor && anchor->HasHandles() && !excepted(*anchor))
            paint(*other, *anchor);
    }
}

void CZM_TalvoObject::DrawFittedInRect(CZM_DrawContext& context, const ZM_ImageRect& rect,
                                       CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b)
{
    const double boxWidth = rect.Width() / kUnitsPerInch;
    const double boxHeight = rect.Height() / kUnitsPerInch;
    if (!(boxWidth > 0.0) || !(boxHeight > 0.0))
        return;  // nothing fits, and a zero scale would disable the context
    const double w = GetWidth() == 0.0 ? 1.0 : GetWidth();
    const double h = GetHeight() == 0.0 ? 1.0 : GetHeight();
    const CZM_PointD position = GetPosition();
    const Fit fit = FitInto(w, h, boxWidth, boxHeight);
    const double s = fit.width / w;
    if (!(s > 0.0) || !std::isfinite(s))
        return;
    ScaleKeeper keepScale(context);
    context.Save();
    context.Scale(s, s);
    context.SetScale(s);
    context.Translate(-(position.x * kUnitsPerInch - (boxWidth - fit.width) * 0.5 * kUnitsPerInch / s),
                      -(position.y * kUnitsPerInch - (boxHeight - fit.height) * 0.5 * kUnitsPerInch / s));
    context.Translate(rect.left / s, rect.top / s);
    context.SetLineWidth(1.0 / s);
    Draw(context, flags, a, b);
    context.Restore();
}

void CZM_TalvoObject::DrawStretchedInRect(CZM_DrawContext& context, const ZM_ImageRect& rect, std::uint32_t a,
                                          std::uint32_t b, CZM_DrawFlags flags)
{
    const double boxWidth = rect.Width() / kUnitsPerInch;
    const double boxHeight = rect.Height() / kUnitsPerInch;
    if (!(boxWidth > 0.0) || !(boxHeight > 0.0))
        return;
    const double w = GetWidth() == 0.0 ? 1.0 : GetWidth();
    const double h = GetHeight() == 0.0 ? 1.0 : GetHeight();
    const CZM_PointD position = GetPosition();
    const Fit fit = FitInto(w, h, boxWidth, boxHeight);
    const double sx = fit.width / w;
    const double sy = fit.height / h;
    if (!(sx > 0.0) || !(sy > 0.0) || !std::isfinite(sx) || !std::isfinite(sy))
        return;
    ScaleKeeper keepScale(context);
    context.Save();
    context.Scale(sx, sy);
    context.SetScale(std::min(sx, sy));
    context.Translate(-(position.x * kUnitsPerInch - (boxWidth - fit.width) * 0.5 * kUnitsPerInch / sx),
                      -(position.y * kUnitsPerInch - (boxHeight - fit.height) * 0.5 * kUnitsPerInch / sy));
    context.Translate(rect.left / sx, rect.top / sy);
    Draw(context, flags | F::Stroke | F::Fill | F::Contents | F::Hairline | F::NoDecorations, a, b);
    context.Restore();
}
