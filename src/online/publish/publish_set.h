// CZM_TalvoPublishSet: the designs one publish window (or batch import) works on: its items in
// list order, the set's artist, the output type (separate designs or one collection, whose
// entry is always the first item) and the results of the last packaging run.
//
// Reading and writing the set is publish_manifest.cpp (the talvo_publish_data element) and
// publish_set_file.h (the whole publish set file); packaging it into design files, bundles and
// the upload archive is publish_packaging.cpp.
#pragma once

#include "online/publish/publish_item.h"
#include "online/publish/publish_picture_cache.h"

#include <memory>
#include <span>
#include <vector>

class CZM_TalvoPublishProgress;

class CZM_TalvoPublishSet {
public:
    /// Version 1.0, no items, separate designs; makes the work folder.
    CZM_TalvoPublishSet();
    ~CZM_TalvoPublishSet();
    CZM_TalvoPublishSet(const CZM_TalvoPublishSet&) = delete;
    CZM_TalvoPublishSet& operator=(const CZM_TalvoPublishSet&) = delete;

    /// Deletes every item; separate designs, no bundle, item ids from 1 again. The version stays.
    void Clear();
    /// Collection: a "Collection" entry is made as the first item when there is none. Separate
    /// designs: the collection entry is deleted.
    void SetOutputType(CZM_PublishOutputType type);
    CZM_PublishOutputType GetOutputType() const { return outputType_; }

    /// A new design made from the object or the file, appended; null (nothing added) when the
    /// item cannot take it.
    CZM_TalvoPublishItem* AddObject(std::unique_ptr<CZM_TalvoObject> object);
    CZM_TalvoPublishItem* AddFile(const CZM_FilePath& path);

    CZM_TalvoPublishItem* GetItem(int index) const;
    int GetItemCount() const { return static_cast<int>(items_.size()); }
    int IndexOf(const CZM_TalvoPublishItem* item) const;
    CZM_TalvoPublishItem* GetCollectionItem() const { return collection_; }
    /// Deletes the items at the indices (out of range ignored; never the collection entry), the
    /// others keeping their order.
    void RemoveItems(std::span<const int> indices);
    /// Deletes every item, the collection entry too; separate designs.
    void RemoveAllItems();

    /// The set's artist and every item's.
    void SetArtist(const CZM_String& text);
    const CZM_String& GetArtist() const { return artist_; }
    void SetArtistAll(const CZM_String& text);
    void SetIncludedAll(bool on);
    void SetBundle(bool on) { bundle_ = on; }
    bool GetBundle() const { return bundle_; }
    /// Draws the collection entry's grid again.
    void RefreshCollectionPreview();
    /// Separate designs are always sold alone: every item's individual purchase is set.
    void MarkAllIndividualPurchase();
    /// False for no item, or for a collection entry alone.
    bool HasItemsToPublish() const;
    /// Validates every item in order, then looks for two titles equal but for letter case; the
    /// first failure's code becomes the set's error code.
    bool ValidateAll();

    CZM_PublishError GetError() const { return error_; }
    void SetError(CZM_PublishError error) { error_ = error; }
    /// The file that could not be written when the error is WriteFailed.
    const CZM_FilePath& GetFailedPath() const { return failedPath_; }
    int GetVersionMajor() const { return versionMajor_; }
    int GetVersionMinor() const { return versionMinor_; }
    void SetVersion(int major, int minor)
    {
        versionMajor_ = major;
        versionMinor_ = minor;
    }
    /// The id the next new item gets.
    int TakeNextItemId() { return nextItemId_++; }
    CZM_TalvoPublishPictureCache& GetPictureCache() { return pictures_; }

    // ---- Packaging (publish_packaging.cpp)
    /// Writes the set into the folder as the flags ask (kPublishTestOutput, kPublishBundle,
    /// kPublishArchive, part options). chosen: the items of a bundle, else all. False with the
    /// set's error code when an item is not valid or a file cannot be written.
    [[nodiscard]] bool WriteOutput(const CZM_FilePath& folder, unsigned flags,
                                   std::vector<CZM_TalvoPublishItem*>* chosen,
                                   CZM_TalvoPublishProgress* progress);
    [[nodiscard]] bool WriteIndividualFiles(const CZM_FilePath& folder, unsigned flags,
                                            std::vector<CZM_TalvoPublishItem*>* chosen,
                                            CZM_TalvoPublishProgress* progress);
    [[nodiscard]] bool WriteCollectionFiles(const CZM_FilePath& folder, unsigned flags,
                                            std::vector<CZM_TalvoPublishItem*>* chosen,
                                            CZM_TalvoPublishProgress* progress);
    /// kind 0: a bundle of separate designs; 1 or 2: the collection.
    [[nodiscard]] bool WriteBundle(const CZM_FilePath& folder, unsigned flags, int kind,
                                   std::vector<CZM_TalvoPublishItem*>* chosen,
                                   CZM_TalvoPublishProgress* progress);
    /// The archive written by the last run with kPublishArchive.
    const CZM_FilePath& GetUploadArchivePath() const { return uploadArchive_; }
    /// The separate design files of the last run.
    const CZM_FilePathList& GetWrittenFiles() const { return writtenFiles_; }

    // ---- Manifest (publish_manifest.cpp)
    void WriteXml(CZM_XmlWriter& writer) const;
    /// Replaces the whole content of the set by the talvo_publish_data element's.
    bool ReadXml(const CZM_XmlNode& element);
    /// Moves every item and setting of the other set into this one, whose own items are deleted;
    /// the other set is left empty.
    void TakeContentFrom(CZM_TalvoPublishSet& other);

private:
    friend class CZM_TalvoPublishItem;

    /// Records a write failure for the caller's message; always false.
    bool FailWrite(const CZM_FilePath& path);
    [[nodiscard]] bool WriteArchive(const CZM_FilePath& folder, const CZM_FilePathList& files);

    int versionMajor_ = 1;
    int versionMinor_ = 0;
    CZM_PublishError error_ = CZM_PublishError::None;
    CZM_PublishOutputType outputType_ = CZM_PublishOutputType::Individual;
    std::vector<std::unique_ptr<CZM_TalvoPublishItem>> items_;
    CZM_String artist_;
    CZM_TalvoPublishItem* collection_ = nullptr;
    bool bundle_ = false;
    CZM_FilePath uploadArchive_;
    CZM_FilePathList writtenFiles_;
    CZM_FilePath failedPath_;
    int nextItemId_ = 1;
    CZM_TalvoPublishPictureCache pictures_;
};
