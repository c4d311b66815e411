/*
 * Turns an object's outlines into polygons of the geometry engine and turns engine results back
 * into path lists. A build feeds the chosen outlines into a kept engine path, flattens and refits
 * it, fills it into a polygon, and reads the polygon's contours back as this object's paths. The
 * source options stored by that build also steer the later fitted build, and the kept engine path
 * is what offsets are made from, so BuildFromObject comes before both.
 */
#include "objects/object_engine_shape.h"

#include "geometry/math/bezier_segment.h"
#include "geometry/paths/path.h"
#include "geometry/paths/path_node.h"
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_shape.h"

#include <cmath>

namespace {

constexpr double kBuildTolerance = 0.03;  // internal units
constexpr double kEvenStep = 0.2;
constexpr double kFlatCubic = 0.01;
constexpr double kNearlyStill = 0.1;  // a cubic this close to its start is a stray
constexpr int kOffsetAttempts = 10;
constexpr double kOffsetMiterLimit = 160.0;

// Compares each axis on its own, so the reach is a square: a point 0.1 away in both x and y still
// counts as near.
bool Near(CZM_PointD a, CZM_PointD b)
{
    return std::abs(a.x - b.x) <= kNearlyStill && std::abs(a.y - b.y) <= kNearlyStill;
}

/// The Bezier controls of an engine cubic that starts at `from`.
CZM_TalvoBezierSegment ToBezier(CZM_PointD from, const EnginePathCommand& command)
{
    // The engine stores a cubic by its end derivatives, which are three times the distance between
    // an end point and its control. From x 0 with a start derivative of 6, the first control lies
    // at x 2. AppendOutline does the reverse.
    return {from,
            {from.x + command.startDerivative.x / 3.0, from.y + command.startDerivative.y / 3.0},
            {command.end.x - command.endDerivative.x / 3.0, command.end.y - command.endDerivative.y / 3.0},
            command.end};
}

/// Adds one outline to an engine path from the points `point` picks, shifted by `offset`. With
/// `dropStill`, cubics that never leave the previous point are left out.
template <typename Point>
void AppendOutline(EnginePath& engine, const CZM_TalvoPath& path, CZM_PointD offset, bool dropStill,
                   Point point)
{
    const int count = path.GetNodeCount();
    if (count == 0)
        return;
    // Kept without the offset: derivatives are differences of unshifted points, and the offset is
    // added only to the positions handed to the engine.
    CZM_PointD previous = point(*path.GetNode(0));
    engine.MoveTo(previous.x + offset.x, previous.y + offset.y);
    for (int i = 1; i < count; ++i) {
        const CZM_TalvoPathNode& node = *path.GetNode(i);
        // A cubic is two controls and an end node. A control without two nodes after it is added
        // as a line.
        if (node.type == CZM_NodeType::Control && i + 2 < count) {
            const CZM_PointD c1 = point(node);
            const CZM_PointD c2 = point(*path.GetNode(i + 1));
            const CZM_PointD end = point(*path.GetNode(i + 2));
            i += 2;
            // All three points must be near the start: a loop that returns to its start has a far
            // control and is kept.
            if (!(dropStill && Near(end, previous) && Near(c1, previous) && Near(c2, previous))) {
                engine.CubicTo(end.x + offset.x, end.y + offset.y, 3.0 * (c1.x - previous.x),
                               3.0 * (c1.y - previous.y), 3.0 * (end.x - c2.x), 3.0 * (end.y - c2.y));
            }
            previous = end;
        } else {
            previous = point(node);
            engine.LineTo(previous.x + offset.x, previous.y + offset.y);
        }
    }
    if (path.IsClosed())
        engine.Close();
}

// Both blackout styles show the outline without its holes, so inner paths are left out of the
// polygon as well.
bool SkipsHoles(const CZM_TalvoObject& object)
{
    CZM_ObjectStyle style = CZM_ObjectStyle::Normal;
    object.GetStyle(style);
    return style == CZM_ObjectStyle::Blackout || style == CZM_ObjectStyle::ShadowBlackout;
}

}  // namespace

CZM_TalvoObjectEngineShape::CZM_TalvoObjectEngineShape() = default;
CZM_TalvoObjectEngineShape::~CZM_TalvoObjectEngineShape() = default;

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectEngineShape::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectEngineShape>();
}

// Visits the outlines the stored source options choose, in list order, so source_ must be set
// before the call. Inner paths are passed over under a blackout style.
template <typename Visit>
void CZM_TalvoObjectEngineShape::ForEachEnginePath(const CZM_TalvoObject& object, Visit&& visit) const
{
    const CZM_TalvoPathList& list
        = Has(source_, CZM_EngineSource::OutlineInUse) ? object.GetOutlineInUse() : object.GetPathList();
    const bool skipHoles = SkipsHoles(object);
    for (int i = 0; i < list.GetPathCount(); ++i) {
        const CZM_TalvoPath* path = list.GetPath(i);
        if (skipHoles && path->GetContainment() == CZM_Containment::Inner)
            continue;
        visit(*path);
    }
}

