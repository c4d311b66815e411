/*
 * Draws a small picture of a file into a drawing context, choosing the route by the file's
 * extension alone. SVG files are imported as objects and drawn fitted, project files yield the
 * picture stored in them, and everything else goes to the caller's importer registry. The last two
 * routes end in one helper that scales and centres. A route that fails returns false; no other is
 * tried.
 */
#include "app/workspace/file_preview.h"

#include "exchange/svg/object_importer_svg.h"
#include "foundation/images/media_importer.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "foundation/strings/ascii_case.h"
#include "objects/draw/draw_context.h"
#include "objects/draw/fitted_previews.h"
#include "projectfile/drelm_facades.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

constexpr int kDrawingInset = 2;  // pixels left free around a fitted drawing

/// Project files that carry a stored preview picture.
constexpr std::array<std::string_view, 10> kProjectExtensions {"drelm5", "mq5",  "pvx5", "pvy5",   "drelm4",
                                                               "mq4",    "pvx4", "pvy4", "drelm3", "drelm2"};

// The leading dot goes and ASCII capitals are lowered, so "Cat.SVG" gives "svg". A name without an
// extension gives an empty string.
std::string LowerExtension(const std::filesystem::path& path)
{
    std::string extension = path.extension().string();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

/// Scales the picture to fit the context, keeping its proportions, and draws it centred.
bool DrawPictureCentred(CZM_Image& picture, CZM_DrawContext& context)
{
    const int width = context.GetWidth();
    const int height = context.GetHeight();
    if (!picture.Resize(width, height, true))
        return false;
    // The picture now has its scaled size: one that ends up 200 by 100 in a 200 by 200 context is
    // drawn at 0, 50.
    return context.DrawImage(picture, (width - picture.GetWidth()) / 2, (height - picture.GetHeight()) / 2,
                             false);
}

}  // namespace

bool DrawFilePreview(const std::filesystem::path& path, CZM_DrawContext& context,
                     const CZM_MediaImporterRegistry* pictures)
{
    const std::string extension = LowerExtension(path);
    if (extension == "svg" || extension == "svgz") {
        CZM_TalvoObjectImporterSvg importer;
        std::unique_ptr<CZM_TalvoObject> drawing = importer.Import(path, CZM_ImportFlags::None);
        if (!drawing)
            return false;
        const ZM_ImageRect box {kDrawingInset, kDrawingInset, context.GetWidth() - kDrawingInset,
                                context.GetHeight() - kDrawingInset};
        // The list holds a bare pointer, so `drawing` must stay alive until the call is over.
        DrawObjectsFitted(CZM_ObjectList {drawing.get()}, context, box);
        return true;
    }
    if (std::find(kProjectExtensions.begin(), kProjectExtensions.end(), extension)
        != kProjectExtensions.end()) {
        CZM_TalvoDrelmReader reader;
        CZM_ImagePng picture;
        return reader.ReadPreview(path, picture) && DrawPictureCentred(picture, context);
    }
    // Only this route needs the registry; drawings and projects are previewed without one.
    if (!pictures)
        return false;
    std::unique_ptr<CZM_MediaImporter> importer = pictures->CreateForFile(path, ZM_ExtensionSet::StillsOnly);
    CZM_Image picture;
    return importer && importer->Open(path) && importer->MakeImage(picture, nullptr, 24)
        && DrawPictureCentred(picture, context);
}
