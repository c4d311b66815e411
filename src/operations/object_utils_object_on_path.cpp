/*
 * Lays copies of objects along a path, either whole or bent point by point. Place checks the
 * inputs and has MakeItem gather the objects into item_; PlaceOnPath then turns the path into a
 * polyline, plans the copies, stretches the item if asked and hands over to PlaceAlong or
 * PlaceWrapped, which clone the item's children. Crop and then Weld work on the finished group.
 * item_, itemBox_ and itemScale_ belong together: the box must be read again after each change to
 * the item, because positions along and across the path are measured from it.
 */
#include "operations/object_utils_object_on_path.h"

#include "document/operations/object_utils_bool_op.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/curve_fitter.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_list.h"
#include "objects/editing/object_utils_shape_copy.h"
#include "objects/editing/polyline_walk.h"
#include "objects/groups/object_group.h"

#include <cmath>
#include <vector>

namespace {

constexpr double k = CZM_TalvoObject::kUnitsPerInch;
constexpr double kDegreesPerRadian = 57.29577951308232;
/// How far the normal point lies from the path point (storage units).
constexpr double kNormalLength = 10.0;
/// Curve step of the path polyline, and the line step of the polyline wrapped copies follow.
constexpr double kPathStep = 1.0;
/// Wrapped copies are flattened this finely, drawn this many times larger, and refitted within
/// this squared error once they follow the path.
constexpr double kWrapTolerance = 0.03;
constexpr double kWrapScale = 100.0;
constexpr double kRefitError = 0.2;
/// The front-most order index, so that the path's copy is the front object of a crop.
constexpr int kFrontOrder = 999999;
// Sets all sixteen low bits, so that no property covered by them is left out of a clone.
constexpr auto kEveryProperty = static_cast<CZM_PropertyFlags>(0xFFFF);
constexpr auto kBooleanFlags = CZM_BoolOpFlags::Smooth | CZM_BoolOpFlags::PlainGroup;

/// The path's current points as a polyline, a closed path ending on its first point again.
std::vector<CZM_PointD> Polyline(const CZM_TalvoPath& path, bool subdivideLines)
{
    CZM_TalvoNodeBuffer nodes;
    (void)path.FlattenToNodes(nodes, kPathStep, 1.0, subdivideLines);
    std::vector<CZM_PointD> points;
    points.reserve(nodes.size() + 1);
    for (const auto& node : nodes) {
        points.push_back(node->Point());
    }
    // Without the repeated point the closing edge would be missing from the length: a square with
    // sides of 100 would measure 300 instead of 400. The equality test avoids adding an edge of no
    // length.
    if (path.IsClosed() && points.size() > 1 && !(points.front() == points.back())) {
        points.push_back(points.front());
    }
    return points;
}

/// The unit vector from p towards q.
CZM_PointD Direction(CZM_PointD p, CZM_PointD q)
{
    const double length = PointDistance(p, q);
    // Coincident points have no direction; the zero vector makes any shift built on it vanish
    // instead of dividing by zero.
    return length > 0.0 ? (q - p) * (1.0 / length) : CZM_PointD {};
}

/// Every object of the subtree that has paths of its own.
void CollectOutlined(CZM_TalvoObject& object, CZM_ObjectList& out)
{
    // An object with paths of its own may still have children, so the walk goes on below it. The
    // list holds plain pointers, valid only while the subtree lives.
    if (object.GetPathCountRaw() > 0) {
        out.push_back(&object);
    }
    for (const auto& child : object.Children()) {
        CollectOutlined(*child, out);
    }
}

}  // namespace

CZM_TalvoObjectUtilsObjectOnPath::CZM_TalvoObjectUtilsObjectOnPath() = default;
CZM_TalvoObjectUtilsObjectOnPath::~CZM_TalvoObjectUtilsObjectOnPath() = default;

