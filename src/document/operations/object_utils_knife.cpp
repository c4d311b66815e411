#include "document/operations/object_utils_knife.h"

#include "document/operations/object_utils_path.h"
#include "geometry/math/bezier_segment.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRegionMargin = 100.0;  // 1/96 inch around the inputs' box
constexpr double kSameParameter = 1e-9;
constexpr double kSamePoint = 1e-7;
/// 1/960 inch, under a cutter's step: the path list takes end points this close for one.
constexpr double kSpeck = 0.1;

bool Near(CZM_PointD a, CZM_PointD b)
{
    return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint;
}

/// A point on the segment away from its ends, to tell the side it lies on.
CZM_PointD MiddleOf(CZM_PointD from, const CZM_KnifeSegment& segment)
{
    if (!segment.cubic) {
        return (from + segment.end) * 0.5;
    }
    return CZM_TalvoBezierSegment(from, segment.control1, segment.control2, segment.end).PointAt(0.5);
}

/// One run of segments between crossings (or an outline's ends).
struct Piece {
    CZM_PointD start;
    std::vector<CZM_KnifeSegment> segments;
    bool closeIfEndsMeet = false;
};

void Emit(CZM_TalvoPathList& paths, const Piece& piece, CZM_PathEnd end)
{
    paths.MoveTo(piece.start.x, piece.start.y, CZM_PathEnd::AsIs);
    for (const CZM_KnifeSegment& segment : piece.segments) {
        if (segment.cubic) {
            paths.CurveTo(segment.control1.x, segment.control1.y, segment.control2.x, segment.control2.y,
                          segment.end.x, segment.end.y);
        } else {
            paths.LineTo(segment.end.x, segment.end.y);
        }
    }
    paths.EndPath(end);
}

/// False for a run that stays within a speck of its start, as the run between two crossings
/// beside a corner that the knife passes close to does: the path list would take its points for
/// one repeated end, and the piece would be a single point.
bool HasLength(const Piece& piece)
{
    const auto beyond = [&](CZM_PointD point) {
        return std::fabs(point.x - piece.start.x) >= kSpeck || std::fabs(point.y - piece.start.y) >= kSpeck;
    };
    return std::any_of(piece.segments.begin(), piece.segments.end(), [&](const CZM_KnifeSegment& segment) {
        return beyond(segment.end)
            || (segment.cubic && (beyond(segment.control1) || beyond(segment.control2)));
    });
}

}  // namespace

int CZM_KnifeSplitPath::CrossingCount() const
{
    return static_cast<int>(std::count_if(segments.begin(), segments.end(),
                                          [](const CZM_KnifeSegment& s) { return s.crossingAtEnd; }));
}

CZM_TalvoObjectUtilsKnife::CZM_TalvoObjectUtilsKnife() = default;
CZM_TalvoObjectUtilsKnife::~CZM_TalvoObjectUtilsKnife() = default;

int CZM_TalvoObjectUtilsKnife::Cut(CZM_PointD start, CZM_PointD end)
{
    constexpr double k = CZM_TalvoObject::kUnitsPerInch;
    p_ = start * k;
    q_ = end * k;
    total_ = 0;
    CZM_Bounds box;
    if (!UnionBounds(GetInputObjects(), box)) {
        return 0;
    }
    BuildSideRegion(box);
    // The inputs are top-level objects; each may be replaced while it is cut, so go by a copy.
    const CZM_ObjectList inputs = GetInputObjects();
    for (CZM_TalvoObject* object : inputs) {
        CutObject(*object, false);
    }
    return total_;
}

