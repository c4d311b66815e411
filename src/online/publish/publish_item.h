// The records every publishing screen edits. A publish item is one design to publish: its
// source (a drawing object, an SVG file, a picture, a font file), its store data (title, artist,
// category, keywords, description, SKU, price), its preview pictures, its help content and its
// extra categories of further designs. Items live in a publish set (publish_set.h), which owns
// them; every item owns what it holds.
//
// The rules that keep an item consistent live here too: which cut types a source allows, how
// the title follows the first source, and how an item is validated before packaging. The
// previews are drawn in publish_preview.cpp, the manifest form is publish_manifest.cpp, the help
// page publish_help.cpp and the design files publish_packaging.cpp.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "online/publish/publish_codes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_Image;
class CZM_TalvoDigiFile;
class CZM_TalvoFont;
class CZM_TalvoObject;
class CZM_TalvoPublishItem;
class CZM_TalvoPublishSet;
class CZM_XmlNode;
class CZM_XmlWriter;

/// One picture shown beside a published design; the first one, generated from the item, is the
/// required picture that cannot be removed.
class CZM_TalvoPublishPreviewImage {
public:
    /// The name of the generated picture.
    static constexpr const char* kRequiredName = "<Required>";

    /// Takes the file when a picture importer can read it: the picture's file becomes the path and
    /// its name the file name. False, nothing changed, otherwise.
    [[nodiscard]] bool SetFile(const CZM_FilePath& path);
    /// The picture as it is shown: read at 24 bits and, for a video click, darkened with a play
    /// button drawn over its middle. False when the file cannot be read.
    [[nodiscard]] bool Render(CZM_Image& image) const;

    /// Whether a click address suits the video type (publish_video_link.cpp): a direct link is a
    /// web address of a video file (.mp4, .mov, .mpg, .mpeg4, .mpg4, .avi); a YouTube link begins
    /// with kVideoEmbedAddress, over either web prefix. Letter case is ignored.
    static bool IsValidVideoLink(std::string_view address, CZM_PublishVideoType type);
    /// The video service's embed address, over the plain web prefix.
    static constexpr std::string_view kVideoEmbedAddress = "http://www.youtube.com/embed";
    static constexpr std::string_view kWebPrefix = "http://";
    static constexpr std::string_view kSecureWebPrefix = "https://";
    /// Whether the text begins with the prefix, letter case ignored.
    static bool StartsWithNoCase(std::string_view text, std::string_view prefix);
    /// Whether the address begins with the embed address over either web prefix.
    static bool IsEmbedAddress(std::string_view address);

    /// The preview_image element (publish_manifest.cpp).
    void WriteXml(CZM_XmlWriter& writer) const;
    bool ReadXml(const CZM_XmlNode& element);

    CZM_FilePath imageFile;
    CZM_String name;
    bool required = false;
    CZM_PublishClickType clickType = CZM_PublishClickType::Image;
    CZM_PublishVideoType videoType = CZM_PublishVideoType::YouTube;
    CZM_String clickAddress;
    int videoWidth = 320;  // pixels
    int videoHeight = 240;
};

/// One further design of an extra category, made from an object or an SVG file.
class CZM_TalvoPublishDataItem {
public:
    explicit CZM_TalvoPublishDataItem(CZM_TalvoPublishItem* owner);
    ~CZM_TalvoPublishDataItem();
    CZM_TalvoPublishDataItem(const CZM_TalvoPublishDataItem&) = delete;
    CZM_TalvoPublishDataItem& operator=(const CZM_TalvoPublishDataItem&) = delete;

    /// Imports the SVG file; on success the file and the new object replace the old ones and a
    /// data item without an object before takes the file name as its title. False when the file
    /// gives no object (nothing changes).
    [[nodiscard]] bool SetFromFile(const CZM_FilePath& path);
    void SetObject(std::unique_ptr<CZM_TalvoObject> object);

    /// The data_item element (publish_manifest.cpp).
    bool WriteXml(CZM_XmlWriter& writer) const;
    bool ReadXml(const CZM_XmlNode& element);

