/*
 * Evaluates a rational B-spline and walks it point by point. The constructor stores its input
 * unchecked, so IsValid must hold before PointAt or a sampler uses the curve, as both index knots
 * and control points without bounds checks. In the sampler, HasNext settles the current span and
 * Next evaluates there through PointAt and BasisFunctions. The sampler refers to the curve, which
 * must outlive it.
 */
#include "exchange/cad/dxf_nurbs.h"

#include <algorithm>
#include <cmath>
#include <utility>

// weights_ takes its size from the member controls_, so controls_ must stay declared before it.
CZM_DxfNurbs::CZM_DxfNurbs(unsigned degree, std::vector<CZM_PointD> controls, std::vector<double> knots)
    : degree_(degree)
    , controls_(std::move(controls))
    , weights_(controls_.size(), 1.0)
    , knots_(std::move(knots))
{ }

void CZM_DxfNurbs::FillWeights(std::span<const double> weights)
{
    for (std::size_t i = 0; i < weights_.size(); ++i) {
        const double w = i < weights.size() ? weights[i] : 1.0;
        weights_[i] = std::isfinite(w) && w > 0.0 ? w : 1.0;
    }
}

bool CZM_DxfNurbs::IsValid() const
{
    const std::size_t n = controls_.size();
    if (degree_ < 1 || degree_ > kMaxDegree || n < degree_ + 1 || knots_.size() != n + degree_ + 1)
        return false;
    for (std::size_t i = 0; i < knots_.size(); ++i) {
        // NaN compares false with everything, so the order test alone would let it through.
        if (!std::isfinite(knots_[i]) || (i > 0 && knots_[i] < knots_[i - 1]))
            return false;
    }
    return std::all_of(controls_.begin(), controls_.end(),
                       [](CZM_PointD p) { return std::isfinite(p.x) && std::isfinite(p.y); });
}

void CZM_DxfNurbs::BasisFunctions(std::size_t span, double t, std::span<double> out) const
{
    // The triangle of the recursion, kept one row at a time (the NURBS Book, algorithm A2.2).
    double left[kMaxDegree + 1];
    double right[kMaxDegree + 1];
    out[0] = 1.0;
    for (unsigned j = 1; j <= degree_; ++j) {
        left[j] = t - knots_[span + 1 - j];
        right[j] = knots_[span + j] - t;
        double saved = 0.0;
        for (unsigned r = 0; r < j; ++r) {
            // Equals knots_[span + r + 1] − knots_[span + r + 1 − j], zero only where those knots
            // coincide. At degree 1, t = 0.25 between knots 0 and 1 gives 0.75 and 0.25.
            const double denominator = right[r + 1] + left[j - r];
            const double share = denominator != 0.0 ? out[r] / denominator : 0.0;
            out[r] = saved + right[r + 1] * share;
            saved = left[j - r] * share;
        }
        out[j] = saved;
    }
}

CZM_PointD CZM_DxfNurbs::PointAt(std::size_t span, double t) const
{
    double basis[kMaxDegree + 1];
    BasisFunctions(span, t, std::span(basis, degree_ + 1));
    double x = 0.0, y = 0.0, sum = 0.0;
    for (unsigned j = 0; j <= degree_; ++j) {
        const std::size_t i = span - degree_ + j;
        const double nw = basis[j] * weights_[i];
        x += nw * controls_[i].x;
        y += nw * controls_[i].y;
        sum += nw;
    }
    return sum != 0.0 ? CZM_PointD {x / sum, y / sum} : controls_[span];
}

CZM_DxfNurbsSampler::CZM_DxfNurbsSampler(const CZM_DxfNurbs& curve, int steps)
    : curve_(curve)
    , steps_(std::max(steps, 1))
    , span_(curve.Degree())
    , lastSpan_(curve.ControlCount())
{
    const std::span<const double> knots = curve.Knots();
    for (std::size_t span = curve.Degree(); span < curve.ControlCount(); ++span) {
        if (knots[span + 1] > knots[span])
            lastSpan_ = span;
    }
}

bool CZM_DxfNurbsSampler::HasNext()
{
    if (lastSpan_ >= curve_.ControlCount())
        return false;  // no span has length: the curve is a point
    const std::span<const double> knots = curve_.Knots();
    // A finished span does not give its end point, since the next non-empty span starts there.
    while (span_ <= lastSpan_ && (step_ == steps_ || !(knots[span_ + 1] > knots[span_]))) {
        ++span_;
        step_ = 0;
    }
    return span_ <= lastSpan_ || !endGiven_;
}

CZM_PointD CZM_DxfNurbsSampler::Next()
{
    const std::span<const double> knots = curve_.Knots();
    if (span_ > lastSpan_) {
        endGiven_ = true;
        return curve_.PointAt(lastSpan_, knots[lastSpan_ + 1]);
    }
    const double a = knots[span_], b = knots[span_ + 1];
    // Multiplying before dividing keeps this out of integer division. With 30 steps, a span from 2
    // to 5 gives 2, 2.1 … 4.9.
    return curve_.PointAt(span_, a + (b - a) * step_++ / steps_);
}