// Made on first use, so that outlines can be appended without a BuildPolygon call before them.
// Appending adds to what the path already holds.
EnginePath& CZM_TalvoObjectEngineShape::KeptPath()
{
    if (!enginePath_)
        enginePath_ = std::make_unique<EnginePath>();
    return *enginePath_;
}

// Returns false for a null object or when the engine cannot build the polygon; in the second case
// the stored polygon is null afterwards. The options are stored first because BuildPolygon reads
// them while it collects outlines.
bool CZM_TalvoObjectEngineShape::BuildFromObject(const CZM_TalvoObject* object, CZM_EngineSource source)
{
    if (!object)
        return false;
    source_ = source;
    useOriginalPoints_ = Has(source, CZM_EngineSource::OriginalPoints);
    engineShape_ = BuildPolygon(*object, true, kBuildTolerance);
    if (!engineShape_)
        return false;
    EnginePath contours;
    engineShape_->ConvertToPath(contours);
    SetPathsFromEnginePath(contours);
    return true;
}

// The caller owns the result, which is null when the engine fails. Only the current-point offset
// is reset here; the original-point offset stays as set. Without flattening, the given tolerance
// is ignored and 1.0 is used.
std::unique_ptr<EngineShape> CZM_TalvoObjectEngineShape::BuildPolygon(const CZM_TalvoObject& object,
                                                                      bool flatten, double tolerance)
{
    currentOffset_ = {0.0, 0.0};
    EngineShape raw;
    if (object.GetPathList().GetPathCount() > 0 || object.GetOutlineInUse().GetPathCount() > 0) {
        // A fresh path, so that outlines of an earlier build do not mix with these. It stays after
        // the call because MakeOffsetShape copies it.
        enginePath_ = std::make_unique<EnginePath>();
        ForEachEnginePath(object, [this](const CZM_TalvoPath& path) {
            if (useOriginalPoints_)
                AppendOriginalPath(path);
            else
                AppendCurrentPath(path);
        });
        enginePath_->Flatten(flatten ? tolerance : 1.0);
        enginePath_->FlattenEven(kEvenStep);
        enginePath_->FitCurvesToPolyline(kEvenStep);
        raw.FillFromPath(*enginePath_, 0, false, true);
    }
    auto polygon = std::make_unique<EngineShape>();
    // Under the odd-even rule an outline inside another becomes a hole whichever way it runs.
    if (polygon->BuildFromGraph(raw, EngineFillRule::OddEven) != EngineResult::Done)
        return nullptr;
    return polygon;
}

void CZM_TalvoObjectEngineShape::AppendCurrentPath(const CZM_TalvoPath& path)
{
    AppendOutline(KeptPath(), path, currentOffset_, false, [](const CZM_TalvoPathNode& node) {
        return CZM_PointD {node.x, node.y};
    });
}

void CZM_TalvoObjectEngineShape::AppendOriginalPath(const CZM_TalvoPath& path)
{
    AppendOutline(KeptPath(), path, originalOffset_, true, [](const CZM_TalvoPathNode& node) {
        return CZM_PointD {node.originalX, node.originalY};
    });
}

// Contours are added behind what the path list already holds; nothing is cleared here.
void CZM_TalvoObjectEngineShape::SetPathsFromEnginePath(const EnginePath& path)
{
    CZM_TalvoPathList& list = GetPathList();
    // A command carries only its end point, so the start of each cubic has to be remembered from
    // the command before it.
    CZM_PointD current {0.0, 0.0};
    for (const EnginePathCommand& command : path.Commands()) {
        switch (command.kind) {
        case EngineCommandKind::Move:
            list.MoveTo(command.end.x, command.end.y, CZM_PathEnd::CloseIfEndsMeet);
            current = command.end;
            break;
        case EngineCommandKind::Line:
            list.LineTo(command.end.x, command.end.y);
            current = command.end;
            break;
        case EngineCommandKind::Cubic: {
            const CZM_TalvoBezierSegment curve = ToBezier(current, command);
            list.CurveTo(curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y, curve.p3.x, curve.p3.y);
            current = command.end;
            break;
        }
        case EngineCommandKind::Close:
            list.EndPath(CZM_PathEnd::Close);
            break;
        }
    }
    // Ends a last contour that came without a Close command.
    list.EndPath(CZM_PathEnd::CloseIfEndsMeet);
}

