// The publish manifest: the talvo_publish_data element and everything inside it, written with
// CZM_XmlWriter and read with CZM_XmlReader. docs/publishing.md describes the format.
//
// A manifest reads back exactly as it was written: texts keep their line breaks (the writer
// stores them as character references), pictures are stored as their original files (a video
// picture is darkened only when shown, never in the file), every object element the project
// codec writes is read back, and item ids stay as they were while the ids of later items
// continue after the highest id read.
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/image.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "legacy/drelm_v3.h"
#include "objects/groups/object_group.h"
#include "objects/groups/object_group_folder.h"
#include "objects/object_shape.h"
#include "objects/text/font.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_work_folder.h"

#include <algorithm>
#include <array>
#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace {

// The position of a word in its table is the value of its enum: Word turns a value into the word
// at that index, and FindWord gives the index back, which the readers cast to the enum. With this
// table "pattern" is value 2 in both directions. Reordering a table, or inserting a word before
// others, would map the words of stored manifests to different values.
constexpr std::array<std::string_view, 6> kCutTypeWords {"cut",  "print2cut", "pattern",
                                                         "font", "draw",      "canvas"};
// "none" has to stay at index 0, because the item's reader takes only indices above 0 as a source
// kind.
constexpr std::array<std::string_view, 5> kSourceWords {"none", "obj", "svg", "image", "font"};
constexpr std::array<std::string_view, 3> kHelpWords {"none", "text", "html"};
constexpr std::array<std::string_view, 2> kClickWords {"image", "video"};
constexpr std::array<std::string_view, 2> kVideoWords {"direct", "youtube"};
/// Object elements of the project codec beyond the shape, group and folder forms.
constexpr std::array<std::string_view, 7> kOtherObjectElements {
    "group_text", "group_text_vert", "group_text_arch", "group_text_path",
    "group_path", "image",           "shape_rhinestone"};

// A value past the end of the table gives an empty view instead of reading out of bounds. Callers
// cast the enum to unsigned, so a negative value becomes a huge one and is caught by the same
// test.
template <std::size_t N> std::string_view Word(const std::array<std::string_view, N>& words, unsigned value)
{
    return value < N ? words[value] : std::string_view();
}

/// The index of the word (exact), or -1.
template <std::size_t N> int FindWord(const std::array<std::string_view, N>& words, std::string_view word)
{
    // The comparison is exact, so "Cut" does not match "cut". The element names of
    // kOtherObjectElements are looked up here too, where only found or not found counts.
    for (std::size_t i = 0; i < N; ++i) {
        if (words[i] == word)
            return static_cast<int>(i);
    }
    return -1;
}

// ---- Writing: `name="value" ` pieces after WriteElementStart's "<element ".

void Text(CZM_XmlWriter& writer, std::string_view name, const CZM_String& value)
{
    // The name goes out unescaped, so it must be a plain attribute name; only the value is
    // escaped. The trailing space separates the piece from the next attribute or from the end of
    // the tag.
    writer.WriteText(name).WriteText("=\"").WriteEscapedString(value).WriteText("\" ");
}

// For values held as plain views, such as the table words; CZM_String values go through Text.
void Raw(CZM_XmlWriter& writer, std::string_view name, std::string_view value)
{
    writer.WriteText(name).WriteText("=\"").WriteEscaped(value, true).WriteText("\" ");
}

void Integer(CZM_XmlWriter& writer, std::string_view name, std::int32_t value)
{
    writer.WriteText(name).WriteText("=\"").WriteLong(value).WriteText("\" ");
}

void Boolean(CZM_XmlWriter& writer, std::string_view name, bool value)
{
    writer.WriteText(name).WriteText("=\"").WriteBool(value).WriteText("\" ");
}

void Path(CZM_XmlWriter& writer, std::string_view name, const CZM_FilePath& value)
{
    writer.WriteText(name).WriteText("=\"").WritePath(value.GetFsPath()).WriteText("\" ");
}

