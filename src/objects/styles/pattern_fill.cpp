#include "objects/styles/pattern_fill.h"

#include "foundation/binary/bit_reader.h"
#include "foundation/binary/bit_stream.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/linked_file_registry.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "foundation/strings/ascii_case.h"
#include "geometry/math/plane_geometry.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "objects/styles/pattern_registry.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>
#include <system_error>

namespace {

// The number the next new pattern picture takes; main thread only, like every object.
std::atomic<std::uint32_t> gNextImageId = 1;  // pattern fills may be made on an import's worker

/// Tiles beyond this many are not painted: a damaged file must not stall the painter.
constexpr long long kMaxTiles = 1'000'000;

std::string LowerExtension(const CZM_FilePath& path)
{
    std::string extension = path.GetExtension(false);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

std::uint32_t TakeImageId()
{
    return gNextImageId++;
}

std::uint32_t RandomImageId2()
{
    return static_cast<std::uint32_t>(RandomIntInRange(999999, 1));
}

double NormalisedDegrees(double degrees)
{
    if (!std::isfinite(degrees))
        return 0.0;
    degrees = std::fmod(degrees, 360.0);
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

/// Pixels of a length in inches at a resolution, kept within what a surface can hold; damaged
/// sizes count as nothing.
double ToPixels(double inches, double resolution)
{
    const double pixels = inches * resolution;
    return std::isfinite(pixels) ? std::clamp(pixels, -1.0e9, 1.0e9) : 0.0;
}

/// Whole pixels that cover a length, ignoring the rounding noise of an exact number.
int CoveringPixels(double pixels)
{
    return static_cast<int>(std::ceil(pixels - 1.0e-6));
}

/// The first column (or row) of the grid: the origin moved back by whole cells until the grid
/// starts at or before the area's edge.
double GridStart(double origin, double cell)
{
    double start = std::fmod(origin, cell);
    if (start < 0.0)
        start += cell;
    return start == 0.0 ? 0.0 : start - cell;
}

/// The tile picture and its mirrored copies, made when first needed. A picture more than twice
/// its cell's size is first reduced to twice the whole pixels nearest the cell, which averages
/// what painting would skip; a smaller one keeps its own pixels, so that it is resampled only
/// once. Painting shrinks or stretches the tile onto the cell's true size, so the grid keeps its
/// period however the cell falls on the pixels, and a cell of a few pixels keeps its detail.
class TileSet {
public:
    /// A tile for a cell of about `cellWidth` × `cellHeight` whole pixels.
    explicit TileSet(int cellWidth, int cellHeight)
        : width_(cellWidth)
        , height_(cellHeight)
    { }

    /// A picture is kept at no more than this many pixels to a pixel of its cell.
    static constexpr int kOversample = 2;

    [[nodiscard]] bool Load(const CZM_Image& picture)
    {
        CZM_Image tile;
        tile.CopyFrom(picture);
        if (tile.GetWidth() > kOversample * width_ || tile.GetHeight() > kOversample * height_) {
            if (!tile.Resize(kOversample * width_, kOversample * height_, false))
                return false;
        }
        width_ = tile.GetWidth();
        height_ = tile.GetHeight();
        auto plain = std::make_unique<CZM_DrawContext>();
        if (!plain->Create(width_, height_, CZM_SurfaceKind::Argb32) || !plain->DrawImage(tile, 0, 0, false))
            return false;
        plain->MarkDirty();
        variants_[0] = std::move(plain);
        return true;
    }

    /// The tile as it is, or flipped left to right and/or top to bottom.
    const CZM_DrawContext* Get(bool flipH, bool flipV)
    {
        const int index = (flipH ? 1 : 0) | (flipV ? 2 : 0);
        if (!variants_[0])
            return nullptr;
        if (!variants_[index]) {
            auto flipped = std::make_unique<CZM_DrawContext>();
            if (!flipped->Create(width_, height_, CZM_SurfaceKind::Argb32))
                return nullptr;
            flipped->Save();
            flipped->Translate(flipH ? width_ : 0, flipV ? height_ : 0);
            flipped->Scale(flipH ? -1.0 : 1.0, flipV ? -1.0 : 1.0);
            variants_[0]->PaintOnto(0, 0, *flipped);
            flipped->Restore();
            variants_[index] = std::move(flipped);
        }
        return variants_[index].get();
    }

    /// The piece of `columns` × `rows` tiles that repeats, each tile flipped as `flips` says for
    /// its column and row; null when a surface cannot be made.
    template <typename Flips> std::unique_ptr<CZM_DrawContext> Unit(int columns, int rows, Flips flips)
    {
        auto unit = std::make_unique<CZM_DrawContext>();
        if (!unit->Create(width_ * columns, height_ * rows, CZM_SurfaceKind::Argb32))
            return nullptr;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                const auto [flipH, flipV] = flips(column, row);
                const CZM_DrawContext* tile = Get(flipH, flipV);
                if (!tile)
                    return nullptr;
                tile->PaintOnto(column * width_, row * height_, *unit);
            }
        }
        unit->Flush();
        return unit;
    }

private:
    int width_;
    int height_;
    std::array<std::unique_ptr<CZM_DrawContext>, 4> variants_;
};

/// A rectangle of the grid, in the grid's pixels.
struct GridRect {
    double x;
    double y;
    double width;
    double height;
};

/// Paints `area` with copies of the unit repeating from (x, y), each `unitWidth` × `unitHeight`
/// pixels, at the opacity. The area is cut out without smoothing, so that bands which meet share
/// no pixel and leave none out.
void PaintRepeated(CZM_DrawContext& context, const CZM_DrawContext& unit, double x, double y,
                   double unitWidth, double unitHeight, const GridRect& area, double opacity)
{
    cairo_t* cr = context.GetCairo();
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cairo_get_target(unit.GetCairo()));
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    cairo_matrix_t matrix;  // from the grid to the unit's pixels
    cairo_matrix_init_scale(&matrix, unit.GetWidth() / unitWidth, unit.GetHeight() / unitHeight);
    cairo_matrix_translate(&matrix, -x, -y);
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr, area.x, area.y, area.width, area.height);
    cairo_clip(cr);
    cairo_set_source(cr, pattern);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    cairo_pattern_destroy(pattern);
}

