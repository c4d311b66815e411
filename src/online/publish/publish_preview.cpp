// Drawing the generated previews and preparing preview pictures for display.
#include "online/publish/publish_preview.h"

#include "foundation/files/file_path.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer.h"
#include "foundation/images/media_importer_registry.h"
#include "imaging/filters/brightness_filter.h"
#include "objects/draw/draw_context.h"
#include "objects/object.h"
#include "objects/text/font.h"
#include "objects/text/object_glyph.h"
#include "online/publish/publish_item.h"
#include "online/publish/publish_set.h"

#include <cmath>
#include <string_view>
#include <system_error>

namespace {

constexpr std::uint32_t kWhite = 0x00FFFFFF;
// Sixteen characters fill a grid of four by four when the font has them all.
constexpr std::string_view kFontSample = "abcdefABCDEF1234";
constexpr std::string_view kPlayButton = "publish/videoplaybutton.png";
constexpr CZM_DrawFlags kPreviewDraw = CZM_DrawFlags::Stroke | CZM_DrawFlags::Fill | CZM_DrawFlags::Contents;

/// The cells of a square grid for n pictures, row by row, with the integer edges of the
/// collection layout: each edge moves on by the cell size and is truncated.
class GridCells {
public:
    // Takes the smallest square grid that holds the count: 5 pictures need 3 columns, since the
    // root 2.24 is rounded up. The count must be above zero, or the cell size would be divided by
    // 0 columns; both users test for that first.
    explicit GridCells(int count)
        : columns_(static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count)))))
        , cell_(static_cast<double>(kPublishPreviewSize) / columns_)
    {
        rect_ = {0, 0, static_cast<int>(cell_), static_cast<int>(cell_)};
    }
    const ZM_ImageRect& Current() const { return rect_; }
    void Next()
    {
        // The fraction is lost at every step, not just once, so all cells keep the same whole
        // width. With a side of 240 and 7 columns the cell is 34.29: left edges run 0, 34, 68 up
        // to 204, and the last cell ends at 238, inside the square.
        if (++column_ < columns_) {
            rect_.left = static_cast<int>(rect_.left + cell_);
            rect_.right = static_cast<int>(rect_.right + cell_);
            return;
        }
        column_ = 0;
        rect_.left = 0;
        rect_.right = static_cast<int>(cell_);
        rect_.top = static_cast<int>(rect_.top + cell_);
        rect_.bottom = static_cast<int>(rect_.bottom + cell_);
    }

private:
    // Must stay declared before cell_, whose initialiser divides by it; members are initialised in
    // the order of declaration.
    int columns_;
    double cell_;
    int column_ = 0;
    ZM_ImageRect rect_;
};

// The common start of the generated previews, which gives them the same size, white ground and
// line width. Callers must not draw when it returns false.
bool CreateWhite(CZM_DrawContext& surface)
{
    if (!surface.Create(kPublishPreviewSize, kPublishPreviewSize, CZM_SurfaceKind::Argb32))
        return false;
    surface.PaintColor(kWhite);
    surface.SetLineWidth(0.5);
    return true;
}

/// Draws a picture centred in the cell (integer halves).
void DrawCentred(CZM_DrawContext& surface, const CZM_Image& picture, const ZM_ImageRect& cell)
{
    (void)surface.DrawImage(picture, cell.left + (cell.Width() - picture.GetWidth()) / 2,
                            cell.top + (cell.Height() - picture.GetHeight()) / 2, false);
}

// Refreshing and drawing work on this copy, so the item's own object is left as it was. The result
// is null if cloning fails, which RenderObjectPreview accepts.
std::unique_ptr<CZM_TalvoObject> PreviewCopy(const CZM_TalvoObject& object)
{
    std::unique_ptr<CZM_TalvoObject> copy
        = object.Clone(CZM_CloneFlags::Geometry, static_cast<CZM_PropertyFlags>(0xFFFF));
    if (copy)
        copy->RefreshGeometry(CZM_TransformFlags::None);
    return copy;
}

