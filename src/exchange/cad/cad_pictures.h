// The pictures of cutter drawing files (WPC, GSD): bitmaps placed as image objects, and bitmaps
// that fill a shape as its pattern.
#pragma once

#include <memory>
#include <string>

class CZM_Image;
class CZM_TalvoObject;

/// An image object holding the picture, placed in the box (inches); null when the picture cannot
/// be stored.
[[nodiscard]] std::unique_ptr<CZM_TalvoObject> NewPlacedPicture(const CZM_Image& image, double left,
                                                                double top, double right, double bottom);

/// Gives the shape the picture as its pattern fill. The pattern is made from a PNG file of that
/// name in a private temporary folder, which is removed again. False (the shape unchanged) when
/// the picture cannot be written or read back as a pattern.
[[nodiscard]] bool ApplyPatternPicture(CZM_TalvoObject& shape, const CZM_Image& image,
                                       const std::string& fileName);
