#include "exchange/exchange_formats.h"

#include "exchange/format_registry.h"
#include "exchange/object_importer_picture.h"
#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/svg/object_exporter_svg.h"
#include "exchange/svg/object_importer_svg.h"

namespace {

void RegisterPictures(CZM_FormatRegistry& registry)
{
    using Placement = CZM_ImportPlacement;
    const auto make = [] { return std::make_unique<CZM_TalvoObjectImporterPicture>(); };
    // A PNG chosen in Import usually has a see-through background around its artwork: it comes
    // in as a print-and-cut pair. Opened or dropped, it is placed as it is, like the others.
    registry.AddImporter({"PNG Image", {"png"}, make, Placement::Picture, Placement::PrintAndCut});
    registry.AddImporter({"JPEG Image", {"jpg", "jpeg"}, make, Placement::Picture, Placement::Picture});
    registry.AddImporter({"TIFF Image", {"tif", "tiff"}, make, Placement::Picture, Placement::Picture});
    registry.AddImporter({"Windows Bitmap", {"bmp"}, make, Placement::Picture, Placement::Picture});
    registry.AddImporter({"GIF Image", {"gif"}, make, Placement::Picture, Placement::Picture});
}

/// The project codec reads these; the session opens them. Import reads the older kinds' pages
/// into the current document; this edition's own projects are opened, not imported.
void RegisterProjects(CZM_FormatRegistry& registry)
{
    using Placement = CZM_ImportPlacement;
    registry.AddImporter(
        {"Marlo Project", {"mq4", "pvx4", "pvy4"}, {}, Placement::Project, Placement::NotRead});
    registry.AddImporter({"Zorvek Project",
                          {"drelm", "drelm2", "drelm3", "drelm4"},
                          {},
                          Placement::Project,
                          Placement::ProjectPages});
}

}  // namespace

void RegisterExchangeImportFormats(CZM_FormatRegistry& registry)
{
    using Placement = CZM_ImportPlacement;
    registry.AddImporter({"Scalable Vector Graphic",
                          {"svg", "svgz"},
                          [] { return std::make_unique<CZM_TalvoObjectImporterSvg>(); },
                          Placement::MarkedDrawing,
                          Placement::MarkedDrawing});
    registry.AddImporter({"PDF Document",
                          {"pdf"},
                          [] { return std::make_unique<CZM_TalvoObjectImporterPdf>(); },
                          Placement::PickPage,
                          Placement::PickPage});
    RegisterPictures(registry);
    RegisterProjects(registry);
}

void RegisterExchangeFormats(CZM_FormatRegistry& registry)
{
    RegisterExchangeImportFormats(registry);
    registry.AddExporter({"Scalable Vector Graphic",
                          "svg",
                          [] { return std::make_unique<CZM_TalvoObjectExporterSvg>(); },
                          {}});
}
