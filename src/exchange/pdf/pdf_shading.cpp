/*
 * Turns a PDF shading dictionary into a gradient (ReadPdfShading) or a picture
 * (ReadPdfShadingPicture), each refusing the types the other handles. Both get the colour space
 * and function from the caller's resolvers and give nothing when a needed one is missing or the
 * space is a Pattern. Colours made by a function take two steps: a parameter or point goes through
 * the function to colour components, then through the colour space to a packed RGB value. Optional
 * entries of the wrong length, such as Domain or BBox, fall back to a default or are left out, so
 * they do not fail the shading.
 */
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

// Keeps one entry per array item, so positions stay meaningful: an item that is no finite number
// becomes 0, and [1 /X 3] gives 1, 0, 3. Callers check the length of the result to tell whether
// the entry is usable.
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

// A type 2 function interpolates as C0 + t^N * (C1 - C0), so with N = 1, also assumed when N is
// missing, colour changes linearly. An array of functions is not taken as straight, even if each
// of them is.
bool IsStraightRamp(const CZM_PdfObjects& pdf, const PdfObject* function)
{
    return !pdf.IsArray(function) && pdf.NumberOr(pdf.Key(function, "FunctionType"), -1) == 2
        && pdf.NumberOr(pdf.Key(function, "N"), 1.0) == 1.0;
}

/// Mesh vertices are read from no more than this many bytes of data (64 MB).
constexpr std::size_t kMaxMeshBytes = std::size_t {64} << 20;

std::optional<CZM_ShadingPicture> FunctionShading(const CZM_PdfObjects& pdf, const PdfObject* shading,
                                                  std::shared_ptr<const CZM_PdfColorSpace> space,
                                                  const CZM_PdfResolvers& resolve)
{
    std::shared_ptr<const CZM_PdfFunction> function = resolve.functionOf(pdf.Key(shading, "Function"));
    if (!function)
        return std::nullopt;
    // The order is x0 x1 y0 y1, handed on unchanged below; without four numbers the unit square is
    // used.
    std::vector<double> domain = Numbers(pdf, pdf.Key(shading, "Domain"));
    if (domain.size() != 4)
        domain = {0.0, 1.0, 0.0, 1.0};
    std::vector<double> m = Numbers(pdf, pdf.Key(shading, "Matrix"));
    if (m.size() != 6)
        m = {1, 0, 0, 1, 0, 0};
    // PDF's six numbers fill the first two columns, with 0, 0, 1 as the third, so the translation
    // m[4], m[5] sits in the last row.
    const CZM_Matrix matrix {{{m[0], m[1], 0.0}, {m[2], m[3], 0.0}, {m[4], m[5], 1.0}}};
    // The callback holds its own shared pointers to the function and the colour space, so it can
    // still be called after this function has returned.
    return CZM_ShadingPicture::OfFunction({domain[0], domain[1], domain[2], domain[3]}, matrix,
                                          [function = std::move(function), space = std::move(space)](
                                              double x, double y) -> std::optional<std::uint32_t> {
                                              const double at[2] = {x, y};
                                              const auto color = function->Evaluate(at);
                                              if (!color)
                                                  return std::nullopt;
                                              return space->ToRgb(*color);
                                          });
}

