// CZM_TalvoObjectImage: a raster picture placed on the page (imported photographs and artwork,
// pasted bitmaps, the results of image effects). It is printed, never cut.
//
// The picture lives in files of the working image folder: the stored picture
// ("img_<serial>_<id>.png" or ".jpg"), a display copy no larger than 720 x 720 pixels
// ("img_<serial>_<id>_th.png") and, for imports, a copy of what was imported. Clones, undo
// snapshots and reopened projects share these files through the linked-file registry, which
// deletes them when the last image object using them goes. A picture is never rewritten under
// names another object may share: a new picture always gets new file names.
//
// The outline is the picture's pixel rectangle mapped through the object matrix, so selection,
// bounds and transforms work as for any object; the image matrix, kept equal to the mapping in
// use, is what the pixels are painted through. One pixel is one internal unit before the import
// scales the object to its resolution.
#pragma once

#include "foundation/files/file_path.h"
#include "objects/object.h"

#include <memory>
#include <span>
#include <utility>

class CZM_Image;
class CZM_RowsBeside;
class CZM_ShrinkingRows;

/// The format of a stored picture, as stored in files.
enum class CZM_ImageDataType : int { None = 0, Jpeg = 1, Png = 2 };

/// How SetImage takes a new picture.
enum class CZM_SetImageFlags : std::uint32_t {
    None = 0,
    Store = 1,  // write the picture to new stored and import files
    FullSurface = 2,  // paint from a surface at full pixel size rather than the display copy
};
template <> struct CZM_IsFlagSet<CZM_SetImageFlags> : std::true_type { };

/// While one lives, pictures drawn for output keep their full-resolution pixels once read, so that
/// a page drawn in bands (printing) or drawn again reads each stored picture once. The pixels are
/// let go when the last scope ends, and early when those kept would pass a few hundred megabytes.
class CZM_OutputPictureScope {
public:
    CZM_OutputPictureScope();
    ~CZM_OutputPictureScope();
    CZM_OutputPictureScope(const CZM_OutputPictureScope&) = delete;
    CZM_OutputPictureScope& operator=(const CZM_OutputPictureScope&) = delete;
};

class CZM_TalvoObjectImage : public CZM_TalvoObject {
public:
    /// Largest side, in inches, that the display copy keeps at full resolution.
    static constexpr double kDisplayLimit = 10.0;
    /// Pixels per inch that bound the display copy beyond that size.
    static constexpr int kDisplayResolution = 72;

    CZM_TalvoObjectImage();
    ~CZM_TalvoObjectImage() override;

    /// The serial that the next import or read takes (then incremented); new objects take its
    /// current value. Starts at 1.
    static int TakeNextSerial();
    /// The folder picture files are written to: this running copy's own Assets folder; empty
    /// while it has none (CZM_AppFolders::PictureFolder).
    static CZM_FilePath GetWorkingImageFolder();

    // ---- Taking a picture
    /// Reads the picture file, stores it under new names and makes the outline the picture's
    /// size at its resolution. On failure the object keeps its old picture, files and outline.
    /// With `keepPixels`, a picture stored as PNG keeps the full-resolution pixels it was read as
    /// until TakeImportedPixels takes them: a trace that follows the import need not decode the
    /// stored file again. An opaque PNG over the display limit, whose display copy is made from
    /// its rows as they are read, is read without its pixels: it keeps none, and
    /// TakeImportedOpaque says so instead.
    [[nodiscard]] bool ImportFile(const CZM_FilePath& path, bool keepPixels = false);
    /// The pixels the last import kept, which are what LoadStoredImage reads back from the stored
    /// PNG; null when none were kept or they were taken. Clones never share them.
    std::unique_ptr<CZM_Image> TakeImportedPixels();
    /// True, once, when the last import (with `keepPixels`) read an opaque picture without
    /// keeping its pixels: one of GetPixelWidth × GetPixelHeight whose every pixel is opaque.
    bool TakeImportedOpaque() { return std::exchange(importedOpaque_, false); }
    /// Replaces the picture by the image (see CZM_SetImageFlags); the old files are released
    /// only once the new ones are written, and the object counts as modified. False when a file
    /// cannot be written, the object then unchanged.
    [[nodiscard]] bool SetImage(const CZM_Image& image, CZM_SetImageFlags flags);
    /// Reads a picture file through the media importer that accepts it, as 32-bit pixels with
    /// the file's resolution. With `store` the file is also stored: a JPEG or PNG byte for byte,
    /// any other format encoded as PNG. `beside` takes the rows as they are decoded where the
    /// importer can hand them over.
    [[nodiscard]] bool LoadImageFile(const CZM_FilePath& path, CZM_Image& out, bool store,
                                     CZM_RowsBeside* beside = nullptr);
    /// Writes the bytes as the stored picture (and, with `withImportCopy`, as the import copy).
    [[nodiscard]] bool StoreJpeg(std::span<const std::uint8_t> bytes, bool withImportCopy);
    [[nodiscard]] bool StorePng(std::span<const std::uint8_t> bytes, bool withImportCopy);
    /// Writes the display copy, shrunk to 720 x 720 pixels when the picture is over ten inches;
    /// `ahead`, when it took the picture's rows as they were read, has most of that copy made.
    [[nodiscard]] bool SaveThumbnail(const CZM_Image& image, CZM_ShrinkingRows* ahead = nullptr);
    /// Why the last of ImportFile, StoreJpeg, StorePng and SaveThumbnail to fail did: the errno of
    /// the working copy it could not write (ENOSPC when the disk is full). 0 when the picture
    /// itself could not be read, or nothing failed.
    int GetKeepError() const { return keepError_; }
    /// Keeps only the pixels that lie within `area` (internal units on the page), as a new stored
    /// picture in the same place on the page; a picture turned on the page keeps the pixels of
    /// the area's box in its own grid. True when the picture changed; false, the object as it
    /// was, when the area holds all of its pixels or none, or the new picture cannot be written.
    [[nodiscard]] bool CropToArea(const CZM_Bounds& area);
    /// Reads the stored picture at full resolution; false when it is missing or unreadable.
    [[nodiscard]] bool LoadStoredImage(CZM_Image& out) const;
    /// Rebuilds the drawing surface from the display copy when it is out of date; a copy that
    /// cannot be read keeps the previous surface.
    void UpdateSurface();

