/*
 * Turns a shading dictionary into what can be painted: ReadPsShading sorts by ShadingType, giving
 * a picture for function-based and mesh shadings (1 and 4 to 7) and a gradient for types 2 and 3.
 * FunctionReader builds the colour functions, and their results pass through PsColorIn in the
 * shading's own colour space. Entries that are missing or malformed mostly come out as an empty
 * list or a fallback, so each step tests sizes instead of reporting errors. A picture stays in
 * shading space until PaintPsShadingPicture places it on the device and hands its pixels to the
 * painter, while the clip area and the gradient get the device matrix at once.
 */
#include "postscript/postscript_shading.h"

#include "exchange/pdf/pdf_function.h"
#include "exchange/shading_mesh.h"
#include "exchange/shading_ramp.h"
#include "foundation/color/color.h"
#include "foundation/images/image.h"
#include "postscript/operators/color_conversion.h"
#include "postscript/postscript_dict.h"
#include "postscript/postscript_vm.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace {

/// Functions nesting deeper than this (stitching or arrays of functions) are a loop.
constexpr int kMaxFunctionDepth = 8;
/// Numbers taken from one array entry at most: a stitching function's bounds, a table's size.
constexpr std::size_t kMaxNumbers = 4096;
/// Numbers a mesh given as an array holds at most.
constexpr std::size_t kMaxMeshNumbers = std::size_t {1} << 22;

/// The numbers of an array entry; empty when it is missing, no array, or holds anything else.
std::vector<double> Numbers(const CZM_PostscriptVM_Object_Dict& dict, std::string_view key,
                            std::size_t limit = kMaxNumbers)
{
    const CZM_PsRef* entry = dict.Lookup(key);
    const auto* array = entry != nullptr ? AsPsArray(*entry) : nullptr;
    // An array over the limit is refused whole, not cut short, so no caller works on the first
    // part of a table.
    if (array == nullptr || array->Size() > limit)
        return {};
    std::vector<double> numbers;
    for (std::size_t i = 0; i < array->Size(); ++i) {
        const CZM_PsRef& item = array->At(i);
        // One bad item empties the whole result, infinity and NaN included. Callers can therefore
        // check the size alone and then index and compare freely.
        if (!item->IsNumber() || !std::isfinite(item->GetReal()))
            return {};
        numbers.push_back(item->GetReal());
    }
    return numbers;
}

// A missing entry and one of the wrong kind both give the fallback. Callers pass either a real
// default (1.0 for N) or a value that matches no case (-1 for FunctionType, 0 for ShadingType).
double NumberOr(const CZM_PostscriptVM_Object_Dict& dict, std::string_view key, double fallback)
{
    const CZM_PsRef* entry = dict.Lookup(key);
    return entry != nullptr && (*entry)->IsNumber() ? (*entry)->GetReal() : fallback;
}

/// The bytes of a string data source, no more than `limit` of them.
std::vector<std::uint8_t> SourceBytes(const CZM_PsRef& source, std::size_t limit = SIZE_MAX)
{
    // Callers pass a null reference when the dictionary has no DataSource, so null is an ordinary
    // input here and gives no bytes.
    if (!source || !source->Is(CZM_PsKind::String))
        return {};
    // A string written in hexadecimal digits holds the bytes they stand for.
    const std::string_view text
        = static_cast<const CZM_PostscriptVM_Object_String&>(*source).View().substr(0, limit);
    // Each char becomes an unsigned byte, so one with its top bit set arrives as 128 to 255 even
    // where char is signed.
    return {text.begin(), text.end()};
}