/// A picture with its alpha, for the play button.
bool ReadPictureWithAlpha(const std::filesystem::path& file, CZM_Image& image)
{
    const CZM_MediaImporterRegistry* registry = RegisterDefaultMediaImporters();
    std::unique_ptr<CZM_MediaImporter> importer
        = registry != nullptr ? registry->CreateForFile(file, ZM_ExtensionSet::StillsOnly) : nullptr;
    // Asks for 32 bits where ReadPublishPicture asks for 24, because the button is laid over
    // another picture and needs its transparency. The chain stops at the first step that fails.
    return importer && importer->Open(file) && importer->MakeImage(image, nullptr, 32);
}

}  // namespace

bool ReadPublishPicture(const std::filesystem::path& file, CZM_Image& image)
{
    const CZM_MediaImporterRegistry* registry = RegisterDefaultMediaImporters();
    std::unique_ptr<CZM_MediaImporter> importer
        = registry != nullptr ? registry->CreateForFile(file, ZM_ExtensionSet::StillsOnly) : nullptr;
    return importer && importer->Open(file) && importer->MakeImage(image, nullptr, 24);
}

// Returns null for a null object or when the surface cannot be made, so callers need only test the
// result.
std::unique_ptr<CZM_Image> RenderObjectPreview(CZM_TalvoObject* object)
{
    if (object == nullptr)
        return nullptr;
    CZM_DrawContext surface;
    if (!CreateWhite(surface))
        return nullptr;
    constexpr int kMargin = 8;
    // Hairlines on the fitted edge would reach half a pixel into the margin.
    surface.ClipToRect(kMargin, kMargin, kPublishPreviewSize - 2 * kMargin,
                       kPublishPreviewSize - 2 * kMargin);
    // This call takes edges, while the clip above takes a width and height. For a side of 240 both
    // describe the same box: from 8 to 232, which is 224 wide.
    object->DrawStretchedInRect(
        surface, {kMargin, kMargin, kPublishPreviewSize - kMargin, kPublishPreviewSize - kMargin}, 0, 0,
        kPreviewDraw);
    return surface.ToImage();
}

// Loads the character set, draws the sample and releases the set again. A font without a character
// map, or with none of the sample characters, still gives a picture: the plain white square.
std::unique_ptr<CZM_Image> RenderFontPreview(CZM_TalvoFont& font)
{
    CZM_DrawContext surface;
    if (!CreateWhite(surface))
        return nullptr;
    font.LoadCharacterSet(nullptr, true);
    if (font.GetCharacterMap() != nullptr) {
        std::vector<std::unique_ptr<CZM_TalvoObjectGlyph>> glyphs;
        for (const char c : kFontSample) {
            auto glyph = std::make_unique<CZM_TalvoObjectGlyph>();
            CZM_TalvoGlyphRequest request;
            // Going through unsigned char keeps a character above 127 from being sign-extended:
            // 0xE9 would otherwise become 0xFFE9 where char is signed.
            request.code = static_cast<std::uint16_t>(static_cast<unsigned char>(c));
            request.font = &font;
            if (glyph->BuildFromFont(request))
                glyphs.push_back(std::move(glyph));
        }
        if (!glyphs.empty()) {
            // The grid is sized by the glyphs that could be built, so missing characters leave no
            // holes. A font with only the six capitals gets 3 columns instead of 4.
            GridCells cells(static_cast<int>(glyphs.size()));
            for (const auto& glyph : glyphs) {
                glyph->DrawStretchedInRect(surface, cells.Current(), 0, 0, kPreviewDraw);
                cells.Next();
            }
        }
    }
    // Comes after the drawing, since the glyphs were built from this set. The surface already
    // holds the pixels, so the picture can be taken afterwards.
    font.ReleaseCharacterSet();
    auto image = surface.ToImage();
    return image;
}

