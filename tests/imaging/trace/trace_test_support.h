// 8-bit masks drawn in code for the tracer tests: 0 is ink, 255 paper.
#pragma once

#include "foundation/images/image.h"
#include "geometry/paths/path_list.h"

#include <cstdint>
#include <vector>

namespace marlo::test {

// Draws small test bitmaps in memory and measures which way a traced path runs. A mask starts as
// all paper; Fill and Disc overwrite bytes in call order and return the mask, so a later shape in
// a chain can punch a hole in an earlier one. Fill does no clipping, so its rectangle must lie
// inside the mask, while Disc tests pixel centres and cuts itself off at the border. Tests read
// the raw bytes or an 8-bit image built from them.
class Mask {
public:
    Mask(int width, int height)
        : width_(width)
        , height_(height)
        , bytes_(static_cast<std::size_t>(width) * height, 255)
    { }
    Mask& Fill(int left, int top, int right, int bottom, std::uint8_t value = 0)
    {
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                bytes_[static_cast<std::size_t>(y) * width_ + x] = value;
            }
        }
        return *this;
    }
    Mask& Disc(double cx, double cy, double radius, std::uint8_t value = 0)
    {
        for (int y = 0; y < height_; ++y) {
            for (int x = 0; x < width_; ++x) {
                const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
                if (dx * dx + dy * dy <= radius * radius) {
                    bytes_[static_cast<std::size_t>(y) * width_ + x] = value;
                }
            }
        }
        return *this;
    }
    CZM_Image Image() const
    {
        CZM_Image image;
        (void)image.Create(width_, height_, 8, bytes_);
        return image;
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> bytes_;
};

/// Signed area of a path's anchors (flattened by its nodes; enough to tell the direction).
inline double SignedArea(const CZM_TalvoPath& path)
{
    // Shoelace sum: (0,0), (10,0), (10,10), (0,10) gives +100, the reverse order -100. An empty
    // path gives 0.
    double area = 0.0;
    const auto& nodes = path.Nodes();
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& a = *nodes[i];
        const auto& b = *nodes[(i + 1) % nodes.size()];
        area += a.x * b.y - b.x * a.y;
    }
    return area / 2.0;
}

}  // namespace marlo::test
