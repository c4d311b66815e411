/*
 * Brings files into the program: menu commands, drops, files from the desktop and recent files all
 * end in Bring. The format registry finds the format for a path, and the format's onImport or
 * onOpen value, or a fixed placement, says how the file comes in. Bring checks the file and sends
 * projects to the session and the rest to BringObjects, which reads the objects and passes them to
 * Place. A PDF with several pages goes to a page chooser instead. Failures of the object readers
 * are reported in one place, ReportFailure.
 */
#include "app/workspace/commands/import_commands.h"

#include "app/workspace/document_session.h"
#include "app/workspace/file_choosers.h"
#include "command_codes.h"
#include "document/page.h"
#include "exchange/dialogs/import_progress.h"
#include "exchange/dialogs/talvo_import_pdf_dialog.h"
#include "exchange/format_registry.h"
#include "exchange/pdf/object_importer_pdf.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "foundation/strings/readable_name.h"
#include "imaging/trace/picture_trace.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"
#include "ui/dialogs/file_dialog.h"
#include "workspace/command_table.h"
#include "workspace/view_host.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string>

namespace {

using Placement = CZM_ImportPlacement;

// Place passes these flags to the session with 0.0, 0.0 as coordinates.
constexpr auto kImportedPlacement = CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::AtNewObjectPosition;

// The comparison is exact: "svg" matches, while "SVG" or ".svg" does not.
bool IsOneOf(std::string_view extension, std::initializer_list<std::string_view> known)
{
    return std::find(known.begin(), known.end(), extension) != known.end();
}

/// SVG and PDF lead the Import chooser's list.
bool IsBuiltInDrawing(const CZM_ImportFormat& format)
{
    // One matching extension is enough to count the whole format as built in, and the chooser's
    // loop then adds no filter for it.
    return std::any_of(format.extensions.begin(), format.extensions.end(), [](const std::string& extension) {
        return IsOneOf(extension, {"svg", "svgz", "pdf"});
    });
}

// Tracing and print-and-cut start from a picture as well, so their failures get the picture
// messages in ReportFailure.
bool IsPicturePlacement(Placement placement)
{
    return placement == Placement::Picture || placement == Placement::Trace
        || placement == Placement::PrintAndCut;
}

CZM_FileDialogOptions ImportChooserOptions()
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
    options.title = CZM_String(strings::ImportChooserTitle);
    // Starts with the fixed kinds; the loop below appends the patterns of the other registered
    // drawing formats.
    std::vector<std::string> all
        = {"*.mq4", "*.drelm", "*.drelm2", "*.drelm3", "*.drelm4", "*.svg", "*.svgz", "*.pdf",
           "*.png", "*.jpg",   "*.jpeg",   "*.tif",    "*.tiff",   "*.bmp", "*.gif"};
    options.filters.AddFilter("Scalable Vector Graphic (*.svg, *.svgz)", {"*.svg", "*.svgz"});
    options.filters.AddFilter("PDF Document (*.pdf)", {"*.pdf"});
    for (const CZM_ImportFormat& format : CZM_FormatRegistry::Get().Importers()) {
        // Pictures and projects have filters of their own below.
        if (!format.IsDrawing() || IsBuiltInDrawing(format))
            continue;
        std::vector<std::string> patterns;
        std::string shown;
        for (const std::string& extension : format.extensions) {
            patterns.push_back("*." + extension);
            // Builds the list shown in the filter's name: extensions "aa" and "bb" with the label
            // "Plot" give "Plot (*.aa, *.bb)".
            shown += (shown.empty() ? "*." : ", *.") + extension;
        }
        options.filters.AddFilter(format.label + " (" + shown + ")", patterns);
        all.insert(all.end(), patterns.begin(), patterns.end());
    }
    // Has to follow the loop, because only then does the list hold the registered formats'
    // patterns too.
    options.filters.AddFilter("All Readable Files", all, -1);
    options.filters.AddFilter("Marlo Project (*.mq4)", {"*.mq4"});
    options.filters.AddFilter("Zorvek Project (*.drelm, *.drelm2, *.drelm3, *.drelm4)",
                              {"*.drelm", "*.drelm2", "*.drelm3", "*.drelm4"});
    options.filters.AddFilter("Pictures (*.png, *.jpg, *.tif, *.bmp, *.gif)",
                              {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.bmp", "*.gif"});
    options.filters.AddFilter("PNG (*.png)", {"*.png"});
    return options;
}

/// A drawing made with registration marks sets the page's marks around it; one without them
/// turns the page's marks off.
void TakeRegistrationMarks(CZM_TalvoPage& page, const CZM_TalvoObject& root,
                           const CZM_TalvoObjectGroup* marks)
{
    // A null group means the drawing was made without marks.
    if (!marks) {
        page.SetRegMarkMode(CZM_RegMarkMode::None);
        return;
    }
    // The four values are gaps between the artwork and the marks' frame, not coordinates. With
    // artwork at left 2, top 3, width 4, height 5 and marks at left 1, top 1, width 7, height 9,
    // the gaps are left 1, top 2, right 8 - 6 = 2 and bottom 10 - 8 = 2.
    const double left = root.GetLeft() - marks->GetLeft();
    const double top = root.GetTop() - marks->GetTop();
    const double right = (marks->GetLeft() + marks->GetWidth()) - (root.GetLeft() + root.GetWidth());
    const double bottom = (marks->GetTop() + marks->GetHeight()) - (root.GetTop() + root.GetHeight());
    page.SetRegMarkMode(CZM_RegMarkMode::Margins);
    page.SetRegMarkRect(left, top, right, bottom);
}

}  // namespace

CZM_FileImport::CZM_FileImport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window)
    : context_(context)
    , window_(window)
{ }

