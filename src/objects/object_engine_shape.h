// CZM_TalvoObjectEngineShape: a shape that carries the polygon engine for another object. It turns
// that object's outline into an engine path and a clean engine polygon, and engine paths and
// polygons back into its own outline. Rounded shadows offset the polygon, unions of objects build
// on it, and the freehand tools smooth drawn outlines into fitted curves through it. Once built it
// is an ordinary shape: drawn, transformed and cut through its path list.
#pragma once

#include "objects/object_shape.h"

#include <memory>

class CZM_TalvoPath;
class EnginePath;
class EngineShape;

/// Which outline of an object enters the engine.
enum class CZM_EngineSource : int {
    OwnCurrent = 0,  // the object's own paths, current points
    OriginalPoints = 1,  // original points (before the object's transform) instead of current ones
    OutlineInUse = 2,  // the decoration or shadow outline when there is one
};
template <> struct CZM_IsFlagSet<CZM_EngineSource> : std::true_type { };

class CZM_TalvoObjectEngineShape : public CZM_TalvoObjectShape {
public:
    CZM_TalvoObjectEngineShape();
    ~CZM_TalvoObjectEngineShape() override;

    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;

    /// Builds the object's polygon (kept, with the engine path it came from) and appends its
    /// contours to this outline. False for a null object or when the engine refuses the outline.
    bool BuildFromObject(const CZM_TalvoObject* object, CZM_EngineSource source);
    /// A new clean polygon (odd-even rule) of the object's outlines, flattened within `tolerance`
    /// (1.0 without `flatten`), evened and refitted at 0.2 units first. The engine path is kept
    /// here. Null when the engine refuses the outline.
    std::unique_ptr<EngineShape> BuildPolygon(const CZM_TalvoObject& object, bool flatten, double tolerance);
    /// Appends the engine path's subpaths to the outline (moves, lines, cubics, closes).
    void SetPathsFromEnginePath(const EnginePath& path);
    /// Appends the polygon's contours, with `fit` split evenly and refitted within `tolerance`
    /// (internal units); false for null.
    bool SetPathsFromPolygon(const EngineShape* polygon, bool fit, double tolerance);
    /// Each outline of the object on its own through the engine and back as fitted curves within
    /// `tolerance` (0.01 when not positive). Always true.
    bool BuildFittedPaths(const CZM_TalvoObject& object, double tolerance);
    /// A new polygon: the kept engine path offset by `distance` (positive grows; internal units),
    /// corners joined by `join` (0 bevel, 1 round, 2 miter; others bevel). Retries with coarser
    /// flattening while the result is empty. Null without a kept engine path, or when the engine
    /// refuses the last attempt.
    std::unique_ptr<EngineShape> MakeOffsetShape(double distance, unsigned join) const;
    /// Adds one outline to the kept engine path, from current points plus the current-point
    /// offset or from original points plus the original-point offset.
    void AppendCurrentPath(const CZM_TalvoPath& path);
    void AppendOriginalPath(const CZM_TalvoPath& path);
    /// A new outline path of the engine path; cubics within 0.01 of their chord become lines.
    static std::unique_ptr<CZM_TalvoPath> EnginePathToPath(const EnginePath& path);

    const EngineShape* GetEngineShape() const { return engineShape_.get(); }

private:
    /// The outlines of the object that enter the engine, in order.
    template <typename Visit> void ForEachEnginePath(const CZM_TalvoObject& object, Visit&& visit) const;
    EnginePath& KeptPath();

    std::unique_ptr<EnginePath> enginePath_;
    std::unique_ptr<EngineShape> engineShape_;
    CZM_PointD currentOffset_ {0.0, 0.0};  // internal units
    bool useOriginalPoints_ = false;
    CZM_PointD originalOffset_ {0.0, 0.0};
    CZM_EngineSource source_ = CZM_EngineSource::OwnCurrent;
};
