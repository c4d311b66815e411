/*
 * Connects the picture exporter to the format registry. Registration adds one entry per extension,
 * each with a factory for an exporter bound to one picture format; Export then hands the page, the
 * picture options and the path to a CZM_TalvoImageExporter. The extension lookup and the
 * registration table are separate lists of the same seven extensions, so a new one belongs in
 * both.
 */
#include "exchange/image_export/image_export_formats.h"

#include "exchange/format_registry.h"

bool CZM_TalvoObjectExporterImage::Export(const CZM_TalvoDocument* document, const CZM_TalvoPage* page,
                                          const std::filesystem::path& path,
                                          const CZM_TalvoExportOptions& options)
{
    // A copy, so that the selection flag can be merged in without changing the caller's options.
    CZM_TalvoImageExportOptions picture = options.picture;
    picture.selectionOnly = picture.selectionOnly || options.selectionOnly;
    CZM_TalvoImageExporter exporter;
    // The gathering links stand-ins to the page's objects for the export's length only and
    // undoes them before it returns, so the page comes back as it was lent.
    const bool written = exporter.SetSource(document, const_cast<CZM_TalvoPage*>(page), picture)
        && exporter.Save(path, format_);
    // Copied after success too, which clears the error of an earlier failed call.
    error_ = exporter.GetError();
    return written;
}

std::optional<CZM_PictureFormat> PictureFormatForExtension(std::string_view extension)
{
    if (extension == "png")
        return CZM_PictureFormat::Png;
    if (extension == "bmp")
        return CZM_PictureFormat::Bmp;
    if (extension == "jpg" || extension == "jpeg")
        return CZM_PictureFormat::Jpeg;
    if (extension == "tif" || extension == "tiff")
        return CZM_PictureFormat::Tiff;
    if (extension == "eps")
        return CZM_PictureFormat::Eps;
    return std::nullopt;
}

void RegisterImageExportFormats(CZM_FormatRegistry& registry)
{
    struct Entry {
        const char* label;
        const char* extension;
        CZM_PictureFormat format;
    };
    static constexpr Entry kEntries[] = {
        {"PNG Image", "png", CZM_PictureFormat::Png},    {"JPEG Image", "jpg", CZM_PictureFormat::Jpeg},
        {"JPEG Image", "jpeg", CZM_PictureFormat::Jpeg}, {"TIFF Image", "tif", CZM_PictureFormat::Tiff},
        {"TIFF Image", "tiff", CZM_PictureFormat::Tiff}, {"Windows Bitmap", "bmp", CZM_PictureFormat::Bmp},
        {"EPS Picture", "eps", CZM_PictureFormat::Eps},
    };
    for (const Entry& entry : kEntries) {
        // Captured by value, so each factory keeps its own format after the loop ends.
        const CZM_PictureFormat format = entry.format;
        registry.AddExporter({entry.label,
                              entry.extension,
                              [format] { return std::make_unique<CZM_TalvoObjectExporterImage>(format); },
                              {}});
    }
}