/// How the tiles are laid: the first cell, in the grid's pixels, and how rows or columns move
/// and mirror.
struct Grid {
    GridRect firstCell;
    CZM_PatternOffset offsetType;
    double shift;  // pixels every other row or column moves
    bool mirrorH;
    bool mirrorV;
};

/// Paints the grid of tiles over a width × height area.
void PaintGrid(CZM_DrawContext& context, TileSet& tiles, const Grid& grid, int width, int height,
               double opacity)
{
    const GridRect& first = grid.firstCell;
    // The grid runs a cell past the area on every side, for the shifted rows and columns.
    const GridRect area {first.x - first.width, first.y - first.height, width + 3.0 * first.width,
                         height + 3.0 * first.height};
    const int across = grid.mirrorH ? 2 : 1;
    const int down = grid.mirrorV ? 2 : 1;
    // The tile of a column and row within a repeating piece: flipped on odd ones when mirrored.
    const auto flips = [&grid](bool oddColumn, bool oddRow) {
        return std::pair {grid.mirrorH && oddColumn, grid.mirrorV && oddRow};
    };

    if (grid.offsetType == CZM_PatternOffset::None) {
        // One piece of up to 2 × 2 tiles repeats over everything.
        const auto unit = tiles.Unit(
            across, down, [&](int column, int row) { return flips(column % 2 == 1, row % 2 == 1); });
        if (unit)
            PaintRepeated(context, *unit, first.x, first.y, across * first.width, down * first.height, area,
                          opacity);
        return;
    }

    // Bands of one row (or column) each; odd bands start by the shift and mirror as odd rows.
    const bool byRow = grid.offsetType == CZM_PatternOffset::Row;
    const auto even = byRow
        ? tiles.Unit(across, 1, [&](int column, int) { return flips(column % 2 == 1, false); })
        : tiles.Unit(1, down, [&](int, int row) { return flips(false, row % 2 == 1); });
    const auto odd = byRow
        ? tiles.Unit(across, 1, [&](int column, int) { return flips(column % 2 == 1, true); })
        : tiles.Unit(1, down, [&](int, int row) { return flips(true, row % 2 == 1); });
    if (!even || !odd)
        return;
    const double bandSize = byRow ? first.height : first.width;
    const double bandStart = byRow ? first.y : first.x;
    const double along = byRow ? first.width : first.height;
    const int extent = byRow ? height : width;
    for (int band = 0; bandStart + band * bandSize < extent; ++band) {
        const double at = bandStart + band * bandSize;
        const bool isOdd = band % 2 == 1;
        const double start = (byRow ? first.x : first.y) + (isOdd ? grid.shift - along : 0.0);
        const CZM_DrawContext& unit = isOdd ? *odd : *even;
        if (byRow)
            PaintRepeated(context, unit, start, at, across * first.width, first.height,
                          {area.x, at, area.width, bandSize}, opacity);
        else
            PaintRepeated(context, unit, at, start, first.width, down * first.height,
                          {at, area.y, bandSize, area.height}, opacity);
    }
}

}  // namespace

