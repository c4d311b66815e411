/*
 * Measures every path once, then pairs each path still standing with its closest match among paths
 * with nearly the same box, and marks one of the pair. Sorting the indices by left side narrows
 * the search for matches. Paths are only marked during the walk and removed together at the end,
 * so the indices into boxes, lengths and the list stay valid throughout.
 */
#include "imaging/trace/duplicate_outlines.h"

#include "geometry/paths/path_list.h"

#include <algorithm>
#include <cmath>
#include <vector>

int RemoveDuplicateOutlines(CZM_TalvoPathList& paths, double tolerance)
{
    const std::span<CZM_TalvoPath* const> all = paths.Paths();
    const std::size_t count = all.size();
    std::vector<CZM_Bounds> boxes(count);
    std::vector<double> lengths(count);
    for (std::size_t i = 0; i < count; ++i) {
        boxes[i] = all[i]->ComputeTightBounds();
        lengths[i] = all[i]->GetLength();
    }
    // Paths ordered by their left side: the candidates of a path lie in one window of this order.
    std::vector<std::size_t> byLeft(count);
    for (std::size_t i = 0; i < count; ++i) {
        byLeft[i] = i;
    }
    std::sort(byLeft.begin(), byLeft.end(),
              [&](std::size_t a, std::size_t b) { return boxes[a].left < boxes[b].left; });

    std::vector<bool> deleted(count, false);
    const auto near = [tolerance](double a, double b) { return std::abs(a - b) <= tolerance; };
    for (std::size_t r = 0; r < count; ++r) {
        if (deleted[r]) {
            continue;
        }
        const CZM_Bounds& box = boxes[r];
        // With a left side of 10 and a tolerance of 2, the window runs from 8 to 12, both
        // included. The path itself lies in it and is passed over below.
        auto first = std::lower_bound(byLeft.begin(), byLeft.end(), box.left - tolerance,
                                      [&](std::size_t i, double value) { return boxes[i].left < value; });
        // The value count stands for no match.
        std::size_t best = count;
        for (auto it = first; it != byLeft.end() && boxes[*it].left <= box.left + tolerance; ++it) {
            const std::size_t c = *it;
            if (c == r || deleted[c] || !near(boxes[c].top, box.top) || !near(boxes[c].right, box.right)
                || !near(boxes[c].bottom, box.bottom)) {
                continue;
            }
            // std::sort leaves equal left sides in no fixed order; the index decides between equal
            // lengths, so the result does not depend on it.
            if (best == count || lengths[c] < lengths[best] || (lengths[c] == lengths[best] && c < best)) {
                best = c;
            }
        }
        if (best == count) {
            continue;
        }
        const double rWidth = box.right - box.left;
        const double cWidth = boxes[best].right - boxes[best].left;
        // At most one path goes per turn, and on equal widths it is r. Of three identical paths,
        // the first goes against the second, the second against the third, and the third finds no
        // match and stays.
        deleted[rWidth > cWidth ? best : r] = true;
    }

    std::vector<CZM_TalvoPath*> doomed;
    for (std::size_t i = 0; i < count; ++i) {
        if (deleted[i]) {
            doomed.push_back(all[i]);
        }
    }
    if (!doomed.empty()) {
        paths.RemovePaths(doomed);
    }
    return static_cast<int>(doomed.size());
}
