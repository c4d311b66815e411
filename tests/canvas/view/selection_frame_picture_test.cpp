// The selection frame's grips copied from their kept picture give the view the very pixels that
// painting each grip on the view gives.
#include "canvas/view/selection_frame_picture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace {

constexpr int kSide = 160;

/// A view of the kind and scale, every device pixel a different colour, and opaque.
void PaintGround(CZM_DrawContext& view, CZM_SurfaceKind kind, double scale)
{
    // A failed ASSERT leaves only this function, and the caller continues with the view as it is.
    ASSERT_TRUE(view.Create(kSide, kSide, kind, scale));
    view.Flush();
    const std::span<std::uint8_t> pixels = view.GetPixels();
    for (std::size_t i = 0; i + 3 < pixels.size(); i += 4) {
        // The bytes wrap at 256, so neighbours differ clearly: the pixel at i = 8 gets 56, 1, 247
        // and 255. On such a ground a copy shifted by one pixel, or one that carries ground along
        // with it, changes the bytes.
        pixels[i] = std::uint8_t(i * 7);
        pixels[i + 1] = std::uint8_t(i / 5);
        pixels[i + 2] = std::uint8_t(255 - i % 251);
        pixels[i + 3] = 0xFF;
    }
    // The bytes were written past the drawing calls, so the context has to be told that they
    // changed.
    view.MarkDirty();
}

/// A grip's picture of 32 view pixels at the scale: a translucent ramp with a clear margin.
QImage GripPicture(double scale)
{
    const int side = int(32 * scale);
    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; clearing it makes the margin fully transparent.
    picture.fill(0);
    for (int y = side / 8; y < side - side / 8; ++y)
        for (int x = side / 8; x < side - side / 8; ++x) {
            const int alpha = (x * 9 + y * 5) % 256;
            // The format is premultiplied, so no colour may exceed alpha. At (4, 4) alpha is 36 +
            // 20 = 56 and the colours are 42, 28 and 56.
            picture.setPixel(x, y, qRgba(alpha * 3 / 4, alpha / 2, alpha, alpha));
        }
    // Keeps the picture 32 view pixels wide at any scale: at 2.0 its 64 pixels cover 32.
    picture.setDevicePixelRatio(scale);
    return picture;
}

// Returns a copy of the bytes, so a result taken earlier is untouched by later drawing.
std::vector<std::uint8_t> Pixels(CZM_DrawContext& view)
{
    view.Flush();
    const std::span<std::uint8_t> pixels = view.GetPixels();
    return {pixels.begin(), pixels.end()};
}

struct Frame {
    const char* what;
    int left, top, width, height, crossX, crossY;
    int grips;  // the first this many of the eight grips around the frame
};

// Places 32-pixel squares just outside the frame, clockwise from the top left corner. The grips
// point to the given picture, which has to outlive them.
std::vector<CZM_FrameGrip> GripsAround(const Frame& f, const QImage& picture)
{
    // Centres a square on the side: for left 50 and width 60 it starts at 50 + 30 - 16 = 64.
    const int middleX = f.left + f.width / 2 - 16;
    const int middleY = f.top + f.height / 2 - 16;
    const int places[8][2] = {{f.left - 32, f.top - 32},
                              {middleX, f.top - 32},
                              {f.left + f.width, f.top - 32},
                              {f.left + f.width, middleY},
                              {f.left + f.width, f.top + f.height},
                              {middleX, f.top + f.height},
                              {f.left - 32, f.top + f.height},
                              {f.left - 32, middleY}};
    std::vector<CZM_FrameGrip> grips;
    for (int i = 0; i < f.grips; ++i)
        grips.push_back({&picture, places[i][0], places[i][1]});
    return grips;
}

