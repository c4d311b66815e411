#include "objects/styles/gradient.h"

#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "objects/draw/draw_context.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {

// Serial numbers of the program's gradients; every construction takes the next one.
std::atomic<int> gGradientSerial = 0;  // gradients may be made on an import's worker

/// Whether the linear part of the matrix keeps the two directions at right angles; also true
/// where it flattens either, which leaves nothing to keep.
bool KeepsRightAngle(const CZM_Matrix& t, CZM_PointD u, CZM_PointD n)
{
    const CZM_PointD tu {u.x * t.m[0][0] + u.y * t.m[1][0], u.x * t.m[0][1] + u.y * t.m[1][1]};
    const CZM_PointD tn {n.x * t.m[0][0] + n.y * t.m[1][0], n.x * t.m[0][1] + n.y * t.m[1][1]};
    const double lengths = std::hypot(tu.x, tu.y) * std::hypot(tn.x, tn.y);
    return std::fabs(tu.x * tn.x + tu.y * tn.y) <= 1e-9 * lengths;
}

/// Whether mapping the points by the matrix draws the ramp the matrix would: a linear ramp's bands
/// stay square to its axis, a radial ramp's circles stay circles.
bool MapsPointsExactly(const CZM_Matrix& t, const CZM_TalvoGradient::PointSet& points, CZM_GradientType type)
{
    if (type == CZM_GradientType::Radial)
        return KeepsRightAngle(t, {1, 0}, {0, 1}) && KeepsRightAngle(t, {1, 1}, {-1, 1});
    const CZM_PointD axis {points.b.x - points.a.x, points.b.y - points.a.y};
    return KeepsRightAngle(t, axis, {-axis.y, axis.x});
}

/// The point set as the matrix carries it. A set in the object's units has its points mapped
/// where that is exact; otherwise, and for a set already in a space of its own, the points stay in
/// the ramp's coordinates and the matrix joins the space, which keeps a skewed or unevenly scaled
/// ramp true. Carried by a product, a set paints as one carried by each factor in turn, so undo,
/// which carries the placed points by the product, paints what the edit painted.
CZM_TalvoGradient::PointSet MapPoints(const CZM_Matrix& matrix, const CZM_TalvoGradient::PointSet& points,
                                      CZM_GradientType type)
{
    CZM_TalvoGradient::PointSet out = points;
    CZM_Matrix carry = matrix;
    if (!CZM_Matrix::IsIdentity(points.space) || !MapsPointsExactly(matrix, points, type)) {
        CZM_Matrix::Multiply(points.space, matrix, carry);
        if (CZM_TalvoGradient::IsSoundSpace(carry)) {
            out.space = carry;
            return out;
        }
        out.space.SetIdentity();  // flattened: the points carry what is left of the ramp
    }
    out.a = carry.Map(points.a);
    out.b = carry.Map(points.b);
    out.c = carry.Map(points.c);
    out.d = carry.Map(points.d);
    return out;
}

double Distance(CZM_PointD p, CZM_PointD q)
{
    return std::hypot(p.x - q.x, p.y - q.y);
}

std::uint8_t Channel(std::uint32_t packed, int shift)
{
    return static_cast<std::uint8_t>(packed >> shift & 0xFF);
}

}  // namespace

CZM_TalvoGradient::CZM_TalvoGradient(bool builtIn)
    : stops_ {{0.0f, 0xFF000000, 1.0f}, {1.0f, 0xFFFFFFFF, 1.0f}}
    , serial_(++gGradientSerial)
    , builtIn_(builtIn)
{ }

void CZM_TalvoGradient::SortStops()
{
    std::stable_sort(stops_.begin(), stops_.end(), [](const CZM_GradientStop& p, const CZM_GradientStop& q) {
        return p.offset < q.offset;
    });
}

int CZM_TalvoGradient::SetStop(float offset, std::uint32_t color, float opacity)
{
    const auto found = std::find_if(stops_.begin(), stops_.end(),
                                    [offset](const CZM_GradientStop& stop) { return stop.offset == offset; });
    if (found != stops_.end()) {
        found->color = color;
        found->opacity = opacity;
        return static_cast<int>(found - stops_.begin());
    }
    stops_.push_back({offset, color, opacity});
    SortStops();
    // The new stop comes after every stop of a smaller or equal offset.
    const auto placed
        = std::upper_bound(stops_.begin(), stops_.end(), offset,
                           [](float t, const CZM_GradientStop& stop) { return t < stop.offset; });
    return static_cast<int>(placed - stops_.begin()) - 1;
}

void CZM_TalvoGradient::SetTwoStops(std::uint32_t color0, float opacity0, std::uint32_t color1,
                                    float opacity1)
{
    stops_.clear();
    SetStop(0.0f, color0, opacity0);
    SetStop(1.0f, color1, opacity1);
}

