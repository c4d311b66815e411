// EnginePath: the polygon engine's path. A list of drawing commands (move, line, cubic, close) and a
// polyline derived from them by one of the flatteners, in which every point may remember the command
// and curve parameter it came from. Curve fitting rebuilds the commands from the polyline. All
// coordinates are doubles in the caller's units; the path neither converts nor transforms them.
#pragma once

#include "geometry/math/point.h"

#include <optional>
#include <span>
#include <vector>

class CZM_WorkLimit;

enum class EngineCommandKind : int { Move = 0, Line = 1, Cubic = 2, Close = 5 };

/// One drawing command. A cubic stores Hermite derivatives, not control points: with anchors P0 (the
/// previous command's end) and P3 (end) and controls P1, P2, startDerivative = 3 (P1 - P0) and
/// endDerivative = 3 (P3 - P2).
struct EnginePathCommand {
    EngineCommandKind kind = EngineCommandKind::Move;
    /// Index of the polyline point that ends this command; -1 until a plain flattener runs.
    int polylineIndex = -1;
    double startParameter = 0.0;
    double endParameter = 1.0;
    /// End point; for a move the subpath's start. Unused by a close.
    CZM_PointD end;
    CZM_PointD startDerivative;  // cubic only
    CZM_PointD endDerivative;  // cubic only
};

/// One polyline point. Without back references sourceCommand is -1 and parameter 0.0.
struct EnginePolylinePoint {
    bool isMove = false;  // first point of a subpath
    CZM_PointD point;
    int sourceCommand = -1;
    double parameter = 0.0;  // 0 at the command's start, 1 at its end, the curve parameter between
};

/// The inner controls of a fitted cubic, as derivatives (see EnginePathCommand).
struct EngineCubicFit {
    CZM_PointD end;
    CZM_PointD startDerivative;
    CZM_PointD endDerivative;
};

class EnginePath {
public:
    EnginePath() = default;

    /// Drops every command and ends the open subpath; the polyline and its layout are kept.
    void Reset();

    /// Ends the open subpath (without a close) and starts a new one. Answers the command's index.
    int MoveTo(double x, double y);
    /// Appends a line, or starts a subpath at the point when none is open.
    int LineTo(double x, double y);
    /// Appends a cubic; with no open subpath it starts one at the end point and drops the derivatives.
    void CubicTo(double x, double y, double startDx, double startDy, double endDx, double endDy);
    /// Closes the open subpath back to its move point. Answers the command's index, or -1 when no
    /// subpath is open.
    int Close();

    /// Empties the polyline and makes room for at least `expected` points.
    void ResetPolyline(int expected);
    /// Switches the polyline layout; a change empties the polyline.
    void SetBackReferences(bool on);
    /// Appends one polyline point. A non-move point equal to the last point is not stored: -1.
    int AddPolylinePoint(double x, double y, int sourceCommand, double parameter, bool isMove);

    /// Polyline with back references.
    void Flatten(double tolerance);
    /// Plain polyline; every command records the index of the point that ends it.
    void FlattenPlain(double tolerance);
    /// As FlattenPlain, with no segment longer than 4 x tolerance (for curve fitting). Answers the
    /// point the flattener stands on after the last command; given as `before` to the flattening
    /// of the commands that follow these, it makes their polyline the one the commands flattened
    /// together give.
    CZM_PointD FlattenEven(double tolerance, std::optional<CZM_PointD> before = std::nullopt);

    /// The fit follows the polyline in runs of points, one cubic each. A run grows by at most this
    /// many points in all: each step refits the whole run. Only a curve far larger than any cut (or
    /// a straight run, which is taken whole) follows one cubic further.
    static constexpr std::size_t kMaxRunSteps = 1024;

    /// Replaces the commands by lines and cubics that follow the polyline within the tolerance, one
    /// run per polyline subpath. The polyline stays. Fewer than two points: nothing changes. With a
    /// limit the fit stops once it is reached and answers false, the commands then being unfinished.
    bool FitCurvesToPolyline(double tolerance, const CZM_WorkLimit* limit = nullptr);

    /// Least-squares cubic through the points with fixed ends, refined by one Newton step per point.
    /// Empty when the fit misses the tolerance (or is degenerate); `previous` is answered unchanged for
    /// a run of two points.
    static std::optional<EngineCubicFit> AttemptCubicFit(double tolerance, std::span<const CZM_PointD> points,
                                                         const EngineCubicFit& previous);
    /// The same, given the chord lengths from the first point to each point (at least one per point).
    static std::optional<EngineCubicFit> AttemptCubicFit(double tolerance, std::span<const CZM_PointD> points,
                                                         std::span<const double> lengths,
                                                         const EngineCubicFit& previous);
    /// Extends `lengths`, the running chord lengths from the first point, to one per point.
    static void ChordLengths(std::span<const CZM_PointD> points, std::vector<double>& lengths);
    /// One Newton step towards the parameter of the point of the cubic nearest to q.
    static double RefineParameter(CZM_PointD q, const CZM_PointD (&control)[4], double t);

    std::span<const EnginePathCommand> Commands() const { return commands_; }
    std::span<const EnginePolylinePoint> Polyline() const { return polyline_; }
    bool HasBackReferences() const { return backReferences_; }
    bool IsSubpathOpen() const { return lastMoveIndex_ >= 0; }
    int LastMoveIndex() const { return lastMoveIndex_; }

private:
    enum class FlattenMode { BackReferences, Plain, Even };

    int Append(EngineCommandKind kind, CZM_PointD end);
    void EndSubpath() { lastMoveIndex_ = -1; }
    CZM_PointD FlattenWith(double tolerance, FlattenMode mode,
                           std::optional<CZM_PointD> before = std::nullopt);
    /// Recursive midpoint split of a cubic given by ends and derivatives; adds the interior points.
    /// maxChord > 0 also splits flat pieces longer than it.
    void SubdivideCubic(CZM_PointD start, CZM_PointD startD, CZM_PointD end, CZM_PointD endD,
                        double tolerance, int depth, double t0, double t1, int source, double maxChord);
    void AddEvenLine(CZM_PointD from, CZM_PointD to, double step, int source);
    /// One subpath's runs; false once the limit is reached. `work` counts the points of the
    /// attempts since the limit was last asked.
    bool FitSubpath(double tolerance, std::span<const CZM_PointD> points, const CZM_WorkLimit* limit,
                    std::size_t& work);

    std::vector<EnginePathCommand> commands_;
    int lastMoveIndex_ = -1;
    bool backReferences_ = false;
    std::vector<EnginePolylinePoint> polyline_;
};
