// The `gradient_fill` element of version 4 project files: a gradient fill with its three point
// sets, its two matrices and its colour stops, written inside the element of the object it fills.
#include "objects/object.h"
#include "objects/styles/gradient.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/drelm_v4_xml.h"

#include <array>
#include <cmath>
#include <string>

using drelm_v4::Attribute;
using drelm_v4::AttributeWriter;
using drelm_v4::ForEachChild;
using drelm_v4::TextAttribute;

namespace {

constexpr std::array<std::string_view, 9> kGradientMatrixNames {"a", "b", "c", "d", "e", "f", "g", "h", "i"};
constexpr std::array<std::string_view, 9> kSecondMatrixNames {"ga", "gb", "gc", "gd", "ge",
                                                              "gf", "gg", "gh", "gi"};

/// One stored point: its name stem ("x1", "y1" ...) and where it lives in the three point sets.
/// The plain name holds the base point, the "a" copy the current one, the "d" copy the placed one.
struct StoredPoint {
    std::string_view x;
    std::string_view y;
    CZM_PointD CZM_TalvoGradient::PointSet::*point;
};

constexpr std::array<StoredPoint, 4> kStoredPoints {{
    {"x1", "y1", &CZM_TalvoGradient::PointSet::a},
    {"x2", "y2", &CZM_TalvoGradient::PointSet::b},
    {"rx1", "ry1", &CZM_TalvoGradient::PointSet::c},
    {"rx2", "ry2", &CZM_TalvoGradient::PointSet::d},
}};

struct PointSets {
    CZM_TalvoGradient::PointSet base;
    CZM_TalvoGradient::PointSet current;
    CZM_TalvoGradient::PointSet placed;

    /// The set a name suffix stands for: "" base, "a" current, "d" placed.
    CZM_TalvoGradient::PointSet& For(std::string_view suffix)
    {
        return suffix.empty() ? base : suffix == "a" ? current : placed;
    }
};

constexpr std::array<std::string_view, 3> kSuffixes {"", "a", "d"};

/// A finite real, or nothing: a damaged number never enters a gradient.
std::optional<double> FiniteReal(const CZM_XmlNode& element, std::string_view name)
{
    const auto value = Attribute(element, name);
    if (!value)
        return std::nullopt;
    const double number = value->GetDouble(0.0);
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

void ReadMatrixCells(CZM_Matrix& matrix, const CZM_XmlNode& element)
{
    for (std::size_t i = 0; i < kGradientMatrixNames.size(); ++i)
        if (const auto value = FiniteReal(element, kGradientMatrixNames[i]))
            matrix.m[i / 3][i % 3] = *value;
}

/// The packed colour of a stop, written as an integer and read as a real.
std::uint32_t StopColor(const CZM_XmlNode& element)
{
    const auto value = FiniteReal(element, "c");
    if (!value || *value <= 0.0)
        return 0;
    if (*value >= 4294967295.0)
        return 0xFFFFFFFFu;
    return static_cast<std::uint32_t>(*value);
}

}  // namespace

void CZM_TalvoDrelmV4::WriteGradientFill(const CZM_TalvoObject& object, CZM_XmlWriter& writer)
{
    const CZM_TalvoGradient* gradient = object.GetFillGradient();
    if (!gradient)
        return;
    writer.WriteElementStart("gradient_fill", false);
    AttributeWriter a(writer, false);
    const CZM_GradientType type = gradient->GetType();
    a.Text("type", type == CZM_GradientType::Linear ? "l" : type == CZM_GradientType::Radial ? "r" : "");

    const CZM_TalvoGradient::PointSet* sets[]
        = {&gradient->GetBasePoints(), &gradient->GetCurrentPoints(), &gradient->GetPlacedPoints()};
    for (const StoredPoint& stored : kStoredPoints) {
        for (std::size_t s = 0; s < kSuffixes.size(); ++s) {
            const CZM_PointD& point = (*sets[s]).*stored.point;
            a.Real(std::string(stored.x) + std::string(kSuffixes[s]), point.x);
            a.Real(std::string(stored.y) + std::string(kSuffixes[s]), point.y);
        }
    }
    for (std::size_t i = 0; i < kGradientMatrixNames.size(); ++i)
        a.Real(kGradientMatrixNames[i], gradient->GetCurrentMatrix().m[i / 3][i % 3]);
    for (std::size_t i = 0; i < kSecondMatrixNames.size(); ++i)
        a.Real(kSecondMatrixNames[i], gradient->GetSavedMatrix().m[i / 3][i % 3]);
    writer.WriteText(">\n");

    for (const CZM_GradientStop& stop : gradient->GetStops()) {
        writer.WriteText("<stop o=\"").WriteFloat(stop.offset);
        writer.WriteText("\" c=\"").WriteULong(stop.color);
        writer.WriteText("\" a=\"").WriteFloat(stop.opacity).WriteText("\" />\n");
    }
    writer.WriteText("</gradient_fill>\n");
}

bool CZM_TalvoDrelmV4::ReadGradientFill(CZM_TalvoGradient& gradient, const CZM_XmlNode& element)
{
    if (const auto type = TextAttribute(element, "type")) {
        if (*type == "l")
            gradient.SetType(CZM_GradientType::Linear);
        else if (*type == "r")
            gradient.SetType(CZM_GradientType::Radial);
    }

    PointSets sets {gradient.GetBasePoints(), gradient.GetCurrentPoints(), gradient.GetPlacedPoints()};
    for (const StoredPoint& stored : kStoredPoints) {
        for (const std::string_view suffix : kSuffixes) {
            CZM_PointD& point = sets.For(suffix).*stored.point;
            if (const auto x = FiniteReal(element, std::string(stored.x) + std::string(suffix)))
                point.x = *x;
            if (const auto y = FiniteReal(element, std::string(stored.y) + std::string(suffix)))
                point.y = *y;
        }
    }
    gradient.SetPointSets(sets.placed, sets.base, sets.current);

    CZM_Matrix current = gradient.GetCurrentMatrix();
    ReadMatrixCells(current, element);
    gradient.SetCurrentMatrix(current);
    // The second matrix (ga to gi) is the matrix saved around a pending transform; the object
    // takes a copy of the gradient read, which never carries it, so it is not read.

    gradient.ClearStops();
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name != "stop")
            return;
        const double offset = FiniteReal(child, "o").value_or(0.0);
        const double opacity = FiniteReal(child, "a").value_or(1.0);
        (void)gradient.SetStop(static_cast<float>(offset), StopColor(child), static_cast<float>(opacity));
    });
    return true;
}

void CZM_TalvoDrelmV4::ReadFillGradientInto(CZM_TalvoObject& object, const CZM_XmlNode& element)
{
    CZM_TalvoGradient gradient;
    if (ReadGradientFill(gradient, element))
        (void)object.SetFillGradient(&gradient, nullptr);
}
