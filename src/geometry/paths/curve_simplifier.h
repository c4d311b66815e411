// CZM_CurveSimplifier: turns a dense polyline (the nodes of one outline) into a short run of cubic
// Bezier segments and straight lines that stays within a distance threshold of the input points.
// It grows one output segment at a time: from the run's first point it tries to cover as many
// following points as it can with one cubic, searching the run length coarse to fine (64, 32, ...
// 1 points), and fits each candidate run by least squares with chord-length parameters refined by
// one Newton step. The spiral tool and the path simplification use it; the freehand tools use the
// single-pass fitting of curve_fitter.h instead.
//
// Units: whatever the input points use; the threshold is a distance in the same units.
#pragma once

#include "geometry/math/point.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoPath;

/// The cubic of one fitted run, from the run's first point A: it ends at `end` and has the control
/// points A + start / 3 and end - endTangent / 3.
struct CZM_SimplifierFit {
    CZM_PointD end;
    CZM_PointD start;  // start tangent s
    CZM_PointD endTangent;  // end tangent e
};

/// The measurements of one growing run, kept between the candidate lengths of a run so that each
/// longer candidate only measures its new points.
struct CZM_FittingTables {
    int filled = 0;  // points of the run measured so far
    std::vector<double> lengths;  // lengths[i]: from point i - 1 to point i of the run; lengths[0] = 0
    std::vector<double> sums;  // running sums of the lengths

    void Reset()
    {
        filled = 0;
        lengths.clear();
        sums.clear();
    }
};

class CZM_CurveSimplifier {
public:
    /// A path through the points that starts at the first one and is never closed; null for fewer
    /// than two points. The record can be used for any number of calls.
    std::unique_ptr<CZM_TalvoPath> Simplify(std::span<const CZM_PointD> points, double threshold);
    /// Simplify over the nodes of an outline (only their positions are read).
    std::unique_ptr<CZM_TalvoPath> Simplify(const CZM_TalvoPath& path, double threshold);

    /// The points and the run start the fits below measure from; Simplify sets them itself.
    void SetRun(std::span<const CZM_PointD> points, int runStart)
    {
        source_ = points;
        runStart_ = runStart;
    }

    /// True when the `count` points from the run start fit one cubic within the threshold; the
    /// measurements of points already seen come from the tables.
    bool ExtendFit(int count, CZM_FittingTables& tables, double threshold, CZM_SimplifierFit& fit);
    /// The same test, measured afresh over the run (plain error weights).
    bool AttemptFit(int count, double threshold, CZM_SimplifierFit& fit);
    /// The test behind ExtendFit on filled tables.
    bool AttemptFitTables(int count, const CZM_FittingTables& tables, double threshold,
                          CZM_SimplifierFit& fit);

    /// Least-squares control points for the run points between start and fit.end at the parameters;
    /// false (both tangents zero) when the system is singular.
    static bool FitTangents(CZM_PointD start, CZM_SimplifierFit& fit, std::span<const CZM_PointD> points,
                            std::span<const double> parameters);
    /// One Newton step towards the parameter of the cubic's point nearest to `point`.
    static double RefineParameter(CZM_PointD point, CZM_PointD a, CZM_PointD c1, CZM_PointD c2, CZM_PointD d,
                                  double u);

private:
    enum class Weights { SegmentLengths, Plain };
    bool FitRun(std::span<const CZM_PointD> run, std::span<const double> lengths, double total,
                Weights weights, double threshold, CZM_SimplifierFit& fit);

    std::span<const CZM_PointD> source_;  // not owned; set by each Simplify call
    int runStart_ = 0;
    std::vector<double> parameters_;  // work space of the fits
    std::vector<double> lengths_;  // work space of AttemptFit
};