/// Reads function dictionaries of type 0 (their samples from a string), 2 and 3, and arrays of
/// one-output functions. A file can name one dictionary many times over at every level: the
/// functions read for one shading are counted, and so are the samples of their tables.
class FunctionReader {
public:
    std::unique_ptr<CZM_PdfFunction> Read(const CZM_PsRef& object, int depth = 0)
    {
        // Depths 0 to 8 are read, and the 257th function of a shading is refused. The depth limit
        // ends a dictionary that contains itself; the count ends wide trees, where a few levels of
        // repeated entries would multiply into a huge number of reads.
        if (!object || depth > kMaxFunctionDepth || ++functions_ > kMaxFunctions)
            return nullptr;
        if (AsPsArray(object) != nullptr)
            return CZM_PdfFunction::MakeComponents(ReadParts(&object, depth));
        const auto* dict = AsPsDict(object);
        if (dict == nullptr)
            return nullptr;
        std::vector<double> domain = Numbers(*dict, "Domain");
        std::vector<double> range = Numbers(*dict, "Range");
        switch (static_cast<int>(NumberOr(*dict, "FunctionType", -1))) {
        case 0: {
            const std::vector<double> size = Numbers(*dict, "Size");
            // The table's size is the outputs (half the Range numbers) times every dimension: a
            // Range of 6 numbers and a Size of [256] give 3 * 256 = 768 samples. It is worked out
            // in double so that large dimensions cannot wrap round to a small count.
            double count = static_cast<double>(range.size() / 2);
            for (const double s : size)
                count *= std::max(s, 0.0);
            samples_ += count;
            // The total runs over all the sampled functions of the shading, not just this one.
            // Written as a negated "<=", the test also refuses NaN, which an infinite product
            // times a zero dimension gives. It must come before the cast of count to an integer
            // below.
            if (!(samples_ <= static_cast<double>(CZM_PdfFunction::kMaxSamples)))
                return nullptr;
            const CZM_PsRef* source = dict->Lookup("DataSource");
            return CZM_PdfFunction::MakeSampled(
                std::move(domain), std::move(range), size,
                static_cast<int>(NumberOr(*dict, "BitsPerSample", 0)), Numbers(*dict, "Encode"),
                Numbers(*dict, "Decode"),
                // A sample takes at most four bytes.
                SourceBytes(source != nullptr ? *source : nullptr, static_cast<std::size_t>(count) * 4 + 4));
        }
        case 2:
            return CZM_PdfFunction::MakeExponential(std::move(domain), std::move(range), Numbers(*dict, "C0"),
                                                    Numbers(*dict, "C1"), NumberOr(*dict, "N", 1.0));
        case 3: {
            auto parts = ReadParts(dict->Lookup("Functions"), depth);
            // An empty list means that Functions was missing or empty, or that one of its parts
            // could not be read; none of these leaves anything to stitch.
            if (parts.empty())
                return nullptr;
            return CZM_PdfFunction::MakeStitching(std::move(domain), std::move(range),
                                                  Numbers(*dict, "Bounds"), Numbers(*dict, "Encode"),
                                                  std::move(parts));
        }
        default:
            return nullptr;
        }
    }

private:
    /// Functions one shading takes at most, nested or side by side.
    static constexpr int kMaxFunctions = 256;

    // Reads all the parts or none. It takes a pointer so that the result of Lookup, null included,
    // can be passed straight in.
    std::vector<std::unique_ptr<CZM_PdfFunction>> ReadParts(const CZM_PsRef* array, int depth)
    {
        const auto* parts = array != nullptr ? AsPsArray(*array) : nullptr;
        std::vector<std::unique_ptr<CZM_PdfFunction>> functions;
        if (parts == nullptr)
            return functions;
        for (std::size_t i = 0; i < parts->Size(); ++i) {
            auto part = Read(parts->At(i), depth + 1);
            // Dropping only the bad part would shift the later ones into the wrong output or the
            // wrong interval, so the whole list is given up.
            if (!part)
                return {};
            functions.push_back(std::move(part));
        }
        return functions;
    }

    // Both counters last as long as the reader and are not reset between calls, so each shading
    // needs a reader of its own.
    int functions_ = 0;
    double samples_ = 0.0;  // of the sampled functions' tables, which hold a float each
};

/// A function whose colours run in a straight line: two stops hold its ramp.
bool IsStraight(const CZM_PsRef& function)
{
    // A missing N counts as 1, the same default Read uses for type 2. A stitching function is not
    // straight here, even if each of its parts is.
    const auto* dict = AsPsDict(function);
    return dict != nullptr && NumberOr(*dict, "FunctionType", -1) == 2 && NumberOr(*dict, "N", 1.0) == 1.0;
}

