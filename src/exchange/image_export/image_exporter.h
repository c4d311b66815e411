// CZM_TalvoImageExporter: renders one page of a document as a picture and writes it as PNG, BMP,
// JPEG, TIFF or EPS. The page's printable objects are drawn in drawing order at the chosen resolution,
// on a painted or transparent background, optionally cropped to the artwork with borders, with a
// blurred drop shadow and with the caller's registration marks. The picture shows the page as the
// canvas does; for the print-and-cut print a horizontal page is turned a quarter turn clockwise,
// leading edge up, as the cutter takes the sheet in.
//
// The picture can be rendered whole (Render, for files and previews) or one band of rows at a
// time into the caller's surface (RenderBand, for printing at printer resolution), with the same
// pixels either way.
//
// An exporter serves one export: build it, SetSource, one writer, destroy. While it holds a
// source the objects render patterns and hairlines at the export resolution; the destructor puts
// the screen's 96 dots per inch back, so exporters are used one at a time.
#pragma once

#include "exchange/image_export/image_export_options.h"
#include "foundation/images/image.h"
#include "geometry/math/bounds.h"
#include "objects/draw/draw_context.h"
#include "objects/object_image.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

class CZM_TalvoCutLayout;
class CZM_TalvoDocument;
class CZM_TalvoObject;
class CZM_TalvoPage;

/// Eps holds the rendered picture in an Encapsulated PostScript file (see eps_encoder.h).
enum class CZM_PictureFormat : int { Png, Bmp, Jpeg, Tiff, Eps };

/// Why the last call failed.
enum class CZM_ImageExportError : int {
    None = 0,
    NoSource,  // no document or page
    TooLarge,  // the picture would be wider or higher than a drawing surface can be
    NoSurface,  // the memory for the picture could not be had
    CannotWrite,  // the file could not be written; an existing file is kept
};

class CZM_TalvoImageExporter {
public:
    CZM_TalvoImageExporter();
    ~CZM_TalvoImageExporter();
    CZM_TalvoImageExporter(const CZM_TalvoImageExporter&) = delete;
    CZM_TalvoImageExporter& operator=(const CZM_TalvoImageExporter&) = delete;

    /// Keeps the document, page and options and gathers the page's objects (the page is lent
    /// back unchanged when the exporter is destroyed). False without a page or a document.
    [[nodiscard]] bool SetSource(const CZM_TalvoDocument* document, CZM_TalvoPage* page,
                                 const CZM_TalvoImageExportOptions& options);

    /// The picture's size in pixels; 0 × 0 without a source.
    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }

    /// Renders the whole picture into the exporter's own surface (GetContext).
    [[nodiscard]] bool Render();
    /// Renders the picture's pixels band (right and bottom exclusive) into target, whose pixel
    /// (0, 0) becomes the band's top-left; target must already hold a 32-bit surface.
    [[nodiscard]] bool RenderBand(const ZM_ImageRect& band, CZM_DrawContext& target);
    /// The picture of the last Render; valid until the exporter is destroyed.
    CZM_DrawContext& GetContext() { return context_; }

    /// Render, then write the file; an existing file is replaced only by a whole new one.
    [[nodiscard]] bool Save(const std::filesystem::path& path,
                            CZM_PictureFormat format = CZM_PictureFormat::Png);
    /// The picture in an EPS file whose bounding box is its true size; a see-through background
    /// comes out white, as PostScript paints no transparency.
    [[nodiscard]] bool ExportEps(const std::filesystem::path& path)
    {
        return Save(path, CZM_PictureFormat::Eps);
    }

    CZM_ImageExportError GetError() const { return error_; }

private:
    void Gather();
    void MeasureImage();
    /// What the gathered objects and the marks paint, strokes whole, internal units; nothing when
    /// they paint nothing.
    std::optional<CZM_Bounds> PaintedBounds() const;
    /// The content transform for a surface whose pixel (0, 0) is the picture's (originX, originY).
    void ApplyContentTransform(CZM_DrawContext& context, int originX, int originY) const;
    /// Where a document point (inches) lands in the picture, in pixels.
    CZM_PointD MapToImage(double x, double y) const;
    /// The picture pixels an object's shadow can cover before the blur, at most.
    ZM_ImageRect ShadowRect(const CZM_TalvoObject& object) const;
    void DrawObject(CZM_DrawContext& context, CZM_TalvoObject& object) const;
    void DrawMarks(CZM_DrawContext& context) const;
    /// Draws the objects' shadow over the picture area `region` into the layer (a surface of the
    /// region's size), tinted to the shadow's opacity, and blurs it.
    void DrawShadowLayer(CZM_DrawContext& layer, std::span<CZM_TalvoObject* const> objects,
                         const ZM_ImageRect& region);
    /// The shadow blur: a Gaussian of the options' sigma as three box passes each way.
    void BlurShadowLayer(CZM_DrawContext& layer);
    /// Draws the shadow layer of the objects over the picture area `region` and paints it onto
    /// target, whose pixel (0, 0) is the picture's (originX, originY).
    [[nodiscard]] bool PaintShadow(std::span<CZM_TalvoObject* const> objects, const ZM_ImageRect& region,
                                   CZM_DrawContext& target, int originX, int originY);
    bool Fail(CZM_ImageExportError error);

    const CZM_TalvoDocument* document_ = nullptr;
    CZM_TalvoPage* page_ = nullptr;
    CZM_TalvoImageExportOptions options_;
    std::unique_ptr<CZM_TalvoCutLayout> layout_;
    std::vector<CZM_TalvoObject*> objects_;
    CZM_DrawContext context_;
    // Each picture on the page is read once however many bands are drawn; let go once a file's
    // picture is rendered, before it is encoded.
    std::optional<CZM_OutputPictureScope> pictures_ {std::in_place};
    std::vector<std::uint8_t> blurScratch_;
    bool turned_ = false;  // a horizontal page turned as the cutter takes it in
    double matHeight_ = 0.0;  // inches, as the document stores it
    double translateX_ = 0.0;  // inches added to a document point before scaling
    double translateY_ = 0.0;
    int width_ = 0;
    int height_ = 0;
    CZM_ImageExportError error_ = CZM_ImageExportError::None;
};
