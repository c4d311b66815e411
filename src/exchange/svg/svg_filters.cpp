/*
 * Turns SVG filter elements, or the text of a CSS filter property, into a list of primitives and
 * runs that list over the pixels of one element. CZM_SvgFilter::Read and FromFunctions both build
 * the same Primitive records, so what follows does not depend on where a filter came from. Region
 * then gives the rectangle of user space to work in, and Apply copies the canvas into a
 * floating-point Picture, lets a FilterRun work through the steps and writes the result back.
 * Within a run, pictures share one size and carry a flag for their colour space, and Input
 * converts them before a step reads them. Results pass from step to step through the latest
 * picture and a map of named ones, so the order of the primitives matters.
 */
#include "exchange/svg/svg_filters.h"

#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_numbers.h"
#include "exchange/svg/svg_style.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>

namespace svg {
namespace {

using Primitive = CZM_SvgFilter::Primitive;
using Kind = CZM_SvgFilter::Kind;
using Coordinate = CZM_SvgFilter::Coordinate;

/// A picture between primitives: premultiplied red, green, blue and alpha, 0..1, in sRGB or in
/// linear light.
struct Picture {
    int width = 0;
    int height = 0;
    // Row by row from the top, width times height entries; the steps below index it directly as y
    // * width + x.
    std::vector<std::array<float, 4>> px;
    // Says how px is encoded now. InSpace is where it is switched, together with the pixels, so
    // changing it alone would mislabel them.
    bool linear = false;
    // Set by FilterRun for the source and for each step's result, and read by Tile as the period
    // of its pattern.
    FilterRect area;  // the subregion of user space it was made over