// Ends the start tag, so every attribute must be written before this call and every child after
// it. Elements without children write "/>" themselves and call neither this nor End.
void StartWithChildren(CZM_XmlWriter& writer)
{
    writer.WriteText(">\n");
}

// The name must be the one given to WriteElementStart; nothing here checks that the two match.
void End(CZM_XmlWriter& writer, std::string_view name)
{
    writer.WriteText("</").WriteText(name).WriteText(">\n");
}

// Without an object nothing is written, so the surrounding element simply has no design child and
// reads back without one.
void WriteDesignObject(const CZM_TalvoObject* object, CZM_XmlWriter& writer)
{
    if (object == nullptr)
        return;
    // Element set 1 is also what the readers choose for every set whose version is not 1.0.
    // Changing this number alone would make written designs differ from what is read back.
    CZM_TalvoDrelmV3 codec(1);
    codec.WriteObject(*object, writer);
}

// ---- Reading

/// Calls read(value) when the element has the attribute.
void IfAttribute(const CZM_XmlNode& element, std::string_view name,
                 const std::function<void(const CZM_XmlNode&)>& read)
{
    // When the attribute is absent, read is not called and the target keeps its value. The readers
    // below rely on this: a field missing from the manifest stays at its default. The callback
    // runs before this returns, so callers may capture locals by reference.
    CZM_XmlAttributes attributes;
    CZM_XmlNode value;
    if (element.GetAttributes(attributes) && attributes.Get(name, value))
        read(value);
}

void ReadText(const CZM_XmlNode& element, std::string_view name, CZM_String& out)
{
    // An attribute that is present but empty does overwrite the old text; only an absent one
    // leaves it alone.
    IfAttribute(element, name, [&](const CZM_XmlNode& value) { out = CZM_String(value.GetTextString()); });
}

void ReadPath(const CZM_XmlNode& element, std::string_view name, CZM_FilePath& out)
{
    IfAttribute(element, name, [&](const CZM_XmlNode& value) { out = CZM_FilePath(value.GetTextString()); });
}

template <std::size_t N>
int ReadWord(const CZM_XmlNode& element, std::string_view name, const std::array<std::string_view, N>& words)
{
    // An absent attribute and an unknown word both give -1, so callers keep the current value in
    // either case. For example click_type="video" gives 1, while click_type="audio" gives -1.
    int found = -1;
    IfAttribute(element, name,
                [&](const CZM_XmlNode& value) { found = FindWord(words, value.GetTextString()); });
    return found;
}

void ForEachChild(const CZM_XmlNode& element,
                  const std::function<void(const CZM_XmlNode&, const std::string&)>& visit)
{
    // Visits the direct children in document order, which is how pictures, help files and items
    // keep their order. A child that cannot be fetched or has no name is skipped, and the rest are
    // still visited.
    CZM_XmlNodeList children;
    if (!element.GetChildren(children))
        return;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        CZM_String name;
        if (children.GetItem(i, child) && child.GetName(name))
            visit(child, name.str());
    }
}

