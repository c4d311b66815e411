// Where a cut really lands, copy by copy, for the cut preview. The placement follows the device's
// own steps: the design is taken into the cutter's frame, mirrored there about its own centre,
// moved by the cut mode (to the cutter's origin, or centred on it) and repeated along the frame's
// axes with the copies' gaps (as placed on the mat, towards the page's right and bottom). Each
// copy comes back as a plain transform of document points, so a preview that paints the design
// through it shows what the cutter will cut.
//
// Units: document units (1/96 inch) in and out; gaps are inches.
#pragma once

#include "geometry/math/bounds.h"
#include "geometry/math/point.h"

#include <functional>
#include <optional>
#include <vector>

/// Where a copy of the design lands: document point p is cut at (scaleX p.x + offsetX,
/// scaleY p.y + offsetY). The scales are 1 or -1 (mirrored).
struct CZM_CutPreviewCopy {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;

    CZM_PointD Map(CZM_PointD p) const { return {scaleX * p.x + offsetX, scaleY * p.y + offsetY}; }
    /// The image of a box, ordered.
    CZM_Bounds Map(const CZM_Bounds& box) const;
};

/// Where the cut mode puts the design on the cutter.
enum class CZM_CutPlacementMode : int { Wysiwyg = 0, Origin = 1, Center = 2 };

struct CZM_CutPlacementRequest {
    /// The design's box, document units.
    CZM_Bounds design;
    CZM_CutPlacementMode mode = CZM_CutPlacementMode::Wysiwyg;
    /// The job's view flags: flip the cutter's y axis (vertically) or its x axis (horizontally).
    bool mirrorVertically = false;
    bool mirrorHorizontally = false;
    bool copies = false;
    int columns = 1;  // along the cutter's y axis, side A
    int rows = 1;  // along its x axis, side B
    double gapA = 0.0;  // inches
    double gapB = 0.0;
    /// The box the copies step by, document units, when the design is one part of a larger one
    /// (one colour's job); none: the design's own box.
    std::optional<CZM_Bounds> copiesDesign;
};

/// A document point in cutter steps, as the device maps it for the job being sent.
using CZM_CutDeviceMap = std::function<CZM_PointD(CZM_PointD)>;

/// One transform per copy, in the order the cutter cuts them. The map must be affine and keep
/// the axes apart (a turn by a quarter, mirrors, scales), as every cutter's does.
std::vector<CZM_CutPreviewCopy> ComputeCutPlacement(const CZM_CutPlacementRequest& request,
                                                    const CZM_CutDeviceMap& toDevice);