    // Starts fully transparent. The width is widened to size_t before the product, so a large
    // canvas does not overflow an int.
    Picture(int w, int h, bool inLinear)
        : width(w)
        , height(h)
        , px(static_cast<std::size_t>(w) * h, {0, 0, 0, 0})
        , linear(inLinear)
    { }
    // Does no range check: callers keep x and y inside the picture.
    std::array<float, 4>& At(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
};

// Gives nullopt both for an absent attribute and for one that does not read as a finite number, so
// callers apply one default to both. A percentage keeps its written value: "50%" gives 50 with the
// flag set, and Resolve divides by 100 later.
std::optional<Coordinate> ReadCoordinate(const CZM_SvgElement& e, std::string_view name)
{
    const std::string* text = e.Find(name);
    if (text == nullptr)
        return std::nullopt;
    std::string_view v = Trim(*text);
    const bool percent = v.ends_with('%');
    if (percent)
        v.remove_suffix(1);
    else if (v.ends_with("px"))
        v.remove_suffix(2);
    const auto number = ParseNumber(v);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return Coordinate {*number, percent};
}

// Splits at commas and white space, and a run of separators yields empty words that are skipped,
// so "1, 2" gives two numbers. One unreadable word empties the whole list, which lets callers that
// check the count reject it instead of working from a shifted list.
std::vector<double> NumberList(const std::string& text)
{
    std::vector<double> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(" ,\t\r\n", at);
        // For the last word end is npos, and substr cuts the oversized count down to what is left
        // of the text.
        const std::string_view word = std::string_view(text).substr(at, end - at);
        if (!word.empty()) {
            const auto number = ParseNumber(word);
            if (!number)
                return {};
            out.push_back(*number);
        }
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

/// The one or two numbers of an attribute ("2" or "2 3"), the second the first when absent.
std::array<double, 2> NumberPair(const CZM_SvgElement& e, std::string_view name, double fallback)
{
    const std::string* text = e.Find(name);
    const std::vector<double> numbers = text ? NumberList(*text) : std::vector<double> {};
    // Three numbers or more count as an error and give the fallback, just as an absent or
    // unreadable attribute does.
    if (numbers.empty() || numbers.size() > 2)
        return {fallback, fallback};
    // With a single number back() is that same number, so "2" gives {2, 2}.
    return {numbers[0], numbers.back()};
}

// An infinite or NaN value falls back too, so the arithmetic on parameters read this way starts
// from finite numbers as long as the fallback is one.
double NumberOr(const CZM_SvgElement& e, std::string_view name, double fallback)
{
    const std::string* text = e.Find(name);
    const auto number = text ? ParseNumber(Trim(*text)) : std::nullopt;
    return number && std::isfinite(*number) ? *number : fallback;
}

// The numeric defaults make each curve the identity: slope 1 with intercept 0, and amplitude 1
// with exponent 1 and offset 0. The type is kept as text, and Transferred passes a value through
// when it does not know the name.
CZM_SvgFilter::Transfer ReadTransfer(const CZM_SvgElement& e)
{
    CZM_SvgFilter::Transfer t;
    if (const std::string* type = e.Find("type"))
        t.type = std::string(Trim(*type));
    if (const std::string* table = e.Find("tableValues"))
        t.table = NumberList(*table);
    t.slope = NumberOr(e, "slope", 1.0);
    t.intercept = NumberOr(e, "intercept", 0.0);
    t.amplitude = NumberOr(e, "amplitude", 1.0);
    t.exponent = NumberOr(e, "exponent", 1.0);
    t.offset = NumberOr(e, "offset", 0.0);
    return t;
}

/// The light source among the primitive's children; false for none.
/// How feComposite lays its first input over its second.
enum class CompositeOperator { Over, In, Out, Atop, Xor, Lighter, Arithmetic };

// Called twice for a composite: ReadPrimitive uses it to replace an unknown name by "over", and
// Step uses it to get the value to switch on.
std::optional<CompositeOperator> CompositeOperatorNamed(std::string_view name)
{
    static constexpr std::pair<std::string_view, CompositeOperator> kOperators[] = {
        {"over", CompositeOperator::Over},       {"in", CompositeOperator::In},
        {"out", CompositeOperator::Out},         {"atop", CompositeOperator::Atop},
        {"xor", CompositeOperator::Xor},         {"arithmetic", CompositeOperator::Arithmetic},
        {"lighter", CompositeOperator::Lighter},
    };
    for (const auto& [known, op] : kOperators) {
        if (name == known)
            return op;
    }
    return std::nullopt;
}

// Takes the first light among the children and ignores later ones. A false result makes
// ReadPrimitive fail, and Read then refuses the whole filter.
bool ReadLight(const CZM_SvgElement& e, CZM_SvgFilter::Light& light)
{
    using Type = CZM_SvgFilter::Light::Type;
    for (const auto& node : e.children) {
        const CZM_SvgElement& l = *node;
        if (l.name == "feDistantLight") {
            light.type = Type::Distant;
            light.azimuth = NumberOr(l, "azimuth", 0.0);
            light.elevation = NumberOr(l, "elevation", 0.0);
        } else if (l.name == "fePointLight" || l.name == "feSpotLight") {
            // A point light fills the target and exponent as well; Lighting uses them for the
            // strength of a spot light only.
            light.type = l.name == "fePointLight" ? Type::Point : Type::Spot;
            light.x = NumberOr(l, "x", 0.0);
            light.y = NumberOr(l, "y", 0.0);
            light.z = NumberOr(l, "z", 0.0);
            light.toX = NumberOr(l, "pointsAtX", 0.0);
            light.toY = NumberOr(l, "pointsAtY", 0.0);
            light.toZ = NumberOr(l, "pointsAtZ", 0.0);
            light.exponent = NumberOr(l, "specularExponent", 1.0);
            // The cone is set only when the attribute is there, so Lighting can tell "no limit"
            // from a limit of 90 degrees. An attribute that is present but unreadable gives 90.
            if (l.Find("limitingConeAngle"))
                light.cone = NumberOr(l, "limitingConeAngle", 90.0);
        } else {
            continue;
        }
        return true;
    }
    return false;
}

/// feConvolveMatrix's order and kernel; false for one in error. Kernels past kMaxKernel cells
/// are not run: each cell costs a pass over the picture.
bool ReadConvolution(const CZM_SvgElement& e, Primitive& p)
{
    // Counted in cells, so 9 by 9 is just accepted and 10 by 9 is not.
    constexpr double kMaxKernel = 81;
    const auto order = NumberPair(e, "order", 3.0);
    // The test runs on the doubles, before the casts below, so a huge order is turned away without
    // overflowing an int. Writing it as a negated comparison rejects NaN as well.
    if (!(order[0] >= 1 && order[1] >= 1) || order[0] != std::floor(order[0])
        || order[1] != std::floor(order[1]) || order[0] * order[1] > kMaxKernel)
        return false;
    p.order[0] = static_cast<int>(order[0]);
    p.order[1] = static_cast<int>(order[1]);
    const std::string* kernel = e.Find("kernelMatrix");
    p.values = kernel ? NumberList(*kernel) : std::vector<double> {};
    // Also catches a missing kernel and one NumberList gave up on: both are empty here, while the
    // order asks for at least one cell.
    if (p.values.size() != static_cast<std::size_t>(p.order[0] * p.order[1]))
        return false;
    double sum = 0;
    for (const double v : p.values)
        sum += v;
    // A divisor of zero is treated as an absent one.
    const double divisor = NumberOr(e, "divisor", 0.0);
    // Without a divisor the kernel is normalised by its sum, so nine ones divide by 9. An edge
    // kernel of eight cells of -1 around an 8 sums to 0 and divides by 1, which keeps Convolved
    // from dividing by zero.
    p.numbers[0] = divisor != 0.0 ? divisor : sum != 0.0 ? sum : 1.0;
    p.numbers[1] = NumberOr(e, "bias", 0.0);
    // The default target is the middle cell, rounded up for even orders: an order of 3 gives 1, an
    // order of 4 gives 2.
    p.numbers[2] = NumberOr(e, "targetX", std::floor(p.order[0] / 2.0));
    p.numbers[3] = NumberOr(e, "targetY", std::floor(p.order[1] / 2.0));
    // The target has to be a cell of the kernel; one outside it puts the primitive in error.
    if (!(p.numbers[2] >= 0 && p.numbers[2] < p.order[0] && p.numbers[3] >= 0 && p.numbers[3] < p.order[1]))
        return false;
    const std::string* edge = e.Find("edgeMode");
    // Kept as text. Convolved tests for "wrap" and "none" and treats any other word as
    // "duplicate".
    p.mode = edge ? std::string(Trim(*edge)) : std::string("duplicate");
    const std::string* preserve = e.Find("preserveAlpha");
    p.flag = preserve && Trim(*preserve) == "true";
    return true;
}

/// Reads one primitive; false for one this reader does not build or that is in error.
bool ReadPrimitive(const CZM_SvgElement& e, const CZM_SvgComputedStyle& style, Primitive& p)
{
    // The fallback stands in for an absent attribute, not for an empty one, which comes back as an
    // empty string.
    auto text = [&](std::string_view name, std::string_view fallback) {
        const std::string* v = e.Find(name);
        return v ? std::string(Trim(*v)) : std::string(fallback);
    };
    // An empty input name stands for the previous step's result. Run stores no result under an
    // empty name, so Input finds none and falls through to the latest picture.
    p.in = text("in", "");
    p.in2 = text("in2", "");
    p.result = text("result", "");
    // The colour space the step works in and delivers its result in; Input converts what the step
    // reads to match.
    p.linear = !style.filtersInSrgb;
    // Sides left unset take the filter region's value in Subregion, each on its own. Run also
    // skips the clipping of a step that sets none of the four.
    p.x = ReadCoordinate(e, "x");
    p.y = ReadCoordinate(e, "y");
    p.width = ReadCoordinate(e, "width");
    p.height = ReadCoordinate(e, "height");
    // Opacity is folded into the colour's alpha here, so the steps that paint with the flood have
    // one alpha to consider.
    p.flood = {style.floodColor.rgb, style.floodColor.alpha * style.floodOpacity};
    p.lighting = style.lightingColor;
    if (e.name == "feGaussianBlur" || e.name == "feDropShadow") {
        p.kind = e.name == "feGaussianBlur" ? Kind::Blur : Kind::DropShadow;
        // Blur and shadow share one layout: slots 0 and 1 hold the deviations, 2 and 3 the shift.
        // feOffset puts its shift in the same two slots. A drop shadow without attributes gets 2
        // for all four values, a blur gets 0.
        const auto deviation = NumberPair(e, "stdDeviation", e.name == "feDropShadow" ? 2.0 : 0.0);
        p.numbers[0] = deviation[0];
        p.numbers[1] = deviation[1];
        p.numbers[2] = NumberOr(e, "dx", e.name == "feDropShadow" ? 2.0 : 0.0);
        p.numbers[3] = NumberOr(e, "dy", e.name == "feDropShadow" ? 2.0 : 0.0);
    } else if (e.name == "feOffset") {
        p.kind = Kind::Offset;
        p.numbers[2] = NumberOr(e, "dx", 0.0);
        p.numbers[3] = NumberOr(e, "dy", 0.0);
    } else if (e.name == "feFlood") {
        p.kind = Kind::Flood;
    } else if (e.name == "feComposite") {
        p.kind = Kind::Composite;
        p.mode = text("operator", "over");
        // Reads k1 to k4 into slots 0 to 3; Composite receives this array as its k.
        for (int i = 0; i < 4; ++i)
            p.numbers[i] = NumberOr(e, std::string("k") + static_cast<char>('1' + i), 0.0);
        // An unknown operator is replaced, and the filter carries on. An unknown blend mode
        // further down refuses the filter instead.
        if (!CompositeOperatorNamed(p.mode))
            p.mode = "over";
    } else if (e.name == "feMerge") {
        p.kind = Kind::Merge;
        // Document order is kept because Step lays each input over those before it. A node without
        // an input name adds an empty one, which means the previous result.
        for (const auto& node : e.children) {
            if (node->name == "feMergeNode")
                p.merged.push_back(node->Find("in") ? std::string(Trim(*node->Find("in"))) : std::string());
        }
    } else if (e.name == "feColorMatrix") {
        p.kind = Kind::ColorMatrix;
        p.mode = text("type", "matrix");
        // The count is not checked here: ColorMatrixOf decides by the type how many values it
        // needs.
        if (const std::string* values = e.Find("values"))
            p.values = NumberList(*values);
    } else if (e.name == "feComponentTransfer") {
        p.kind = Kind::ComponentTransfer;
        static constexpr std::string_view kChannels[] = {"feFuncR", "feFuncG", "feFuncB", "feFuncA"};
        for (const auto& node : e.children) {
            // The position in kChannels is also the channel's index in a pixel, red to alpha. A
            // function given twice for one channel keeps the later one, and children with other
            // names are skipped.
            const auto* at = std::find(std::begin(kChannels), std::end(kChannels), node->name);
            if (at != std::end(kChannels))
                p.transfer[static_cast<std::size_t>(at - std::begin(kChannels))] = ReadTransfer(*node);
        }
    } else if (e.name == "feBlend") {
        p.kind = Kind::Blend;
        // A mode as style sheets write it, and no other spelling.
        const std::string mode = text("mode", "normal");
        const std::optional<CZM_BlendMode> named = BlendModeNamed(mode);
        // Comparing the mode's own name with the text turns away any looser spelling the lookup
        // may accept.
        if (!named || BlendModeName(*named) != mode)
            return false;
        p.blend = *named;
    } else if (e.name == "feMorphology") {
        p.kind = Kind::Morphology;
        // Morphology compares this with "dilate"; any other word erodes.
        p.mode = text("operator", "erode");
        const auto radius = NumberPair(e, "radius", 0.0);
        p.numbers[0] = radius[0];
        p.numbers[1] = radius[1];
    } else if (e.name == "feConvolveMatrix") {
        p.kind = Kind::ConvolveMatrix;
        return ReadConvolution(e, p);
    } else if (e.name == "feTile") {
        p.kind = Kind::Tile;
    } else if (e.name == "feTurbulence") {
        p.kind = Kind::Turbulence;
        const auto frequency = NumberPair(e, "baseFrequency", 0.0);
        // A negative frequency is an error and refuses the whole filter; zero is allowed, and fit
        // later leaves it alone.
        if (frequency[0] < 0 || frequency[1] < 0)
            return false;
        p.numbers[0] = frequency[0];
        p.numbers[1] = frequency[1];
        // Kept as the number that was read. Noise clamps it before turning it into a count.
        p.numbers[2] = NumberOr(e, "numOctaves", 1.0);
        p.numbers[3] = NumberOr(e, "seed", 0.0);
        p.mode = text("type", "turbulence");
        // Any value other than "stitch" leaves the noise unstitched.
        p.flag = text("stitchTiles", "noStitch") == "stitch";
    } else if (e.name == "feDiffuseLighting" || e.name == "feSpecularLighting") {
        const bool diffuse = e.name == "feDiffuseLighting";
        p.kind = diffuse ? Kind::DiffuseLighting : Kind::SpecularLighting;
        // Slot 0 holds the surface scale, slot 1 the constant of the kind of light, slot 2 the
        // exponent, which Lighting uses for specular light only.
        p.numbers[0] = NumberOr(e, "surfaceScale", 1.0);
        p.numbers[1] = NumberOr(e, diffuse ? "diffuseConstant" : "specularConstant", 1.0);
        p.numbers[2] = NumberOr(e, "specularExponent", 1.0);
        // The exponent's range of 1 to 128 is enforced for specular light alone. A diffuse light
        // with a stray exponent is still accepted.
        if (p.numbers[1] < 0 || (!diffuse && !(p.numbers[2] >= 1 && p.numbers[2] <= 128)))
            return false;
        return ReadLight(e, p.light);
    } else if (e.name == "feImage") {
        p.kind = Kind::Image;
        p.href = text("href", "");
        p.aspect = text("preserveAspectRatio", "");
    } else if (e.name == "feDisplacementMap") {
        p.kind = Kind::DisplacementMap;
        p.numbers[0] = NumberOr(e, "scale", 0.0);
        p.mode = text("xChannelSelector", "A").substr(0, 1) + text("yChannelSelector", "A").substr(0, 1);
    } else {
        // An unknown element is not skipped: Read gives up the filter, since later steps may
        // depend on the missing result.
        return false;
    }
    return true;
}

// ---- Colour spaces

float ToLinear(float c)
{
    // The sRGB curve for a straight (not premultiplied) value, with its linear stretch near black.
    // For example 0.5 becomes about 0.214.
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float FromLinear(float c)
{
    // The inverse of ToLinear, so about 0.214 returns to 0.5. It too expects a straight value.
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

/// The picture in linear light or in sRGB, as asked.
Picture InSpace(Picture picture, bool linear)
{
    // Most calls may end here, and the picture is handed through without touching a pixel.
    if (picture.linear == linear)
        return picture;
    for (auto& p : picture.px) {
        // A transparent pixel has no colour to convert, and dividing by its alpha would fail.
        if (p[3] <= 0.0f)
            continue;
        for (int c = 0; c < 3; ++c) {
            // The curve is not linear, so it has to see the colour without its alpha. A stored
            // 0.25 at alpha 0.5 is a straight 0.5, becomes 0.214 in linear light and is stored as
            // 0.107; converting 0.25 directly would give a different shade.
            const float straight = std::clamp(p[c] / p[3], 0.0f, 1.0f);
            p[c] = (linear ? ToLinear(straight) : FromLinear(straight)) * p[3];
        }
    }
    picture.linear = linear;
    return picture;
}

// ---- Primitives

/// Calls `pass(line, out)` for each row (or column) of the picture: `line` a copy of its pixels,
/// `out(i)` the pixel it writes.
template <typename Pass> void ForEachLine(Picture& picture, bool rows, Pass pass)
{
    const int length = rows ? picture.width : picture.height;
    const int lines = rows ? picture.height : picture.width;
    // One buffer serves all lines. Because it holds a copy, a pass can overwrite the picture while
    // still reading the old values of the pixels behind it.
    std::vector<std::array<float, 4>> line(static_cast<std::size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto out = [&](int i) -> std::array<float, 4>& { return rows ? picture.At(i, l) : picture.At(l, i); };
        for (int i = 0; i < length; ++i)
            line[i] = out(i);
        pass(line, out);
    }
}

/// One pass of a box `size` wide along rows (or columns), reaching `before` pixels back.
void BoxPass(Picture& picture, bool rows, int size, int before)
{
    // Keeps a running sum as the window slides, so the cost per pixel is the same for any box
    // size.
    ForEachLine(picture, rows, [&](const std::vector<std::array<float, 4>>& line, auto out) {
        const int length = static_cast<int>(line.size());
        std::array<double, 4> sum {0, 0, 0, 0};
        // Positions outside the line add nothing, so the surroundings count as transparent. The
        // same test guards both ends, and what enters the sum is what later leaves it.
        auto add = [&](int j, double sign) {
            if (j >= 0 && j < length)
                for (int c = 0; c < 4; ++c)
                    sum[c] += sign * line[j][c];
        };
        // The window of output i covers i - before .. i - before + size - 1.
        for (int j = -before; j < size - before - 1; ++j)
            add(j, 1.0);
        // The loop above has summed the first window without its last pixel. With a size of 5
        // reaching 2 back it added -2 to 1, and i = 0 now adds 2. The pixel at i - before leaves
        // after the write, ready for the next i.
        for (int i = 0; i < length; ++i) {
            add(i - before + size - 1, 1.0);
            // Divides by the full size at the borders too, so the picture fades towards
            // transparent there.
            for (int c = 0; c < 4; ++c)
                out(i)[c] = static_cast<float>(sum[c] / size);
            add(i - before, -1.0);
        }
    });
}

/// A true Gaussian along rows or columns, for deviations too small for three boxes.
void KernelPass(Picture& picture, bool rows, double deviation)
{
    // Three deviations to each side, so 1.5 gives a radius of 5 and 11 weights. BlurAxis calls
    // this with a deviation above zero only, which the division below relies on.
    const int radius = static_cast<int>(std::ceil(deviation * 3.0));
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    // The sum of the weights replaces the usual constant factor, so a flat area keeps its value
    // despite the cut-off tails.
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += weights[i + radius] = std::exp(-(i * i) / (2.0 * deviation * deviation));
    ForEachLine(picture, rows, [&](const std::vector<std::array<float, 4>>& line, auto out) {
        const int length = static_cast<int>(line.size());
        for (int i = 0; i < length; ++i) {
            std::array<double, 4> sum {0, 0, 0, 0};
            // The loop is cut to the line while the division still uses the full total: pixels
            // beyond the border count as transparent, as in BoxPass.
            for (int j = std::max(0, i - radius); j <= std::min(length - 1, i + radius); ++j)
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[j][c] * weights[j - i + radius];
            for (int c = 0; c < 4; ++c)
                out(i)[c] = static_cast<float>(sum[c] / total);
        }
    });
}

/// The blur of one axis by a deviation in pixels: three boxes from two pixels up, as viewers
/// approximate it, a kernel below.
void BlurAxis(Picture& picture, bool rows, double deviation)
{
    // Catches NaN along with zero and negative deviations.
    if (!(deviation > 0.0))
        return;
    // Past the picture's own length a blur only spreads it thinner: that much is as good.
    deviation = std::min(deviation, static_cast<double>(std::max(picture.width, picture.height)));
    if (deviation < 2.0) {
        KernelPass(picture, rows, deviation);
        return;
    }
    // The box width whose three passes come near the Gaussian: a deviation of 2 gives 4, and 2.5
    // gives 5. The cap above keeps the product within an int.
    const int d
        = static_cast<int>(std::floor(deviation * 3.0 * std::sqrt(2.0 * std::numbers::pi) / 4.0 + 0.5));
    // An odd box has a middle pixel, so d / 2 on each side is centred and the three passes are
    // alike.
    if (d % 2 == 1) {
        for (int i = 0; i < 3; ++i)
            BoxPass(picture, rows, d, d / 2);
    } else {
        // An even box cannot be centred. With d = 4 the first covers i - 2 to i + 1 and the second
        // i - 1 to i + 2, so their half-pixel shifts cancel; the third, 5 wide, is centred.
        // Changing one reach alone would move the whole blur sideways.
        BoxPass(picture, rows, d, d / 2);
        BoxPass(picture, rows, d, d / 2 - 1);
        BoxPass(picture, rows, d + 1, d / 2);
    }
}

// Positive shifts move the content right and down. Pixels with no source stay transparent, and the
// area is not carried over because Run sets it on a step's result.
Picture Shifted(const Picture& in, int dx, int dy)
{
    Picture out(in.width, in.height, in.linear);
    for (int y = 0; y < in.height; ++y) {
        const int sy = y - dy;
        if (sy < 0 || sy >= in.height)
            continue;
        for (int x = 0; x < in.width; ++x) {
            const int sx = x - dx;
            if (sx >= 0 && sx < in.width)
                out.At(x, y) = in.px[static_cast<std::size_t>(sy) * in.width + sx];
        }
    }
    return out;
}

std::array<float, 4> Premultiplied(const CZM_SvgColor& color, bool linear)
{
    std::array<float, 4> p {};
    const float alpha = static_cast<float>(std::clamp(color.alpha, 0.0, 1.0));
    for (int c = 0; c < 3; ++c) {
        // Red sits in the highest of the three bytes, so the shifts are 16, 8 and 0. The curve is
        // applied before alpha, as it holds for straight values.
        const float v = static_cast<float>((color.rgb >> (16 - 8 * c)) & 0xFF) / 255.0f;
        p[c] = (linear ? ToLinear(v) : v) * alpha;
    }
    p[3] = alpha;
    return p;
}

std::array<float, 4> Over(const std::array<float, 4>& top, const std::array<float, 4>& below)
{
    std::array<float, 4> out {};
    for (int c = 0; c < 4; ++c)
        out[c] = top[c] + below[c] * (1.0f - top[3]);
    return out;
}

std::array<float, 4> Composite(CompositeOperator op, const double (&k)[4], const std::array<float, 4>& a,
                               const std::array<float, 4>& b)
{
    std::array<float, 4> out {};
    // Both alphas are taken once. The loop runs over alpha as well as colour, so each operator
    // defines its own coverage by the same formula.
    const float aa = a[3];
    const float ab = b[3];
    for (int c = 0; c < 4; ++c) {
        switch (op) {
        case CompositeOperator::In:
            out[c] = a[c] * ab;
            break;
        case CompositeOperator::Out:
            out[c] = a[c] * (1 - ab);
            break;
        case CompositeOperator::Atop:
            out[c] = a[c] * ab + b[c] * (1 - aa);
            break;
        case CompositeOperator::Xor:
            out[c] = a[c] * (1 - ab) + b[c] * (1 - aa);
            break;
        case CompositeOperator::Lighter:
            out[c] = std::min(1.0f, a[c] + b[c]);
            break;
        case CompositeOperator::Arithmetic:
            out[c] = std::clamp(static_cast<float>(k[0] * a[c] * b[c] + k[1] * a[c] + k[2] * b[c] + k[3]),
                                0.0f, 1.0f);
            break;
        case CompositeOperator::Over:
            out[c] = a[c] + b[c] * (1 - aa);
            break;
        }
    }
    // The arithmetic operator can break the premultiplied form. With k2 = 1 and k3 = -1, an opaque
    // input of colour 0.8 over black at alpha 0.5 gives colour 0.8 at alpha 0.5, which is cut to
    // 0.5 here. It has to follow the loop above, since alpha is computed last.
    for (int c = 0; c < 3; ++c)
        out[c] = std::min(out[c], out[3]);  // premultiplied colour never exceeds its alpha
    return out;
}

/// The separable mix of straight colours: `s` the primitive's `in`, `b` what lies beneath.
float Mix(CZM_BlendMode mode, float s, float b)
{
    // Multiplies by twice the top below one half and screens above it; both branches give the
    // lower colour at exactly 0.5. Overlay is the same function with its arguments swapped.
    auto hardLight = [](float top, float below) {
        return top <= 0.5f ? below * 2 * top : below + (2 * top - 1) - below * (2 * top - 1);
    };
    switch (mode) {
    case CZM_BlendMode::Multiply:
        return s * b;
    case CZM_BlendMode::Screen:
        return s + b - s * b;
    case CZM_BlendMode::Darken:
        return std::min(s, b);
    case CZM_BlendMode::Lighten:
        return std::max(s, b);
    case CZM_BlendMode::Difference:
        return std::fabs(s - b);
    case CZM_BlendMode::Exclusion:
        return s + b - 2 * s * b;
    case CZM_BlendMode::HardLight:
        return hardLight(s, b);
    case CZM_BlendMode::Overlay:
        return hardLight(b, s);
    case CZM_BlendMode::ColorDodge:
        // The order of the tests matters: black beneath stays black even under a full source, and
        // the second test keeps 1 - s from being a zero divisor.
        return b <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0f, b / (1 - s));
    case CZM_BlendMode::ColorBurn:
        // The mirror of the dodge: white beneath stays white first, and only then does a source of
        // 0 give black, before the division by s.
        return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / s);
    case CZM_BlendMode::SoftLight: {
        if (s <= 0.5f)
            return b - (1 - 2 * s) * b * (1 - b);
        // The two curves meet at 0.25, where both give 0.5, so there is no step between them.
        const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return b + (2 * s - 1) * (d - b);
    }
    default:
        // The non-separable modes do not get this far from Blend, which asks MixWhole first.
        return s;  // normal
    }
}

using Rgb = std::array<float, 3>;

// The weights add up to 1, so adding one amount to all three channels changes the luminosity by
// that amount. WithLum depends on this.
float Lum(const Rgb& c)
{
    return 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2];
}

Rgb WithLum(Rgb c, float lum)
{
    const float d = lum - Lum(c);
    for (float& v : c)
        v += d;
    // Brought back within 0..1 about its own luminosity.
    const float l = Lum(c);
    // The extremes and the luminosity are taken once, before the channels change. The lowest
    // channel then lands on 0 and the highest on 1, while the others move towards the luminosity
    // in proportion and the hue holds.
    const float low = std::min({c[0], c[1], c[2]});
    const float high = std::max({c[0], c[1], c[2]});
    for (float& v : c) {
        if (low < 0)
            v = l + (v - l) * l / (l - low);
        if (high > 1)
            v = l + (v - l) * (1 - l) / (high - l);
    }
    return c;
}

float Sat(const Rgb& c)
{
    return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]});
}

