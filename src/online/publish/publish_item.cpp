/*
 * Keeps the editable state of a design to be published: its source (object, SVG, picture or font),
 * previews, help and extra categories with their data items. Setting a source also settles the cut
 * type, may give the item a title, and refreshes the required preview. Validate checks the fields,
 * brings the cut type in line with the source and hands the title to the object. Previews,
 * categories and data items are owned here, so a pointer handed out is good only until its entry
 * is removed.
 */
#include "online/publish/publish_item.h"

#include "exchange/svg/object_importer_svg.h"
#include "objects/object.h"
#include "objects/text/font.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_work_folder.h"

#include <algorithm>
#include <string>

namespace {

/// The SVG importer's objects for the file, geometry refreshed, or null.
std::unique_ptr<CZM_TalvoObject> ImportSvg(const CZM_FilePath& path)
{
    CZM_TalvoObjectImporterSvg importer;
    std::unique_ptr<CZM_TalvoObject> object = importer.Import(path.GetFsPath(), CZM_ImportFlags::None);
    if (object)
        object->RefreshGeometry(CZM_TransformFlags::None);
    return object;
}

bool IsTtfFile(const CZM_FilePath& path)
{
    return CZM_String(path.GetExtension()).IsEqualText("ttf", false);
}

// The running number gives each item a file of its own, such as "pubpreview_7.png" for 7. That
// matters because the item's destructor deletes the file.
CZM_FilePath NewPreviewPath()
{
    return PublishWorkFile("pubpreview_" + std::to_string(NextPublishFileNumber()) + ".png");
}

}  // namespace

// ---- Data items

CZM_TalvoPublishDataItem::CZM_TalvoPublishDataItem(CZM_TalvoPublishItem* owner)
    : owner_(owner)
{ }

CZM_TalvoPublishDataItem::~CZM_TalvoPublishDataItem() = default;

bool CZM_TalvoPublishDataItem::SetFromFile(const CZM_FilePath& path)
{
    // Imported before any field changes, so a file that cannot be read leaves the data item as it
    // was.
    std::unique_ptr<CZM_TalvoObject> object = ImportSvg(path);
    if (!object)
        return false;
    // Noted before the new object moves in. Only the first object brings the file's name as title;
    // a later file keeps the title the data item has.
    const bool hadObject = object_ != nullptr;
    sourceFile = path;
    object_ = std::move(object);
    fromFile = true;
    if (!hadObject)
        title = CZM_String(std::string_view(path.GetFileName(true)));
    return true;
}

// Changes the object alone; AddObject sets the title itself.
void CZM_TalvoPublishDataItem::SetObject(std::unique_ptr<CZM_TalvoObject> object)
{
    object_ = std::move(object);
}

// ---- Extra categories

CZM_TalvoPublishExtraCategory::CZM_TalvoPublishExtraCategory(CZM_TalvoPublishItem* owner,
                                                             std::string_view text)
    : name(text)
    , owner_(owner)
{ }

CZM_TalvoPublishExtraCategory::~CZM_TalvoPublishExtraCategory() = default;

CZM_TalvoPublishDataItem* CZM_TalvoPublishExtraCategory::AddFile(const CZM_FilePath& path)
{
    auto dataItem = std::make_unique<CZM_TalvoPublishDataItem>(owner_);
    // The data item joins the list only once its file has loaded; on failure it is discarded here.
    if (!dataItem->SetFromFile(path))
        return nullptr;
    return dataItems_.emplace_back(std::move(dataItem)).get();
}

CZM_TalvoPublishDataItem* CZM_TalvoPublishExtraCategory::AddObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (!object)
        return nullptr;
    auto dataItem = std::make_unique<CZM_TalvoPublishDataItem>(owner_);
    // The name has to be read before the next line moves the object away.
    dataItem->title = object->GetName();
    dataItem->SetObject(std::move(object));
    return dataItems_.emplace_back(std::move(dataItem)).get();
}

// Compares addresses, not contents, and gives -1 for a data item of another category or null.
int CZM_TalvoPublishExtraCategory::IndexOf(const CZM_TalvoPublishDataItem* dataItem) const
{
    const auto found
        = std::ranges::find_if(dataItems_, [&](const auto& entry) { return entry.get() == dataItem; });
    return found == dataItems_.end() ? -1 : static_cast<int>(found - dataItems_.begin());
}

CZM_TalvoPublishDataItem* CZM_TalvoPublishExtraCategory::GetDataItem(int index) const
{
    return index >= 0 && index < GetDataItemCount() ? dataItems_[static_cast<std::size_t>(index)].get()
                                                    : nullptr;
}

bool CZM_TalvoPublishExtraCategory::RemoveDataItem(int index)
{
    if (index < 0 || index >= GetDataItemCount())
        return false;
    dataItems_.erase(dataItems_.begin() + index);
    return true;
}

