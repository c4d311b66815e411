#include "app/workspace/commands/import_commands.h"

#include "app/workspace/commands/import_progress.h"
#include "app/workspace/document_session.h"
#include "app/workspace/file_choosers.h"
#include "command_codes.h"
#include "document/page.h"
#include "exchange/dialogs/talvo_import_pdf_dialog.h"
#include "exchange/format_registry.h"
#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/images/image.h"
#include "geometry/paths/path_list.h"
#include "imaging/trace/trace_bitmap4.h"
#include "imaging/trace/trace_settings.h"
#include "objects/groups/object_group.h"
#include "objects/object_image.h"
#include "objects/object_shape.h"
#include "string_ids/doc_commands.h"
#include "string_ids/framework.h"
#include "ui/base/four_char_code.h"
#include "ui/dialogs/file_dialog.h"
#include "workspace/command_table.h"
#include "workspace/view_host.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>

namespace {

constexpr auto kImportedPlacement = CZM_PlaceFlags::KeepPosition | CZM_PlaceFlags::AtNewObjectPosition;
constexpr int kDefaultResolution = 72;  // dots per inch of a picture that states none

std::string LowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsOneOf(std::string_view extension, std::initializer_list<std::string_view> known)
{
    return std::find(known.begin(), known.end(), extension) != known.end();
}

/// Pictures placed as image objects.
bool IsPicture(std::string_view extension)
{
    return IsOneOf(extension, {"png", "jpg", "jpeg", "tif", "tiff", "bmp", "gif"});
}

/// Projects that open by type into the current document.
bool IsProject(std::string_view extension)
{
    return IsOneOf(extension, {"drelm2", "drelm4", "mq4", "pvx4", "pvy4", "drelm3", "drelm"});
}

/// The projects the Import command reads: this edition's own project files are opened, not
/// imported.
bool IsImportableProject(std::string_view extension)
{
    return IsOneOf(extension, {"drelm2", "drelm3", "drelm4", "drelm"});
}

/// SVG and PDF have steps of their own (registration marks, the page chooser).
bool IsBuiltInDrawing(const CZM_ImportFormat& format)
{
    return std::any_of(format.extensions.begin(), format.extensions.end(), [](const std::string& extension) {
        return IsOneOf(extension, {"svg", "svgz", "pdf"});
    });
}

CZM_FileDialogOptions ImportChooserOptions()
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
    options.title = CZM_String(strings::ImportChooserTitle);
    std::vector<std::string> all
        = {"*.mq4", "*.drelm", "*.drelm2", "*.drelm3", "*.drelm4", "*.svg", "*.svgz", "*.pdf",
           "*.png", "*.jpg",   "*.jpeg",   "*.tif",    "*.tiff",   "*.bmp", "*.gif"};
    options.filters.AddFilter("Scalable Vector Graphic (*.svg, *.svgz)", {"*.svg", "*.svgz"});
    options.filters.AddFilter("PDF Document (*.pdf)", {"*.pdf"});
    for (const CZM_ImportFormat& format : CZM_FormatRegistry::Get().Importers()) {
        if (IsBuiltInDrawing(format))
            continue;
        std::vector<std::string> patterns;
        std::string shown;
        for (const std::string& extension : format.extensions) {
            patterns.push_back("*." + extension);
            shown += (shown.empty() ? "*." : ", *.") + extension;
        }
        options.filters.AddFilter(format.label + " (" + shown + ")", patterns);
        all.insert(all.end(), patterns.begin(), patterns.end());
    }
    options.filters.AddFilter("All Readable Files", all, -1);
    options.filters.AddFilter("Marlo Project (*.mq4)", {"*.mq4"});
    options.filters.AddFilter("Zorvek Project (*.drelm, *.drelm2, *.drelm3, *.drelm4)",
                              {"*.drelm", "*.drelm2", "*.drelm3", "*.drelm4"});
    options.filters.AddFilter("Pictures (*.png, *.jpg, *.tif, *.bmp, *.gif)",
                              {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff", "*.bmp", "*.gif"});
    options.filters.AddFilter("PNG (*.png)", {"*.png"});
    return options;
}

/// Pixels of a picture become 1/96 inch; a picture that states no resolution counts as 72 dpi.
double PixelScale(int resolution)
{
    return CZM_TalvoObject::kUnitsPerInch / (resolution > 0 ? resolution : kDefaultResolution);
}

}  // namespace

CZM_FileImport::CZM_FileImport(const CZM_DocumentCommandContext& context, CZM_DocumentWindowServices& window)
    : context_(context)
    , window_(window)
{ }

QWidget* CZM_FileImport::Parent() const
{
    return context_.view.GetMainDialog().GetWindowRef();
}

bool CZM_FileImport::Place(std::unique_ptr<CZM_TalvoObject> object)
{
    if (!object)
        return false;
    // Drops, files opened from the desktop and pasted pictures come here without the menu's
    // Import: a tool's open edit becomes its own step before the placement's.
    context_.ReleaseCurrentTools();
    return context_.session.PlaceObject(std::move(object), kImportedPlacement, 0.0, 0.0);
}

bool CZM_FileImport::Import(std::filesystem::path* chosen)
{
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
    window_.FileImported();
    return true;
}

bool CZM_FileImport::ImportImage()
{
    context_.ReleaseCurrentTools();
    const std::optional<std::filesystem::path> path
        = window_.ChooseFileToOpen(CZM_FileChoosers::ImageFileOptions());
    if (!path || !ImportImageFile(*path))
        return false;
    window_.FileImported();
    return true;
}

bool CZM_FileImport::ImportByType(const std::filesystem::path& path)
{
    const std::string extension = LowerExtension(path);
    if (IsImportableProject(extension))
        return ImportProject(path, true);
    if (extension == "svg" || extension == "svgz")
        return ImportSvgFile(path);
    if (extension == "pdf")
        return ImportPdfFile(path);
    if (extension == "ai")
        return ImportAiFile(path);
    // A PNG chosen here becomes a print-and-cut pair; other pictures are placed as they are.
    if (extension == "png")
        return TraceImageFile(path, true);
    if (IsPicture(extension))
        return ImportImageFile(path);
    if (CZM_FormatRegistry::Get().FindImporter(extension))
        return ImportRegisteredFile(path);
    // Nothing reads these design files; any other extension is simply not a drawing.
    return extension != "mds";
}

bool CZM_FileImport::CanOpen(const std::filesystem::path& path)
{
    const std::string extension = LowerExtension(path);
    return IsProject(extension) || extension == "svg" || extension == "svgz" || extension == "pdf"
        || IsPicture(extension) || CZM_FormatRegistry::Get().FindImporter(extension) != nullptr;
}

bool CZM_FileImport::OpenByType(const std::filesystem::path& path, CZM_OpenFlags projectFlags)
{
    const std::string extension = LowerExtension(path);
    if (extension == "svg" || extension == "svgz")
        return ImportSvgFile(path);
    if (extension == "pdf")
        return ImportPdfFile(path);
    if (extension == "ai")
        return ImportAiFile(path);
    if (IsPicture(extension))
        return ImportImageFile(path);
    if (!IsProject(extension) && CZM_FormatRegistry::Get().FindImporter(extension))
        return ImportRegisteredFile(path);
    // Projects, and anything nobody reads, go to the project reader, which says what is wrong.
    return context_.session.OpenPath(path, projectFlags);
}

bool CZM_FileImport::OpenProjectFile(const std::filesystem::path& path)
{
    if (!CanOpen(path))
        return false;
    return OpenByType(path, CZM_OpenFlags::IntoCurrent | CZM_OpenFlags::KeepPagesApart);
}

bool CZM_FileImport::OnDropFile(const std::filesystem::path& path)
{
    if (!CanOpen(path))
        return false;
    return OpenByType(path, CZM_OpenFlags::AskToSave);
}

bool CZM_FileImport::OnOpenFile(const std::filesystem::path& path)
{
    return OpenByType(path, CZM_OpenFlags::AskToSave);
}

bool CZM_FileImport::ImportProject(const std::filesystem::path& path, bool keepPagesApart)
{
    CZM_OpenFlags flags = CZM_OpenFlags::IntoCurrent;
    if (keepPagesApart)
        flags = flags | CZM_OpenFlags::KeepPagesApart;
    return context_.session.OpenPath(path, flags);
}

bool CZM_FileImport::ImportSvgFile(const std::filesystem::path& path)
{
    CZM_TalvoPage* page = context_.session.GetCurrentPage();
    if (!page)
        return false;
    CZM_TalvoObjectImporterSvg importer;
    bool cancelled = false;
    std::unique_ptr<CZM_TalvoObject> root = ReadWithProgress(
        importer, Parent(), [&] { return importer.Import(path, CZM_ImportFlags::None); }, &cancelled);
    if (!root) {
        if (!cancelled)
            window_.ShowErrorText(strings::AlertTitleError, importer.GetLastError());
        return false;
    }
    // A drawing made with registration marks sets the page's marks around it; one without them
    // turns the page's marks off.
    if (const CZM_TalvoObjectGroup* marks = importer.GetRegistrationMarks()) {
        const double left = root->GetLeft() - marks->GetLeft();
        const double top = root->GetTop() - marks->GetTop();
        const double right = (marks->GetLeft() + marks->GetWidth()) - (root->GetLeft() + root->GetWidth());
        const double bottom = (marks->GetTop() + marks->GetHeight()) - (root->GetTop() + root->GetHeight());
        page->SetRegMarkMode(CZM_RegMarkMode::Margins);
        page->SetRegMarkRect(left, top, right, bottom);
    } else {
        page->SetRegMarkMode(CZM_RegMarkMode::None);
    }
    return Place(std::move(root));
}

bool CZM_FileImport::ImportPdfFile(const std::filesystem::path& path)
{
    if (!context_.session.GetCurrentPage())
        return false;
    CZM_TalvoObjectImporterPdf importer;
    const int pages = importer.GetPageCount(path);
    if (pages <= 0) {
        window_.ShowErrorText(strings::AlertTitleError, importer.GetLastError());
        return false;
    }
    if (pages > 1) {
        CZM_TalvoImportPdfDialog chooser(context_.session, path, pages);
        return chooser.Run(context_.view.GetMainDialog().GetWindowRef()) == DialogResult::Ok;
    }
    bool cancelled = false;
    std::unique_ptr<CZM_TalvoObject> root = ReadWithProgress(
        importer, Parent(), [&] { return importer.ImportPage(path, 0); }, &cancelled);
    if (!root) {
        if (!cancelled)
            window_.ShowErrorText(strings::AlertTitleError, importer.GetLastError());
        return false;
    }
    return Place(std::move(root));
}

bool CZM_FileImport::ImportAiFile(const std::filesystem::path& path)
{
    if (!context_.session.GetCurrentPage())
        return false;
    std::string error;
    if (const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporter("ai")) {
        std::unique_ptr<CZM_TalvoObjectImporter> importer = format->make();
        bool cancelled = false;
        if (std::unique_ptr<CZM_TalvoObject> root = ReadWithProgress(
                *importer, Parent(), [&] { return importer->Import(path, CZM_ImportFlags::None); },
                &cancelled))
            return Place(std::move(root));
        if (cancelled)
            return false;  // the user stopped it: no second reading, no message
        error = importer->GetLastError();
    }
    CZM_TalvoObjectImporterPdf pdf;
    if (std::unique_ptr<CZM_TalvoObject> root = pdf.ImportPage(path, 0))
        return Place(std::move(root));
    // The interpreter's message says more about an Illustrator file than the PDF reader's.
    window_.ShowErrorText(strings::AlertTitleError, error.empty() ? pdf.GetLastError() : error);
    return false;
}

bool CZM_FileImport::ImportRegisteredFile(const std::filesystem::path& path)
{
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path);
    if (!format || !context_.session.GetCurrentPage())
        return false;
    std::unique_ptr<CZM_TalvoObjectImporter> importer = format->make();
    bool cancelled = false;
    std::unique_ptr<CZM_TalvoObject> root = ReadWithProgress(
        *importer, Parent(), [&] { return importer->Import(path, CZM_ImportFlags::None); }, &cancelled);
    if (!root) {
        if (!cancelled)
            window_.ShowErrorText(strings::AlertTitleError, importer->GetLastError());
        return false;
    }
    return Place(std::move(root));
}

