#include "exchange/svg/svg_gradient.h"

#include "exchange/svg/svg_color.h"
#include "exchange/svg/svg_numbers.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace svg {

namespace {

bool IsGradient(const CZM_SvgElement& e)
{
    return e.name == "linearGradient" || e.name == "radialGradient";
}

/// The gradient chain, the referencing element first.
std::vector<const CZM_SvgElement*> Chain(const CZM_SvgDocument& document, std::string_view id)
{
    return HrefChain(document, id, IsGradient);
}

const std::string* Attribute(const std::vector<const CZM_SvgElement*>& chain, std::string_view name)
{
    for (const CZM_SvgElement* e : chain) {
        if (const std::string* value = e->Find(name)) {
            return value;
        }
    }
    return nullptr;
}

/// A placing attribute (x1, cx, r...): inherited only from gradients of the same kind.
const std::string* Placing(const std::vector<const CZM_SvgElement*>& chain, std::string_view name)
{
    for (const CZM_SvgElement* e : chain) {
        if (e->name != chain.front()->name) {
            continue;
        }
        if (const std::string* value = e->Find(name)) {
            return value;
        }
    }
    return nullptr;
}

/// A coordinate: a number, or a percentage of `extent` (1 for box units, a side of the viewport
/// in user space); nullopt for text that is neither.
std::optional<double> Coordinate(const std::string* text, double extent)
{
    if (text == nullptr) {
        return std::nullopt;
    }
    std::string_view value = Trim(*text);
    if (value.ends_with('%')) {
        value.remove_suffix(1);
        const auto number = ParseNumber(value);
        return number ? std::optional(*number / 100.0 * extent) : std::nullopt;
    }
    if (value.ends_with("px")) {
        value.remove_suffix(2);
    }
    return ParseNumber(value);
}

std::optional<double> ParseOpacity(std::string_view value)
{
    value = Trim(value);
    const bool percent = value.ends_with('%');
    if (percent) {
        value.remove_suffix(1);
    }
    const auto number = ParseNumber(value);
    if (!number) {
        return std::nullopt;
    }
    return std::clamp(percent ? *number / 100.0 : *number, 0.0, 1.0);
}

/// The value of a property in an element's attribute or style attribute (the latter winning).
std::optional<std::string_view> OwnProperty(const CZM_SvgElement& e, std::string_view name)
{
    std::optional<std::string_view> found;
    if (const std::string* value = e.Find(name)) {
        found = Trim(*value);
    }
    if (const std::string* inline_ = e.Find("style")) {
        std::string_view rest = *inline_;
        while (!rest.empty()) {
            const auto semicolon = rest.find(';');
            const std::string_view one = rest.substr(0, semicolon);
            const auto colon = one.find(':');
            if (colon != std::string_view::npos && Trim(one.substr(0, colon)) == name) {
                std::string_view value = Trim(one.substr(colon + 1));
                if (value.ends_with("!important")) {
                    value = Trim(value.substr(0, value.size() - 10));
                }
                found = value;
            }
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
        }
    }
    return found;
}

bool IsCurrentColor(std::string_view value)
{
    constexpr std::string_view kName = "currentcolor";
    return value.size() == kName.size()
        && std::equal(value.begin(), value.end(), kName.begin(),
                      [](char a, char b) { return AsciiToLower(static_cast<unsigned char>(a)) == b; });
}

/// The colour a stop's currentColor stands for: the color property of the stop or of the
/// nearest ancestor that sets one.
CZM_SvgColor CurrentColorOf(const CZM_SvgElement& stop)
{
    for (const CZM_SvgElement* e = &stop; e != nullptr; e = e->parent) {
        if (const auto value = OwnProperty(*e, "color")) {
            if (const auto color = ParseColor(*value)) {
                return *color;
            }
        }
    }
    return {};
}

/// The stops of the first gradient of the chain that has any; false when none has. Of several
/// stops at one offset the ramp reaches the first and leaves from the last: a hard step.
bool ReadStops(const std::vector<const CZM_SvgElement*>& chain, CZM_TalvoGradient& gradient)
{
    struct Stop {
        double offset;
        std::uint32_t rgb;
        double opacity;
    };
    std::vector<Stop> stops;
    for (const CZM_SvgElement* e : chain) {
        for (const auto& stop : e->children) {
            if (stop->name != "stop") {
                continue;
            }
            CZM_SvgColor color;
            if (const auto value = OwnProperty(*stop, "stop-color")) {
                if (IsCurrentColor(*value)) {
                    color = CurrentColorOf(*stop);
                } else {
                    color = ParseColor(*value).value_or(color);
                }
            }
            double opacity = 1.0;
            if (const auto value = OwnProperty(*stop, "stop-opacity")) {
                opacity = ParseOpacity(*value).value_or(opacity);
            }
            // Offsets never go back.
            double offset = std::clamp(Coordinate(stop->Find("offset"), 1.0).value_or(0.0), 0.0, 1.0);
            if (!stops.empty()) {
                offset = std::max(offset, stops.back().offset);
            }
            stops.push_back({offset, color.rgb, opacity * color.alpha});
        }
        if (!stops.empty()) {
            break;
        }
    }
    // The model keeps one stop per offset: of a run at one offset the first and last stay, the
    // last moved a hair onwards (or the first a hair back, at the end of the ramp).
    constexpr double kStep = 1e-4;
    gradient.ClearStops();
    for (std::size_t i = 0; i < stops.size();) {
        std::size_t last = i;
        while (last + 1 < stops.size() && stops[last + 1].offset == stops[i].offset) {
            ++last;
        }
        const Stop& first = stops[i];
        const Stop& final = stops[last];
        const auto set = [&gradient](double offset, const Stop& stop) {
            gradient.SetStop(static_cast<float>(offset), ToObjectColor(stop.rgb),
                             static_cast<float>(stop.opacity));
        };
        if (last == i) {
            set(first.offset, first);
        } else if (first.offset + kStep <= 1.0) {
            set(first.offset, first);
            set(first.offset + kStep, final);
        } else {
            set(first.offset - kStep, first);
            set(first.offset, final);
        }
        i = last + 1;
    }
    return !gradient.GetStops().empty();
}

}  // namespace