/// The colour in the objects' 0xAABBGGRR form, opaque.
std::uint32_t Packed(const CZM_PsRgb& c)
{
    // NaN and infinity become 0 before the clamp, because a clamp lets NaN through and rounding it
    // has no defined result. Other values round to the nearest step: 0.5 * 255 = 127.5 gives 128.
    auto byte = [](double v) {
        return static_cast<std::uint8_t>(
            std::lround(std::clamp(std::isfinite(v) ? v : 0.0, 0.0, 1.0) * 255.0));
    };
    return PackRgbBytes(byte(c.r), byte(c.g), byte(c.b));
}

// The translation goes in the third row, as for points multiplied from the left. The third column
// keeps whatever a new CZM_Matrix holds.
CZM_Matrix ToMatrix(const CZM_PostscriptVM_Matrix& m)
{
    CZM_Matrix out;
    out.m[0][0] = m.a();
    out.m[0][1] = m.b();
    out.m[1][0] = m.c();
    out.m[1][1] = m.d();
    out.m[2][0] = m.tx();
    out.m[2][1] = m.ty();
    return out;
}

/// The polygon through the corners (shading space) placed on the device, closed.
CZM_PostscriptVM_Path Polygon(std::span<const std::array<double, 2>> corners,
                              const CZM_PostscriptVM_Matrix& m)
{
    CZM_PostscriptVM_Path path;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        double x = corners[i][0];
        double y = corners[i][1];
        // Moves x and y in place, so the path is in device coordinates from its first point.
        m.TransformPoint(x, y);
        if (i == 0)
            path.StartSubPath(x, y);
        else
            path.AddLine(x, y);
    }
    path.CloseSubPath();
    return path;
}

CZM_PostscriptVM_Path Box(const std::vector<double>& box, const CZM_PostscriptVM_Matrix& m)
{
    // The caller must have checked that there are four numbers. The corners go round the rectangle
    // in order and are transformed one by one, so under a rotation the area is the turned box
    // itself, not the upright box around it.
    const std::array<double, 2> corners[]
        = {{box[0], box[1]}, {box[2], box[1]}, {box[2], box[3]}, {box[0], box[3]}};
    return Polygon(corners, m);
}

/// A colour of the shading's space, as 0xRRGGBB.
std::optional<std::uint32_t> RgbIn(CZM_PostscriptVM& vm, const CZM_PsRef& space,
                                   std::span<const double> components)
{
    const auto rgb = PsColorIn(vm, space, std::vector<double>(components.begin(), components.end()));
    if (!rgb)
        return std::nullopt;
    // Packed puts red in the lowest byte and PackedToRgb puts it in the highest: opaque red goes
    // from 0xFF0000FF to 0xFF0000.
    return PackedToRgb(Packed(*rgb));
}

/// A function-based shading, its colour found per point of its domain.
CZM_ShadingPicture ReadFunctionShading(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& shading,
                                       const CZM_PsRef& space,
                                       std::shared_ptr<const CZM_PdfFunction> function)
{
    // The order is x from, x to, y from, y to. Any count but four falls back to the unit square.
    std::vector<double> domain = Numbers(shading, "Domain");
    if (domain.size() != 4)
        domain = {0.0, 1.0, 0.0, 1.0};
    CZM_Matrix placed;
    if (const std::vector<double> m = Numbers(shading, "Matrix"); m.size() == 6)
        placed = ToMatrix({m[0], m[1], m[2], m[3], m[4], m[5]});
    // The function and the colour space are held by the callable itself, but the VM only by
    // reference, so the VM must outlive every use of it.
    return CZM_ShadingPicture::OfFunction(
        {domain[0], domain[1], domain[2], domain[3]}, placed,
        [&vm, space, function = std::move(function)](double x, double y) -> std::optional<std::uint32_t> {
            const double at[2] = {x, y};
            const auto components = function->Evaluate(at);
            return components ? RgbIn(vm, space, *components) : std::nullopt;
        });
}

