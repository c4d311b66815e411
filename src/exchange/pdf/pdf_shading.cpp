#include "exchange/pdf/pdf_shading.h"

#include "exchange/pdf/pdf_function.h"
#include "exchange/pdf/pdf_objects.h"
#include "exchange/shading_mesh.h"
#include "exchange/shading_ramp.h"

#include <podofo/podofo.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using PoDoFo::PdfObject;

namespace {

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

/// Whether the shading paints past its start and past its end (/Extend, neither by default).
std::pair<bool, bool> Extends(const CZM_PdfObjects& pdf, const PdfObject* shading)
{
    const PdfObject* extend = pdf.Key(shading, "Extend");
    if (pdf.ArraySize(extend) != 2)
        return {false, false};
    return {pdf.Boolean(pdf.Item(extend, 0)).value_or(false),
            pdf.Boolean(pdf.Item(extend, 1)).value_or(false)};
}

bool IsStraightRamp(const CZM_PdfObjects& pdf, const PdfObject* function)
{
    return !pdf.IsArray(function) && pdf.NumberOr(pdf.Key(function, "FunctionType"), -1) == 2
        && pdf.NumberOr(pdf.Key(function, "N"), 1.0) == 1.0;
}

/// Mesh vertices are read from no more than this many bytes of data (64 MB).
constexpr std::size_t kMaxMeshBytes = std::size_t {64} << 20;
/// The grid on which a function-based shading is sampled.
constexpr int kFunctionGrid = 8;

/// Sums colours as RGB channels.
struct ColorMean {
    double sum[3] = {};
    std::size_t count = 0;
    void Add(std::uint32_t rgb)
    {
        sum[0] += rgb >> 16 & 0xFF;
        sum[1] += rgb >> 8 & 0xFF;
        sum[2] += rgb & 0xFF;
        ++count;
    }
    std::optional<std::uint32_t> Rgb() const
    {
        if (count == 0)
            return std::nullopt;
        auto channel = [&](int i) { return static_cast<std::uint32_t>(std::lround(sum[i] / count)); };
        return channel(0) << 16 | channel(1) << 8 | channel(2);
    }
};

std::optional<std::uint32_t> FunctionShadingColor(const CZM_PdfObjects& pdf, const PdfObject* shading,
                                                  const CZM_PdfColorSpace& space,
                                                  const CZM_PdfResolvers& resolve)
{
    const auto function = resolve.functionOf(pdf.Key(shading, "Function"));
    if (!function)
        return std::nullopt;
    std::vector<double> domain = Numbers(pdf, pdf.Key(shading, "Domain"));
    if (domain.size() != 4)
        domain = {0.0, 1.0, 0.0, 1.0};
    ColorMean mean;
    for (int i = 0; i < kFunctionGrid; ++i) {
        for (int j = 0; j < kFunctionGrid; ++j) {
            // Cell centres, so that the edges weigh no more than the middle.
            const double x = domain[0] + (i + 0.5) / kFunctionGrid * (domain[1] - domain[0]);
            const double y = domain[2] + (j + 0.5) / kFunctionGrid * (domain[3] - domain[2]);
            const double at[2] = {x, y};
            if (const auto color = function->Evaluate(at))
                mean.Add(space.ToRgb(*color));
        }
    }
    return mean.Rgb();
}

/// Mean of the vertex colours of a free-form or lattice triangle mesh (4, 5) or of the corner
/// colours of a Coons or tensor patch mesh (6, 7).
std::optional<std::uint32_t> MeshShadingColor(const CZM_PdfObjects& pdf, const PdfObject* shading, int type,
                                              const CZM_PdfColorSpace& space, const CZM_PdfResolvers& resolve,
                                              std::vector<CZM_PointD>& points)
{
    const auto function = pdf.Key(shading, "Function") != nullptr
        ? resolve.functionOf(pdf.Key(shading, "Function"))
        : nullptr;
    if (pdf.Key(shading, "Function") != nullptr && !function)
        return std::nullopt;
    CZM_MeshPacking packing;
    packing.type = type;
    packing.coordinateBits = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "BitsPerCoordinate"), 0));
    packing.componentBits = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "BitsPerComponent"), 0));
    packing.flagBits = type == 5 ? 0 : static_cast<int>(pdf.NumberOr(pdf.Key(shading, "BitsPerFlag"), 0));
    packing.decode = Numbers(pdf, pdf.Key(shading, "Decode"));
    packing.components = function ? 1 : static_cast<std::size_t>(std::max(space.Components(), 1));
    const auto data = pdf.StreamData(shading, kMaxMeshBytes);
    if (!data || data->jpeg)
        return std::nullopt;
    CZM_MeshVertices vertices = ReadMeshVertices(packing, data->bytes);
    ColorMean mean;
    for (const std::vector<double>& values : vertices.colors) {
        // Through the function when the mesh gives parameters.
        const auto color = function ? function->Evaluate(values[0]) : std::optional(values);
        if (!color)
            break;
        mean.Add(space.ToRgb(*color));
    }
    points = std::move(vertices.points);
    return mean.Rgb();
}

}  // namespace