/// A free-form or lattice triangle mesh (4, 5) or a Coons or tensor patch mesh (6, 7), its
/// vertex colours given or made by its function from a parameter.
std::optional<CZM_ShadingPicture> MeshShading(const CZM_PdfObjects& pdf, const PdfObject* shading, int type,
                                              std::shared_ptr<const CZM_PdfColorSpace> space,
                                              const CZM_PdfResolvers& resolve)
{
    std::shared_ptr<const CZM_PdfFunction> function = pdf.Key(shading, "Function") != nullptr
        ? resolve.functionOf(pdf.Key(shading, "Function"))
        : nullptr;
    // A mesh may do without a function, but one that names a function it cannot get is refused:
    // its data holds parameters, which cannot be read as colours.
    if (pdf.Key(shading, "Function") != nullptr && !function)
        return std::nullopt;
    CZM_MeshPacking packing;
    packing.type = type;
    packing.coordinateBits = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "BitsPerCoordinate"), 0));
    packing.componentBits = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "BitsPerComponent"), 0));
    // A lattice mesh (type 5) has no edge flags in its data; its triangles follow from
    // VerticesPerRow instead.
    packing.flagBits = type == 5 ? 0 : static_cast<int>(pdf.NumberOr(pdf.Key(shading, "BitsPerFlag"), 0));
    packing.decode = Numbers(pdf, pdf.Key(shading, "Decode"));
    // How many values follow each vertex's coordinates: one parameter when a function makes the
    // colours, otherwise one per colour component. A wrong count would shift all the data read
    // after it.
    packing.components = function ? 1 : static_cast<std::size_t>(std::max(space->Components(), 1));
    const auto data = pdf.StreamData(shading, kMaxMeshBytes);
    if (!data || data->jpeg)
        return std::nullopt;
    const CZM_MeshVertices vertices = ReadMeshVertices(packing, data->bytes);
    const int perRow = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "VerticesPerRow"), 0));
    CZM_MeshShading mesh = AssembleMesh(
        type, perRow, vertices, [&](std::span<const double> values) -> std::optional<CZM_MeshColor> {
            // The raw parameter travels in the first channel and is turned into a colour later, by
            // the callback given to OfMesh. Looking colours up here would blend the vertex colours
            // across a triangle and lose what the function does between them.
            if (function)
                return CZM_MeshColor {static_cast<float>(values[0]), 0.0f, 0.0f};
            // Unpacks red, green and blue from the high byte down into 0 to 1: 0xFF8000 gives 1.0,
            // about 0.502 and 0.
            const std::uint32_t rgb = space->ToRgb(values);
            return CZM_MeshColor {(rgb >> 16 & 0xFF) / 255.0f, (rgb >> 8 & 0xFF) / 255.0f,
                                  (rgb & 0xFF) / 255.0f};
        });
    if (!function)
        return CZM_ShadingPicture::OfMesh(std::move(mesh));
    // The parameter's range is that of the first colour component the data holds.
    const double t0 = packing.decode.size() >= 6 ? packing.decode[4] : 0.0;
    // Decode lists the x and y ranges first, so the parameter's range is items 4 and 5: [0 100 0
    // 100 0 2] gives 0 to 2. A shorter array gives 0 to 1.
    const double t1 = packing.decode.size() >= 6 ? packing.decode[5] : 1.0;
    return CZM_ShadingPicture::OfMesh(
        std::move(mesh),
        [&](double t) -> std::optional<std::uint32_t> {
            const auto color = function->Evaluate(t);
            if (!color)
                return std::nullopt;
            return space->ToRgb(*color);
        },
        t0, t1);
}

}  // namespace

std::optional<CZM_ShadingPicture> ReadPdfShadingPicture(const CZM_PdfObjects& pdf, const PdfObject* shading,
                                                        const CZM_PdfResolvers& resolve)
{
    shading = pdf.Resolve(shading);
    const int type = static_cast<int>(pdf.NumberOr(pdf.Key(shading, "ShadingType"), 0));
    std::shared_ptr<const CZM_PdfColorSpace> space = resolve.spaceOf(pdf.Key(shading, "ColorSpace"));
    if (!space || space->GetFamily() == CZM_PdfColorSpace::Family::Pattern)
        return std::nullopt;
    // Stays empty for types 2 and 3, for unknown types and for a missing ShadingType, which reads
    // as 0; the check below then returns nothing.
    std::optional<CZM_ShadingPicture> picture;
    if (type == 1)
        picture = FunctionShading(pdf, shading, space, resolve);
    else if (type >= 4 && type <= 7)
        picture = MeshShading(pdf, shading, type, space, resolve);
    if (!picture || !picture->Paints())
        return std::nullopt;
    if (const std::vector<double> box = Numbers(pdf, pdf.Key(shading, "BBox")); box.size() == 4)
        picture->SetBox({box[0], box[1], box[2], box[3]});
    const std::vector<double> background = Numbers(pdf, pdf.Key(shading, "Background"));
    // A background whose length does not match the colour space is dropped and the shading kept:
    // with three components, [1 0 0] is used and [1 0] is not.
    if (!background.empty()
        && background.size() == static_cast<std::size_t>(std::max(space->Components(), 1)))
        picture->SetBackground(space->ToRgb(background));
    return picture;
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
    // Unlike a mesh, an axial or radial shading has no colours of its own, so a missing function
    // ends the reading.
    if (!space || space->GetFamily() == CZM_PdfColorSpace::Family::Pattern || functionObject == nullptr)
        return std::nullopt;
    const auto function = resolve.functionOf(functionObject);
    if (!function)
        return std::nullopt;
    const std::vector<double> domain = Numbers(pdf, pdf.Key(shading, "Domain"));
    // Without two numbers here, t0 and t1 keep the values CZM_ShadingRamp starts with.
    if (domain.size() >= 2) {
        ramp.t0 = domain[0];
        ramp.t1 = domain[1];
    }
    std::tie(ramp.extendStart, ramp.extendEnd) = Extends(pdf, shading);
    ramp.straight = IsStraightRamp(pdf, functionObject);
    // This callback borrows `function` and `space` by reference, so the ramp must not be used once
    // this function has returned.
    ramp.colorAt = [&](double t) -> std::optional<std::uint32_t> {
        const auto color = function->Evaluate(t);
        if (!color)
            return std::nullopt;
        return space->ToRgb(*color);
    };
    return MakeShadingGradient(ramp, matrix);
}
