#include "exchange/exchange_formats.h"

#include "exchange/format_registry.h"
#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/svg/object_exporter_svg.h"
#include "exchange/svg/object_importer_svg.h"

void RegisterExchangeFormats(CZM_FormatRegistry& registry)
{
    registry.AddImporter({"Scalable Vector Graphic", {"svg", "svgz"}, [] {
                              return std::make_unique<CZM_TalvoObjectImporterSvg>();
                          }});
    registry.AddImporter(
        {"PDF Document", {"pdf"}, [] { return std::make_unique<CZM_TalvoObjectImporterPdf>(); }});
    registry.AddExporter({"Scalable Vector Graphic",
                          "svg",
                          [] { return std::make_unique<CZM_TalvoObjectExporterSvg>(); },
                          {}});
}