int CZM_TalvoGradient::AddStopAt(float t)
{
    std::uint32_t color = 0xFF000000;
    if (!stops_.empty()) {
        if (t <= stops_.front().offset) {
            color = stops_.front().color;
        } else if (t >= stops_.back().offset) {
            color = stops_.back().color;
        } else {
            const auto right = std::find_if(stops_.begin(), stops_.end(),
                                            [t](const CZM_GradientStop& stop) { return t <= stop.offset; });
            const CZM_GradientStop& r = *right;
            const CZM_GradientStop& l = *(right - 1);
            const float f = (t - l.offset) / (r.offset - l.offset);
            const auto mix = [&](int shift) {
                const int from = Channel(l.color, shift);
                const int to = Channel(r.color, shift);
                return static_cast<std::uint32_t>(from + static_cast<int>(static_cast<float>(to - from) * f));
            };
            color = 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
        }
    }
    stops_.push_back({t, color, 1.0f});
    SortStops();
    const auto placed
        = std::upper_bound(stops_.begin(), stops_.end(), t,
                           [](float v, const CZM_GradientStop& stop) { return v < stop.offset; });
    return static_cast<int>(placed - stops_.begin()) - 1;
}

int CZM_TalvoGradient::RemoveStop(int index)
{
    if (stops_.size() <= 2 || index < 0 || index >= static_cast<int>(stops_.size()))
        return 0;
    stops_.erase(stops_.begin() + index);
    return std::max(0, index - 1);
}

void CZM_TalvoGradient::Reverse()
{
    std::reverse(stops_.begin(), stops_.end());
    for (CZM_GradientStop& stop : stops_)
        stop.offset = 1.0f - stop.offset;
}

void CZM_TalvoGradient::CopyFrom(const CZM_TalvoGradient& other)
{
    if (&other == this)
        return;
    stops_.clear();
    type_ = other.type_;
    spread_ = other.spread_;
    placed_ = other.placed_;
    base_ = other.base_;
    current_ = other.current_;
    serial_ = other.serial_;
    name_ = other.name_;
    file_ = other.file_;
    builtIn_ = other.builtIn_;
    currentMatrix_ = other.currentMatrix_;
    swatchMatrix_ = other.swatchMatrix_;
    for (const CZM_GradientStop& stop : other.stops_)
        SetStop(stop.offset, stop.color, stop.opacity);
}

void CZM_TalvoGradient::MoveStop(int index, float offset)
{
    if (index >= 0 && index < int(stops_.size()))
        stops_[std::size_t(index)].offset = std::clamp(offset, 0.0f, 1.0f);
}

void CZM_TalvoGradient::SetStopColor(int index, std::uint32_t color)
{
    if (index >= 0 && index < int(stops_.size()))
        stops_[std::size_t(index)].color = color;
}

void CZM_TalvoGradient::CopyLookFrom(const CZM_TalvoGradient& other)
{
    const int serial = serial_;
    const bool builtIn = builtIn_;
    std::filesystem::path file = file_;
    CopyFrom(other);
    serial_ = serial;
    builtIn_ = builtIn;
    file_ = std::move(file);
}

bool CZM_TalvoGradient::Equals(const CZM_TalvoGradient& other) const
{
    if (stops_ != other.stops_ || type_ != other.type_ || spread_ != other.spread_)
        return false;
    if (placed_.a != other.placed_.a || placed_.b != other.placed_.b || placed_.space != other.placed_.space)
        return false;
    if (type_ == CZM_GradientType::Radial && (placed_.c != other.placed_.c || placed_.d != other.placed_.d))
        return false;
    return true;
}

void CZM_TalvoGradient::SetAllPoints(const PointSet& points)
{
    placed_ = points;
    base_ = points;
    current_ = points;
}

void CZM_TalvoGradient::SetPointSets(const PointSet& placed, const PointSet& base, const PointSet& current)
{
    placed_ = placed;
    base_ = base;
    current_ = current;
}

void CZM_TalvoGradient::PlaceInSpace(const CZM_Matrix& ownToObject)
{
    placed_ = MapPoints(ownToObject, placed_, type_);
    base_ = MapPoints(ownToObject, base_, type_);
    current_ = MapPoints(ownToObject, current_, type_);
}