    // ---- Geometry
    /// The outline becomes the closed pixel rectangle (0, 0)-(pixel width, pixel height).
    void SetRectangleOutline();
    const CZM_Matrix& GetImageMatrix() const { return imageMatrix_; }
    /// Object matrix and image matrix := m; the outline follows.
    void SetMatrices(const CZM_Matrix& m);

    // ---- Painting
    /// The picture alone: no outline modes; with Output a white silhouette of the full-resolution
    /// picture (alpha kept).
    void DrawImage(CZM_DrawContext& context, CZM_DrawFlags flags);

    // ---- Fields
    const CZM_FilePath& GetSourcePath() const { return sourcePath_; }
    const CZM_FilePath& GetDisplayPath() const { return displayPath_; }
    const CZM_FilePath& GetStoredPath() const { return storedPath_; }
    CZM_ImageDataType GetDataType() const { return dataType_; }
    double GetPixelWidth() const { return pixelWidth_; }
    double GetPixelHeight() const { return pixelHeight_; }
    int GetResolutionX() const { return resolutionX_; }
    int GetResolutionY() const { return resolutionY_; }
    int GetDisplayWidth() const { return displayWidth_; }
    int GetDisplayHeight() const { return displayHeight_; }
    int GetImageId() const { return imageId_; }
    int GetImageSerial() const { return imageSerial_; }
    // ---- Restoring a stored picture (project readers)
    void SetSourcePath(const CZM_FilePath& path) { sourcePath_ = path; }
    /// Pixel size (at least 1 x 1) and resolution (at least 1 pixel per inch).
    void SetPixelSize(double width, double height);
    void SetResolution(int x, int y);
    /// Draws a new image id and takes the next serial: files written afterwards get names no
    /// other object uses.
    void TakeNewFileNames() { NewFileNames(); }
    /// Tells the linked-file registry that this object uses its stored files; once per picture.
    void RegisterStoredFiles() const { RegisterFiles(); }
    /// Adopts files written elsewhere (a project being read): the stored picture and its display
    /// copy with their sizes; registers them. False when the stored file is missing.
    [[nodiscard]] bool AdoptStoredFiles(const CZM_FilePath& stored, CZM_ImageDataType type,
                                        const CZM_FilePath& display, double pixelWidth, double pixelHeight,
                                        int resolutionX, int resolutionY);

