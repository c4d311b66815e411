// The files of the trace dialogs: reading the picture to trace, asking the user for a picture to
// open or for where to save a trace as SVG, and the picture's thumbnail.
#pragma once

#include "foundation/files/file_path.h"

#include <optional>
#include <string>

class CZM_Control;
class CZM_Image;
class CZM_PackedImage;
class QWidget;

/// The picture the trace reads: the file's pixels packed as they are read (ReadPackedPictureFile)
/// and its dots per inch (72 when the file does not say). False, `image` untouched, when no
/// importer reads the file.
[[nodiscard]] bool ReadTracePicture(const CZM_FilePath& path, CZM_PackedImage& image, int& resolutionX,
                                    int& resolutionY);

/// The open dialog for a picture file, of the types the importers read; none when cancelled.
std::optional<CZM_FilePath> AskTracePictureFile(QWidget* parent);
/// The name a trace's SVG file is first offered under: the picture's name, or "trace", as .svg.
std::string ProposedSvgName(const CZM_FilePath& imagePath);
/// The save dialog for an SVG file, proposing the name; none when cancelled.
std::optional<CZM_FilePath> AskTraceSvgFile(QWidget* parent, const std::string& proposedName);

/// The picture (or none) fitted into the control's size, centred on white.
CZM_Image ThumbnailOnWhite(const CZM_Control& control, const CZM_PackedImage* picture);