std::optional<CZM_TalvoObjectUtilsObjectOnPath::PathPoint>
CZM_TalvoObjectUtilsObjectOnPath::PointAtDistance(const CZM_PolylineWalk& walk, bool closed, double d)
{
    const double length = walk.GetLength();
    // The negated comparison also refuses a NaN length.
    if (!(length > 0.0) || !std::isfinite(d)) {
        return std::nullopt;
    }
    if (closed) {
        // On a closed path of length 400, a distance of 450 becomes 50. fmod keeps the sign, so
        // -50 stays -50 and needs one length added to become 350.
        d = std::fmod(d, length);
        if (d < 0.0) {
            d += length;
        }
    } else {
        // Rounding may leave the last copy of a filled path a hair past the end.
        const double slack = 1e-9 * std::max(1.0, length);
        // The slack is relative to the length: 4e-7 units on a path of 400. A distance within it
        // is clamped onto the path, so Locate is never asked for a point beyond the ends.
        if (d < -slack || d > length + slack) {
            return std::nullopt;
        }
        d = std::clamp(d, 0.0, length);
    }
    const std::optional<CZM_PolylineWalk::Station> station = walk.Locate(d);
    if (!station) {
        return std::nullopt;
    }
    PathPoint answer;
    answer.point = station->point;
    const CZM_PointD offset = station->to - station->from;
    CZM_PointD side;
    // Measured from the origin, so side is a vector 10 units long, perpendicular to the segment
    // that holds the station. The answer stores a point, and callers subtract the path point to
    // get the direction back.
    OffsetPointPerpendicular({}, offset, kNormalLength, side, true);
    answer.normal = station->point + side;
    return answer;
}

