// CZM_TalvoObjectImporterGsd: imports a GSD drawing file: outlines become shapes, texts become
// text objects set in the named installed font, pictures become image objects, all in a layer
// folder named after the file (a drawing of one object comes back as that object). Shapes that
// lie inside another's bounds give it their paths, so letters keep their holes.
//
// CZM_GsdObjectBuilder builds those objects into a folder as the reader's records arrive. It
// also offers the building steps no GSD record asks for (a shape that keeps the previous one,
// ending a path, placed pictures and picture fills), so that other drawing readers can build
// through it.
#pragma once

#include "exchange/cad/gsd_reader.h"
#include "exchange/object_importer.h"

#include <string>

class CZM_TalvoObjectImporterGsd : public CZM_TalvoObjectImporter {
public:
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> Import(const std::filesystem::path& path,
                                                          CZM_ImportFlags flags) override;
    [[nodiscard]] std::unique_ptr<CZM_TalvoObject> ImportFromMemory(std::span<const std::uint8_t> bytes,
                                                                    CZM_ImportFlags flags,
                                                                    std::string_view name) override;
    /// A file that starts with the GSD signature.
    [[nodiscard]] bool Validate(const std::filesystem::path& path) override;
};

/// Coordinates arrive in millimetres, picture boxes in inches. The current object is the shape
/// that path records draw into; path, colour, ellipse and arc records without one draw nothing.
class CZM_GsdObjectBuilder : public CZM_GsdSink {
public:
    /// Builds into the folder (not owned); baseName names the files of picture fills.
    CZM_GsdObjectBuilder(CZM_TalvoObject& folder, std::string baseName);

    // ---- The records of a GSD file
    /// A new current shape; the previous one goes when nothing was drawn into it.
    void NewOutputShape() override;
    void EndOpenPath() override;
    void ClosePath() override;
    void FillColor(int color) override;
    void OutlineColor(int color) override;
    void MoveTo(double x, double y) override;
    void LineTo(double x, double y) override;
    void CurveTo(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void Ellipse(double cx, double cy, double rx, double ry) override;
    void Arc(double cx, double cy, double rx, double ry, double start, double end, double ratio) override;
    /// A text object beside the shapes; the current shape goes when it is empty, and there is no
    /// current shape afterwards.
    void Text(const CZM_FileGraphtecGsd_Text& shape) override;
    /// An image object beside the shapes; the current shape stays.
    void Image(const CZM_FileGraphtecGsd_Image& shape) override;

    // ---- Steps no record asks for
    /// A new current shape, added after the previous one, which stays even when empty.
    void BeginShape();
    /// Ends the current path, closed when its ends meet.
    void EndShapePath();
    /// The picture as an image object in the box (inches), which becomes the current object:
    /// path records then draw nothing until the next shape.
    void AddImage(const CZM_Image& image, double left, double top, double right, double bottom);
    /// The picture fills the current shape as its pattern ("<base name>_grad<n>.png"); nothing
    /// without a current shape. The fill value is not used.
    void AddGradientImage(const CZM_Image& image, std::uint32_t fillValue);

    /// Drops the shape that the last command opened when nothing was drawn into it.
    void Finish() { DropIfEmpty(); }
    /// The pictures placed or used as fills so far.
    int GetPictureCount() const { return pictures_; }

private:
    /// The current shape's paths; null when the current object is no shape.
    CZM_TalvoPathList* Paths();
    void DropIfEmpty();
    void AppendArc(double cx, double cy, double rx, double ry, double start, double sweep);

    CZM_TalvoObject& folder_;
    CZM_TalvoObject* current_ = nullptr;
    std::string baseName_;
    int pictures_ = 0;
};
