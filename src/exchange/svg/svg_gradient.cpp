#include "exchange/svg/svg_gradient.h"

#include "exchange/svg/svg_color.h"
#include "exchange/svg/svg_numbers.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace svg {

namespace {

constexpr int kMaxHrefHops = 16;

bool IsGradient(const CZM_SvgElement& e)
{
    return e.name == "linearGradient" || e.name == "radialGradient";
}

/// The gradient chain, the referencing element first.
std::vector<const CZM_SvgElement*> Chain(const CZM_SvgDocument& document, std::string_view id)
{
    std::vector<const CZM_SvgElement*> chain;
    for (int hop = 0; hop < kMaxHrefHops; ++hop) {
        const auto it = document.ids.find(id);
        if (it == document.ids.end() || !IsGradient(*it->second)
            || std::find(chain.begin(), chain.end(), it->second) != chain.end()) {
            break;
        }
        chain.push_back(it->second);
        const std::string* href = it->second->Find("href");
        if (href == nullptr || !href->starts_with('#')) {
            break;
        }
        id = std::string_view(*href).substr(1);
    }
    return chain;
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

/// A coordinate: a number, or a percentage (a fraction of the box or of the viewport).
double Coordinate(const std::string* text, double fallback)
{
    if (text == nullptr) {
        return fallback;
    }
    std::string_view value = Trim(*text);
    if (value.ends_with('%')) {
        value.remove_suffix(1);
        const auto number = ParseNumber(value);
        return number ? *number / 100.0 : fallback;
    }
    return ParseNumber(value).value_or(fallback);
}

/// In user-space units a percentage is read against the shape's box, which is the viewport of
/// the files that write them (a full-page background).
bool IsPercent(const std::string* text)
{
    return text != nullptr && Trim(*text).ends_with('%');
}

/// The stops of the first gradient of the chain that has any; false when none has.
bool ReadStops(const std::vector<const CZM_SvgElement*>& chain, CZM_TalvoGradient& gradient)
{
    gradient.ClearStops();
    float lastOffset = 0.0f;
    for (const CZM_SvgElement* e : chain) {
        for (const auto& stop : e->children) {
            if (stop->name != "stop") {
                continue;
            }
            std::uint32_t rgb = 0;
            double opacity = 1.0;
            auto take = [&](std::string_view name, std::string_view value) {
                if (name == "stop-color") {
                    rgb = ParseColor(value).value_or(rgb);
                } else if (name == "stop-opacity") {
                    opacity = std::clamp(ParseNumber(value).value_or(opacity), 0.0, 1.0);
                }
            };
            for (std::string_view name : {"stop-color", "stop-opacity"}) {
                if (const std::string* value = stop->Find(name)) {
                    take(name, *value);
                }
            }
            if (const std::string* inline_ = stop->Find("style")) {
                std::string_view rest = *inline_;
                while (!rest.empty()) {
                    const auto semicolon = rest.find(';');
                    const std::string_view one = rest.substr(0, semicolon);
                    const auto colon = one.find(':');
                    if (colon != std::string_view::npos) {
                        take(Trim(one.substr(0, colon)), Trim(one.substr(colon + 1)));
                    }
                    rest = semicolon == std::string_view::npos ? std::string_view()
                                                               : rest.substr(semicolon + 1);
                }
            }
            // Offsets never go back; equal offsets are nudged so both stops survive.
            float offset = static_cast<float>(std::clamp(Coordinate(stop->Find("offset"), 0.0), 0.0, 1.0));
            offset = std::max(offset, lastOffset);
            if (!gradient.GetStops().empty() && offset <= lastOffset) {
                offset = std::min(1.0f, lastOffset + 1e-4f);
            }
            lastOffset = offset;
            gradient.SetStop(offset, ToObjectColor(rgb), static_cast<float>(opacity));
        }
        if (!gradient.GetStops().empty()) {
            break;
        }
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
                                               const CZM_Bounds& userBox, const Affine& toInternal)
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
    if (const std::string* transform = Attribute(chain, "gradientTransform")) {
        if (const auto t = ParseTransform(*transform)) {
            full = full.Then(*t);
        }
    }
    const bool radial = chain.front()->name == "radialGradient";
    if (!radial) {
        auto coordinate = [&](std::string_view name, double fallback, double extent) {
            const std::string* text = Attribute(chain, name);
            const double v = Coordinate(text, fallback);
            return (!boxUnits && IsPercent(text)) ? v * extent : v;
        };
        gradient.SetType(CZM_GradientType::Linear);
        gradient.SetLinearPoints(coordinate("x1", 0, bw), coordinate("y1", 0, bh), coordinate("x2", 1, bw),
                                 coordinate("y2", 0, bh));
    } else {
        const double cx = Coordinate(Attribute(chain, "cx"), 0.5);
        const double cy = Coordinate(Attribute(chain, "cy"), 0.5);
        const double r = Coordinate(Attribute(chain, "r"), 0.5);
        const double fx = Coordinate(Attribute(chain, "fx"), cx);
        const double fy = Coordinate(Attribute(chain, "fy"), cy);
        gradient.SetType(CZM_GradientType::Radial);
        gradient.SetRadialPoints(fx, fy, 0.0, cx, cy, r);
    }
    gradient.PlaceInSpace(ToMatrix(full));
    return gradient;
}

}  // namespace svg
