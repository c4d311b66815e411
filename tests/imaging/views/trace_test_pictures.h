// Pictures for the trace windows' tests, drawn in dark grey on white at 100 pixels per inch, and a
// count of the outlines a trace placed.
#pragma once

#include "document/selection/selection.h"
#include "foundation/images/image.h"
#include "imaging/trace/trace_settings.h"
#include "objects/object.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace marlo::test {

/// Paints the rectangle {left, top, right, bottom} of a 24-bit picture in one grey.
inline void PaintGrey(CZM_Image& image, const ZM_TraceRect& r, std::uint8_t value)
{
    auto pixels = image.GetPixels();
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * image.GetRowBytes() + x * 3;
            p[0] = p[1] = p[2] = value;
        }
    }
}

/// 240 x 160 pixels: a ring (20..80 across, 30..90 down, with a hole 40..60 by 50..70), a solid
/// block (150..220 by 40..140) and a speck of four pixels at (110, 20): four outlines.
inline CZM_Image RingBlockAndSpeck()
{
    CZM_Image image;
    EXPECT_TRUE(image.Create(240, 160, 24));
    image.Fill(0xFFFFFF);
    PaintGrey(image, {20, 30, 80, 90}, 20);
    PaintGrey(image, {40, 50, 60, 70}, 255);
    PaintGrey(image, {150, 40, 220, 140}, 20);
    PaintGrey(image, {110, 20, 112, 22}, 20);
    image.SetResolution(100, 100);
    return image;
}

/// The outlines below the objects OK left selected, and how many shapes hold them; pictures
/// do not count.
inline std::pair<int, int> Outlines(const CZM_TalvoSelection& selection)
{
    int paths = 0;
    int shapes = 0;
    std::vector<const CZM_TalvoObject*> open(selection.Objects().begin(), selection.Objects().end());
    while (!open.empty()) {
        const CZM_TalvoObject* object = open.back();
        open.pop_back();
        if (object->GetKind() == CZM_ObjectKind::Image) {
            continue;  // a picture kept beside its outlines
        }
        paths += object->GetPathList().GetPathCount();
        shapes += object->GetPathList().GetPathCount() > 0 ? 1 : 0;
        for (const auto& child : object->Children()) {
            open.push_back(child.get());
        }
    }
    return {paths, shapes};
}

}  // namespace marlo::test
