// The preview the file choosers show beside a chosen file: a drawing fitted into the box, a
// project's own stored picture, or a picture file scaled to fit; centred either way.
#pragma once

#include <filesystem>

class CZM_DrawContext;
class CZM_MediaImporterRegistry;

/// Draws the preview of the file into the context. `pictures` (may be null) reads picture files.
/// False when the file has no preview to show.
bool DrawFilePreview(const std::filesystem::path& path, CZM_DrawContext& context,
                     const CZM_MediaImporterRegistry* pictures);