bool CZM_FileImport::ImportImageFile(const std::filesystem::path& path)
{
    if (!context_.session.GetCurrentPage())
        return false;
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    if (!image->ImportFile(CZM_FilePath(path))) {
        window_.ShowError(strings::AlertTitleError, strings::ImageImportFailed, {});
        return false;
    }
    return Place(std::move(image));
}

bool CZM_FileImport::TraceImageFile(const std::filesystem::path& path, bool keepImage)
{
    if (!context_.session.GetCurrentPage())
        return false;
    auto image = std::make_unique<CZM_TalvoObjectImage>();
    CZM_Image picture;
    CZM_Image mask;
    if (!image->ImportFile(CZM_FilePath(path)) || !image->LoadStoredImage(picture)
        || !picture.CopyRectConverted(8, mask, nullptr, static_cast<int>(kTraceLevel))) {
        window_.ShowError(strings::AlertTitleError, strings::ImageImportFailed, {});
        return false;
    }
    CZM_TraceSettings settings;
    settings.writeSvg = 0;  // the outline is all we need
    settings.sourceRect = {0, 0, mask.GetWidth(), mask.GetHeight()};
    CZM_TraceBitmap4 tracer;
    const CZM_TraceStatus status = tracer.TraceImage(mask, std::filesystem::path(), settings);
    std::unique_ptr<CZM_TalvoPathList> outline = tracer.TakeResult();
    if (status != CZM_TraceStatus::Ok || !outline || outline->GetPathCount() == 0) {
        window_.ShowError(strings::AlertTitleError, strings::ImageImportFailed, {});
        return false;
    }
    auto traced = std::make_unique<CZM_TalvoObjectShape>();
    (void)traced->GetPathList().AppendCopies(outline.get(), CZM_PathCopy::BakeCurrent);
    traced->RefreshGeometry(CZM_TransformFlags::None);
    traced->Scale(PixelScale(image->GetResolutionX()), PixelScale(image->GetResolutionY()),
                  CZM_TransformFlags::Commit);
    traced->SetStrokeColor(0xFF000000);
    if (!keepImage) {
        traced->SetFillType(CZM_FillType::Color);
        traced->SetStrokeType(CZM_StrokeType::Color);
        traced->SetFillColor(0xFF000000);
        traced->SetName(image->GetName());
        return Place(std::move(traced));
    }
    traced->SetFillType(CZM_FillType::None);
    traced->SetStrokeType(CZM_StrokeType::None);
    traced->SetName("Cut");
    auto group = std::make_unique<CZM_TalvoObjectGroup>();
    group->SetName(image->GetName());
    image->SetName("Print");
    group->AddChild(std::move(image));
    group->AddChild(std::move(traced));
    return Place(std::move(group));
}

void RegisterImportCommands(CZM_CommandTable& table, CZM_FileImport& import)
{
    (void)table.Register(cmd::Import, [&import] { (void)import.Import(); });
    (void)table.Register(cmd::ImportImage, [&import] { (void)import.ImportImage(); });
}
