/*
 * Enters the CAD and cutter formats in the registry, each with a label, its file extension and a
 * factory, so no importer or exporter is built until its factory is called.
 */
#include "exchange/cad/cad_formats.h"

#include "exchange/cad/object_exporter_plt.h"
#include "exchange/cad/object_importer_dxf.h"
#include "exchange/cad/object_importer_fcm.h"
#include "exchange/cad/object_importer_gsd.h"
#include "exchange/cad/object_importer_plt.h"
#include "exchange/cad/object_importer_wpc.h"
#include "exchange/format_registry.h"

void RegisterCadFormats(CZM_FormatRegistry& registry)
{
    // Importers take a list of extensions, where the exporters below take a single one.
    registry.AddImporter(
        {"DXF Drawing", {"dxf"}, [] { return std::make_unique<CZM_TalvoObjectImporterDxf>(); }});
    registry.AddImporter(
        {"HPGL Plot File", {"plt"}, [] { return std::make_unique<CZM_TalvoObjectImporterPlt>(); }});
    registry.AddImporter(
        {"FCM Cutting File", {"fcm"}, [] { return std::make_unique<CZM_TalvoObjectImporterFcm>(); }});
    registry.AddImporter(
        {"GSD Drawing", {"gsd"}, [] { return std::make_unique<CZM_TalvoObjectImporterGsd>(); }});
    registry.AddImporter(
        {"WPC Drawing", {"wpc"}, [] { return std::make_unique<CZM_TalvoObjectImporterWpc>(); }});
    // FCM and PLT are entered for both directions, under the same labels and extensions as their
    // importers; DXF, GSD and WPC are entered for reading only.
    registry.AddExporter(
        {"FCM Cutting File", "fcm", [] { return std::make_unique<CZM_TalvoObjectExporterFcm>(); }, {}});
    registry.AddExporter(
        {"HPGL Plot File", "plt", [] { return std::make_unique<CZM_TalvoObjectExporterPlt>(); }, {}});
}