    CZM_String title;
    CZM_FilePath sourceFile;
    bool fromFile = false;

    CZM_TalvoObject* GetObject() const { return object_.get(); }
    CZM_TalvoPublishItem* GetOwner() const { return owner_; }

private:
    std::unique_ptr<CZM_TalvoObject> object_;
    CZM_TalvoPublishItem* owner_;
};

/// A named list of further designs that travels with an item (an alternative layout, a matching
/// piece).
class CZM_TalvoPublishExtraCategory {
public:
    CZM_TalvoPublishExtraCategory(CZM_TalvoPublishItem* owner, std::string_view name);
    ~CZM_TalvoPublishExtraCategory();
    CZM_TalvoPublishExtraCategory(const CZM_TalvoPublishExtraCategory&) = delete;
    CZM_TalvoPublishExtraCategory& operator=(const CZM_TalvoPublishExtraCategory&) = delete;

    /// A new data item from the SVG file, appended; null (nothing added) when it gives no object.
    CZM_TalvoPublishDataItem* AddFile(const CZM_FilePath& path);
    /// A new data item holding the object and titled with its name, appended; null for no object.
    CZM_TalvoPublishDataItem* AddObject(std::unique_ptr<CZM_TalvoObject> object);
    int IndexOf(const CZM_TalvoPublishDataItem* dataItem) const;
    CZM_TalvoPublishDataItem* GetDataItem(int index) const;
    int GetDataItemCount() const { return static_cast<int>(dataItems_.size()); }
    [[nodiscard]] bool RemoveDataItem(int index);
    void Clear() { dataItems_.clear(); }

    /// The extra_category element (publish_manifest.cpp); writing is part of the item's writer.
    void WriteXml(CZM_XmlWriter& writer) const;
    bool ReadXml(const CZM_XmlNode& element);

    CZM_String name;
    CZM_TalvoPublishItem* GetOwner() const { return owner_; }

private:
    CZM_TalvoPublishItem* owner_;
    std::vector<std::unique_ptr<CZM_TalvoPublishDataItem>> dataItems_;
};

/// Sets the path from a help_html element's src attribute (publish_manifest.cpp).
void ReadHelpHtmlElement(CZM_FilePath& path, const CZM_XmlNode& element);

class CZM_TalvoPublishItem {
public:
    /// The item id comes from the set (or, without one, from the program-wide file counter); the
    /// item's preview file is a fresh name in the work folder.
    CZM_TalvoPublishItem(CZM_PublishItemType type, CZM_TalvoPublishSet* set);
    /// Deletes the preview file.
    ~CZM_TalvoPublishItem();
    CZM_TalvoPublishItem(const CZM_TalvoPublishItem&) = delete;
    CZM_TalvoPublishItem& operator=(const CZM_TalvoPublishItem&) = delete;

    /// Included, unlocked, cut type cut, individual purchase, no price; the title and the texts
    /// emptied (not the artist); every picture but the required one, the help and the extra
    /// categories dropped; source kind none.
    void Reset();

    // ---- Sources
    /// A ".ttf" file becomes a font source; else an SVG file an SVG source; else a picture an
    /// image source (cut type pattern). False, the item unchanged, when nothing can read it.
    [[nodiscard]] bool SetSourceFile(const CZM_FilePath& path);
    /// Takes the object as the design (cut type cut); the first source names the item. False for
    /// no object.
    [[nodiscard]] bool SetSourceObject(std::unique_ptr<CZM_TalvoObject> object);
    /// Opens the font file: a font source titled with the file name. False when it cannot be read;
    /// the item then holds no font.
    [[nodiscard]] bool SetFontFile(const CZM_FilePath& path);

    /// A font source always keeps cut type font and an image source pattern; other sources take
    /// any cut type but those two.
    void SetCutType(CZM_PublishCutType type);