/// The object of a design element, or null when the element holds none the codec can read.
/// variant: the element set of the codec.
std::unique_ptr<CZM_TalvoObject> ReadDesignObject(const std::string& name, const CZM_XmlNode& element,
                                                  int variant, bool groupFolders)
{
    // Each branch creates the object class that fits the element and lets the codec fill it.
    // "object" and "object_group" are accepted as other names for "shape" and "group". A name that
    // fits no branch leaves read false, so callers can pass any child and take null as "not a
    // design".
    CZM_TalvoDrelmV3 codec(variant);
    std::unique_ptr<CZM_TalvoObject> object;
    bool read = false;
    if (name == "shape" || name == "object") {
        object = std::make_unique<CZM_TalvoObjectShape>();
        read = codec.ReadShape(*object, element);
    } else if (name == "group" || name == "object_group") {
        object = std::make_unique<CZM_TalvoObjectGroup>();
        read = codec.ReadGroup(*object, element);
    } else if (name == "group_folder" && groupFolders) {
        object = std::make_unique<CZM_TalvoObjectGroupFolder>();
        read = codec.ReadGroupFolder(*object, element);
    } else if (FindWord(kOtherObjectElements, name) >= 0) {
        // These elements can give different classes, so the codec picks and creates the object
        // itself, and null is its only sign of failure.
        CZM_TalvoDrelmV4 objects(variant);
        object = objects.CreateObjectForElement(name, element);
        read = object != nullptr;
    }
    // A failed read may leave an object partly filled; it is destroyed here and never reaches the
    // caller.
    if (!read)
        return nullptr;
    // Done once the whole object is read, so callers receive it with its geometry refreshed and
    // can draw it at once.
    object->RefreshGeometry(CZM_TransformFlags::None);
    return object;
}

bool IsPng(std::span<const std::uint8_t> bytes)
{
    // The eight bytes that begin every PNG file. The size test below asks for more than these, so
    // a bare signature with nothing after it is not taken as a picture.
    constexpr std::array<std::uint8_t, 8> kSignature {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return bytes.size() > kSignature.size()
        && std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

/// The picture stored in the work folder under a fresh name, or an empty path.
CZM_FilePath StorePicture(std::span<const std::uint8_t> png)
{
    // The number makes the name new for each call, so one stored picture does not overwrite
    // another.
    CZM_FilePath file = PublishWorkFile("preview_" + std::to_string(NextPublishFileNumber()) + ".png");
    const std::string_view bytes(reinterpret_cast<const char*>(png.data()), png.size());
    // Mode 0600 lets only the owner read and write the file. The path is returned only after the
    // write has succeeded, so a non-empty result names a completely written file.
    if (!CZM_SafeFileWriter::WriteWholeFile(file.GetFsPath(), bytes, FileSync::Wait, 0600))
        return CZM_FilePath();
    return file;
}

/// The picture file's own bytes when it is a PNG file, else the picture encoded as PNG.
std::vector<std::uint8_t> PictureAsPng(const CZM_FilePath& file)
{
    // A PNG file goes into the manifest byte for byte, so saving and loading repeatedly does not
    // re-encode it. It is decoded only as a check, and the decoded picture is dropped. A file with
    // the PNG signature that does not decode gives an empty result; it does not fall through to
    // the encoding below.
    if (std::optional<std::vector<std::uint8_t>> bytes = file.ReadWholeFile(); bytes && IsPng(*bytes)) {
        CZM_Image check;
        if (ReadPublishPicture(file.GetFsPath(), check))
            return std::move(*bytes);
        return {};
    }
    // Other formats are decoded and encoded again, because the manifest stores pictures as PNG
    // only. An empty result makes the caller leave out the png attribute.
    CZM_Image picture;
    if (!ReadPublishPicture(file.GetFsPath(), picture))
        return {};
    return picture.EncodePng();
}

}  // namespace

// ---- preview_image

void CZM_TalvoPublishPreviewImage::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteElementStart("preview_image", false);
    Raw(writer, "click_type", Word(kClickWords, static_cast<unsigned>(clickType)));
    Raw(writer, "video_type", Word(kVideoWords, static_cast<unsigned>(videoType)));
    Text(writer, "click_url", clickAddress);
    Boolean(writer, "lock", required);
    Integer(writer, "w", videoWidth);
    Integer(writer, "h", videoHeight);
    // The required picture is written without its pixels: it is generated from the item, and after
    // reading the item points it at its own preview file.
    if (!required) {
        // The picture as the user chose it; the darkened video look is made when it is shown.
        if (const std::vector<std::uint8_t> png = PictureAsPng(imageFile); !png.empty()) {
            writer.WriteText("png=\"");
            writer.WriteBase64(png);
            writer.WriteText("\" ");
        }
    }
    Text(writer, "name", name);
    writer.WriteText("/>\n");
}

