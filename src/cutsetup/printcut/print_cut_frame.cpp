#include "cutsetup/printcut/print_cut_frame.h"

#include <complex>
#include <vector>

// The mapping needs only the mat's width along x and its height along y; the other two sizes
// are part of the measured frame but move no point.
CZM_PrintCutFrame::CZM_PrintCutFrame(bool verticalMat, double widthX, double /*widthY*/, double /*heightX*/,
                                     double heightY)
    : vertical_(verticalMat)
    , widthX_(widthX)
    , heightY_(heightY)
{ }

int CZM_PrintCutFrame::IndexOf(CZM_SeenCorner corner) const
{
    // Seen TL, TR, BL, BR -> document corner (0 TL, 1 TR, 2 BL, 3 BR).
    static constexpr std::array<int, 4> kVertical {0, 1, 2, 3};
    static constexpr std::array<int, 4> kHorizontal {2, 0, 3, 1};
    const auto seen = static_cast<std::size_t>(corner);
    return vertical_ ? kVertical[seen] : kHorizontal[seen];
}

CZM_PrintCutPoint CZM_PrintCutFrame::ToDocument(CZM_PrintCutPoint head) const
{
    if (vertical_) {
        return {heightY_ - head.y, widthX_ - head.x};
    }
    return {widthX_ - head.x, head.y};
}

CZM_PrintCutPoint CZM_PrintCutFrame::ToCutter(CZM_PrintCutPoint point) const
{
    if (vertical_) {
        return {widthX_ - point.y, heightY_ - point.x};
    }
    return {widthX_ - point.x, point.y};
}

CZM_PrintCutPoint CZM_PrintCutFrame::CompleteParallelogram(CZM_PrintCutPoint opposite,
                                                           CZM_PrintCutPoint sideA, CZM_PrintCutPoint sideB)
{
    return {sideA.x + sideB.x - opposite.x, sideA.y + sideB.y - opposite.y};
}

CZM_PrintCutPoint CZM_PrintCutFrame::Estimate(const std::array<CZM_PrintCutPoint, 4>& expected,
                                              const std::array<CZM_PrintCutPoint, 4>& measured,
                                              const std::array<bool, 4>& known, int index)
{
    using Complex = std::complex<double>;
    if (known[static_cast<std::size_t>(index)]) {
        return measured[static_cast<std::size_t>(index)];  // found before: back to it
    }
    const auto at = [](CZM_PrintCutPoint p) { return Complex(p.x, p.y); };
    std::vector<int> found;
    for (int i = 0; i < 4; ++i) {
        if (known[static_cast<std::size_t>(i)] && i != index) {
            found.push_back(i);
        }
    }
    const Complex target = at(expected[static_cast<std::size_t>(index)]);
    if (found.empty()) {
        return expected[static_cast<std::size_t>(index)];
    }
    const Complex e0 = at(expected[static_cast<std::size_t>(found[0])]);
    const Complex m0 = at(measured[static_cast<std::size_t>(found[0])]);
    Complex turn(1.0, 0.0);
    if (found.size() >= 2) {
        // Two marks give the sheet's shift, turn and stretch; a degenerate pair only the shift.
        const Complex expectedSpan = at(expected[static_cast<std::size_t>(found[1])]) - e0;
        const Complex measuredSpan = at(measured[static_cast<std::size_t>(found[1])]) - m0;
        if (std::abs(expectedSpan) > 0.0) {
            turn = measuredSpan / expectedSpan;
        }
    }
    const Complex guess = m0 + (target - e0) * turn;
    return {guess.real(), guess.imag()};
}
