// probe convert IN OUT [--dpi N] [--page P] [--exported]: opens or imports IN and saves or exports OUT, each
// chosen by its extension. Projects are opened and saved through their codecs; drawings are
// imported (of a PDF, page P, counted from 1; the first by default); pictures (.png, .jpg, .tif,
// .bmp, .gif) are placed as File > Import places them: a PNG as its picture and traced outline,
// the others as picture objects. Drawings
// (.svg) are exported at their true size in inches. Pictures (.png) show the current page's artwork
// cropped to its extent, stroke included, on white, at N pixels per inch (96 by default), picture
// objects from their full pixels as Export draws them; the other picture formats (.jpg, .bmp,
// .tif) are rendered as Export renders them, cropped to the artwork; with --exported, a .png too.
// An SVG drawing that gives its size is shown as its whole page instead, as other renderers show it.
// Unitless SVG sizes are read as File > Import reads them, at the user's setting (72 to the inch
// by default); at --dpi 72 such a drawing's user unit is one pixel, as other SVG renderers draw it.
#include "app/workspace/save_error_message.h"
#include "document/document.h"
#include "document/page.h"
#include "exchange/format_registry.h"
#include "exchange/svg/object_exporter_svg.h"
#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "foundation/images/image_limits.h"
#include "foundation/images/png_image.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/drawn_bounds.h"
#include "objects/groups/object_root.h"
#include "probe_command.h"
#include "probe_input.h"
#include "projectfile/drelm_facades.h"
#include "projectfile/drelm_v4.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>

