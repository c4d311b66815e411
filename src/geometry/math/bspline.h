// B-splines in single precision: creation with a generated knot vector, evaluation by de Boor's
// algorithm, knot insertion, resizing and conversion into Bezier pieces. The spline importer reads
// a degree, control points and knots, and turns the Bezier pieces into path curves.
//
// The routines return 0 or a negative BSplineError code; a routine that fails leaves a separate
// output record empty. CZM_BSpline wraps a record and throws std::runtime_error with the code's
// text instead.
#pragma once

#include <span>
#include <vector>

enum class BSplineError : int {
    None = 0,
    MallocFailed = -1,
    OverUnderflow = -2,
    DimensionZero = -3,
    DegreeTooHigh = -4,  // the degree must be below the number of control points
    Undefined = -5,  // outside the domain, or knots that are not finite and non-decreasing
    MultiplicityOverOrder = -6,
    InputIsOutput = -7,
};

/// How BSplineNew and BSplineSetupKnots fill the knot vector.
enum class BSplineKnots : int {
    Opened = 0,  // uniform over all knots, from 0 to 1
    Clamped = 1,  // the first and last `order` knots at 0 and 1, uniform between
    None = 2,  // left for the caller to fill
};

struct BSplineRecord {
    unsigned degree = 0;
    unsigned order = 0;  // degree + 1
    unsigned dimension = 0;  // floats per control point
    unsigned controlPointCount = 0;
    unsigned knotCount = 0;  // controlPointCount + degree + 1
    std::vector<float> controlPoints;  // point after point
    std::vector<float> knots;  // non-decreasing
};

/// The result of evaluating a spline at u: the de Boor triangle, whose last point is the curve
/// point. Its first row holds h + 1 control points, each later row one point fewer.
struct DeBoorNet {
    float u = 0.0F;  // snapped to the knot it equals within the tolerance
    unsigned k = 0;  // index of the last knot <= u
    unsigned s = 0;  // multiplicity of u among the knots
    unsigned h = 0;  // insertions needed to reach multiplicity `degree`
    unsigned dimension = 0;
    unsigned pointCount = 0;
    std::vector<float> points;

    /// The curve point at u.
    std::span<const float> Result() const;
};

/// Knots a and b count as equal within 1e-7, or within a relative 1e-5 of the larger.
bool BSplineKnotsEqual(float a, float b);

[[nodiscard]] BSplineError BSplineNew(unsigned degree, unsigned dimension, unsigned controlPointCount,
                                      BSplineKnots kind, BSplineRecord& out);
[[nodiscard]] BSplineError BSplineCopy(const BSplineRecord& in, BSplineRecord& out);
void BSplineFree(BSplineRecord& spline);
/// Fills the knots of a copy of `in` (or of `in` itself when it is `out`).
[[nodiscard]] BSplineError BSplineSetupKnots(const BSplineRecord& in, BSplineKnots kind, BSplineRecord& out);
[[nodiscard]] BSplineError BSplineEvaluate(const BSplineRecord& spline, float u, DeBoorNet& net);
/// Inserts the net's u `n` more times, the new control points taken from the net's triangle.
[[nodiscard]] BSplineError BSplineInsertKnot(const BSplineRecord& spline, const DeBoorNet& net, unsigned n,
                                             BSplineRecord& out);
/// Grows (n > 0) or shrinks the control points by n at the back or the front; new slots are zero.
[[nodiscard]] BSplineError BSplineResize(const BSplineRecord& spline, int n, bool back, BSplineRecord& out);
/// Splits the spline into Bezier pieces: every knot gets multiplicity `order`, so consecutive
/// groups of `order` control points are the pieces, each starting where the last one ended.
[[nodiscard]] BSplineError BSplineToBeziers(const BSplineRecord& in, BSplineRecord& out);
const char* BSplineErrorText(int code);
inline const char* BSplineErrorText(BSplineError code)
{
    return BSplineErrorText(static_cast<int>(code));
}

class CZM_BSpline {
public:
    /// Throws std::runtime_error on a failure of BSplineNew.
    CZM_BSpline(unsigned degree, unsigned dimension, unsigned controlPointCount, BSplineKnots kind);
    CZM_BSpline(const CZM_BSpline& other);
    CZM_BSpline& operator=(const CZM_BSpline&) = delete;
    ~CZM_BSpline();

    unsigned GetControlPointCount() const { return record_.controlPointCount; }
    unsigned GetKnotCount() const { return record_.knotCount; }
    /// The arrays, writable in place; the importer fills them from the file.
    std::span<float> GetControlPoints() { return record_.controlPoints; }
    std::span<float> GetKnots() { return record_.knots; }
    const BSplineRecord& Record() const { return record_; }

    /// Converts the spline into Bezier pieces in place; throws std::runtime_error on failure,
    /// among others for knots that are not finite and non-decreasing.
    void ToBeziers();

private:
    BSplineRecord record_;
};
