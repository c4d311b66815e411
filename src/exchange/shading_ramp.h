// Axial and radial shadings, as PDF and PostScript files give them, made into the model's
// gradients: the colours along the ramp become stops, close enough together that the straight
// steps between them follow what the shading's function paints.
#pragma once

#include "geometry/math/matrix.h"
#include "objects/styles/gradient.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

/// A shading of one of the two kinds the model's gradients hold, in its own coordinates.
struct CZM_ShadingRamp {
    bool radial = false;
    /// x0 y0 x1 y1 of an axial ramp; x0 y0 r0 x1 y1 r1 of a radial one.
    std::vector<double> coords;
    /// The parameter the function takes, from the ramp's start to its end.
    double t0 = 0.0;
    double t1 = 1.0;
    /// Whether the end colours are painted on past the start and past the end.
    bool extendStart = false;
    bool extendEnd = false;
    /// The colours run in a straight line from t0 to t1 (an exponential function of power 1): the
    /// two end stops hold the ramp.
    bool straight = false;
    /// What is painted where the ramp is not extended (0xAABBGGRR); clear without one.
    std::optional<std::uint32_t> background;
    /// The colour at the parameter (0xRRGGBB); nothing where the function has none.
    std::function<std::optional<std::uint32_t>(double)> colorAt;
};

/// The ramp as a gradient placed through `matrix` (the ramp's coordinates to internal units);
/// nothing for coordinates of the wrong count or a colour the function cannot give.
std::optional<CZM_TalvoGradient> MakeShadingGradient(const CZM_ShadingRamp& ramp, const CZM_Matrix& matrix);

/// The average colour of the gradient's stops (0xAABBGGRR), for views that show no gradients.
std::uint32_t AverageStopColor(const CZM_TalvoGradient& gradient);
