#include "imaging/filters/quantize_filter.h"

#include "foundation/images/packed_image.h"
#include "imaging/filters/image_palette.h"
#include "objects/draw/float_lanes.h"

#include <algorithm>
#include <array>

namespace {

// From this many pixels on a table of all 2^24 colours counts faster than sorting.
constexpr std::size_t kDenseHistogramPixels = std::size_t {1} << 20;

// The blur's 5 × 5 weights, summing to 159, are the rows A B C B A of
// A = 2 4 5 4 2, B = 4 9 12 9 4, C = 5 12 15 12 5 (see SymmetricRowSums below).

// sums[x] = W0 row[x] + W1 row[x+1] + W2 row[x+2] + W1 row[x+3] + W0 row[x+4].
// Floats hold these whole sums (below 2^16) exactly and vectorise where 8- and 16-bit sums do not.
template <int W0, int W1, int W2>
void SymmetricRowSums(const float* __restrict row, float* __restrict sums, std::size_t count)
{
    const auto sum = [row](std::size_t x) {
        return W0 * (row[x] + row[x + 4]) + W1 * (row[x + 1] + row[x + 3]) + W2 * row[x + 2];
    };
    std::size_t x = 0;
    for (; x + 4 <= count; x += 4) {
        StoreFloat4(sums + x,
                    float {W0} * (LoadFloat4(row + x) + LoadFloat4(row + x + 4))
                        + float {W1} * (LoadFloat4(row + x + 1) + LoadFloat4(row + x + 3))
                        + float {W2} * LoadFloat4(row + x + 2));
    }
    for (; x < count; ++x) {
        sums[x] = sum(x);
    }
}

template <int Shift>
void ChannelToFloats(const std::uint32_t* __restrict colors, float* __restrict out, std::size_t count)
{
    for (std::size_t x = 0; x < count; ++x) {
        out[x] = static_cast<float>((colors[x] >> Shift) & 0xFF);
    }
}

std::uint32_t Channel(std::uint32_t color, int channel)
{
    return (color >> (8 * channel)) & 0xFF;
}

// Interleaves the bits of R, G and B from bit 7 down, so that sorting by the code groups colours by
// their common prefixes and the three bits at level L form the child index 4r + 2g + b.
std::uint32_t MortonCode(std::uint32_t color)
{
    std::uint32_t code = 0;
    for (int bit = 0; bit < 8; ++bit) {
        code |= ((Channel(color, 0) >> bit) & 1) << (3 * bit + 2);
        code |= ((Channel(color, 1) >> bit) & 1) << (3 * bit + 1);
        code |= ((Channel(color, 2) >> bit) & 1) << (3 * bit);
    }
    return code;
}

// The tree of colour prefixes. A node of level L stands for every colour whose channels agree with
// its key above their L low bits; inner nodes sit only where two occurring colours part, so the tree
// is the same whichever order the colours arrive in.
class ColorTree {
public:
    struct Node {
        int parent = -1;
        std::array<int, 8> children {-1, -1, -1, -1, -1, -1, -1, -1};
        int childCount = 0;
        int level = 0;
        std::uint64_t pixelCount = 0;
        std::array<std::uint64_t, 3> sums {};
        std::uint64_t leafCount = 1;
        // Pixel count weighted by the parent's level; 0 until computed. 64 bits: a 32-bit cost
        // wraps on pictures of 65,536 pixels and more and prunes the dominant colours.
        std::uint64_t cost = 0;
    };

    struct Colour {
        std::uint32_t code;
        std::uint32_t color;
        std::uint32_t count;
    };

    explicit ColorTree(std::vector<Colour>& colours)
    {
        std::sort(colours.begin(), colours.end(),
                  [](const Colour& a, const Colour& b) { return a.code < b.code; });
        nodes_.reserve(colours.size() * 2);
        root_ = Build(colours, 0, colours.size(), -1);
    }

    /// Prunes pass after pass until at most limit leaves remain; false when nothing is left.
    bool PruneTo(int limit)
    {
        while (root_ >= 0
               && nodes_[static_cast<std::size_t>(root_)].leafCount > static_cast<std::uint64_t>(limit)) {
            PruneTree(root_, nodes_[static_cast<std::size_t>(root_)].cost);
        }
        return root_ >= 0;
    }