// Stretches the channels so the lowest is 0 and the highest is the wanted saturation. For (0.2,
// 0.5, 0.8) and a saturation of 0.3 the result is (0, 0.15, 0.3). The luminosity is not kept, so
// MixWhole passes the result through WithLum.
Rgb WithSat(const Rgb& c, float sat)
{
    std::array<int, 3> order {0, 1, 2};  // lowest, middle, highest
    std::sort(order.begin(), order.end(), [&](int i, int j) { return c[i] < c[j]; });
    Rgb out {};
    const float range = c[order[2]] - c[order[0]];
    // A grey has no spread to scale: it stays at zero, and WithLum gives it its brightness back.
    if (range > 0) {
        out[order[1]] = (c[order[1]] - c[order[0]]) * sat / range;
        out[order[2]] = sat;
    }
    return out;
}

/// The non-separable mixes of straight colours, which trade hue, saturation and luminosity.
std::optional<Rgb> MixWhole(CZM_BlendMode mode, const Rgb& s, const Rgb& b)
{
    // The source is s and the backdrop b. An empty result is not an error: it tells Blend that the
    // mode works channel by channel.
    switch (mode) {
    case CZM_BlendMode::Hue:
        return WithLum(WithSat(s, Sat(b)), Lum(b));
    case CZM_BlendMode::Saturation:
        return WithLum(WithSat(b, Sat(s)), Lum(b));
    case CZM_BlendMode::Color:
        return WithLum(s, Lum(b));
    case CZM_BlendMode::Luminosity:
        return WithLum(b, Lum(s));
    default:
        return std::nullopt;
    }
}

std::array<float, 4> Blend(CZM_BlendMode mode, const std::array<float, 4>& s, const std::array<float, 4>& b)
{
    std::array<float, 4> out {};
    const float as = s[3];
    const float ab = b[3];
    out[3] = as + ab - as * ab;
    Rgb cs {};
    Rgb cb {};
    for (int c = 0; c < 3; ++c) {
        // The mixing formulas take straight colours; a transparent pixel counts as black, and its
        // alpha of 0 removes it from the sum below.
        cs[c] = as > 0 ? s[c] / as : 0;
        cb[c] = ab > 0 ? b[c] / ab : 0;
    }
    // Worked out once per pixel, because these modes need the three channels together.
    const std::optional<Rgb> whole = MixWhole(mode, cs, cb);
    for (int c = 0; c < 3; ++c) {
        const float mixed = whole ? (*whole)[c] : Mix(mode, cs[c], cb[c]);
        // Adds three shares: source where there is no backdrop, backdrop where there is no source,
        // and the mix where both cover. In normal mode the mix is the source colour and the sum
        // becomes plain source-over. The upper bound keeps colour within the new alpha.
        out[c] = std::clamp((1 - ab) * s[c] + (1 - as) * b[c] + as * ab * mixed, 0.0f, out[3]);
    }
    return out;
}

/// The colour matrix's 4 × 5 values for its type; nullopt keeps the colours (a matrix of the
/// wrong length).
std::optional<std::array<double, 20>> ColorMatrixOf(const Primitive& p)
{
    // Begins as the identity. There are four rows, red to alpha, each with four factors and a
    // constant.
    std::array<double, 20> m {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    if (p.mode == "saturate") {
        // A missing value means 1, which gives the identity because 0.213 + 0.787 is 1. At 0 the
        // three colour rows are equal and the picture turns grey.
        const double s = p.values.empty() ? 1.0 : p.values[0];
        m = {0.213 + 0.787 * s,
             0.715 - 0.715 * s,
             0.072 - 0.072 * s,
             0,
             0,
             0.213 - 0.213 * s,
             0.715 + 0.285 * s,
             0.072 - 0.072 * s,
             0,
             0,
             0.213 - 0.213 * s,
             0.715 - 0.715 * s,
             0.072 + 0.928 * s,
             0,
             0,
             0,
             0,
             0,
             1,
             0};
    } else if (p.mode == "hueRotate") {
        // The angle is in degrees. The factors of each colour row add up to 1 at any angle,
        // because the cosine and sine parts each cancel, so greys keep their value.
        const double a = (p.values.empty() ? 0.0 : p.values[0]) * std::numbers::pi / 180.0;
        const double cs = std::cos(a);
        const double sn = std::sin(a);
        m = {0.213 + cs * 0.787 - sn * 0.213,
             0.715 - cs * 0.715 - sn * 0.715,
             0.072 - cs * 0.072 + sn * 0.928,
             0,
             0,
             0.213 - cs * 0.213 + sn * 0.143,
             0.715 + cs * 0.285 + sn * 0.140,
             0.072 - cs * 0.072 - sn * 0.283,
             0,
             0,
             0.213 - cs * 0.213 - sn * 0.787,
             0.715 - cs * 0.715 + sn * 0.715,
             0.072 + cs * 0.928 + sn * 0.072,
             0,
             0,
             0,
             0,
             0,
             1,
             0};
    } else if (p.mode == "luminanceToAlpha") {
        // The colour rows are zero, leaving black whose alpha is the luminance of the input.
        m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125, 0.7154, 0.0721, 0, 0};
    } else if (p.values.size() == 20) {
        // Reached for "matrix" and for any unknown type, given exactly 20 values.
        std::copy(p.values.begin(), p.values.end(), m.begin());
    } else {
        // Step then passes its input on unchanged.
        return std::nullopt;
    }
    return m;
}