QWidget* CZM_FileImport::Parent() const
{
    // The progress windows and the PDF page chooser open over this widget.
    return context_.view.GetMainDialog().GetWindowRef();
}

bool CZM_FileImport::Place(std::unique_ptr<CZM_TalvoObject> object)
{
    // A null object is refused before the tools are touched, so a failed read does not end an open
    // edit here.
    if (!object)
        return false;
    // Drops, files opened from the desktop and pasted pictures come here without the menu's
    // Import: a tool's open edit becomes its own step before the placement's.
    context_.ReleaseCurrentTools();
    // Ownership passes to the session whatever the result.
    return context_.session.PlaceObject(std::move(object), kImportedPlacement, 0.0, 0.0);
}

// With `chosen` set this only asks for a path: the file is not read and the window is not told of
// an import. With null it imports the file at once.
bool CZM_FileImport::Import(std::filesystem::path* chosen)
{
    // Comes before the chooser, so a tool's open edit is ended even when the user then cancels.
    context_.ReleaseCurrentTools();
    const std::optional<std::filesystem::path> path = window_.ChooseFileToOpen(ImportChooserOptions());
    if (!path)
        return false;
    if (chosen) {
        *chosen = *path;
        return true;
    }
    if (!ImportByType(*path))
        return false;
    // Reached only when the import reported success.
    window_.FileImported();
    return true;
}

void CZM_FileImport::OpenChosenFile()
{
    // A cancelled chooser does nothing. The file is then handled as an opened one, by the format's
    // onOpen value, and a project may first ask to save changes.
    if (const std::optional<std::filesystem::path> chosen = window_.ChooseProjectToOpen())
        (void)OpenByType(*chosen, CZM_OpenFlags::AskToSave);
}

bool CZM_FileImport::ImportImage()
{
    context_.ReleaseCurrentTools();
    const std::optional<std::filesystem::path> path
        = window_.ChooseFileToOpen(CZM_FileChoosers::ImageFileOptions());
    // The placement is always that of a picture here, whatever the format's onImport says. A
    // cancelled chooser and a failed import both give false.
    if (!path || !ImportImageFile(*path))
        return false;
    window_.FileImported();
    return true;
}

