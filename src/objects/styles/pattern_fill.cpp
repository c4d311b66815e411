#include "objects/styles/pattern_fill.h"

#include "foundation/binary/bit_reader.h"
#include "foundation/binary/bit_stream.h"
#include "foundation/files/app_folders.h"
#include "foundation/files/linked_file_registry.h"
#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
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
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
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

/// Pixels of a length in inches at a resolution, truncated as the grid is laid.
int ToPixels(double inches, double resolution)
{
    const double pixels = inches * resolution;
    if (!std::isfinite(pixels))
        return 0;
    return static_cast<int>(std::clamp(pixels, -1.0e9, 1.0e9));
}

/// The first column (or row) of the grid: the origin moved back by whole tiles until the grid
/// starts at or before the area's edge.
int GridStart(int origin, int tile)
{
    int start = origin % tile;
    if (start < 0)
        start += tile;
    return start == 0 ? 0 : start - tile;
}

/// The tile and its mirrored copies, made when first needed.
class TileSet {
public:
    explicit TileSet(int width, int height)
        : width_(width)
        , height_(height)
    { }

    [[nodiscard]] bool Load(const CZM_Image& picture)
    {
        CZM_Image tile;
        tile.CopyFrom(picture);
        if (!tile.Resize(width_, height_, false))
            return false;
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

private:
    int width_;
    int height_;
    std::array<std::unique_ptr<CZM_DrawContext>, 4> variants_;
};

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
    const CZM_FilePath folder = CZM_AppFolders::GetOrCreate(0).GetFolder(CZM_AppFolders::Folder::Assets);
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
    CZM_FilePath stored = AssetFile("pat_", suffix);
    if (!stored.WriteWholeFile(bytes, true))
        return false;
    if (!stored.IsSamePath(storedPath_))
        ReleaseFiles();
    storedPath_ = stored;
    if (importCopy) {
        CZM_FilePath copy = AssetFile("pat_import_", suffix);
        if (!copy.WriteWholeFile(bytes, true))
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
    const CZM_FilePath path = AssetFile("pat_", "_th.png");
    if (!thumbnail.SavePng(path.GetFsPath()))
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
    // A tile is at least one pixel and at most the largest surface: sizes from damaged files
    // can neither divide by zero nor overflow.
    const int tileWidth = std::clamp(ToPixels(width_, resolution.x), 1, CZM_DrawContext::kMaxSide);
    const int tileHeight = std::clamp(ToPixels(height_, resolution.y), 1, CZM_DrawContext::kMaxSide);
    const bool turned = NormalisedDegrees(rotation_) != 0.0 || NormalisedDegrees(skew_) != 0.0;

    int width = ToPixels(areaWidth, resolution.x);
    int height = ToPixels(areaHeight, resolution.y);
    int padX = 0;
    int padY = 0;
    if (turned) {
        const int diagonal
            = static_cast<int>(std::sqrt(static_cast<float>(width) * static_cast<float>(width)
                                         + static_cast<float>(height) * static_cast<float>(height)));
        padX = 2 * (((diagonal - width) / tileWidth + 1) * tileWidth);
        padY = 2 * (((diagonal - height) / tileHeight + 1) * tileHeight);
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

    const int firstColumn = GridStart(ToPixels(originX_, resolution.x), tileWidth);
    const int firstRow = GridStart(ToPixels(originY_, resolution.y), tileHeight);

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
    TileSet tiles(tileWidth, tileHeight);
    const long long tileCount
        = (static_cast<long long>(width) / tileWidth + 2) * (static_cast<long long>(height) / tileHeight + 2);
    if (!havePicture || tileCount > kMaxTiles || !tiles.Load(picture))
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
    const auto paintTile = [&](int x, int y, bool flipH, bool flipV) {
        const CZM_DrawContext* tile = tiles.Get(flipH, flipV);
        if (!tile)
            return;
        context.Save();
        context.Translate(x, y);
        if (opacity != 1.0)
            tile->PaintOntoWithAlpha(0, 0, context, opacity);
        else
            tile->PaintOnto(0, 0, context);
        context.Restore();
    };
    // A shift of more than one tile is the same as its remainder.
    const auto reduceShift = [](int shift, int tile) {
        while (shift > tile)
            shift -= tile;
        return shift < -tile ? shift % tile : shift;
    };

    switch (offsetType_) {
    case CZM_PatternOffset::Column: {
        const int shift = reduceShift(ToPixels(offset_, resolution.x), tileHeight);
        int column = 0;
        for (int x = firstColumn; x < width; x += tileWidth, ++column) {
            const bool odd = column % 2 == 1;
            int row = 0;
            for (int y = odd ? firstRow + shift - tileHeight : firstRow; y < height; y += tileHeight, ++row)
                paintTile(x, y, mirrorH_ && odd, mirrorV_ && row % 2 == 1);
        }
        break;
    }
    case CZM_PatternOffset::Row: {
        const int shift = reduceShift(ToPixels(offset_, resolution.y), tileWidth);
        int row = 0;
        for (int y = firstRow; y < height; y += tileHeight, ++row) {
            const bool odd = row % 2 == 1;
            int column = 0;
            for (int x = odd ? firstColumn + shift - tileWidth : firstColumn; x < width;
                 x += tileWidth, ++column)
                paintTile(x, y, mirrorH_ && column % 2 == 1, mirrorV_ && odd);
        }
        break;
    }
    case CZM_PatternOffset::None:
    default: {
        int row = 0;
        for (int y = firstRow; y < height; y += tileHeight, ++row) {
            int column = 0;
            for (int x = firstColumn; x < width; x += tileWidth, ++column)
                paintTile(x, y, mirrorH_ && column % 2 == 1, mirrorV_ && row % 2 == 1);
        }
        break;
    }
    }
    context.Restore();
    context.MarkDirty();
    return true;
}