    // ---- Object overrides
    std::unique_ptr<CZM_TalvoObject> NewInstance() const override;
    std::unique_ptr<CZM_TalvoObject> Clone(CZM_CloneFlags what, CZM_PropertyFlags properties) const override;
    bool CanBeCut() const override { return false; }
    bool IsPrintable() const override { return true; }
    bool HasStroke() const override { return false; }
    bool HasFill() const override { return visible_; }
    bool HasEditableNodes() const override { return false; }
    /// Always print only.
    CZM_QueryAnswer GetCutDrawType(CZM_CutDrawType& out) const override;
    void SetCutDrawType(CZM_CutDrawType type) override;
    void SetStyle(CZM_ObjectStyle) override { }
    void SetShadowType(CZM_ShadowCorner) override { }
    bool SetShadowSize(double) override { return true; }
    bool SetWeld(bool weld) override;
    void SetDashStyle(const CZM_TalvoStrokeStyle*, bool) override { }
    void ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void Transform(const CZM_Matrix& t, CZM_TransformFlags flags) override;
    void CollectIfOutsideArea(double, double, double, double, CZM_ObjectList&) override { }
    void Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a, std::uint32_t b) override;
    void DrawStretchedInRect(CZM_DrawContext& context, const ZM_ImageRect& rect, std::uint32_t a,
                             std::uint32_t b, CZM_DrawFlags flags) override;
    void PushTransformToChildren() override { }
    void OnTransformReset() override { }
    void CommitTransformParts(const CZM_Matrix& p, CZM_TransformFlags flags) override;
    /// The picture's record: name, pixel size, the stored file byte for byte, matrix and outline.
    void WriteBinary(CZM_BitStream& stream, std::uint32_t key) const override;
    /// Takes new file names, stores the record's picture (a record without one stores nothing)
    /// and restores the matrix and outline.
    void ReadBinary(CZM_BitReader& reader, std::uint32_t key) override;
    /// Moves the object rather than its nodes (internal units in, the object keeps its outline).
    void RebaseCoordinates(double dx, double dy, double height, bool flip) override;

private:
    /// Everything that names or describes the picture files; swapped as one on failure.
    struct Files {
        CZM_FilePath sourcePath;
        CZM_FilePath displayPath;
        CZM_FilePath storedPath;
        CZM_ImageDataType dataType = CZM_ImageDataType::Png;
        int displayWidth = 1;
        int displayHeight = 1;
        int imageId = 0;
        int imageSerial = 0;
    };

    Files CurrentFiles() const;
    void RestoreFiles(const Files& files);
    /// Draws a new image id and takes the next serial, so that new files get new names.
    void NewFileNames();
    std::string FileName(std::string_view prefix, std::string_view suffix) const;
    void RegisterFiles() const;
    void ReleaseFiles() const;
    /// Deletes files this object wrote that no registered object uses.
    static void DeleteUnregistered(const Files& files, const Files& kept);
    /// A new file name of the working image folder for a stored picture of the kind, the folder
    /// made if it is missing.
    CZM_FilePath StoredFilePath(std::string_view prefix, CZM_ImageDataType type) const;
    [[nodiscard]] bool Store(std::span<const std::uint8_t> bytes, bool withImportCopy,
                             CZM_ImageDataType type);
    /// Notes that a working copy could not be written, for the reason given (EIO when unknown);
    /// answers false.
    bool NotKept(int error);
    /// Decodes a JPEG's or PNG's bytes into `out` and stores the same bytes as the picture, both
    /// at once. False, nothing stored, when either fails.
    [[nodiscard]] bool DecodeAndStore(const CZM_FilePath& path, std::span<const std::uint8_t> bytes,
                                      CZM_ImageDataType type, CZM_Image& out, CZM_RowsBeside* beside);
    /// SaveThumbnail, `shrunk` taking the shrunk copy where one is made: the pixels written (the
    /// picture or `shrunk`), or null when none were.
    const CZM_Image* WriteDisplayCopy(const CZM_Image& image, CZM_ShrinkingRows* ahead, CZM_Image& shrunk);
    /// The surface becomes the display copy's pixels; false, the surface as it was, when they
    /// cannot be drawn.
    [[nodiscard]] bool ShowDisplayCopy(const CZM_Image& display);
    /// Paints the surface (or the full picture) through the image matrix at the fill alpha.
    void PaintPixels(CZM_DrawContext& context, CZM_DrawFlags flags, bool silhouette);
    /// The stored picture at full resolution ready for painting (white where `silhouette`), kept
    /// while an output scope lives; null when it cannot be read.
    std::shared_ptr<CZM_DrawContext> OutputSurface(bool silhouette);

    CZM_FilePath sourcePath_;
    CZM_FilePath displayPath_;
    CZM_FilePath storedPath_;
    CZM_ImageDataType dataType_ = CZM_ImageDataType::Png;
    // The display copy's pixels, ready for painting; shared with clones, which show the same file.
    std::shared_ptr<CZM_DrawContext> surface_;
    // The full-resolution picture an import kept for the trace that follows it (see ImportFile).
    std::unique_ptr<CZM_Image> importedPixels_;
    // Or, for a picture read without its pixels, that it was opaque (see ImportFile).
    bool importedOpaque_ = false;
    CZM_Matrix imageMatrix_;
    int displayResolution_ = kDisplayResolution;
    int displayWidth_ = 1;
    int displayHeight_ = 1;
    int imageId_;
    int imageSerial_;
    double pixelWidth_ = 1.0;
    double pixelHeight_ = 1.0;
    int resolutionX_ = 72;
    int resolutionY_ = 72;
    double displayLimit_ = kDisplayLimit;
    int surfaceChanges_ = 0;  // above 0 when the surface must be rebuilt
    int keepError_ = 0;  // see GetKeepError
};
