// Reading of SVG path data (the "d" attribute) and point lists (polyline, polygon) into absolute
// moves, lines and cubics. Quadratics, shorthand curves and elliptical arcs arrive as cubics, so a
// sink needs only four calls. Coordinates stay in the element's user units.
#pragma once

#include "geometry/math/point.h"

#include <string_view>
#include <vector>

/// Receives one subpath at a time, in absolute user units.
class CZM_SvgPathSink {
public:
    virtual ~CZM_SvgPathSink() = default;
    virtual void MoveTo(CZM_PointD p) = 0;
    virtual void LineTo(CZM_PointD p) = 0;
    virtual void CurveTo(CZM_PointD c1, CZM_PointD c2, CZM_PointD p) = 0;
    /// Closes the current subpath; the pen returns to its start.
    virtual void Close() = 0;
    /// Around the cubics of one elliptical arc, for a sink that counts an arc as one segment.
    virtual void BeginArc() { }
    virtual void EndArc() { }
    /// Ends the last subpath of a shape's outline.
    virtual void Finish() { }
};

/// Parses path data. Reading stops at the first error and keeps what came before it, as viewers
/// do; the answer is false then. Non-finite or absurdly large numbers count as errors.
bool ParseSvgPathData(std::string_view data, CZM_SvgPathSink& sink);

/// Parses a list of coordinate pairs ("10,20 30 40"); an odd number drops the last value.
std::vector<CZM_PointD> ParseSvgPointList(std::string_view text);

/// Appends the cubics of an elliptical arc from `from` to `to` (SVG endpoint form; angle in
/// degrees). A zero radius gives a line; radii too small for the chord are scaled up.
void AppendSvgArc(CZM_SvgPathSink& sink, CZM_PointD from, double rx, double ry, double angle, bool largeArc,
                  bool sweep, CZM_PointD to);