bool CZM_FileImport::ImportByType(const std::filesystem::path& path)
{
    const CZM_FormatRegistry& registry = CZM_FormatRegistry::Get();
    // Uses onImport where OpenByType uses onOpen, so one file can come in differently under the
    // two commands. No flags are passed, so a project read this way does not go through the save
    // prompt.
    if (const CZM_ImportFormat* format = registry.FindImporterForFile(path))
        return Bring(path, *format, format->onImport, CZM_OpenFlags::None);
    // A file of a kind nothing reads never goes by without a word.
    window_.ShowError(strings::AlertTitleError, strings::ImportUnknownType, {path.filename().string()});
    return false;
}

bool CZM_FileImport::CanOpen(const std::filesystem::path& path)
{
    // Looks only for a registered importer for the path; the file itself may still fail to read.
    return CZM_FormatRegistry::Get().FindImporterForFile(path) != nullptr;
}

bool CZM_FileImport::OpenByType(const std::filesystem::path& path, CZM_OpenFlags projectFlags)
{
    // This progress lives for the one call; the overload below takes one from the caller instead.
    CZM_ImportProgress progress(Parent());
    return OpenByType(path, projectFlags, progress);
}

bool CZM_FileImport::OpenByType(const std::filesystem::path& path, CZM_OpenFlags projectFlags,
                                CZM_ImportProgress& progress)
{
    if (const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path))
        return Bring(path, *format, format->onOpen, projectFlags, progress);
    // Anything nobody reads goes to the project reader, which says what is wrong.
    return context_.session.OpenPath(path, projectFlags);
}

bool CZM_FileImport::OnDropFile(const std::filesystem::path& path)
{
    // A dropped file of an unknown kind is turned away without a message. OnOpenFile has no such
    // check, so there the project reader gets the file and reports it.
    if (!CanOpen(path))
        return false;
    return OpenByType(path, CZM_OpenFlags::AskToSave);
}

bool CZM_FileImport::OnOpenFile(const std::filesystem::path& path)
{
    return OpenByType(path, CZM_OpenFlags::AskToSave);
}

bool CZM_FileImport::OpenRecent(const CZM_FilePath& path)
{
    // Only a missing path leads to the question below; any other kind goes on to OpenByType and
    // the checks made there.
    if (KindOfPath(path.GetFsPath()) != CZM_PathKind::Missing)
        return OpenByType(path.GetFsPath(), CZM_OpenFlags::AskToSave);
    if (window_.AskToForgetMissingRecent(ReadableName(path.GetFsPath().filename().string())))
        (void)context_.session.ForgetRecentFile(path);
    // Nothing was opened, so the result is false whether or not the entry was forgotten.
    return false;
}

bool CZM_FileImport::ImportImageFile(const std::filesystem::path& path)
{
    // Skips the format's onImport value, so the file is placed as a picture even if the format
    // would normally trace it.
    return BringAs(path, Placement::Picture);
}

void CZM_FileImport::ReportPictureNotKept()
{
    // Read before any window is shown, since later file work could replace the last error. A full
    // quota and a full disk have their own messages; any other error is shown by its number.
    const int error = GetLastFileError();
    if (error == EDQUOT)
        window_.ShowError(strings::AlertTitleError, strings::PastedPictureNotKeptQuotaFull, {});
    else if (error == ENOSPC)
        window_.ShowError(strings::AlertTitleError, strings::PastedPictureNotKeptDiskFull, {});
    else
        window_.ShowError(strings::AlertTitleError, strings::PastedPictureNotKept, {std::to_string(error)});
}

