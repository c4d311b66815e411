#include "objects/draw/drawn_bounds.h"

#include "geometry/paths/path.h"
#include "objects/object.h"
#include "objects/styles/stroke_frame.h"

#include <algorithm>
#include <cmath>

namespace {

void Include(std::optional<CZM_Bounds>& into, const CZM_Bounds& box)
{
    if (into) {
        into->Unite(box);
    } else {
        into = box;
    }
}

void Include(CZM_Bounds& box, CZM_PointD point)
{
    box.left = std::min(box.left, point.x);
    box.top = std::min(box.top, point.y);
    box.right = std::max(box.right, point.x);
    box.bottom = std::max(box.bottom, point.y);
}

double Dot(CZM_PointD a, CZM_PointD b)
{
    return a.x * b.x + a.y * b.y;
}

double Length(CZM_PointD v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

/// The unit vector along v, or nothing for a vector of no length.
std::optional<CZM_PointD> Unit(CZM_PointD v)
{
    const double length = Length(v);
    if (!(length > 0.0) || !std::isfinite(length)) {
        return std::nullopt;
    }
    return CZM_PointD {v.x / length, v.y / length};
}

/// A stroke as it is painted: a round pen of the stroke's width, drawn in its frame. The frame
/// maps the pen's space onto the page; joins and caps take their shape in the pen's space, where
/// the pen is round, and the miter limit is weighed there too.
class PaintedStroke {
public:
    PaintedStroke(double width, const CZM_Matrix& frame, CZM_LineCap cap, CZM_LineJoin join, double miter,
                  bool dashed)
        : half_(width / 2.0)
        , cap_(cap)
        , join_(join)
        , miter_(miter)
        , dashed_(dashed)
    {
        if (!CZM_Matrix::IsIdentity(frame) && CZM_Matrix::InvertAffine(Linear(frame), toPen_)) {
            toPage_ = Linear(frame);
        }
    }

    /// How far the round pen reaches across and down on the page: a round cap or join, and every
    /// butt or bevelled end, stays within it.
    CZM_PointD Reach() const
    {
        const CZM_Matrix& f = toPage_;
        // Dashes end anywhere along the outline, and a square end reaches to its corners.
        const double grow = dashed_ && cap_ == CZM_LineCap::Square ? std::sqrt(2.0) : 1.0;
        return {grow * half_ * std::hypot(f.m[0][0], f.m[1][0]),
                grow * half_ * std::hypot(f.m[0][1], f.m[1][1])};
    }

    /// Whether any join or cap can reach past the round pen.
    bool HasCorners() const { return join_ == CZM_LineJoin::Miter || cap_ == CZM_LineCap::Square; }

    /// Adds to box the tips of the mitred joins and the corners of the square caps of the path.
    void IncludeCorners(const CZM_TalvoPath& path, CZM_Bounds& box) const
    {
        // The painter works to a 256th of a device pixel and leaves out a segment shorter than
        // that, so its neighbours meet in one join. Whether a short one is left out depends on
        // the scale the picture is painted at (here from 10 to 4,800 pixels an inch): such
        // segments are walked both ways.
        constexpr double kAlwaysLeftOut = 5e-5;
        constexpr double kAlwaysKept = 0.05;
        if (WalkCorners(path, kAlwaysLeftOut, kAlwaysKept, box)) {
            WalkCorners(path, kAlwaysKept, kAlwaysKept, box);
        }
    }

private:
    /// Walks the path as it is painted, leaving out segments reaching less than `shortest` from
    /// where they start, and adds its mitre tips and square corners to box. True when a segment
    /// it kept reaches less than `shortReach`.
    bool WalkCorners(const CZM_TalvoPath& path, double shortest, double shortReach, CZM_Bounds& box) const
    {
        const auto& nodes = path.Nodes();
        std::size_t i = 0;
        while (i < nodes.size() && nodes[i]->IsControlPoint()) {
            ++i;
        }
        if (i == nodes.size()) {
            return false;
        }
        const CZM_PointD start {nodes[i]->x, nodes[i]->y};
        CZM_PointD at = start;
        std::optional<CZM_PointD> firstDirection;
        std::optional<CZM_PointD> lastDirection;
        bool sawShort = false;
        const auto segment = [&](CZM_PointD in, CZM_PointD out, CZM_PointD end, double reach) {
            if (!(reach >= shortest)) {
                return;
            }
            const std::optional<CZM_PointD> from = PenDirection(in);
            const std::optional<CZM_PointD> to = in == out ? from : PenDirection(out);
            if (!from || !to) {
                return;
            }
            sawShort = sawShort || reach < shortReach;
            if (lastDirection) {
                IncludeJoin(at, *lastDirection, *from, box);
            } else {
                firstDirection = from;
            }
            lastDirection = to;
            at = end;
        };
        const auto line = [&](CZM_PointD end) { segment(end - at, end - at, end, Length(end - at)); };
        for (++i; i < nodes.size();) {
            const CZM_PointD p {nodes[i]->x, nodes[i]->y};
            if (nodes[i]->IsAnchor()) {
                line(p);
                ++i;
                continue;
            }
            if (i + 2 >= nodes.size()) {
                break;
            }
            const CZM_PointD c1 = p;
            const CZM_PointD c2 {nodes[i + 1]->x, nodes[i + 1]->y};
            const CZM_PointD end {nodes[i + 2]->x, nodes[i + 2]->y};
            // A curve leaves along its first control point that differs from its start, and
            // arrives along its last one that differs from its end.
            const CZM_PointD in = c1 - at != CZM_PointD {} ? c1 - at
                : c2 - at != CZM_PointD {}                 ? c2 - at
                                                           : end - at;
            const CZM_PointD out = end - c2 != CZM_PointD {} ? end - c2
                : end - c1 != CZM_PointD {}                  ? end - c1
                                                             : end - at;
            segment(in, out, end, std::max({Length(c1 - at), Length(c2 - at), Length(end - at)}));
            i += 3;
        }
        if (!lastDirection) {
            IncludeDot(start, path, box);
            return sawShort;
        }
        if (path.IsClosed()) {
            line(start);
            IncludeJoin(start, *lastDirection, *firstDirection, box);
        } else {
            IncludeCap(start, *firstDirection * -1.0, box);
            IncludeCap(at, *lastDirection, box);
        }
        return sawShort;
    }

    static CZM_Matrix Linear(const CZM_Matrix& m)
    {
        CZM_Matrix linear;
        linear.m[0][0] = m.m[0][0];
        linear.m[0][1] = m.m[0][1];
        linear.m[1][0] = m.m[1][0];
        linear.m[1][1] = m.m[1][1];
        return linear;
    }

    std::optional<CZM_PointD> PenDirection(CZM_PointD pageDirection) const
    {
        return Unit(toPen_.Map(pageDirection));
    }

    CZM_PointD ToPage(CZM_PointD penOffset) const { return toPage_.Map(penOffset); }

    /// A mitred join reaches out along the bisector to half the width over the sine of half the
    /// corner's angle; past the miter limit it is bevelled, which the round pen covers.
    void IncludeJoin(CZM_PointD corner, CZM_PointD in, CZM_PointD out, CZM_Bounds& box) const
    {
        if (join_ != CZM_LineJoin::Miter) {
            return;
        }
        const double turn = Dot(in, out);  // the cosine of how far the path turns
        if (!(2.0 <= miter_ * miter_ * (1.0 + turn))) {
            return;
        }
        const std::optional<CZM_PointD> outward = Unit(in - out);
        if (!outward) {
            return;  // straight on: no corner
        }
        const double sineOfHalfAngle = std::sqrt((1.0 + turn) / 2.0);
        Include(box, corner + ToPage(*outward * (half_ / sineOfHalfAngle)));
    }

    /// A square cap goes on half the width past the end, half the width to either side.
    void IncludeCap(CZM_PointD end, CZM_PointD outward, CZM_Bounds& box) const
    {
        if (cap_ != CZM_LineCap::Square) {
            return;
        }
        const CZM_PointD across {-outward.y, outward.x};
        Include(box, end + ToPage((outward + across) * half_));
        Include(box, end + ToPage((outward - across) * half_));
    }

    /// A path of no length is painted as a dot; a square one sits square in the pen's space.
    void IncludeDot(CZM_PointD at, const CZM_TalvoPath& path, CZM_Bounds& box) const
    {
        if (cap_ != CZM_LineCap::Square || path.IsClosed() || path.GetNodeCount() < 2) {
            return;
        }
        for (const CZM_PointD corner :
             {CZM_PointD {1, 1}, CZM_PointD {1, -1}, CZM_PointD {-1, 1}, CZM_PointD {-1, -1}}) {
            Include(box, at + ToPage(corner * half_));
        }
    }

    double half_;
    CZM_LineCap cap_;
    CZM_LineJoin join_;
    double miter_;
    bool dashed_;
    CZM_Matrix toPage_;  // the frame's linear part: identity for an even pen
    CZM_Matrix toPen_;
};

/// The stroke the object paints itself, when it paints one. A picture keeps the stroke settings
/// it was made with but paints only its pixels.
std::optional<PaintedStroke> OwnStroke(const CZM_TalvoObject& object)
{
    if (object.IsGroup() || object.GetKind() == CZM_ObjectKind::Image) {
        return std::nullopt;
    }
    CZM_StrokeType type {};
    double width = 0.0;
    if (object.GetStrokeType(type) != CZM_QueryAnswer::Same || type == CZM_StrokeType::None
        || object.GetStrokeWidth(width) != CZM_QueryAnswer::Same) {
        return std::nullopt;
    }
    CZM_LineCap cap = CZM_LineCap::Butt;
    CZM_LineJoin join = CZM_LineJoin::Miter;
    double miter = 10.0;
    // Mixed answers come only from containers; a piece answers for itself.
    object.GetStrokeCap(cap);
    object.GetStrokeJoin(join);
    object.GetStrokeMiter(miter);
    return PaintedStroke(width, object.GetPaintedStrokeFrame(), cap, join, miter, object.HasDash());
}

/// The widest stroke of everything below the object, internal units.
double WidestStrokeBelow(const CZM_TalvoObject& object)
{
    double widest = 0.0;
    for (const auto& child : object.Children()) {
        if (const std::optional<PaintedStroke> stroke = OwnStroke(*child)) {
            const CZM_PointD reach = stroke->Reach();
            widest = std::max({widest, 2.0 * reach.x, 2.0 * reach.y});
        }
        widest = std::max(widest, WidestStrokeBelow(*child));
    }
    return widest;
}

/// An object drawn as one piece (a shape, a picture, a text with its glyphs): its tight box,
/// grown by what its stroke paints around the outline.
std::optional<CZM_Bounds> PieceBounds(const CZM_TalvoObject& object)
{
    const CZM_Bounds& tight = object.GetTightBox();
    if (tight.IsAllZero()) {
        return std::nullopt;  // as for the tight box: no outline
    }
    const double below = WidestStrokeBelow(object) / 2.0;
    CZM_Bounds box {tight.left - below, tight.top - below, tight.right + below, tight.bottom + below};
    if (const std::optional<PaintedStroke> stroke = OwnStroke(object)) {
        const CZM_PointD reach = stroke->Reach();
        box.Unite({tight.left - reach.x, tight.top - reach.y, tight.right + reach.x, tight.bottom + reach.y});
        IncludeStrokeCorners(object, box);
    }
    return box;
}

}  // namespace

void IncludeStrokeCorners(const CZM_TalvoObject& object, CZM_Bounds& box)
{
    const std::optional<PaintedStroke> stroke = OwnStroke(object);
    if (!stroke || !stroke->HasCorners()) {
        return;
    }
    for (const CZM_TalvoPath* path : object.GetOutlineInUse().Paths()) {
        stroke->IncludeCorners(*path, box);
    }
}

std::optional<CZM_Bounds> DrawnBounds(const CZM_TalvoObject& object)
{
    const CZM_ObjectKind kind = object.GetKind();
    const bool container = kind == CZM_ObjectKind::Root || CZM_TalvoObject::IsContainerKind(kind);
    if (!container || !object.HasChildren()) {
        return PieceBounds(object);
    }
    // As painting has it: the root and layer folders pass their children on unclipped; in other
    // containers a clip child draws nothing and clips the siblings after it, up to the next one.
    const bool passThrough = kind == CZM_ObjectKind::Root || kind == CZM_ObjectKind::LayerFolder;
    std::optional<CZM_Bounds> drawn;
    std::optional<CZM_Bounds> clip;
    bool clipping = false;
    for (const auto& child : object.Children()) {
        if (!passThrough && child->GetKind() == CZM_ObjectKind::ClipChild) {
            const CZM_Bounds& outline = child->GetTightBox();
            clip = outline.IsAllZero() ? std::nullopt : std::optional(outline);
            clipping = true;
            continue;
        }
        std::optional<CZM_Bounds> box = DrawnBounds(*child);
        if (box && clipping) {
            box = clip ? IntersectionOf(*box, *clip) : std::nullopt;  // an empty clip shows nothing
        }
        if (box) {
            Include(drawn, *box);
        }
    }
    return drawn;
}
