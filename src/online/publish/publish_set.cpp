/*
 * Owns the items of a publishing run and keeps collection_, a plain pointer into that list, in
 * step with it. The pointer is either null or names the entry at index 0, and code that adds,
 * removes or moves items relies on this. New items are built and filled first and join the list
 * only on success. ValidateAll reports through error_, which the caller reads after a false
 * result.
 */
#include "online/publish/publish_set.h"

#include "objects/object.h"
#include "online/publish/publish_file_names.h"
#include "online/publish/publish_work_folder.h"

#include <algorithm>
#include <set>

CZM_TalvoPublishSet::CZM_TalvoPublishSet()
{
    (void)GetPublishWorkFolder();
}

CZM_TalvoPublishSet::~CZM_TalvoPublishSet()
{
    // Dropped before the items go, so the pointer never names a deleted entry while the others are
    // being destroyed.
    collection_ = nullptr;
    items_.clear();
}

void CZM_TalvoPublishSet::Clear()
{
    collection_ = nullptr;
    items_.clear();
    nextItemId_ = 1;
    outputType_ = CZM_PublishOutputType::Individual;
    bundle_ = false;
}

void CZM_TalvoPublishSet::SetOutputType(CZM_PublishOutputType type)
{
    // Asking for the type already in force changes nothing in the list, so an existing collection
    // entry keeps its title and edits.
    if (type == CZM_PublishOutputType::Collection && collection_ == nullptr) {
        auto entry = std::make_unique<CZM_TalvoPublishItem>(CZM_PublishItemType::Collection, this);
        entry->SetTitle("Collection");
        entry->SetArtist(artist_);
        // Taken before the move; the item itself stays at the same address when its unique_ptr
        // goes into the vector.
        collection_ = entry.get();
        items_.insert(items_.begin(), std::move(entry));
        // Runs only once the entry is in the list and collection_ is set, so the set is complete
        // when the preview is made.
        collection_->RefreshRequiredPreview();
    } else if (type == CZM_PublishOutputType::Individual && collection_ != nullptr) {
        // Erasing the first element is right only because the collection entry is always inserted
        // at the front.
        items_.erase(items_.begin());
        collection_ = nullptr;
    }
    outputType_ = type;
}

CZM_TalvoPublishItem* CZM_TalvoPublishSet::AddObject(std::unique_ptr<CZM_TalvoObject> object)
{
    if (!object)
        return nullptr;
    auto item = std::make_unique<CZM_TalvoPublishItem>(CZM_PublishItemType::Individual, this);
    item->SetArtist(artist_);
    // On failure the item is destroyed on return and the list stays untouched.
    if (!item->SetSourceObject(std::move(object)))
        return nullptr;
    return items_.emplace_back(std::move(item)).get();
}

CZM_TalvoPublishItem* CZM_TalvoPublishSet::AddFile(const CZM_FilePath& path)
{
    auto item = std::make_unique<CZM_TalvoPublishItem>(CZM_PublishItemType::Individual, this);
    item->SetArtist(artist_);
    if (!item->SetSourceFile(path))
        return nullptr;
    return items_.emplace_back(std::move(item)).get();
}

CZM_TalvoPublishItem* CZM_TalvoPublishSet::GetItem(int index) const
{
    return index >= 0 && index < GetItemCount() ? items_[static_cast<std::size_t>(index)].get() : nullptr;
}

int CZM_TalvoPublishSet::IndexOf(const CZM_TalvoPublishItem* item) const
{
    const auto found = std::ranges::find_if(items_, [&](const auto& entry) { return entry.get() == item; });
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

void CZM_TalvoPublishSet::RemoveItems(std::span<const int> indices)
{
    // The set makes repeated indices harmless and lookups quick.
    const std::set<int> doomed(indices.begin(), indices.end());
    int index = 0;
    std::erase_if(items_, [&](const auto& item) {
        // The counter must advance for every item, so contains(index++) stands before the
        // collection test, which && may skip. It counts positions in the list as it was before the
        // call: indices 1 and 3 of A, B, C, D remove B and D.
        const bool remove = doomed.contains(index++) && item.get() != collection_;
        return remove;
    });
}

// Unlike Clear, this keeps the bundle setting and the running item id, so later items do not reuse
// earlier ids.
void CZM_TalvoPublishSet::RemoveAllItems()
{
    collection_ = nullptr;
    items_.clear();
    outputType_ = CZM_PublishOutputType::Individual;
}

void CZM_TalvoPublishSet::SetArtist(const CZM_String& text)
{
    artist_ = text;
    SetArtistAll(text);
}

void CZM_TalvoPublishSet::SetArtistAll(const CZM_String& text)
{
    for (const auto& item : items_)
        item->SetArtist(text);
}

void CZM_TalvoPublishSet::SetIncludedAll(bool on)
{
    for (const auto& item : items_)
        item->SetIncluded(on);
}

void CZM_TalvoPublishSet::RefreshCollectionPreview()
{
    if (collection_ != nullptr)
        collection_->RefreshRequiredPreview();
}

void CZM_TalvoPublishSet::MarkAllIndividualPurchase()
{
    if (outputType_ != CZM_PublishOutputType::Individual)
        return;
    for (const auto& item : items_)
        item->SetIndividualPurchase(true);
}

bool CZM_TalvoPublishSet::HasItemsToPublish() const
{
    // With one item and collection_ set, that item must be the collection entry itself.
    return !items_.empty() && !(items_.size() == 1 && collection_ != nullptr);
}

bool CZM_TalvoPublishSet::ValidateAll()
{
    for (const auto& item : items_) {
        if (!item->Validate()) {
            error_ = item->GetError();
            return false;
        }
    }
    // Titles are compared without letter case, and so are the file names made from them (two
    // titles that differ only in a character a file name cannot hold would write one file). A
    // sorted index of the folded names keeps a set of a few hundred items quick.
    std::set<std::string> seen;
    // Starts only after every item has passed its own check, so an item's own error takes
    // precedence over DuplicateTitle. The insert reports false for a name already present: "Rose"
    // and "ROSE" both fold to "rose", and the second one fails.
    for (const auto& item : items_) {
        CZM_String folded(std::string_view(PublishFileTitle(item->GetTitle().str())));
        folded.ToLower();
        if (!seen.insert(folded.str()).second) {
            error_ = CZM_PublishError::DuplicateTitle;
            return false;
        }
    }
    return true;
}

bool CZM_TalvoPublishSet::FailWrite(const CZM_FilePath& path)
{
    error_ = CZM_PublishError::WriteFailed;
    failedPath_ = path;
    return false;
}

void CZM_TalvoPublishSet::TakeContentFrom(CZM_TalvoPublishSet& other)
{
    // Cleared first because the next assignment deletes this set's old items, the collection entry
    // among them.
    collection_ = nullptr;
    items_ = std::move(other.items_);
    other.items_.clear();
    // Each item points back to its set, so the link must be turned to the new owner before the
    // other set goes away.
    for (const auto& item : items_)
        item->set_ = this;
    collection_ = std::exchange(other.collection_, nullptr);
    versionMajor_ = other.versionMajor_;
    versionMinor_ = other.versionMinor_;
    outputType_ = other.outputType_;
    bundle_ = other.bundle_;
    nextItemId_ = other.nextItemId_;
    error_ = CZM_PublishError::None;
    pictures_ = std::move(other.pictures_);
    // A moved-from cache has no promised content, so it is emptied explicitly; the final Clear
    // does not touch the pictures.
    other.pictures_.Clear();
    other.Clear();
}