// ---- Life

CZM_TalvoPatternFill::CZM_TalvoPatternFill()
    : imageId_(gNextImageId)
{ }

CZM_TalvoPatternFill::CZM_TalvoPatternFill(const CZM_TalvoPatternFill& other)
    : imageId_(other.imageId_)
{
    *this = other;
}

CZM_TalvoPatternFill& CZM_TalvoPatternFill::operator=(const CZM_TalvoPatternFill& other)
{
    if (this == &other) {
        ++changes_;
        return *this;
    }
    // The other's files are counted for this description before its own are let go: when both
    // name the same files, the count never reaches zero in between.
    CZM_FilePath taken;
    if (!other.storedPath_.IsEmpty() && other.storedPath_.Exists()) {
        CZM_LinkedFileRegistry::AddEntryFile(other.storedPath_, other.thumbnailPath_);
        taken = other.storedPath_;
    }
    ReleaseFiles();
    registeredPath_ = taken;

    sourcePath_ = other.sourcePath_;
    importCopyPath_ = other.importCopyPath_;
    thumbnailPath_ = other.thumbnailPath_;
    storedPath_ = other.storedPath_;
    originX_ = other.originX_;
    originY_ = other.originY_;
    width_ = other.width_;
    height_ = other.height_;
    rotation_ = other.rotation_;
    skew_ = other.skew_;
    offsetType_ = other.offsetType_;
    sourceType_ = other.sourceType_;
    offset_ = other.offset_;
    transformSync_ = other.transformSync_;
    mirrorH_ = other.mirrorH_;
    mirrorV_ = other.mirrorV_;
    dataType_ = other.dataType_;
    sourceKind_ = other.sourceKind_;
    thumbnailResolution_ = other.thumbnailResolution_;
    thumbnailWidth_ = other.thumbnailWidth_;
    thumbnailHeight_ = other.thumbnailHeight_;
    imageId2_ = other.imageId2_;
    imageId_ = other.imageId_;
    imageWidth_ = other.imageWidth_;
    imageHeight_ = other.imageHeight_;
    imageResolutionX_ = other.imageResolutionX_;
    imageResolutionY_ = other.imageResolutionY_;
    ++changes_;
    return *this;
}

CZM_TalvoPatternFill::~CZM_TalvoPatternFill()
{
    ReleaseFiles();
}

bool CZM_TalvoPatternFill::Differs(const CZM_TalvoPatternFill& other) const
{
    return originX_ != other.originX_ || originY_ != other.originY_ || width_ != other.width_
        || height_ != other.height_ || rotation_ != other.rotation_ || skew_ != other.skew_
        || offsetType_ != other.offsetType_ || sourceType_ != other.sourceType_ || offset_ != other.offset_
        || transformSync_ != other.transformSync_ || mirrorV_ != other.mirrorV_ || mirrorH_ != other.mirrorH_;
}

// ---- Files