void DarkenWithPlayButton(CZM_Image& image)
{
    CZM_ImageFilterBrightness darken;
    darken.SetBrightness(-90);
    darken.SetContrast(-20);
    darken.SetMaximumLevel(255);
    darken.Apply(image);
    CZM_FilePath buttonFile;
    CZM_Image button;
    // The button is optional: if it cannot be found or read, the picture stays darkened without it
    // and nothing is reported.
    if (!buttonFile.SetToBundleResource(kPlayButton) || !ReadPictureWithAlpha(buttonFile.GetFsPath(), button))
        return;
    const int width = static_cast<int>(image.GetWidth() * 0.7);
    const int height = static_cast<int>(image.GetHeight() * 0.7);
    if (!button.Resize(width, height, true))
        return;
    // Centred by the button's size after resizing, which can be smaller than the box asked for
    // because its aspect is kept. On a picture of 240 by 240 the box is 168, and a square button
    // starts at 36.
    const int left = (image.GetWidth() - button.GetWidth()) / 2;
    const int top = (image.GetHeight() - button.GetHeight()) / 2;
    image.DrawImage(button, {left, top, left + button.GetWidth(), top + button.GetHeight()}, 1.0);
}

// ---- The picture cache

const CZM_Image* CZM_TalvoPublishPictureCache::GetFitted(const std::filesystem::path& file, int width,
                                                         int height)
{
    // Size and time are read on every call, even for a cached picture, since they show whether the
    // entry is still current. The returned picture belongs to the cache: use it at once, as a
    // later call that finds the file changed, or Clear, destroys it.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    if (error)
        return nullptr;
    const auto modified = std::filesystem::last_write_time(file, error);
    if (error)
        return nullptr;
    // Creates an empty entry for a file not seen before; its null master then forces the first
    // decode.
    Entry& entry = entries_[file];
    if (!entry.master || entry.fileSize != size || entry.modified != modified) {
        auto master = std::make_unique<CZM_Image>();
        ++decodeCount_;
        if (!ReadPublishPicture(file, *master)) {
            // Removes the entry so that no empty one stays behind. The reference entry is dead
            // from here on, hence the immediate return.
            entries_.erase(file);
            return nullptr;
        }
        // Larger pictures are reduced, smaller ones kept at their own size: 4000 by 3000 becomes
        // 240 by 180.
        if (master->GetWidth() > kMasterSide || master->GetHeight() > kMasterSide)
            (void)master->Resize(kMasterSide, kMasterSide, true);
        entry.master = std::move(master);
        entry.fileSize = size;
        entry.modified = modified;
        // The fitted copies were made from the old master and must go with it, or a changed file
        // would still be drawn with its old picture.
        entry.fitted.clear();
    }
    // The key is the box asked for, not the size that results, so a repeated request finds its
    // copy even when the aspect made it narrower.
    std::unique_ptr<CZM_Image>& fitted = entry.fitted[{width, height}];
    if (!fitted) {
        fitted = std::make_unique<CZM_Image>();
        // Resizing works in place, so it is done on a copy and the master stays whole for other
        // sizes.
        fitted->CopyFrom(*entry.master);
        (void)fitted->Resize(width, height, true);
    }
    return fitted.get();
}

// ---- Preview pictures

bool CZM_TalvoPublishPreviewImage::SetFile(const CZM_FilePath& path)
{
    const CZM_MediaImporterRegistry* registry = RegisterDefaultMediaImporters();
    std::unique_ptr<CZM_MediaImporter> importer = registry != nullptr
        ? registry->CreateForFile(path.GetFsPath(), ZM_ExtensionSet::StillsOnly)
        : nullptr;
    // Both fields are set only after this test, so a refused file leaves the preview picture as it
    // was.
    if (!importer || !importer->CanOpen(path.GetFsPath()))
        return false;
    imageFile = path;
    name = CZM_String(std::string_view(path.GetFileName()));
    return true;
}

bool CZM_TalvoPublishPreviewImage::Render(CZM_Image& image) const
{
    if (!ReadPublishPicture(imageFile.GetFsPath(), image))
        return false;
    // Only video previews are altered, to show that a click plays something; others are returned
    // as read.
    if (clickType != CZM_PublishClickType::Video)
        return true;
    DarkenWithPlayButton(image);
    return true;
}

// ---- Generated previews of items

bool CZM_TalvoPublishItem::WritePreviewFile(const CZM_FilePath& path)
{
    // The order decides: a collection entry draws its members, an item with a font draws the
    // sample, and the rest draw their object or, failing that, their source image.
    if (IsCollection())
        return WriteCollectionPreview(path);
    if (font_)
        return WriteFontPreview(*font_, path);
    return WriteSourcePreview(object_.get(), path);
}

