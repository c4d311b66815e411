#include "postscript/postscript_formats.h"

#include "exchange/format_registry.h"
#include "exchange/pdf/object_importer_pdf.h"
#include "postscript/object_exporter_eps.h"
#include "postscript/object_importer_ps.h"

namespace {

/// An Illustrator file is run as PostScript; one the interpreter cannot read (newer versions
/// write PDF) comes in as the first page of a PDF. The interpreter's message says more about an
/// Illustrator file than the PDF reader's, so it is the one kept when neither reads it.
class IllustratorImporter final : public CZM_TalvoObjectImporter {
public:
    std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path, CZM_ImportFlags flags) override
    {
        error_.clear();
        CZM_TalvoObjectImporterPs postscript;
        postscript.SetWorkLimit(GetWorkLimit());
        if (std::unique_ptr<CZM_TalvoObject> root = postscript.Import(path, flags)) {
            resolution_ = postscript.GetResolution();
            return root;
        }
        // The user stopped it: no second reading.
        if (GetWorkLimit() != nullptr && GetWorkLimit()->Cancelled())
            return Fail(postscript.GetLastError());
        CZM_TalvoObjectImporterPdf pdf;
        pdf.SetWorkLimit(GetWorkLimit());
        if (std::unique_ptr<CZM_TalvoObject> root = pdf.Import(path, flags)) {
            resolution_ = pdf.GetResolution();
            return root;
        }
        return Fail(postscript.GetLastError().empty() ? pdf.GetLastError() : postscript.GetLastError());
    }
};

}  // namespace

void RegisterPostScriptFormats(CZM_FormatRegistry& registry)
{
    auto make = [] { return std::make_unique<CZM_TalvoObjectImporterPs>(); };
    registry.AddImporter({"Encapsulated PostScript", {"eps"}, make});
    registry.AddImporter({"PostScript", {"ps"}, make});
    registry.AddImporter(
        {"Adobe Illustrator Drawing", {"ai"}, [] { return std::make_unique<IllustratorImporter>(); }});
    // A drawing of outlines; it takes ".eps" over the one-picture form of the page.
    registry.AddExporter({"Encapsulated PostScript",
                          "eps",
                          [] { return std::make_unique<CZM_TalvoObjectExporterEps>(); },
                          {}});
}