// ---- Items

CZM_TalvoPublishItem::CZM_TalvoPublishItem(CZM_PublishItemType type, CZM_TalvoPublishSet* set)
    : itemType_(type)
    , previewPath_(NewPreviewPath())
    , set_(set)
    , itemId_(set != nullptr ? set->TakeNextItemId() : NextPublishFileNumber())
{
    // The preview path and the item id are not touched by Reset, so both stay the same for the
    // item's whole life.
    Reset();
}

CZM_TalvoPublishItem::~CZM_TalvoPublishItem()
{
    Reset();
    // The file may never have been written, hence the test.
    if (previewPath_.Exists())
        (void)previewPath_.Delete();
}

void CZM_TalvoPublishItem::Reset()
{
    included_ = true;
    locked_ = false;
    cutType_ = CZM_PublishCutType::Cut;
    individualPurchase_ = true;
    // A negative price means that none was given and fails CheckFields; 0 is a price and passes.
    price_ = -1;
    title_.Clear();
    category_.Clear();
    for (CZM_String& keyword : keywords_)
        keyword.Clear();
    description_.Clear();
    sku_.Clear();
    ClearPreviewImages();
    helpType_ = CZM_PublishHelpType::None;
    helpText_.Clear();
    helpFiles_.clear();
    sourceKind_ = CZM_PublishSource::None;
    extras_.clear();
}

bool CZM_TalvoPublishItem::SetSourceFile(const CZM_FilePath& path)
{
    // Fonts are told by their extension and go their own way. Anything else is tried as an SVG
    // first and then as a picture.
    if (IsTtfFile(path))
        return SetFontFile(path);
    std::unique_ptr<CZM_TalvoObject> object = ImportSvg(path);
    if (object) {
        sourceKind_ = CZM_PublishSource::Svg;
    } else {
        // The picture is read only to prove that it can be; the pixels are dropped and the item
        // keeps just the path.
        CZM_Image probe;
        if (!ReadPublishPicture(path.GetFsPath(), probe))
            return false;
        sourceKind_ = CZM_PublishSource::Image;
        cutType_ = CZM_PublishCutType::Pattern;
    }
    const bool hadObject = object_ != nullptr;
    sourcePath_ = path;
    if (object)
        cutType_ = CZM_PublishCutType::Cut;
    // For a picture the new object is null, so this also drops the object of an earlier source.
    object_ = std::move(object);
    // An item that had an object keeps its title when its source is exchanged.
    if (!hadObject)
        title_ = CZM_String(std::string_view(path.GetFileName(true)));
    RefreshRequiredPreview();
    return true;
}

bool CZM_TalvoPublishItem::SetSourceObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (!object)
        return false;
    // Read before the move below, which would make the test true for every item.
    const bool hadObject = object_ != nullptr;
    object_ = std::move(object);
    sourceKind_ = CZM_PublishSource::Object;
    cutType_ = CZM_PublishCutType::Cut;
    if (!hadObject)
        title_ = object_->GetName();
    RefreshRequiredPreview();
    return true;
}

bool CZM_TalvoPublishItem::SetFontFile(const CZM_FilePath& path)
{
    font_.reset();
    auto font = std::make_unique<CZM_TalvoFont>();
    if (!font->SetFromFile(path.GetFsPath()))
        return false;
    font_ = std::move(font);
    sourceKind_ = CZM_PublishSource::Font;
    sourcePath_ = path;
    cutType_ = CZM_PublishCutType::Font;
    // Unlike the other sources, a font replaces the title each time.
    title_ = CZM_String(std::string_view(path.GetFileName(true)));
    RefreshRequiredPreview();
    return true;
}

// The source outranks the request: a font stays Font and a picture stays Pattern. For other
// sources a request for either of these is ignored, so asking for Pattern on an SVG set to Draw
// leaves Draw.
void CZM_TalvoPublishItem::SetCutType(CZM_PublishCutType type)
{
    if (IsFontSource()) {
        cutType_ = CZM_PublishCutType::Font;
    } else if (IsImageSource()) {
        cutType_ = CZM_PublishCutType::Pattern;
    } else if (type != CZM_PublishCutType::Pattern && type != CZM_PublishCutType::Font) {
        cutType_ = type;
    }
}

// ---- Preview pictures

CZM_TalvoPublishPreviewImage* CZM_TalvoPublishItem::GetPreviewImage(int index) const
{
    return index >= 0 && index < GetPreviewImageCount() ? previews_[static_cast<std::size_t>(index)].get()
                                                        : nullptr;
}

bool CZM_TalvoPublishItem::AddPreviewImage(const CZM_FilePath& path, bool atFront)
{
    // Loaded before it is inserted, so a file that fails leaves the list unchanged.
    auto picture = std::make_unique<CZM_TalvoPublishPreviewImage>();
    if (!picture->SetFile(path))
        return false;
    previews_.insert(atFront ? previews_.begin() : previews_.end(), std::move(picture));
    return true;
}

