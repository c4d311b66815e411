// CZM_TalvoRegMarkAlignment: the expected and measured registration-mark positions of one
// print-and-cut run, carried by the cut window from one print-and-cut dialog to the next. The cut
// window owns it; the dialogs use it without owning it.
//
// Units: the cutter's device steps. The order of the marks is the registration-mark object's, so
// the record mirrors the positions that object keeps.
#pragma once

#include <array>

struct CZM_TalvoRegMarkAlignment {
    /// Set when a run ended with the device in contour mode: the next dialog shows the measured
    /// positions and opens at its last step instead of asking for the marks again.
    bool reuseMarks = false;
    /// x, y of the top-left, top-right, bottom-left and bottom-right marks; copied from the
    /// registration-mark object each time a print-and-cut dialog starts.
    std::array<double, 8> expected {};
    /// x, y of marks 1, 2, 4 and 3 as measured; handed on to the registration-mark object.
    std::array<double, 8> measured {};
};