/// The shading's Background colour (0xAABBGGRR); nothing without one.
std::optional<std::uint32_t> Background(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& shading,
                                        const CZM_PsRef& space)
{
    const std::vector<double> background = Numbers(shading, "Background");
    // The count must match the space exactly: three numbers are no background for a four-component
    // space. The separate test for empty covers a space whose count is 0.
    if (background.empty() || static_cast<int>(background.size()) != PsComponentCount(space))
        return std::nullopt;
    const auto rgb = PsColorIn(vm, space, background);
    if (!rgb)
        return std::nullopt;
    return Packed(*rgb);
}

/// The vertices of a mesh whose data source is an array of numbers, each vertex given in full:
/// a flag (but in a lattice), x, y and the colour's components, patches by their points then
/// their colours.
CZM_MeshVertices ReadArrayMesh(int type, std::size_t components, const std::vector<double>& numbers)
{
    CZM_MeshVertices out;
    std::size_t at = 0;
    // Tells whether that many numbers are left. The point and color helpers index without
    // checking, so each vertex or patch is tested in full before they run.
    auto take = [&](std::size_t count) { return at + count <= numbers.size(); };
    auto point = [&]() {
        out.points.push_back({numbers[at], numbers[at + 1]});
        at += 2;
    };
    out.componentsPerColor = components;
    auto color = [&]() {
        out.components.insert(out.components.end(), numbers.begin() + static_cast<std::ptrdiff_t>(at),
                              numbers.begin() + static_cast<std::ptrdiff_t>(at + components));
        at += components;
    };
    while (at < numbers.size()) {
        const bool shared = type != 5 && numbers[at] != 0.0;
        const std::size_t flag = type == 5 ? 0 : 1;
        // A patch with a nonzero flag shares an edge with the one before and leaves out 4 points
        // and 2 colours. With three components, a type 6 patch takes 1 + 24 + 12 = 37 numbers, or
        // 1 + 16 + 6 = 23 when shared; a type 4 vertex takes 6 and a type 5 vertex, having no
        // flag, takes 5.
        const std::size_t points = type <= 5 ? 1 : (type == 6 ? 12 : 16) - (shared ? 4 : 0);
        const std::size_t colors = type <= 5 ? 1 : shared ? 2 : 4;
        // A last vertex or patch that is cut short is dropped, and those before it are kept. A
        // record holds at least one point, so every pass moves forward and the loop ends.
        if (!take(flag + 2 * points + components * colors))
            break;
        if (type != 5)
            out.flags.push_back(static_cast<std::uint8_t>(std::clamp(numbers[at], 0.0, 255.0)));
        at += flag;
        for (std::size_t i = 0; i < points; ++i)
            point();
        for (std::size_t i = 0; i < colors; ++i)
            color();
    }
    return out;
}

