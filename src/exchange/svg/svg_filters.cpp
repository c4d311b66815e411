#include "exchange/svg/svg_filters.h"

#include "exchange/svg/svg_document.h"
#include "exchange/svg/svg_numbers.h"
#include "exchange/svg/svg_style.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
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
    std::vector<std::array<float, 4>> px;
    bool linear = false;

    Picture(int w, int h, bool inLinear)
        : width(w)
        , height(h)
        , px(static_cast<std::size_t>(w) * h, {0, 0, 0, 0})
        , linear(inLinear)
    { }
    std::array<float, 4>& At(int x, int y) { return px[static_cast<std::size_t>(y) * width + x]; }
};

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

std::vector<double> NumberList(const std::string& text)
{
    std::vector<double> out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find_first_of(" ,\t\r\n", at);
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
    if (numbers.empty() || numbers.size() > 2)
        return {fallback, fallback};
    return {numbers[0], numbers.back()};
}

double NumberOr(const CZM_SvgElement& e, std::string_view name, double fallback)
{
    const std::string* text = e.Find(name);
    const auto number = text ? ParseNumber(Trim(*text)) : std::nullopt;
    return number && std::isfinite(*number) ? *number : fallback;
}

bool IsSeparableBlend(std::string_view mode)
{
    static constexpr std::string_view kModes[]
        = {"normal",      "multiply",   "screen",     "overlay",    "darken",     "lighten",
           "color-dodge", "color-burn", "hard-light", "soft-light", "difference", "exclusion"};
    return std::find(std::begin(kModes), std::end(kModes), mode) != std::end(kModes);
}

/// Reads one primitive; false for one this reader does not build.
bool ReadPrimitive(const CZM_SvgElement& e, const CZM_SvgComputedStyle& style, Primitive& p)
{
    auto text = [&](std::string_view name, std::string_view fallback) {
        const std::string* v = e.Find(name);
        return v ? std::string(Trim(*v)) : std::string(fallback);
    };
    p.in = text("in", "");
    p.in2 = text("in2", "");
    p.result = text("result", "");
    p.linear = !style.filtersInSrgb;
    p.x = ReadCoordinate(e, "x");
    p.y = ReadCoordinate(e, "y");
    p.width = ReadCoordinate(e, "width");
    p.height = ReadCoordinate(e, "height");
    p.flood = {style.floodColor.rgb, style.floodColor.alpha * style.floodOpacity};
    if (e.name == "feGaussianBlur" || e.name == "feDropShadow") {
        p.kind = e.name == "feGaussianBlur" ? Kind::Blur : Kind::DropShadow;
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
        for (int i = 0; i < 4; ++i)
            p.numbers[i] = NumberOr(e, std::string("k") + static_cast<char>('1' + i), 0.0);
        static constexpr std::string_view kOperators[]
            = {"over", "in", "out", "atop", "xor", "arithmetic", "lighter"};
        if (std::find(std::begin(kOperators), std::end(kOperators), p.mode) == std::end(kOperators))
            p.mode = "over";
    } else if (e.name == "feMerge") {
        p.kind = Kind::Merge;
        for (const auto& node : e.children) {
            if (node->name == "feMergeNode")
                p.merged.push_back(node->Find("in") ? std::string(Trim(*node->Find("in"))) : std::string());
        }
    } else if (e.name == "feColorMatrix") {
        p.kind = Kind::ColorMatrix;
        p.mode = text("type", "matrix");
        if (const std::string* values = e.Find("values"))
            p.values = NumberList(*values);
    } else if (e.name == "feBlend") {
        p.kind = Kind::Blend;
        p.mode = text("mode", "normal");
        if (!IsSeparableBlend(p.mode))
            return false;
    } else {
        return false;
    }
    return true;
}

bool KnownInput(const std::string& name)
{
    return name != "FillPaint" && name != "StrokePaint";
}

// ---- Colour spaces