void CZM_TalvoObjectUtilsKnife::BuildSideRegion(const CZM_Bounds& inputs)
{
    const double left = inputs.left - kRegionMargin;
    const double top = inputs.top - kRegionMargin;
    const double right = inputs.right + kRegionMargin;
    const double bottom = inputs.bottom + kRegionMargin;
    region_.clear();
    if (p_.y == q_.y) {
        // A level knife: the band below it between its ends.
        region_ = {p_, {p_.x, bottom}, {q_.x, bottom}, q_};
        return;
    }
    const CZM_PointD high = p_.y < q_.y ? p_ : q_;
    const CZM_PointD low = p_.y < q_.y ? q_ : p_;
    const double floor = std::max(bottom, low.y);
    region_.push_back(high);
    if (high.x >= low.x) {
        if (high.y > top) {
            region_.push_back({high.x, top});
        }
        if (right > high.x) {
            region_.push_back({right, region_.back().y});
        }
        region_.push_back({std::max(right, high.x), floor});
    } else {
        if (high.x > left) {
            region_.push_back({left, high.y});
        }
        if (high.y > top) {
            region_.push_back({region_.back().x, top});
        }
        const double far = std::max(right, low.x);
        region_.push_back({far, region_.back().y});
        region_.push_back({far, floor});
    }
    region_.push_back({low.x, floor});
    if (bottom > low.y) {
        region_.push_back(low);
    }
}

bool CZM_TalvoObjectUtilsKnife::InSecondHalf(CZM_PointD point) const
{
    return EvenOddContains(region_, point);
}

std::vector<CZM_TalvoBezierSegment>
CZM_TalvoObjectUtilsKnife::SplitCubicAtLine(const CZM_TalvoBezierSegment& cubic, CZM_PointD p, CZM_PointD q)
{
    std::vector<CZM_PointD> points;
    std::vector<double> parameters;
    if (cubic.IntersectLineSegment(p, q, points, parameters) <= 0 || parameters.size() > 3) {
        return {};
    }
    std::sort(parameters.begin(), parameters.end());
    std::vector<CZM_TalvoBezierSegment> pieces;
    CZM_TalvoBezierSegment rest = cubic;
    double consumed = 0.0;  // the parameter of `rest`'s start on the whole cubic
    for (const double t : parameters) {
        if (t <= consumed + kSameParameter || t >= 1.0 - kSameParameter) {
            continue;  // an end, or a crossing already split at
        }
        const double local = (t - consumed) / (1.0 - consumed);
        CZM_TalvoBezierSegment left;
        CZM_TalvoBezierSegment right;
        rest.SplitAt(left, right, local);
        pieces.push_back(left);
        rest = right;
        consumed = t;
    }
    if (pieces.empty()) {
        return {};
    }
    pieces.push_back(rest);
    return pieces;
}

CZM_KnifeSplitPath CZM_TalvoObjectUtilsKnife::SplitPathAtLine(const CZM_TalvoPath& path, CZM_PointD p,
                                                              CZM_PointD q)
{
    CZM_KnifeSplitPath split;
    split.closed = path.IsClosed();
    const auto& nodes = path.Nodes();
    std::size_t i = 0;
    while (i < nodes.size() && nodes[i]->IsControlPoint()) {
        ++i;  // leading control points belong to no segment
    }
    if (i == nodes.size()) {
        return split;
    }
    split.start = nodes[i]->Point();
    CZM_PointD from = split.start;
    const auto addLine = [&](CZM_PointD to) {
        CZM_PointD x;
        if (SegmentIntersection(from.x, from.y, to.x, to.y, p.x, p.y, q.x, q.y, x.x, x.y)
                == CZM_SegmentCrossing::Crossing
            && !Near(x, from)) {
            if (Near(x, to)) {
                split.segments.push_back({false, {}, {}, to, true});
                from = to;
                return;
            }
            split.segments.push_back({false, {}, {}, x, true});
        }
        split.segments.push_back({false, {}, {}, to, false});
        from = to;
    };
    for (++i; i < nodes.size(); ++i) {
        if (!nodes[i]->IsControlPoint()) {
            addLine(nodes[i]->Point());
            continue;
        }
        if (i + 2 >= nodes.size()) {
            break;  // a cubic without its end: nothing to cut
        }
        const CZM_TalvoBezierSegment cubic(from, nodes[i]->Point(), nodes[i + 1]->Point(),
                                           nodes[i + 2]->Point());
        const std::vector<CZM_TalvoBezierSegment> pieces = SplitCubicAtLine(cubic, p, q);
        if (pieces.empty()) {
            // The cubic may still end on the line.
            std::vector<CZM_PointD> points;
            std::vector<double> parameters;
            cubic.IntersectLineSegment(p, q, points, parameters);
            const bool endsOnLine = std::any_of(parameters.begin(), parameters.end(),
                                                [](double t) { return t >= 1.0 - kSameParameter; });
            split.segments.push_back({true, cubic.p1, cubic.p2, cubic.p3, endsOnLine});
        } else {
            for (std::size_t k = 0; k < pieces.size(); ++k) {
                split.segments.push_back(
                    {true, pieces[k].p1, pieces[k].p2, pieces[k].p3, k + 1 < pieces.size()});
            }
        }
        from = cubic.p3;
        i += 2;
    }
    if (split.closed && !Near(from, split.start)) {
        addLine(split.start);  // the closing edge of a path closed without a closing node
    }
    return split;
}

