// Pattern fills whose tile is a picture the readers paint themselves (a PDF or PostScript tiling
// cell, an SVG pattern tile), stored the way the program stores pattern pictures.
#pragma once

#include "geometry/math/point.h"
#include "objects/styles/pattern_fill.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class CZM_DrawContext;
class CZM_Image;
class CZM_TalvoObject;
class CZM_TalvoObjectShape;

/// A pattern fill whose tile is the picture, `widthInches` × `heightInches` on the page, its
/// pixels at `resolution` per inch; nullopt when the picture cannot be stored.
std::optional<CZM_TalvoPatternFill> NewPictureTileFill(const CZM_Image& picture, int resolution,
                                                       double widthInches, double heightInches);

/// Fills the shape with the pattern, its grid running through `corner` (internal units).
void ApplyPictureTileFill(CZM_TalvoObject& shape, CZM_TalvoPatternFill fill, CZM_PointD corner);

/// The clip outline of the polygon with these corners (internal units), in order round it.
std::unique_ptr<CZM_TalvoObjectShape> NewPolygonClip(std::span<const CZM_PointD> corners);

/// Paints one cell of a tiling into a new w × h surface over `background` (0xAABBGGRR): `cell`
/// is a group whose first child is the clip box of the cell, so that its bounds, stretched over
/// the whole surface, are the cell's. False when the surface cannot be made.
[[nodiscard]] bool PaintCellPicture(CZM_TalvoObject& cell, int w, int h, std::uint32_t background,
                                    CZM_DrawContext& context);

/// The mean red, green, blue and alpha of a painted surface, each 0..1 (premultiplied: over no
/// backdrop the colours stay dark where the surface is clear).
std::array<double, 4> MeanOfPixels(CZM_DrawContext& context);

/// Pictures of pattern tiles are painted at this many pixels per inch: three to an internal unit,
/// so that tiles of whole units have whole pixels and fine cells print clean at 300 dots per inch.
inline constexpr int kTileResolution = 288;

/// The pixels a side of a tile picture `inches` long takes (NewCellTileFill paints the cell into
/// that many): kTileResolution per inch, at least 1 and at most 1024.
int CellTileSide(double inches);

/// The pixels of a picture that covers `widthInches` × `heightInches` of the page, and the pixels
/// per inch it is painted at.
struct CZM_PicturePixels {
    int width = 1;
    int height = 1;
    int resolution = kTileResolution;
};

/// A picture over that much of the page at kTileResolution pixels per inch, so that it prints as
/// sharp as a tile does, however large; only a picture past kMaxPicturePixels (more than a 24 in
/// square at that resolution, beyond any mat) or 32,767 pixels a side (a banner over 9 ft long) is
/// painted coarser, at the finest whole resolution that keeps within them. At least one pixel a
/// side.
CZM_PicturePixels PrintPicturePixels(double widthInches, double heightInches);

/// Pixels a picture painted over an object's box holds at most: some 190 MB as it is painted.
inline constexpr double kMaxPicturePixels = 48.0 * 1024 * 1024;

/// One cell of a tiling (as PaintCellPicture takes it) as the model's pattern fill of a
/// `widthInches` × `heightInches` tile, clear where the cell paints nothing, so that what lies
/// beneath the pattern shows through its gaps. An uncoloured cell, whose painting procedure gives
/// no colours of its own, takes `ink` (0xRRGGBB) wherever it paints. Nullopt when the picture
/// cannot be made or stored.
std::optional<CZM_TalvoPatternFill> NewCellTileFill(CZM_TalvoObject& cell, double widthInches,
                                                    double heightInches, std::optional<std::uint32_t> ink);
