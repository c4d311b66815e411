/*
 * Takes an export from the menu command to a written file. CmdExportImage asks for the path and
 * passes it to ExportTo, which builds the options from the preferences, lets the format adjust
 * them, adds the cutter's registration marks and then writes. A successful export leaves its
 * folder in lastFolder_, which StartFolder tries first the next time the chooser opens.
 */
#include "app/workspace/commands/export_commands.h"

#include "app/workspace/commands/cut_commands.h"
#include "app/workspace/document_session.h"
#include "app/workspace/save_error_message.h"
#include "command_codes.h"
#include "cutting/cutters/cutter.h"
#include "cutting/layout/reg_marks.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/format_registry.h"
#include "exchange/svg/object_exporter_svg.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/preferences/preferences.h"
#include "objects/object_shape.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "ui/dialogs/file_dialog.h"
#include "workspace/command_table.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

/// The current cutter's registration marks, built around the page's artwork as a cut would place
/// them; none without a cutter that makes marks or without artwork to mark.
void AddRegistrationMarks(CZM_TalvoDocument& document, CZM_TalvoPage& page, CZM_TalvoExportOptions& options)
{
    // Build has to succeed before the marks are asked for. The options then hold bare pointers to
    // objects obtained from the cutter's marks, so those must stay in place until the export is
    // done.
    CZM_TalvoCutter* cutter = CurrentCutter();
    CZM_TalvoRegMarksBase* marks = cutter != nullptr ? cutter->GetRegMarks() : nullptr;
    if (marks == nullptr || !marks->Build(document, page))
        return;
    options.picture.markLayout = marks;
    using Corner = CZM_TalvoRegMarksBase::Corner;
    for (const Corner corner : {Corner::TopLeft, Corner::TopRight, Corner::BottomLeft, Corner::BottomRight}) {
        // A corner without a mark is skipped, so the list holds no null pointers and may have
        // fewer than four corner marks.
        if (const CZM_TalvoObject* mark = marks->GetMark(corner))
            options.registrationMarkObjects.push_back(mark);
    }
    if (const CZM_TalvoObject* arrow = marks->GetArrow())
        options.registrationMarkObjects.push_back(arrow);
}

}  // namespace

// Both arguments are kept by reference and must outlive this object.
CZM_FileExport::CZM_FileExport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window)
    : context_(context)
    , window_(window)
{ }

bool CZM_FileExport::CmdExportImage(bool selectionOnly)
{
    // The export takes the project's name: "Birthday card.svg".
    const CZM_TalvoDocument* document = context_.session.GetDocument();
    const std::string_view name = document ? std::string_view(document->GetTitle()) : std::string_view();
    // Without a document, or with an empty title, the chooser proposes kProposedName.
    const std::optional<std::filesystem::path> path
        = window_.ChooseExportFile(StartFolder(), name.empty() ? kProposedName : name);
    if (!path)
        return false;
    (void)ExportTo(*path, selectionOnly);
    return true;
}

bool CZM_FileExport::ExportTo(const std::filesystem::path& path, bool selectionOnly)
{
    CZM_TalvoDocument* document = context_.session.GetDocument();
    CZM_TalvoPage* page = context_.session.GetCurrentPage();
    if (!document || !page)
        return false;
    const CZM_Preferences& preferences = ThePreferences();
    CZM_TalvoExportOptions options;
    // A preference of zero or less keeps the default resolution of the options; 300, for example,
    // replaces it.
    if (preferences.exportDpi > 0)
        options.resolution = preferences.exportDpi;
    options.registrationMarks = preferences.exportRegMarks;
    // Either source is enough to restrict the drawing. The menu command passes false, so there the
    // preference alone decides.
    options.selectionOnly = selectionOnly || preferences.exportSelection;
    // The chosen name's extension picks the format; a name without a registered one is written
    // as SVG. The format's options window may change the marks choice, so marks come after it.
    const CZM_ExportFormat* format = CZM_FormatRegistry::Get().FindExporterForFile(path);
    // A false from the options window ends the export before anything is written, and no error is
    // shown.
    if (format && format->chooseOptions && !format->chooseOptions(options))
        return false;
    if (options.registrationMarks)
        AddRegistrationMarks(*document, *page, options);
    std::unique_ptr<CZM_TalvoObjectExporter> exporter
        = format ? format->make() : std::make_unique<CZM_TalvoObjectExporterSvg>();
    // Cleared first, so that a failure read after Export belongs to this export and not to an
    // earlier write.
    CZM_SafeFileWriter::ClearLastFailure();
    if (exporter->Export(document, page, path, options)) {
        lastFolder_ = path.parent_path();
        window_.AddFileToLibraryAlt(path);
        return true;
    }
    // The message draws on both the file writer's last failure and the exporter's own refusal.
    const CZM_SaveErrorMessage why
        = DescribeExportError(CZM_SafeFileWriter::LastFailure(), exporter->GetRefusal(), path);
    window_.ShowError(strings::AlertTitleError, why.message, {why.first, why.second});
    return false;
}

std::filesystem::path CZM_FileExport::StartFolder() const
{
    std::error_code error;
    // The overload with an error code does not throw, so a remembered folder that has since gone
    // simply leads to the next choice.
    if (!lastFolder_.empty() && std::filesystem::is_directory(lastFolder_, error))
        return lastFolder_;
    if (const CZM_TalvoDocument* document = context_.session.GetDocument(); document != nullptr) {
        const CZM_FilePath& file = document->GetFilePath();
        // A document without a file gives an empty folder, which falls through to the documents
        // folder.
        std::filesystem::path folder
            = file.IsEmpty() ? std::filesystem::path() : file.GetFsPath().parent_path();
        if (!folder.empty() && std::filesystem::is_directory(folder, error))
            return folder;
    }
    CZM_FilePath documents;
    (void)documents.SetToSpecialFolderFile("", SpecialFolder::Documents);
    return documents.GetFsPath();
}

// The command holds a reference to the exporter, which must live as long as the command can run.
void RegisterExportCommands(CZM_CommandTable& table, CZM_FileExport& exporter)
{
    (void)table.Register(cmd::Export, [&exporter] { (void)exporter.CmdExportImage(false); });
}