    // ---- Store data
    void SetTitle(const CZM_String& text) { title_ = text; }
    void SetArtist(const CZM_String& text) { artist_ = text; }
    void SetCategory(const CZM_String& text) { category_ = text; }
    void SetSku(const CZM_String& text) { sku_ = text; }
    /// index 0 to 3.
    void SetKeyword(int index, const CZM_String& text)
    {
        keywords_.at(static_cast<std::size_t>(index)) = text;
    }
    void SetDescription(const CZM_String& text) { description_ = text; }
    void SetIndividualPurchase(bool on) { individualPurchase_ = on; }
    /// US cents; -1 for no price chosen.
    void SetPrice(int cents) { price_ = cents; }
    void SetHelpType(CZM_PublishHelpType type) { helpType_ = type; }
    void SetHelpText(const CZM_String& text) { helpText_ = text; }
    void SetLocked(bool on) { locked_ = on; }
    void SetIncluded(bool on) { included_ = on; }

    CZM_PublishError GetError() const { return error_; }
    const CZM_FilePath& GetSourcePath() const { return sourcePath_; }
    const CZM_FilePath& GetDesignFilePath() const { return designFilePath_; }
    CZM_TalvoObject* GetObject() const { return object_.get(); }
    CZM_TalvoFont* GetFont() const { return font_.get(); }
    CZM_PublishSource GetSourceKind() const { return sourceKind_; }
    CZM_PublishItemType GetItemType() const { return itemType_; }
    CZM_PublishCutType GetCutType() const { return cutType_; }
    const CZM_String& GetTitle() const { return title_; }
    const CZM_String& GetArtist() const { return artist_; }
    const CZM_String& GetCategory() const { return category_; }
    const CZM_String& GetKeyword(int index) const { return keywords_.at(static_cast<std::size_t>(index)); }
    const CZM_String& GetSku() const { return sku_; }
    const CZM_String& GetDescription() const { return description_; }
    bool GetIndividualPurchase() const { return individualPurchase_; }
    int GetPrice() const { return price_; }
    const CZM_FilePath& GetPreviewPath() const { return previewPath_; }
    CZM_PublishHelpType GetHelpType() const { return helpType_; }
    const CZM_String& GetHelpText() const { return helpText_; }
    bool IsLocked() const { return locked_; }
    bool IsIncluded() const { return included_; }
    int GetItemId() const { return itemId_; }
    CZM_TalvoPublishSet* GetSet() const { return set_; }

    bool IsCollection() const { return itemType_ == CZM_PublishItemType::Collection; }
    bool IsImageSource() const { return sourceKind_ == CZM_PublishSource::Image; }
    bool IsFontSource() const { return sourceKind_ == CZM_PublishSource::Font; }

    // ---- Preview pictures, in display order
    CZM_TalvoPublishPreviewImage* GetPreviewImage(int index) const;
    int GetPreviewImageCount() const { return static_cast<int>(previews_.size()); }
    /// A picture of the file, at the front or the end; false (nothing added) for a file no
    /// picture importer reads.
    [[nodiscard]] bool AddPreviewImage(const CZM_FilePath& path, bool atFront);
    /// False for the required picture and indices out of range.
    [[nodiscard]] bool RemovePreviewImage(int index);
    [[nodiscard]] bool MovePreviewUp(int index);
    [[nodiscard]] bool MovePreviewDown(int index);
    /// Leaves the required picture alone.
    void ClearPreviewImages();

    // ---- Help files, in the order added
    void AddHelpFile(const CZM_FilePath& path);
    [[nodiscard]] bool RemoveHelpFile(int index);
    void ClearHelpFiles() { helpFiles_.clear(); }
    const CZM_FilePathList& GetHelpFiles() const { return helpFiles_; }

    // ---- Extra categories
    /// A new empty category; null when one of that name exists (letter case ignored).
    CZM_TalvoPublishExtraCategory* AddExtraCategory(std::string_view name);
    [[nodiscard]] bool RemoveExtraCategory(int index);
    /// Removes every extra category with its designs.
    void ClearExtraCategories() { extras_.clear(); }
    CZM_TalvoPublishExtraCategory* GetExtraCategory(int index) const;
    int GetExtraCategoryCount() const { return static_cast<int>(extras_.size()); }