void ApplyColorMatrix(Picture& picture, const std::array<double, 20>& m)
{
    for (auto& p : picture.px) {
        const double a = p[3];
        // The matrix is meant for straight colours. A transparent pixel enters as zeros, yet the
        // constants can still make it visible.
        double straight[4] = {a > 0 ? p[0] / a : 0, a > 0 ? p[1] / a : 0, a > 0 ? p[2] / a : 0, a};
        double out[4];
        for (int r = 0; r < 4; ++r) {
            const double* row = &m[static_cast<std::size_t>(r) * 5];
            out[r] = std::clamp(row[0] * straight[0] + row[1] * straight[1] + row[2] * straight[2]
                                    + row[3] * straight[3] + row[4],
                                0.0, 1.0);
        }
        // Multiplies by the new alpha, not the old, so the pixel is premultiplied again in its
        // final form.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<float>(out[c] * out[3]);
        p[3] = static_cast<float>(out[3]);
    }
}

double Transferred(const CZM_SvgFilter::Transfer& t, double c)
{
    const std::size_t n = t.table.size();
    if ((t.type == "table" || t.type == "discrete") && n > 0) {
        // The range is cut into n equal steps: with two values, 0.49 takes the first and 0.5 the
        // second. At c = 1 the floor is n itself, and the minimum brings it back to the last
        // value.
        if (t.type == "discrete")
            return t.table[std::min(n - 1, static_cast<std::size_t>(std::floor(c * n)))];
        // A single value has no interval, and n - 2 below would wrap round as an unsigned number.
        if (n == 1)
            return t.table[0];
        const double at = c * (n - 1);
        // Interpolates between neighbours: with three values, 0.75 lies at 1.5, halfway between
        // the second and third. At c = 1 the index is held at n - 2 and the fraction becomes 1,
        // which gives the last value without reading past it.
        const std::size_t k = std::min(n - 2, static_cast<std::size_t>(std::floor(at)));
        return t.table[k] + (at - k) * (t.table[k + 1] - t.table[k]);
    }
    if (t.type == "linear")
        return t.slope * c + t.intercept;
    if (t.type == "gamma")
        return t.amplitude * std::pow(c, t.exponent) + t.offset;
    return c;  // identity, or a table of no values
}

void ApplyTransfer(Picture& picture, const std::array<CZM_SvgFilter::Transfer, 4>& transfer)
{
    for (auto& p : picture.px) {
        // Kept aside because p[3] is overwritten at the end of the round while the straight
        // colours are taken from the old alpha.
        const float a = p[3];
        double out[4];
        for (int c = 0; c < 4; ++c) {
            const double straight = c == 3 ? a : a > 0 ? std::clamp(p[c] / a, 0.0f, 1.0f) : 0.0;
            // All four channels are worked out before any is stored, since colour is premultiplied
            // by the alpha the last round of this loop gives.
            out[c] = std::clamp(Transferred(transfer[c], straight), 0.0, 1.0);
        }
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<float>(out[c] * out[3]);
        p[3] = static_cast<float>(out[3]);
    }
}

/// The least (erode) or greatest (dilate) of each channel within `radius` pixels along rows or
/// columns: a window sliding over a queue of the values that may still win.
void MorphologyPass(Picture& picture, bool rows, int radius, bool dilate)
{
    ForEachLine(picture, rows, [&](const std::vector<std::array<float, 4>>& line, auto out) {
        const int length = static_cast<int>(line.size());
        // Holds indices into the line. An index enters once per channel, so the line's length is
        // room enough.
        std::vector<int> queue(static_cast<std::size_t>(length));
        for (int c = 0; c < 4; ++c) {
            // A tie counts as a win for the newer pixel, which stays in the window longer.
            auto beats
                = [&](int i, int j) { return dilate ? line[i][c] >= line[j][c] : line[i][c] <= line[j][c]; };
            int head = 0;
            int tail = 0;
            int next = 0;
            for (int i = 0; i < length; ++i) {
                // next carries on from one i to the next, so finding the window's right end costs
                // one pass over the line. Pixels beyond the border are left out of the window
                // instead of counting as transparent.
                for (; next <= std::min(length - 1, i + radius); ++next) {
                    // Drops older values the new one beats: they leave the window sooner and can
                    // no longer win. The queue stays ordered with the best at its head. Dilating
                    // 0.2, 0.9, 0.1 with radius 1, 0.9 drives out 0.2 at once and then wins for
                    // all three pixels.
                    while (tail > head && beats(next, queue[tail - 1]))
                        --tail;
                    queue[tail++] = next;
                }
                // The queue cannot run empty here: its last index is at least i, which lies inside
                // the window.
                while (queue[head] < i - radius)
                    ++head;
                out(i)[c] = line[queue[head]][c];
            }
        }
    });
}

// Writes to a separate picture, as each output pixel needs unchanged neighbours on all sides. The
// order, target and divisor were checked by ReadConvolution.
Picture Convolved(const Picture& in, const Primitive& p)
{
    Picture out(in.width, in.height, in.linear);
    const int columns = p.order[0];
    const int rows = p.order[1];
    const int targetX = static_cast<int>(p.numbers[2]);
    const int targetY = static_cast<int>(p.numbers[3]);
    const double divisor = p.numbers[0];
    const double bias = p.numbers[1];
    const bool keepAlpha = p.flag;
    auto sample = [&](int x, int y) -> std::array<float, 4> {
        if (p.mode == "wrap") {
            // The remainder of a negative number is negative in C++, so the width is added before
            // taking it again: -1 in a width of 10 becomes 9.
            x = ((x % in.width) + in.width) % in.width;
            y = ((y % in.height) + in.height) % in.height;
        } else if (p.mode == "none") {
            if (x < 0 || y < 0 || x >= in.width || y >= in.height)
                return {0, 0, 0, 0};
        } else {
            // The nearest edge pixel stands in for positions outside.
            x = std::clamp(x, 0, in.width - 1);
            y = std::clamp(y, 0, in.height - 1);
        }
        std::array<float, 4> v = in.px[static_cast<std::size_t>(y) * in.width + x];
        // When alpha is kept, the kernel weighs straight colours, and the result is multiplied by
        // the pixel's own alpha at the end.
        if (keepAlpha && v[3] > 0)
            for (int c = 0; c < 3; ++c)
                v[c] /= v[3];
        return v;
    };
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            std::array<double, 4> sum {0, 0, 0, 0};
            // Row and column 0 are the upper left of the window but take the last cell of the
            // kernel. For a 3 by 3 kernel with a centred target, the pixel up and to the left is
            // weighed by value 8, and the one down and to the right by value 0.
            for (int i = 0; i < rows; ++i) {
                for (int j = 0; j < columns; ++j) {
                    // The kernel is turned half round over the pixels it weighs.
                    const double k
                        = p.values[static_cast<std::size_t>(rows - 1 - i) * columns + (columns - 1 - j)];
                    // Empty cells are common in edge kernels, and skipping them saves the
                    // sampling.
                    if (k == 0)
                        continue;
                    const std::array<float, 4> v = sample(x - targetX + j, y - targetY + i);
                    for (int c = 0; c < 4; ++c)
                        sum[c] += v[c] * k;
                }
            }
            std::array<float, 4>& o = out.At(x, y);
            const float alpha = keepAlpha ? in.px[static_cast<std::size_t>(y) * in.width + x][3]
                                          : static_cast<float>(std::clamp(sum[3] / divisor + bias, 0.0, 1.0));
            o[3] = alpha;
            for (int c = 0; c < 3; ++c) {
                // A bias belongs to straight colour, so it is scaled by alpha when the sum is
                // premultiplied and used in full when it is not.
                const double v = sum[c] / divisor + bias * (keepAlpha ? 1.0 : alpha);
                o[c] = keepAlpha ? static_cast<float>(std::clamp(v, 0.0, 1.0)) * alpha
                                 : static_cast<float>(std::clamp(v, 0.0, static_cast<double>(alpha)));
            }
        }
    }
    return out;
}

/// The noise of feTurbulence: a lattice of gradients drawn from the seed by the standard's own
/// generator, so a drawing shows the same grain in every viewer.
class Turbulence {
public:
    explicit Turbulence(double seed)
    {
        // The seed is cut to a whole number and to a range that fits a 32-bit long before the
        // cast.
        long s = Setup(static_cast<long>(std::clamp(std::trunc(seed), -2.0e9, 2.0e9)));
        int i = 0;
        // The generator's state runs on through the four channels and then the shuffle. Changing
        // the order or the number of draws would change the grain.
        for (int k = 0; k < 4; ++k) {
            for (i = 0; i < kSize; ++i) {
                lattice_[i] = i;
                for (int j = 0; j < 2; ++j)
                    gradient_[k][i][j] = static_cast<double>(((s = Random(s)) % (2 * kSize)) - kSize) / kSize;
                const double length = std::hypot(gradient_[k][i][0], gradient_[k][i][1]);
                // Gradients are brought to length 1. One drawn as (0, 0) stays zero, because it
                // has no direction.
                if (length > 0) {
                    gradient_[k][i][0] /= length;
                    gradient_[k][i][1] /= length;
                }
            }
        }
        // Shuffles the lattice from slot 255 down to slot 1. It relies on i still being 256 from
        // the loop above.
        while (--i) {
            const int k = lattice_[i];
            const int j = static_cast<int>((s = Random(s)) % kSize);
            lattice_[i] = lattice_[j];
            lattice_[j] = k;
        }
        // Repeats the start of both tables behind their end, so that Noise can add a row number of
        // up to 255 to an entry of up to 255 without wrapping the index.
        for (i = 0; i < kSize + 2; ++i) {
            lattice_[kSize + i] = lattice_[i];
            for (int k = 0; k < 4; ++k)
                for (int j = 0; j < 2; ++j)
                    gradient_[k][kSize + i][j] = gradient_[k][i][j];
        }
    }

    /// The sums of the octaves of noise of each channel at a point already scaled by the base
    /// frequency; `fractal` sums the noise as it is, else its size.
    std::array<double, 4> Sum(double x, double y, int octaves, bool fractal) const
    {
        // Each octave has twice the frequency and half the weight of the one before. Signed sums
        // can be negative, and FilterRun::Noise shifts them for the fractal kind. With no octaves
        // the sum stays 0.
        std::array<double, 4> sum {};
        double ratio = 1;
        for (int octave = 0; octave < octaves; ++octave) {
            const std::array<double, 4> n = Noise(x, y);
            for (int c = 0; c < 4; ++c)
                sum[c] += (fractal ? n[c] : std::fabs(n[c])) / ratio;
            x *= 2;
            y *= 2;
            ratio *= 2;
        }
        return sum;
    }

private:
    // Added to coordinates so that moderately negative ones become positive before the cast, which
    // truncates towards zero. Thus -0.25 becomes 4095.75: cell 255 after masking, fraction 0.75.
    static constexpr int kPerlin = 0x1000;
    static constexpr int kSize = 0x100;
    static constexpr int kMask = 0xFF;
    static constexpr long kM = 2147483647;
    static constexpr long kA = 16807;
    static constexpr long kQ = 127773;  // kM / kA
    static constexpr long kR = 2836;  // kM % kA

    // Brings any seed into 1 to kM - 1, the range Random works in: 0 becomes 1 and -5 becomes 6. A
    // state of 0 would not leave 0 by multiplication.
    static long Setup(long seed)
    {
        if (seed <= 0)
            seed = -(seed % (kM - 1)) + 1;
        return std::min(seed, kM - 1);
    }
    static long Random(long seed)
    {
        // Computes kA * seed modulo kM without forming the full product. Both parts stay below kM,
        // so this fits a 32-bit long; a result of zero or less is brought back by adding kM once.
        // A seed of 1 gives 16807.
        long result = kA * (seed % kQ) - kR * (seed / kQ);
        return result <= 0 ? result + kM : result;
    }

