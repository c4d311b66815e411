// Scan-to-cut rectification: straightens the part of a photograph or scan that four points mark
// (the mat's corners, as the user placed them) into an upright picture of the mat's true size.
//
// Units: source points in pixels of the photograph; the target size in inches; the resolution in
// pixels per inch. The straightened picture is (trunc(width x resolution), trunc(height x
// resolution)) pixels; what lies outside the photograph comes out black.
#pragma once

#include "geometry/math/point.h"

#include <array>
#include <filesystem>

class CZM_Image;

/// What the rectification is asked to do.
struct CZM_TalvoScanCutRectifyParams {
    enum Corner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

    /// Where the target's corners lie in the photograph, by Corner.
    std::array<CZM_PointD, 4> points {};
    double width = 1.0;  // inches
    double height = 1.0;  // inches
    /// Where the straightened picture is written as a JPEG, a working file that only this run
    /// reads (written whole, unsynced: FileSync::Skip); empty writes nothing.
    std::filesystem::path output;
    double resolution = 72.0;  // pixels per inch
};

/// The straightened picture, 24 bits per pixel at the params' resolution. False, with `out`
/// untouched, for an empty photograph, a target below one pixel or beyond the picture limit, or
/// four points that enclose no area.
[[nodiscard]] bool ScanCutRectifyPixels(const CZM_Image& picture, const CZM_TalvoScanCutRectifyParams& params,
                                        CZM_Image& out);

/// Straightens the picture and writes it to the params' output path (replacing an earlier file
/// only with a whole new one). False without an output path, when the picture cannot be
/// straightened, or when the file cannot be written.
[[nodiscard]] bool ScanCutRectifyImage(const CZM_Image& picture, const CZM_TalvoScanCutRectifyParams& params);