void CZM_TalvoPatternFill::RegisterFiles()
{
    if (!registeredPath_.IsEmpty() || storedPath_.IsEmpty() || !storedPath_.Exists())
        return;
    CZM_LinkedFileRegistry::AddEntryFile(storedPath_, thumbnailPath_);
    registeredPath_ = storedPath_;
}

void CZM_TalvoPatternFill::ReleaseFiles()
{
    if (registeredPath_.IsEmpty())
        return;
    const CZM_FilePath released = registeredPath_;
    registeredPath_ = CZM_FilePath();
    CZM_LinkedFileRegistry::RemoveEntryFile(released);
}

void CZM_TalvoPatternFill::TakeNewImageNumbers()
{
    ReleaseFiles();
    imageId2_ = RandomImageId2();
    imageId_ = TakeImageId();
    ++changes_;
}

void CZM_TalvoPatternFill::SetPaths(const CZM_FilePath& source, const CZM_FilePath& importCopy,
                                    const CZM_FilePath& thumbnail, const CZM_FilePath& stored)
{
    if (!stored.IsSamePath(storedPath_))
        ReleaseFiles();
    sourcePath_ = source;
    importCopyPath_ = importCopy;
    thumbnailPath_ = thumbnail;
    storedPath_ = stored;
    ++changes_;
}

void CZM_TalvoPatternFill::SetImageNumbers(std::uint32_t id, std::uint32_t id2)
{
    imageId_ = id;
    imageId2_ = id2;
}

void CZM_TalvoPatternFill::SetImageSize(double width, double height, int resolutionX, int resolutionY)
{
    imageWidth_ = std::isfinite(width) ? std::max(1.0, width) : 1.0;
    imageHeight_ = std::isfinite(height) ? std::max(1.0, height) : 1.0;
    imageResolutionX_ = std::max(1, resolutionX);
    imageResolutionY_ = std::max(1, resolutionY);
}

void CZM_TalvoPatternFill::SetThumbnailSize(int width, int height)
{
    thumbnailWidth_ = std::max(1, width);
    thumbnailHeight_ = std::max(1, height);
}

CZM_FilePath CZM_TalvoPatternFill::AssetFile(std::string_view prefix, std::string_view suffix) const
{
    const CZM_FilePath folder = CZM_AppFolders::PictureFolder();
    if (folder.IsEmpty())
        return {};  // no folder of this copy's own: nothing is written
    std::error_code ignored;
    std::filesystem::create_directories(folder.GetFsPath(), ignored);
    std::string name(prefix);
    name += std::to_string(imageId_);
    name += '_';
    name += std::to_string(imageId2_);
    name += suffix;
    CZM_FilePath path;
    path.SetToChild(name, folder);
    return path;
}

bool CZM_TalvoPatternFill::Store(std::span<const std::uint8_t> bytes, bool importCopy,
                                 CZM_PatternDataType type)
{
    if (bytes.empty())
        return false;
    const std::string_view suffix = type == CZM_PatternDataType::Jpeg ? ".jpg" : ".png";
    // The copies are working files: the recovery set and a saved project hold the pattern's bytes.
    CZM_FilePath stored = AssetFile("pat_", suffix);
    if (!CZM_SafeFileWriter::WriteWholeFile(stored, bytes, FileSync::Skip))
        return false;
    if (!stored.IsSamePath(storedPath_))
        ReleaseFiles();
    storedPath_ = stored;
    if (importCopy) {
        CZM_FilePath copy = AssetFile("pat_import_", suffix);
        if (!CZM_SafeFileWriter::WriteWholeFile(copy, bytes, FileSync::Skip))
            return false;
        importCopyPath_ = copy;
    }
    dataType_ = type;
    ++changes_;
    return true;
}

bool CZM_TalvoPatternFill::StoreJpeg(std::span<const std::uint8_t> bytes, bool importCopy)
{
    return Store(bytes, importCopy, CZM_PatternDataType::Jpeg);
}

bool CZM_TalvoPatternFill::StorePng(std::span<const std::uint8_t> bytes, bool importCopy)
{
    return Store(bytes, importCopy, CZM_PatternDataType::Png);
}