    /// The noise of the four channels, red to alpha.
    std::array<double, 4> Noise(double x, double y) const
    {
        // Its slope is zero at 0 and at 1, so the noise joins smoothly from cell to cell.
        auto curve = [](double t) { return t * t * (3. - 2. * t); };
        auto lerp = [](double t, double a, double b) { return a + t * (b - a); };
        double t = x + kPerlin;
        // The mask repeats the pattern every 256 cells; the neighbour to the right is masked too,
        // so cell 255 borders on cell 0.
        const int bx0 = static_cast<int>(t) & kMask;
        const int bx1 = (bx0 + 1) & kMask;
        const double rx0 = t - static_cast<int>(t);
        const double rx1 = rx0 - 1.0;
        t = y + kPerlin;
        const int by0 = static_cast<int>(t) & kMask;
        const int by1 = (by0 + 1) & kMask;
        const double ry0 = t - static_cast<int>(t);
        const double ry1 = ry0 - 1.0;
        // The column picks an entry, and adding the row picks a second one, which numbers the
        // gradient for that corner. The index can reach 510, hence the repeated half of the table.
        const int i = lattice_[bx0];
        const int j = lattice_[bx1];
        const int b00 = lattice_[i + by0];
        const int b10 = lattice_[j + by0];
        const int b01 = lattice_[i + by1];
        const int b11 = lattice_[j + by1];
        const double sx = curve(rx0);
        const double sy = curve(ry0);
        std::array<double, 4> out {};
        // The channels share the corners but have separate gradients, so their noise differs.
        for (int channel = 0; channel < 4; ++channel) {
            const auto& g = gradient_[channel];
            // Each corner contributes its gradient times the offset from that corner, blended
            // along x and then along y. At a lattice point the offsets and both weights are 0, so
            // the noise is 0 there.
            const double a = lerp(sx, rx0 * g[b00][0] + ry0 * g[b00][1], rx1 * g[b10][0] + ry0 * g[b10][1]);
            const double b = lerp(sx, rx0 * g[b01][0] + ry1 * g[b01][1], rx1 * g[b11][0] + ry1 * g[b11][1]);
            out[channel] = lerp(sy, a, b);
        }
        return out;
    }

    // Twice the lattice plus two entries; the second half mirrors the first.
    int lattice_[2 * kSize + 2] = {};
    // Indexed by channel, lattice entry and axis.
    double gradient_[4][2 * kSize + 2][2] = {};
};

}  // namespace

std::optional<CZM_SvgFilter> CZM_SvgFilter::Read(std::span<const CZM_SvgElement* const> chain,
                                                 const StyleOf& styleOf)
{
    // The chain runs from the filter itself to its templates, so there must be at least the
    // filter.
    if (chain.empty())
        return std::nullopt;
    // What a filter leaves out it takes from the nearest of its templates that has it.
    auto attribute = [&](std::string_view name) -> const CZM_SvgElement* {
        // Looks for presence, not for a readable value: a malformed attribute on a nearer element
        // hides a good one further along, and the default then applies.
        for (const CZM_SvgElement* f : chain)
            if (f->Find(name))
                return f;
        // With the attribute nowhere in the chain, any element will do, since its own lookup fails
        // as well and the caller takes its default.
        return chain.front();
    };
    auto isUser = [&](std::string_view name, bool fallback) {
        const std::string* v = attribute(name)->Find(name);
        return v ? Trim(*v) == "userSpaceOnUse" : fallback;
    };
    CZM_SvgFilter f;
    // The two defaults differ: the region is measured in the element's box, the primitives in user
    // space.
    f.boxRegion_ = !isUser("filterUnits", false);
    f.boxPrimitives_ = !isUser("primitiveUnits", true);
    f.x_ = ReadCoordinate(*attribute("x"), "x").value_or(f.x_);
    f.y_ = ReadCoordinate(*attribute("y"), "y").value_or(f.y_);
    f.width_ = ReadCoordinate(*attribute("width"), "width").value_or(f.width_);
    f.height_ = ReadCoordinate(*attribute("height"), "height").value_or(f.height_);
    auto hasPrimitives = [](const CZM_SvgElement* e) {
        return std::any_of(e->children.begin(), e->children.end(),
                           [](const auto& child) { return child->name.starts_with("fe"); });
    };
    // Primitives are inherited as a block from the first element that has any; lists from several
    // templates are not merged.
    const auto withPrimitives = std::find_if(chain.begin(), chain.end(), hasPrimitives);
    // A filter without primitives is still a filter: its run ends in a transparent picture, so the
    // element disappears instead of showing unfiltered.
    if (withPrimitives == chain.end())
        return f;
    for (const auto& child : (*withPrimitives)->children) {
        if (!child->name.starts_with("fe"))
            continue;
        Primitive p;
        // One primitive that cannot be read, or one past the limit, refuses the filter as a whole.
        // Skipping it would let later steps pick up the wrong input.
        if (!ReadPrimitive(*child, styleOf(*child), p) || f.primitives_.size() == kMaxPrimitives)
            return std::nullopt;
        f.primitives_.push_back(std::move(p));
    }
    return f;
}

namespace {

/// An amount of a filter function: a number or a percentage, `fallback` when none is given;
/// nullopt for a negative one or one that is no number.
std::optional<double> Amount(std::string_view text, double fallback)
{
    // "50%" and "0.5" both give 0.5. Nothing is capped here, because some functions accept more
    // than 1.
    text = Trim(text);
    if (text.empty())
        return fallback;
    const bool percent = text.ends_with('%');
    if (percent)
        text.remove_suffix(1);
    const auto number = ParseNumber(text);
    if (!number || !std::isfinite(*number) || *number < 0)
        return std::nullopt;
    return percent ? *number / 100.0 : *number;
}

/// A length of a filter function in CSS pixels; nullopt for none.
std::optional<double> Length(std::string_view text)
{
    text = Trim(text);
    static constexpr std::pair<std::string_view, double> kUnits[]
        = {{"px", 1.0},  {"pt", 96.0 / 72.0}, {"pc", 16.0},
           {"in", 96.0}, {"cm", 96.0 / 2.54}, {"mm", 96.0 / 25.4}};
    // A number without a unit counts as pixels.
    double scale = 1.0;
    for (const auto& [unit, factor] : kUnits) {
        // The first matching suffix is cut off and its factor kept: "12pt" gives 12 times 96/72,
        // which is 16.
        if (text.ends_with(unit)) {
            text.remove_suffix(unit.size());
            scale = factor;
            break;
        }
    }
    const auto number = ParseNumber(text);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return *number * scale;
}

/// An angle in degrees; nullopt for none.
std::optional<double> Angle(std::string_view text)
{
    text = Trim(text);
    // Empty arguments and a bare 0 are accepted without a unit; any other number needs one, so
    // "45" ends in nullopt.
    if (text.empty() || text == "0")
        return 0.0;
    // "grad" has to stand before "rad", as text ending in the first also ends in the second.
    // "100grad" gives 90.
    static constexpr std::pair<std::string_view, double> kUnits[]
        = {{"deg", 1.0}, {"grad", 0.9}, {"rad", 180.0 / std::numbers::pi}, {"turn", 360.0}};
    for (const auto& [unit, factor] : kUnits) {
        if (text.ends_with(unit)) {
            const auto number = ParseNumber(text.substr(0, text.size() - unit.size()));
            if (number && std::isfinite(*number))
                return *number * factor;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

/// The words of a drop shadow's arguments, a colour's own parentheses kept whole.
std::vector<std::string_view> Words(std::string_view text)
{
    // The words are views into the given text and are valid as long as it is.
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        std::size_t end = at;
        int depth = 0;
        // White space inside parentheses does not end a word: "2px 2px rgb(0, 0, 0)" gives three
        // words, the last being the whole colour.
        while (end < text.size() && (depth > 0 || !std::isspace(static_cast<unsigned char>(text[end])))) {
            depth += text[end] == '(' ? 1 : text[end] == ')' ? -1 : 0;
            ++end;
        }
        // White space at the end of the text leaves an empty word, which is dropped.
        if (end > at)
            words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// Spreads a 3 by 3 colour matrix, given row by row, over the 4 by 5 form with no constants and
// with alpha passed through. Choosing "matrix" sends it to the 20-value branch of ColorMatrixOf.
Primitive MatrixPrimitive(std::array<double, 9> rgb)
{
    Primitive p;
    p.kind = Kind::ColorMatrix;
    p.mode = "matrix";
    p.values = {rgb[0], rgb[1], rgb[2], 0, 0, rgb[3], rgb[4], rgb[5], 0, 0,
                rgb[6], rgb[7], rgb[8], 0, 0, 0,      0,      0,      1, 0};
    return p;
}

Primitive TransferPrimitive(const CZM_SvgFilter::Transfer& colour, const CZM_SvgFilter::Transfer& alpha)
{
    Primitive p;
    p.kind = Kind::ComponentTransfer;
    p.transfer = {colour, colour, colour, alpha};
    return p;
}

/// The primitive of one filter function; nullopt for one that is not.
std::optional<Primitive> FunctionPrimitive(std::string_view name, std::string_view args,
                                           const CZM_SvgColor& currentColor)
{
    using Transfer = CZM_SvgFilter::Transfer;
    if (name == "blur") {
        // Empty arguments mean a deviation of 0, for which BlurAxis does nothing.
        const auto deviation = Trim(args).empty() ? std::optional<double>(0.0) : Length(args);
        if (!deviation || *deviation < 0)
            return std::nullopt;
        Primitive p;
        p.kind = Kind::Blur;
        p.numbers[0] = p.numbers[1] = *deviation;
        return p;
    }
    if (name == "drop-shadow") {
        Primitive p;
        p.kind = Kind::DropShadow;
        // The element's own colour holds unless a word below names another.
        p.flood = currentColor;
        std::vector<double> lengths;
        for (const std::string_view word : Words(args)) {
            // A word is tried as a length, then as a colour, then as the keyword; anything else
            // refuses the function. Lengths and colour may come in any order, and the last colour
            // given wins.
            if (const auto length = Length(word))
                lengths.push_back(*length);
            else if (const auto colour = ParseColor(word))
                p.flood = *colour;
            else if (word != "currentColor")
                return std::nullopt;
        }
        // Two lengths are the shift and an optional third is the blur, which must not be negative,
        // while the shifts may be. "4px 4px 6px" gives a deviation of 3 and a shift of 4 each way.
        if (lengths.size() < 2 || lengths.size() > 3 || (lengths.size() == 3 && lengths[2] < 0))
            return std::nullopt;
        // The shadow's blur radius is twice its deviation.
        p.numbers[0] = p.numbers[1] = lengths.size() == 3 ? lengths[2] / 2 : 0.0;
        p.numbers[2] = lengths[0];
        p.numbers[3] = lengths[1];
        return p;
    }
    if (name == "hue-rotate") {
        const auto angle = Angle(args);
        if (!angle)
            return std::nullopt;
        Primitive p;
        p.kind = Kind::ColorMatrix;
        p.mode = "hueRotate";
        p.values = {*angle};
        return p;
    }
    // For these four, more than the full effect has no meaning and 150% acts as 100%. The
    // remaining functions may go past 1.
    const bool upToOne = name == "grayscale" || name == "sepia" || name == "invert" || name == "opacity";
    // Without an argument the amount is 1. An unknown name also comes this far and ends in nullopt
    // whichever way its arguments read.
    auto amount = Amount(args, 1.0);
    if (!amount)
        return std::nullopt;
    const double a = upToOne ? std::min(*amount, 1.0) : *amount;
    // The share of the unfiltered picture that remains. At an amount of 0 it is 1 and the matrices
    // below become the identity: 0.2126 + 0.7874 is 1 and 0.7152 - 0.7152 is 0.
    const double r = 1 - a;
    if (name == "grayscale")
        return MatrixPrimitive({0.2126 + 0.7874 * r, 0.7152 - 0.7152 * r, 0.0722 - 0.0722 * r,
                                0.2126 - 0.2126 * r, 0.7152 + 0.2848 * r, 0.0722 - 0.0722 * r,
                                0.2126 - 0.2126 * r, 0.7152 - 0.7152 * r, 0.0722 + 0.9278 * r});
    if (name == "sepia")
        return MatrixPrimitive({0.393 + 0.607 * r, 0.769 - 0.769 * r, 0.189 - 0.189 * r, 0.349 - 0.349 * r,
                                0.686 + 0.314 * r, 0.168 - 0.168 * r, 0.272 - 0.272 * r, 0.534 - 0.534 * r,
                                0.131 + 0.869 * r});
    if (name == "saturate") {
        Primitive p;
        p.kind = Kind::ColorMatrix;
        p.mode = "saturate";
        p.values = {a};
        return p;
    }
    Transfer colour;
    Transfer alpha;
    if (name == "invert") {
        colour.type = "table";
        // A line from a down to 1 - a. An amount of 1 maps c to 1 - c; 0.5 makes every colour mid
        // grey.
        colour.table = {a, 1 - a};
    } else if (name == "opacity") {
        alpha.type = "table";
        // A line from 0 to a, which multiplies alpha by the amount; ApplyTransfer scales the
        // premultiplied colours along with it.
        alpha.table = {0, a};
    } else if (name == "brightness") {
        colour.type = "linear";
        colour.slope = a;
    } else if (name == "contrast") {
        colour.type = "linear";
        colour.slope = a;
        // Keeps mid grey in place: with an amount of 2 the intercept is -0.5, and 0.5 maps to 1 -
        // 0.5, again 0.5.
        colour.intercept = 0.5 - 0.5 * a;
    } else {
        return std::nullopt;
    }
    return TransferPrimitive(colour, alpha);
}

}  // namespace

std::optional<CZM_SvgFilter> CZM_SvgFilter::FromFunctions(std::string_view text,
                                                          const CZM_SvgColor& currentColor, bool linear)
{
    CZM_SvgFilter f;
    // Its presence makes Region grow the element's box by these margins instead of using the x, y,
    // width and height of a filter element. The order is left, top, right, bottom.
    f.reach_ = std::array<double, 4> {0, 0, 0, 0};
    text = Trim(text);
    while (!text.empty()) {
        const std::size_t open = text.find('(');
        if (open == std::string_view::npos)
            return std::nullopt;
        // The arguments end at the parenthesis that closes the function's own.
        std::size_t close = open + 1;
        // Counts nested parentheses, so the ones of a colour inside a drop shadow do not end the
        // function.
        for (int depth = 1; close < text.size(); ++close) {
            depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
            if (depth == 0)
                break;
        }
        // A text that ends before the closing parenthesis is refused, and so is one function more
        // than the limit.
        if (close >= text.size() || f.primitives_.size() == kMaxPrimitives)
            return std::nullopt;
        auto p = FunctionPrimitive(Trim(text.substr(0, open)), text.substr(open + 1, close - open - 1),
                                   currentColor);
        if (!p)
            return std::nullopt;
        // All functions of one list work in the same colour space, the one the caller asks for.
        p->linear = linear;
        // A blur reaches three deviations past what it blurs; a shadow as far as it is cast.
        std::array<double, 4>& reach = *f.reach_;
        if (p->kind == Kind::Blur || p->kind == Kind::DropShadow) {
            // Margins add up along the list, since each function works on the spread result of the
            // one before: blurs of 2 and 1 pixels reach 6 + 3 = 9 on each side.
            for (double& side : reach)
                side += 3 * p->numbers[0];
        }
        if (p->kind == Kind::DropShadow) {
            // Each direction of the shift widens one side only. A shadow of 4, -3 with a deviation
            // of 3 reaches 9 left, 12 up, 13 right and 9 down.
            reach[0] += std::max(0.0, -p->numbers[2]);
            reach[1] += std::max(0.0, -p->numbers[3]);
            reach[2] += std::max(0.0, p->numbers[2]);
            reach[3] += std::max(0.0, p->numbers[3]);
        }
        // Moved from only now, after the reach has been taken from it.
        f.primitives_.push_back(std::move(*p));
        text = Trim(text.substr(close + 1));
    }
    // Empty text, or nothing but white space, gives no filter.
    if (f.primitives_.empty())
        return std::nullopt;
    return f;
}

namespace {

/// A coordinate in user space: of the box (fractions or percentages) or of the viewport.
double Resolve(const Coordinate& c, bool inBox, double origin, double extent, double viewport)
{
    // In the box, 0.1 and 10% mean the same: for a box at 20 and 200 wide, both give 40. Callers
    // pass an origin of 0 when resolving a width or height, which must not include the position.
    if (inBox)
        return origin + (c.percent ? c.value / 100.0 : c.value) * extent;
    // A percentage measures the viewport, and origin and extent play no part.
    return c.percent ? c.value / 100.0 * viewport : c.value;
}

}  // namespace

std::optional<FilterRect> CZM_SvgFilter::Region(const std::optional<FilterRect>& box, double viewportWidth,
                                                double viewportHeight) const
{
    if (boxRegion_ && (!box || !(box->width > 0) || !(box->height > 0)))
        return std::nullopt;  // a box-relative region of an element with no box is empty
    const FilterRect b = box.value_or(FilterRect {});
    FilterRect r;
    // Set for filters made by FromFunctions; those read from an element leave this branch out.
    if (reach_) {
        // Past twice the viewport a reach shows nothing more of the drawing.
        const double most = 2 * std::max(viewportWidth, viewportHeight);
        // A copy, because this method is const and the cap depends on the viewport of the call.
        std::array<double, 4> reach = *reach_;
        for (double& side : reach)
            side = std::min(side, most);
        r = {b.x - reach[0], b.y - reach[1], b.width + reach[0] + reach[2], b.height + reach[1] + reach[3]};
        // The negated test turns away NaN as well as empty sizes, and one infinite or NaN member
        // is enough to make the sum not finite.
        if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x + r.y + r.width + r.height))
            return std::nullopt;
        return r;
    }
    r.x = Resolve(x_, boxRegion_, b.x, b.width, viewportWidth);
    r.y = Resolve(y_, boxRegion_, b.y, b.height, viewportHeight);
    r.width = Resolve(width_, boxRegion_, 0, b.width, viewportWidth);
    r.height = Resolve(height_, boxRegion_, 0, b.height, viewportHeight);
    if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x + r.y + r.width + r.height))
        return std::nullopt;
    return r;
}

