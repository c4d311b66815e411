/*
 * Turns object outlines into integer polygons, combines, unites or offsets them, and builds new
 * shapes from the result. Most operations start in SimplifiedPolygons, which flattens the outline
 * through ObjectToPolygons and simplifies its closed rings; open lines travel beside them in a
 * separate list. BuildShape then turns the resulting contours back into paths and refits them into
 * curves if the options ask for it. A geometry step that fails yields an empty optional, which the
 * methods pass on as a null shape or false. The polygon operations themselves are free functions,
 * called with a leading :: where a method here has the same name.
 */
#include "objects/operations/clipper_adapter.h"

#include "geometry/paths/path.h"
#include "objects/object.h"
#include "objects/object_shape.h"

#include <optional>
#include <utility>

namespace {

constexpr CZM_PropertyFlags kFillAndStroke = CZM_PropertyFlags::Fill | CZM_PropertyFlags::Stroke;

// The two blackout styles force outer-only paths even when the option is off. Any answer other
// than Same gives false, so the style is compared only when the object really supplied one.
bool UsesOuterOnly(const CZM_TalvoObject& object, const CZM_TalvoClipOptions& options)
{
    if (options.outerOnly)
        return true;
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    if (object.GetStyle(style) != CZM_QueryAnswer::Same)
        return false;
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

/// Who the simplified polygons are for: the union takes its rings wherever they start.
enum class SimplifiedFor { AnyOperation, Union };

/// The object's polygons with the closed ones simplified under the even-odd rule.
std::optional<CZM_ClipPolygons> SimplifiedPolygons(const CZM_TalvoObject* object,
                                                   const CZM_TalvoClipOptions& options,
                                                   SimplifiedFor use = SimplifiedFor::AnyOperation)
{
    CZM_ClipPolygons polygons;
    // Fails only for a null object. UniteObjects, UniteToPolygons and CleanObject rely on this, as
    // they pass their objects on without a check of their own.
    if (!CZM_TalvoClipperAdapter::ObjectToPolygons(object, polygons.closed, polygons.open, options))
        return std::nullopt;
    // Under the even-odd rule an area inside two nested rings is covered twice, an even number,
    // and becomes a hole whichever way the rings run. The union variant consumes the closed list,
    // which is replaced below in either case. Open lines are left as they were flattened.
    std::optional<CZM_IntPolygons> simple = use == SimplifiedFor::Union
        ? SimplifyForUnion(std::move(polygons.closed))
        : SimplifyEvenOdd(polygons.closed);
    if (!simple)
        return std::nullopt;
    polygons.closed = std::move(*simple);
    return polygons;
}

/// The subject and clip of a two-object combination, by its code.
struct CombineRoles {
    CZM_ClipOperation operation = CZM_ClipOperation::Union;
    // The pointers borrow from the polygon sets given to RolesFor, which must outlive this record.
    // The open lines are held by value because they may be joined from both operands.
    const CZM_IntPolygons* subjectClosed = nullptr;
    CZM_IntPolygons subjectOpen;
    const CZM_IntPolygons* clip = nullptr;
};

std::optional<CombineRoles> RolesFor(int code, const CZM_ClipPolygons& a, const CZM_ClipPolygons& b)
{
    // Static because the returned record keeps a pointer to it; a local list would be gone by the
    // time the clipping reads it.
    static const CZM_IntPolygons none;
    const auto both = [&] {
        CZM_IntPolygons open = a.open;
        open.insert(open.end(), b.open.begin(), b.open.end());
        return open;
    };
    // Wraps the closed list alone, so that open lines in the first operand do not make it count as
    // having an area.
    const bool aHasClosed = !CZM_ClipPolygons {a.closed, {}}.IsEmpty();
    switch (code) {
    case 0:
        return CombineRoles {CZM_ClipOperation::Union, &a.closed, both(), &b.closed};
    case 1:
    // Intersection and exclusive-or give the same area with the operands swapped, so the roles can
    // be chosen for the sake of the open lines. If the first object is a lone line and the second
    // a square, the square becomes the clip; otherwise the line would be clipped against an empty
    // list.
    case 4:
        return CombineRoles {code == 1 ? CZM_ClipOperation::Intersection : CZM_ClipOperation::ExclusiveOr,
                             aHasClosed ? &b.closed : &a.closed, both(), aHasClosed ? &a.closed : &b.closed};
    // The second object minus the first; codes 3 and 6 are the reverse. Only the subject's open
    // lines take part, so those of the object being subtracted are dropped.
    case 2:
        return CombineRoles {CZM_ClipOperation::Difference, &b.closed, b.open, &a.closed};
    case 3:
    case 6:
        return CombineRoles {CZM_ClipOperation::Difference, &a.closed, a.open, &b.closed};
    case 5:
        // No closed subject at all: just the second object's open lines are cut by the first
        // object's area.
        return CombineRoles {CZM_ClipOperation::Difference, &none, b.open, &a.closed};
    // An unknown code is not a failure for CombineObjects, which answers it with an empty shape
    // instead of null.
    default:
        return std::nullopt;
    }
}

/// A tolerance of zero or below, or none at all, fits no curve: the exact result stays.
bool Refits(const CZM_TalvoClipOptions& options)
{
    return options.smooth && options.fitTolerance > 0.0;
}

}  // namespace

bool CZM_TalvoClipperAdapter::PathToPolygon(const CZM_TalvoPath& path, CZM_IntPolygon& out,
                                            const CZM_TalvoClipOptions& options)
{
    ::PathToPolygon(path, out, options.originalPoints, options.closed);
    return !out.empty();
}

// Appends to both lists and keeps what they already hold, so one pair can gather several objects.
// An outline that yields no polygons still answers true.
bool CZM_TalvoClipperAdapter::ObjectToPolygons(const CZM_TalvoObject* object, CZM_IntPolygons& closed,
                                               CZM_IntPolygons& open, const CZM_TalvoClipOptions& options)
{
    if (!object)
        return false;
    const CZM_FlattenOptions flatten {UsesOuterOnly(*object, options), options.originalPoints,
                                      options.closed};
    // Classifying only refreshes the containment marks the object's own paths cache; the outline
    // itself is not changed.
    auto& outline = const_cast<CZM_TalvoPathList&>(object->GetOutlinePaths(options.decorations));
    CZM_ClipPolygons polygons;
    PathListToPolygons(outline, flatten, polygons);
    closed.insert(closed.end(), std::make_move_iterator(polygons.closed.begin()),
                  std::make_move_iterator(polygons.closed.end()));
    open.insert(open.end(), std::make_move_iterator(polygons.open.begin()),
                std::make_move_iterator(polygons.open.end()));
    return true;
}

// Adds one contour to an existing shape. An empty polygon leaves the shape untouched, its
// transform included.
void CZM_TalvoClipperAdapter::AddContour(const CZM_IntPolygon& polygon, CZM_TalvoObjectShape& shape,
                                         const CZM_TalvoClipOptions& options, bool closed)
{
    if (polygon.empty())
        return;
    ::AddContour(polygon, closed, shape.GetPathList());
    // Refits the whole path list, contours added earlier included, so calling this in a loop
    // repeats work that BuildShape does once.
    if (Refits(options))
        RefitPathList(shape.GetPathList(), options.fitTolerance);
    shape.SetTransform(CZM_Matrix {}, CZM_TransformFlags::Store);
}

// Never answers null: with two empty lists the result is a shape without contours. Closed contours
// come before open ones in the path list.
std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoClipperAdapter::BuildShape(const CZM_IntPolygons& closed,
                                                                          const CZM_IntPolygons& open,
                                                                          const CZM_TalvoClipOptions& options)
{
    // All contours first and one refit at the end: refitting after each contour would fit the
    // earlier contours again and again, for the same outline.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    for (const CZM_IntPolygon& polygon : closed)
        ::AddContour(polygon, true, paths);
    for (const CZM_IntPolygon& polygon : open)
        ::AddContour(polygon, false, paths);
    if (Refits(options))
        RefitPathList(paths, options.fitTolerance);
    shape->SetTransform(CZM_Matrix {}, CZM_TransformFlags::Store);
    return shape;
}

// The options go both ways: the kept polygon lists are written back into them. First and second
// are not interchangeable, since the code gives them different roles and the fill and stroke come
// from the first.
std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoClipperAdapter::CombineObjects(const CZM_TalvoObject* first,
                                                                              const CZM_TalvoObject* second,
                                                                              int code,
                                                                              CZM_TalvoClipOptions& options)
{
    if (!first || !second)
        return nullptr;
    const std::optional<CZM_ClipPolygons> a = SimplifiedPolygons(first, options);
    // A copy, so that the closed setting chosen for the second object reaches neither the first
    // one nor the caller. The code alone decides it, whatever options.closed says.
    CZM_TalvoClipOptions secondOptions = options;
    secondOptions.closed = code != static_cast<int>(CZM_ClipCombine::OpenLinesMinusFront);
    const std::optional<CZM_ClipPolygons> b = SimplifiedPolygons(second, secondOptions);
    if (!a || !b)
        return nullptr;
    // Stored before the empty check and the clipping, so the lists are filled even when the call
    // then answers null. With the flag off, an earlier list stays in place.
    if (options.keepFirst)
        options.keptFirst = a->closed;
    if (options.keepSecond)
        options.keptSecond = b->closed;
    // One empty operand is still allowed; a union with nothing, for instance, goes on to the
    // clipping.
    if (a->IsEmpty() && b->IsEmpty())
        return nullptr;

    std::unique_ptr<CZM_TalvoObjectShape> result;
    if (const std::optional<CombineRoles> roles = RolesFor(code, *a, *b)) {
        const std::optional<CZM_ClipPolygons> clipped
            = ClipPolygons(roles->operation, *roles->subjectClosed, roles->subjectOpen, *roles->clip);
        if (!clipped)
            return nullptr;
        result = BuildShape(clipped->closed, clipped->open, options);
    } else {
        result = BuildShape({}, {}, options);
    }
    // Taken from the first object in every case, even for code 2, where it is the one subtracted.
    // The pattern image ids of both operands are merged.
    first->CopyPropertiesTo(*result, kFillAndStroke);
    result->MergePatternImageIds(*first);
    result->MergePatternImageIds(*second);
    return result;
}

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoClipperAdapter::UniteObjects(std::span<const CZM_TalvoObject* const> objects,
                                      const CZM_TalvoClipOptions& options)
{
    // A union needs at least two objects, which also guarantees the front() used for the
    // properties below. UniteToPolygons, by contrast, accepts a single one.
    if (objects.size() < 2)
        return nullptr;
    std::vector<CZM_ClipPolygons> sets;
    sets.reserve(objects.size());
    for (const CZM_TalvoObject* object : objects) {
        std::optional<CZM_ClipPolygons> polygons = SimplifiedPolygons(object, options, SimplifiedFor::Union);
        // One null object fails the whole union instead of being left out.
        if (!polygons)
            return nullptr;
        sets.push_back(std::move(*polygons));
    }
    const std::optional<CZM_ClipPolygons> united = UnitePolygonSets(std::move(sets));
    if (!united)
        return nullptr;
    std::unique_ptr<CZM_TalvoObjectShape> result = BuildShape(united->closed, united->open, options);
    objects.front()->CopyPropertiesTo(*result, kFillAndStroke);
    for (const CZM_TalvoObject* object : objects)
        result->MergePatternImageIds(*object);
    return result;
}

std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoClipperAdapter::OffsetObject(const CZM_TalvoObject* object, const CZM_TalvoClipOptions& options)
{
    if (!object)
        return nullptr;
    std::optional<CZM_ClipPolygons> polygons = SimplifiedPolygons(object, options);
    if (!polygons)
        return nullptr;
    // Only the closed rings are cleaned; open lines go into the offset as they were flattened.
    std::optional<CZM_IntPolygons> cleaned = CleanPolygons(polygons->closed);
    if (!cleaned)
        return nullptr;
    polygons->closed = std::move(*cleaned);

    CZM_OffsetParameters parameters = options.OffsetParameters();
    std::optional<CZM_IntPolygons> contours = ::OffsetPolygons(*polygons, parameters);
    if (!contours)
        return nullptr;
    // Both offsets start from the same source polygons. With distance 3 the first pass works at 3
    // and this one at -3, and the contours of both end up in one shape.
    if (options.offsetMode == 2) {
        parameters.distance = -parameters.distance;
        std::optional<CZM_IntPolygons> inset = ::OffsetPolygons(*polygons, parameters);
        if (!inset)
            return nullptr;
        contours->insert(contours->end(), std::make_move_iterator(inset->begin()),
                         std::make_move_iterator(inset->end()));
    }
    std::unique_ptr<CZM_TalvoObjectShape> shape = BuildShape(*contours, {}, options);
    // The object's own paths are appended after BuildShape, so they keep their original form and
    // are not refitted along with the offset contours.
    if (options.offsetMode == 1) {
        const CZM_TalvoPathList& outline = object->GetOutlinePaths(options.decorations);
        const bool outerOnly = UsesOuterOnly(*object, options);
        for (int i = 0; i < outline.GetPathCount(); ++i) {
            // With outer-only in force, a ring with a hole adds just its outer path. The inner
            // marks belong to the outline and are refreshed when ObjectToPolygons classifies it,
            // so this must stay after SimplifiedPolygons.
            if (!outerOnly || !outline.GetPath(i)->IsInner())
                shape->GetPathList().AppendCopyOf(&outline, i, CZM_PathCopy::Plain);
        }
    }
    return shape;
}

// Does the union but hands back polygons instead of a shape, in the form OffsetPolygons takes. On
// failure closed and open are unchanged, while patternIds may already have gained the ids of
// earlier objects.
bool CZM_TalvoClipperAdapter::UniteToPolygons(std::span<const CZM_TalvoObject* const> objects,
                                              CZM_TalvoClipOptions& options, CZM_IntPolygons& closed,
                                              CZM_IntPolygons& open, std::vector<int>& patternIds)
{
    // Set before the empty check, so the caller's options are changed even when nothing is united.
    options.manyMode = true;
    if (objects.empty())
        return false;
    std::vector<CZM_ClipPolygons> sets;
    sets.reserve(objects.size());
    for (const CZM_TalvoObject* object : objects) {
        std::optional<CZM_ClipPolygons> polygons = SimplifiedPolygons(object, options, SimplifiedFor::Union);
        if (!polygons)
            return false;
        if (object) {
            // Ids are appended as they come; an id used by two objects appears twice in the list.
            const std::vector<int>& ids = object->GetPatternImageIds();
            patternIds.insert(patternIds.end(), ids.begin(), ids.end());
        }
        sets.push_back(std::move(*polygons));
    }
    std::optional<CZM_ClipPolygons> united = UnitePolygonSets(std::move(sets));
    if (!united)
        return false;
    std::optional<CZM_IntPolygons> cleaned = SimplifyAndClean(united->closed);
    if (!cleaned)
        return false;
    // Replaces the caller's lists, unlike ObjectToPolygons, which adds to them.
    closed = std::move(*cleaned);
    open = std::move(united->open);
    return true;
}

// Makes a single offset at the distance as given; offsetMode is not consulted, so neither the
// source outline nor an inset is added. Fill and stroke are not set here either, as there is no
// source object to copy them from.
std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoClipperAdapter::OffsetPolygons(const CZM_IntPolygons& closed, const CZM_IntPolygons& open,
                                        std::span<const int> patternIds, const CZM_TalvoClipOptions& options)
{
    const std::optional<CZM_IntPolygons> contours
        = ::OffsetPolygons(CZM_ClipPolygons {closed, open}, options.OffsetParameters());
    if (!contours)
        return nullptr;
    std::unique_ptr<CZM_TalvoObjectShape> shape = BuildShape(*contours, {}, options);
    for (int id : patternIds)
        shape->AddPatternImageId(id, true);
    return shape;
}

// Rewrites the object's own paths from its simplified polygons. On failure the object keeps its
// old paths.
bool CZM_TalvoClipperAdapter::CleanObject(CZM_TalvoObject* object, const CZM_TalvoClipOptions& options)
{
    const std::optional<CZM_ClipPolygons> polygons = SimplifiedPolygons(object, options);
    if (!polygons)
        return false;
    const std::unique_ptr<CZM_TalvoObjectShape> shape = BuildShape(polygons->closed, polygons->open, options);
    // The temporary shape serves only to carry the path list and must live until this call
    // returns. The object is known to be non-null here, because SimplifiedPolygons fails on null.
    object->SetPaths(&shape->GetPathList(), CZM_PathCopy::Plain);
    return true;
}

// Starts from default options, so both objects are taken as closed unless the code says otherwise,
// and no operand polygons are kept.
std::unique_ptr<CZM_TalvoObjectShape> CZM_TalvoClipperAdapter::CombineTwo(const CZM_TalvoObject* first,
                                                                          const CZM_TalvoObject* second,
                                                                          CZM_ClipCombine code, bool smooth,
                                                                          double fitTolerance)
{
    CZM_TalvoClipOptions options;
    options.smooth = smooth;
    options.fitTolerance = fitTolerance;
    return CombineObjects(first, second, static_cast<int>(code), options);
}

// Shares the limits of UniteObjects: fewer than two objects, or a null among them, gives null.
std::unique_ptr<CZM_TalvoObjectShape>
CZM_TalvoClipperAdapter::CombineMany(std::span<const CZM_TalvoObject* const> objects, bool smooth,
                                     double fitTolerance)
{
    CZM_TalvoClipOptions options;
    options.smooth = smooth;
    options.fitTolerance = fitTolerance;
    options.skipHidden = true;
    options.skipLocked = true;
    return UniteObjects(objects, options);
}