bool CZM_TalvoGradient::IsSoundSpace(const CZM_Matrix& matrix)
{
    for (const auto& row : matrix.m)
        for (const double cell : row)
            if (!std::isfinite(cell))
                return false;
    // How much longer the space's long axis is than its short one (the long axis squared over
    // the area): a space squeezed flatter than this is a shape seen edge on, which the points
    // carry better than a matrix would.
    constexpr double kMostStretch = 1e6;
    const double a = matrix.m[0][0], b = matrix.m[0][1], c = matrix.m[1][0], d = matrix.m[1][1];
    const double area = std::fabs(a * d - b * c);
    const double sum = a * a + b * b + c * c + d * d;
    const double longest = (sum + std::sqrt(std::max(0.0, sum * sum - 4.0 * area * area))) / 2.0;
    return area > 0.0 && std::isfinite(longest) && longest <= kMostStretch * area;
}

void CZM_TalvoGradient::SetLinearPoints(double x1, double y1, double x2, double y2)
{
    PointSet points = placed_;
    points.a = {x1, y1};
    points.b = {x2, y2};
    points.space.SetIdentity();
    SetAllPoints(points);
}

void CZM_TalvoGradient::SetRadialPoints(double x1, double y1, double r1, double x2, double y2, double r2)
{
    SetAllPoints({{x1, y1}, {x2, y2}, {x1 + r1, y1}, {x2 + r2, y2}});
}

void CZM_TalvoGradient::SetPointsInches(double x1, double y1, double x2, double y2)
{
    const CZM_PointD from {x1 * 96.0, y1 * 96.0};
    const CZM_PointD to {x2 * 96.0, y2 * 96.0};
    if (type_ == CZM_GradientType::Linear) {
        PointSet points = placed_;
        points.a = from;
        points.b = to;
        points.space.SetIdentity();
        SetAllPoints(points);
    } else if (type_ == CZM_GradientType::Radial) {
        SetAllPoints({from, from, from, to});
    }
    currentMatrix_.SetIdentity();
}

void CZM_TalvoGradient::FitToRect(double x1, double y1, double x2, double y2)
{
    // Half the whole-unit size, rounded toward minus infinity like an arithmetic shift.
    const auto half = [](double extent) {
        const auto whole = static_cast<long long>(std::clamp(extent, -9.0e15, 9.0e15));
        return static_cast<double>(whole >> 1);
    };
    const double cx = x1 + half(x2 - x1);
    const double cy = y1 + half(y2 - y1);
    if (type_ == CZM_GradientType::Linear) {
        PointSet points = placed_;
        points.a = {x1, cy};
        points.b = {x2, cy};
        points.space.SetIdentity();
        placed_ = points;
    } else if (type_ == CZM_GradientType::Radial) {
        placed_ = {{cx, cy}, {cx, cy}, {cx, cy}, {x2, cy}};
    }
    base_ = placed_;
    current_ = placed_;
    currentMatrix_.SetIdentity();
}

void CZM_TalvoGradient::FitToRectI(int left, int top, int right, int bottom)
{
    const long long cx = left + ((static_cast<long long>(right) - left) >> 1);
    const long long cy = top + ((static_cast<long long>(bottom) - top) >> 1);
    const auto d = [](long long v) { return static_cast<double>(v); };
    if (type_ == CZM_GradientType::Linear) {
        PointSet points = placed_;
        points.a = {d(left), d(cy)};
        points.b = {d(right), d(cy)};
        points.space.SetIdentity();
        placed_ = points;
    } else if (type_ == CZM_GradientType::Radial) {
        placed_ = {{d(cx), d(cy)}, {d(cx), d(cy)}, {d(cx), d(cy)}, {d(right), d(cy)}};
    }
    base_ = placed_;
    current_ = placed_;
    currentMatrix_.SetIdentity();
}

void CZM_TalvoGradient::Transform(const CZM_Matrix& matrix, bool store)
{
    CZM_Matrix product;
    CZM_Matrix::Multiply(currentMatrix_, matrix, product);
    // From the placed points by the whole product, as an outline is drawn from its original
    // points: a ramp carried step by step would drift from where undo, which maps the placed
    // points by a recorded matrix, puts it.
    current_ = MapPoints(product, placed_, type_);
    if (store) {
        currentMatrix_ = product;
        base_ = current_;
    }
}

void CZM_TalvoGradient::RestoreMatrix()
{
    currentMatrix_ = savedMatrix_;
    base_ = MapPoints(currentMatrix_, placed_, type_);
    current_ = base_;
}

void CZM_TalvoGradient::PlaceByMatrix(const CZM_Matrix& matrix)
{
    currentMatrix_ = matrix;
    base_ = MapPoints(currentMatrix_, placed_, type_);
    current_ = base_;
}

void CZM_TalvoGradient::Commit()
{
    base_ = current_;
    placed_ = current_;
    currentMatrix_.SetIdentity();
}

double CZM_TalvoGradient::GetStartRadius() const
{
    return Distance(current_.a, current_.c);
}

