// CZM_DxfNurbs: the rational B-spline of a DXF SPLINE entity (control points, weights, knots,
// degree) in drawing units, evaluated through its B-spline basis. CZM_DxfNurbsSampler walks it in
// equal parameter steps per knot span, which is how a spline becomes a cuttable polyline.
#pragma once

#include "geometry/math/point.h"

#include <cstddef>
#include <span>
#include <vector>

class CZM_DxfNurbs {
public:
    /// Highest degree read; files never need more, and the basis costs degree² per point.
    static constexpr unsigned kMaxDegree = 25;

    /// Every control point starts with weight 1 (a plain B-spline) until FillWeights.
    CZM_DxfNurbs(unsigned degree, std::vector<CZM_PointD> controls, std::vector<double> knots);

    /// Takes the file's weights, one per control point in order. A weight that is missing, not
    /// finite or not above zero is 1: such a point cannot pull the curve, and a zero sum would
    /// divide by zero.
    void FillWeights(std::span<const double> weights);

    /// True for a spline that can be evaluated: degree 1 to kMaxDegree, at least degree + 1
    /// control points, exactly controls + degree + 1 finite knots that never decrease, and finite
    /// control points.
    [[nodiscard]] bool IsValid() const;

    /// The degree + 1 basis values N(span − degree … span) at t by the Cox–de Boor recursion, for t
    /// in [knot[span], knot[span + 1]]. `out` holds degree + 1 values; they sum to 1.
    void BasisFunctions(std::size_t span, double t, std::span<double> out) const;

    /// The curve point at t in the span: Σ N·w·P ÷ Σ N·w over the span's control points.
    [[nodiscard]] CZM_PointD PointAt(std::size_t span, double t) const;

    unsigned Degree() const { return degree_; }
    std::span<const double> Knots() const { return knots_; }
    std::size_t ControlCount() const { return controls_.size(); }

private:
    unsigned degree_;
    std::vector<CZM_PointD> controls_;
    std::vector<double> weights_;
    std::vector<double> knots_;
};

/// The points of a valid spline, `steps` to each non-empty knot span from its start, then the
/// curve's end: the first point is the curve's start, the last its end.
class CZM_DxfNurbsSampler {
public:
    static constexpr int kStepsPerSpan = 30;

    explicit CZM_DxfNurbsSampler(const CZM_DxfNurbs& curve, int steps = kStepsPerSpan);

    /// True while a point is left; moves past empty spans (repeated knots).
    [[nodiscard]] bool HasNext();
    /// The next point; call only after HasNext answered true.
    CZM_PointD Next();

private:
    const CZM_DxfNurbs& curve_;
    int steps_;
    std::size_t span_;  // the current span, knot[span] < knot[span + 1]
    std::size_t lastSpan_;  // the last non-empty span, or the end index when there is none
    int step_ = 0;  // the next sample's step within the span
    bool endGiven_ = false;
};