bool CZM_FileImport::BringAs(const std::filesystem::path& path, CZM_ImportPlacement placement)
{
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path);
    // Projects hold no single object to place, so they are refused like unknown kinds, and without
    // a message.
    if (!format || format->IsProject())
        return false;
    return Bring(path, *format, placement, CZM_OpenFlags::None);
}

bool CZM_FileImport::Bring(const std::filesystem::path& path, const CZM_ImportFormat& format,
                           CZM_ImportPlacement placement, CZM_OpenFlags projectFlags)
{
    // For callers without a progress of their own; it lasts until the file has been brought in.
    CZM_ImportProgress progress(Parent());
    return Bring(path, format, placement, projectFlags, progress);
}

bool CZM_FileImport::Bring(const std::filesystem::path& path, const CZM_ImportFormat& format,
                           CZM_ImportPlacement placement, CZM_OpenFlags projectFlags,
                           CZM_ImportProgress& progress)
{
    // Open, Import, Import Image, a drop, the command line and Open Recent all come here: a pipe or a device
    // is refused before any reader opens it and waits for ever.
    if (placement != Placement::NotRead && !CheckReadableFile(window_, path))
        return false;
    switch (placement) {
    case Placement::NotRead:
        // Counts as success although the file was neither checked nor opened.
        return true;
    case Placement::Project:
        // Behind the save-changes prompt the session reads the project later, under a progress
        // of its own.
        if (Has(projectFlags, CZM_OpenFlags::AskToSave))
            return context_.session.OpenPath(path, projectFlags);
        // Without the prompt the project is read now, so the caller's progress can be used.
        return context_.session.LoadProjectFile(path, projectFlags, progress);
    case Placement::ProjectPages:
        // These fixed flags replace the caller's projectFlags, so AskToSave has no effect for this
        // placement.
        return context_.session.LoadProjectFile(
            path, CZM_OpenFlags::IntoCurrent | CZM_OpenFlags::KeepPagesApart, progress);
    default:
        // The remaining placements need an importer that yields objects, so a project format stops
        // here before one is made.
        if (format.IsProject())
            return false;
        return BringObjects(path, format, placement, progress);
    }
}

bool CZM_FileImport::BringObjects(const std::filesystem::path& path, const CZM_ImportFormat& format,
                                  CZM_ImportPlacement placement, CZM_ImportProgress& progress)
{
    // Without a page there is nowhere to place objects, and the file is not read.
    CZM_TalvoPage* page = context_.session.GetCurrentPage();
    if (!page)
        return false;
    // Kept until the end of the method: after the read it is still asked for the registration
    // marks, the error and the notice.
    std::unique_ptr<CZM_TalvoObjectImporter> importer = format.make();
    if (placement == Placement::PickPage) {
        const int pages = importer->GetPageCount(path);
        // A count of zero or less is treated as a failed read. A count of one falls through to the
        // ordinary read below, with no chooser.
        if (pages <= 0) {
            ReportFailure(path, placement, *importer);
            return false;
        }
        // The chooser reads the pages through the importer that counted them, which opened the
        // file for the count: the file is read and held once.
        if (auto* pdf = dynamic_cast<CZM_TalvoObjectImporterPdf*>(importer.get());
            pdf != nullptr && pages > 1) {
            (void)importer.release();
            // The release above gave up the old ownership, so the new pointer of the PDF type is
            // the importer's only owner.
            return PickPages(path, std::unique_ptr<CZM_TalvoObjectImporterPdf>(pdf), pages);
        }
    }
    // Both placements turn a picture into something else, so the reader is told to keep its
    // pixels.
    const bool trace = placement == Placement::Trace || placement == Placement::PrintAndCut;
    std::unique_ptr<CZM_TalvoObject> root
        = progress.Read(*importer, [&]() -> std::unique_ptr<CZM_TalvoObject> {
              std::unique_ptr<CZM_TalvoObject> read = importer->ImportWithinReach(
                  path, trace ? CZM_ImportFlags::KeepPicturePixels : CZM_ImportFlags::None);
              // Without tracing the object is passed on as read. With tracing anything but an
              // image becomes null, which is handled below as a failed import.
              if (!trace || !read || read->GetKind() != CZM_ObjectKind::Image)
                  return trace ? nullptr : std::move(read);
              // The kind was checked just above, which is what allows the static cast. Ownership
              // moves on to the tracer, and the last argument is true only for print-and-cut.
              return TracePicture(
                  std::unique_ptr<CZM_TalvoObjectImage>(static_cast<CZM_TalvoObjectImage*>(read.release())),
                  placement == Placement::PrintAndCut);
          });
    if (!root) {
        // A read the user stopped is no failure to report.
        if (!progress.Cancelled())
            ReportFailure(path, placement, *importer);
        // A cancelled read gives the same false as a failed one; only the message differs.
        return false;
    }
    // Must run before Place, because the artwork's position and size are read from root and the
    // move below gives it away.
    if (placement == Placement::MarkedDrawing)
        TakeRegistrationMarks(*page, *root, importer->GetRegistrationMarks());
    if (!Place(std::move(root)))
        return false;
    // What the file held that did not come in is said once the rest is on the page.
    if (!importer->GetLastNotice().empty())
        window_.ShowWarningText(strings::AlertTitleWarning, importer->GetLastNotice());
    return true;
}

