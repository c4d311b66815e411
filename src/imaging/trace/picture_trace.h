// The outline a picture brings with it when File > Import reads it: the picture's opaque part
// traced into one shape that lies exactly on the picture, whatever its resolution. The probe's
// convert and cut commands bring pictures in through the same function.
#pragma once

#include <memory>

class CZM_TalvoObject;
class CZM_TalvoObjectImage;

/// Alpha (or grey) level at which the picture's mask is cut.
inline constexpr int kPictureTraceLevel = 120;

/// The picture traced at its own size and place: alone, a black filled shape named after the
/// picture (the picture is dropped); with `keepImage`, a print-and-cut group named after the
/// picture that holds the picture ("Print") under its unfilled outline ("Cut"). Null when the
/// picture cannot be read or gives no outline. Pixels the import kept (an import with
/// CZM_ImportFlags::KeepPicturePixels) are used, and let go, instead of reading the stored file.
std::unique_ptr<CZM_TalvoObject> TracePicture(std::unique_ptr<CZM_TalvoObjectImage> image, bool keepImage);
