#include "exchange/pdf/pdf_shading.h"

#include "exchange/pdf/pdf_objects.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>

using PoDoFo::PdfObject;

namespace {

/// Stitching functions nesting deeper than this are a loop.
constexpr int kMaxFunctionDepth = 8;
/// Stops sampled along a ramp whose colours are not a straight line.
constexpr int kSampledStops = 17;

std::uint32_t ToObjectColor(std::uint32_t rgb)
{
    return 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
}

std::vector<double> Numbers(const CZM_PdfObjects& pdf, const PdfObject* array)
{
    std::vector<double> out;
    for (std::size_t i = 0; i < pdf.ArraySize(array); ++i) {
        const auto n = pdf.Number(pdf.Item(array, i));
        out.push_back(n && std::isfinite(*n) ? *n : 0.0);
    }
    return out;
}

/// The function's outputs at t; nothing for a kind that is not read.
std::optional<std::vector<double>> Evaluate(const CZM_PdfObjects& pdf, const PdfObject* function, double t,
                                            int depth)
{
    if (function == nullptr || depth > kMaxFunctionDepth)
        return std::nullopt;
    if (pdf.IsArray(function)) {
        // One one-output function per colour component.
        std::vector<double> out;
        for (std::size_t i = 0; i < pdf.ArraySize(function); ++i) {
            const auto part = Evaluate(pdf, pdf.Item(function, i), t, depth + 1);
            if (!part || part->empty())
                return std::nullopt;
            out.push_back(part->front());
        }
        return out;
    }
    const std::vector<double> domain = Numbers(pdf, pdf.Key(function, "Domain"));
    if (domain.size() >= 2)
        t = std::clamp(t, std::min(domain[0], domain[1]), std::max(domain[0], domain[1]));
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(function, "FunctionType"), -1));
    if (type == 2) {
        std::vector<double> c0 = Numbers(pdf, pdf.Key(function, "C0"));
        std::vector<double> c1 = Numbers(pdf, pdf.Key(function, "C1"));
        if (c0.empty())
            c0 = {0.0};
        if (c1.empty())
            c1 = {1.0};
        const double n = pdf.NumberOr(pdf.Key(function, "N"), 1.0);
        const double x = std::pow(std::max(t, 0.0), std::isfinite(n) ? n : 1.0);
        std::vector<double> out(std::min(c0.size(), c1.size()));
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = c0[i] + x * (c1[i] - c0[i]);
        return out;
    }
    if (type == 3) {
        const PdfObject* functions = pdf.Key(function, "Functions");
        const std::size_t k = pdf.ArraySize(functions);
        const std::vector<double> bounds = Numbers(pdf, pdf.Key(function, "Bounds"));
        const std::vector<double> encode = Numbers(pdf, pdf.Key(function, "Encode"));
        if (k == 0 || bounds.size() + 1 != k || encode.size() < 2 * k || domain.size() < 2)
            return std::nullopt;
        std::size_t i = 0;
        while (i < bounds.size() && t >= bounds[i])
            ++i;
        const double low = i == 0 ? domain[0] : bounds[i - 1];
        const double high = i == bounds.size() ? domain[1] : bounds[i];
        const double share = high > low ? (t - low) / (high - low) : 0.0;
        const double inner = encode[2 * i] + share * (encode[2 * i + 1] - encode[2 * i]);
        return Evaluate(pdf, pdf.Item(functions, i), inner, depth + 1);
    }
    return std::nullopt;
}

bool IsStraightRamp(const CZM_PdfObjects& pdf, const PdfObject* function)
{
    return !pdf.IsArray(function) && pdf.NumberOr(pdf.Key(function, "FunctionType"), -1) == 2
        && pdf.NumberOr(pdf.Key(function, "N"), 1.0) == 1.0;
}

}  // namespace

std::optional<CZM_TalvoGradient> ReadPdfShading(const CZM_PdfObjects& pdf, const PdfObject* shading,
                                                const CZM_Matrix& matrix, const CZM_PdfSpaceResolver& spaceOf)
{
    shading = pdf.Resolve(shading);
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "ShadingType"), 0));
    if (type != 2 && type != 3)
        return std::nullopt;
    const auto space = spaceOf(pdf.Key(shading, "ColorSpace"));
    const PdfObject* function = pdf.Key(shading, "Function");
    const std::vector<double> coords = Numbers(pdf, pdf.Key(shading, "Coords"));
    if (!space || space->GetFamily() == CZM_PdfColorSpace::Family::Pattern || function == nullptr
        || coords.size() != (type == 2 ? 4u : 6u))
        return std::nullopt;
    std::vector<double> domain = Numbers(pdf, pdf.Key(shading, "Domain"));
    if (domain.size() < 2)
        domain = {0.0, 1.0};
    CZM_TalvoGradient gradient;
    gradient.ClearStops();
    const int stops = IsStraightRamp(pdf, function) ? 2 : kSampledStops;
    for (int i = 0; i < stops; ++i) {
        const double share = static_cast<double>(i) / (stops - 1);
        const auto color = Evaluate(pdf, function, domain[0] + share * (domain[1] - domain[0]), 0);
        if (!color)
            return std::nullopt;
        (void)gradient.SetStop(static_cast<float>(share), ToObjectColor(space->ToRgb(*color)), 1.0f);
    }
    const CZM_PointD a = matrix.Map({coords[0], coords[1]});
    if (type == 2) {
        const CZM_PointD b = matrix.Map({coords[2], coords[3]});
        gradient.SetType(CZM_GradientType::Linear);
        gradient.SetLinearPoints(a.x, a.y, b.x, b.y);
    } else {
        const CZM_PointD b = matrix.Map({coords[3], coords[4]});
        const double scale
            = std::sqrt(std::fabs(matrix.m[0][0] * matrix.m[1][1] - matrix.m[0][1] * matrix.m[1][0]));
        gradient.SetType(CZM_GradientType::Radial);
        gradient.SetRadialPoints(a.x, a.y, std::fabs(coords[2]) * scale, b.x, b.y,
                                 std::fabs(coords[5]) * scale);
    }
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
