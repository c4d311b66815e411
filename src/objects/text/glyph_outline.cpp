#include "objects/text/glyph_outline.h"

#include "geometry/paths/path_list.h"
#include "objects/text/system_font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <functional>

namespace {

using Point = CZM_Point<double>;

constexpr FT_Int32 kLoadUnscaled = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP;
constexpr std::uint16_t kLineFeed = 10;

// Appends segments to the path list, tracking the current point and the outline's signature.
// Incoming points are font units; `map` turns them into em units.
class OutlineSink {
public:
    // With `closeSubpaths`, each contour ends with EndContour, which closes it as one closed
    // subpath: the line FreeType adds back to the contour's start becomes the close.
    OutlineSink(CZM_TalvoPathList& paths, CZM_GlyphOutlineSignature& signature,
                std::function<Point(double, double)> map, bool closeSubpaths = false)
        : paths_(paths)
        , signature_(signature)
        , map_(std::move(map))
        , closeSubpaths_(closeSubpaths)
    { }

    void MoveTo(double x, double y)
    {
        FlushLine();
        current_ = map_(x, y);
        contourStart_ = current_;
        paths_.MoveTo(current_.x, current_.y, CZM_PathEnd::CloseIfEndsMeet);
        Count(signature_.moveSum, current_);
    }
    void LineTo(double x, double y)
    {
        FlushLine();
        if (closeSubpaths_) {
            pendingLine_ = map_(x, y);
            hasPendingLine_ = true;
            return;
        }
        AddLine(map_(x, y));
    }
    void EndContour()
    {
        if (hasPendingLine_ && pendingLine_ == contourStart_) {
            hasPendingLine_ = false;
        } else {
            FlushLine();
        }
        Close(contourStart_);
    }
    // A quadratic becomes the cubic whose controls lie two thirds of the way from each end
    // towards the quadratic control point.
    void ConicTo(double cx, double cy, double x, double y)
    {
        FlushLine();
        const Point control = map_(cx, cy);
        const Point end = map_(x, y);
        const Point c1 {current_.x + 2.0 / 3.0 * (control.x - current_.x),
                        current_.y + 2.0 / 3.0 * (control.y - current_.y)};
        const Point c2 {end.x + 2.0 / 3.0 * (control.x - end.x), end.y + 2.0 / 3.0 * (control.y - end.y)};
        AddCurve(c1, c2, end);
    }
    void CubicTo(double c1x, double c1y, double c2x, double c2y, double x, double y)
    {
        FlushLine();
        AddCurve(map_(c1x, c1y), map_(c2x, c2y), map_(x, y));
    }
    // A closed subpath of an installed font; its closing line counts when it has length.
    void Close(const Point& start)
    {
        if (!(current_ == start)) {
            Count(signature_.lineSum, start);
        }
        paths_.EndPath(CZM_PathEnd::Close);
        current_ = start;
    }

private:
    void FlushLine()
    {
        if (hasPendingLine_) {
            hasPendingLine_ = false;
            AddLine(pendingLine_);
        }
    }
    void AddLine(const Point& end)
    {
        current_ = end;
        paths_.LineTo(end.x, end.y);
        Count(signature_.lineSum, end);
    }
    void AddCurve(const Point& c1, const Point& c2, const Point& end)
    {
        paths_.CurveTo(c1.x, c1.y, c2.x, c2.y, end.x, end.y);
        current_ = end;
        Count(signature_.curveSum, end);
    }
    void Count(Point& sum, const Point& p)
    {
        sum.x += p.x;
        sum.y += p.y;
        ++signature_.segments;
    }

    CZM_TalvoPathList& paths_;
    CZM_GlyphOutlineSignature& signature_;
    std::function<Point(double, double)> map_;
    bool closeSubpaths_ = false;
    Point current_ {0.0, 0.0};
    Point contourStart_ {0.0, 0.0};
    Point pendingLine_ {0.0, 0.0};
    bool hasPendingLine_ = false;
};

OutlineSink& SinkOf(void* user)
{
    return *static_cast<OutlineSink*>(user);
}

int DecomposeMove(const FT_Vector* to, void* user)
{
    SinkOf(user).MoveTo(to->x, to->y);
    return 0;
}
int DecomposeLine(const FT_Vector* to, void* user)
{
    SinkOf(user).LineTo(to->x, to->y);
    return 0;
}
int DecomposeConic(const FT_Vector* control, const FT_Vector* to, void* user)
{
    SinkOf(user).ConicTo(control->x, control->y, to->x, to->y);
    return 0;
}
int DecomposeCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    SinkOf(user).CubicTo(c1->x, c1->y, c2->x, c2->y, to->x, to->y);
    return 0;
}

bool Decompose(const FT_Outline& outline, OutlineSink& sink)
{
    FT_Outline_Funcs funcs {};
    funcs.move_to = DecomposeMove;
    funcs.line_to = DecomposeLine;
    funcs.conic_to = DecomposeConic;
    funcs.cubic_to = DecomposeCubic;
    return FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &sink) == 0;
}

FT_Vector Midpoint(const FT_Vector& a, const FT_Vector& b)
{
    return FT_Vector {(a.x + b.x) / 2, (a.y + b.y) / 2};  // whole font units
}

