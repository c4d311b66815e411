/*
 * Builds the settings for each kind of file chooser and runs the choosers. The option functions
 * show nothing themselves: they fill in filters, titles, flags and a start folder, and the result
 * goes to RunOpen or RunSave. Those two show the dialog and turn its reply into standard paths,
 * with an empty optional when the user backs out. RunOpen also supplies a preview picture when the
 * options bring none.
 */
#include "app/workspace/file_choosers.h"

#include "app/workspace/file_preview.h"
#include "exchange/format_registry.h"
#include "foundation/files/app_folders.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"
#include "objects/draw/draw_context.h"
#include "string_ids/doc_commands.h"

#include <QImage>

#include <initializer_list>
#include <string>
#include <utility>

namespace CZM_FileChoosers {

namespace {

void AddPatterns(std::vector<std::string>& patterns, std::initializer_list<const char*> more)
{
    for (const char* pattern : more)
        patterns.emplace_back(pattern);
}

/// The picture beside the chooser's list: the file's preview on white.
bool PreviewPicture(const std::filesystem::path& file, int size, QImage& picture)
{
    // Each failure below returns false before `picture` is assigned, so the caller's image is then
    // left as it was.
    CZM_DrawContext context;
    if (!context.Create(size, size, CZM_SurfaceKind::Argb32))
        return false;
    // White goes down first, since the preview draws over it and whatever it leaves uncovered
    // keeps this colour.
    context.PaintColor(0xFFFFFF);
    if (!DrawFilePreview(file, context, RegisterDefaultMediaImporters()))
        return false;
    const std::unique_ptr<CZM_Image> image = context.ToImage();
    if (!image)
        return false;
    // A QImage made over a foreign buffer does not own it, and `image` is freed on return, so
    // copy() is what keeps the pixels alive. Each pixel takes four bytes, so a row of 128 pixels
    // is 512 bytes long.
    picture = QImage(image->GetPixels().data(), image->GetWidth(), image->GetHeight(), image->GetWidth() * 4,
                     QImage::Format_RGBA8888)
                  .copy();
    return true;
}

}  // namespace

CZM_FileDialogOptions ProjectOpenOptions()
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters;
    // Drawings and pictures open into the current document, so the chooser offers every format
    // that is read beside the projects.
    std::vector<std::string> readable
        = {std::string(kProjectPattern), "*.drelm", "*.drelm2", "*.drelm3", "*.drelm4"};
    // Held back until the loop is done: the filter for all readable files comes first in the list,
    // but its patterns are complete only after every drawing format has been visited.
    std::vector<std::pair<std::string, std::vector<std::string>>> formats;
    for (const CZM_ImportFormat& format : CZM_FormatRegistry::Get().Importers()) {
        // The projects lead the list; pictures are not offered here.
        if (!format.IsDrawing())
            continue;
        std::vector<std::string> patterns;
        std::string shown;
        for (const std::string& extension : format.extensions) {
            patterns.push_back("*." + extension);
            // Extensions come without a dot, and only the first goes without a comma. "svg" and
            // "svgz" give the text "*.svg, *.svgz" and the patterns "*.svg" and "*.svgz".
            shown += (shown.empty() ? "*." : ", *.") + extension;
        }
        // Copied before the move on the next statement, which leaves `patterns` without its
        // contents.
        readable.insert(readable.end(), patterns.begin(), patterns.end());
        formats.emplace_back(format.label + " (" + shown + ")", std::move(patterns));
    }
    options.filters.AddFilter("All Readable Files", readable);
    options.filters.AddFilter("All Marlo Projects (*.mq4)", {std::string(kProjectPattern)});
    options.filters.AddFilterForType(kProjectPattern, false);
    for (const auto& [label, patterns] : formats)
        options.filters.AddFilter(label, patterns);
    options.filters.AddAllFilesFilter();
    return options;
}

CZM_FilePath ProjectsFolder()
{
    // Both a missing folders object and an empty Projects entry fall through to the folder in the
    // preferences.
    if (const CZM_AppFolders* folders = CZM_AppFolders::Get(0)) {
        const CZM_FilePath& projects = folders->GetFolder(CZM_AppFolders::Folder::Projects);
        if (!projects.IsEmpty())
            return projects;
    }
    return ThePreferences().myProjectsFolder;
}

CZM_FileDialogOptions ProjectSaveOptions(std::string_view proposedName, const CZM_FilePath& folder)
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::FileName | FileDialogFlag::DefaultExtension;
    // A projects folder not made yet starts the chooser in the nearest folder that is there.
    std::filesystem::path start = folder.GetFsPath();
    // With an error code, is_directory reports an unreadable path as false instead of throwing, so
    // such a folder is climbed past like a missing one.
    std::error_code error;
    // If only /home/a exists, /home/a/Work/New becomes /home/a/Work and then /home/a, where the
    // loop stops. A root is its own parent, so the last test prevents an endless loop there; a
    // relative path can run out to an empty one.
    while (!start.empty() && !std::filesystem::is_directory(start, error) && start != start.parent_path())
        start = start.parent_path();
    // The loop can also end on an empty path or a root that is not there, so the folder is tested
    // again. If it fails, the StartFolder flag stays off and no start folder is given.
    if (!folder.IsEmpty() && std::filesystem::is_directory(start, error)) {
        options.flags |= FileDialogFlag::StartFolder;
        options.startFolder = CZM_FilePath(start);
    }
    options.fileName = CZM_String(proposedName);
    options.defaultExtension = CZM_String("mq4");
    options.filters.AddFilterForType(kProjectPattern, false);
    return options;
}