bool CZM_TalvoPatternFill::SaveThumbnail(const CZM_Image& image)
{
    CZM_Image thumbnail;
    thumbnail.CopyFrom(image);
    if (!thumbnail.ShrinkToInches(thumbnailLimit_, thumbnailResolution_))
        return false;
    CZM_FilePath path = AssetFile("pat_", "_th.png");
    // The display copy only shows the stored picture on the page, and no project holds it: quick
    // to write beats small. At the smallest size its writing took as long as the stored copy's.
    if (path.IsEmpty())
        return false;
    const std::vector<std::uint8_t> png
        = EncodePngData(thumbnail.GetWidth(), thumbnail.GetHeight(), thumbnail.GetBitsPerPixel(),
                        thumbnail.GetPixels(), {}, 0, 0, CZM_PngCompression::Fast);
    if (png.empty() || !CZM_SafeFileWriter::WriteWholeFile(path, png, FileSync::Skip))
        return false;
    thumbnailWidth_ = thumbnail.GetWidth();
    thumbnailHeight_ = thumbnail.GetHeight();
    thumbnailPath_ = path;
    ++changes_;
    return true;
}

std::optional<std::vector<std::uint8_t>> CZM_TalvoPatternFill::ReadImageBytes() const
{
    if (dataType_ != CZM_PatternDataType::Jpeg || storedPath_.IsEmpty())
        return std::nullopt;
    return storedPath_.ReadWholeFile();
}

bool CZM_TalvoPatternFill::LoadImageFromFile(const CZM_FilePath& path, CZM_Image& out,
                                             CZM_PatternDesignSource* designs, bool store)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    const std::string extension = LowerExtension(path);
    if (extension == "jpg" || extension == "jpeg") {
        if (!ReadPictureFile(path, out))
            return false;
        if (!store)
            return true;
        sourceKind_ = 1;
        const std::optional<std::vector<std::uint8_t>> bytes = path.ReadWholeFile();
        return bytes && StoreJpeg(*bytes, false);
    }
    if (extension == "talvopat") {
        // Without a source of the caller's own, the libraries' source opens the design file.
        if (designs == nullptr)
            designs = CZM_TalvoPatternRegistry::DefaultSource();
        if (!designs || !designs->LoadPatternDesignImage(path, out))
            return false;
        return !store || StorePng(out.EncodePng(), false);
    }
    if (!ReadPictureFile(path, out))
        return false;
    if (!store)
        return true;
    sourceKind_ = 2;
    return StorePng(out.EncodePng(), false);
}

bool CZM_TalvoPatternFill::LoadImage(CZM_Image& out, CZM_PatternDesignSource* designs)
{
    return LoadImageFromFile(thumbnailPath_, out, designs, false);
}

bool CZM_TalvoPatternFill::LoadStoredImage(CZM_Image& out) const
{
    if (storedPath_.IsEmpty() || !storedPath_.Exists())
        return false;
    const std::string extension = storedPath_.GetExtension(false);
    std::unique_ptr<CZM_Image> reader;
    if (extension == "jpg")
        reader = std::make_unique<CZM_ImageJpg>();
    else if (extension == "png")
        reader = std::make_unique<CZM_ImagePng>();
    else
        return false;
    if (!reader->LoadFile(storedPath_.GetFsPath()))
        return false;
    out.CopyFrom(*reader);
    return true;
}

bool CZM_TalvoPatternFill::ImportFile(const CZM_FilePath& path, CZM_PatternDesignSource* designs)
{
    if (!sourcePath_.IsEmpty() && path.IsSamePath(sourcePath_))
        return true;
    ++changes_;
    TakeNewImageNumbers();
    CZM_Image image;
    if (!LoadImageFromFile(path, image, designs, true) || !SaveThumbnail(image)) {
        sourcePath_ = importCopyPath_ = thumbnailPath_ = storedPath_ = CZM_FilePath();
        return false;
    }
    sourcePath_ = path;
    importCopyPath_ = path;
    imageWidth_ = image.GetWidth();
    imageHeight_ = image.GetHeight();
    imageResolutionX_ = std::max(1, image.GetXResolution());
    imageResolutionY_ = std::max(1, image.GetYResolution());
    RegisterFiles();
    return true;
}