// One contour of a single-stroke font by the point rules of FreeType's decomposition, without the
// closing line: a contour ending on an on-curve point stays open.
bool WalkOpenContour(const FT_Outline& outline, int first, int last, OutlineSink& sink)
{
    const FT_Vector* points = outline.points;
    const auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };
    FT_Vector start = points[first];
    int limit = last;
    int index = first;
    if (tag(first) == FT_CURVE_TAG_CUBIC)
        return false;
    if (tag(first) == FT_CURVE_TAG_CONIC) {
        if (tag(last) == FT_CURVE_TAG_ON) {
            start = points[last];
            --limit;
        } else {
            start = Midpoint(points[first], points[last]);
        }
        --index;  // the first point is then read as a control point
    }
    sink.MoveTo(start.x, start.y);
    while (index < limit) {
        ++index;
        if (tag(index) == FT_CURVE_TAG_ON) {
            sink.LineTo(points[index].x, points[index].y);
            continue;
        }
        if (tag(index) == FT_CURVE_TAG_CONIC) {
            FT_Vector control = points[index];
            bool ended = false;
            while (index < limit) {
                ++index;
                const FT_Vector next = points[index];
                if (tag(index) == FT_CURVE_TAG_ON) {
                    sink.ConicTo(control.x, control.y, next.x, next.y);
                    ended = true;
                    break;
                }
                if (tag(index) != FT_CURVE_TAG_CONIC)
                    return false;
                const FT_Vector middle = Midpoint(control, next);
                sink.ConicTo(control.x, control.y, middle.x, middle.y);
                control = next;
            }
            if (!ended)
                sink.ConicTo(control.x, control.y, start.x, start.y);
            continue;
        }
        // A cubic control point must be followed by a second one.
        if (index + 1 > limit || tag(index + 1) != FT_CURVE_TAG_CUBIC)
            return false;
        const FT_Vector c1 = points[index];
        const FT_Vector c2 = points[index + 1];
        index += 2;
        if (index <= limit) {
            sink.CubicTo(c1.x, c1.y, c2.x, c2.y, points[index].x, points[index].y);
        } else {
            sink.CubicTo(c1.x, c1.y, c2.x, c2.y, start.x, start.y);
        }
    }
    return true;
}

bool WalkOpenContours(const FT_Outline& outline, OutlineSink& sink)
{
    int first = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int last = outline.contours[contour];
        if (last < first || last >= outline.n_points)
            return false;
        if (!WalkOpenContour(outline, first, last, sink))
            return false;
        first = last + 1;
    }
    return true;
}

}  // namespace

bool CZM_GlyphOutlineBuilder::BuildFromFace(FT_FaceRec_* face, std::uint16_t code, bool outlineOnly,
                                            CZM_TalvoPathList& paths, CZM_GlyphOutline& out)
{
    const auto locked = LockFreeType();
    if (face == nullptr || face->units_per_EM == 0)
        return false;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (LoadGlyphWithinLimits(face, index, kLoadUnscaled) != 0)
        return false;
    const double unitsPerEm = face->units_per_EM;
    const double scale = kEm / unitsPerEm;
    out.unitsPerEm = unitsPerEm;
    // A line break or another control character has no outline of its own: the font's glyph
    // for it is its blank box, which would be painted and cut.
    if (code < 0x20) {
        out.advanceWidth = face->glyph->metrics.horiAdvance * scale;
        out.leftBearing = 0.0;
        return true;
    }
    // y is flipped about the em height: the top of the em lands at 0.
    OutlineSink sink(paths, out.signature, [unitsPerEm, scale](double x, double y) {
        return Point {x * scale, (unitsPerEm - y) * scale};
    });
    const FT_Outline& outline = face->glyph->outline;
    const bool built = outlineOnly ? WalkOpenContours(outline, sink) : Decompose(outline, sink);
    paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    if (!built)
        return false;
    out.advanceWidth = face->glyph->metrics.horiAdvance * scale;
    out.leftBearing = face->glyph->metrics.horiBearingX * scale;
    return true;
}

bool CZM_GlyphOutlineBuilder::BuildFromSystemFont(const CZM_SystemFontFace& font, std::uint16_t code,
                                                  double pointScale, CZM_TalvoPathList& paths,
                                                  CZM_GlyphOutline& out)
{
    const auto locked = LockFreeType();
    FT_Face face = font.GetFace();
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (LoadGlyphWithinLimits(face, index, kLoadUnscaled) != 0)
        return false;
    const double scale = kEm / font.GetUnitsPerEm();
    out.unitsPerEm = 0.0;
    out.advanceWidth = face->glyph->metrics.horiAdvance * scale;
    out.leftBearing = 0.0;
    if (code == kLineFeed)
        return true;
    // y is flipped about the baseline: the outline sits above 0 until it is moved down.
    const double pointFactor = scale * pointScale;
    OutlineSink sink(
        paths, out.signature,
        [pointFactor](double x, double y) {
            return Point {x * pointFactor, -y * pointFactor};
        },
        true);
    // Each contour is decomposed alone so that it can be closed as a subpath.
    const FT_Outline& outline = face->glyph->outline;
    int first = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour) {
        const int last = outline.contours[contour];
        if (last < first || last >= outline.n_points)
            return false;
        std::remove_reference_t<decltype(*outline.contours)> end
            = static_cast<std::remove_reference_t<decltype(*outline.contours)>>(last - first);
        FT_Outline single = outline;
        single.points = outline.points + first;
        single.tags = outline.tags + first;
        single.n_points = static_cast<decltype(single.n_points)>(last - first + 1);
        single.contours = &end;
        single.n_contours = 1;
        if (!Decompose(single, sink))
            return false;
        sink.EndContour();
        first = last + 1;
    }
    paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
    return true;
}
