#include "probe_input.h"

#include "app/workspace/stone_shapes.h"
#include "exchange/format_registry.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/file_path.h"
#include "foundation/preferences/preferences.h"
#include "foundation/strings/localization.h"
#include "imaging/trace/picture_trace.h"
#include "objects/object.h"
#include "objects/object_image.h"
#include "objects/styles/stroke_style.h"
#include "string_ids/doc_commands.h"
#include "ui/base/localized_text.h"
#include "ui/base/text_format.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

/// Points the standard output at nothing while it lives: the picture readers write their own
/// diagnostics there, which the probe's user is given in the window's words instead.
class StandardOutputHeld {
public:
    StandardOutputHeld()
        : saved_((std::fflush(stdout), ::dup(STDOUT_FILENO)))
    {
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && nowhere >= 0)
            (void)::dup2(nowhere, STDOUT_FILENO);
        if (nowhere >= 0)
            (void)::close(nowhere);
    }
    ~StandardOutputHeld()
    {
        std::fflush(stdout);
        if (saved_ >= 0) {
            (void)::dup2(saved_, STDOUT_FILENO);
            (void)::close(saved_);
        }
    }
    StandardOutputHeld(const StandardOutputHeld&) = delete;
    StandardOutputHeld& operator=(const StandardOutputHeld&) = delete;

private:
    int saved_;
};

}  // namespace

std::string LowerExtension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

void LoadInstalledStones()
{
    static const bool loaded = [] {
        CZM_FilePath resources;
        resources.SetToResourcesFolder();
        LoadStoneShapes(resources.GetFsPath() / "rhinestones");
        return true;
    }();
    (void)loaded;
}

std::string ProgramText(StringId id, std::initializer_list<std::string_view> arguments)
{
    if (GetDefaultBundle() == nullptr) {
        CZM_FilePath resources;
        resources.SetToResourcesFolder();
        (void)OpenDefaultLocalization(resources.GetFsPath());
    }
    return FillFormat(UiText(id), arguments);
}

bool IsPictureFile(const std::filesystem::path& path)
{
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path);
    return format != nullptr && format->onOpen == CZM_ImportPlacement::Picture;
}

std::unique_ptr<CZM_TalvoObject> ImportPicture(const std::filesystem::path& path, std::string_view command)
{
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path);
    const bool pair = format && format->onImport == CZM_ImportPlacement::PrintAndCut;
    const bool trace = pair || (format && format->onImport == CZM_ImportPlacement::Trace);
    std::unique_ptr<CZM_TalvoObject> image;
    if (format) {
        const StandardOutputHeld held;
        image = format->make()->Import(path,
                                       trace ? CZM_ImportFlags::KeepPicturePixels : CZM_ImportFlags::None);
    }
    if (image && trace && image->GetKind() == CZM_ObjectKind::Image) {
        image = TracePicture(
            std::unique_ptr<CZM_TalvoObjectImage>(static_cast<CZM_TalvoObjectImage*>(image.release())), pair);
    }
    if (!image) {
        // As the window says it: the reader's own diagnostics on the standard output name its
        // internals ("BMP_READ: Fatal error!"), which tell the user nothing.
        std::fprintf(stderr, "probe %.*s: %s\n", static_cast<int>(command.size()), command.data(),
                     ProgramText(strings::ImageImportFailed, {path.filename().string()}).c_str());
    }
    return image;
}

void LoadLineStyles()
{
    if (GetStrokeStyleList(0) == nullptr) {
        (void)CreateStrokeStyleList(0)->AddDefaultStyles();
    }
}

namespace {

/// Reads the sizes of SVG files without units at the user's setting for them (Options), as the
/// program does from start-up on, so that a probe command sizes a drawing as File > Import does.
void UseTheUsersSvgResolution()
{
    static const bool applied = [] {
        CZM_Preferences preferences;
        (void)preferences.Load();  // without a preferences file, the defaults the program starts with
        SetSvgImportDpi(preferences.GetSvgImportResolution());
        return true;
    }();
    (void)applied;
}

}  // namespace

bool IsImportedDrawing(const std::filesystem::path& path)
{
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path);
    return format != nullptr && format->IsDrawing();
}

std::unique_ptr<CZM_TalvoObject> ImportDrawing(const std::filesystem::path& path, std::string_view command,
                                               CZM_ImportFlags flags, int page,
                                               std::optional<CZM_Bounds>* pageBox)
{
    if (pageBox) {
        pageBox->reset();
    }
    if (!IsImportedDrawing(path)) {
        std::fprintf(stderr, "probe %.*s: cannot read %s files\n", static_cast<int>(command.size()),
                     command.data(), LowerExtension(path).c_str());
        return nullptr;
    }
    UseTheUsersSvgResolution();
    // Dash styles must outlive the objects that point at them: the run's whole length.
    static CZM_TalvoStrokeStyleList strokeStyles(0);
    std::unique_ptr<CZM_TalvoObjectImporter> importer
        = CZM_FormatRegistry::Get().FindImporterForFile(path)->make();
    importer->SetStrokeStyleList(&strokeStyles);
    auto root = importer->ImportPageWithinReach(path, std::max(page, 1) - 1, flags);
    if (!root) {
        std::fprintf(stderr, "probe %.*s: %s: %s\n", static_cast<int>(command.size()), command.data(),
                     path.c_str(), importer->GetLastError().c_str());
    } else {
        if (!importer->GetLastNotice().empty()) {
            std::fprintf(stderr, "probe %.*s: %s: %s\n", static_cast<int>(command.size()), command.data(),
                         path.c_str(), importer->GetLastNotice().c_str());
        }
        if (pageBox) {
            *pageBox = importer->GetPage();
        }
    }
    return root;
}