bool CZM_FileImport::PickPages(const std::filesystem::path& path,
                               std::unique_ptr<CZM_TalvoObjectImporterPdf> importer, int pages)
{
    // The dialog takes over the importer and works on the session, so the pages do not pass
    // through Place here. Only OK counts as success.
    CZM_TalvoImportPdfDialog chooser(context_.session, path, std::move(importer), pages);
    return chooser.Run(Parent()) == DialogResult::Ok;
}

void CZM_FileImport::ReportFailure(const std::filesystem::path& path, CZM_ImportPlacement placement,
                                   const CZM_TalvoObjectImporter& importer)
{
    // Several files may be imported at once (a drop, the command line): each error names its file.
    const std::string name = ReadableName(path.filename().string());
    // The order of the tests sets which message wins: a picture that could not be kept comes
    // first, then a missing picture folder, then a general picture failure. With ENOSPC, a traced
    // picture gets the disk-full message, while a PickPage file goes to the last branch and shows
    // the importer's own error text.
    const int notKept = importer.GetPictureKeepError();
    if (IsPicturePlacement(placement) && notKept == EDQUOT)
        window_.ShowError(strings::AlertTitleError, strings::PictureNotKeptQuotaFull, {name});
    else if (IsPicturePlacement(placement) && notKept == ENOSPC)
        window_.ShowError(strings::AlertTitleError, strings::PictureNotKeptDiskFull, {name});
    else if (IsPicturePlacement(placement) && notKept != 0)
        window_.ShowError(strings::AlertTitleError, strings::PictureNotKept, {name, std::to_string(notKept)});
    else if (IsPicturePlacement(placement) && CZM_AppFolders::PictureFolder().IsEmpty())
        window_.ShowError(strings::AlertTitleError, strings::PictureNotKept,
                          {name, std::to_string(GetLastFileError())});
    else if (IsPicturePlacement(placement))
        window_.ShowError(strings::AlertTitleError, strings::ImageImportFailed, {name});
    else
        window_.ShowErrorText(strings::AlertTitleError,
                              FillFormat(UiText(strings::ImportFailed), {name, importer.GetLastError()}));
}

// The commands hold a reference to the import object, which must live as long as they can run.
void RegisterImportCommands(CZM_CommandTable& table, CZM_FileImport& import)
{
    (void)table.Register(cmd::Open, [&import] { import.OpenChosenFile(); });
    (void)table.Register(cmd::Import, [&import] { (void)import.Import(); });
    (void)table.Register(cmd::ImportImage, [&import] { (void)import.ImportImage(); });
}