std::optional<CZM_TalvoObjectUtilsObjectOnPath::Plan>
CZM_TalvoObjectUtilsObjectOnPath::PlanCopies(double length, double width,
                                             const CZM_TalvoObjectOnPathSettings& settings)
{
    Plan plan;
    plan.start = settings.start * k;
    plan.spacing = settings.spacing * k;
    if (!(length > 0.0) || !std::isfinite(plan.start) || !std::isfinite(plan.spacing)
        || !std::isfinite(width)) {
        return std::nullopt;
    }
    if (settings.repeatMode == CZM_RepeatMode::FillPath) {
        // A negative spacing lets copies overlap, but the step must stay positive or the division
        // below would give no usable count.
        const double step = plan.spacing + width;
        if (!(step > 0.0)) {
            return std::nullopt;
        }
        // Length 1050, width 90 and spacing 10 give a step of 100 and 10 copies. The range is
        // tested while the value is still a double, before the conversion to int.
        const double fits = std::trunc(length / step);
        if (fits < 1.0 || fits > kMaxCopies) {
            return std::nullopt;
        }
        // With the numbers above, the spacing becomes (1050 - 900) / 10 = 15. There is one gap for
        // each copy, the last one included, so on a closed path the last gap leads back to the
        // first copy.
        plan.count = static_cast<int>(fits);
        // The gaps grow so that the copies share the whole path evenly.
        plan.spacing = (length - width * plan.count) / plan.count;
        return plan;
    }
    // The count excludes the first copy, so 9999 is the largest value accepted and gives exactly
    // kMaxCopies.
    if (settings.repeatCount < 0 || settings.repeatCount >= kMaxCopies) {
        return std::nullopt;
    }
    plan.count = settings.repeatCount + 1;
    return plan;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsObjectOnPath::Place(const CZM_TalvoObjectOnPathSettings& settings)
{
    const CZM_ObjectList& inputs = GetInputObjects();
    if (inputs.size() < 2 || inputs.front() == nullptr) {
        SetLastError(CZM_UtilsError::NeedsTwoObjects);
        return nullptr;
    }
    const CZM_TalvoObject& pathObject = *inputs.front();
    // MakeItem runs only when the path object has one outline. It fills item_ and its box, which
    // PlaceOnPath depends on.
    if (pathObject.GetPathCount(false) != 1 || !MakeItem(settings)) {
        SetLastError(CZM_UtilsError::NothingToWorkOn);
        return nullptr;
    }
    auto result = std::make_unique<CZM_TalvoObjectGroup>();
    for (const CZM_TalvoPath* path : pathObject.GetOutlinePaths(CZM_OutlineRequest::Shadow).Paths()) {
        std::unique_ptr<CZM_TalvoObject> placed;
        if (settings.reverse) {
            // Reversal works on a copy because the path belongs to an input object, which must
            // stay unchanged.
            const std::unique_ptr<CZM_TalvoPath> reversed = CZM_TalvoPath::Copy(*path, CZM_PathCopy::Plain);
            if (reversed == nullptr) {
                continue;
            }
            reversed->Reverse();
            placed = PlaceOnPath(*reversed, settings);
        } else {
            placed = PlaceOnPath(*path, settings);
        }
        if (placed != nullptr) {
            (void)result->AddChild(std::move(placed));
        }
    }
    // The placed copies are clones, so the item is no longer needed, whether or not anything was
    // placed.
    item_.reset();
    std::unique_ptr<CZM_TalvoObject> answer;
    if (result->HasChildren()) {
        answer = std::move(result);
    }
    // Cropping comes before welding, so the union sees only what the crop left. A crop that leaves
    // nothing skips the weld and ends in the error below.
    if (answer != nullptr && settings.crop != CZM_PathCrop::None) {
        answer = Crop(std::move(answer), settings.crop);
    }
    if (answer != nullptr && settings.weld) {
        answer = Weld(std::move(answer));
    }
    if (answer == nullptr) {
        SetLastError(CZM_UtilsError::NothingToWorkOn);
    }
    return answer;
}

bool CZM_TalvoObjectUtilsObjectOnPath::MakeItem(const CZM_TalvoObjectOnPathSettings& settings)
{
    CZM_TalvoObjectUtilsShapeCopy copier;
    const CZM_ObjectList& inputs = GetInputObjects();
    // Starts at 1 because input 0 is the path object.
    for (std::size_t i = 1; i < inputs.size(); ++i) {
        copier.AddObject(inputs[i], CZM_LeafFilter::All);
    }
    CZM_TalvoShapeCopyOptions options;
    options.folders = false;
    options.keepGroup = true;
    itemScale_ = 1.0;
    if (settings.wrap) {
        // Straight edges must bend too, so the copies are cut into fine pieces first.
        options.flatten = true;
        options.flattenTolerance = kWrapTolerance;
        options.scale = kWrapScale;
        // Must equal options.scale, since ReadItemBox and WrapCopy divide by it to get back to
        // path units.
        itemScale_ = kWrapScale;
    }
    item_ = copier.Copy(options);
    if (item_ == nullptr) {
        return false;
    }
    ReadItemBox();
    return true;
}

void CZM_TalvoObjectUtilsObjectOnPath::ReadItemBox()
{
    item_->UpdateBounds();
    const CZM_Bounds& box = item_->GetTightBox();
    // A wrapped item drawn 9600 units wide at scale 100 gives a box 96 wide, so the planning code
    // need not know about the scale.
    const double s = 1.0 / itemScale_;
    itemBox_ = CZM_Bounds {box.left * s, box.top * s, box.right * s, box.bottom * s};
}

bool CZM_TalvoObjectUtilsObjectOnPath::StretchItem(double length, int count, double spacing)
{
    // Each copy takes an equal share of the path, less its gap: length 1000, count 4 and spacing
    // 50 give width 200, and 4 * (200 + 50) is 1000 again. A spacing as large as the share leaves
    // no width and fails.
    const double width = length / count - spacing;
    if (!(width > 0.0) || !(itemBox_.Width() > 0.0)) {
        return false;
    }
    // With the ratio kept, the new width would change the height too. SetSize takes inches of the
    // item as drawn, so the width is multiplied by itemScale_ and divided by k.
    item_->SetKeepAspectRatio(false);
    (void)item_->SetSize(width * itemScale_ / k, item_->GetHeight());
    item_->ReapplyTransform(CZM_TransformFlags::Commit);
    // The copies are spaced by the box's width, so it has to be the stretched one.
    ReadItemBox();
    return true;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsObjectOnPath::PlaceOnPath(const CZM_TalvoPath& path,
                                              const CZM_TalvoObjectOnPathSettings& settings)
{
    // Lines are subdivided only for wrapped copies.
    const std::vector<CZM_PointD> points = Polyline(path, settings.wrap);
    const CZM_PolylineWalk walk(points);
    const double length = walk.GetLength();
    std::optional<Plan> plan = PlanCopies(length, itemBox_.Width(), settings);
    if (!plan) {
        return nullptr;
    }
    // The plan stays valid after stretching, because in count mode it takes neither its count nor
    // its spacing from the width. Fill mode has already spread its copies over the path by
    // widening the gaps.
    if (settings.repeatMode == CZM_RepeatMode::Count && settings.stretch) {
        if (!StretchItem(length, plan->count, plan->spacing)) {
            return nullptr;
        }
    }
    return settings.wrap ? PlaceWrapped(walk, path.IsClosed(), *plan, settings)
                         : PlaceAlong(walk, path.IsClosed(), *plan, settings);
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsObjectOnPath::PlaceAlong(const CZM_PolylineWalk& walk, bool closed, const Plan& plan,
                                             const CZM_TalvoObjectOnPathSettings& settings) const
{
    const double width = itemBox_.Width();
    const double height = itemBox_.Height();
    // How far each copy moves across the path, towards its top, from sitting centred on it.
    double across = settings.offset * k;
    if (settings.alignment == CZM_PathAlignment::TopOnPath) {
        // For a height of 40 this moves the copy 20 away from its top side, which brings its top
        // edge from 20 above the path down onto it.
        across -= height / 2.0;
    } else if (settings.alignment == CZM_PathAlignment::BottomOnPath) {
        across += height / 2.0;
    }
    auto copies = std::make_unique<CZM_TalvoObjectGroup>();
    double pos = plan.start;
    for (int i = 0; i < plan.count; ++i, pos += width + plan.spacing) {
        auto repetition = std::make_unique<CZM_TalvoObjectGroup>();
        for (const auto& child : item_->Children()) {
            // Each child finds its own point on the path from its centre. With the item's left
            // edge at 10, a child at 40 that is 20 wide and pos 100, the distance is 40 - 10 + 100
            // + 10 = 140. A child off the path is skipped without dropping its siblings.
            const CZM_Bounds& box = child->GetTightBox();
            const double halfWidth = box.Width() / 2.0;
            const std::optional<PathPoint> at
                = PointAtDistance(walk, closed, box.left - itemBox_.left + pos + halfWidth);
            if (!at) {
                continue;  // past an open path's end
            }
            const CZM_PointD p = at->point;
            // The item serves all repetitions, so the child itself is never moved.
            std::unique_ptr<CZM_TalvoObject> copy = child->Clone(CZM_CloneFlags::Geometry, kEveryProperty);
            if (copy == nullptr) {
                continue;
            }
            (void)copy->SetPosition((p.x - halfWidth) / k, (box.top - itemBox_.top + p.y - height / 2.0) / k);
            if (settings.follow) {
                // y grows downwards here. A normal pointing straight up, (0, -10), has the angle
                // -90 and gives no turn; one pointing right, (10, 0), gives -90 degrees.
                const CZM_PointD n = at->normal - p;
                // The copy's top turns to face the normal.
                const double degrees = -(std::atan2(n.y, n.x) * kDegreesPerRadian + 90.0);
                // The centre is the path point, not the child's own middle, so a child above or
                // below the item's centre line swings round the path and keeps its distance from
                // it.
                copy->SetRotationCenter(p.x / k, p.y / k);
                copy->RotateAboutCenter(degrees, degrees, CZM_TransformFlags::Store);
            }
            // The shift follows the normal even when the copies do not turn. It comes after the
            // rotation, whose centre is the path point the copy was first placed on.
            if (across != 0.0) {
                const CZM_PointD shift = Direction(p, at->normal) * across;
                copy->Translate(shift.x / k, shift.y / k, CZM_TransformFlags::Store);
            }
            (void)repetition->AddChild(std::move(copy));
        }
        if (repetition->HasChildren()) {
            (void)copies->AddChild(std::move(repetition));
        }
    }
    return copies->HasChildren() ? std::move(copies) : nullptr;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsObjectOnPath::PlaceWrapped(const CZM_PolylineWalk& walk, bool closed, const Plan& plan,
                                               const CZM_TalvoObjectOnPathSettings& settings) const
{
    const double width = itemBox_.Width();
    const double height = itemBox_.Height();
    // How far the item's bottom edge lies from the path, towards the copies' tops.
    double across = settings.offset * k;
    if (settings.alignment == CZM_PathAlignment::TopOnPath) {
        // WrapCopy measures up from the item's bottom edge. For a height of 40 the bottom edge
        // lies at -40, which puts the top edge on the path; centred copies start at -20, and
        // bottom alignment adds nothing.
        across -= height;
    } else if (settings.alignment == CZM_PathAlignment::CentreOnPath) {
        across -= height / 2.0;
    }
    auto copies = std::make_unique<CZM_TalvoObjectGroup>();
    double pos = plan.start;
    for (int i = 0; i < plan.count; ++i, pos += width + plan.spacing) {
        auto repetition = std::make_unique<CZM_TalvoObjectGroup>();
        for (const auto& child : item_->Children()) {
            std::unique_ptr<CZM_TalvoObject> copy = child->Clone(CZM_CloneFlags::Geometry, kEveryProperty);
            // One point off an open path discards the whole child, whereas PlaceAlong asks only
            // that the child's centre be on the path.
            if (copy != nullptr && WrapCopy(*copy, walk, closed, pos, across)) {
                (void)repetition->AddChild(std::move(copy));
            }
        }
        if (repetition->HasChildren()) {
            (void)copies->AddChild(std::move(repetition));
        }
    }
    return copies->HasChildren() ? std::move(copies) : nullptr;
}

bool CZM_TalvoObjectUtilsObjectOnPath::WrapCopy(CZM_TalvoObject& copy, const CZM_PolylineWalk& walk,
                                                bool closed, double along, double across) const
{
    // A converted text on a path arrives as a group of glyphs: every outline below it bends.
    CZM_ObjectList outlined;
    // Gathered before any path is changed.
    CollectOutlined(copy, outlined);
    const double s = 1.0 / itemScale_;
    std::vector<CZM_PointD> mapped;
    for (CZM_TalvoObject* object : outlined) {
        for (CZM_TalvoPath* path : object->GetPathList().Paths()) {
            mapped.clear();
            mapped.reserve(path->Nodes().size());
            for (const auto& node : path->Nodes()) {
                // With scale 100, box left 0 and bottom 40, along 100 and across -20, a node at
                // (3000, 1000) becomes (30, 10). It goes to distance 130 on the path and -20 + 40
                // - 10 = 10 units out along the normal.
                const CZM_PointD point = node->Point() * s;
                const std::optional<PathPoint> at
                    = PointAtDistance(walk, closed, point.x - itemBox_.left + along);
                if (!at) {
                    // Paths handled earlier may already be bent at this point, so the caller must
                    // drop the copy on false.
                    return false;
                }
                mapped.push_back(at->point
                                 + Direction(at->point, at->normal) * (across + itemBox_.bottom - point.y));
            }
            if (mapped.size() > 1) {
                if (std::unique_ptr<CZM_TalvoPath> fitted = FitCurveToPoints(mapped, kRefitError)) {
                    // The fitted curve has its own number of nodes, so the old ones are replaced
                    // rather than moved, and the loop goes on to the next path without the
                    // fallback below.
                    path->DeleteAllNodes();
                    for (const auto& node : fitted->Nodes()) {
                        path->AddNode(CZM_TalvoPathNode::Copy(*node, true));
                    }
                    continue;
                }
            }
            // Used when there are too few points or no curve was fitted. Each node gave exactly
            // one mapped point, in order, so the indices match.
            for (std::size_t i = 0; i < mapped.size(); ++i) {
                path->Nodes()[i]->SetBothPoints(mapped[i]);
            }
        }
        // The nodes now hold final page positions; a matrix kept from the clone would no longer
        // match them. The copy itself is reset below as well, since a group without paths of its
        // own is not in the list.
        object->StoreMatrix(CZM_Matrix());
        object->RefreshGeometry(CZM_TransformFlags::None);
    }
    copy.StoreMatrix(CZM_Matrix());
    copy.UpdateBounds();
    return true;
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsObjectOnPath::Crop(std::unique_ptr<CZM_TalvoObject> result, CZM_PathCrop crop) const
{
    CZM_TalvoObjectUtilsShapeCopy copier;
    // The area is a copy of the path object, so the order index set below does not touch the
    // input.
    copier.AddObject(GetInputObjects().front(), CZM_LeafFilter::All);
    CZM_TalvoShapeCopyOptions options;
    options.folders = false;
    std::unique_ptr<CZM_TalvoObject> area = copier.Copy(options);
    if (area == nullptr) {
        return nullptr;
    }
    area->SetOrderIndex(kFrontOrder);
    CZM_TalvoObjectUtilsBoolOp boolean;
    boolean.AddObject(area.get(), CZM_LeafFilter::All);
    boolean.AddObject(result.get(), CZM_LeafFilter::All);
    // The area is the front object, so subtracting front from back leaves the parts of the copies
    // outside it. The operation gets plain pointers, so area and result must stay alive until it
    // has run.
    CZM_OperationResult cut = crop == CZM_PathCrop::KeepInside ? boolean.Intersect(kBooleanFlags)
                                                               : boolean.BackMinusFront(kBooleanFlags);
    return std::move(cut.owned);
}

std::unique_ptr<CZM_TalvoObject>
CZM_TalvoObjectUtilsObjectOnPath::Weld(std::unique_ptr<CZM_TalvoObject> result)
{
    CZM_TalvoObjectUtilsBoolOp boolean;
    boolean.AddObject(result.get(), CZM_LeafFilter::All);
    CZM_OperationResult united = boolean.Union(kBooleanFlags);
    // If the union gives nothing, the separate copies are returned instead, so a failed weld does
    // not lose the placement.
    return united.owned != nullptr ? std::move(united.owned) : std::move(result);
}