std::optional<std::uint32_t> GradientAverageColor(const CZM_SvgDocument& document, std::string_view id)
{
    CZM_TalvoGradient gradient;
    if (!ReadStops(Chain(document, id), gradient)) {
        return std::nullopt;
    }
    double sum[3] = {};
    for (const CZM_GradientStop& stop : gradient.GetStops()) {
        sum[0] += stop.color & 0xFF;  // packed 0xAABBGGRR
        sum[1] += stop.color >> 8 & 0xFF;
        sum[2] += stop.color >> 16 & 0xFF;
    }
    const double n = static_cast<double>(gradient.GetStops().size());
    auto channel = [&](int i) { return static_cast<std::uint32_t>(std::lround(sum[i] / n)); };
    return channel(0) << 16 | channel(1) << 8 | channel(2);
}

std::optional<CZM_TalvoGradient> BuildGradient(const CZM_SvgDocument& document, std::string_view id,
                                               const CZM_Bounds& userBox, double viewportWidth,
                                               double viewportHeight, const Affine& toInternal)
{
    const auto chain = Chain(document, id);
    if (chain.empty()) {
        return std::nullopt;
    }
    CZM_TalvoGradient gradient;
    if (!ReadStops(chain, gradient)) {
        return std::nullopt;
    }

    if (const std::string* spread = Attribute(chain, "spreadMethod")) {
        const std::string_view method = Trim(*spread);
        gradient.SetSpread(method == "reflect"      ? CZM_GradientSpread::Reflect
                               : method == "repeat" ? CZM_GradientSpread::Repeat
                                                    : CZM_GradientSpread::Pad);
    }
    const std::string* units = Attribute(chain, "gradientUnits");
    const bool boxUnits = units == nullptr || Trim(*units) != "userSpaceOnUse";
    const double bw = userBox.Width();
    const double bh = userBox.Height();
    // The ramp's own coordinates: through the box (in its units), gradientTransform, then the
    // element's transform into internal units. The points are laid out in those coordinates and
    // carried by the whole product, which keeps a skewed or unevenly scaled ramp as the file
    // draws it (a radial one as ellipses).
    Affine full = toInternal;
    if (boxUnits) {
        full = full.Then(Affine {bw, 0, 0, bh, userBox.left, userBox.top});
    }
    // Percentages are of the box in box units, of the viewport in user space; so are the
    // defaults, which are percentages, and the transform's origin.
    const double width = boxUnits ? 1.0 : viewportWidth;
    const double height = boxUnits ? 1.0 : viewportHeight;
    if (const std::string* transform = Attribute(chain, "gradientTransform")) {
        if (const auto t = ParseTransform(*transform)) {
            const std::string* origin = chain.front()->Find("transform-origin");
            full = full.Then(
                AboutOrigin(*t, origin ? std::string_view(*origin) : std::string_view(), width, height));
        }
    }
    const double diagonal = boxUnits ? 1.0 : std::sqrt((width * width + height * height) / 2.0);
    const auto coordinate = [&](std::string_view name, double fraction, double extent) {
        return Coordinate(Placing(chain, name), extent).value_or(fraction * extent);
    };
    const bool radial = chain.front()->name == "radialGradient";
    if (!radial) {
        gradient.SetType(CZM_GradientType::Linear);
        gradient.SetLinearPoints(coordinate("x1", 0, width), coordinate("y1", 0, height),
                                 coordinate("x2", 1, width), coordinate("y2", 0, height));
    } else {
        const double cx = coordinate("cx", 0.5, width);
        const double cy = coordinate("cy", 0.5, height);
        double r = coordinate("r", 0.5, diagonal);
        if (r < 0.0) {
            r = 0.5 * diagonal;  // a negative radius is an error: the default stands
        }
        if (r == 0.0) {
            // A circle of no size paints the area in the last stop's colour.
            const CZM_GradientStop last = gradient.GetStops().back();
            gradient.SetTwoStops(last.color, last.opacity, last.color, last.opacity);
            r = 0.5 * diagonal;
        }
        const double fx = Coordinate(Placing(chain, "fx"), width).value_or(cx);
        const double fy = Coordinate(Placing(chain, "fy"), height).value_or(cy);
        const double fr = std::clamp(coordinate("fr", 0.0, diagonal), 0.0, r);
        gradient.SetType(CZM_GradientType::Radial);
        gradient.SetRadialPoints(fx, fy, fr, cx, cy, r);
    }
    gradient.PlaceInSpace(ToMatrix(full));
    return gradient;
}

}  // namespace svg
