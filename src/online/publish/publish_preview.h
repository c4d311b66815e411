// The generated preview pictures of publishing: 240 × 240 pixels on white.
#pragma once

#include <memory>

class CZM_Image;
class CZM_TalvoFont;
class CZM_TalvoObject;

/// The side of every generated preview, in pixels.
inline constexpr int kPublishPreviewSize = 240;

/// The object fitted into the picture with an 8-pixel white margin; null for no object.
std::unique_ptr<CZM_Image> RenderObjectPreview(CZM_TalvoObject* object);

/// The look of a picture whose click plays a video: darkened (brightness -90, contrast -20,
/// pivot 255) with the play button drawn centred at 70 % of its size. A missing button file
/// leaves the picture darkened only.
void DarkenWithPlayButton(CZM_Image& image);

/// The font's sample characters "abcdefABCDEF1234" in a square grid on white; a font without any
/// of them gives a white picture. Null when no surface can be made.
std::unique_ptr<CZM_Image> RenderFontPreview(CZM_TalvoFont& font);