double CZM_TalvoGradient::GetEndRadius() const
{
    return Distance(current_.b, current_.d);
}

void CZM_TalvoGradient::DrawSwatch(CZM_DrawContext& context, const ZM_ImageRect& rect, bool preserve)
{
    const PointSet placed = placed_;
    const PointSet base = base_;
    const PointSet current = current_;
    const CZM_Matrix currentMatrix = currentMatrix_;
    const CZM_Matrix swatchMatrix = swatchMatrix_;
    if (preserve)
        swatchMatrix_.SetIdentity();
    FitToRectI(rect.left, rect.top, rect.right, rect.bottom);
    context.AddRect(rect.left, rect.top, rect.Width(), rect.Height());
    context.FillWithGradient(*this, 1.0);
    if (preserve) {
        SetPointSets(placed, base, current);
        currentMatrix_ = currentMatrix;
        swatchMatrix_ = swatchMatrix;
    }
}

bool CZM_TalvoGradient::SaveFile(const std::filesystem::path& path)
{
    file_ = path;
    return SaveFile();
}

bool CZM_TalvoGradient::SaveFile()
{
    if (file_.empty())
        return false;
    CZM_XmlWriter writer;
    if (!writer.Open(file_, CZM_XmlWriterOptions(), true))
        return false;
    const char* typeName = type_ == CZM_GradientType::Linear ? "linear"
        : type_ == CZM_GradientType::Radial                  ? "radial"
                                                             : "";
    writer.WriteText("<gradient name=\"").WriteEscapedString(name_);
    writer.WriteText("\" type=\"").WriteText(typeName).WriteText("\" >\n");
    for (const CZM_GradientStop& stop : stops_) {
        writer.WriteText("<stop offset=\"").WriteFloat(stop.offset);
        writer.WriteText("\" color=\"").WriteULong(stop.color);
        writer.WriteText("\" opacity=\"").WriteFloat(stop.opacity).WriteText("\" />\n");
    }
    writer.WriteText("</gradient>\n");
    return writer.Close();
}

namespace {

bool ElementName(const CZM_XmlNode& node, const char* name)
{
    CZM_String text;
    return node.GetName(text) && text.IsEqualText(name, true);
}

}  // namespace

bool CZM_TalvoGradient::LoadFile(const std::filesystem::path& path)
{
    CZM_XmlReader reader;
    CZM_XmlNode root;
    CZM_XmlNodeList children;
    if (!reader.LoadFile(path) || !reader.GetRoot(root) || !root.GetChildren(children))
        return false;

    // Read into a scratch gradient first, so a file that is no gradient changes nothing.
    CZM_TalvoGradient loaded(*this);
    loaded.stops_.clear();
    bool foundGradient = false;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode element;
        CZM_XmlAttributes attributes;
        if (!children.GetItem(i, element) || !ElementName(element, "gradient")
            || !element.GetAttributes(attributes))
            continue;
        foundGradient = true;
        CZM_XmlNode value;
        if (attributes.Get("name", value)) {
            CZM_String name;
            value.GetText(name, "");
            loaded.name_ = name;
        }
        CZM_XmlNode typeValue;
        if (attributes.Get("type", typeValue)) {
            const std::string type = typeValue.GetTextString();
            if (type == "linear")
                loaded.type_ = CZM_GradientType::Linear;
            else if (type == "radial")
                loaded.type_ = CZM_GradientType::Radial;
        }
        CZM_XmlNodeList stops;
        if (!element.GetChildren(stops))
            continue;
        for (int s = 0; s < stops.GetCount(); ++s) {
            CZM_XmlNode stop;
            CZM_XmlAttributes stopAttributes;
            if (!stops.GetItem(s, stop) || !ElementName(stop, "stop") || !stop.GetAttributes(stopAttributes))
                continue;
            CZM_XmlNode offset, color, opacity;
            const double t = stopAttributes.Get("offset", offset) ? offset.GetDouble(0.0) : 0.0;
            const std::uint32_t packed = stopAttributes.Get("color", color) ? color.GetUInt(0) : 0;
            const double alpha = stopAttributes.Get("opacity", opacity) ? opacity.GetDouble(1.0) : 1.0;
            // A stop that is not a number cannot be ordered or painted; offsets and opacities
            // are fractions, so anything outside 0..1 is brought to the nearest end.
            if (!std::isfinite(t) || !std::isfinite(alpha))
                return false;
            loaded.SetStop(static_cast<float>(std::clamp(t, 0.0, 1.0)), packed,
                           static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
        }
    }
    if (!foundGradient || loaded.stops_.empty())
        return false;
    stops_ = std::move(loaded.stops_);
    name_ = loaded.name_;
    type_ = loaded.type_;
    file_ = path;
    return true;
}