// ---- Binary records

void CZM_TalvoPatternFill::WriteBinary(CZM_BitStream& stream) const
{
    stream.WriteUInt32(0);
    for (const double value : {originX_, originY_, width_, height_})
        stream.WriteFloat(static_cast<float>(value));
    stream.WriteUInt8(static_cast<std::uint8_t>(offsetType_));
    stream.WriteFloat(static_cast<float>(offset_));
    stream.WriteFloat(static_cast<float>(rotation_));
    stream.WriteFloat(static_cast<float>(skew_));
    stream.WriteUInt8(transformSync_ ? 1 : 0);
    stream.WriteUInt8(mirrorV_ ? 1 : 0);
    stream.WriteUInt8(mirrorH_ ? 1 : 0);

    CZM_Image stored;
    const bool hasImage = LoadStoredImage(stored);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (hasImage)
        bytes = storedPath_.ReadWholeFile();
    const bool withData = bytes && !bytes->empty();
    stream.WriteUInt16(withData ? static_cast<std::uint16_t>(std::min(stored.GetWidth(), 0xFFFF)) : 0);
    stream.WriteUInt16(withData ? static_cast<std::uint16_t>(std::min(stored.GetHeight(), 0xFFFF)) : 0);
    stream.WriteUInt8(withData ? static_cast<std::uint8_t>(dataType_) : 0);
    stream.WriteUInt32(withData ? static_cast<std::uint32_t>(bytes->size()) : 0);
    if (withData)
        stream.WriteBlock(bytes->data(), bytes->size());
}

bool CZM_TalvoPatternFill::ReadBinary(CZM_BitReader& reader)
{
    TakeNewImageNumbers();
    constexpr std::size_t kFixedSize = 4 + 4 * 4 + 1 + 4 + 2 * 4 + 3 + 2 * 2 + 1 + 4;
    if (reader.GetRemaining() < kFixedSize)
        return false;
    (void)reader.ReadUInt32();
    const auto finite = [](float value) { return std::isfinite(value) ? static_cast<double>(value) : 0.0; };
    originX_ = finite(reader.ReadFloat());
    originY_ = finite(reader.ReadFloat());
    width_ = finite(reader.ReadFloat());
    height_ = finite(reader.ReadFloat());
    const std::uint8_t offsetType = reader.ReadUInt8();
    offsetType_ = offsetType <= 2 ? static_cast<CZM_PatternOffset>(offsetType) : CZM_PatternOffset::None;
    offset_ = finite(reader.ReadFloat());
    rotation_ = finite(reader.ReadFloat());
    skew_ = finite(reader.ReadFloat());
    transformSync_ = reader.ReadUInt8() != 0;
    mirrorV_ = reader.ReadUInt8() != 0;
    mirrorH_ = reader.ReadUInt8() != 0;
    (void)reader.ReadUInt16();
    (void)reader.ReadUInt16();
    const std::uint8_t type = reader.ReadUInt8();
    sourceKind_ = type;
    const std::uint32_t length = reader.ReadUInt32();
    if (length > reader.GetRemaining())
        return false;
    const std::vector<std::uint8_t> bytes = reader.ReadBlock(length);
    if (type != 0 && !bytes.empty()) {
        if (type == 1) {
            CZM_ImageJpg jpeg;
            if (StoreJpeg(bytes, false) && jpeg.DecodeMemory(bytes))
                (void)SaveThumbnail(jpeg);
        } else {
            CZM_ImagePng png;
            if (StorePng(bytes, false) && png.DecodeMemory(bytes))
                (void)SaveThumbnail(png);
        }
    }
    RegisterFiles();
    return true;
}

// ---- Rendering