bool CZM_TalvoPublishPreviewImage::ReadXml(const CZM_XmlNode& element)
{
    // Absent or unknown words keep the member defaults, image and YouTube.
    if (const int click = ReadWord(element, "click_type", kClickWords); click >= 0)
        clickType = static_cast<CZM_PublishClickType>(click);
    if (const int video = ReadWord(element, "video_type", kVideoWords); video >= 0)
        videoType = static_cast<CZM_PublishVideoType>(video);
    ReadText(element, "click_url", clickAddress);
    // Must be read before the src fallback below, which tests required.
    IfAttribute(element, "lock", [&](const CZM_XmlNode& value) { required = value.GetBool(); });
    IfAttribute(element, "w",
                [&](const CZM_XmlNode& value) { videoWidth = static_cast<int>(value.GetUInt(0)); });
    IfAttribute(element, "h",
                [&](const CZM_XmlNode& value) { videoHeight = static_cast<int>(value.GetUInt(0)); });
    // Records that the attribute exists, not that its picture was usable. A png attribute that
    // cannot be decoded therefore leaves imageFile as it was and does not fall back to src.
    bool hasPng = false;
    IfAttribute(element, "png", [&](const CZM_XmlNode& value) {
        hasPng = true;
        const std::vector<std::uint8_t> png = value.GetBinary();
        CZM_Image check;
        if (IsPng(png)) {
            CZM_FilePath stored = StorePicture(png);
            // The stored file is read back before it is accepted, since the signature alone does
            // not prove that the picture decodes. A file that fails is deleted, so it does not
            // stay in the work folder.
            if (!stored.IsEmpty() && ReadPublishPicture(stored.GetFsPath(), check))
                imageFile = stored;
            else if (!stored.IsEmpty())
                (void)stored.Delete();
        }
    });
    // WriteXml above writes no src, so this serves manifests that name a picture file instead of
    // embedding it. The picture is copied into the work folder as PNG, and the item no longer
    // depends on the named file afterwards.
    if (!hasPng && !required) {
        CZM_FilePath source;
        ReadPath(element, "src", source);
        CZM_Image picture;
        if (!source.IsEmpty() && source.Exists() && ReadPublishPicture(source.GetFsPath(), picture)) {
            const std::vector<std::uint8_t> png = picture.EncodePng();
            if (CZM_FilePath stored = StorePicture(png); !stored.IsEmpty())
                imageFile = stored;
        }
    }
    ReadText(element, "name", name);
    return true;
}

void ReadHelpHtmlElement(CZM_FilePath& path, const CZM_XmlNode& element)
{
    // Without a src attribute the path stays as the caller passed it.
    ReadPath(element, "src", path);
}

// ---- data_item and extra_category

bool CZM_TalvoPublishDataItem::WriteXml(CZM_XmlWriter& writer) const
{
    // Both the path and the object are written, so the design can be restored without opening the
    // source file again.
    writer.WriteElementStart("data_item", false);
    Text(writer, "title", title);
    Boolean(writer, "file_src", fromFile);
    Path(writer, "src", sourceFile);
    StartWithChildren(writer);
    WriteDesignObject(object_.get(), writer);
    End(writer, "data_item");
    return true;
}

bool CZM_TalvoPublishDataItem::ReadXml(const CZM_XmlNode& element)
{
    ReadText(element, "title", title);
    IfAttribute(element, "file_src", [&](const CZM_XmlNode& value) { fromFile = value.GetBool(); });
    ReadPath(element, "src", sourceFile);
    // The format version comes from the set at the top of the chain, so it must be known to the
    // set before its items are read. Version 1.0 selects element set 0; any other version, such as
    // 1.1 or 2.0, selects 1, and so does a data item with no owner or an item with no set.
    const CZM_TalvoPublishSet* set = owner_ != nullptr ? owner_->GetSet() : nullptr;
    const int variant = set != nullptr && set->GetVersionMajor() == 1 && set->GetVersionMinor() == 0 ? 0 : 1;
    // Children that give no object are ignored. If several give one, the last replaces those
    // before it.
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        // The earlier element names always come from the earlier element set.
        const int childVariant = name == "object" || name == "object_group" ? 0 : variant;
        if (std::unique_ptr<CZM_TalvoObject> object = ReadDesignObject(name, child, childVariant, true))
            object_ = std::move(object);
    });
    return true;
}

