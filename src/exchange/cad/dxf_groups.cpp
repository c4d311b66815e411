/*
 * Looks up an entity's stored groups by code and turns their text into numbers, and builds the
 * matrix that carries an entity's own plane into the world's x and y. The typed getters go through
 * Find and then a converter, falling back when either gives nothing. Plane feeds the three normal
 * components to DxfPlaneMatrix in the same way, so an entity without them gets the identity.
 */
#include "exchange/cad/dxf_groups.h"

#include <charconv>
#include <cmath>

namespace {

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    // from_chars does not accept a leading plus sign, so +5 is passed on as 5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    return text;
}

}  // namespace

const std::string* CZM_DxfGroups::Find(int code) const
{
    // Groups stay in file order and a code may repeat; later ones are reached only by index or
    // through All().
    for (const CZM_DxfGroup& group : groups_) {
        if (group.code == code) {
            return &group.value;
        }
    }
    return nullptr;
}

std::string CZM_DxfGroups::Text(int code, std::string_view fallback) const
{
    const std::string* value = Find(code);
    return value ? *value : std::string(fallback);
}

double CZM_DxfGroups::Number(int code, double fallback) const
{
    const std::string* value = Find(code);
    return value ? ToNumber(*value).value_or(fallback) : fallback;
}

long long CZM_DxfGroups::Integer(int code, long long fallback) const
{
    const std::string* value = Find(code);
    return value ? ToInteger(*value).value_or(fallback) : fallback;
}

std::optional<double> CZM_DxfGroups::ToNumber(std::string_view value)
{
    value = Trim(value);
    double number = 0.0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // from_chars also parses inf and nan, which are turned away here. Text after a valid number is
    // ignored, so "1.5 mm" gives 1.5.
    if (ec != std::errc() || end == value.data() || !std::isfinite(number)) {
        return std::nullopt;
    }
    return number;
}

std::optional<long long> CZM_DxfGroups::ToInteger(std::string_view value)
{
    value = Trim(value);
    long long number = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec != std::errc() || end == value.data()) {
        // Some writers put integers as reals.
        const std::optional<double> real = ToNumber(value);
        // The bound keeps the cast within the range of long long. The fraction is cut off, so .7
        // gives 0.
        if (real && std::abs(*real) < 9e15) {
            return static_cast<long long>(*real);
        }
        return std::nullopt;
    }
    return number;
}

CZM_Matrix CZM_DxfGroups::Plane() const
{
    return DxfPlaneMatrix(Number(210, 0.0), Number(220, 0.0), Number(230, 1.0), 0.0);
}

CZM_Matrix DxfPlaneMatrix(double nx, double ny, double nz, double elevation)
{
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(length > 1e-12) || !std::isfinite(length)) {
        return {};
    }
    nx /= length, ny /= length, nz /= length;
    if (std::abs(nx) < 1e-12 && std::abs(ny) < 1e-12 && nz > 0.0) {
        return {};
    }
    double ax, ay, az;
    // Near the z axis, world z cross N would have almost no length, so world y is used instead.
    // For the normal (0,0,-1) this gives the x axis (-1,0) and the y axis (0,1): a mirror image in
    // x.
    if (std::abs(nx) < 1.0 / 64.0 && std::abs(ny) < 1.0 / 64.0) {
        ax = nz, ay = 0.0, az = -nx;  // world y cross N
    } else {
        ax = -ny, ay = nx, az = 0.0;  // world z cross N
    }
    // The cross product of two unit vectors is shorter than one unless they are at right angles,
    // so it is scaled back to unit length.
    const double al = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= al, ay /= al, az /= al;
    const double bx = ny * az - nz * ay;
    const double by = nz * ax - nx * az;
    CZM_Matrix m;
    // The rows are the images of the x axis, the y axis and the origin. Their z parts are dropped,
    // which foreshortens a tilted plane.
    m.m[0][0] = ax, m.m[0][1] = ay;
    m.m[1][0] = bx, m.m[1][1] = by;
    m.m[2][0] = elevation * nx, m.m[2][1] = elevation * ny;
    return m;
}

CZM_Matrix DxfThen(const CZM_Matrix& a, const CZM_Matrix& b)
{
    CZM_Matrix out;
    CZM_Matrix::Multiply(a, b, out);
    return out;
}