bool CZM_TalvoPatternFill::RenderTiles(CZM_DrawContext& context, const CZM_TalvoObject* owner,
                                       CZM_PatternRender flags)
{
    const auto has = [flags](CZM_PatternRender flag) {
        return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
    };
    double areaWidth = 1.0;
    double areaHeight = 1.0;
    double opacity = 1.0;
    if (owner) {
        areaWidth = owner->GetWidth();
        areaHeight = owner->GetHeight();
        (void)owner->GetFillAlpha(opacity);
        if (opacity != renderedOpacity_) {
            renderedOpacity_ = opacity;
            ++changes_;
        }
    }
    areaWidth = std::max(areaWidth, 0.1);
    areaHeight = std::max(areaHeight, 0.1);

    const CZM_PointD resolution = CZM_TalvoObject::GetRenderResolution();
    // A cell keeps its true size in pixels, fractions included, so the grid lands where the
    // placement puts it at every resolution. It is at least one pixel and at most the largest
    // surface: sizes from damaged files can neither divide by zero nor overflow.
    const double maxSide = CZM_DrawContext::kMaxSide;
    const double cellWidth = std::clamp(ToPixels(width_, resolution.x), 1.0, maxSide);
    const double cellHeight = std::clamp(ToPixels(height_, resolution.y), 1.0, maxSide);
    const bool turned = NormalisedDegrees(rotation_) != 0.0 || NormalisedDegrees(skew_) != 0.0;

    int width = CoveringPixels(ToPixels(areaWidth, resolution.x));
    int height = CoveringPixels(ToPixels(areaHeight, resolution.y));
    int padX = 0;
    int padY = 0;
    if (turned) {
        const double diagonal = std::hypot(static_cast<double>(width), static_cast<double>(height));
        padX = 2 * CoveringPixels((std::floor((diagonal - width) / cellWidth) + 1.0) * cellWidth);
        padY = 2 * CoveringPixels((std::floor((diagonal - height) / cellHeight) + 1.0) * cellHeight);
        width += padX;
        height += padY;
    }

    if (context.IsValid() && width > 0 && height > 0 && context.GetWidth() == width
        && context.GetHeight() == height) {
        if (!has(CZM_PatternRender::Repaint) && changes_ == 0)
            return true;
    } else if (!context.Create(width, height, CZM_SurfaceKind::Argb32)) {
        return false;
    }
    changes_ = 0;

    const double firstColumn = GridStart(ToPixels(originX_, resolution.x), cellWidth);
    const double firstRow = GridStart(ToPixels(originY_, resolution.y), cellHeight);

    CZM_Image picture;
    bool havePicture = false;
    if (has(CZM_PatternRender::FullImage)) {
        havePicture = LoadStoredImage(picture);
    } else if (!thumbnailPath_.IsEmpty() && thumbnailPath_.Exists()) {
        CZM_ImagePng thumbnail;
        havePicture = thumbnail.LoadFile(thumbnailPath_.GetFsPath());
        if (havePicture)
            picture.CopyFrom(thumbnail);
    }
    TileSet tiles(static_cast<int>(std::lround(cellWidth)), static_cast<int>(std::lround(cellHeight)));
    const double tileCount = (width / cellWidth + 2.0) * (height / cellHeight + 2.0);
    if (!havePicture || tileCount > static_cast<double>(kMaxTiles) || !tiles.Load(picture))
        return true;

    context.Save();
    if (turned) {
        context.Translate(-padX / 2.0, -padY / 2.0);
        context.Translate(width / 2.0, height / 2.0);
        context.Rotate(rotation_);
        cairo_matrix_t shear;
        cairo_matrix_init(&shear, 1.0, 0.0, skew_ * std::numbers::pi / 180.0, 1.0, 0.0, 0.0);
        cairo_transform(context.GetCairo(), &shear);
        context.Translate(-width / 2.0, -height / 2.0);
    }
    // Every other row (or column) moves by the offset; a move of more than a cell is its remainder.
    const bool byRow = offsetType_ == CZM_PatternOffset::Row;
    const double shift
        = std::fmod(ToPixels(offset_, byRow ? resolution.x : resolution.y), byRow ? cellWidth : cellHeight);
    const Grid grid {{firstColumn, firstRow, cellWidth, cellHeight}, offsetType_, shift, mirrorH_, mirrorV_};
    PaintGrid(context, tiles, grid, width, height, opacity);
    context.Restore();
    context.MarkDirty();
    return true;
}