void CZM_TalvoPublishExtraCategory::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteElementStart("extra_category", false);
    Text(writer, "name", name);
    StartWithChildren(writer);
    for (const auto& dataItem : dataItems_)
        (void)dataItem->WriteXml(writer);
    End(writer, "extra_category");
}

bool CZM_TalvoPublishExtraCategory::ReadXml(const CZM_XmlNode& element)
{
    // The data items read are appended to those already held, so this is meant for a newly made
    // category, as the item's reader makes it.
    ReadText(element, "name", name);
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& childName) {
        if (childName != "data_item")
            return;
        // The data item gets the item as its owner, not this category, because it finds the format
        // version through the item's set.
        auto dataItem = std::make_unique<CZM_TalvoPublishDataItem>(owner_);
        (void)dataItem->ReadXml(child);
        // Kept even if no design could be read from it, so its title and path are not lost.
        dataItems_.push_back(std::move(dataItem));
    });
    return true;
}

// ---- publish_item

void CZM_TalvoPublishItem::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteElementStart("publish_item", false);
    // IsCollection decides between two words, and the reader's table lists them as collection 0,
    // individual 1. That order must match CZM_PublishItemType.
    Raw(writer, "item_type", IsCollection() ? "collection" : "individual");
    Raw(writer, "cut_type", Word(kCutTypeWords, static_cast<unsigned>(cutType_)));
    // Written as unsigned and read back with GetUInt, so both sides treat the id the same way.
    writer.WriteText("data_item_id=\"").WriteULong(static_cast<std::uint32_t>(itemId_)).WriteText("\" ");
    Raw(writer, "source_type", Word(kSourceWords, static_cast<unsigned>(sourceKind_)));
    Path(writer, "src", sourcePath_);
    Text(writer, "title", title_);
    Text(writer, "artist", artist_);
    Text(writer, "category", category_);
    Text(writer, "sku", sku_);
    Text(writer, "keyword1", keywords_[0]);
    Text(writer, "keyword2", keywords_[1]);
    Text(writer, "keyword3", keywords_[2]);
    Text(writer, "keyword4", keywords_[3]);
    Text(writer, "description", description_);
    Boolean(writer, "individual_purchase", individualPurchase_);
    Integer(writer, "price", price_);
    Raw(writer, "help_type", Word(kHelpWords, static_cast<unsigned>(helpType_)));
    Text(writer, "help_text", helpText_);
    StartWithChildren(writer);
    // The design goes before the pictures. The reader tells the children apart by element name, so
    // only the order within each kind has to be kept.
    WriteDesignObject(object_.get(), writer);
    for (const auto& picture : previews_)
        picture->WriteXml(writer);
    // Only the paths of the help files are stored, not their contents, so the files must still
    // exist at those paths when the help is produced.
    for (const auto& file : helpFiles_) {
        writer.WriteElementStart("help_html", false);
        Path(writer, "src", *file);
        writer.WriteText("/>\n");
    }
    for (const auto& extra : extras_)
        extra->WriteXml(writer);
    End(writer, "publish_item");
}