    /// Leaf averages, depth first with children in index order.
    std::vector<std::uint32_t> CollectLeafColors() const
    {
        std::vector<std::uint32_t> colors;
        Collect(root_, colors);
        return colors;
    }

private:
    int Build(const std::vector<Colour>& colours, std::size_t first, std::size_t last, int parent)
    {
        const int index = static_cast<int>(nodes_.size());
        nodes_.emplace_back();
        nodes_.back().parent = parent;
        if (last - first == 1) {
            const Colour& c = colours[first];
            Node& leaf = nodes_.back();
            leaf.pixelCount = c.count;
            for (int ch = 0; ch < 3; ++ch) {
                leaf.sums[static_cast<std::size_t>(ch)] = std::uint64_t {Channel(c.color, ch)} * c.count;
            }
            return index;
        }
        const std::uint32_t differ = colours[first].code ^ colours[last - 1].code;
        const int digit = (31 - __builtin_clz(differ)) / 3;
        nodes_[static_cast<std::size_t>(index)].level = digit + 1;
        std::size_t start = first;
        Node totals;
        totals.leafCount = 0;
        while (start < last) {
            const std::uint32_t child = (colours[start].code >> (3 * digit)) & 7;
            std::size_t end = start;
            while (end < last && ((colours[end].code >> (3 * digit)) & 7) == child) {
                ++end;
            }
            const int built = Build(colours, start, end, index);
            const Node& node = nodes_[static_cast<std::size_t>(built)];
            totals.pixelCount += node.pixelCount;
            for (std::size_t ch = 0; ch < 3; ++ch) {
                totals.sums[ch] += node.sums[ch];
            }
            totals.leafCount += node.leafCount;
            Node& self = nodes_[static_cast<std::size_t>(index)];
            self.children[child] = built;
            ++self.childCount;
            start = end;
        }
        Node& self = nodes_[static_cast<std::size_t>(index)];
        self.pixelCount = totals.pixelCount;
        self.sums = totals.sums;
        self.leafCount = totals.leafCount;
        return index;
    }

    std::uint64_t LeafCost(const Node& node) const
    {
        if (node.parent < 0) {
            return 0;
        }
        return node.pixelCount << (2 * nodes_[static_cast<std::size_t>(node.parent)].level);
    }

    /// One pruning pass below the slot: leaves that cost at most limit go, an inner node left with
    /// one leaf becomes a leaf, and costs are computed where they were not yet.
    void PruneTree(int& slot, std::uint64_t limit)
    {
        if (slot < 0) {
            return;
        }
        Node& node = nodes_[static_cast<std::size_t>(slot)];
        if (node.childCount == 0) {
            if (node.cost == 0) {
                node.cost = LeafCost(node);
            }
            if (node.cost <= limit) {
                slot = -1;
            }
            return;
        }
        if (node.cost != 0 && node.cost > limit) {
            return;
        }
        node.childCount = 0;
        node.leafCount = 0;
        node.cost = 0;
        int lastChild = -1;
        for (std::size_t i = 0; i < 8; ++i) {
            PruneTree(node.children[i], limit);
            const int child = node.children[i];
            if (child < 0) {
                continue;
            }
            const Node& kept = nodes_[static_cast<std::size_t>(child)];
            if (node.childCount == 0 || kept.cost < node.cost) {
                node.cost = kept.cost;
            }
            ++node.childCount;
            node.leafCount += kept.leafCount;
            lastChild = static_cast<int>(i);
        }
        if (node.childCount == 1) {
            const int child = node.children[static_cast<std::size_t>(lastChild)];
            Node& only = nodes_[static_cast<std::size_t>(child)];
            if (only.childCount != 0) {
                // An inner node with one inner child: the child takes its place.
                only.parent = node.parent;
                slot = child;
                return;
            }
            node.children[static_cast<std::size_t>(lastChild)] = -1;
            node.childCount = 0;
        }
        if (node.childCount == 0) {
            node.leafCount = 1;
            node.cost = LeafCost(node);
        }
    }

