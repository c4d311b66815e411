/*
 * Supplies the trace dialogs with their file choosers, picture reading, proposed SVG name and
 * thumbnail. The functions keep no state between calls, and an empty optional from a chooser means
 * that no file was chosen. A path from the picture chooser can go to ReadTracePicture, and a name
 * from ProposedSvgName to the save chooser.
 */
#include "imaging/views/trace_files.h"

#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/packed_image.h"
#include "foundation/strings/string.h"
#include "string_ids/doc_commands.h"
#include "string_ids/trace_dialogs.h"
#include "ui/controls/control_radio_button.h"
#include "ui/dialogs/file_dialog.h"

#include <QWidget>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace {

/// The picture types the importers read, in the order the chooser lists them.
constexpr const char* kPicturePatterns[] = {"*.bmp", "*.gif", "*.jpg", "*.jpeg", "*.png", "*.tif", "*.tiff"};

}  // namespace

// The two resolutions are written only on success, so the caller's values survive a failed read.
bool ReadTracePicture(const CZM_FilePath& path, CZM_PackedImage& image, int& resolutionX, int& resolutionY)
{
    if (!ReadPackedPictureFile(path.GetFsPath(), image)) {
        return false;
    }
    resolutionX = image.GetXResolution();
    resolutionY = image.GetYResolution();
    return true;
}

std::optional<CZM_FilePath> AskTracePictureFile(QWidget* parent)
{
    CZM_FileDialogOptions options;
    options.flags = FileDialogFlag::Title | FileDialogFlag::Filters;
    options.title = CZM_String(strings::ChooseImageTitle);
    // The first filter takes all patterns together; the loop then adds one filter for each type,
    // and the last one admits any file.
    const std::vector<std::string> all(std::begin(kPicturePatterns), std::end(kPicturePatterns));
    (void)options.filters.AddFilter(CZM_String(strings::TraceAllImages).str(), all);
    for (const char* pattern : kPicturePatterns) {
        (void)options.filters.AddFilterForType(pattern, false);
    }
    (void)options.filters.AddAllFilesFilter();
    CZM_FileDialog dialog;
    dialog.InitChooseFile();
    CZM_FileDialogReply reply;
    // Both tests are needed before firstPath is used: the dialog must have been accepted and must
    // have returned a file.
    if (!dialog.Run(options, reply, parent) || !reply.hasResult) {
        return std::nullopt;
    }
    return reply.firstPath;
}

std::string ProposedSvgName(const CZM_FilePath& imagePath)
{
    std::string name = imagePath.GetFileName(true);
    // Without this, a picture that has no file name would be offered as just ".svg"; now it
    // becomes "trace.svg".
    if (name.empty()) {
        name = "trace";
    }
    return name + ".svg";
}

std::optional<CZM_FilePath> AskTraceSvgFile(QWidget* parent, const std::string& proposedName)
{
    CZM_FileDialogOptions options;
    // The last two flags go with the fileName and defaultExtension fields filled in below.
    options.flags = FileDialogFlag::Title | FileDialogFlag::Filters | FileDialogFlag::FileName
        | FileDialogFlag::DefaultExtension;
    options.title = CZM_String(strings::TraceSaveSvgTitle);
    options.fileName = CZM_String(proposedName);
    options.defaultExtension = CZM_String("svg");
    (void)options.filters.AddFilter(CZM_String(strings::TraceSvgFiles).str(), {"*.svg"});
    (void)options.filters.AddAllFilesFilter();
    CZM_FileDialog dialog;
    dialog.InitSave();
    CZM_FileDialogReply reply;
    if (!dialog.Run(options, reply, parent) || !reply.hasResult) {
        return std::nullopt;
    }
    return reply.firstPath;
}

CZM_Image ThumbnailOnWhite(const CZM_Control& control, const CZM_PackedImage* picture)
{
    // At least one pixel each way, so a control without a widget, or one not yet laid out, doesn't
    // ask for an empty image.
    int width = 1;
    int height = 1;
    if (const QWidget* widget = control.GetWidget()) {
        width = std::max(widget->width(), 1);
        height = std::max(widget->height(), 1);
    }
    CZM_Image canvas;
    if (!canvas.Create(width, height, 24)) {
        return canvas;
    }
    canvas.Fill(0xFFFFFF);
    // Without a picture the result is a plain white canvas, which the classic dialog shows until
    // one is loaded.
    if (picture != nullptr && picture->HasData()) {
        const ZM_RECT fit
            = CZM_ControlImage::FitRect(picture->GetWidth(), picture->GetHeight(), width, height, 0);
        // The picture resampled to the box from its stored rows, then laid on white as the
        // 32-bit picture drawn into the box would be.
        CZM_Image fitted;
        // If resampling fails, the canvas is returned white.
        if (picture->Resampled(fit.right - fit.left, fit.bottom - fit.top, fitted)) {
            (void)canvas.DrawImage(fitted, {fit.left, fit.top, fit.right, fit.bottom}, 1.0);
        }
    }
    return canvas;
}
