#include "exchange/shading_ramp.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

namespace {

/// Stops laid evenly along a ramp whose colours are not a straight line, before the steps that
/// still stray from the function are split.
constexpr int kEvenStops = 17;
/// A step is split while its middle strays from the function by more than this, in any channel
/// (of 255), down to this share of the ramp.
constexpr int kTolerance = 2;
constexpr double kFinestStep = 1.0 / 512.0;

/// The share of the ramp given to the step from nothing to an end colour at an end the shading
/// does not extend: far below a pixel, and far enough for a float offset to tell the two apart.
constexpr float kEdgeShare = 1e-4f;

std::uint32_t ToObjectColor(std::uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

bool Strays(std::uint32_t a, std::uint32_t b, std::uint32_t middle)
{
    for (int shift = 0; shift <= 16; shift += 8) {
        const int low = static_cast<int>(a >> shift & 0xFF);
        const int high = static_cast<int>(b >> shift & 0xFF);
        const int mid = static_cast<int>(middle >> shift & 0xFF);
        if (std::abs(2 * mid - low - high) > 2 * kTolerance)
            return true;
    }
    return false;
}

/// The colours (0xRRGGBB) at shares of the ramp, 0 to 1.
class RampSamples {
public:
    explicit RampSamples(const CZM_ShadingRamp& ramp)
        : ramp_(ramp)
    { }

    bool Add(double share)
    {
        if (colors_.contains(share))
            return true;
        const auto color = ramp_.colorAt(ramp_.t0 + share * (ramp_.t1 - ramp_.t0));
        if (!color)
            return false;
        colors_.emplace(share, *color);
        return true;
    }

    /// Splits the step from a to b (both sampled) until its middle follows the function.
    bool Refine(double a, double b)
    {
        if (b - a <= kFinestStep)
            return true;
        const double middle = (a + b) / 2.0;
        if (!Add(middle))
            return false;
        if (!Strays(colors_.at(a), colors_.at(b), colors_.at(middle)))
            return true;
        return Refine(a, middle) && Refine(middle, b);
    }

    const std::map<double, std::uint32_t>& Colors() const { return colors_; }

private:
    const CZM_ShadingRamp& ramp_;
    std::map<double, std::uint32_t> colors_;
};

}  // namespace

std::optional<CZM_TalvoGradient> MakeShadingGradient(const CZM_ShadingRamp& ramp, const CZM_Matrix& matrix)
{
    if (ramp.coords.size() != (ramp.radial ? 6u : 4u) || !ramp.colorAt)
        return std::nullopt;
    RampSamples samples(ramp);
    const int even = ramp.straight ? 2 : kEvenStops;
    for (int i = 0; i < even; ++i) {
        if (!samples.Add(static_cast<double>(i) / (even - 1)))
            return std::nullopt;
    }
    if (!ramp.straight) {
        for (int i = 0; i + 1 < even; ++i) {
            if (!samples.Refine(static_cast<double>(i) / (even - 1), static_cast<double>(i + 1) / (even - 1)))
                return std::nullopt;
        }
    }
    CZM_TalvoGradient gradient;
    gradient.ClearStops();
    // The model's ramps carry their end colours on past both ends. An end the shading does not
    // extend gets a stop of its own just outside the ramp, clear or in the background colour,
    // which the ramp then pads with; the ramp's own stops move in by that sliver.
    const float first = ramp.extendStart ? 0.0f : kEdgeShare;
    const float last = ramp.extendEnd ? 1.0f : 1.0f - kEdgeShare;
    auto beyond = [&](float offset, std::uint32_t rgba) {
        if (ramp.background)
            (void)gradient.SetStop(offset, *ramp.background, 1.0f);
        else
            (void)gradient.SetStop(offset, rgba, 0.0f);
    };
    const auto& colors = samples.Colors();
    for (const auto& [share, rgb] : colors) {
        const std::uint32_t rgba = ToObjectColor(rgb);
        (void)gradient.SetStop(first + static_cast<float>(share) * (last - first), rgba, 1.0f);
    }
    if (!ramp.extendStart)
        beyond(0.0f, ToObjectColor(colors.begin()->second));
    if (!ramp.extendEnd)
        beyond(1.0f, ToObjectColor(colors.rbegin()->second));
    // The ramp is laid out in the shading's own coordinates and set into the page by the matrix,
    // which keeps its circles and bands as the matrix draws them: ellipses and slanted bands
    // under an unequal scale or a skew.
    const auto& c = ramp.coords;
    if (!ramp.radial) {
        gradient.SetType(CZM_GradientType::Linear);
        gradient.SetLinearPoints(c[0], c[1], c[2], c[3]);
    } else {
        gradient.SetType(CZM_GradientType::Radial);
        gradient.SetRadialPoints(c[0], c[1], std::fabs(c[2]), c[3], c[4], std::fabs(c[5]));
    }
    gradient.PlaceInSpace(matrix);
    return gradient;
}

std::uint32_t AverageStopColor(const CZM_TalvoGradient& gradient)
{
    const auto& stops = gradient.GetStops();
    if (stops.empty())
        return 0xFF808080;
    unsigned r = 0;
    unsigned g = 0;
    unsigned b = 0;
    for (const CZM_GradientStop& stop : stops) {
        r += stop.color & 0xFF;
        g += stop.color >> 8 & 0xFF;
        b += stop.color >> 16 & 0xFF;
    }
    const auto n = static_cast<unsigned>(stops.size());
    return 0xFF000000u | (b / n) << 16 | (g / n) << 8 | (r / n);
}