bool CZM_TalvoObjectUtilsKnife::DistributePieces(const CZM_KnifeSplitPath& split)
{
    if (!firstHalf_) {
        firstHalf_ = std::make_unique<CZM_TalvoObjectShape>();
    }
    if (!secondHalf_) {
        secondHalf_ = std::make_unique<CZM_TalvoObjectShape>();
    }
    const auto halfOf = [&](CZM_PointD point) -> CZM_TalvoPathList& {
        return (InSecondHalf(point) ? *secondHalf_ : *firstHalf_).GetPathList();
    };
    const std::vector<CZM_KnifeSegment>& segments = split.segments;
    const auto first = std::find_if(segments.begin(), segments.end(),
                                    [](const CZM_KnifeSegment& s) { return s.crossingAtEnd; });
    const auto emitWhole = [&] {
        // The whole outline goes to the side its first point lies on.
        Emit(halfOf(split.start), {split.start, segments, false},
             split.closed ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
        return false;
    };
    if (first == segments.end()) {
        return emitWhole();  // not crossed
    }

    // Cut into runs between crossings. A closed outline starts at its first crossing and wraps
    // around to it; an open one keeps its first run from its start.
    const std::size_t x = static_cast<std::size_t>(first - segments.begin());
    std::vector<Piece> pieces;
    const std::size_t n = segments.size();
    const std::size_t begin = split.closed ? x + 1 : 0;
    Piece piece {split.closed ? first->end : split.start, {}, false};
    for (std::size_t step = 0; step < n; ++step) {
        const CZM_KnifeSegment& segment = segments[(begin + step) % n];
        piece.segments.push_back(segment);
        if (segment.crossingAtEnd) {
            // Runs that begin at a crossing and end at one may close up on the line.
            piece.closeIfEndsMeet = pieces.size() > 0 || split.closed;
            pieces.push_back(piece);
            piece = {segment.end, {}, false};
        }
    }
    if (!piece.segments.empty()) {
        pieces.push_back(piece);
    }
    if (split.closed && !pieces.empty()) {
        pieces.back().closeIfEndsMeet = false;  // the run back to the first crossing stays open
    }
    std::erase_if(pieces, [](const Piece& run) { return !HasLength(run); });
    if (pieces.empty()) {
        return emitWhole();  // an outline no larger than a speck is left as it is
    }
    for (const Piece& run : pieces) {
        // Each run lies wholly on one side of the knife: its middle tells which.
        Emit(halfOf(MiddleOf(run.start, run.segments.front())), run,
             run.closeIfEndsMeet ? CZM_PathEnd::CloseIfEndsMeet : CZM_PathEnd::AsIs);
    }
    return true;
}

int CZM_TalvoObjectUtilsKnife::CutObject(CZM_TalvoObject& object, bool testOnly)
{
    if (!object.IsVisible() || object.IsLocked()) {
        return 0;
    }
    if (object.GetKind() == CZM_ObjectKind::Text) {
        return CutText(object, testOnly);
    }
    if (object.IsContainerKind()) {
        return CutContainer(object, testOnly);
    }
    return CutLeaf(object, testOnly);
}

int CZM_TalvoObjectUtilsKnife::CutContainer(CZM_TalvoObject& container, bool testOnly)
{
    CZM_ObjectList children;
    for (const auto& child : container.Children()) {
        children.push_back(child.get());
    }
    int sum = 0;
    for (CZM_TalvoObject* child : children) {
        sum += CutObject(*child, testOnly);
        if (testOnly && sum > 0) {
            return sum;
        }
    }
    CZM_TalvoObject* parent = container.GetParent();
    // A clipped group stays a group: a layer folder does not clip, and would show what its clip
    // outlines hide.
    if (testOnly || sum == 0 || container.GetKind() != CZM_ObjectKind::Group || parent == nullptr
        || container.GetClipChild() != nullptr) {
        return sum;
    }
    // A plain group with cut members becomes a layer folder holding the same members.
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    container.CopyPropertiesTo(*folder, CZM_PropertyFlags::Names | CZM_PropertyFlags::LayerAttributes);
    for (auto& child : container.RemoveAllChildren()) {
        folder->AddChild(std::move(child));
    }
    const std::unique_ptr<CZM_TalvoObject> replaced = parent->ReplaceChild(&container, std::move(folder));
    parent->RefreshGeometry(CZM_TransformFlags::None);
    return sum;
}

int CZM_TalvoObjectUtilsKnife::CutText(CZM_TalvoObject& text, bool testOnly)
{
    bool crossed = false;
    for (const auto& glyph : text.Children()) {
        if (CutObject(*glyph, true) > 0) {
            crossed = true;
            break;
        }
    }
    CZM_TalvoObject* parent = text.GetParent();
    if (!crossed || testOnly || parent == nullptr) {
        return crossed ? 1 : 0;
    }
    // The text becomes a folder of glyph shapes, and the crossed ones are split further.
    std::unique_ptr<CZM_TalvoObject> folder
        = CZM_TalvoObjectUtilsPath::TextToPaths(text, CZM_ConvertFlags::FolderContainer);
    if (folder == nullptr) {
        return 0;
    }
    CZM_ObjectList shapes;
    for (const auto& child : folder->Children()) {
        shapes.push_back(child.get());
    }
    int sum = 0;
    for (CZM_TalvoObject* shape : shapes) {
        sum += CutObject(*shape, false);
    }
    const std::unique_ptr<CZM_TalvoObject> replaced = parent->ReplaceChild(&text, std::move(folder));
    parent->RefreshGeometry(CZM_TransformFlags::None);
    return sum;
}

int CZM_TalvoObjectUtilsKnife::CutLeaf(CZM_TalvoObject& leaf, bool testOnly)
{
    firstHalf_.reset();
    secondHalf_.reset();
    int count = 0;
    const CZM_TalvoPathList& outline = leaf.GetOutlineInUse();
    for (int i = 0; i < outline.GetPathCount(); ++i) {
        const CZM_KnifeSplitPath split = SplitPathAtLine(*outline.GetPath(i), p_, q_);
        if (split.segments.empty()) {
            continue;
        }
        if (DistributePieces(split)) {
            if (testOnly) {
                firstHalf_.reset();
                secondHalf_.reset();
                return 1;
            }
            ++count;
        }
    }
    total_ += testOnly ? 0 : count;
    CZM_TalvoObject* parent = leaf.GetParent();
    if (count == 0 || testOnly || parent == nullptr) {
        firstHalf_.reset();
        secondHalf_.reset();
        return count;
    }
    auto folder = std::make_unique<CZM_TalvoObjectGroupFolder>();
    folder->SetName(leaf.GetName());
    for (std::unique_ptr<CZM_TalvoObjectShape>* half : {&firstHalf_, &secondHalf_}) {
        std::unique_ptr<CZM_TalvoObjectShape> shape = std::move(*half);
        if (shape == nullptr || shape->GetPathList().GetPathCount() == 0) {
            continue;
        }
        shape->RefreshGeometry(CZM_TransformFlags::None);
        shape->SetName(leaf.GetName());
        shape->MergePatternImageIds(leaf);
        leaf.CopyPropertiesTo(*shape,
                              CZM_PropertyFlags::Stroke | CZM_PropertyFlags::Fill | CZM_PropertyFlags::Names
                                  | CZM_PropertyFlags::LayerAttributes);
        folder->AddChild(std::move(shape));
    }
    const std::unique_ptr<CZM_TalvoObject> replaced = parent->ReplaceChild(&leaf, std::move(folder));
    return count;
}