    void Collect(int index, std::vector<std::uint32_t>& colors) const
    {
        if (index < 0) {
            return;
        }
        const Node& node = nodes_[static_cast<std::size_t>(index)];
        if (node.childCount == 0) {
            std::uint32_t color = 0;
            for (std::size_t ch = 0; ch < 3; ++ch) {
                color |= static_cast<std::uint32_t>(node.sums[ch] / node.pixelCount) << (8 * ch);
            }
            colors.push_back(color);
            return;
        }
        for (const int child : node.children) {
            Collect(child, colors);
        }
    }

    // Nodes are never reused: a reduction builds at most twice as many as there are colours.
    std::vector<Node> nodes_;
    int root_ = -1;
};

std::uint32_t ChannelSum(std::uint32_t color)
{
    return Channel(color, 0) + Channel(color, 1) + Channel(color, 2);
}

}  // namespace

CZM_ImageFilterQuantize2::CZM_ImageFilterQuantize2()
{
    SetName("Quantize");
}

std::unique_ptr<CZM_ImageFilter> CZM_ImageFilterQuantize2::Clone() const
{
    return std::make_unique<CZM_ImageFilterQuantize2>();
}

bool CZM_ImageFilterQuantize2::Apply(CZM_Image& /*image*/)
{
    return true;
}

std::vector<std::uint32_t> CZM_ImageFilterQuantize2::BuildPixelMatrix(const CZM_Image& source,
                                                                      const ZM_ImageRect& rect)
{
    const int step = source.GetBytesPerPixel() == 4 ? 4 : 3;
    std::vector<std::uint32_t> matrix;
    matrix.reserve(static_cast<std::size_t>(rect.Width()) * rect.Height());
    const std::span<const std::uint8_t> in = source.GetPixels();
    for (int y = rect.top; y < rect.bottom; ++y) {
        const std::uint8_t* pixel = in.data() + static_cast<std::size_t>(y) * source.GetRowBytes()
            + static_cast<std::size_t>(rect.left) * step;
        for (int x = rect.left; x < rect.right; ++x, pixel += step) {
            matrix.push_back(pixel[0] | (std::uint32_t {pixel[1]} << 8) | (std::uint32_t {pixel[2]} << 16));
        }
    }
    return matrix;
}

std::vector<std::uint32_t> CZM_ImageFilterQuantize2::Blur(std::vector<std::uint32_t> pixels, int width,
                                                          int height)
{
    if (width < 5 || height < 5 || pixels.size() != static_cast<std::size_t>(width) * height) {
        return pixels;
    }
    // The kernel is symmetric with three distinct rows (A, B, C, B, A), so each source row is
    // filtered across once with each row kernel, and an output row adds five of those sums. One
    // channel at a time keeps the loops plain enough to vectorise. The blur works in place: row y
    // of a channel is written only after the last row sums that read it.
    std::vector<std::uint32_t>& out = pixels;
    const auto w = static_cast<std::size_t>(width);
    const std::size_t inner = w - 4;
    std::vector<float> line(w);  // one channel of one source row
    // Row sums of source row y under kernel row k live in ring slot y mod 5.
    std::array<std::array<std::vector<float>, 3>, 5> rowSums;
    for (auto& slot : rowSums) {
        for (auto& sums : slot) {
            sums.resize(inner);
        }
    }
    const auto filterRow = [&](int y, int ch) {
        const std::uint32_t* source = pixels.data() + static_cast<std::size_t>(y) * w;
        switch (ch) {
        case 0:
            ChannelToFloats<0>(source, line.data(), w);
            break;
        case 1:
            ChannelToFloats<8>(source, line.data(), w);
            break;
        default:
            ChannelToFloats<16>(source, line.data(), w);
            break;
        }
        const float* row = line.data();
        auto& slot = rowSums[static_cast<std::size_t>(y % 5)];
        SymmetricRowSums<2, 4, 5>(row, slot[0].data(), inner);
        SymmetricRowSums<4, 9, 12>(row, slot[1].data(), inner);
        SymmetricRowSums<5, 12, 15>(row, slot[2].data(), inner);
    };
    std::vector<float> total(inner);
    for (int ch = 0; ch < 3; ++ch) {
        for (int y = 0; y < 4; ++y) {
            filterRow(y, ch);
        }
        const std::uint32_t keep = ~(0xFFu << (8 * ch));
        for (int y = 2; y < height - 2; ++y) {
            filterRow(y + 2, ch);
            const float* a0 = rowSums[static_cast<std::size_t>((y - 2) % 5)][0].data();
            const float* b0 = rowSums[static_cast<std::size_t>((y - 1) % 5)][1].data();
            const float* c = rowSums[static_cast<std::size_t>(y % 5)][2].data();
            const float* b1 = rowSums[static_cast<std::size_t>((y + 1) % 5)][1].data();
            const float* a1 = rowSums[static_cast<std::size_t>((y + 2) % 5)][0].data();
            float* __restrict sum = total.data();
            std::size_t x = 0;
            for (; x + 4 <= inner; x += 4) {
                StoreFloat4(sum + x,
                            LoadFloat4(a0 + x) + LoadFloat4(b0 + x) + LoadFloat4(c + x) + LoadFloat4(b1 + x)
                                + LoadFloat4(a1 + x));
            }
            for (; x < inner; ++x) {
                sum[x] = a0[x] + b0[x] + c[x] + b1[x] + a1[x];
            }
            std::uint32_t* target = out.data() + static_cast<std::size_t>(y) * w + 2;
            for (std::size_t x = 0; x < inner; ++x) {
                // Integer division by 159 of a whole sum.
                target[x] = (target[x] & keep) | (static_cast<std::uint32_t>(sum[x]) / 159u << (8 * ch));
            }
        }
    }
    return out;
}

