#include "postscript/postscript_formats.h"

#include "exchange/format_registry.h"
#include "postscript/object_exporter_eps.h"
#include "postscript/object_importer_ps.h"

void RegisterPostScriptFormats(CZM_FormatRegistry& registry)
{
    auto make = [] { return std::make_unique<CZM_TalvoObjectImporterPs>(); };
    registry.AddImporter({"Encapsulated PostScript", {"eps"}, make});
    registry.AddImporter({"PostScript", {"ps"}, make});
    registry.AddImporter({"Adobe Illustrator Drawing", {"ai"}, make});
    // A drawing of outlines; it takes ".eps" over the one-picture form of the page.
    registry.AddExporter({"Encapsulated PostScript",
                          "eps",
                          [] { return std::make_unique<CZM_TalvoObjectExporterEps>(); },
                          {}});
}
