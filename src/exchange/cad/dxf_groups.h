// CZM_DxfGroups: the group codes and values of one DXF entity or table entry, as the file gives
// them, for the entities the reader interprets itself (text, hatches, dimensions, filled
// outlines, leaders) rather than through the DXF library. Values are the file's text; numbers are
// read from it without regard to the locale.
#pragma once

#include "geometry/math/matrix.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct CZM_DxfGroup {
    int code = 0;
    std::string value;
};

class CZM_DxfGroups {
public:
    CZM_DxfGroups() = default;
    explicit CZM_DxfGroups(std::string type)
        : type_(std::move(type))
    { }

    /// The entity's name: TEXT, MTEXT, HATCH and so on.
    const std::string& Type() const { return type_; }
    void Add(int code, std::string_view value) { groups_.push_back({code, std::string(value)}); }
    const std::vector<CZM_DxfGroup>& All() const { return groups_; }
    std::size_t Size() const { return groups_.size(); }
    const CZM_DxfGroup& operator[](std::size_t i) const { return groups_[i]; }

    /// The value of the first group of the code, if any.
    const std::string* Find(int code) const;
    /// The first group of the code as text, or `fallback`.
    std::string Text(int code, std::string_view fallback = {}) const;
    /// The first group of the code as a finite number, or `fallback`.
    double Number(int code, double fallback = 0.0) const;
    /// The first group of the code as an integer, or `fallback`.
    long long Integer(int code, long long fallback = 0) const;

    /// A group's value as a finite number or an integer; nullopt when it is neither.
    static std::optional<double> ToNumber(std::string_view value);
    static std::optional<long long> ToInteger(std::string_view value);

    /// The entity's plane (groups 210, 220, 230), as DxfPlaneMatrix gives it, at no elevation.
    CZM_Matrix Plane() const;

private:
    std::string type_;
    std::vector<CZM_DxfGroup> groups_;
};

/// The plane of an entity whose extrusion is (nx, ny, nz): its OCS x and y axes by the
/// arbitrary-axis rule, seen from above, raised by the elevation along the normal; the identity for
/// the world's own plane and for a normal of no length.
CZM_Matrix DxfPlaneMatrix(double nx, double ny, double nz, double elevation);

/// The matrix that maps by `a`, then by `b`.
CZM_Matrix DxfThen(const CZM_Matrix& a, const CZM_Matrix& b);
