// Polygon booleans and offsets over the clipping library, on integer polygons.
//
// Units: outlines are in storage units (1/96 inch); integer polygons carry 1/100 of a storage
// unit. An outline is flattened with a step of 0.4 units before it is scaled, so rounding stays
// far below what a cutter can show. Every call catches the library's exceptions (it throws on
// coordinates out of its range) and answers an empty optional instead.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class CZM_TalvoPath;
class CZM_TalvoPathList;

struct CZM_IntPoint {
    std::int64_t x = 0;
    std::int64_t y = 0;
    friend bool operator==(const CZM_IntPoint&, const CZM_IntPoint&) = default;
};
using CZM_IntPolygon = std::vector<CZM_IntPoint>;
using CZM_IntPolygons = std::vector<CZM_IntPolygon>;

/// One outline as integer polygons: closed polygons (filled regions) and open polylines.
struct CZM_ClipPolygons {
    CZM_IntPolygons closed;
    CZM_IntPolygons open;
    /// True when neither list holds a point.
    bool IsEmpty() const;
};

namespace clipping {

inline constexpr double kScale = 100.0;  // integer units per storage unit
inline constexpr double kFlattenStep = 0.4;  // storage units between samples of a curve
inline constexpr double kCleanDistance = 1.415;  // integer units: about one diagonal step
inline constexpr double kArcTolerance = 0.25;  // integer units, for round joins
inline constexpr double kFitTolerance = 0.1;  // storage units, for refitting results

/// A scaled coordinate as an integer: 0.5 added, then truncated toward zero (so 269.6 gives 270
/// and -269.6 gives -269). Values beyond 32 bits are clamped.
std::int64_t ToInteger(double scaled);

}  // namespace clipping

/// How outlines become polygons.
struct CZM_FlattenOptions {
    bool outerOnly = false;  // skip the paths that lie inside another path of the list
    bool originalPoints = false;  // flatten the original points, not the current ones
    bool closed = true;  // closed paths become closed polygons; cleared, every path is a polyline
};

/// Flattens one path into integer points, dropping repeats and, when `closed`, the points that
/// repeat the first at the end.
void PathToPolygon(const CZM_TalvoPath& path, CZM_IntPolygon& out, bool originalPoints, bool closed);
/// Appends the list's paths to `out`. With outerOnly the list's containment is classified first.
void PathListToPolygons(CZM_TalvoPathList& list, const CZM_FlattenOptions& options, CZM_ClipPolygons& out);

/// The polygons made strictly simple under the even-odd rule.
std::optional<CZM_IntPolygons> SimplifyEvenOdd(const CZM_IntPolygons& polygons);
/// The polygons made ready for UnitePolygonSets: SimplifyEvenOdd, with a short road for the
/// commonest outline, a lone ring that plainly neither crosses nor touches itself. Such a ring
/// goes once round the mean of its points, turning at every point, with one lowest and one
/// highest run: circles, ellipses, rectangles, rounded rectangles and every convex outline. It
/// comes back with the same points, wound as the library winds outer outlines, though perhaps
/// starting at another point than the library's answer would; the union does not depend on where
/// its rings start, so it gives the same outlines either way.
std::optional<CZM_IntPolygons> SimplifyForUnion(CZM_IntPolygons polygons);
/// Removes points closer than `distance` (integer units) to their neighbours or to the line
/// through them.
std::optional<CZM_IntPolygons> CleanPolygons(const CZM_IntPolygons& polygons,
                                             double distance = clipping::kCleanDistance);
/// SimplifyEvenOdd, then CleanPolygons.
std::optional<CZM_IntPolygons> SimplifyAndClean(const CZM_IntPolygons& polygons);

enum class CZM_ClipOperation : int { Union = 0, Intersection = 1, Difference = 2, ExclusiveOr = 3 };

/// subject op clip, both under the even-odd rule. Open subject polylines are cut by the closed
/// clip polygons and come back as open polylines.
std::optional<CZM_ClipPolygons> ClipPolygons(CZM_ClipOperation operation,
                                             const CZM_IntPolygons& subjectClosed,
                                             const CZM_IntPolygons& subjectOpen, const CZM_IntPolygons& clip);
/// The union of many outlines in one pass; open polylines keep their pieces outside every region.
/// Each set's closed polygons must be strictly simple, as SimplifyEvenOdd leaves them.
std::optional<CZM_ClipPolygons> UnitePolygonSets(std::vector<CZM_ClipPolygons> sets);

/// Corner joins of offsets.
enum class CZM_OffsetJoin : int { Square = 0, Round = 1, Miter = 2 };
/// A stored join code as a join: 3 and above count as miter, negative codes as square.
CZM_OffsetJoin OffsetJoinFromCode(int code);

struct CZM_OffsetParameters {
    CZM_OffsetJoin join = CZM_OffsetJoin::Miter;
    double miterLimit = 10.0;  // multiples of the distance
    double distance = 1.0;  // storage units; negative insets
};

/// The closed polygons offset as polygons and the open polylines with butt ends, joined alike.
/// Answers the closed result polygons.
std::optional<CZM_IntPolygons> OffsetPolygons(const CZM_ClipPolygons& input,
                                              const CZM_OffsetParameters& parameters);

/// Appends the polygon as a path of straight segments (storage units), closed when asked. An empty
/// polygon adds nothing.
void AddContour(const CZM_IntPolygon& polygon, bool closed, CZM_TalvoPathList& list);
/// Rebuilds the list's paths with lines and cubics that follow them within `tolerance` (storage
/// units), through the polygon engine's curve fitting. Current points; the copies' original
/// points equal their current points.
void RefitPathList(CZM_TalvoPathList& list, double tolerance);
