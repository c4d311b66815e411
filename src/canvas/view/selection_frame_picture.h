// The selection's frame as the view shows it: its dotted outline and centre cross, stroked where
// the view is composed, and its eight grips, drawn once into a picture of their own and copied
// onto the view each time it is composed again while they keep their places about the frame: a
// step's undo that gives an object back selected, a nudge or each motion of a drag copies one
// picture rather than painting the eight grips again.
#pragma once

#include "foundation/images/image.h"
#include "objects/draw/draw_context.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class QImage;

/// One grip as the frame shows it: its picture, with its top-left corner in view pixels.
struct CZM_FrameGrip {
    const QImage* picture = nullptr;
    int left = 0;
    int top = 0;
};

/// The grips' looks: the device scale, and their pictures and places from the frame's top-left
/// pixel.
struct CZM_GripsShape {
    double deviceScale = 1.0;
    int grips = 0;
    std::array<std::int64_t, 8> gripPictures {};  // the pictures' cache keys
    std::array<int, 8> gripLeft {};
    std::array<int, 8> gripTop {};

    bool operator==(const CZM_GripsShape&) const = default;
};

/// Keeps the grips of the frame last shown in one picture and copies it onto a view. The copy
/// gives the view exactly what painting each grip on it gives, where no two grips and no grip and
/// the frame's stroke ink the same pixel: each inked pixel then comes from one grip alone, and a
/// clear pixel leaves the view as it is.
class CZM_SelectionFramePicture {
public:
    /// Largest picture kept, in device pixels; larger grips are painted on the view each time.
    static constexpr int kMostPixels = 512 * 512;
    /// Largest picture copied whole onto the view rather than grip by grip.
    static constexpr int kWholeCopyPixels = 128 * 128;

    /// Shows on the target the grips of the frame of `width` × `height` pixels whose top-left pixel
    /// is (left, top) and whose cross's pixel is (crossX, crossY) (view pixels; each picture at the
    /// target's scale). False, with the target as it was, where the copy could differ from painting
    /// the grips on the target: a scale that is not a whole number, a target turned or clipped off
    /// the pixel grid or composing otherwise than over, grips that ink a pixel of each other or of
    /// the frame, or grips spread too wide to keep.
    [[nodiscard]] bool ShowGrips(CZM_DrawContext& target, int left, int top, int width, int height,
                                 int crossX, int crossY, const std::vector<CZM_FrameGrip>& grips);

    /// Strokes the dotted frame and the cross of `width` × `height` pixels whose top-left pixel is
    /// (left, top) as the view shows them, in the context's current cap, join and smoothing.
    static void StrokeFrame(CZM_DrawContext& context, double left, double top, double width, double height,
                            double crossX, double crossY);
    /// Paints a premultiplied picture with its top-left corner at (x, y), at its device pixel
    /// ratio: a picture made for a double-density screen covers half its pixels in view pixels.
    static void PaintPicture(CZM_DrawContext& context, const QImage& picture, int x, int y);

private:
    /// What of the picture any alpha covers, in view pixels from its top-left corner; read once
    /// for each picture.
    ZM_ImageRect InkedBoxOf(const QImage& picture, int scale);
    /// Paints the grips into the picture, which covers what they ink (view pixels); false for a
    /// picture too large to keep.
    bool Build(const CZM_GripsShape& shape, const std::vector<CZM_FrameGrip>& grips,
               const std::vector<ZM_ImageRect>& inked, int left, int top);

    CZM_GripsShape shape_;
    bool built_ = false;
    CZM_DrawContext picture_;
    ZM_ImageRect extent_;  // of the picture, in view pixels from the frame's top-left pixel
    std::vector<std::pair<std::int64_t, ZM_ImageRect>> inkedBoxes_;  // by the pictures' cache keys
};
