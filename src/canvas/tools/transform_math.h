// The arithmetic behind interactive selection transforms: the 45-degree constraint of a move,
// the sizes and origin of a grip resize, scaling by factors, angle steps, grid rounding, and the
// zones of the eight selection grips. Pure functions of their arguments, so the canvas and the
// tools share one definition and tests can check them without a window.
//
// Units: document inches unless a name says view pixels.
#pragma once

#include "geometry/math/point.h"
#include "geometry/paths/path_flags.h"

#include <array>
#include <cstdint>
#include <optional>

/// The eight grips of a selection frame and the modifier bit of a grip drag.
enum class CZM_GripBits : std::uint32_t {
    None = 0,
    TopLeft = 0x01,
    Top = 0x02,
    TopRight = 0x04,
    Left = 0x08,
    Right = 0x10,
    BottomLeft = 0x20,
    Bottom = 0x40,
    BottomRight = 0x80,
    // Resize about the centre (grip drags), or keep to 45-degree steps (moves).
    AboutCentre = 0x400,
};
template <> struct CZM_IsFlagSet<CZM_GripBits> : std::true_type { };

/// Grip positions in the order the frame is tested and drawn.
enum class CZM_GripPosition : int { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
inline constexpr int kGripCount = 8;

CZM_GripBits GripBitOf(CZM_GripPosition position);

/// Edge codes of the snap search: which sides of a rectangle move.
enum class CZM_EdgeMask : std::uint32_t { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
template <> struct CZM_IsFlagSet<CZM_EdgeMask> : std::true_type { };

/// The edges a grip drag moves (the left edge for the left grips, and so on).
CZM_EdgeMask EdgesMovedBy(CZM_GripBits grip);

struct CZM_SizeD {
    double w = 0.0;
    double h = 0.0;
};

struct CZM_RectD {
    double x = 0.0;
    double y = 0.0;
    double w = 0.0;
    double h = 0.0;
};

/// No selection gets smaller than this on either axis by a drag.
inline constexpr double kMinimumSelectionSize = 0.005;

/// The displacement (dx, dy) turned to the nearest multiple of 45 degrees, keeping its length.
/// Remainders of 23 degrees or more round away from the axis; -22 and above toward it.
CZM_PointD ConstrainTo45Degrees(double dx, double dy);

/// An angle in degrees brought toward zero to a whole multiple of the step. A step below one
/// degree cannot be a divisor, so it leaves the angle as it is.
double ConstrainAngle(double degrees, double step);

/// The value rounded to the nearest multiple of a positive step; without one it is unchanged.
double RoundToStep(double value, double step);

/// Keeps proportions of a size against the size at drag start, for a grip that moves the x
/// side, the y side or both; a zero start side does not count.
CZM_SizeD KeepProportions(CZM_SizeD size, CZM_SizeD start, bool xCounts, bool yCounts);

/// Whether a grip's x or y side takes part in keeping proportions during a resize.
bool GripMovesVerticalEdge(CZM_GripBits grip);
bool GripMovesHorizontalEdge(CZM_GripBits grip);

struct CZM_GripResize {
    CZM_RectD saved;  // the selection at drag start
    CZM_SizeD dragStart;  // the size recorded when the drag began (proportions)
    double dw = 0.0;  // outward travel of the grip
    double dh = 0.0;
    bool keepProportions = false;
    CZM_GripBits grip = CZM_GripBits::None;  // one grip bit, maybe with AboutCentre
};

/// The selection's rectangle after a grip drag, before snapping.
CZM_RectD ResizeFromGrip(const CZM_GripResize& resize);

/// Snapped edges for a resize, inches; unset edges have no hit.
struct CZM_EdgeHits {
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> right;
    std::optional<double> bottom;
};

/// Moves the grip's moving edges onto their hits (the opposite edge the other way when resizing
/// about the centre); with proportions kept, the other axis follows the drag-start ratio.
CZM_RectD SnapResizedRect(const CZM_RectD& rect, const CZM_GripResize& resize, const CZM_EdgeHits& hits);

/// The selection after scaling its saved size by factors; `gridStep` > 0 rounds the sizes.
CZM_RectD ScaleFromFactors(const CZM_RectD& saved, double sx, double sy, bool keepProportions,
                           CZM_SizeD dragStart, CZM_GripBits flags, double gridStep);

/// Keeps a selection of size (w, h) at (x, y) touching the content area (0, 0)..(cw, ch).
CZM_PointD ClampOntoContent(double x, double y, double w, double h, double cw, double ch);

/// The square of one grip and, in the advanced grip mode, its outer band, in view pixels.
struct CZM_GripZone {
    int left = 0;
    int top = 0;
    int right = 0;  // inclusive
    int bottom = 0;  // inclusive
    bool Contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct CZM_GripMetrics {
    int size = 32;  // grip square, pixels
    int offset = 0;  // from the frame outward (negative: centred on the frame)
    int margin = 0;  // added to the size for the outer band of the advanced mode
};

/// Grip squares of a frame at view (x0, y0) sized (w, h), in CZM_GripPosition order.
std::array<CZM_GripZone, kGripCount> GripSquares(int x0, int y0, int w, int h, const CZM_GripMetrics& m);

/// The outer band of a grip: the square grown by size + margin toward the outside.
CZM_GripZone GripBand(const CZM_GripZone& square, CZM_GripPosition position, const CZM_GripMetrics& m);

struct CZM_GripHit {
    CZM_GripPosition position = CZM_GripPosition::TopLeft;
    bool inBand = false;
};

/// The first zone holding the point: each grip's square, then (advanced only) its band.
std::optional<CZM_GripHit> HitTestGrips(int x, int y, int x0, int y0, int w, int h, const CZM_GripMetrics& m,
                                        bool advanced);