std::optional<CZM_PdfFlatShading> ReadPdfFlatShading(const CZM_PdfObjects& pdf, const PdfObject* shading,
                                                     const CZM_PdfResolvers& resolve)
{
    shading = pdf.Resolve(shading);
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "ShadingType"), 0));
    const auto space = resolve.spaceOf(pdf.Key(shading, "ColorSpace"));
    if (!space || space->GetFamily() == CZM_PdfColorSpace::Family::Pattern)
        return std::nullopt;
    CZM_PdfFlatShading flat;
    std::optional<std::uint32_t> rgb;
    if (type == 1) {
        rgb = FunctionShadingColor(pdf, shading, *space, resolve);
        // The domain, through the shading's matrix, is what it paints.
        std::vector<double> domain = Numbers(pdf, pdf.Key(shading, "Domain"));
        if (domain.size() != 4)
            domain = {0.0, 1.0, 0.0, 1.0};
        std::vector<double> m = Numbers(pdf, pdf.Key(shading, "Matrix"));
        if (m.size() != 6)
            m = {1, 0, 0, 1, 0, 0};
        std::vector<CZM_PointD> corners;
        for (const auto& [x, y] : {std::pair {domain[0], domain[2]}, std::pair {domain[1], domain[2]},
                                   std::pair {domain[1], domain[3]}, std::pair {domain[0], domain[3]}})
            corners.push_back({m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]});
        flat.area = ConvexHull(std::move(corners));
    } else if (type >= 4 && type <= 7) {
        // A mesh paints its triangles or patches; their hull stands for them (patches lie inside
        // the hull of their control points).
        std::vector<CZM_PointD> points;
        rgb = MeshShadingColor(pdf, shading, type, *space, resolve, points);
        flat.area = ConvexHull(std::move(points));
    }
    if (!rgb)
        return std::nullopt;
    flat.color = ToObjectColor(*rgb);
    return flat;
}

std::optional<CZM_TalvoGradient> ReadPdfShading(const CZM_PdfObjects& pdf, const PdfObject* shading,
                                                const CZM_Matrix& matrix, const CZM_PdfResolvers& resolve)
{
    shading = pdf.Resolve(shading);
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "ShadingType"), 0));
    if (type != 2 && type != 3)
        return std::nullopt;
    const auto space = resolve.spaceOf(pdf.Key(shading, "ColorSpace"));
    const PdfObject* functionObject = pdf.Key(shading, "Function");
    CZM_ShadingRamp ramp;
    ramp.radial = type == 3;
    ramp.coords = Numbers(pdf, pdf.Key(shading, "Coords"));
    if (!space || space->GetFamily() == CZM_PdfColorSpace::Family::Pattern || functionObject == nullptr)
        return std::nullopt;
    const auto function = resolve.functionOf(functionObject);
    if (!function)
        return std::nullopt;
    const std::vector<double> domain = Numbers(pdf, pdf.Key(shading, "Domain"));
    if (domain.size() >= 2) {
        ramp.t0 = domain[0];
        ramp.t1 = domain[1];
    }
    std::tie(ramp.extendStart, ramp.extendEnd) = Extends(pdf, shading);
    ramp.straight = IsStraightRamp(pdf, functionObject);
    ramp.colorAt = [&](double t) -> std::optional<std::uint32_t> {
        const auto color = function->Evaluate(t);
        if (!color)
            return std::nullopt;
        return space->ToRgb(*color);
    };
    return MakeShadingGradient(ramp, matrix);
}
