// CZM_TalvoClipperAdapter: booleans and offsets of drawing objects through the polygon clipping
// library. Outlines are flattened at 0.4 units and scaled by 100 into integer polygons; results
// come back as new shapes of straight segments, refitted into curves within the options' fit
// tolerance when they ask for smoothing.
//
// Every operation is stateless and answers a new object owned by the caller, or null; the input
// objects are never changed (except by CleanObject, whose purpose that is). A fault inside the
// clipping library gives a null result, never an exception.
#pragma once

#include "geometry/clipping/polygon_clipping.h"
#include "objects/operations/clip_options.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoObject;
class CZM_TalvoObjectShape;
class CZM_TalvoPath;

/// The two-object operations; A is the first object, B the second.
enum class CZM_ClipCombine : int {
    Union = 0,
    Intersection = 1,
    BackMinusFront = 2,  // B minus A
    FrontMinusBack = 3,  // A minus B
    ExclusiveOr = 4,
    OpenLinesMinusFront = 5,  // every outline of B as a line, minus A
    FrontMinusBackAgain = 6,  // the same as FrontMinusBack
};

class CZM_TalvoClipperAdapter {
public:
    /// One path as integer points (options: original points, closed flag). False for an empty path.
    static bool PathToPolygon(const CZM_TalvoPath& path, CZM_IntPolygon& out,
                              const CZM_TalvoClipOptions& options);
    /// The object's outline chosen by the options' decoration flags; under outer only (asked for,
    /// or a blackout style) the inner paths are skipped. False only for a null object.
    static bool ObjectToPolygons(const CZM_TalvoObject* object, CZM_IntPolygons& closed,
                                 CZM_IntPolygons& open, const CZM_TalvoClipOptions& options);
    /// Appends one contour to the shape (closed or open) and resets its transform; refits the
    /// outline when the options ask for smoothing.
    static void AddContour(const CZM_IntPolygon& polygon, CZM_TalvoObjectShape& shape,
                           const CZM_TalvoClipOptions& options, bool closed);
    /// A shape holding the closed polygons as closed paths and the polylines as open paths,
    /// refitted once when the options ask for smoothing. Made even when both lists are empty.
    static std::unique_ptr<CZM_TalvoObjectShape> BuildShape(const CZM_IntPolygons& closed,
                                                            const CZM_IntPolygons& open,
                                                            const CZM_TalvoClipOptions& options);
    /// A op B with A's fill and stroke and both objects' pattern images. Null for a null operand,
    /// when neither yields a polygon, or on a library fault; otherwise a shape, perhaps without paths.
    static std::unique_ptr<CZM_TalvoObjectShape> CombineObjects(const CZM_TalvoObject* first,
                                                                const CZM_TalvoObject* second, int code,
                                                                CZM_TalvoClipOptions& options);
    /// The union of all objects with the first one's fill and stroke. Null for fewer than two.
    static std::unique_ptr<CZM_TalvoObjectShape> UniteObjects(std::span<const CZM_TalvoObject* const> objects,
                                                              const CZM_TalvoClipOptions& options);
    /// The object's outline offset by the options' distance, in a shape of default style.
    static std::unique_ptr<CZM_TalvoObjectShape> OffsetObject(const CZM_TalvoObject* object,
                                                              const CZM_TalvoClipOptions& options);
    /// The union of all objects as simplified, cleaned polygons and their pattern-image ids (in
    /// object order, with repeats). False for no objects or a library fault.
    [[nodiscard]] static bool UniteToPolygons(std::span<const CZM_TalvoObject* const> objects,
                                              CZM_TalvoClipOptions& options, CZM_IntPolygons& closed,
                                              CZM_IntPolygons& open, std::vector<int>& patternIds);
    /// The polygons offset by the options' distance, in a new shape that lists the pattern ids.
    /// Null on a library fault.
    static std::unique_ptr<CZM_TalvoObjectShape> OffsetPolygons(const CZM_IntPolygons& closed,
                                                                const CZM_IntPolygons& open,
                                                                std::span<const int> patternIds,
                                                                const CZM_TalvoClipOptions& options);
    /// Replaces the object's own paths by their even-odd simplification; false (object unchanged)
    /// for a null object or a library fault.
    static bool CleanObject(CZM_TalvoObject* object, const CZM_TalvoClipOptions& options);

    /// CombineObjects with default options and the given smoothing (tolerance in storage units).
    static std::unique_ptr<CZM_TalvoObjectShape> CombineTwo(const CZM_TalvoObject* first,
                                                            const CZM_TalvoObject* second,
                                                            CZM_ClipCombine code, bool smooth,
                                                            double fitTolerance = clipping::kFitTolerance);
    /// UniteObjects with default options, the given smoothing and both leaf filters set.
    static std::unique_ptr<CZM_TalvoObjectShape> CombineMany(std::span<const CZM_TalvoObject* const> objects,
                                                             bool smooth,
                                                             double fitTolerance = clipping::kFitTolerance);
};