bool CZM_TalvoPublishItem::RemovePreviewImage(int index)
{
    const CZM_TalvoPublishPreviewImage* picture = GetPreviewImage(index);
    // The required preview can be moved but not removed.
    if (picture == nullptr || picture->required)
        return false;
    previews_.erase(previews_.begin() + index);
    return true;
}

bool CZM_TalvoPublishItem::MovePreviewUp(int index)
{
    if (index <= 0 || index >= GetPreviewImageCount())
        return false;
    std::swap(previews_[static_cast<std::size_t>(index)], previews_[static_cast<std::size_t>(index - 1)]);
    return true;
}

bool CZM_TalvoPublishItem::MovePreviewDown(int index)
{
    // In an empty list the count less one is -1, so index 0 is refused too.
    if (index < 0 || index >= GetPreviewImageCount() - 1)
        return false;
    std::swap(previews_[static_cast<std::size_t>(index)], previews_[static_cast<std::size_t>(index + 1)]);
    return true;
}

void CZM_TalvoPublishItem::ClearPreviewImages()
{
    // The required preview stays, also when Reset calls this.
    std::erase_if(previews_, [](const auto& picture) { return !picture->required; });
}

void CZM_TalvoPublishItem::ReplaceRequiredPreview(std::unique_ptr<CZM_TalvoPublishPreviewImage> picture)
{
    // The new picture takes the place of the old one, so a required preview that the user moved
    // keeps its position. It is appended only when there was none.
    const auto old = std::ranges::find_if(previews_, [](const auto& entry) { return entry->required; });
    if (old != previews_.end())
        *old = std::move(picture);
    else
        previews_.push_back(std::move(picture));
}

// ---- Help files and extra categories

void CZM_TalvoPublishItem::AddHelpFile(const CZM_FilePath& path)
{
    AddFilePathToList(helpFiles_, path);
}

bool CZM_TalvoPublishItem::RemoveHelpFile(int index)
{
    if (index < 0 || index >= static_cast<int>(helpFiles_.size()))
        return false;
    helpFiles_.erase(helpFiles_.begin() + index);
    return true;
}

CZM_TalvoPublishExtraCategory* CZM_TalvoPublishItem::AddExtraCategory(std::string_view name)
{
    const CZM_String wanted(name);
    // A name that is already taken gives null and adds nothing.
    if (std::ranges::any_of(extras_, [&](const auto& extra) { return extra->name.IsEqual(wanted, false); }))
        return nullptr;
    return extras_.emplace_back(std::make_unique<CZM_TalvoPublishExtraCategory>(this, name)).get();
}

bool CZM_TalvoPublishItem::RemoveExtraCategory(int index)
{
    if (index < 0 || index >= GetExtraCategoryCount())
        return false;
    extras_.erase(extras_.begin() + index);
    return true;
}

CZM_TalvoPublishExtraCategory* CZM_TalvoPublishItem::GetExtraCategory(int index) const
{
    return index >= 0 && index < GetExtraCategoryCount() ? extras_[static_cast<std::size_t>(index)].get()
                                                         : nullptr;
}

// ---- Validation

bool CZM_TalvoPublishItem::CheckFields()
{
    // The first broken rule wins, in the order title, length, category, price. The last branch
    // clears the error of an earlier check. A length of 30 passes, 31 fails.
    if (title_.IsEmpty())
        error_ = CZM_PublishError::NoTitle;
    else if (title_.GetLength() > kMaxPublishTitleBytes)
        error_ = CZM_PublishError::TitleTooLong;
    else if (category_.IsEmpty())
        error_ = CZM_PublishError::NoCategory;
    else if (price_ < 0)
        error_ = CZM_PublishError::NoPrice;
    else
        error_ = CZM_PublishError::None;
    return error_ == CZM_PublishError::None;
}

// Settles the type from the source just before publishing. A Pattern left on an item made from an
// object or SVG falls back to Cut, while Draw or Canvas stays.
void CZM_TalvoPublishItem::NormaliseCutType()
{
    if (IsImageSource())
        cutType_ = CZM_PublishCutType::Pattern;
    else if (IsFontSource())
        cutType_ = CZM_PublishCutType::Font;
    else if (cutType_ == CZM_PublishCutType::Pattern)
        cutType_ = CZM_PublishCutType::Cut;
}

// Changes the item as well as checking it. The fields come first, so an item that fails keeps its
// cut type and its object's name.
bool CZM_TalvoPublishItem::Validate()
{
    if (!CheckFields())
        return false;
    NormaliseCutType();
    // A picture item has no object to name.
    if (object_)
        object_->SetName(title_);
    return true;
}