namespace {

// The stride counts bytes while x counts 32-bit pixels, so the row is found in bytes before the
// cast. The canvas is passed as const, yet the pixel it refers to can be written.
std::uint32_t* Word(const FilterCanvas& canvas, int x, int y)
{
    return reinterpret_cast<std::uint32_t*>(canvas.pixels.data()
                                            + static_cast<std::size_t>(y) * canvas.stride)
        + x;
}

/// The canvas's picture, in sRGB.
Picture FromCanvas(const FilterCanvas& canvas)
{
    Picture picture(canvas.width, canvas.height, false);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint32_t v = *Word(canvas, x, y);
            // Alpha is in the top byte, then red, green and blue. The colours go in undivided, so
            // the canvas is taken to hold premultiplied values.
            picture.At(x, y) = {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f,
                                (v >> 24) / 255.0f};
        }
    }
    return picture;
}

/// One run of a filter's primitives over the picture of its element.
class FilterRun {
public:
    /// Where the run happens: the element's user space on the canvas, its box (zero without
    /// one), the filter region, and the viewport that percentages of user space measure.
    struct Frame {
        // Has to be invertible, because ToUser and KeepWithin divide by its determinant; Apply
        // checks this before making a run.
        Affine toPixels;
        FilterRect box;
        FilterRect region;
        bool boxPrimitives = false;
        double viewportWidth = 0;
        double viewportHeight = 0;
        double pixelsPerPx = 1;  // canvas pixels to a CSS pixel, which lighting is measured in
        int stride = 0;  // of the canvas, for the pictures of images
        FilterPaints paints;
    };

    FilterRun(Picture source, const Frame& frame, std::span<const Primitive> primitives,
              const CZM_SvgFilter::PaintImage& paintImage)
        : source_(std::move(source))
        , frame_(frame)
        , primitives_(primitives)
        , paintImage_(paintImage)
    {
        // A feTile that reads the source repeats the filter region.
        source_.area = frame_.region;
        // Notes for each input name the last step that mentions it: later steps overwrite earlier
        // ones. Run uses this to decide what to store and when to let it go.
        for (std::size_t i = 0; i < primitives_.size(); ++i) {
            for (const std::string* name : {&primitives_[i].in, &primitives_[i].in2})
                lastRead_[*name] = i;
            for (const std::string& name : primitives_[i].merged)
                lastRead_[name] = i;
        }
    }

    /// The last primitive's result, in sRGB, within the filter region; transparent for none.
    Picture Run()
    {
        // The step comes first and the stored results change afterwards, so a primitive may read
        // an earlier result under the same name it gives its own.
        for (std::size_t step = 0; step < primitives_.size(); ++step) {
            const Primitive& p = primitives_[step];
            Picture out = Step(p);
            // Set before the picture is stored or becomes the latest one, as a later feTile reads
            // it from there.
            out.area = Subregion(p);
            // A step without a subregion of its own is not clipped here. Its spill beyond the
            // filter region stays available to the next steps until Run clips the end result.
            if (p.x || p.y || p.width || p.height)
                KeepWithin(out, out.area);
            // Each named result is kept until the last step that reads it.
            std::erase_if(results_, [&](const auto& kept) { return lastRead_[kept.first] <= step; });
            // A result no later step names is not copied into the map, though it still serves as
            // the latest picture. With readers at steps 1 and 3, a result from step 0 stays until
            // step 3 has run. A repeated name replaces the older picture.
            if (const auto read = lastRead_.find(p.result);
                !p.result.empty() && read != lastRead_.end() && read->second > step)
                results_.insert_or_assign(p.result, out);
            last_ = std::move(out);
        }
        // Moves the latest picture out, so a run is good for one call.
        Picture result = last_ ? InSpace(std::move(*last_), false) : Blank(false);
        KeepWithin(result, frame_.region);
        return result;
    }

private:
    // Has the size of the source. Every picture of a run does, which lets the steps walk two of
    // them with a single index.
    Picture Blank(bool linear) const
    {
        Picture blank(source_.width, source_.height, linear);
        blank.area = frame_.region;
        return blank;
    }

    /// The pixels a rectangle of user space covers: left, top, right, bottom, within the canvas.
    std::array<int, 4> PixelBox(const FilterRect& r) const
    {
        // Maps all four corners, because a rotated rectangle's extremes can lie at any of them.
        // The result is a bounding box, which may take in more pixels than the rectangle itself.
        const Affine& t = frame_.toPixels;
        double box[4] = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (const CZM_PointD corner :
             {CZM_PointD {r.x, r.y}, CZM_PointD {r.x + r.width, r.y}, CZM_PointD {r.x, r.y + r.height},
              CZM_PointD {r.x + r.width, r.y + r.height}}) {
            const CZM_PointD p = t.Map(corner);
            box[0] = std::min(box[0], p.x);
            box[1] = std::min(box[1], p.y);
            box[2] = std::max(box[2], p.x);
            box[3] = std::max(box[3], p.y);
        }
        // Clamps while still in doubles, before the cast to int. A rectangle beside the canvas
        // gives equal sides, and the loops over it do nothing.
        auto within = [](double v, int size) {
            return static_cast<int>(std::clamp(std::round(v), 0.0, static_cast<double>(size)));
        };
        return {within(box[0], source_.width), within(box[1], source_.height), within(box[2], source_.width),
                within(box[3], source_.height)};
    }

    /// The point of user space at a point of the canvas.
    CZM_PointD ToUser(double x, double y) const
    {
        const Affine& t = frame_.toPixels;
        // Apply has already turned away a determinant of zero.
        const double det = t.a * t.d - t.b * t.c;
        const double dx = x - t.e;
        const double dy = y - t.f;
        return {(t.d * dx - t.c * dy) / det, (-t.b * dx + t.a * dy) / det};
    }

