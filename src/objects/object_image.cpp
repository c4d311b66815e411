#include "objects/object_image.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/system/processors.h"

#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "foundation/files/linked_file_registry.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "foundation/images/image_file_bytes.h"
#include "foundation/images/jpeg_image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/png_image.h"
#include "foundation/images/shrinking_rows.h"
#include "geometry/math/plane_geometry.h"
#include "geometry/paths/path.h"
#include "objects/draw/draw_context.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

// Main thread only, like every object.
std::atomic<int> gNextSerial = 1;  // pictures may be made on an import's worker

constexpr std::uint32_t kStretchColor = 0xFF0000;

std::string LowerExtension(const CZM_FilePath& path)
{
    std::string extension = path.GetExtension(false);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

// The stored copy of a picture that came as pixels; pictures are mostly photographs, where run
// matching is as small as the hardest compression and many times faster.
std::vector<std::uint8_t> EncodeStoredPng(const CZM_Image& image)
{
    return EncodePngData(image, CZM_PngCompression::Runs);
}

// Full-resolution pictures kept for output while a CZM_OutputPictureScope lives, by stored file
// (a new picture always gets new file names) and whether drawn as a silhouette.
struct OutputPictures {
    std::mutex mutex;
    int scopes = 0;
    std::size_t bytes = 0;
    std::unordered_map<std::string, std::shared_ptr<CZM_DrawContext>> surfaces;
};

constexpr std::size_t kKeptOutputBytes = std::size_t {512} << 20;

OutputPictures& Kept()
{
    static OutputPictures kept;
    return kept;
}

cairo_matrix_t ToCairo(const CZM_Matrix& m)
{
    cairo_matrix_t out;
    cairo_matrix_init(&out, m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.m[2][0], m.m[2][1]);
    return out;
}

bool IsInvertible(const CZM_Matrix& m)
{
    const double det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    return std::isfinite(det) && std::abs(det) > 1e-12;
}

constexpr double kPixelSlack = 1e-6;

bool IsWhole(double value)
{
    return std::abs(value - std::round(value)) < kPixelSlack;
}

/// Whether a picture drawn through `m` (its pixels to the output's) puts each of its pixels on a
/// block of whole output pixels: a whole-number scale, quarter turns and flips only, and a
/// whole-pixel offset.
bool LandsOnWholePixels(const cairo_matrix_t& m)
{
    const auto isZero = [](double value) { return std::abs(value) < kPixelSlack; };
    const auto isWholeScale = [](double value) { return IsWhole(value) && std::abs(value) > 0.5; };
    const bool upright = isZero(m.xy) && isZero(m.yx) && isWholeScale(m.xx) && isWholeScale(m.yy);
    const bool turned = isZero(m.xx) && isZero(m.yy) && isWholeScale(m.xy) && isWholeScale(m.yx);
    return (upright || turned) && IsWhole(m.x0) && IsWhole(m.y0);
}

bool IsPngData(std::span<const std::uint8_t> bytes)
{
    static constexpr std::array<std::uint8_t, 8> kSignature {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() > kSignature.size()
        && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

void RemoveFile(const CZM_FilePath& path)
{
    if (path.IsEmpty())
        return;
    std::error_code ignored;
    std::filesystem::remove(path.GetFsPath(), ignored);
}

}  // namespace

CZM_TalvoObjectImage::CZM_TalvoObjectImage()
    : imageId_(RandomIntInRange(999999, 1))
    , imageSerial_(gNextSerial)
{
    SetKind(CZM_ObjectKind::Image);
    cutDrawType_ = CZM_CutDrawType::PrintCutPrint;
}

CZM_TalvoObjectImage::~CZM_TalvoObjectImage()
{
    ReleaseFiles();
}

int CZM_TalvoObjectImage::TakeNextSerial()
{
    return gNextSerial++;
}

CZM_FilePath CZM_TalvoObjectImage::GetWorkingImageFolder()
{
    return CZM_AppFolders::PictureFolder();
}

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImage::NewInstance() const
{
    return std::make_unique<CZM_TalvoObjectImage>();
}

// ---- Files

CZM_TalvoObjectImage::Files CZM_TalvoObjectImage::CurrentFiles() const
{
    return {sourcePath_,   displayPath_,   storedPath_, dataType_,
            displayWidth_, displayHeight_, imageId_,    imageSerial_};
}

void CZM_TalvoObjectImage::RestoreFiles(const Files& files)
{
    sourcePath_ = files.sourcePath;
    displayPath_ = files.displayPath;
    storedPath_ = files.storedPath;
    dataType_ = files.dataType;
    displayWidth_ = files.displayWidth;
    displayHeight_ = files.displayHeight;
    imageId_ = files.imageId;
    imageSerial_ = files.imageSerial;
}

void CZM_TalvoObjectImage::NewFileNames()
{
    imageId_ = RandomIntInRange(999999, 1);
    imageSerial_ = TakeNextSerial();
}

std::string CZM_TalvoObjectImage::FileName(std::string_view prefix, std::string_view suffix) const
{
    std::string name(prefix);
    name += std::to_string(imageSerial_);
    name += '_';
    name += std::to_string(imageId_);
    name += suffix;
    return name;
}

void CZM_TalvoObjectImage::RegisterFiles() const
{
    if (!storedPath_.IsEmpty())
        CZM_LinkedFileRegistry::AddObjectFile(storedPath_, displayPath_);
}

void CZM_TalvoObjectImage::ReleaseFiles() const
{
    if (!storedPath_.IsEmpty())
        CZM_LinkedFileRegistry::RemoveObjectFile(storedPath_);
}

void CZM_TalvoObjectImage::DeleteUnregistered(const Files& written, const Files& kept)
{
    // Only files under this attempt's fresh names are removed; the kept set may share nothing
    // with them, but a caller that reused a path is protected all the same.
    for (const CZM_FilePath* path : {&written.storedPath, &written.displayPath, &written.sourcePath}) {
        if (path->IsSamePath(kept.storedPath) || path->IsSamePath(kept.displayPath)
            || path->IsSamePath(kept.sourcePath))
            continue;
        RemoveFile(*path);
    }
}

CZM_FilePath CZM_TalvoObjectImage::StoredFilePath(std::string_view prefix, CZM_ImageDataType type) const
{
    const CZM_FilePath folder = GetWorkingImageFolder();
    CZM_FilePath path;
    if (folder.IsEmpty())
        return path;  // no folder of this copy's own: nothing is written
    std::error_code ignored;
    std::filesystem::create_directories(folder.GetFsPath(), ignored);
    path.SetToChild(FileName(prefix, type == CZM_ImageDataType::Jpeg ? ".jpg" : ".png"), folder);
    return path;
}

bool CZM_TalvoObjectImage::NotKept(int error)
{
    keepError_ = error != 0 ? error : EIO;
    return false;
}

bool CZM_TalvoObjectImage::Store(std::span<const std::uint8_t> bytes, bool withImportCopy,
                                 CZM_ImageDataType type)
{
    keepError_ = 0;
    if (bytes.empty())
        return false;
    // Without a folder of its own the last file error is the folder's. The copies are working
    // files: the recovery set and a saved project hold the picture's bytes themselves.
    CZM_FilePath stored = StoredFilePath("img_", type);
    if (stored.IsEmpty() || !CZM_SafeFileWriter::WriteWholeFile(stored, bytes, FileSync::Skip))
        return NotKept(GetLastFileError());
    storedPath_ = stored;
    if (withImportCopy) {
        CZM_FilePath copy = StoredFilePath("img_import_", type);
        if (copy.IsEmpty() || !CZM_SafeFileWriter::WriteWholeFile(copy, bytes, FileSync::Skip))
            return NotKept(GetLastFileError());
        sourcePath_ = copy;
    }
    dataType_ = type;
    return true;
}

bool CZM_TalvoObjectImage::DecodeAndStore(const CZM_FilePath& path, std::span<const std::uint8_t> bytes,
                                          CZM_ImageDataType type, CZM_Image& out, CZM_RowsBeside* beside)
{
    // The stored copy is the file's own bytes, not the decoded pixels: it is written on a second
    // thread while they are decoded. Only the path is made here; the object takes it once both
    // are done.
    keepError_ = 0;
    CZM_FilePath stored = StoredFilePath("img_", type);
    bool written = false;
    // The writer's file error is its own thread's; without a folder it is the folder's, here.
    int writeError = stored.IsEmpty() ? GetLastFileError() : 0;
    const auto write = [&stored, bytes, &written, &writeError] {
        written = !bytes.empty() && !stored.IsEmpty()
            && CZM_SafeFileWriter::WriteWholeFile(stored, bytes, FileSync::Skip);
        if (!written && !stored.IsEmpty())
            writeError = GetLastFileError();
    };
    std::optional<std::jthread> writer;
    try {
        if (marlo::UsableProcessors() > 1)
            writer.emplace(write);
        else
            write();  // one processor: one after the other
    } catch (const std::system_error&) {
        write();  // no thread to be had: one after the other
    }
    const bool decoded = ReadPictureFile(path.GetFsPath(), bytes, out, beside);
    writer.reset();
    if (!decoded || !written) {
        if (written)
            RemoveFile(stored);
        return decoded && !bytes.empty() ? NotKept(writeError) : false;
    }
    storedPath_ = std::move(stored);
    dataType_ = type;
    return true;
}

bool CZM_TalvoObjectImage::StoreJpeg(std::span<const std::uint8_t> bytes, bool withImportCopy)
{
    return Store(bytes, withImportCopy, CZM_ImageDataType::Jpeg);
}

bool CZM_TalvoObjectImage::StorePng(std::span<const std::uint8_t> bytes, bool withImportCopy)
{
    return Store(bytes, withImportCopy, CZM_ImageDataType::Png);
}

bool CZM_TalvoObjectImage::SaveThumbnail(const CZM_Image& image, CZM_ShrinkingRows* ahead)
{
    CZM_Image shrunk;
    return WriteDisplayCopy(image, ahead, shrunk) != nullptr;
}

const CZM_Image* CZM_TalvoObjectImage::WriteDisplayCopy(const CZM_Image& image, CZM_ShrinkingRows* ahead,
                                                        CZM_Image& shrunk)
{
    // A large picture is shown through a copy shrunk from it; a smaller one is written as it is.
    // A picture read without its pixels has its copy made from its rows, or none.
    const bool whole = image.HasData();
    const bool shrink = !whole || image.ExceedsInches(displayLimit_);
    const bool made = ahead && (whole ? ahead->TakeCopyOf(image, shrunk) : ahead->TakeCopy(shrunk));
    if (shrink && !made && (!whole || !image.CopyShrunkToInches(displayLimit_, displayResolution_, shrunk)))
        return nullptr;
    const CZM_Image& display = shrink ? shrunk : image;
    const CZM_FilePath folder = GetWorkingImageFolder();
    if (folder.IsEmpty()) {
        (void)NotKept(GetLastFileError());
        return nullptr;
    }
    std::error_code ignored;
    std::filesystem::create_directories(folder.GetFsPath(), ignored);
    CZM_FilePath path;
    path.SetToChild(FileName("img_", "_th.png"), folder);
    // The display copy only shows the stored picture on the page: quick to write beats small.
    const std::vector<std::uint8_t> png
        = EncodePngData(display.GetWidth(), display.GetHeight(), display.GetBitsPerPixel(),
                        display.GetPixels(), {}, 0, 0, CZM_PngCompression::Fast);
    if (png.empty() || !CZM_SafeFileWriter::WriteWholeFile(path, png, FileSync::Skip)) {
        // A failure of the write itself is the writer's last one, for this very file.
        const CZM_FileWriteFailure& failure = CZM_SafeFileWriter::LastFailure();
        if (failure.target == path.GetFsPath() && failure.error != 0)
            (void)NotKept(failure.error);
        return nullptr;
    }
    displayWidth_ = display.GetWidth();
    displayHeight_ = display.GetHeight();
    displayPath_ = path;
    return &display;
}

bool CZM_TalvoObjectImage::LoadImageFile(const CZM_FilePath& path, CZM_Image& out, bool store,
                                         CZM_RowsBeside* beside)
{
    if (path.IsEmpty() || !path.Exists())
        return false;
    // A JPEG or PNG is stored as the user's file holds it; only another kind of picture is
    // encoded, once. The source path names the user's file, so no import copy is written. Its
    // bytes are read once, for the decoder and the stored copy.
    const std::string extension = LowerExtension(path);
    const bool jpeg = extension == "jpg" || extension == "jpeg";
    if (store && (jpeg || extension == "png")) {
        const std::optional<std::vector<std::uint8_t>> bytes
            = marlo::images::ReadImageFileBytes(path.GetFsPath());
        if (!bytes)
            return false;
        if (jpeg || IsPngData(*bytes))
            return DecodeAndStore(path, *bytes, jpeg ? CZM_ImageDataType::Jpeg : CZM_ImageDataType::Png, out,
                                  beside);
        if (!ReadPictureFile(path.GetFsPath(), *bytes, out))
            return false;
    } else if (!ReadPictureFile(path, out)) {
        return false;
    } else if (!store) {
        return true;
    }
    const std::vector<std::uint8_t> png = EncodeStoredPng(out);
    return StorePng(png, false);
}

bool CZM_TalvoObjectImage::LoadStoredImage(CZM_Image& out) const
{
    if (storedPath_.IsEmpty() || !storedPath_.Exists())
        return false;
    const std::string extension = storedPath_.GetExtension(false);
    // A stored PNG may be the user's own file: it is read as an import reads it (32 bits, clear
    // pixels white, a background colour keyed out), which is what the stored picture holds.
    if (extension == "png")
        return ReadPictureFile(storedPath_.GetFsPath(), out);
    std::unique_ptr<CZM_Image> reader;
    if (extension == "jpg")
        reader = std::make_unique<CZM_ImageJpg>();
    else
        return false;
    if (!reader->LoadFile(storedPath_))
        return false;
    out.CopyFrom(*reader);
    return true;
}

bool CZM_TalvoObjectImage::AdoptStoredFiles(const CZM_FilePath& stored, CZM_ImageDataType type,
                                            const CZM_FilePath& display, double pixelWidth,
                                            double pixelHeight, int resolutionX, int resolutionY)
{
    if (stored.IsEmpty() || !stored.Exists() || pixelWidth < 1.0 || pixelHeight < 1.0 || resolutionX < 1
        || resolutionY < 1)
        return false;
    ReleaseFiles();
    storedPath_ = stored;
    dataType_ = type;
    displayPath_ = display;
    pixelWidth_ = pixelWidth;
    pixelHeight_ = pixelHeight;
    resolutionX_ = resolutionX;
    resolutionY_ = resolutionY;
    ++surfaceChanges_;
    RegisterFiles();
    return true;
}

void CZM_TalvoObjectImage::SetPixelSize(double width, double height)
{
    pixelWidth_ = std::max(1.0, width);
    pixelHeight_ = std::max(1.0, height);
}

void CZM_TalvoObjectImage::SetResolution(int x, int y)
{
    resolutionX_ = std::max(1, x);
    resolutionY_ = std::max(1, y);
}

// ---- Taking a picture

bool CZM_TalvoObjectImage::ImportFile(const CZM_FilePath& path, bool keepPixels)
{
    // The old picture stays until the new one is read and written: a failed import loses nothing.
    keepError_ = 0;
    const Files old = CurrentFiles();
    NewFileNames();
    CZM_Image image;
    // The display copy is filtered across from the rows as they are decoded. Where it is made from
    // them, nothing here needs the pixels: the stored copy is the file's own bytes, and the outline
    // of an opaque picture is its frame.
    CZM_ShrinkingRows shrinking(displayLimit_, displayResolution_);
    shrinking.SetNeedsNoPicture(true);
    const bool stored = LoadImageFile(path, image, true, &shrinking);
    // Read without its pixels, the picture is the one the rows came from.
    const bool rowsOnly = stored && !image.HasData();
    const auto [rowsWidth, rowsHeight] = shrinking.PictureSize();
    const int width = rowsOnly ? rowsWidth : image.GetWidth();
    const int height = rowsOnly ? rowsHeight : image.GetHeight();
    const int resolutionX = image.GetXResolution();
    const int resolutionY = image.GetYResolution();
    if (!stored || !SaveThumbnail(image, &shrinking)) {
        DeleteUnregistered(CurrentFiles(), old);
        RestoreFiles(old);
        return false;
    }
    const Files fresh = CurrentFiles();
    RestoreFiles(old);
    ReleaseFiles();
    RestoreFiles(fresh);
    ++surfaceChanges_;

    const std::string fileName = path.GetFileName(false);
    SetName(fileName);
    SetLibraryName(fileName);
    pixelWidth_ = width;
    pixelHeight_ = height;
    resolutionX_ = resolutionX;
    resolutionY_ = resolutionY;
    sourcePath_ = path;
    SetRectangleOutline();
    Scale(kUnitsPerInch / resolutionX_, kUnitsPerInch / resolutionY_, CZM_TransformFlags::Store);
    RefreshGeometry(CZM_TransformFlags::None);
    RegisterFiles();
    // A stored PNG reads back as exactly the pixels it was written from or stored as; a JPEG is
    // read back through another reader, so its pixels are not kept.
    importedPixels_.reset();
    importedOpaque_ = false;
    if (keepPixels && dataType_ == CZM_ImageDataType::Png) {
        if (rowsOnly)
            importedOpaque_ = !image.HasAlpha();
        else
            importedPixels_ = std::make_unique<CZM_Image>(std::move(image));
    }
    return true;
}

std::unique_ptr<CZM_Image> CZM_TalvoObjectImage::TakeImportedPixels()
{
    return std::move(importedPixels_);
}

bool CZM_TalvoObjectImage::SetImage(const CZM_Image& image, CZM_SetImageFlags flags)
{
    if (!image.HasData())
        return false;
    // New names: clones and undo snapshots may still show the files of the old picture.
    const Files old = CurrentFiles();
    NewFileNames();
    auto fail = [&] {
        DeleteUnregistered(CurrentFiles(), old);
        RestoreFiles(old);
        return false;
    };
    std::shared_ptr<CZM_DrawContext> fullSurface;
    // The display copy's pixels as written, which the surface is drawn from: reading them back
    // from the file would hold them twice beside the picture and the surface.
    CZM_Image shrunk;
    const CZM_Image* display = nullptr;
    if (Has(flags, CZM_SetImageFlags::Store)) {
        const std::vector<std::uint8_t> png = EncodeStoredPng(image);
        if (!StorePng(png, true))
            return fail();
    }
    if (Has(flags, CZM_SetImageFlags::FullSurface)) {
        fullSurface = std::make_shared<CZM_DrawContext>();
        if (!fullSurface->Create(image.GetWidth(), image.GetHeight(), CZM_SurfaceKind::Argb32)
            || !fullSurface->DrawImage(image, 0, 0, false))
            return fail();
        fullSurface->MarkDirty();
        displayWidth_ = image.GetWidth();
        displayHeight_ = image.GetHeight();
    } else {
        display = WriteDisplayCopy(image, nullptr, shrunk);
        if (!display)
            return fail();
    }
    const Files fresh = CurrentFiles();
    RestoreFiles(old);
    ReleaseFiles();
    RestoreFiles(fresh);

    pixelWidth_ = image.GetWidth();
    pixelHeight_ = image.GetHeight();
    resolutionX_ = std::max(1, image.GetXResolution());
    resolutionY_ = std::max(1, image.GetYResolution());
    if (fullSurface) {
        surface_ = std::move(fullSurface);
        surfaceChanges_ = 0;
    } else if (ShowDisplayCopy(*display)) {
        surfaceChanges_ = 0;
    } else {
        ++surfaceChanges_;
    }
    SetRectangleOutline();
    RefreshGeometry(CZM_TransformFlags::None);
    UpdateSurface();
    RegisterFiles();
    // A new picture is an edit: the command's undo step and the layer thumbnail must see it.
    SetModified();
    return true;
}

bool CZM_TalvoObjectImage::CropToArea(const CZM_Bounds& area)
{
    // The area's corners in the picture's own pixels, widened to whole ones and kept within it.
    CZM_Matrix toPixels;
    if (!CZM_Matrix::InvertAffine(imageMatrix_, toPixels))
        return false;
    CZM_Bounds pixels = CZM_Bounds::At(toPixels.Map({area.left, area.top}));
    for (const CZM_PointD corner : {CZM_PointD {area.right, area.top}, CZM_PointD {area.right, area.bottom},
                                    CZM_PointD {area.left, area.bottom}})
        pixels.Unite(CZM_Bounds::At(toPixels.Map(corner)));
    CZM_Image whole;
    if (!LoadStoredImage(whole))
        return false;
    const int left = std::clamp(static_cast<int>(std::floor(pixels.left + kPixelSlack)), 0, whole.GetWidth());
    const int top = std::clamp(static_cast<int>(std::floor(pixels.top + kPixelSlack)), 0, whole.GetHeight());
    const int right
        = std::clamp(static_cast<int>(std::ceil(pixels.right - kPixelSlack)), 0, whole.GetWidth());
    const int bottom
        = std::clamp(static_cast<int>(std::ceil(pixels.bottom - kPixelSlack)), 0, whole.GetHeight());
    const bool keepsAll = left == 0 && top == 0 && right == whole.GetWidth() && bottom == whole.GetHeight();
    if (right <= left || bottom <= top || keepsAll)
        return false;
    CZM_Image kept;
    if (!kept.Create(right - left, bottom - top, whole.GetBitsPerPixel()))
        return false;
    kept.SetHasAlpha(whole.HasAlpha());
    kept.SetPalette(whole.GetPalette());
    const std::size_t rowBytes = static_cast<std::size_t>(kept.GetRowBytes());
    const std::size_t skip
        = static_cast<std::size_t>(left) * static_cast<std::size_t>(whole.GetBytesPerPixel());
    for (int row = 0; row < kept.GetHeight(); ++row) {
        const std::size_t from
            = static_cast<std::size_t>(top + row) * static_cast<std::size_t>(whole.GetRowBytes());
        std::copy_n(whole.GetPixels().subspan(from + skip, rowBytes).begin(), rowBytes,
                    kept.GetPixels().subspan(static_cast<std::size_t>(row) * rowBytes, rowBytes).begin());
    }
    // The kept pixels stay where they were drawn: the picture's pixel (0, 0) is the old (left, top).
    kept.SetResolution(resolutionX_, resolutionY_);
    const CZM_Matrix placed = CZM_Matrix::Product(CZM_Matrix::Translation(left, top), imageMatrix_);
    if (!SetImage(kept, CZM_SetImageFlags::Store))
        return false;
    SetMatrices(placed);
    return true;
}

void CZM_TalvoObjectImage::UpdateSurface()
{
    const bool empty = !surface_ || surface_->GetWidth() == 0 || surface_->GetHeight() == 0;
    if (surfaceChanges_ > 0 || empty) {
        CZM_Image display;
        if (LoadImageFile(displayPath_, display, false))
            (void)ShowDisplayCopy(display);
    }
    surfaceChanges_ = 0;
}

bool CZM_TalvoObjectImage::ShowDisplayCopy(const CZM_Image& display)
{
    auto surface = std::make_shared<CZM_DrawContext>();
    if (!surface->Create(display.GetWidth(), display.GetHeight(), CZM_SurfaceKind::Argb32)
        || !surface->DrawImage(display, 0, 0, false))
        return false;
    surface->MarkDirty();
    surface_ = std::move(surface);
    displayWidth_ = display.GetWidth();
    displayHeight_ = display.GetHeight();
    return true;
}

// ---- Geometry

void CZM_TalvoObjectImage::SetRectangleOutline()
{
    // The containers last united the boxes the picture had before its outline was cleared.
    const CZM_Bounds hull = hullBox_;
    const CZM_Bounds tight = tightBox_;
    ClearPaths();
    auto path = std::make_unique<CZM_TalvoPath>();
    path->StartAt(0.0, 0.0);
    path->LineTo(pixelWidth_, 0.0);
    path->LineTo(pixelWidth_, pixelHeight_);
    path->LineTo(0.0, pixelHeight_);
    path->Close();
    paths_.AddPath(std::move(path));
    RefreshGeometry(CZM_TransformFlags::NoPropagate);
    UniteAncestorBoxes(&hull, &tight);
}

void CZM_TalvoObjectImage::SetMatrices(const CZM_Matrix& m)
{
    matrix_ = m;
    imageMatrix_ = m;
    RefreshGeometry(CZM_TransformFlags::None);
}

void CZM_TalvoObjectImage::Transform(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    if (!CZM_Matrix::IsIdentity(t))
        SetModified();
    const CZM_Matrix p = CZM_Matrix::Product(matrix_, t);
    if (Has(flags, CZM_TransformFlags::Store))
        matrix_ = p;
    imageMatrix_ = p;
    // Given the boxes before, the containers grow by the new ones where the picture still reaches
    // each side it reached, instead of uniting all their children again (a page of 100,000).
    const CZM_Bounds hull = hullBox_;
    const CZM_Bounds tight = tightBox_;
    MapOutlineFromOriginals(p);
    TakeBoxesFromOutline();
    if (!Has(flags, CZM_TransformFlags::NoPropagate))
        UniteAncestorBoxes(&hull, &tight);
}

void CZM_TalvoObjectImage::ApplyMatrix(const CZM_Matrix& t, CZM_TransformFlags flags)
{
    // The picture's pixels cannot be baked into its outline: the matrix always composes.
    if (!CZM_Matrix::IsIdentity(t))
        SetModified();
    matrix_ = CZM_Matrix::Product(matrix_, t);
    imageMatrix_ = matrix_;
    const CZM_Bounds hull = hullBox_;
    const CZM_Bounds tight = tightBox_;
    MapOutlineFromOriginals(matrix_);
    TakeBoxesFromOutline();
    if (!Has(flags, CZM_TransformFlags::NoPropagate))
        UniteAncestorBoxes(&hull, &tight);
}

void CZM_TalvoObjectImage::CommitTransformParts(const CZM_Matrix& p, CZM_TransformFlags)
{
    Transform(p, CZM_TransformFlags::MatrixOnly);
}

void CZM_TalvoObjectImage::RebaseCoordinates(double dx, double dy, double height, bool flip)
{
    const double left = GetLeft() - dx / kUnitsPerInch;
    const double top
        = flip ? (height - dy) / kUnitsPerInch + GetTop() - GetHeight() : GetTop() - dy / kUnitsPerInch;
    SetPosition(left, top);
}

CZM_QueryAnswer CZM_TalvoObjectImage::GetCutDrawType(CZM_CutDrawType& out) const
{
    out = CZM_CutDrawType::PrintCutPrint;
    return CZM_QueryAnswer::Same;
}

void CZM_TalvoObjectImage::SetCutDrawType(CZM_CutDrawType)
{
    cutDrawType_ = CZM_CutDrawType::PrintCutPrint;
}

bool CZM_TalvoObjectImage::SetWeld(bool)
{
    weld_ = false;
    return false;
}

// ---- Copies

std::unique_ptr<CZM_TalvoObject> CZM_TalvoObjectImage::Clone(CZM_CloneFlags what,
                                                             CZM_PropertyFlags properties) const
{
    auto clone = std::make_unique<CZM_TalvoObjectImage>();
    if (Has(what, CZM_CloneFlags::KeepId))
        clone->AdoptId(GetId());
    if (Has(what, CZM_CloneFlags::Geometry)) {
        clone->paths_.AppendCopies(&paths_, CZM_PathCopy::Plain);
        clone->matrix_ = matrix_;
        clone->imageMatrix_ = imageMatrix_;
        clone->hullBox_ = hullBox_;
        clone->tightBox_ = tightBox_;
    }
    CopyPropertiesTo(*clone, properties);
    clone->dataType_ = dataType_;
    clone->displayWidth_ = displayWidth_;
    clone->displayHeight_ = displayHeight_;
    clone->pixelWidth_ = pixelWidth_;
    clone->pixelHeight_ = pixelHeight_;
    clone->resolutionX_ = resolutionX_;
    clone->resolutionY_ = resolutionY_;
    clone->SetLibraryName(GetLibraryName());
    clone->SetName(GetName());
    clone->sourcePath_ = sourcePath_;
    clone->displayPath_ = displayPath_;
    clone->storedPath_ = storedPath_;
    clone->imageId_ = imageId_;
    clone->imageSerial_ = imageSerial_;
    // The clone shows the same display copy: share the decoded pixels instead of reading it again.
    clone->surface_ = surface_;
    clone->surfaceChanges_ = surface_ ? surfaceChanges_ : 1;
    clone->RefreshGeometry(CZM_TransformFlags::None);
    clone->RegisterFiles();
    return clone;
}

// ---- Painting

CZM_OutputPictureScope::CZM_OutputPictureScope()
{
    OutputPictures& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    ++kept.scopes;
}

CZM_OutputPictureScope::~CZM_OutputPictureScope()
{
    OutputPictures& kept = Kept();
    const std::lock_guard lock(kept.mutex);
    if (--kept.scopes == 0) {
        kept.surfaces.clear();
        kept.bytes = 0;
    }
}

std::shared_ptr<CZM_DrawContext> CZM_TalvoObjectImage::OutputSurface(bool silhouette)
{
    OutputPictures& kept = Kept();
    const std::string key = storedPath_.GetFsPath().string() + (silhouette ? "|silhouette" : "");
    {
        const std::lock_guard lock(kept.mutex);
        if (const auto found = kept.surfaces.find(key); found != kept.surfaces.end())
            return found->second;
    }
    CZM_Image full;
    if (!LoadImageFile(storedPath_, full, false))
        return nullptr;
    if (silhouette) {
        std::span<std::uint8_t> pixels = full.GetPixels();
        for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
            pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
    }
    auto surface = std::make_shared<CZM_DrawContext>();
    if (!surface->Create(full.GetWidth(), full.GetHeight(), CZM_SurfaceKind::Argb32)
        || !surface->DrawImage(full, 0, 0, false))
        return nullptr;
    surface->MarkDirty();
    const std::lock_guard lock(kept.mutex);
    if (kept.scopes > 0) {
        const std::size_t bytes = static_cast<std::size_t>(surface->GetStride()) * surface->GetHeight();
        if (kept.bytes + bytes > kKeptOutputBytes) {
            kept.surfaces.clear();
            kept.bytes = 0;
        }
        kept.surfaces.emplace(key, surface);
        kept.bytes += bytes;
    }
    return surface;
}

void CZM_TalvoObjectImage::PaintPixels(CZM_DrawContext& context, CZM_DrawFlags flags, bool silhouette)
{
    cairo_t* cr = context.GetCairo();
    if (!cr || !IsInvertible(imageMatrix_))
        return;
    double alpha = 1.0;
    if (GetFillAlpha(alpha) != CZM_QueryAnswer::Same)
        alpha = 1.0;
    alpha = std::clamp(alpha, 0.0, 1.0);

    context.Save();
    const cairo_matrix_t m = ToCairo(imageMatrix_);
    cairo_transform(cr, &m);
    // A picture outside what may be painted (a band of the page, say) is not read at all.
    double clipLeft = 0.0;
    double clipTop = 0.0;
    double clipRight = 0.0;
    double clipBottom = 0.0;
    cairo_clip_extents(cr, &clipLeft, &clipTop, &clipRight, &clipBottom);
    if (clipRight <= 0.0 || clipBottom <= 0.0 || clipLeft >= pixelWidth_ || clipTop >= pixelHeight_) {
        context.Restore();
        return;
    }
    std::shared_ptr<CZM_DrawContext> source;
    double sx = 1.0;
    double sy = 1.0;
    if (HasAny(flags, CZM_DrawFlags::Output)) {
        source = OutputSurface(silhouette);
        if (source) {
            sx = pixelWidth_ / source->GetWidth();
            sy = pixelHeight_ / source->GetHeight();
        }
    } else {
        UpdateSurface();
        source = surface_;
        sx = pixelWidth_ / std::max(1, displayWidth_);
        sy = pixelHeight_ / std::max(1, displayHeight_);
    }
    if (!source || !source->IsValid()) {
        context.Restore();
        return;
    }
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, cairo_get_target(source->GetCairo()), 0.0, 0.0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    cairo_matrix_t toDevice;
    cairo_get_matrix(cr, &toDevice);
    if (LandsOnWholePixels(toDevice)) {
        // Every source pixel covers whole output pixels: each takes its own colour, unblended.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
    } else {
        // Resampled, the border pixels keep their colour up to the picture's edge instead of
        // fading into what lies outside; the clip keeps them within it.
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        cairo_rectangle(cr, 0.0, 0.0, source->GetWidth(), source->GetHeight());
        cairo_clip(cr);
    }
    if (alpha != 1.0)
        cairo_paint_with_alpha(cr, alpha);
    else
        cairo_paint(cr);
    context.Restore();
}

void CZM_TalvoObjectImage::Draw(CZM_DrawContext& context, CZM_DrawFlags flags, std::uint32_t a,
                                std::uint32_t b)
{
    if ((HasAny(flags, CZM_DrawFlags::SelectedOnly) && !IsSelected())
        || (HasAny(flags, CZM_DrawFlags::UnselectedOnly) && IsSelected()))
        return;
    if (!HasAny(flags, CZM_DrawFlags::DrawHidden) && !IsVisible())
        return;
    if (HasAny(flags, CZM_DrawFlags::Highlight | CZM_DrawFlags::GreyWhenUnstroked)) {
        CZM_TalvoObject::Draw(context, Without(flags, CZM_DrawFlags::Fill), a, b);
        return;
    }
    PaintPixels(context, flags, false);
}

void CZM_TalvoObjectImage::DrawImage(CZM_DrawContext& context, CZM_DrawFlags flags)
{
    if ((HasAny(flags, CZM_DrawFlags::SelectedOnly) && !IsSelected())
        || (HasAny(flags, CZM_DrawFlags::UnselectedOnly) && IsSelected()))
        return;
    if (!HasAny(flags, CZM_DrawFlags::DrawHidden) && !IsVisible())
        return;
    PaintPixels(context, flags, HasAny(flags, CZM_DrawFlags::Output));
}

void CZM_TalvoObjectImage::DrawStretchedInRect(CZM_DrawContext& context, const ZM_ImageRect& rect,
                                               std::uint32_t, std::uint32_t, CZM_DrawFlags)
{
    const CZM_Bounds& box = GetTightBox();
    const double w = box.Width();
    const double h = box.Height();
    if (w <= 0.0 || h <= 0.0 || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    double fitW = rect.Width();
    double fitH = h / w * fitW;
    if (fitH > rect.Height()) {
        fitH = rect.Height();
        fitW = w / h * fitH;
    }
    const double sx = fitW / w;
    const double sy = fitH / h;
    context.Save();
    context.Translate(rect.left + (rect.Width() - fitW) / 2.0 - box.left * sx,
                      rect.top + (rect.Height() - fitH) / 2.0 - box.top * sy);
    context.Scale(sx, sy);
    Draw(context, CZM_DrawFlags::Fill, kStretchColor, kStretchColor);
    context.Restore();
}