std::optional<ZM_IndexedImage> CZM_ImageFilterQuantize2::ReduceColors(std::span<const std::uint32_t> pixels,
                                                                      int width, int height, int count)
{
    if (count < 1 || count > 256 || pixels.empty()
        || pixels.size() != static_cast<std::size_t>(width) * height) {
        return std::nullopt;
    }
    // A histogram first: the tree is built once per distinct colour, not once per pixel. Large
    // pictures count into a table of every colour; small ones sort a copy instead.
    const bool dense = pixels.size() >= kDenseHistogramPixels;
    std::vector<std::uint32_t> table;
    std::vector<ColorTree::Colour> colours;  // ascending by colour
    if (dense) {
        table.assign(std::size_t {1} << 24, 0);
        for (const std::uint32_t pixel : pixels) {
            ++table[pixel & 0xFFFFFF];
        }
        for (std::uint32_t color = 0; color < table.size(); ++color) {
            if (table[color] != 0) {
                colours.push_back({MortonCode(color), color, table[color]});
            }
        }
    } else {
        std::vector<std::uint32_t> sorted(pixels.begin(), pixels.end());
        for (std::uint32_t& pixel : sorted) {
            pixel &= 0xFFFFFF;
        }
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 0; i < sorted.size();) {
            std::size_t j = i;
            while (j < sorted.size() && sorted[j] == sorted[i]) {
                ++j;
            }
            colours.push_back({MortonCode(sorted[i]), sorted[i], static_cast<std::uint32_t>(j - i)});
            i = j;
        }
    }

    std::vector<ColorTree::Colour> byCode = colours;
    ColorTree tree(byCode);
    if (!tree.PruneTo(count)) {
        return std::nullopt;
    }
    ZM_IndexedImage result;
    result.width = width;
    result.height = height;
    result.palette = tree.CollectLeafColors();
    std::stable_sort(result.palette.begin(), result.palette.end(),
                     [](std::uint32_t a, std::uint32_t b) { return ChannelSum(a) < ChannelSum(b); });

    // The nearest palette entry of each distinct colour, found once.
    std::vector<std::uint8_t> nearest(colours.size());
    for (std::size_t n = 0; n < colours.size(); ++n) {
        const ColorTree::Colour& c = colours[n];
        std::uint32_t best = 0;
        std::uint32_t bestDistance = ~0u;
        for (std::size_t k = 0; k < result.palette.size(); ++k) {
            std::uint32_t distance = 0;
            for (int ch = 0; ch < 3; ++ch) {
                const int d = static_cast<int>(Channel(c.color, ch))
                    - static_cast<int>(Channel(result.palette[k], ch));
                distance += static_cast<std::uint32_t>(d * d);
            }
            if (distance < bestDistance) {
                bestDistance = distance;
                best = static_cast<std::uint32_t>(k);
            }
        }
        nearest[n] = static_cast<std::uint8_t>(best);
        if (dense) {
            table[c.color] = best;
        }
    }
    result.indices.resize(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        const std::uint32_t color = pixels[i] & 0xFFFFFF;
        if (dense) {
            result.indices[i] = static_cast<std::uint8_t>(table[color]);
        } else {
            const auto found
                = std::lower_bound(colours.begin(), colours.end(), color,
                                   [](const ColorTree::Colour& c, std::uint32_t v) { return c.color < v; });
            result.indices[i] = nearest[static_cast<std::size_t>(found - colours.begin())];
        }
    }
    return result;
}

