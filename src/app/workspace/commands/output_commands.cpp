#include "app/workspace/commands/output_commands.h"

#include "app/workspace/commands/cut_commands.h"
#include "app/workspace/dialog_factories.h"
#include "command_codes.h"
#include "cutsetup/printing/print_command.h"
#include "cutsetup/printing/printer.h"
#include "cutting/cutters/cutter.h"
#include "cutting/layout/reg_marks.h"
#include "exchange/dialogs/export_options_dialog.h"
#include "exchange/format_registry.h"
#include "exchange/image_export/image_export_formats.h"
#include "foundation/preferences/preferences.h"
#include "ui/base/four_char_code.h"
#include "workspace/command_table.h"
#include "workspace/workspace_ui.h"

#include <memory>
#include <string>
#include <vector>

namespace {

/// The current cutter's marks built around the page, for the preview; null when it makes none.
const CZM_TalvoRegMarksBase* BuildPreviewMarks(CZM_TalvoWorkspaceUI& workspace)
{
    CZM_TalvoCutter* cutter = CurrentCutter();
    CZM_TalvoRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
    CZM_TalvoDocument* document = workspace.GetDocument();
    CZM_TalvoPage* page = workspace.GetCurrentPage();
    if (marks == nullptr || document == nullptr || page == nullptr || !marks->Build(*document, *page))
        return nullptr;
    return marks;
}

bool ChoosePictureOptions(CZM_TalvoWorkspaceUI& workspace, bool offerTransparency,
                          CZM_TalvoExportOptions& options)
{
    CZM_TalvoImageExportSettings settings = CZM_TalvoImageExportSettings::FromPreferences(ThePreferences());
    settings.offers = CZM_ImageExportOffer::SelectionOnly;
    if (offerTransparency)
        settings.offers = settings.offers | CZM_ImageExportOffer::TransparentBackground;
    settings.selectionOnly = settings.selectionOnly || options.selectionOnly;
    CZM_TalvoExportImageOptionsDialog4 dialog(workspace, settings, BuildPreviewMarks(workspace));
    if (dialog.Run(workspace.GetWindowRef()) != DialogResult::Ok)
        return false;
    settings.ToExportOptions(options.picture);
    options.resolution = settings.resolution;
    options.registrationMarks = settings.registrationMarks;
    options.selectionOnly = settings.selectionOnly;
    return true;
}

bool ChooseDrawingOptions(CZM_TalvoWorkspaceUI& workspace, CZM_TalvoExportOptions& options)
{
    CZM_TalvoImageExportSettings settings = CZM_TalvoImageExportSettings::FromPreferences(ThePreferences());
    settings.offers = CZM_ImageExportOffer::SelectionOnly | CZM_ImageExportOffer::SvgAt72Dpi;
    settings.selectionOnly = settings.selectionOnly || options.selectionOnly;
    if (NewExportImageOptionsDialog(settings)->Run(workspace.GetWindowRef()) != DialogResult::Ok)
        return false;
    options.resolution = settings.resolution;
    options.registrationMarks = settings.registrationMarks;
    options.selectionOnly = settings.selectionOnly;
    options.svgAt72Dpi = settings.svgAt72Dpi;
    return true;
}

}  // namespace

void AddExportOptionsWindows(CZM_FormatRegistry& registry, CZM_TalvoWorkspaceUI& workspace)
{
    std::vector<CZM_ExportFormat> updated;
    for (const CZM_ExportFormat& format : registry.Exporters()) {
        CZM_ExportFormat copy = format;
        // An extension a drawing exporter has taken over (".eps") keeps no picture options.
        const bool picture = PictureFormatForExtension(format.extension)
            && dynamic_cast<CZM_TalvoObjectExporterImage*>(format.make().get()) != nullptr;
        if (picture) {
            // Only PNG keeps a see-through background.
            const bool transparency = format.extension == "png";
            copy.chooseOptions = [&workspace, transparency](CZM_TalvoExportOptions& options) {
                return ChoosePictureOptions(workspace, transparency, options);
            };
        } else if (format.extension == "svg") {
            copy.chooseOptions = [&workspace](CZM_TalvoExportOptions& options) {
                return ChooseDrawingOptions(workspace, options);
            };
        } else {
            continue;
        }
        updated.push_back(std::move(copy));
    }
    for (CZM_ExportFormat& format : updated)
        registry.AddExporter(std::move(format));
}

void RegisterOutputCommands(CZM_CommandTable& table, CZM_TalvoWorkspaceUI& workspace)
{
    AddExportOptionsWindows(CZM_FormatRegistry::Get(), workspace);

    // The printer and paper the user chose stay for the session; the commands share them.
    auto printer = std::make_shared<std::unique_ptr<CZM_Printer>>();
    const auto thePrinter = [printer]() -> CZM_Printer& {
        if (!*printer)
            *printer = std::make_unique<CZM_Printer>();
        return **printer;
    };
    (void)table.Register(cmd::Print, [&workspace, thePrinter] {
        (void)PrintDocument(thePrinter(), workspace, CurrentCutter());
    });
    (void)table.Register(
        cmd::PageSetup, [&workspace, thePrinter] { (void)thePrinter().PageSetup(workspace.GetWindowRef()); });
    // The menu shows the preference as the item's check mark.
    (void)table.Register(cmd::PrintOutlinesOnly,
                         [] { ThePreferences().printOutlinesOnly = !ThePreferences().printOutlinesOnly; });
}