// Without fitting, the polygon's contours are taken over as they are and the tolerance is not
// used. A null polygon returns false and leaves the paths alone.
bool CZM_TalvoObjectEngineShape::SetPathsFromPolygon(const EngineShape* polygon, bool fit, double tolerance)
{
    if (!polygon)
        return false;
    EnginePath contours;
    polygon->ConvertToPath(contours);
    if (fit) {
        contours.FlattenEven(tolerance);
        contours.FitCurvesToPolyline(tolerance);
    }
    SetPathsFromEnginePath(contours);
    return true;
}

// Refits each outline on its own, with no polygon step, so overlapping outlines are not merged. It
// uses the source options of the last BuildFromObject, and the result is true even when no path
// was added.
bool CZM_TalvoObjectEngineShape::BuildFittedPaths(const CZM_TalvoObject& object, double tolerance)
{
    if (tolerance <= 0.0)
        tolerance = kFlatCubic;
    ForEachEnginePath(object, [&](const CZM_TalvoPath& outline) {
        // A local path for each outline leaves the kept one, which offsets are made from,
        // untouched.
        EnginePath engine;
        if (useOriginalPoints_)
            AppendOutline(engine, outline, originalOffset_, true, [](const CZM_TalvoPathNode& node) {
                return CZM_PointD {node.originalX, node.originalY};
            });
        else
            AppendOutline(engine, outline, currentOffset_, false, [](const CZM_TalvoPathNode& node) {
                return CZM_PointD {node.x, node.y};
            });
        engine.FlattenPlain(kBuildTolerance);
        engine.FlattenEven(tolerance);
        engine.FitCurvesToPolyline(tolerance);
        if (auto path = EnginePathToPath(engine); path && path->GetNodeCount() > 0)
            GetPathList().AddPath(std::move(path));
    });
    GetPathList().UnionBoundsAndNotify();
    return true;
}

// Null without a kept path, or when the engine failed on the last attempt. The shape can also come
// back empty if no attempt gave points, so callers must allow for both.
std::unique_ptr<EngineShape> CZM_TalvoObjectEngineShape::MakeOffsetShape(double distance, unsigned join) const
{
    if (!enginePath_)
        return nullptr;
    // Join codes 0 to 2 are cast directly to the engine's joins; a larger one becomes a bevel.
    const EngineJoin engineJoin = join < 3 ? static_cast<EngineJoin>(join) : EngineJoin::Bevel;
    EnginePath flattened = *enginePath_;
    double tolerance = kBuildTolerance;
    std::unique_ptr<EngineShape> result;
    // Retries with a coarser outline while a step fails or the result has no points. The tolerance
    // runs 0.03, 0.08 and so on up to 0.48 on the tenth try, and each pass flattens the path left
    // by the one before.
    for (int attempt = 0; attempt < kOffsetAttempts; ++attempt, tolerance += 0.05) {
        flattened.Flatten(tolerance);
        EngineShape raw;
        raw.FillFromPath(flattened, 0, false, true);
        EngineShape polygon;
        EngineShape grown;
        result = std::make_unique<EngineShape>();
        // The steps depend on each other and stop at the first failure: the outline becomes a
        // clean polygon, that is offset, and the offset contours are resolved again, as they may
        // overlap themselves.
        const bool built = polygon.BuildFromGraph(raw, EngineFillRule::OddEven) == EngineResult::Done
            && grown.MakeOffset(polygon, static_cast<float>(distance), engineJoin, kOffsetMiterLimit)
                == EngineResult::Done
            && result->BuildFromGraph(grown, EngineFillRule::Positive) == EngineResult::Done;
        if (!built)
            result.reset();
        else if (!result->Points().empty())
            break;
    }
    return result;
}

// Builds a single path, which is why BuildFittedPaths hands it one outline at a time. The caller
// owns the result, and it has no nodes when there are no commands.
std::unique_ptr<CZM_TalvoPath> CZM_TalvoObjectEngineShape::EnginePathToPath(const EnginePath& path)
{
    auto outline = std::make_unique<CZM_TalvoPath>();
    CZM_PointD current {0.0, 0.0};
    for (const EnginePathCommand& command : path.Commands()) {
        switch (command.kind) {
        case EngineCommandKind::Move:
            outline->StartAt(command.end.x, command.end.y);
            break;
        case EngineCommandKind::Line:
            outline->LineTo(command.end.x, command.end.y);
            break;
        case EngineCommandKind::Cubic: {
            const CZM_TalvoBezierSegment curve = ToBezier(current, command);
            // A cubic within 0.01 of straight becomes a line, which saves two control nodes.
            if (curve.IsFlat(kFlatCubic))
                outline->LineTo(curve.p3.x, curve.p3.y);
            else
                outline->CurveTo(curve.p1.x, curve.p1.y, curve.p2.x, curve.p2.y, curve.p3.x, curve.p3.y);
            break;
        }
        case EngineCommandKind::Close:
            outline->Close();
            break;
        }
        // A Close adds no point of its own, so the last drawn point is kept.
        if (command.kind != EngineCommandKind::Close)
            current = command.end;
    }
    return outline;
}
