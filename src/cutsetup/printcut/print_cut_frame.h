// CZM_PrintCutFrame: the arithmetic of locating a printed sheet by hand. The user names the marks
// as seen at the cutter (top-left, top-right, ...); the mark record keeps them by the corner of
// the design they belong to, in cutter steps, in the document's frame. Between the two lie the
// mat orientation (a vertical mat swaps the axes) and a mirror of the first axis across the mat.
//
// Units: cutter steps throughout; the mat extents are the mat's width and height converted to
// steps by the cutter's resolution on each axis.
#pragma once

#include <array>

/// A corner as the user sees it standing at the cutter.
enum class CZM_SeenCorner : int { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

struct CZM_PrintCutPoint {
    double x = 0.0;
    double y = 0.0;
};

class CZM_PrintCutFrame {
public:
    /// `widthX`, `widthY`: the mat width in steps on the cutter's X and Y axes; `heightX`,
    /// `heightY`: the same for the mat height.
    CZM_PrintCutFrame(bool verticalMat, double widthX, double widthY, double heightX, double heightY);

    bool IsVertical() const { return vertical_; }
    /// The record index (document corner) of a seen corner.
    int IndexOf(CZM_SeenCorner corner) const;
    /// A head position into the document frame.
    CZM_PrintCutPoint ToDocument(CZM_PrintCutPoint head) const;
    /// A document-frame position to where the head has to go; the exact inverse of ToDocument.
    CZM_PrintCutPoint ToCutter(CZM_PrintCutPoint point) const;

    /// The fourth corner of the parallelogram through three measured ones: the seen corner
    /// opposite `missing`, and the two beside it.
    static CZM_PrintCutPoint CompleteParallelogram(CZM_PrintCutPoint opposite, CZM_PrintCutPoint sideA,
                                                   CZM_PrintCutPoint sideB);

    /// Where the head goes to look for a seen corner, in the document frame: the expected corner
    /// shifted by how far the marks measured so far lie from where they were expected. With no
    /// mark measured yet it is the expected corner itself; a corner measured before is found there.
    static CZM_PrintCutPoint Estimate(const std::array<CZM_PrintCutPoint, 4>& expected,
                                      const std::array<CZM_PrintCutPoint, 4>& measured,
                                      const std::array<bool, 4>& known, int index);

private:
    bool vertical_;
    double widthX_;
    double heightY_;
};
