// CZM_PsDevice: the printer a PostScript program runs on, as far as the program can tell: 7200
// dots an inch, y up, its origin at the page's lower-left corner, as a high-resolution device
// lays out default user space.
//
// The interpreter keeps its paths, clips and pictures in default user space (points, y up) and
// hands them to its painter so: the CTM of a graphics state maps user space to default user space.
// Only what a program reads or sets of the device goes through here: the default matrix
// (`defaultmatrix`, and the CTM as `currentmatrix`, `setmatrix` and the `transform` family see
// it), the flatness `setflat` gives in dots, the dots the insideness tests touch and the page
// device's resolution. A program that snaps its lines to device pixels (`transform round
// itransform`) thus snaps them to 1/7200 inch, finer than any picture of the page shows, rather
// than to whole points.
#pragma once

#include "postscript/postscript_matrix.h"

class CZM_PostscriptVM_Path;

struct CZM_PsDevice {
    static constexpr double kDotsPerInch = 7200.0;
    /// Dots a point: the default matrix scales default user space by this on both axes.
    static constexpr double kDotsPerPoint = kDotsPerInch / 72.0;

    /// Default user space to device space.
    static CZM_PostscriptVM_Matrix DefaultMatrix()
    {
        return {kDotsPerPoint, 0.0, 0.0, kDotsPerPoint, 0.0, 0.0};
    }
    /// The CTM as a program sees it (user space to device space): `ctm` followed by the default
    /// matrix.
    static CZM_PostscriptVM_Matrix ProgramMatrix(const CZM_PostscriptVM_Matrix& ctm);
    /// The CTM that a matrix a program sets (user space to device space) stands for. Dividing by
    /// the scale undoes ProgramMatrix to within the last bit, so `currentmatrix` then `setmatrix`
    /// leaves the paths where they were.
    static CZM_PostscriptVM_Matrix CtmFromProgram(const CZM_PostscriptVM_Matrix& matrix);
    /// A length in dots, in points.
    static constexpr double DotsToPoints(double dots) { return dots / kDotsPerPoint; }
    /// A path of default user space in device space.
    static CZM_PostscriptVM_Path ToDevice(const CZM_PostscriptVM_Path& path);
};