bool CZM_TalvoPublishItem::ReadXml(const CZM_XmlNode& element)
{
    // All attributes are read before any child, because reading the design draws the preview file,
    // and that depends on fields such as the source kind.
    if (const int type
        = ReadWord(element, "item_type", std::array<std::string_view, 2> {"collection", "individual"});
        type >= 0)
        itemType_ = static_cast<CZM_PublishItemType>(type);
    // Assigned directly and not through SetCutType, whose rule depends on the source kind, and
    // that is read only further down.
    if (const int cut = ReadWord(element, "cut_type", kCutTypeWords); cut >= 0)
        cutType_ = static_cast<CZM_PublishCutType>(cut);
    IfAttribute(element, "data_item_id",
                [&](const CZM_XmlNode& value) { itemId_ = static_cast<int>(value.GetUInt(0)); });
    // Above 0 and not from 0 as for the other words: "none", an unknown word and a missing
    // attribute all leave the source kind unchanged.
    if (const int source = ReadWord(element, "source_type", kSourceWords); source > 0)
        sourceKind_ = static_cast<CZM_PublishSource>(source);
    ReadPath(element, "src", sourcePath_);
    ReadText(element, "title", title_);
    ReadText(element, "artist", artist_);
    ReadText(element, "category", category_);
    ReadText(element, "sku", sku_);
    ReadText(element, "keyword1", keywords_[0]);
    ReadText(element, "keyword2", keywords_[1]);
    ReadText(element, "keyword3", keywords_[2]);
    ReadText(element, "keyword4", keywords_[3]);
    ReadText(element, "description", description_);
    IfAttribute(element, "individual_purchase",
                [&](const CZM_XmlNode& value) { individualPurchase_ = value.GetBool(); });
    IfAttribute(element, "price", [&](const CZM_XmlNode& value) { price_ = value.GetInt(-1); });
    if (const int help = ReadWord(element, "help_type", kHelpWords); help >= 0)
        helpType_ = static_cast<CZM_PublishHelpType>(help);
    ReadText(element, "help_text", helpText_);

    // The same choice of element set as for data items: 0 for version 1.0, else 1.
    const int variant
        = set_ != nullptr && set_->GetVersionMajor() == 1 && set_->GetVersionMinor() == 0 ? 0 : 1;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name == "preview_image") {
            auto picture = std::make_unique<CZM_TalvoPublishPreviewImage>();
            (void)picture->ReadXml(child);
            // The required picture always shows this item's own preview file, whatever path or
            // picture its element gave. The file itself is drawn when the design is read, or later
            // in RestoreAfterReading.
            if (picture->required)
                picture->imageFile = previewPath_;
            previews_.push_back(std::move(picture));
        } else if (name == "help_html") {
            auto file = std::make_unique<CZM_FilePath>();
            ReadHelpHtmlElement(*file, child);
            helpFiles_.push_back(std::move(file));
        } else if (name == "extra_category") {
            auto extra = std::make_unique<CZM_TalvoPublishExtraCategory>(this, "");
            (void)extra->ReadXml(child);
            extras_.push_back(std::move(extra));
        } else if (std::unique_ptr<CZM_TalvoObject> object = ReadDesignObject(name, child, variant, true)) {
            // Any other child is tried as a design, and one the codec does not know is ignored.
            // The preview is drawn straight away, which is why RestoreAfterReading redraws only
            // font and picture sources.
            object_ = std::move(object);
            (void)WritePreviewFile(previewPath_);
        }
    });
    return true;
}

void CZM_TalvoPublishItem::RestoreAfterReading()
{
    // Fonts are not embedded in the manifest, so the file is opened again from its path. This
    // comes first because the font sample drawn below needs font_. If the file cannot be read,
    // font_ stays null and the rest of the item is kept.
    if (IsFontSource() && !font_ && !sourcePath_.IsEmpty()) {
        auto font = std::make_unique<CZM_TalvoFont>();
        if (font->SetFromFile(sourcePath_.GetFsPath()))
            font_ = std::move(font);
    }
    if (IsCollection())
        return;  // drawn once every item is read
    // A file without the generated picture (written by hand or by another program) gets one.
    if (std::ranges::none_of(previews_, [](const auto& picture) { return picture->required; }))
        (void)RefreshRequiredPreview();
    else if (IsFontSource() || IsImageSource())
        (void)WritePreviewFile(previewPath_);
}

