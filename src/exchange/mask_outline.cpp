#include "exchange/mask_outline.h"

#include "foundation/images/image.h"

#include <span>
#include <unordered_map>

std::vector<std::vector<CZM_PointD>> MaskOutlineLoops(const CZM_Image& picture)
{
    const int w = picture.GetWidth();
    const int h = picture.GetHeight();
    const std::span<const std::uint8_t> pixels = picture.GetPixels();
    const auto painted = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < w && y < h
            && pixels[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 0;
    };
    const auto vertex = [&](int x, int y) { return static_cast<std::size_t>(y) * (w + 1) + x; };
    // Each corner starts at most two edges (where two painted pixels touch diagonally).
    std::unordered_map<std::size_t, std::vector<std::size_t>> next;
    std::vector<std::size_t> starts;
    const auto edge = [&](int x0, int y0, int x1, int y1) {
        next[vertex(x0, y0)].push_back(vertex(x1, y1));
        starts.push_back(vertex(x0, y0));
    };
    for (int y = 0; y <= h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool above = painted(x, y - 1);
            const bool below = painted(x, y);
            if (below && !above)
                edge(x, y, x + 1, y);
            else if (above && !below)
                edge(x + 1, y, x, y);
        }
    }
    for (int x = 0; x <= w; ++x) {
        for (int y = 0; y < h; ++y) {
            const bool left = painted(x - 1, y);
            const bool right = painted(x, y);
            if (right && !left)
                edge(x, y + 1, x, y);
            else if (left && !right)
                edge(x, y, x, y + 1);
        }
    }
    // A step between corners is +-1 across or +-(w + 1) down; the painted pixels lie on its right.
    const auto row = static_cast<std::ptrdiff_t>(w + 1);
    const auto LeftOf = [row](std::ptrdiff_t step) {
        return step == 1 ? -row : step == -1 ? row : step == row ? 1 : step == -row ? -1 : 0;
    };
    std::vector<std::vector<CZM_PointD>> loops;
    for (const std::size_t start : starts) {
        auto found = next.find(start);
        if (found == next.end() || found->second.empty())
            continue;
        // Walk the loop, keeping only the corners where it turns.
        std::vector<std::size_t> corners;
        std::size_t at = start;
        std::ptrdiff_t direction = 0;
        for (;;) {
            auto& outgoing = next[at];
            if (outgoing.empty())
                break;
            // Where two painted pixels touch at a corner the loop turns left, away from the
            // painted side, so that they join as one area round one hole.
            std::size_t pick = outgoing.size() - 1;
            for (std::size_t k = 0; k < outgoing.size() && outgoing.size() > 1; ++k) {
                const auto step = static_cast<std::ptrdiff_t>(outgoing[k]) - static_cast<std::ptrdiff_t>(at);
                if (step == LeftOf(direction))
                    pick = k;
            }
            const std::size_t to = outgoing[pick];
            outgoing.erase(outgoing.begin() + static_cast<std::ptrdiff_t>(pick));
            const auto step = static_cast<std::ptrdiff_t>(to) - static_cast<std::ptrdiff_t>(at);
            if (step != direction)
                corners.push_back(at);
            direction = step;
            at = to;
            if (at == start)
                break;
        }
        if (corners.size() < 3)
            continue;
        std::vector<CZM_PointD>& loop = loops.emplace_back();
        loop.reserve(corners.size());
        for (const std::size_t corner : corners)
            loop.push_back({static_cast<double>(corner % (w + 1)), static_cast<double>(corner / (w + 1))});
    }
    return loops;
}