/// A mesh shading's triangles or patches, their colours given or made by its function.
CZM_ShadingPicture ReadMeshShading(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& shading,
                                   int type, const CZM_PsRef& space, const CZM_PdfFunction* function)
{
    // With a function, each vertex carries a single parameter instead of a colour, whatever the
    // space. A negative component count is raised to 0 before it becomes unsigned.
    const std::size_t components
        = function != nullptr ? 1 : static_cast<std::size_t>(std::max(PsComponentCount(space), 0));
    const CZM_PsRef* source = shading.Lookup("DataSource");
    CZM_MeshVertices vertices;
    const std::vector<double> decode = Numbers(shading, "Decode");
    const bool numbers = source != nullptr && AsPsArray(*source) != nullptr;
    if (numbers) {
        vertices = ReadArrayMesh(type, components, Numbers(shading, "DataSource", kMaxMeshNumbers));
    } else {
        CZM_MeshPacking packing;
        packing.type = type;
        packing.coordinateBits = static_cast<int>(NumberOr(shading, "BitsPerCoordinate", 0));
        packing.componentBits = static_cast<int>(NumberOr(shading, "BitsPerComponent", 0));
        // A type 5 lattice gets its shape from VerticesPerRow and has no flags, so a BitsPerFlag
        // entry is ignored for it.
        packing.flagBits = type == 5 ? 0 : static_cast<int>(NumberOr(shading, "BitsPerFlag", 0));
        packing.decode = decode;
        packing.components = components;
        vertices = ReadMeshVertices(packing, SourceBytes(source != nullptr ? *source : nullptr));
    }
    CZM_MeshShading mesh
        = AssembleMesh(type, static_cast<int>(NumberOr(shading, "VerticesPerRow", 0)), vertices,
                       [&](std::span<const double> values) -> std::optional<CZM_MeshColor> {
                           // The raw parameter travels in the first channel, and the callback
                           // given to OfMesh below turns it into a colour.
                           if (function != nullptr)
                               return CZM_MeshColor {static_cast<float>(values[0]), 0.0f, 0.0f};
                           const auto rgb = RgbIn(vm, space, values);
                           if (!rgb)
                               return std::nullopt;
                           return CZM_MeshColor {(*rgb >> 16 & 0xFF) / 255.0f, (*rgb >> 8 & 0xFF) / 255.0f,
                                                 (*rgb & 0xFF) / 255.0f};
                       });
    if (function == nullptr)
        return CZM_ShadingPicture::OfMesh(std::move(mesh));
    // The parameter runs over the range the data gives it; numbers in an array are as they stand,
    // over the function's domain.
    double t0 = 0.0;
    double t1 = 1.0;
    // Decode holds the x and y ranges first, then the parameter's: [0 100 0 100 0 2] gives 0 to 2.
    if (!numbers && decode.size() >= 6) {
        t0 = decode[4];
        // The lookup cannot give null here, since a function exists only if this same entry was
        // found. When the entry is an array of functions, the range stays 0 to 1.
        t1 = decode[5];
    } else if (const auto* dict = AsPsDict(*shading.Lookup("Function")); dict != nullptr) {
        if (const std::vector<double> domain = Numbers(*dict, "Domain"); domain.size() >= 2) {
            t0 = domain[0];
            t1 = domain[1];
        }
    }
    return CZM_ShadingPicture::OfMesh(
        std::move(mesh),
        [&](double t) -> std::optional<std::uint32_t> {
            const auto components = function->Evaluate(t);
            return components ? RgbIn(vm, space, *components) : std::nullopt;
        },
        t0, t1);
}

}  // namespace

