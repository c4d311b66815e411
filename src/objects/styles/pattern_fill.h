// CZM_TalvoPatternFill: the description of a pattern fill, a raster picture tiled over an object:
// which picture, the size of one tile, where the grid starts, row or column offsets, mirroring,
// rotation and skew. An object with a pattern fill keeps a copy of it in its pattern object
// (CZM_TalvoObjectPattern), which renders the tiles.
//
// The picture lives in files of the working image folder: the stored picture
// ("pat_<id>_<id2>.jpg" byte for byte, or ".png"), an import copy when asked for, and a display
// copy ("pat_<id>_<id2>_th.png", no larger than 720 x 720 pixels for pictures over ten inches).
// Copies of a description share these files through the linked-file registry, which deletes them
// with the last description that uses them.
#pragma once

#include "foundation/files/file_path.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class CZM_BitReader;
class CZM_BitStream;
class CZM_DrawContext;
class CZM_Image;
class CZM_TalvoObject;

/// Opens the program's own pattern design files ("talvopat") for a pattern fill; the design
/// library supplies it. Without one such files cannot be used as patterns.
class CZM_PatternDesignSource {
public:
    virtual ~CZM_PatternDesignSource() = default;
    /// The pattern picture of the design file; false when the file has none or cannot be read.
    [[nodiscard]] virtual bool LoadPatternDesignImage(const CZM_FilePath& path, CZM_Image& out) = 0;
};

/// Where the pattern came from, as stored in files.
enum class CZM_PatternSource : int { Library = 0, File = 1, DesignFile = 2 };
/// How every other row or column is shifted, as stored in files.
enum class CZM_PatternOffset : int { None = 0, Row = 1, Column = 2 };
/// The format of the stored picture, as stored in files.
enum class CZM_PatternDataType : int { None = 0, Jpeg = 1, Png = 2 };

