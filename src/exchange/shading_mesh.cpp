#include "exchange/shading_mesh.h"

#include <algorithm>
#include <cmath>

namespace {

/// Reads big-endian fields of any width up to 32 bits from a mesh's data.
class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    { }
    bool Read(int bits, std::uint32_t& out)
    {
        if (bits < 1 || bits > 32 || bit_ + static_cast<std::size_t>(bits) > bytes_.size() * 8)
            return false;
        std::uint64_t v = 0;
        for (int i = 0; i < bits; ++i, ++bit_)
            v = v << 1 | (bytes_[bit_ / 8] >> (7 - bit_ % 8) & 1);
        out = static_cast<std::uint32_t>(v);
        return true;
    }
    /// Free-form vertices and patches start on a byte.
    void Align() { bit_ = (bit_ + 7) / 8 * 8; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t bit_ = 0;
};

}  // namespace

CZM_MeshVertices ReadMeshVertices(const CZM_MeshPacking& packing, std::span<const std::uint8_t> data)
{
    CZM_MeshVertices out;
    const int type = packing.type;
    const int coordinateBits = packing.coordinateBits;
    const int componentBits = packing.componentBits;
    const int flagBits = packing.flagBits;
    const std::vector<double>& decode = packing.decode;
    const std::size_t components = packing.components;
    if (type < 4 || type > 7 || coordinateBits < 1 || coordinateBits > 32 || componentBits < 1
        || componentBits > 16 || (type != 5 && flagBits != 2 && flagBits != 4 && flagBits != 8)
        || decode.size() < 4 + 2 * components)
        return out;
    BitReader reader(data);
    const double top = std::ldexp(1.0, componentBits) - 1.0;
    auto readColor = [&]() {
        std::vector<double> values(components);
        for (std::size_t c = 0; c < components; ++c) {
            std::uint32_t raw = 0;
            if (!reader.Read(componentBits, raw))
                return false;
            values[c] = decode[4 + 2 * c] + raw / top * (decode[5 + 2 * c] - decode[4 + 2 * c]);
        }
        out.colors.push_back(std::move(values));
        return true;
    };
    const double coordinateTop = std::ldexp(1.0, coordinateBits) - 1.0;
    auto readPoints = [&](int count) {
        for (int i = 0; i < count; ++i) {
            std::uint32_t x = 0;
            std::uint32_t y = 0;
            if (!reader.Read(coordinateBits, x) || !reader.Read(coordinateBits, y))
                return false;
            out.points.push_back({decode[0] + x / coordinateTop * (decode[1] - decode[0]),
                                  decode[2] + y / coordinateTop * (decode[3] - decode[2])});
        }
        return true;
    };
    for (;;) {
        std::uint32_t flag = 0;
        if (flagBits > 0 && !reader.Read(flagBits, flag))
            break;
        if (type == 4 || type == 5) {
            if (!readPoints(1) || !readColor())
                break;
        } else {
            // A patch shares an edge with the last one unless its flag is 0: fewer points and
            // colours follow then.
            const int count = (type == 6 ? 12 : 16) - (flag != 0 ? 4 : 0);
            if (!readPoints(count))
                break;
            bool sound = true;
            for (int c = 0; c < (flag != 0 ? 2 : 4) && sound; ++c)
                sound = readColor();
            if (!sound)
                break;
        }
        if (type != 5)
            reader.Align();  // lattice vertices are packed without padding
    }
    return out;
}

/// The convex hull of the points, counter-clockwise (Andrew's monotone chain).
std::vector<CZM_PointD> ConvexHull(std::vector<CZM_PointD> points)
{
    std::sort(points.begin(), points.end(), [](const CZM_PointD& a, const CZM_PointD& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    points.erase(
        std::unique(points.begin(), points.end(),
                    [](const CZM_PointD& a, const CZM_PointD& b) { return a.x == b.x && a.y == b.y; }),
        points.end());
    if (points.size() < 3)
        return {};
    auto cross = [](const CZM_PointD& o, const CZM_PointD& a, const CZM_PointD& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    std::vector<CZM_PointD> hull(2 * points.size());
    std::size_t k = 0;
    for (const CZM_PointD& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0)
            --k;
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull.size() >= 3 ? hull : std::vector<CZM_PointD> {};
}