CZM_PsShading ReadPsShading(CZM_PostscriptVM& vm, const CZM_PostscriptVM_Object_Dict& shading,
                            const CZM_PostscriptVM_Matrix& toDevice, bool withBackground)
{
    CZM_PsShading out;
    const int type = static_cast<int>(NumberOr(shading, "ShadingType", 0));
    const CZM_PsRef* spaceEntry = shading.Lookup("ColorSpace");
    const CZM_PsRef* functionEntry = shading.Lookup("Function");
    // Set before anything can fail, so every return below carries the clip area, even when no
    // colours could be read.
    if (const std::vector<double> box = Numbers(shading, "BBox"); box.size() == 4)
        out.area = Box(box, toDevice);
    if (spaceEntry == nullptr)
        return out;
    const CZM_PsRef space = *spaceEntry;
    // A mesh may give its colours directly; the other kinds need their function.
    const std::shared_ptr<const CZM_PdfFunction> function
        = functionEntry != nullptr ? FunctionReader().Read(*functionEntry) : nullptr;
    // A null function has two meanings, and the entry tells them apart. A mesh without the entry
    // gives its colours directly; a mesh whose entry could not be read is skipped, since its one
    // parameter per vertex would be mistaken for colour components.
    if ((type >= 4 && type <= 7 && (functionEntry == nullptr || function)) || (type == 1 && function)) {
        CZM_ShadingPicture picture = type == 1 ? ReadFunctionShading(vm, shading, space, function)
                                               : ReadMeshShading(vm, shading, type, space, function.get());
        if (!picture.Paints())
            return out;
        // This box stays in shading space, unlike the area above, because the picture is placed
        // only when painted.
        if (const std::vector<double> box = Numbers(shading, "BBox"); box.size() == 4)
            picture.SetBox({box[0], box[1], box[2], box[3]});
        if (const auto background = withBackground ? Background(vm, shading, space) : std::nullopt)
            picture.SetBackground(PackedToRgb(*background));
        if (const auto mean = picture.MeanColor())
            out.color = CZM_PsRgb {(*mean >> 16 & 0xFF) / 255.0, (*mean >> 8 & 0xFF) / 255.0,
                                   (*mean & 0xFF) / 255.0};
        // Moved last, since the mean colour is asked of the picture first.
        out.picture = std::move(picture);
        return out;
    }
    if (!function)
        return out;
    if (type != 2 && type != 3)
        return out;
    CZM_ShadingRamp ramp;
    ramp.radial = type == 3;
    ramp.coords = Numbers(shading, "Coords");
    if (const std::vector<double> domain = Numbers(shading, "Domain"); domain.size() == 2) {
        ramp.t0 = domain[0];
        ramp.t1 = domain[1];
    }
    // The two ends are read together: an array of any other size leaves both as the ramp has them
    // by default.
    if (const CZM_PsRef* extend = shading.Lookup("Extend")) {
        const auto* ends = AsPsArray(*extend);
        if (ends != nullptr && ends->Size() == 2) {
            ramp.extendStart = ends->At(0)->GetInt() != 0;
            ramp.extendEnd = ends->At(1)->GetInt() != 0;
        }
    }
    ramp.straight = IsStraight(*functionEntry);
    // The ramp takes the background as 0xAABBGGRR, unlike the picture, which takes it as 0xRRGGBB.
    if (withBackground)
        ramp.background = Background(vm, shading, space);
    // Captures this function's locals by reference, so the ramp may be used only until the return;
    // the gradient is made from it just below.
    ramp.colorAt = [&](double t) -> std::optional<std::uint32_t> {
        const auto components = function->Evaluate(t);
        const auto rgb = components ? PsColorIn(vm, space, *components) : std::nullopt;
        if (!rgb)
            return std::nullopt;
        return PackedToRgb(Packed(*rgb));
    };
    out.gradient = MakeShadingGradient(ramp, ToMatrix(toDevice));
    return out;
}

void PaintPsShadingPicture(CZM_PostscriptVM_Painter& painter, const CZM_ShadingPicture& picture,
                           const CZM_PostscriptVM_Matrix& toDevice, const std::optional<CZM_Bounds>& within,
                           bool withBackground)
{
    const CZM_Matrix placed = ToMatrix(toDevice);
    // A background fills everything within the bounds given, not just where the shading reaches.
    // If no bounds are given in that case, there is no area and nothing is painted.
    std::optional<CZM_Bounds> area
        = withBackground && picture.HasBackground() ? within : picture.Extent(placed);
    // Keeps the overlap of the two boxes, so pixels are made only where they can show: an extent
    // of 0 to 200 within 50 to 100 leaves 50 to 100.
    if (area && within)
        area = CZM_Bounds {std::max(area->left, within->left), std::max(area->top, within->top),
                           std::min(area->right, within->right), std::min(area->bottom, within->bottom)};
    if (!area)
        return;
    const auto grid = CZM_ShadingGrid::Over(*area, 72.0, true);
    CZM_Image pixels;
    if (!grid || !picture.Paint(placed, *grid, withBackground, pixels))
        return;
    const CZM_Matrix& m = grid->toPage;
    // Takes the six numbers back out of the rows in the order ToMatrix puts them in.
    painter.PaintPicture(pixels, {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]}, false);
}

std::optional<CZM_Bounds> PsPathBox(const CZM_PostscriptVM_Path& path)
{
    std::optional<CZM_Bounds> box;
    for (const CZM_PostscriptVM_SubPath& subpath : path.SubPaths()) {
        for (const CZM_PostscriptVM_PathPoint& p : subpath.points) {
            // The first point starts the box. Starting from a zero box would pull in the origin,
            // so a path from (100, 100) to (200, 150) would measure 200 wide instead of 100. A
            // path without points gives nothing.
            if (!box)
                box = CZM_Bounds::At({p.x, p.y});
            else
                box->Grow({p.x, p.y});
        }
    }
    return box;
}
