// CZM_TalvoObjectImporterDxf: imports a text or binary DXF drawing as cuttable outlines: each line
// or curve one shape (no fill, stroked in its colour, weight and line type), each filled area one
// shape filled in its colour, a hatch pattern one shape of printed lines, the boxes behind MTEXT
// blocks printed fills, and the words as text objects over them (the text of line types printed
// along their lines, not cut), their underlines and overlines as lines, in a layer folder named
// after the file, measured by the drawing's $INSUNITS (millimetres when it names none), with
// touching open ends drawn alike joined and the drawing's upward y axis turned into the mat's
// downward one, mirrored within its own bounds. A drawing of one shape comes back as that shape.
#pragma once

#include "exchange/cad/cad_outline.h"
#include "exchange/object_importer.h"

struct CZM_DxfDrawing;

/// A polyline vertex in drawing units; the bulge (tan of a quarter of the included angle,
/// positive counter-clockwise) shapes the segment to the next vertex.
struct CZM_DxfVertex {
    CZM_PointD point;
    double bulge = 0.0;
};

class CZM_TalvoObjectImporterDxf : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    /// A file that begins like a DXF: the binary sentinel, or a group code 0 and SECTION, or a
    /// comment.
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;
    /// The list that the dash styles of line types are found in or added to (the caller's);
    /// without one they become styles of the program's list.
    void SetStrokeStyleList(CZM_TalvoStrokeStyleList* list) override { strokeStyles_ = list; }

    /// Internal units per drawing unit for a $INSUNITS code; 1 for codes without a length
    /// (unitless and the rest), whose coordinates are kept as they are.
    static double UnitFactor(int unitCode);
    /// The shapes of a drawing read already, named `name`: the work of Import after the file,
    /// which stops, with null and the limit's message, when the work limit is reached. The
    /// drawing's lines are taken over, not copied.
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject>
    BuildObjects(CZM_DxfDrawing& drawing, std::string_view name, const CZM_WorkLimit& limit);

    // The outlines of the entities, in drawing units, as the reader builds them.

    /// An ARC from angle `start` to `end` (radians) about the centre, the short way round in the
    /// given direction; a counter-clockwise end of 0 means a full turn. Equal pieces of at most
    /// π/16 (AddArcStep). False, adding nothing, for a zero sweep or radius.
    static bool AddArc(CZM_CadOutline& outline, CZM_PointD centre, double radius, double start, double end,
                       bool counterclockwise);
    /// One cubic of a circular arc from angle a0 to a1 (a quarter turn at most), with the handle
    /// 4/3·tan(sweep / 4) that meets the circle at both ends and in the middle. An empty outline
    /// first moves to the arc's start; otherwise the cubic continues from its last point.
    static void AddArcStep(CZM_CadOutline& outline, CZM_PointD centre, double radius, double a0, double a1);
    /// Starts a polyline's outline at its first vertex, dropping anything the outline held.
    static void BeginPolyline(CZM_CadOutline& outline, const CZM_DxfVertex& first);
    /// Continues the polyline from `from` to `to`: straight for a bulge of 0, else the bulge's
    /// arc in pieces of at most a quarter turn, ending exactly on `to`.
    static void AddPolylineSegment(CZM_CadOutline& outline, const CZM_DxfVertex& from, CZM_PointD to);
    /// Ends a polyline of the vertices: a closed one is marked closed, and when its last vertex
    /// has a bulge the closing segment is that arc rather than the straight line back.
    static void EndPolyline(CZM_CadOutline& outline, std::span<const CZM_DxfVertex> vertices, bool closed);

private:
    CZM_TalvoStrokeStyleList* strokeStyles_ = nullptr;
};