/// Options of RenderTiles.
enum class CZM_PatternRender : std::uint32_t {
    None = 0,
    FullImage = 1,  // tile the stored picture rather than its display copy
    Repaint = 2,  // paint again even when nothing changed
};
constexpr CZM_PatternRender operator|(CZM_PatternRender a, CZM_PatternRender b)
{
    return static_cast<CZM_PatternRender>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

class CZM_TalvoPatternFill {
public:
    /// Largest side, in inches, that the display copy keeps at full resolution.
    static constexpr double kThumbnailLimit = 10.0;

    /// A 1 x 1 inch tile without a picture; takes the current pattern image number.
    CZM_TalvoPatternFill();
    /// Shares the other's files.
    CZM_TalvoPatternFill(const CZM_TalvoPatternFill& other);
    /// Takes the other's picture files and placement; the old files are released after the new
    /// ones are registered, so self-assignment and shared files are safe. Counts as a change.
    CZM_TalvoPatternFill& operator=(const CZM_TalvoPatternFill& other);
    /// Releases this description's use of its files.
    ~CZM_TalvoPatternFill();

    /// True when the placement differs: origin, size, rotation, skew, offset type and offset,
    /// source type, the three flags. Files, image numbers and picture sizes are not compared.
    bool Differs(const CZM_TalvoPatternFill& other) const;

    // ---- Placement (inches and degrees); each setter counts a change only when the value differs
    double GetOriginX() const { return originX_; }
    double GetOriginY() const { return originY_; }
    double GetWidth() const { return width_; }
    double GetHeight() const { return height_; }
    double GetRotation() const { return rotation_; }
    double GetSkew() const { return skew_; }
    CZM_PatternSource GetSourceType() const { return sourceType_; }
    CZM_PatternOffset GetOffsetType() const { return offsetType_; }
    double GetOffset() const { return offset_; }
    bool GetTransformSync() const { return transformSync_; }
    bool GetMirrorH() const { return mirrorH_; }
    bool GetMirrorV() const { return mirrorV_; }
    void SetOriginX(double value) { Change(originX_, value); }
    void SetOriginY(double value) { Change(originY_, value); }
    void SetWidth(double value) { Change(width_, value); }
    void SetHeight(double value) { Change(height_, value); }
    void SetRotation(double value) { Change(rotation_, value); }
    void SetSkew(double value) { Change(skew_, value); }
    void SetSourceType(CZM_PatternSource value) { Change(sourceType_, value); }
    void SetOffsetType(CZM_PatternOffset value) { Change(offsetType_, value); }
    void SetOffset(double value) { Change(offset_, value); }
    void SetTransformSync(bool value) { Change(transformSync_, value); }
    void SetMirrorH(bool value) { Change(mirrorH_, value); }
    void SetMirrorV(bool value) { Change(mirrorV_, value); }
    int GetChangeCount() const { return changes_; }

    // ---- Picture files
    const CZM_FilePath& GetSourcePath() const { return sourcePath_; }
    const CZM_FilePath& GetImportCopyPath() const { return importCopyPath_; }
    const CZM_FilePath& GetThumbnailPath() const { return thumbnailPath_; }
    const CZM_FilePath& GetStoredPath() const { return storedPath_; }
    CZM_PatternDataType GetDataType() const { return dataType_; }
    /// 1 when the stored picture came from a JPEG file, 2 for any other picture.
    int GetSourceKind() const { return sourceKind_; }
    std::uint32_t GetImageId() const { return imageId_; }
    std::uint32_t GetImageId2() const { return imageId2_; }
    double GetImageWidth() const { return imageWidth_; }
    double GetImageHeight() const { return imageHeight_; }
    int GetImageResolutionX() const { return imageResolutionX_; }
    int GetImageResolutionY() const { return imageResolutionY_; }
    int GetThumbnailWidth() const { return thumbnailWidth_; }
    int GetThumbnailHeight() const { return thumbnailHeight_; }

    /// Makes the picture file the pattern: stores it under new names, with a display copy. The
    /// same path as the current source changes nothing. On failure every path is empty.
    [[nodiscard]] bool ImportFile(const CZM_FilePath& path, CZM_PatternDesignSource* designs);
    /// Reads a picture file (a JPEG, any picture a media importer reads, or a pattern design
    /// file through `designs`, or the pattern registry's source when `designs` is null). With
    /// `store` it also becomes the stored picture.
    [[nodiscard]] bool LoadImageFromFile(const CZM_FilePath& path, CZM_Image& out,
                                         CZM_PatternDesignSource* designs, bool store);
    /// The display copy.
    [[nodiscard]] bool LoadImage(CZM_Image& out, CZM_PatternDesignSource* designs);
    /// The stored picture at full size; false when it is missing or unreadable.
    [[nodiscard]] bool LoadStoredImage(CZM_Image& out) const;
    /// Writes the bytes as the stored picture (and, with `importCopy`, as the import copy).
    [[nodiscard]] bool StoreJpeg(std::span<const std::uint8_t> bytes, bool importCopy);
    [[nodiscard]] bool StorePng(std::span<const std::uint8_t> bytes, bool importCopy);
    /// Writes the display copy of the picture, shrunk to fit 720 x 720 pixels when it is over
    /// ten inches wide or high.
    [[nodiscard]] bool SaveThumbnail(const CZM_Image& image);
    /// The stored JPEG bytes; nothing for any other stored form (the caller encodes those).
    std::optional<std::vector<std::uint8_t>> ReadImageBytes() const;

    // ---- Restoring a description (project readers)
    /// Draws new image numbers, so that files written afterwards get names no other description
    /// uses. Releases the files in use first.
    void TakeNewImageNumbers();
    void SetPaths(const CZM_FilePath& source, const CZM_FilePath& importCopy, const CZM_FilePath& thumbnail,
                  const CZM_FilePath& stored);
    void SetImageNumbers(std::uint32_t id, std::uint32_t id2);
    void SetImageSize(double width, double height, int resolutionX, int resolutionY);
    void SetThumbnailSize(int width, int height);
    void SetDataType(CZM_PatternDataType type) { dataType_ = type; }
    /// Tells the linked-file registry that this description uses its stored files (when they
    /// exist); once per set of files.
    void RegisterFiles();
    /// The opposite of RegisterFiles; nothing when nothing is registered.
    void ReleaseFiles();

    // ---- Binary records
    void WriteBinary(CZM_BitStream& stream) const;
    /// Reads a description with its picture under new names. False when the record is cut off.
    [[nodiscard]] bool ReadBinary(CZM_BitReader& reader);

    // ---- Rendering
    /// Paints the tiles over an area the owner's size (1 x 1 inch without an owner, at least 0.1
    /// inch either way) at the objects' render resolution, into the context, which is made the
    /// right size. A context already that size is painted again only when something changed
    /// since the last call, or with Repaint. A missing picture leaves the tiles empty.
    bool RenderTiles(CZM_DrawContext& context, const CZM_TalvoObject* owner, CZM_PatternRender flags);

private:
    template <typename T> void Change(T& field, T value)
    {
        if (field != value) {
            field = value;
            ++changes_;
        }
    }
    [[nodiscard]] bool Store(std::span<const std::uint8_t> bytes, bool importCopy, CZM_PatternDataType type);
    /// The file of that name in this running copy's own Assets folder; empty while it has none.
    CZM_FilePath AssetFile(std::string_view prefix, std::string_view suffix) const;

    CZM_FilePath sourcePath_;
    CZM_FilePath importCopyPath_;
    CZM_FilePath thumbnailPath_;
    CZM_FilePath storedPath_;
    CZM_FilePath registeredPath_;  // the stored file this description counts as a user of
    double originX_ = 0.0;
    double originY_ = 0.0;
    double width_ = 1.0;
    double height_ = 1.0;
    double rotation_ = 0.0;
    double skew_ = 0.0;
    CZM_PatternSource sourceType_ = CZM_PatternSource::Library;
    CZM_PatternOffset offsetType_ = CZM_PatternOffset::None;
    double offset_ = 0.0;
    bool transformSync_ = false;
    bool mirrorH_ = false;
    bool mirrorV_ = false;
    CZM_PatternDataType dataType_ = CZM_PatternDataType::Png;
    int sourceKind_ = 0;
    int thumbnailResolution_ = 72;
    int thumbnailWidth_ = 1;
    int thumbnailHeight_ = 1;
    std::uint32_t imageId2_ = 0;
    std::uint32_t imageId_;
    double imageWidth_ = 1.0;
    double imageHeight_ = 1.0;
    int imageResolutionX_ = 72;
    int imageResolutionY_ = 72;
    double thumbnailLimit_ = kThumbnailLimit;
    double renderedOpacity_ = 1.0;
    int changes_ = 0;
};