bool CZM_TalvoPublishItem::WriteCollectionPreview(const CZM_FilePath& path)
{
    CZM_DrawContext surface;
    if (!CreateWhite(surface) || set_ == nullptr)
        return false;
    const int count = set_->GetItemCount() - 1;  // the collection entry, first, is not drawn
    // With no other items the grid is skipped, which also avoids a count of zero, and the blank
    // white square is still written.
    if (count > 0) {
        GridCells cells(count);
        // The cell advances in the loop header, so an item that cannot be drawn leaves its cell
        // white and the others keep their places. Five entries in the set mean four drawn items: 2
        // columns, each 120 wide for a side of 240.
        for (int i = 1; i <= count; ++i, cells.Next()) {
            CZM_TalvoPublishItem& item = *set_->GetItem(i);
            const ZM_ImageRect& cell = cells.Current();
            if (item.IsImageSource() || item.GetCutType() == CZM_PublishCutType::Pattern) {
                if (const CZM_Image* picture = set_->GetPictureCache().GetFitted(
                        item.GetSourcePath().GetFsPath(), cell.Width(), cell.Height()))
                    DrawCentred(surface, *picture, cell);
            } else if (!item.IsFontSource() && item.GetCutType() != CZM_PublishCutType::Font) {
                if (item.GetObject() != nullptr)
                    item.GetObject()->DrawStretchedInRect(surface, cell, 0, 0, kPreviewDraw);
            } else if (item.GetFont() != nullptr) {
                // Drawn in memory: no temporary file that another copy of the program could share.
                if (std::unique_ptr<CZM_Image> sample = RenderFontPreview(*item.GetFont());
                    sample && sample->Resize(cell.Width(), cell.Height(), true))
                    DrawCentred(surface, *sample, cell);
            }
        }
    }
    return surface.WritePng(path.GetFsPath());
}

bool CZM_TalvoPublishItem::WriteFontPreview(CZM_TalvoFont& font, const CZM_FilePath& path)
{
    const std::unique_ptr<CZM_Image> picture = RenderFontPreview(font);
    return picture && picture->SavePng(path.GetFsPath());
}

bool CZM_TalvoPublishItem::WriteSourcePreview(const CZM_TalvoObject* object, const CZM_FilePath& path)
{
    if (object != nullptr) {
        std::unique_ptr<CZM_TalvoObject> copy = PreviewCopy(*object);
        const std::unique_ptr<CZM_Image> picture = RenderObjectPreview(copy.get());
        return picture && picture->SavePng(path.GetFsPath());
    }
    if (!IsImageSource())
        return false;
    // Like every generated preview, the picture is fitted into the square on white.
    CZM_DrawContext surface;
    if (!CreateWhite(surface))
        return false;
    // Declared out here because picture may point to it until the drawing below is done. An item
    // in a set borrows the picture from the set's cache instead; one without a set decodes the
    // file itself and fits it to the same square.
    CZM_Image own;
    const CZM_Image* picture = nullptr;
    if (set_ != nullptr) {
        picture = set_->GetPictureCache().GetFitted(sourcePath_.GetFsPath(), kPublishPreviewSize,
                                                    kPublishPreviewSize);
    } else if (ReadPublishPicture(sourcePath_.GetFsPath(), own)) {
        (void)own.Resize(kPublishPreviewSize, kPublishPreviewSize, true);
        picture = &own;
    }
    if (picture == nullptr)
        return false;
    DrawCentred(surface, *picture, surface.GetBounds());
    return surface.WritePng(path.GetFsPath());
}

bool CZM_TalvoPublishItem::RefreshRequiredPreview()
{
    (void)WritePreviewFile(previewPath_);
    auto picture = std::make_unique<CZM_TalvoPublishPreviewImage>();
    if (!picture->SetFile(previewPath_))
        return false;
    // Has to follow SetFile, which sets the name to that of the file.
    picture->name = CZM_TalvoPublishPreviewImage::kRequiredName;
    picture->required = true;
    // Reached only with a usable picture, so when SetFile refuses the file the former required
    // preview stays in place.
    ReplaceRequiredPreview(std::move(picture));
    return true;
}