    /// Checks, in this order: a title (NoTitle), of at most 30 bytes (TitleTooLong), a category
    /// (NoCategory), a price (NoPrice). A valid item gets the cut type its source needs and its
    /// object takes the title as its name.
    bool Validate();

    // ---- Preview pictures (publish_preview.cpp)
    /// The generated picture as a PNG file: the grid of the other items for the collection entry,
    /// else the item's design, picture or font sample.
    [[nodiscard]] bool WritePreviewFile(const CZM_FilePath& path);
    /// Writes the preview file and makes it the required picture, replacing the old one in its
    /// place. False, the old picture kept, when the file cannot be read back.
    bool RefreshRequiredPreview();
    /// The 16 sample characters of the font in a grid.
    [[nodiscard]] static bool WriteFontPreview(CZM_TalvoFont& font, const CZM_FilePath& path);
    /// The object fitted with an 8-pixel margin, or, without one, the picture of an image source.
    [[nodiscard]] bool WriteSourcePreview(const CZM_TalvoObject* object, const CZM_FilePath& path);

    // ---- Help (publish_help.cpp)
    /// Text help: "index.html" in the folder. HTML help: the help files copied into the folder.
    /// False for no help, or when a file cannot be written or copied.
    [[nodiscard]] bool WriteHelpContent(const CZM_FilePath& folder);

    // ---- Design files (publish_packaging.cpp)
    /// A new design file of the item (its class by cut type), or null when validation fails.
    /// Options: the design-file options of a bundle part (kPublishNoPreviewTag leaves the
    /// pictures out). Null with WriteFailed when the text help page cannot be written.
    std::unique_ptr<CZM_TalvoDigiFile> BuildDesignFile(unsigned options);
    /// Builds and saves the design file in the folder under MakeFileName; false when it cannot be
    /// built or written (the error code says which).
    [[nodiscard]] bool SaveDesignFile(const CZM_FilePath& folder, unsigned flags);
    /// The file name: the title made safe as a file name, "test_" first for test output, and the
    /// extension of the cut type.
    std::string MakeFileName(unsigned flags) const;

    // ---- Manifest (publish_manifest.cpp)
    void WriteXml(CZM_XmlWriter& writer) const;
    bool ReadXml(const CZM_XmlNode& element);

private:
    friend class CZM_TalvoPublishSet;

    void NormaliseCutType();
    void ReplaceRequiredPreview(std::unique_ptr<CZM_TalvoPublishPreviewImage> picture);
    /// Reads a source again after the item was read from a manifest: a font file is reopened and
    /// the generated picture of a picture or font source is made anew.
    void RestoreAfterReading();
    [[nodiscard]] bool WriteCollectionPreview(const CZM_FilePath& path);
    bool CheckFields();

    CZM_PublishError error_ = CZM_PublishError::None;
    CZM_FilePath sourcePath_;
    CZM_FilePath designFilePath_;
    std::unique_ptr<CZM_TalvoObject> object_;
    std::unique_ptr<CZM_TalvoFont> font_;
    CZM_PublishSource sourceKind_ = CZM_PublishSource::None;
    CZM_PublishItemType itemType_;
    CZM_PublishCutType cutType_ = CZM_PublishCutType::Cut;
    CZM_String title_;
    CZM_String artist_;
    CZM_String category_;
    std::array<CZM_String, 4> keywords_;
    CZM_String description_;
    CZM_String sku_;
    bool individualPurchase_ = true;
    int price_ = -1;
    CZM_FilePath previewPath_;
    std::vector<std::unique_ptr<CZM_TalvoPublishPreviewImage>> previews_;
    CZM_PublishHelpType helpType_ = CZM_PublishHelpType::None;
    CZM_String helpText_;
    CZM_FilePathList helpFiles_;
    std::vector<std::unique_ptr<CZM_TalvoPublishExtraCategory>> extras_;
    CZM_TalvoPublishSet* set_;
    bool locked_ = false;
    bool included_ = true;
    int itemId_ = 0;
};
