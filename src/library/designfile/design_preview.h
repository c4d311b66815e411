// Pictures of designs for the library's grids and for the preview that design files carry.
#pragma once

#include <cstdint>
#include <vector>

class CZM_Image;
class CZM_TalvoObject;

/// The objects drawn fitted and centred on white in a size × size square, as PNG bytes; empty
/// when no surface can be made.
std::vector<std::uint8_t> RenderObjectsPreviewPng(CZM_TalvoObject& objects, int size);
/// The same picture as an image.
[[nodiscard]] bool RenderObjectsPreview(CZM_TalvoObject& objects, int size, CZM_Image& out);