    Picture Input(const std::string& name, bool linear) const
    {
        // The reserved names are tested before the stored results, so a result with such a name
        // cannot replace them. Steps receive a copy they may change in place.
        if (name == "SourceGraphic")
            return InSpace(source_, linear);
        if (name == "SourceAlpha") {
            // Black with the source's alpha. Black is the same in both colour spaces, so no
            // conversion is needed.
            Picture alpha = Blank(linear);
            for (std::size_t i = 0; i < alpha.px.size(); ++i)
                alpha.px[i][3] = source_.px[i][3];
            return alpha;
        }
        if (name == "FillPaint" || name == "StrokePaint") {
            // Covers the whole canvas with the paint, not only the element's shape.
            Picture paint = Blank(linear);
            std::fill(paint.px.begin(), paint.px.end(),
                      Premultiplied(name == "FillPaint" ? frame_.paints.fill : frame_.paints.stroke, linear));
            return paint;
        }
        if (name == "BackgroundImage" || name == "BackgroundAlpha")
            return Blank(linear);  // nothing lies beneath a filtered element's own picture
        if (const auto it = results_.find(name); it != results_.end())
            return InSpace(it->second, linear);
        // Serves empty names, unknown ones and those already dropped: the latest result, or the
        // source in the first step.
        return InSpace(last_ ? *last_ : source_, linear);
    }

    /// Lengths of the primitives in user units: of the box when they are measured in it.
    double UnitX() const { return frame_.boxPrimitives ? frame_.box.width : 1.0; }
    double UnitY() const { return frame_.boxPrimitives ? frame_.box.height : 1.0; }

    void Blur(Picture& picture, double dx, double dy) const
    {
        if (dx < 0 || dy < 0)
            return;  // a negative deviation turns the blur off
        const Affine& t = frame_.toPixels;
        // Scales the deviation to pixels by the length of a user unit on the canvas: at a scale of
        // 2, a deviation of 3 becomes 6 pixels. The blur itself runs along the canvas's rows and
        // columns. One deviation of 0 leaves that axis sharp.
        BlurAxis(picture, true, dx * UnitX() * std::hypot(t.a, t.b));
        BlurAxis(picture, false, dy * UnitY() * std::hypot(t.c, t.d));
    }

    Picture Offset(const Picture& picture, double dx, double dy) const
    {
        const double ux = dx * UnitX();
        const double uy = dy * UnitY();
        // A shift past the picture leaves nothing of it; so does one that is no number.
        auto pixels = [&](double v) {
            // Longer than either side, so Shifted finds no source pixel, and small enough for the
            // cast to int.
            const double reach = picture.width + picture.height + 1.0;
            return static_cast<int>(std::lround(std::isfinite(v) ? std::clamp(v, -reach, reach) : reach));
        };
        const Affine& t = frame_.toPixels;
        // Goes through the transform without its translation, so a shift follows the rotation of
        // the element.
        return Shifted(picture, pixels(t.a * ux + t.c * uy), pixels(t.b * ux + t.d * uy));
    }

    Picture Step(const Primitive& p) const
    {
        // Transparent and marked with the step's colour space; the kinds that write pixel by pixel
        // fill it in.
        Picture out = Blank(p.linear);
        switch (p.kind) {
        case Kind::Blur:
            out = Input(p.in, p.linear);
            Blur(out, p.numbers[0], p.numbers[1]);
            break;
        case Kind::Offset:
            out = Offset(Input(p.in, p.linear), p.numbers[2], p.numbers[3]);
            break;
        case Kind::Flood:
            // Fills the whole canvas; Run and its final clipping cut it to shape.
            std::fill(out.px.begin(), out.px.end(), Premultiplied(p.flood, p.linear));
            break;
        case Kind::Composite:
        case Kind::Blend: {
            const Picture a = Input(p.in, p.linear);
            const Picture below = Input(p.in2, p.linear);
            // Looked up once, outside the loop. A blend shares this case and does not use it.
            const CompositeOperator op = CompositeOperatorNamed(p.mode).value_or(CompositeOperator::Over);
            for (std::size_t i = 0; i < out.px.size(); ++i)
                out.px[i] = p.kind == Kind::Blend ? Blend(p.blend, a.px[i], below.px[i])
                                                  : Composite(op, p.numbers, a.px[i], below.px[i]);
            break;
        }
        case Kind::Merge:
            // The first name ends up at the bottom. With no names the result stays transparent.
            for (const std::string& name : p.merged) {
                const Picture layer = Input(name, p.linear);
                for (std::size_t i = 0; i < out.px.size(); ++i)
                    out.px[i] = Over(layer.px[i], out.px[i]);
            }
            break;
        case Kind::ColorMatrix:
            out = Input(p.in, p.linear);
            if (const auto m = ColorMatrixOf(p))
                ApplyColorMatrix(out, *m);
            break;
        case Kind::ComponentTransfer:
            out = Input(p.in, p.linear);
            ApplyTransfer(out, p.transfer);
            break;
        case Kind::DropShadow:
            out = DropShadow(p);
            break;
        case Kind::Morphology:
            out = Morphology(p);
            break;
        case Kind::ConvolveMatrix:
            out = Convolved(Input(p.in, p.linear), p);
            break;
        case Kind::Tile:
            out = Tile(p);
            break;
        case Kind::Turbulence:
            out = Noise(p);
            break;
        case Kind::DiffuseLighting:
        case Kind::SpecularLighting:
            out = Lighting(p);
            break;
        case Kind::DisplacementMap:
            out = Displaced(p);
            break;
        case Kind::Image:
            out = Image(p);
            break;
        }
        return out;
    }

    /// The picture an feImage paints over its subregion.
    Picture Image(const Primitive& p) const
    {
        if (!paintImage_)
            return Blank(p.linear);
        // Laid out with the canvas's stride and height, so FromCanvas can read it in the same way.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(frame_.stride) * source_.height, 0);
        const FilterCanvas canvas {pixels, source_.width, source_.height, frame_.stride, frame_.pixelsPerPx};
        paintImage_(p, Subregion(p), canvas);
        // What was painted counts as sRGB and is converted to the space the step has to deliver.
        return InSpace(FromCanvas(canvas), p.linear);
    }

    Picture Morphology(const Primitive& p) const
    {
        Picture out = Input(p.in, p.linear);
        const Affine& t = frame_.toPixels;
        const double rx = p.numbers[0] * UnitX() * std::hypot(t.a, t.b);
        const double ry = p.numbers[1] * UnitY() * std::hypot(t.c, t.d);
        // One radius of zero is enough to turn the whole effect off; the other axis is not
        // processed alone.
        if (!(rx > 0 && ry > 0))
            return out;  // a radius of zero or less leaves the input as it is
        // Past the picture's own length a window takes in all of it: that much is as good.
        const double reach = std::max(out.width, out.height);
        const bool dilate = p.mode == "dilate";
        // A window along rows and then one along columns give the same result as the full
        // rectangle. A radius that rounds to 0 leaves its axis unchanged.
        MorphologyPass(out, true, static_cast<int>(std::lround(std::min(rx, reach))), dilate);
        MorphologyPass(out, false, static_cast<int>(std::lround(std::min(ry, reach))), dilate);
        return out;
    }