// ---- talvo_publish_data

void CZM_TalvoPublishSet::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteElementStart("talvo_publish_data", false);
    // The words are chosen by name here, while the reader takes them by index from its own table
    // (individual 0, collection 1), so that table has to follow CZM_PublishOutputType.
    const std::string_view output = outputType_ == CZM_PublishOutputType::Individual ? "individual"
        : outputType_ == CZM_PublishOutputType::Collection                           ? "collection"
                                                                                     : "";
    Raw(writer, "output_type", output);
    Boolean(writer, "bundle", bundle_);
    StartWithChildren(writer);
    for (const auto& item : items_)
        item->WriteXml(writer);
    End(writer, "talvo_publish_data");
}

bool CZM_TalvoPublishSet::ReadXml(const CZM_XmlNode& element)
{
    // Reading replaces the whole content of the set; nothing is merged with earlier items.
    Clear();
    if (const int type
        = ReadWord(element, "output_type", std::array<std::string_view, 2> {"individual", "collection"});
        type >= 0)
        outputType_ = static_cast<CZM_PublishOutputType>(type);
    IfAttribute(element, "bundle", [&](const CZM_XmlNode& value) { bundle_ = value.GetBool(); });
    // The ids accepted so far. Inserting an id a second time fails, so the first item keeps a
    // repeated id and later ones are marked with 0 for renumbering.
    std::set<int> ids;
    int highest = 0;
    ForEachChild(element, [&](const CZM_XmlNode& child, const std::string& name) {
        if (name != "publish_item")
            return;
        auto item = std::make_unique<CZM_TalvoPublishItem>(CZM_PublishItemType::Individual, this);
        (void)item->ReadXml(child);
        // Ids stay as stored; a repeated or missing one gets a fresh id after the read ones.
        if (item->itemId_ <= 0 || !ids.insert(item->itemId_).second)
            item->itemId_ = 0;
        // Taken after the marking, so a rejected id counts as 0 and cannot raise the highest.
        highest = std::max(highest, item->itemId_);
        // The raw pointer stays valid when the unique_ptr moves into the vector and when the items
        // are rotated, since the item itself does not move. With several collection entries the
        // last one read wins.
        if (item->IsCollection())
            collection_ = item.get();
        items_.push_back(std::move(item));
    });
    // New ids are given only after the highest stored id is known, so they cannot collide with an
    // id further down the manifest. Stored ids 3, 5, 3 become 3, 5, 6, and the next new item gets
    // 7.
    nextItemId_ = highest + 1;
    for (const auto& item : items_) {
        if (item->itemId_ == 0)
            item->itemId_ = nextItemId_++;
    }
    // The collection entry must be the first item: an entry stored elsewhere moves to the front.
    if (collection_ != nullptr) {
        // Always found, because collection_ was set from an item that was then added to items_.
        // The rotation moves only this entry and keeps the order of the others: A, B, C, D with C
        // as the entry becomes C, A, B, D.
        const auto entry
            = std::ranges::find_if(items_, [&](const auto& item) { return item.get() == collection_; });
        std::rotate(items_.begin(), entry, entry + 1);
        // A set has one collection entry, so any further item stored as a collection becomes an
        // individual one. This has to happen before RestoreAfterReading, which skips collection
        // items.
        for (const auto& item : items_) {
            if (item.get() != collection_)
                item->itemType_ = CZM_PublishItemType::Individual;
        }
    }
    // Runs after ids, order and item types are final, and gives each individual item its font and
    // its required picture.
    for (const auto& item : items_)
        item->RestoreAfterReading();
    // Comes last because the collection picture is a grid of the other items, whose fonts and
    // previews are restored by the loop above.
    if (collection_ != nullptr)
        (void)collection_->RefreshRequiredPreview();
    return true;
}
