// CZM_TalvoObjectImporterWpc: imports a WPC drawing file as a group of objects: pictures become
// groups, paths, circles, ellipses and drill points shapes, bitmaps image objects and text lines
// groups of letter outlines set in the named installed fonts. Coordinates are inches; the
// drawing's upward y axis becomes the mat's downward one, mirrored within the drawing's own
// height, with its left edge at x = 0.
#pragma once

#include "exchange/object_importer.h"

class CZM_TalvoObjectImporterWpc : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
};