float ToLinear(float c)
{
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float FromLinear(float c)
{
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

/// The picture in linear light or in sRGB, as asked.
Picture InSpace(Picture picture, bool linear)
{
    if (picture.linear == linear)
        return picture;
    for (auto& p : picture.px) {
        if (p[3] <= 0.0f)
            continue;
        for (int c = 0; c < 3; ++c) {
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
    ForEachLine(picture, rows, [&](const std::vector<std::array<float, 4>>& line, auto out) {
        const int length = static_cast<int>(line.size());
        std::array<double, 4> sum {0, 0, 0, 0};
        auto add = [&](int j, double sign) {
            if (j >= 0 && j < length)
                for (int c = 0; c < 4; ++c)
                    sum[c] += sign * line[j][c];
        };
        // The window of output i covers i - before .. i - before + size - 1.
        for (int j = -before; j < size - before - 1; ++j)
            add(j, 1.0);
        for (int i = 0; i < length; ++i) {
            add(i - before + size - 1, 1.0);
            for (int c = 0; c < 4; ++c)
                out(i)[c] = static_cast<float>(sum[c] / size);
            add(i - before, -1.0);
        }
    });
}

/// A true Gaussian along rows or columns, for deviations too small for three boxes.
void KernelPass(Picture& picture, bool rows, double deviation)
{
    const int radius = static_cast<int>(std::ceil(deviation * 3.0));
    std::vector<double> weights(static_cast<std::size_t>(2 * radius + 1));
    double total = 0;
    for (int i = -radius; i <= radius; ++i)
        total += weights[i + radius] = std::exp(-(i * i) / (2.0 * deviation * deviation));
    ForEachLine(picture, rows, [&](const std::vector<std::array<float, 4>>& line, auto out) {
        const int length = static_cast<int>(line.size());
        for (int i = 0; i < length; ++i) {
            std::array<double, 4> sum {0, 0, 0, 0};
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
    if (!(deviation > 0.0))
        return;
    // Past the picture's own length a blur only spreads it thinner: that much is as good.
    deviation = std::min(deviation, static_cast<double>(std::max(picture.width, picture.height)));
    if (deviation < 2.0) {
        KernelPass(picture, rows, deviation);
        return;
    }
    const int d
        = static_cast<int>(std::floor(deviation * 3.0 * std::sqrt(2.0 * std::numbers::pi) / 4.0 + 0.5));
    if (d % 2 == 1) {
        for (int i = 0; i < 3; ++i)
            BoxPass(picture, rows, d, d / 2);
    } else {
        BoxPass(picture, rows, d, d / 2);
        BoxPass(picture, rows, d, d / 2 - 1);
        BoxPass(picture, rows, d + 1, d / 2);
    }
}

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

std::array<float, 4> Composite(const Primitive& p, const std::array<float, 4>& a,
                               const std::array<float, 4>& b)
{
    std::array<float, 4> out {};
    const float aa = a[3];
    const float ab = b[3];
    for (int c = 0; c < 4; ++c) {
        if (p.mode == "in")
            out[c] = a[c] * ab;
        else if (p.mode == "out")
            out[c] = a[c] * (1 - ab);
        else if (p.mode == "atop")
            out[c] = a[c] * ab + b[c] * (1 - aa);
        else if (p.mode == "xor")
            out[c] = a[c] * (1 - ab) + b[c] * (1 - aa);
        else if (p.mode == "lighter")
            out[c] = std::min(1.0f, a[c] + b[c]);
        else if (p.mode == "arithmetic")
            out[c] = std::clamp(static_cast<float>(p.numbers[0] * a[c] * b[c] + p.numbers[1] * a[c]
                                                   + p.numbers[2] * b[c] + p.numbers[3]),
                                0.0f, 1.0f);
        else
            out[c] = a[c] + b[c] * (1 - aa);
    }
    for (int c = 0; c < 3; ++c)
        out[c] = std::min(out[c], out[3]);  // premultiplied colour never exceeds its alpha
    return out;
}

/// The separable mix of straight colours: `s` the primitive's `in`, `b` what lies beneath.
float Mix(std::string_view mode, float s, float b)
{
    if (mode == "multiply")
        return s * b;
    if (mode == "screen")
        return s + b - s * b;
    if (mode == "darken")
        return std::min(s, b);
    if (mode == "lighten")
        return std::max(s, b);
    if (mode == "difference")
        return std::fabs(s - b);
    if (mode == "exclusion")
        return s + b - 2 * s * b;
    auto hardLight = [](float top, float below) {
        return top <= 0.5f ? below * 2 * top : below + (2 * top - 1) - below * (2 * top - 1);
    };
    if (mode == "hard-light")
        return hardLight(s, b);
    if (mode == "overlay")
        return hardLight(b, s);
    if (mode == "color-dodge")
        return b <= 0 ? 0 : s >= 1 ? 1 : std::min(1.0f, b / (1 - s));
    if (mode == "color-burn")
        return b >= 1 ? 1 : s <= 0 ? 0 : 1 - std::min(1.0f, (1 - b) / s);
    if (mode == "soft-light") {
        if (s <= 0.5f)
            return b - (1 - 2 * s) * b * (1 - b);
        const float d = b <= 0.25f ? ((16 * b - 12) * b + 4) * b : std::sqrt(b);
        return b + (2 * s - 1) * (d - b);
    }
    return s;  // normal
}

std::array<float, 4> Blend(std::string_view mode, const std::array<float, 4>& s,
                           const std::array<float, 4>& b)
{
    std::array<float, 4> out {};
    const float as = s[3];
    const float ab = b[3];
    out[3] = as + ab - as * ab;
    for (int c = 0; c < 3; ++c) {
        const float cs = as > 0 ? s[c] / as : 0;
        const float cb = ab > 0 ? b[c] / ab : 0;
        out[c] = (1 - ab) * s[c] + (1 - as) * b[c] + as * ab * Mix(mode, cs, cb);
    }
    return out;
}

/// The colour matrix's 4 × 5 values for its type; nullopt keeps the colours (a matrix of the
/// wrong length).
std::optional<std::array<double, 20>> ColorMatrixOf(const Primitive& p)
{
    std::array<double, 20> m {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
    if (p.mode == "saturate") {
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
        m = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.2125, 0.7154, 0.0721, 0, 0};
    } else if (p.values.size() == 20) {
        std::copy(p.values.begin(), p.values.end(), m.begin());
    } else {
        return std::nullopt;
    }
    return m;
}

void ApplyColorMatrix(Picture& picture, const std::array<double, 20>& m)
{
    for (auto& p : picture.px) {
        const double a = p[3];
        double straight[4] = {a > 0 ? p[0] / a : 0, a > 0 ? p[1] / a : 0, a > 0 ? p[2] / a : 0, a};
        double out[4];
        for (int r = 0; r < 4; ++r) {
            const double* row = &m[static_cast<std::size_t>(r) * 5];
            out[r] = std::clamp(row[0] * straight[0] + row[1] * straight[1] + row[2] * straight[2]
                                    + row[3] * straight[3] + row[4],
                                0.0, 1.0);
        }
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<float>(out[c] * out[3]);
        p[3] = static_cast<float>(out[3]);
    }
}

}  // namespace

std::optional<CZM_SvgFilter> CZM_SvgFilter::Read(const CZM_SvgElement& filter, const StyleOf& styleOf)
{
    CZM_SvgFilter f;
    auto isUser = [&](std::string_view name, bool fallback) {
        const std::string* v = filter.Find(name);
        return v ? Trim(*v) == "userSpaceOnUse" : fallback;
    };
    f.boxRegion_ = !isUser("filterUnits", false);
    f.boxPrimitives_ = !isUser("primitiveUnits", true);
    f.x_ = ReadCoordinate(filter, "x").value_or(f.x_);
    f.y_ = ReadCoordinate(filter, "y").value_or(f.y_);
    f.width_ = ReadCoordinate(filter, "width").value_or(f.width_);
    f.height_ = ReadCoordinate(filter, "height").value_or(f.height_);
    for (const auto& child : filter.children) {
        if (!child->name.starts_with("fe"))
            continue;
        Primitive p;
        if (!ReadPrimitive(*child, styleOf(*child), p) || !KnownInput(p.in) || !KnownInput(p.in2))
            return std::nullopt;
        if (!std::all_of(p.merged.begin(), p.merged.end(), KnownInput))
            return std::nullopt;
        if (f.primitives_.size() == kMaxPrimitives)
            return std::nullopt;
        f.primitives_.push_back(std::move(p));
    }
    return f;
}

namespace {

/// A coordinate in user space: of the box (fractions or percentages) or of the viewport.
double Resolve(const Coordinate& c, bool inBox, double origin, double extent, double viewport)
{
    if (inBox)
        return origin + (c.percent ? c.value / 100.0 : c.value) * extent;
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
    r.x = Resolve(x_, boxRegion_, b.x, b.width, viewportWidth);
    r.y = Resolve(y_, boxRegion_, b.y, b.height, viewportHeight);
    r.width = Resolve(width_, boxRegion_, 0, b.width, viewportWidth);
    r.height = Resolve(height_, boxRegion_, 0, b.height, viewportHeight);
    if (!(r.width > 0 && r.height > 0) || !std::isfinite(r.x + r.y + r.width + r.height))
        return std::nullopt;
    return r;
}

namespace {

/// One run of a filter's primitives over the picture of its element.
class FilterRun {
public:
    /// Where the run happens: the element's user space on the canvas, its box (zero without
    /// one), the filter region, and the viewport that percentages of user space measure.
    struct Frame {
        Affine toPixels;
        FilterRect box;
        FilterRect region;
        bool boxPrimitives = false;
        double viewportWidth = 0;
        double viewportHeight = 0;
    };

    FilterRun(Picture source, const Frame& frame, std::span<const Primitive> primitives)
        : source_(std::move(source))
        , frame_(frame)
        , primitives_(primitives)
    {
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
        for (std::size_t step = 0; step < primitives_.size(); ++step) {
            const Primitive& p = primitives_[step];
            Picture out = Step(p);
            if (p.x || p.y || p.width || p.height)
                KeepWithin(out, Subregion(p));
            // Each named result is kept until the last step that reads it.
            std::erase_if(results_, [&](const auto& kept) { return lastRead_[kept.first] <= step; });
            if (const auto read = lastRead_.find(p.result);
                !p.result.empty() && read != lastRead_.end() && read->second > step)
                results_.insert_or_assign(p.result, out);
            last_ = std::move(out);
        }
        Picture result = last_ ? InSpace(std::move(*last_), false) : Blank(false);
        KeepWithin(result, frame_.region);
        return result;
    }

private:
    Picture Blank(bool linear) const { return Picture(source_.width, source_.height, linear); }

    Picture Input(const std::string& name, bool linear) const
    {
        if (name == "SourceGraphic")
            return InSpace(source_, linear);
        if (name == "SourceAlpha") {
            Picture alpha = Blank(linear);
            for (std::size_t i = 0; i < alpha.px.size(); ++i)
                alpha.px[i][3] = source_.px[i][3];
            return alpha;
        }
        if (name == "BackgroundImage" || name == "BackgroundAlpha")
            return Blank(linear);  // nothing lies beneath a filtered element's own picture
        if (const auto it = results_.find(name); it != results_.end())
            return InSpace(it->second, linear);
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
        BlurAxis(picture, true, dx * UnitX() * std::hypot(t.a, t.b));
        BlurAxis(picture, false, dy * UnitY() * std::hypot(t.c, t.d));
    }

    Picture Offset(const Picture& picture, double dx, double dy) const
    {
        const double ux = dx * UnitX();
        const double uy = dy * UnitY();
        // A shift past the picture leaves nothing of it; so does one that is no number.
        auto pixels = [&](double v) {
            const double reach = picture.width + picture.height + 1.0;
            return static_cast<int>(std::lround(std::isfinite(v) ? std::clamp(v, -reach, reach) : reach));
        };
        const Affine& t = frame_.toPixels;
        return Shifted(picture, pixels(t.a * ux + t.c * uy), pixels(t.b * ux + t.d * uy));
    }

    Picture Step(const Primitive& p) const
    {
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
            std::fill(out.px.begin(), out.px.end(), Premultiplied(p.flood, p.linear));
            break;
        case Kind::Composite:
        case Kind::Blend: {
            const Picture a = Input(p.in, p.linear);
            const Picture below = Input(p.in2, p.linear);
            for (std::size_t i = 0; i < out.px.size(); ++i)
                out.px[i] = p.kind == Kind::Blend ? Blend(p.mode, a.px[i], below.px[i])
                                                  : Composite(p, a.px[i], below.px[i]);
            break;
        }
        case Kind::Merge:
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
        case Kind::DropShadow:
            out = DropShadow(p);
            break;
        }
        return out;
    }

    Picture DropShadow(const Primitive& p) const
    {
        const Picture shown = Input(p.in, p.linear);
        Picture shadow = Blank(p.linear);
        for (std::size_t i = 0; i < shadow.px.size(); ++i)
            shadow.px[i][3] = shown.px[i][3];
        Blur(shadow, p.numbers[0], p.numbers[1]);
        shadow = Offset(shadow, p.numbers[2], p.numbers[3]);
        const std::array<float, 4> tint = Premultiplied(p.flood, p.linear);
        Picture out = Blank(p.linear);
        for (std::size_t i = 0; i < out.px.size(); ++i) {
            std::array<float, 4> cast {};
            for (int c = 0; c < 4; ++c)
                cast[c] = tint[c] * shadow.px[i][3];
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
        const Affine& t = frame_.toPixels;
        const double det = t.a * t.d - t.b * t.c;
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                const double dx = x + 0.5 - t.e;
                const double dy = y + 0.5 - t.f;
                const double ux = (t.d * dx - t.c * dy) / det;
                const double uy = (-t.b * dx + t.a * dy) / det;
                if (!(ux >= rect.x && ux <= rect.x + rect.width && uy >= rect.y
                      && uy <= rect.y + rect.height))
                    picture.At(x, y) = {0, 0, 0, 0};
            }
        }
    }

    Picture source_;
    Frame frame_;
    std::span<const Primitive> primitives_;
    std::map<std::string, std::size_t, std::less<>> lastRead_;
    std::map<std::string, Picture, std::less<>> results_;
    std::optional<Picture> last_;
};

}  // namespace

void CZM_SvgFilter::Apply(const FilterCanvas& canvas, const Affine& toPixels,
                          const std::optional<FilterRect>& box, const FilterRect& region,
                          double viewportWidth, double viewportHeight) const
{
    if (!(std::fabs(toPixels.a * toPixels.d - toPixels.b * toPixels.c) > 0.0))
        return;  // a user space flattened to a line shows nothing to filter
    auto word = [&](int x, int y) -> std::uint32_t* {
        return reinterpret_cast<std::uint32_t*>(canvas.pixels.data()
                                                + static_cast<std::size_t>(y) * canvas.stride)
            + x;
    };
    Picture source(canvas.width, canvas.height, false);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const std::uint32_t v = *word(x, y);
            source.At(x, y) = {((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f,
                               (v >> 24) / 255.0f};
        }
    }
    const FilterRun::Frame frame {
        toPixels, box.value_or(FilterRect {}), region, boxPrimitives_, viewportWidth, viewportHeight};
    const Picture result = FilterRun(std::move(source), frame, primitives_).Run();
    auto byte
        = [](float v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const auto& p = result.px[static_cast<std::size_t>(y) * result.width + x];
            *word(x, y) = byte(p[3]) << 24 | byte(p[0]) << 16 | byte(p[1]) << 8 | byte(p[2]);
        }
    }
}

}  // namespace svg