CZM_FileDialogOptions FilesToOpenOptions(CZM_OpenFileKinds kinds)
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
    if (Has(kinds, CZM_OpenFileKinds::Several))
        options.flags |= FileDialogFlag::Several;
    // These three are kept because each is used twice: for the combined list of patterns and for a
    // filter of its own.
    const bool projects = Has(kinds, CZM_OpenFileKinds::Projects);
    const bool svg = Has(kinds, CZM_OpenFileKinds::Svg);
    const bool images = Has(kinds, CZM_OpenFileKinds::Images);

    std::vector<std::string> readable;
    if (projects)
        AddPatterns(readable, {"*.drelm", "*.drelm2", "*.drelm3", "*.drelm4"});
    if (svg)
        AddPatterns(readable, {"*.svg", "*.svgz"});
    if (images)
        AddPatterns(readable, {"*.jpg", "*.gif", "*.bmp", "*.png", "*.tiff"});
    // Fonts join only the combined filter, so their flag is tested just here.
    if (Has(kinds, CZM_OpenFileKinds::Fonts))
        AddPatterns(readable, {"*.ttf", "*.otf"});
    options.filters.AddFilter("All Readable Files", readable);
    if (svg)
        options.filters.AddFilter("All Scalable Vector Graphic (*.svg, *.svgz)", {"*.svg", "*.svgz"});
    if (projects)
        options.filters.AddFilter("All Zorvek Project (*.drelm, *.drelm2, *.drelm3, *.drelm4)",
                                  {"*.drelm", "*.drelm2", "*.drelm3", "*.drelm4"});
    if (images)
        options.filters.AddFilter("All Images (*.bmp,*.gif,*.jpg,*.png,*.tiff)",
                                  {"*.bmp", "*.gif", "*.png", "*.jpg", "*.tiff"});
    // Images decides the title even when other kinds are set too: Images with Svg still shows the
    // image title.
    options.title = CZM_String(images ? strings::ChooseImageTitle : strings::ChooseFilesTitle);
    return options;
}

CZM_FileDialogOptions ImageFileOptions()
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters | FileDialogFlag::Title;
    options.title = CZM_String(strings::ChooseImageTitle);
    options.filters.AddFilter("All Images",
                              {"*.bmp", "*.gif", "*.jpg", "*.jpeg", "*.png", "*.tif", "*.tiff"});
    // The spellings "*.jpeg" and "*.tif" are matched by the combined filter above and get no entry
    // of their own here.
    for (const char* pattern : {"*.bmp", "*.gif", "*.jpg", "*.png", "*.tiff"})
        options.filters.AddFilterForType(pattern, false);
    options.filters.AddAllFilesFilter();
    return options;
}

CZM_FileDialogOptions FontFileOptions()
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters;
    options.filters.AddFilter("Font Files (*.ttf, *.otf, *.opf)", {"*.ttf", "*.otf", "*.opf"});
    options.filters.AddFilterForType("*.ttf", false);
    options.filters.AddFilterForType("*.otf", false);
    options.filters.AddAllFilesFilter();
    return options;
}

CZM_FileDialogOptions LibraryPackageOptions()
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Filters;
    // The only filter: unlike the image and font choosers, this one adds no entry for all files.
    options.filters.AddFilter("TALVO Library (*.vosk2)", {"*.vosk2"});
    return options;
}

std::optional<std::vector<std::filesystem::path>> ChooseFilesToOpen(CZM_OpenFileKinds kinds, QWidget* parent)
{
    return RunOpen(FilesToOpenOptions(kinds), parent);
}

std::optional<std::vector<std::filesystem::path>> RunOpen(const CZM_FileDialogOptions& options,
                                                          QWidget* parent)
{
    // The caller's options are constant, so a copy takes the default preview. A preview the caller
    // has set is kept.
    CZM_FileDialogOptions shown = options;
    if (!shown.preview)
        shown.preview = PreviewPicture;
    CZM_FileDialog dialog;
    // The dialog object serves both opening and saving, so its mode is set before Run.
    dialog.InitOpen();
    CZM_FileDialogReply reply;
    // An empty optional means the dialog gave no reply. A list can still come back with nothing in
    // it, so callers test for both, as ChooseFileToOpen does before taking the first path.
    if (!dialog.Run(shown, reply, parent))
        return std::nullopt;
    std::vector<CZM_FilePath> chosen;
    reply.GetPaths(chosen);
    std::vector<std::filesystem::path> paths;
    paths.reserve(chosen.size());
    for (const CZM_FilePath& path : chosen)
        paths.push_back(path.GetFsPath());
    return paths;
}

std::optional<std::filesystem::path> RunSave(const CZM_FileDialogOptions& options, QWidget* parent)
{
    CZM_FileDialog dialog;
    dialog.InitSave();
    CZM_FileDialogReply reply;
    // The options go in unchanged, without the default preview that RunOpen adds. A dialog that
    // closes normally but carries no result is treated like a cancelled one, so firstPath is read
    // only when it was set.
    if (!dialog.Run(options, reply, parent) || !reply.hasResult)
        return std::nullopt;
    return reply.firstPath.GetFsPath();
}

}  // namespace CZM_FileChoosers
