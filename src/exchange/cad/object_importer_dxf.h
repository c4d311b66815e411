// CZM_TalvoObjectImporterDxf: imports a text DXF drawing as cuttable outlines: each entity one
// shape (no fill, black stroke) in a layer folder named after the file, measured by the drawing's
// $INSUNITS (millimetres when it names none), with touching open ends joined and the drawing's
// upward y axis turned into the mat's downward one, mirrored within its own bounds. A drawing of
// one shape comes back as that shape.
#pragma once

#include "exchange/object_importer.h"

struct CZM_DxfDrawing;

class CZM_TalvoObjectImporterDxf : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    /// A file that begins like a text DXF: a group code 0 and SECTION, or a comment.
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;

    /// Internal units per drawing unit for a $INSUNITS code; 1 for codes without a length
    /// (unitless and the rest), whose coordinates are kept as they are.
    static double UnitFactor(int unitCode);
    /// The shapes of a drawing read already, named `name`: the work of Import after the file.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> BuildObjects(const CZM_DxfDrawing& drawing,
                                                                std::string_view name);
};