TEST(SelectionFramePicture, TheKeptGripsGiveTheViewWhatPaintingThemThereGives)
{
    // In the narrow frame the top left square spans 28 to 60 and the middle one 56 to 88. They
    // overlap, but with clear margins of 4 their ink ends at 56 and starts at 60, so the grips can
    // still be kept.
    const Frame frames[] = {
        {"a frame with its eight grips", 50, 45, 60, 41, 80, 65, 8},
        {"a frame narrower than its grips' squares, which meet", 60, 60, 24, 20, 72, 70, 8},
        {"a frame with three of its grips", 30, 40, 90, 80, 75, 80, 3},
        {"a frame reaching past the view's edges", -10, 100, 120, 90, 50, 145, 8},
    };
    for (const CZM_SurfaceKind kind : {CZM_SurfaceKind::Rgb24Screen, CZM_SurfaceKind::Argb32Screen})
        for (const double scale : {1.0, 2.0})
            for (const Frame& frame : frames) {
                const QImage picture = GripPicture(scale);
                // Declared outside the loop over shows, because the second and third rounds have
                // to meet the picture kept by the first.
                CZM_SelectionFramePicture kept;
                // The picture made, kept, and kept for the frame moved by a pixel and a half.
                const struct {
                    const char* copy;
                    double dx, dy;
                } shows[] = {{"made", 0, 0}, {"kept", 0, 0}, {"moved", 1.5, -1.5}};
                for (const auto& show : shows) {
                    SCOPED_TRACE(testing::Message() << frame.what << " at a scale of " << scale
                                                    << ", the picture " << show.copy);
                    // The frame's pixels from its box, as the canvas rounds them.
                    const double x = frame.left + show.dx;
                    const double y = frame.top + show.dy;
                    Frame f = frame;
                    // floor and not a plain cast, which would round negative positions the other
                    // way: the last frame moved to -8.5 starts at -9, not -8.
                    f.left = int(std::floor(x));
                    f.top = int(std::floor(y));
                    // A left of 50 moved to 51.5 floors to 51 and the cross at 80 to floor(81.75)
                    // = 81, still 30 from the left. The moved frame therefore has the same layout
                    // and differs only in place.
                    f.crossX = int(std::floor(x + frame.crossX - frame.left + 0.25));
                    f.crossY = int(std::floor(y + frame.crossY - frame.top + 0.25));
                    const std::vector<CZM_FrameGrip> grips = GripsAround(f, picture);
                    CZM_DrawContext drawn;
                    PaintGround(drawn, kind, scale);
                    CZM_DrawContext copied;
                    PaintGround(copied, kind, scale);
                    for (CZM_DrawContext* view : {&drawn, &copied}) {
                        view->Save();
                        CZM_SelectionFramePicture::StrokeFrame(*view, f.left, f.top, f.width, f.height,
                                                               f.crossX, f.crossY);
                    }
                    // The reference: each grip painted straight on the view, over the same ground
                    // and frame as in the copied view.
                    for (const CZM_FrameGrip& grip : grips)
                        CZM_SelectionFramePicture::PaintPicture(drawn, *grip.picture, grip.left, grip.top);
                    // True means the grips were shown; on false the comparison below would lack
                    // them, so the test stops here.
                    ASSERT_TRUE(
                        kept.ShowGrips(copied, f.left, f.top, f.width, f.height, f.crossX, f.crossY, grips));
                    drawn.Restore();
                    copied.Restore();
                    // Compared byte for byte with no tolerance, so even a rounding difference in
                    // blending fails.
                    EXPECT_TRUE(Pixels(copied) == Pixels(drawn));
                }
            }
}

TEST(SelectionFramePicture, GripsThatInkTheSamePixelsAreLeftToBePainted)
{
    const QImage picture = GripPicture(1.0);
    CZM_DrawContext view;
    PaintGround(view, CZM_SurfaceKind::Rgb24Screen, 1.0);
    const std::vector<std::uint8_t> before = Pixels(view);
    CZM_SelectionFramePicture kept;
    const Frame tiny {"", 70, 70, 3, 2, 71, 71, 8};
    const struct {
        // The inks that clash: 14 to 38 against 24 to 48 in the first case, and rows 34 to 58
        // across the frame's top at 40 in the second. Around the tiny frame the corner ink ends at
        // 66 while the middle one starts at 59.
        const char* what;
        std::vector<CZM_FrameGrip> grips;
    } refused[] = {{"two grips 10 pixels apart", {{&picture, 10, 10}, {&picture, 20, 10}}},
                   {"a grip over the frame's top row", {{&picture, 60, 30}}},
                   {"the grips of a frame narrower than their margins", GripsAround(tiny, picture)}};
    for (const auto& each : refused) {
        EXPECT_FALSE(kept.ShowGrips(view, 40, 40, 60, 60, 70, 70, each.grips)) << each.what;
        // A refusal has to leave the view untouched, since the caller then paints the grips
        // itself.
        EXPECT_TRUE(Pixels(view) == before) << each.what;
    }
    // A scale between whole pixels resamples the grips: they are painted on the view.
    const QImage between = GripPicture(1.5);
    CZM_DrawContext dense;
    PaintGround(dense, CZM_SurfaceKind::Rgb24Screen, 1.5);
    // This lone grip ends at 32, clear of the frame at 40, so nothing overlaps and the scale alone
    // causes the refusal.
    EXPECT_FALSE(kept.ShowGrips(dense, 40, 40, 60, 60, 70, 70, {{&between, 0, 0}}));
}

}  // namespace
