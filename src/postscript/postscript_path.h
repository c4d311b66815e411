// CZM_PostscriptVM_Path: the current path that the painting operators hand to the importer:
// subpaths of points in default user space (points, y up; CZM_PsDevice maps it onto the device a
// program sees), each point on the curve or a Bezier control point (a control
// point is always followed by a second one and an on-curve end point).
//
// Copies share their points until one of them changes (gsave copies the path of every state), and
// keep the generation number, which changes whenever the path changes: two paints of the same
// generation paint the same outline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct CZM_PostscriptVM_PathPoint {
    double x = 0.0;
    double y = 0.0;
    bool control = false;
};

struct CZM_PostscriptVM_SubPath {
    std::vector<CZM_PostscriptVM_PathPoint> points;
    bool closed = false;
    /// The last point is the line closepath drew back to the start, not a segment of its own.
    bool closedWithLine = false;
};

class CZM_PostscriptVM_Path {
public:
    CZM_PostscriptVM_Path();

    const std::vector<CZM_PostscriptVM_SubPath>& SubPaths() const { return *subpaths_; }
    bool IsEmpty() const { return subpaths_->empty(); }
    std::size_t PointCount() const { return pointCount_; }
    std::int64_t Generation() const { return generation_; }

    /// Empties the path and takes a new generation; the compound counter is kept.
    void Clear();
    void StartSubPath(double x, double y);
    /// Segments extend the current subpath; without one they add nothing.
    void AddLine(double x, double y);
    void AddCurve(double x1, double y1, double x2, double y2, double x3, double y3);
    void CloseSubPath();
    /// Closes the current subpath, first drawing a line back to its start (x, y) when it is not
    /// there already.
    void CloseSubPathBackTo(double x, double y);
    /// Adds a whole subpath of another path as it stands.
    void AppendSubPath(const CZM_PostscriptVM_SubPath& subpath);
    bool HasCurrentSubPath() const { return !subpaths_->empty(); }
    bool CurrentSubPathClosed() const { return !subpaths_->empty() && subpaths_->back().closed; }
    /// The last point of the current subpath; false when there is none.
    bool LastPoint(double& x, double& y) const;

    /// Replaces every curve by lines that stay within `tolerance` (the path's units) of it, at most
    /// `maxSegments` per curve.
    void Flatten(double tolerance, int maxSegments);
    /// Reverses the segments of each subpath, keeping the order of the subpaths. An open subpath
    /// starts where it ended; a closed one starts at its last point before the closing line and
    /// stays closed.
    void Reverse();

    /// Illustrator compound paths: 1 after "*u", 0 after "*U"; the importer counts it up per paint.
    std::int32_t GetCompoundCounter() const { return compoundCounter_; }
    void SetCompoundCounter(std::int32_t value) { compoundCounter_ = value; }

private:
    std::vector<CZM_PostscriptVM_SubPath>& Edit();

    std::shared_ptr<std::vector<CZM_PostscriptVM_SubPath>> subpaths_;
    /// The points of a cleared path, kept for the next one: each painted path is followed by one
    /// of about the same size. Always empty; a copy of the path takes none of it.
    std::vector<CZM_PostscriptVM_PathPoint> sparePoints_;
    std::size_t pointCount_ = 0;
    std::int64_t generation_ = 0;
    std::int32_t compoundCounter_ = 0;
};