namespace {

/// Says that the file was not written, and why: the exporter's own reason when it wrote nothing on
/// purpose (a page of pictures only, for a format without them), in the words the window uses, or
/// the system's where it gave one (a full disk, a read-only folder).
void ReportCannotWrite(const std::filesystem::path& file, CZM_ExportRefusal refusal = CZM_ExportRefusal::None)
{
    const CZM_FileWriteFailure& failure = CZM_SafeFileWriter::LastFailure();
    if (refusal != CZM_ExportRefusal::None) {
        const CZM_SaveErrorMessage why = DescribeExportError(failure, refusal, file);
        std::fprintf(stderr, "probe convert: cannot write %s: %s\n", file.c_str(),
                     ProgramText(why.message, {why.first, why.second}).c_str());
    } else if (failure.error != 0)
        std::fprintf(stderr, "probe convert: cannot write %s: %s\n", file.c_str(),
                     std::strerror(failure.error));
    else
        std::fprintf(stderr, "probe convert: cannot write %s\n", file.c_str());
}

const char* DescribeError(CZM_DrelmError error)
{
    switch (error) {
    case CZM_DrelmError::None:
        return "failed";
    case CZM_DrelmError::Parse:
        return "not a readable XML file";
    case CZM_DrelmError::NoData:
        return "no project data in the file";
    case CZM_DrelmError::Preview:
        return "the preview picture could not be made";
    case CZM_DrelmError::CannotWrite:
        return "the file could not be written";
    case CZM_DrelmError::NoCodec:
        return "no codec for this file name";
    case CZM_DrelmError::Unsupported:
        return "it holds an object kind that cannot be stored yet";
    case CZM_DrelmError::BadPicture:
        return "a picture in it is damaged and no copy of it was found";
    case CZM_DrelmError::OlderVersion:
        return "it is a project of an older version, which cannot be read or written";
    case CZM_DrelmError::TooDeep:
        return "its objects nest more levels deep than a page holds";
    case CZM_DrelmError::PictureUnreadable:
        return "a picture in it could not be read from the disk";
    case CZM_DrelmError::PictureNotKept:
        return "a copy of a picture in it could not be written to the temporary folder";
    case CZM_DrelmError::ChangedOnDisk:
        return "the file was written by another program meanwhile";
    case CZM_DrelmError::SavingElsewhere:
        return "another copy of the program is saving the file and has not finished";
    }
    return "failed";
}

/// Fills the document from IN: a drawing becomes the only layer of its first page, a project is
/// opened as it was saved.
bool OpenInput(const std::filesystem::path& in, int pdfPage, CZM_TalvoDocument& document,
               std::optional<CZM_Bounds>& pageBox)
{
    // Dashed strokes take their styles from the program's list, as they do in the window.
    LoadLineStyles();
    if (IsPictureFile(in) || IsImportedDrawing(in)) {
        auto root = IsPictureFile(in)
            ? ImportPicture(in, "convert")
            : ImportDrawing(in, "convert", CZM_ImportFlags::KeepPlacement, pdfPage, &pageBox);
        if (!root) {
            return false;
        }
        std::unique_ptr<CZM_TalvoPage> page = document.CreatePage();
        page->GetRoot().AddChild(std::move(root));
        return document.AppendPage(std::move(page));
    }
    LoadInstalledStones();
    CZM_TalvoDrelmReader reader;
    if (!reader.Load(in, document, 0)) {
        const CZM_TalvoDrelm* codec = reader.GetCodec();
        std::fprintf(stderr, "probe convert: cannot open %s: %s\n", in.c_str(),
                     DescribeError(codec ? codec->Error() : CZM_DrelmError::NoCodec));
        return false;
    }
    if (reader.GetCodec()->State().damage != CZM_DrelmDamage::None) {
        std::fprintf(stderr, "probe convert: %s is damaged; what could be read was kept\n", in.c_str());
    }
    return true;
}

/// PostScript pages stand on their bottom-left corner, where the language's device space starts:
/// a page whose height is no whole number of pixels loses its fraction at the top, as other
/// renderers of PostScript draw it.
bool StandsOnItsBottom(const std::filesystem::path& in)
{
    const std::string extension = LowerExtension(in);
    return extension == ".ps" || extension == ".eps" || extension == ".epsf" || extension == ".ai";
}

bool WritePng(CZM_TalvoObject& root, const std::filesystem::path& out, double dpi,
              const std::optional<CZM_Bounds>& pageBox, bool fromBottom)
{
    const double s = dpi / CZM_TalvoObject::kUnitsPerInch;
    // A drawing's page where the file gives one, as other renderers show it; otherwise what
    // painting covers, strokes included and clipped content cut to its clips.
    const CZM_Bounds box = pageBox ? *pageBox : DrawnBounds(root).value_or(CZM_Bounds {});
    // A page of 4 in at 96 dpi is 384 pixels, not 385 for a rounding error.
    constexpr double kSlack = 1e-6;
    const double left = std::floor(box.left * s + kSlack);
    const double top = std::floor(box.top * s + kSlack);
    const double right = std::ceil(box.right * s - kSlack);
    const double bottom = std::ceil(box.bottom * s - kSlack);
    const double width = std::max(1.0, right - left);
    const double height = std::max(1.0, bottom - top);
    const double shiftTop = pageBox && fromBottom ? box.bottom * s - height : top;
    if (width * height > static_cast<double>(marlo::images::kMaxImagePixels)) {
        std::fprintf(stderr,
                     "probe convert: a %.0f x %.0f picture has more than the %.0f million pixels a picture "
                     "may; give a lower --dpi\n",
                     width, height, static_cast<double>(marlo::images::kMaxImagePixels) / 1e6);
        return false;
    }
    CZM_DrawContext context;
    if (!context.Create(static_cast<int>(width), static_cast<int>(height), CZM_SurfaceKind::Argb32)) {
        std::fprintf(stderr, "probe convert: no surface for the picture\n");
        return false;
    }
    context.PaintColor(0xFFFFFFFF);
    context.Translate(-left, -shiftTop);
    context.Scale(s, s);
    context.SetScale(s);
    // As File > Export draws: pictures from their full pixels, not from the display copy, and
    // pattern tiles painted at the picture's own resolution.
    const CZM_PointD renderResolution = CZM_TalvoObject::GetRenderResolution();
    CZM_TalvoObject::SetRenderResolution(dpi, dpi);
    root.Draw(context,
              CZM_DrawFlags::Output | CZM_DrawFlags::Fill | CZM_DrawFlags::Stroke | CZM_DrawFlags::Contents,
              0, 0);
    CZM_TalvoObject::SetRenderResolution(renderResolution.x, renderResolution.y);
    // Written as File > Export writes pictures, with the resolution recorded, so that other
    // programs open the picture at its true size.
    const std::unique_ptr<CZM_Image> picture = context.ToImage();
    const int resolution = static_cast<int>(dpi);
    if (!picture
        || !SavePngFile(picture->GetWidth(), picture->GetHeight(), 32, picture->GetPixels(), out, {},
                        resolution, resolution, CZM_PngCompression::Runs)) {
        ReportCannotWrite(out);
        return false;
    }
    return true;
}

int RunConvert(std::span<const std::string> arguments)
{
    double dpi = 96.0;
    int pdfPage = 1;
    bool exported = false;
    std::vector<std::string> files;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--exported") {
            exported = true;
        } else if (arguments[i] == "--dpi" && i + 1 < arguments.size()) {
            const std::string& text = arguments[++i];
            const auto result = std::from_chars(text.data(), text.data() + text.size(), dpi);
            if (result.ec != std::errc() || !(dpi > 0.0 && dpi <= 2400.0)) {
                std::fprintf(stderr, "probe convert: bad --dpi %s\n", text.c_str());
                return 2;
            }
        } else if (arguments[i] == "--page" && i + 1 < arguments.size()) {
            const std::string& text = arguments[++i];
            const auto result = std::from_chars(text.data(), text.data() + text.size(), pdfPage);
            if (result.ec != std::errc() || pdfPage < 1) {
                std::fprintf(stderr, "probe convert: bad --page %s\n", text.c_str());
                return 2;
            }
        } else {
            files.push_back(arguments[i]);
        }
    }
    if (files.size() != 2) {
        std::fprintf(stderr, "usage: probe convert IN OUT [--dpi N] [--page P] [--exported]\n");
        return 2;
    }
    CZM_TalvoDocument document;
    std::optional<CZM_Bounds> pageBox;
    if (!OpenInput(files[0], pdfPage, document, pageBox)) {
        return 1;
    }
    CZM_TalvoPage* page = document.GetCurrentPage();
    CZM_SafeFileWriter::ClearLastFailure();
    const std::string outExtension = LowerExtension(files[1]);
    if (outExtension == ".png" && !exported) {
        return page != nullptr
                && WritePng(page->GetRoot(), files[1], dpi, pageBox, StandsOnItsBottom(files[0]))
            ? 0
            : 1;
    }
    if (outExtension == ".svg") {
        CZM_TalvoExportOptions options;
        options.sizeUnit = CZM_ExportSizeUnit::Inches;
        CZM_TalvoObjectExporterSvg exporter;
        if (page == nullptr || !exporter.Export(&document, page, files[1], options)) {
            ReportCannotWrite(files[1], exporter.GetRefusal());
            return 1;
        }
        return 0;
    }
    if (const CZM_ExportFormat* format = CZM_FormatRegistry::Get().FindExporterForFile(files[1])) {
        CZM_TalvoExportOptions options;
        options.sizeUnit = CZM_ExportSizeUnit::Inches;
        options.picture.crop = true;
        options.picture.resolutionX = dpi;
        options.picture.resolutionY = dpi;
        const std::unique_ptr<CZM_TalvoObjectExporter> exporter = format->make();
        if (page == nullptr || !exporter->Export(&document, page, files[1], options)) {
            ReportCannotWrite(files[1], exporter->GetRefusal());
            return 1;
        }
        return 0;
    }
    CZM_TalvoDrelmWriter writer;
    if (!writer.Save(files[1], document, static_cast<std::uint32_t>(CZM_DrelmSaveFlags::ThumbnailPreview))) {
        // A failed write says why: the disk is full, the folder is read-only, ...
        const int why = writer.Error() == CZM_DrelmError::CannotWrite ? writer.SystemError() : 0;
        std::fprintf(stderr, "probe convert: cannot save %s: %s%s%s\n", files[1].c_str(),
                     DescribeError(writer.Error()), why != 0 ? ": " : "", why != 0 ? std::strerror(why) : "");
        return 1;
    }
    return 0;
}

const bool registered = RegisterProbeCommand(
    {"convert", "IN OUT [--dpi N] [--page P] [--exported]",
     "opens or imports IN and saves or exports OUT, each by its extension", &RunConvert});

}  // namespace