namespace {

/// The region clipped to a source of that size; none when nothing is left.
std::optional<ZM_ImageRect> ReducedRect(int width, int height, const ZM_FilterRegion& region)
{
    ZM_ImageRect rect {0, 0, width, height};
    if (region) {
        rect = {std::max(region->left, 0), std::max(region->top, 0), std::min(region->right, width),
                std::min(region->bottom, height)};
    }
    if (rect.Width() <= 0 || rect.Height() <= 0) {
        return std::nullopt;
    }
    return rect;
}

}  // namespace

bool CZM_ImageFilterQuantize2::ApplyTo(const CZM_Image& source, CZM_Image& destination,
                                       const ZM_FilterRegion& region) const
{
    const int step = source.GetBytesPerPixel();
    if ((step != 3 && step != 4) || !source.HasData()) {
        return false;
    }
    const std::optional<ZM_ImageRect> rect = ReducedRect(source.GetWidth(), source.GetHeight(), region);
    return rect && Reduce(BuildPixelMatrix(source, *rect), *rect, destination);
}

bool CZM_ImageFilterQuantize2::ApplyTo(const CZM_PackedImage& source, CZM_Image& destination,
                                       const ZM_FilterRegion& region) const
{
    if (!source.HasData()) {
        return false;
    }
    const std::optional<ZM_ImageRect> rect = ReducedRect(source.GetWidth(), source.GetHeight(), region);
    if (!rect) {
        return false;
    }
    std::vector<std::uint32_t> matrix;
    matrix.reserve(static_cast<std::size_t>(rect->Width()) * rect->Height());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rect->Width()) * 4);
    for (int y = rect->top; y < rect->bottom; ++y) {
        source.ReadRgba(y, rect->left, rect->right, row.data());
        for (std::size_t at = 0; at < row.size(); at += 4) {
            matrix.push_back(row[at] | (std::uint32_t {row[at + 1]} << 8)
                             | (std::uint32_t {row[at + 2]} << 16));
        }
    }
    return Reduce(std::move(matrix), *rect, destination);
}

bool CZM_ImageFilterQuantize2::Reduce(std::vector<std::uint32_t> matrix, const ZM_ImageRect& rect,
                                      CZM_Image& destination) const
{
    const std::vector<std::uint32_t> blurred = Blur(std::move(matrix), rect.Width(), rect.Height());
    const std::optional<ZM_IndexedImage> indexed
        = ReduceColors(blurred, rect.Width(), rect.Height(), colorCount_);
    if (!indexed) {
        return false;
    }
    std::vector<std::uint8_t> pixels(blurred.size() * 3);
    for (std::size_t i = 0; i < blurred.size(); ++i) {
        const std::uint32_t color = indexed->palette[indexed->indices[i]];
        pixels[3 * i] = static_cast<std::uint8_t>(Channel(color, 0));
        pixels[3 * i + 1] = static_cast<std::uint8_t>(Channel(color, 1));
        pixels[3 * i + 2] = static_cast<std::uint8_t>(Channel(color, 2));
    }
    if (!destination.Create(rect.Width(), rect.Height(), 24, std::move(pixels))) {
        return false;
    }
    destination.SetPalette(indexed->palette);
    return true;
}