    /// The input's own subregion repeated over the picture, at the period of its user space.
    Picture Tile(const Primitive& p) const
    {
        const Picture in = Input(p.in, p.linear);
        Picture out = Blank(p.linear);
        // The area Run recorded for the input, in user space. It is not a bounding box of what can
        // be seen.
        const FilterRect& tile = in.area;
        if (!(tile.width > 0 && tile.height > 0))
            return out;
        // fmod keeps the sign of its first argument, so points before the origin need one extent
        // added. With origin 10 and extent 20, 5 becomes 25.
        auto wrap = [](double v, double origin, double extent) {
            const double r = std::fmod(v - origin, extent);
            return origin + (r < 0 ? r + extent : r);
        };
        const Affine& t = frame_.toPixels;
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // Goes from the pixel's centre to user space, wraps there and comes back, so tiles
                // keep their angle on a rotated element.
                const CZM_PointD u = ToUser(x + 0.5, y + 0.5);
                const CZM_PointD at = t.Map({wrap(u.x, tile.x, tile.width), wrap(u.y, tile.y, tile.height)});
                const int sx = static_cast<int>(std::floor(at.x));
                const int sy = static_cast<int>(std::floor(at.y));
                // Where the tile itself runs off the canvas there are no pixels to repeat, and the
                // output stays transparent.
                if (sx >= 0 && sy >= 0 && sx < in.width && sy < in.height)
                    out.At(x, y) = in.px[static_cast<std::size_t>(sy) * in.width + sx];
            }
        }
        return out;
    }

    /// feTurbulence over its subregion, each pixel the noise at its centre in user space.
    Picture Noise(const Primitive& p) const
    {
        // Each further octave adds half the last: past ten they change no level of 255.
        constexpr int kMaxOctaves = 10;
        Picture out = Blank(p.linear);
        const FilterRect tile = Subregion(p);
        double fx = p.numbers[0];
        double fy = p.numbers[1];
        // Clamped as a double before the cast; a negative count becomes 0.
        const int octaves = static_cast<int>(std::clamp(p.numbers[2], 0.0, static_cast<double>(kMaxOctaves)));
        // Stitched tiles take frequencies that fit a whole number of cells in the tile and are
        // measured from its corner, as viewers draw them.
        CZM_PointD origin {0, 0};
        if (p.flag && tile.width > 0 && tile.height > 0) {
            // Picks the nearer of the two frequencies by ratio. For a tile of 100 and a frequency
            // of 0.034 the choices are 0.03 and 0.04; 0.034 / 0.03 is about 1.13 and 0.04 / 0.034
            // about 1.18, so 0.03 is taken. A lower one of 0 is passed over, which also avoids
            // dividing by it.
            auto fit = [](double f, double extent) {
                if (f == 0.0)
                    return f;
                const double low = std::floor(extent * f) / extent;
                const double high = std::ceil(extent * f) / extent;
                return low > 0 && f / low < high / f ? low : high;
            };
            fx = fit(fx, tile.width);
            fy = fit(fy, tile.height);
            origin = {tile.x, tile.y};
        }
        // The tables are built once per step and shared by all its pixels.
        const auto noise = std::make_unique<Turbulence>(p.numbers[3]);
        const bool fractal = p.mode == "fractalNoise";
        const auto [left, top, right, bottom] = PixelBox(tile);
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                const CZM_PointD u = ToUser(x, y);
                const std::array<double, 4> sum
                    = noise->Sum((u.x - origin.x) * fx, (u.y - origin.y) * fy, octaves, fractal);
                std::array<float, 4> v {};
                // Fractal sums lie around 0 and are moved to around 0.5; the other kind has no
                // negative sums and is used as it is.
                for (int c = 0; c < 4; ++c)
                    v[c] = static_cast<float>(std::clamp(fractal ? (sum[c] + 1) / 2 : sum[c], 0.0, 1.0));
                // The noise is straight colour, so it is premultiplied by its own alpha, after
                // alpha has been clamped.
                for (int c = 0; c < 3; ++c)
                    v[c] *= v[3];
                out.At(x, y) = v;
            }
        }
        return out;
    }

    /// Diffuse or specular light over the surface the input's alpha raises.
    Picture Lighting(const Primitive& p) const
    {
        using Vector = std::array<double, 3>;
        // Leaves a zero vector as it is, which happens when a spot light and its target coincide.
        auto unit = [](Vector v) {
            const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (length > 0)
                for (double& c : v)
                    c /= length;
            return v;
        };
        auto dot = [](const Vector& a, const Vector& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
        const Picture in = Input(p.in, p.linear);
        Picture out = Blank(p.linear);
        const double k = frame_.pixelsPerPx;
        const Affine& t = frame_.toPixels;
        const CZM_SvgFilter::Light& light = p.light;
        // The light's place in CSS pixels of the canvas; in the box's units where the
        // primitives are.
        auto place = [&](double x, double y, double z) -> Vector {
            const FilterRect& b = frame_.box;
            if (frame_.boxPrimitives) {
                x = b.x + x * b.width;
                y = b.y + y * b.height;
                // Height has no side of the box to measure it, so it takes the box's diagonal over
                // the square root of 2: about 35.4 for a box of 30 by 40.
                z *= std::sqrt((b.width * b.width + b.height * b.height) / 2);
            }
            const CZM_PointD at = t.Map({x, y});
            return {at.x / k, at.y / k, z * t.Scale() / k};
        };
        const Vector from = place(light.x, light.y, light.z);
        // The direction from the light to its target, with length 1.
        const Vector spot = [&] {
            const Vector to = place(light.toX, light.toY, light.toZ);
            return unit({to[0] - from[0], to[1] - from[1], to[2] - from[2]});
        }();
        const double az = light.azimuth * std::numbers::pi / 180;
        const double el = light.elevation * std::numbers::pi / 180;
        // Points towards the light and already has length 1. An elevation of 90 degrees gives
        // straight up, towards the viewer.
        const Vector distant {std::cos(az) * std::cos(el), std::sin(az) * std::cos(el), std::sin(el)};
        // No cosine is below -1, so -2 means that no cone cuts the light off.
        const double coneCos = light.cone ? std::cos(std::fabs(*light.cone) * std::numbers::pi / 180) : -2.0;
        // The light's colour is taken as opaque, whatever alpha was given with it.
        const std::array<float, 4> colour = Premultiplied({p.lighting.rgb, 1.0}, p.linear);
        const double scale = p.numbers[0];
        const bool diffuse = p.kind == Kind::DiffuseLighting;
        auto alpha = [&](int x, int y) { return in.px[static_cast<std::size_t>(y) * in.width + x][3]; };
        const auto [left, top, right, bottom] = PixelBox(Subregion(p));
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                // The slope of the surface from its neighbours, weighted 1, 2, 1 across, as
                // the standard's kernels do at edges and corners; twice the rise a pixel.
                const int xl = std::max(0, x - 1);
                const int xr = std::min(in.width - 1, x + 1);
                const int yt = std::max(0, y - 1);
                const int yb = std::min(in.height - 1, y + 1);
                double gx = 0, gy = 0, wx = 0, wy = 0;
                // Sums the rise and the distance with the same weights; rows or columns outside
                // the picture are left out of both. In the interior wx is (1 + 2 + 1) * 2 = 8, so
                // a step from 0 to 1 on all three rows gives 4 / 8, doubled to 1.
                for (int d = -1; d <= 1; ++d) {
                    const double w = d == 0 ? 2 : 1;
                    if (y + d >= 0 && y + d < in.height && xr > xl) {
                        gx += w * (alpha(xr, y + d) - alpha(xl, y + d));
                        wx += w * (xr - xl);
                    }
                    if (x + d >= 0 && x + d < in.width && yb > yt) {
                        gy += w * (alpha(x + d, yb) - alpha(x + d, yt));
                        wy += w * (yb - yt);
                    }
                }
                // A picture one pixel wide has no neighbours across and counts as flat. The factor
                // k turns a slope per canvas pixel into one per CSS pixel, the unit the light's
                // place is in.
                gx = wx > 0 ? 2 * gx / wx * k : 0;
                gy = wy > 0 ? 2 * gy / wy * k : 0;
                // Leans away from rising alpha; a flat surface gives (0, 0, 1).
                const Vector normal = unit({-scale * gx, -scale * gy, 1});
                const double height = scale * alpha(x, y);
                // A distant light has one direction everywhere. Otherwise it runs from this
                // pixel's centre, at the height of its surface, to the light.
                const Vector toLight = light.type == CZM_SvgFilter::Light::Type::Distant
                    ? distant
                    : unit({from[0] - (x + 0.5) / k, from[1] - (y + 0.5) / k, from[2] - height});
                double strength = 1;
                if (light.type == CZM_SvgFilter::Light::Type::Spot) {
                    // The cosine between the spot's axis and the ray to this pixel. The sign is
                    // turned because toLight points back at the light.
                    const double along = -dot(toLight, spot);
                    // Nothing is lit outside the cone or behind the light. The second test also
                    // keeps a negative base out of the power.
                    strength = along < coneCos || along <= 0 ? 0 : std::pow(along, light.exponent);
                }
                // Diffuse light follows the angle between surface and light. Specular light uses
                // the direction halfway between the light and a viewer straight above, which is
                // why 1 is added to z. A diffuse surface turned away gives a negative value,
                // clamped to 0 below.
                const double lit = diffuse ? p.numbers[1] * dot(normal, toLight)
                                           : p.numbers[1]
                        * std::pow(std::max(0.0, dot(normal, unit({toLight[0], toLight[1], toLight[2] + 1}))),
                                   p.numbers[2]);
                std::array<float, 4>& o = out.At(x, y);
                for (int c = 0; c < 3; ++c)
                    o[c] = static_cast<float>(std::clamp(lit * strength * colour[c], 0.0, 1.0));
                // Diffuse light is opaque, dark parts included. Specular light takes its brightest
                // channel as alpha, so the colours stay within it and unlit parts are transparent.
                o[3] = diffuse ? 1.0f : std::max({o[0], o[1], o[2]});
            }
        }
        return out;
    }

    /// The input with each pixel taken from where the map's two channels send it.
    Picture Displaced(const Primitive& p) const
    {
        const Picture in = Input(p.in, p.linear);
        const Picture map = Input(p.in2, p.linear);
        Picture out = Blank(p.linear);
        const Affine& t = frame_.toPixels;
        const double sx = p.numbers[0] * UnitX() * std::hypot(t.a, t.b);
        const double sy = p.numbers[0] * UnitY() * std::hypot(t.c, t.d);
        // Any letter other than R, G or B selects alpha.
        auto channel = [](char name) { return name == 'R' ? 0 : name == 'G' ? 1 : name == 'B' ? 2 : 3; };
        const int cx = channel(p.mode[0]);
        const int cy = channel(p.mode[1]);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                const auto& m = map.px[static_cast<std::size_t>(y) * map.width + x];
                // The map is read as straight colour. A transparent map pixel gives 0, which is a
                // full shift of half the scale, not the absence of one.
                auto straight = [&](int c) { return c == 3 ? m[3] : m[3] > 0 ? m[c] / m[3] : 0.0f; };
                // A value of 0.5 leaves the pixel where it is. With a scale of 20 pixels, 1 takes
                // the pixel 10 to the right and 0 the one 10 to the left.
                const double fx = x + sx * (straight(cx) - 0.5);
                const double fy = y + sy * (straight(cy) - 0.5);
                // The half-pixel margins are just what rounding allows, so lround below gives an
                // index inside the picture. NaN fails the test as well, and such pixels stay
                // transparent.
                if (!(fx > -0.5 && fy > -0.5 && fx < in.width - 0.5 && fy < in.height - 0.5))
                    continue;
                out.At(x, y) = in.px[static_cast<std::size_t>(std::lround(fy)) * in.width + std::lround(fx)];
            }
        }
        return out;
    }

    Picture DropShadow(const Primitive& p) const
    {
        const Picture shown = Input(p.in, p.linear);
        // Uses the alpha channel alone: it is blurred and shifted as coverage, and the colour
        // comes in at the end.
        Picture shadow = Blank(p.linear);
        for (std::size_t i = 0; i < shadow.px.size(); ++i)
            shadow.px[i][3] = shown.px[i][3];
        Blur(shadow, p.numbers[0], p.numbers[1]);
        shadow = Offset(shadow, p.numbers[2], p.numbers[3]);
        const std::array<float, 4> tint = Premultiplied(p.flood, p.linear);
        Picture out = Blank(p.linear);
        for (std::size_t i = 0; i < out.px.size(); ++i) {
            std::array<float, 4> cast {};
            // The tint is premultiplied, so scaling all four channels by the coverage keeps it so.
            for (int c = 0; c < 4; ++c)
                cast[c] = tint[c] * shadow.px[i][3];
            // The input lies on top of its own shadow.
            out.px[i] = Over(shown.px[i], cast);
        }
        return out;
    }

    /// The primitive's subregion in user space: the filter region where it names none.
    FilterRect Subregion(const Primitive& p) const
    {
        const FilterRect& b = frame_.box;
        const bool inBox = frame_.boxPrimitives;
        FilterRect sub = frame_.region;
        // The sides are replaced one by one. In a region from 0 to 100, an x of 20 alone gives 20
        // to 120, and the part beyond the region goes when Run clips the final result.
        if (p.x)
            sub.x = Resolve(*p.x, inBox, b.x, b.width, frame_.viewportWidth);
        if (p.y)
            sub.y = Resolve(*p.y, inBox, b.y, b.height, frame_.viewportHeight);
        if (p.width)
            sub.width = Resolve(*p.width, inBox, 0, b.width, frame_.viewportWidth);
        if (p.height)
            sub.height = Resolve(*p.height, inBox, 0, b.height, frame_.viewportHeight);
        return sub;
    }

    /// Clears what lies outside the rectangle of user space, pixel centre by pixel centre.
    void KeepWithin(Picture& picture, const FilterRect& rect) const
    {
        // The inverse of the transform, as in ToUser, so the clipping follows a rotated
        // rectangle's edges and not its bounding box.
        const Affine& t = frame_.toPixels;
        const double det = t.a * t.d - t.b * t.c;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const double dx = x + 0.5 - t.e;
                const double dy = y + 0.5 - t.f;
                const double ux = (t.d * dx - t.c * dy) / det;
                const double uy = (-t.b * dx + t.a * dy) / det;
                // Edges count as inside. The negated form clears a pixel whose position is NaN or
                // whose rectangle holds one.
                if (!(ux >= rect.x && ux <= rect.x + rect.width && uy >= rect.y
                      && uy <= rect.y + rect.height))
                    picture.At(x, y) = {0, 0, 0, 0};
            }
        }
    }

    // The element's picture as read from the canvas, in sRGB; the steps work on copies.
    Picture source_;
    Frame frame_;
    // A view of the filter's own list, which has to outlive the run; so does paintImage_, held by
    // reference.
    std::span<const Primitive> primitives_;
    const CZM_SvgFilter::PaintImage& paintImage_;
    // Filled by the constructor, so a stored result has an entry here when Run looks it up.
    std::map<std::string, std::size_t, std::less<>> lastRead_;
    std::map<std::string, Picture, std::less<>> results_;
    // The latest step's result, empty until the first step is done; that is how Input knows to
    // fall back on the source.
    std::optional<Picture> last_;
};

}  // namespace

void CZM_SvgFilter::Apply(const FilterCanvas& canvas, const Affine& toPixels,
                          const std::optional<FilterRect>& box, const FilterRect& region,
                          double viewportWidth, double viewportHeight, const FilterPaints& paints,
                          const PaintImage& paintImage) const
{
    // Every way back from pixels to user space divides by this determinant. The negated test also
    // stops at NaN, and in both cases the canvas keeps its pixels.
    if (!(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c) > 0.0))
        return;  // a user space flattened to a line shows nothing to filter
    Picture source = FromCanvas(canvas);
    // Filled by position, so the values have to follow the order of the members of Frame.
    const FilterRun::Frame frame {
        toPixels,       box.value_or(FilterRect {}), region,        boxPrimitives_, viewportWidth,
        viewportHeight, canvas.pixelsPerPx,          canvas.stride, paints};
    // The run lives to the end of this statement, within the lifetime of the frame, the primitives
    // and the painter it refers to.
    const Picture result = FilterRun(std::move(source), frame, primitives_, paintImage).Run();
    // Clamped before rounding, so a channel cannot spill into the next byte of the word.
    auto byte
        = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            // The result is premultiplied sRGB of the canvas's size, so it goes back in the same
            // layout FromCanvas read.
            const auto& p = result.px[static_cast<std::size_t>(y) * result.width + x];
            *Word(canvas, x, y) = byte(p[3]) << 24 | byte(p[0]) << 16 | byte(p[1]) << 8 | byte(p[2]);
        }
    }
}

}  // namespace svg
