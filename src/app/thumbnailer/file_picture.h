// The picture a project or design file carries of its contents, as the file manager shows it in
// place of the file's icon. Reading it needs no window system.
#pragma once

#include <filesystem>

class CZM_Image;

/// Decodes the picture stored in the file: a project's preview, the preview of a design or mat
/// template (the first one of a bundle), or a fill pattern's picture. The kind is told by the
/// file's first bytes, not by its name. False when the file is none of these, is damaged, or
/// carries no picture.
[[nodiscard]] bool LoadFilePicture(const std::filesystem::path& path, CZM_Image& picture);
