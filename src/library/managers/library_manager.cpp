/*
 * Keeps a tree of library entries in step with the folders on disk, the index, and the favourites
 * and recent-downloads tables. Folders are mirrored first without entries for their files; the
 * files go through the virtual AddFile, either to be listed under a folder or only to bring the
 * index up to date. The tree owns the entries, and the favourites and recent folders merely refer
 * to them, so entries are handed to the entriesGoing_ callback before they are destroyed.
 * BindIndex and OpenTables come before the work that needs them; until then the methods skip that
 * part or answer false. Two sets guard the walks: `visited` lasts for one walk, foldersRead_
 * across walks.
 */
#include "library/managers/library_manager.h"

#include "foundation/files/file_path.h"
#include "foundation/logs/debug_log.h"
#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <unordered_set>

namespace fs = std::filesystem;

CZM_TalvoMyLibraryManager::CZM_TalvoMyLibraryManager(const CZM_LibraryServices& services)
    : services_(services)
    , root_(std::make_unique<CZM_TalvoFileEntryRoot>())
{ }

CZM_TalvoMyLibraryManager::~CZM_TalvoMyLibraryManager()
{
    // The reference folders go first, then the tree they point into.
    searchFolder_.reset();
    recent_.reset();
    root_.reset();
}

// The index is held by address and is not owned here, so it must outlive its use by the manager.
// index_ is set even when Open fails, and the failure is not reported.
void CZM_TalvoMyLibraryManager::BindIndex(CZM_TalvoLibraryDatabase& index)
{
    index_ = &index;
    (void)index_->Open();
}

// Both tables are created even if they do not open, so a non-null pointer does not mean an open
// table. Without the databases service neither exists, and the favourites and downloads methods
// answer false.
void CZM_TalvoMyLibraryManager::OpenTables(const std::string& name)
{
    if (services_.databases == nullptr)
        return;
    const fs::path& folder = services_.databases->GetFavoritesFolder();
    const CZM_LibraryContentFolders& content = services_.databases->GetContentFolders();
    favoritesTable_ = std::make_unique<CZM_TalvoFavoritesTable>(name, folder, content);
    recentTable_ = std::make_unique<CZM_TalvoRecentDownloadsTable>(name, folder, content);
    (void)favoritesTable_->Open();
    (void)recentTable_->Open();
}

// True only when this call made the folder. favorites_ is a plain pointer into the tree, which
// owns the folder; DeleteTree sets it back to null, so the next call makes a new one.
bool CZM_TalvoMyLibraryManager::EnsureFavoritesFolder()
{
    if (favorites_ != nullptr)
        return false;
    favorites_ = root_->AddChild(std::make_unique<CZM_TalvoFileEntryFolderFavorites>());
    return true;
}

void CZM_TalvoMyLibraryManager::DeleteTree()
{
    // The callback gets the root while everything below it still exists; after ClearChildren,
    // pointers it kept to those entries would dangle.
    if (entriesGoing_)
        entriesGoing_(*root_);
    root_->ClearChildren(true, true);
    favorites_ = nullptr;
    // Derived managers keep their own plain pointers to fixed folders and drop them here. The root
    // itself stays, ready for the tree to be built again.
    ForgetFolders();
}

bool CZM_TalvoMyLibraryManager::Clear()
{
    DeleteTree();
    return true;
}

// Takes ownership: the entry is destroyed on return, after the callback has seen it. Callers pass
// what Detach gives, so by then it is out of the tree. Its index row is not touched; a caller that
// wants the row gone deletes it as well.
void CZM_TalvoMyLibraryManager::DeleteEntry(std::unique_ptr<CZM_TalvoFileEntry> entry)
{
    if (entry && entriesGoing_)
        entriesGoing_(*entry);
}

// Takes the entry out of the tables and the index but leaves it in the tree; DeleteFile in the
// edits calls DropEntry afterwards for that. Without an index nothing is removed, not even from
// the tables. The answer is the index's alone.
bool CZM_TalvoMyLibraryManager::RemoveEntry(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr || index_ == nullptr)
        return false;
    if (favoritesTable_)
        (void)favoritesTable_->Remove(entry);
    if (recentTable_)
        (void)recentTable_->Remove(entry);
    return index_->Delete(entry);
}

std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoMyLibraryManager::AddFile(const fs::path& /*path*/,
                                                                       std::uint32_t /*flags*/)
{
    // Null means that the library does not take the file, and callers pass over it. A library that
    // lists files overrides this.
    return nullptr;
}

namespace {

/// The index rows an entry stands for: a bundle's are its designs'.
std::vector<const CZM_TalvoFileEntry*> IndexedEntries(const CZM_TalvoFileEntry& entry)
{
    // A bundle of three designs gives three entries and none for itself; an empty bundle gives
    // none.
    if (!entry.IsBundle())
        return {&entry};
    return {entry.GetFiles().begin(), entry.GetFiles().end()};
}

bool SameKey(const CZM_IndexKey& a, const CZM_IndexKey& b)
{
    // Keys that differ only in the title count as two rows, so IndexFile deletes the old one when
    // a design comes back under another title.
    return a.fname == b.fname && a.path == b.path && a.title == b.title;
}

}  // namespace

// Gives a newly unpacked folder its entry, if it has none, and indexes all files in it and below.
// The parent must already be in the tree and must not be a bundle; otherwise the answer is null
// and nothing is indexed.
CZM_TalvoFileEntry* CZM_TalvoMyLibraryManager::AddUnpackedFolder(const fs::path& path)
{
    const fs::path folderPath = NormalLibraryPath(path);
    CZM_TalvoFileEntry* entry = root_->FindSubfolderByPath(folderPath);
    if (entry == nullptr) {
        CZM_TalvoFileEntry* parent = root_->FindSubfolderByPath(folderPath.parent_path());
        auto made = std::make_unique<CZM_TalvoFileEntryFolder>();
        if (parent == nullptr || parent->IsBundle() || !FolderExists(folderPath)
            || !made->SetPath(folderPath))
            return nullptr;
        entry = parent->AddChild(std::move(made));
        (void)ScanFolderTree(folderPath, *entry, true);
    }
    // The files go to the index and, when that table exists, to the recent downloads; they are not
    // listed under the entry here.
    std::set<fs::path> visited;
    (void)ScanFolder(folderPath, true, visited, recentTable_.get());
    // The recent folder is made on first need and stays outside the root's tree. It is loaded
    // again because the scan has just added rows to its table.
    if (recentTable_) {
        if (!recent_)
            recent_ = std::make_unique<CZM_TalvoFileEntryFolderRecentDownloads>();
        (void)LoadRecentDownloads();
    }
    return entry;
}

// Reads one file again and puts the new entry in place of the old ones. The file's folder must
// already have an entry. AddFile comes first, so a file it does not take returns before the old
// entries are looked for.
CZM_TalvoFileEntry* CZM_TalvoMyLibraryManager::IndexFile(const fs::path& path)
{
    const fs::path file = NormalLibraryPath(path);
    CZM_TalvoFileEntry* folder = root_->FindSubfolderByPath(file.parent_path());
    if (folder == nullptr || folder->IsBundle())
        return nullptr;
    replaced_ = false;
    std::unique_ptr<CZM_TalvoFileEntry> entry = AddFile(file, 0);
    if (!entry)
        return nullptr;
    // The entries the folder had for the file go (a design, or a bundle with its designs), and
    // with them the rows that the new entry did not write again.
    std::vector<CZM_TalvoFileEntry*> old;
    // Matches are only collected here and detached later, since Detach would change the lists
    // during the walk. The parent check passes over entries that are merely referred to from this
    // folder.
    for (const auto* list : {&folder->GetFiles(), &folder->GetFolders()}) {
        for (CZM_TalvoFileEntry* listed : *list) {
            if (listed->GetParent() == folder && IsSameLibraryPath(listed->GetPath(), file))
                old.push_back(listed);
        }
    }
    // If the old bundle held A and B and the new one holds A and C, `kept` is A and C: the row of
    // B is deleted, while that of A stays because it now belongs to the new entry.
    std::vector<CZM_IndexKey> kept;
    for (const CZM_TalvoFileEntry* indexed : IndexedEntries(*entry))
        kept.push_back(CZM_TalvoLibraryDatabase::KeyOf(*indexed));
    bool wasFavorite = false;
    for (CZM_TalvoFileEntry* going : old) {
        // Asked before the entry is destroyed below. One favourite among the old entries is enough
        // to make the new one a favourite.
        wasFavorite = wasFavorite || going->IsReferencedBy(CZM_FolderType::Favorites);
        for (const CZM_TalvoFileEntry* indexed : IndexedEntries(*going)) {
            const CZM_IndexKey key = CZM_TalvoLibraryDatabase::KeyOf(*indexed);
            const bool rewritten = std::any_of(kept.begin(), kept.end(),
                                               [&key](const CZM_IndexKey& k) { return SameKey(k, key); });
            if (index_ != nullptr && !rewritten)
                (void)index_->Delete(indexed);
        }
        DeleteEntry(going->Detach());
    }
    CZM_TalvoFileEntry* home = HomeFor(*entry, *folder);
    if (home == nullptr)
        return nullptr;
    CZM_TalvoFileEntry* added = home->AddChild(std::move(entry));
    if (wasFavorite && favorites_ != nullptr)
        (void)favorites_->AddReference(added);
    return added;
}

// ---- Index queries

bool CZM_TalvoMyLibraryManager::CollectDesignIds(std::vector<std::int32_t>& out)
{
    return index_ != nullptr && index_->CollectFileIds(out, kIndexTypeDesigns);
}

bool CZM_TalvoMyLibraryManager::UpdateEntry(CZM_TalvoFileEntry* entry)
{
    return index_ != nullptr && index_->Update(entry);
}

CZM_TalvoFileEntry* CZM_TalvoMyLibraryManager::Search(const std::string& text)
{
    // The manager owns the result, so a folder returned by an earlier search is gone from here on,
    // even if this search answers null.
    searchFolder_.reset();
    if (index_ == nullptr)
        return nullptr;
    // The first search indexes the files of searched folders that were not read before; later ones
    // use the index as it stands. The shared `visited` set keeps a folder reachable from two of
    // them from being walked twice.
    if (!searchedFoldersIndexed_) {
        searchedFoldersIndexed_ = true;
        std::set<fs::path> visited;
        for (const fs::path& folder : SearchedFolders())
            IndexUnreadFolders(folder, visited);
    }
    searchFolder_ = index_->Search(text, *this);
    return searchFolder_.get();
}

// ---- Favourites

bool CZM_TalvoMyLibraryManager::AddFavorite(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr || favorites_ == nullptr || !favoritesTable_)
        return false;
    // The table comes first: a favourite it refused would show in the folder now and be missing
    // after the next LoadFavorites.
    if (!favoritesTable_->Add(entry))
        return false;
    favorites_->AddReference(entry);
    return true;
}

bool CZM_TalvoMyLibraryManager::RemoveFavorite(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr || favorites_ == nullptr || !favoritesTable_)
        return false;
    // The reference goes whatever the table answers; the result tells only whether the row was
    // removed.
    favorites_->RemoveReference(entry);
    return favoritesTable_->Remove(entry);
}

bool CZM_TalvoMyLibraryManager::LoadFavorites()
{
    if (favorites_ == nullptr || !favoritesTable_)
        return false;
    Log("Load Lib Favorites");
    // The folder is emptied and filled again from the table, so it can be reloaded without
    // doubling references. The edits do so after giving more files their entries.
    favorites_->ClearChildren(true, false);
    std::vector<CZM_TalvoFileEntry*> entries;
    const bool loaded = favoritesTable_->Load(*this, entries);
    // Whatever entries the table delivered are shown, even when Load answers false.
    for (CZM_TalvoFileEntry* entry : entries)
        favorites_->AddReference(entry);
    Log("Load done");
    return loaded;
}

bool CZM_TalvoMyLibraryManager::LoadRecentDownloads()
{
    // recent_ is null until something makes it, as AddUnpackedFolder does.
    if (!recent_ || !recentTable_)
        return false;
    Log("Load Lib Recent Downloads");
    recent_->ClearChildren(true, false);
    std::vector<CZM_TalvoFileEntry*> entries;
    const bool loaded = recentTable_->Load(*this, entries);
    for (CZM_TalvoFileEntry* entry : entries)
        recent_->AddReference(entry);
    Log("Load done");
    return loaded;
}

// ---- Folders

std::vector<CZM_TalvoMyLibraryManager::Item> CZM_TalvoMyLibraryManager::ListItems(const fs::path& folder)
{
    std::vector<Item> items;
    CZM_FilePathList list;
    if (!CZM_FilePath(folder).ListFolder(list))
        return items;
    items.reserve(list.size());
    for (const auto& listed : list) {
        Item item;
        // Paths are brought to their normal form here so that RefreshFolder and ListEveryFile can
        // compare them as plain text with those of the entries.
        item.path = NormalLibraryPath(listed->GetFsPath());
        std::error_code error;
        // is_symlink looks at the link itself, while status follows it. A link to a folder is thus
        // both `link` and `folder`; a broken link is `link` only.
        item.link = fs::is_symlink(item.path, error);
        const fs::file_status status = fs::status(item.path, error);
        item.folder = fs::is_directory(status);
        // A pipe, socket or device is no design, even named as one or through a link: reading
        // it for its description would wait for a writer, or never end. A broken link stays.
        if (!item.folder && fs::exists(status) && !fs::is_regular_file(status))
            continue;
        items.push_back(std::move(item));
    }
    return items;
}

// A broken link does not count as a file, so ScanFolderTree passes it to AddFolderItem, which
// lists it as a shortcut.
bool CZM_TalvoMyLibraryManager::IsListedFile(const Item& item)
{
    std::error_code error;
    return !item.folder && !(item.link && !fs::exists(item.path, error));
}

bool CZM_TalvoMyLibraryManager::FolderExists(const fs::path& path)
{
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// Gives the extension in lower case without its dot: "Star.SVG" gives "svg", "a.tar.GZ" gives
// "gz", and a name without an extension gives an empty string.
std::string CZM_TalvoMyLibraryManager::Extension(const fs::path& path)
{
    std::string extension = path.extension().native();
    if (!extension.empty())
        extension.erase(0, 1);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(AsciiToLower(c)); });
    return extension;
}

bool CZM_TalvoMyLibraryManager::ScanFolderTree(const fs::path& path, CZM_TalvoFileEntry& folder,
                                               bool recursive)
{
    std::set<fs::path> visited;
    return ScanFolderTree(path, folder, recursive, visited);
}

namespace {

/// The folder's identity for cycle checks: where its links lead.
fs::path Identity(const fs::path& path)
{
    // Two links to one folder resolve to the same canonical path and so count as one place. A path
    // that cannot be resolved stands for itself in normal form.
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? NormalLibraryPath(path) : canonical;
}

}  // namespace

// Makes entries for the subfolders and links only; files are just counted, and get entries when
// LoadFolder, RefreshFolder or ListEveryFile runs.
bool CZM_TalvoMyLibraryManager::ScanFolderTree(const fs::path& path, CZM_TalvoFileEntry& folder,
                                               bool recursive, std::set<fs::path>& visited)
{
    if (!FolderExists(path))
        return false;
    // A folder reached again through a link counts its files, but its folders are mirrored once.
    const bool again = !visited.insert(Identity(path)).second;
    std::size_t files = 0;
    for (const Item& item : ListItems(path)) {
        if (IsListedFile(item)) {
            files += CountsListedFile(item.path) ? 1 : 0;
            continue;
        }
        // Ends link cycles. If folder A holds a link back to A, the link gets its entry and is
        // entered once; there `again` is true, so its files are counted but nothing below is
        // mirrored.
        if (again)
            continue;
        CZM_TalvoFileEntry* added = AddFolderItem(item, folder);
        if (added != nullptr && recursive && item.folder)
            (void)ScanFolderTree(added->GetPath(), *added, true, visited);
    }
    folder.SetListedFileCount(files);
    return true;
}

// A plain folder whose path is refused gets no entry, while a link gets one either way.
CZM_TalvoFileEntry* CZM_TalvoMyLibraryManager::AddFolderItem(const Item& item, CZM_TalvoFileEntry& folder)
{
    std::unique_ptr<CZM_TalvoFileEntry> made;
    if (item.link) {
        auto shortcut = std::make_unique<CZM_TalvoFileEntryFolderShortcut>();
        if (!shortcut->SetPath(item.path)) {
            // A link whose folder is gone is still listed, so that the user can delete it.
            shortcut->SetPathOnly(item.path);
            shortcut->SetName(item.path.filename().native());
            shortcut->SetTitle(item.path.filename().native());
        }
        made = std::move(shortcut);
    } else {
        auto plain = std::make_unique<CZM_TalvoFileEntryFolder>();
        if (!plain->SetPath(item.path))
            return nullptr;
        made = std::move(plain);
    }
    return folder.AddChild(std::move(made));
}

bool CZM_TalvoMyLibraryManager::ScanFolder(const fs::path& path, bool recursive)
{
    std::set<fs::path> visited;
    return ScanFolder(path, recursive, visited);
}

// Indexes files without listing them in the tree. Unlike ScanFolderTree it skips a folder met
// again entirely, since this walk has already handled its files, and that counts as success.
bool CZM_TalvoMyLibraryManager::ScanFolder(const fs::path& path, bool recursive, std::set<fs::path>& visited,
                                           CZM_TalvoRecentDownloadsTable* downloads)
{
    if (!FolderExists(path))
        return false;
    if (!visited.insert(Identity(path)).second)
        return true;
    // Remembered beyond this walk, so that IndexUnreadFolders does not read the files again at the
    // first search. ScanFolder itself does not consult the set and always reads.
    foldersRead_.insert(Identity(path));
    const CZM_IndexBatch batch(index_);
    for (const Item& item : ListItems(path)) {
        if (item.folder) {
            if (recursive)
                (void)ScanFolder(item.path, true, visited, downloads);
            continue;
        }
        IndexItem(item.path, downloads);
    }
    return true;
}

void CZM_TalvoMyLibraryManager::IndexItem(const fs::path& path, CZM_TalvoRecentDownloadsTable* downloads)
{
    // ReplaceOlderCopy sets the flag and never clears it, so a value left from an earlier file
    // would put this entry into the tree.
    replaced_ = false;
    std::unique_ptr<CZM_TalvoFileEntry> entry = AddFile(path, 0);
    // Must come before the move below, which leaves `entry` empty.
    if (entry && downloads != nullptr)
        (void)downloads->Add(entry.get());
    // Only the index is brought up to date, except that an entry which took an older copy's
    // place in the tree stays there.
    if (entry && replaced_) {
        // With no folder in the tree for it, the entry is destroyed on return like any other
        // indexed here.
        if (CZM_TalvoFileEntry* home = root_->FindSubfolderByPath(entry->GetFolderPath()))
            home->AddChild(std::move(entry));
    }
}

void CZM_TalvoMyLibraryManager::IndexUnreadFolders(const fs::path& path, std::set<fs::path>& visited)
{
    if (!FolderExists(path))
        return;
    const fs::path identity = Identity(path);
    if (!visited.insert(identity).second)
        return;
    // A folder already read is still walked, because one below it may be unread. After LoadFolder
    // has read a folder but not its subfolder, only the files of the subfolder are indexed.
    const bool read = !foldersRead_.insert(identity).second;
    const CZM_IndexBatch batch(index_);
    for (const Item& item : ListItems(path)) {
        if (item.folder)
            IndexUnreadFolders(item.path, visited);
        else if (!read)
            IndexItem(item.path, nullptr);
    }
}

// Lists a folder's files under its entry; subfolders are left to ScanFolderTree. It does not check
// for files already listed, as RefreshFolder does, so the entry should not hold them yet. A
// missing folder still answers true.
bool CZM_TalvoMyLibraryManager::LoadFolder(const fs::path& path, CZM_TalvoFileEntry& folder,
                                           const std::string* bundleTitle, CZM_TalvoFileEntry** found)
{
    LogElapsed();
    Log("Load Dr: %s", path.native());
    if (!FolderExists(path)) {
        Log("Folder does not exist");
        return true;
    }
    const std::vector<Item> items = ListItems(path);
    foldersRead_.insert(Identity(path));
    const CZM_IndexBatch batch(index_);
    LogElapsed();
    Log("Load Sub: %s", std::to_string(items.size()));
    for (const Item& item : items) {
        if (item.folder)
            continue;
        std::unique_ptr<CZM_TalvoFileEntry> entry = AddFile(item.path, 0);
        if (!entry)
            continue;
        CZM_TalvoFileEntry* home = HomeFor(*entry, folder);
        if (home == nullptr)
            continue;
        CZM_TalvoFileEntry* added = home->AddChild(std::move(entry));
        LogElapsed();
        Log("Load Add Child Entry");
        // `found` is written only on a match, so the caller sets it beforehand. If several bundles
        // have the title, the last one listed is given.
        if (bundleTitle != nullptr && found != nullptr && added->IsBundle()
            && added->GetTitle() == *bundleTitle)
            *found = added;
    }
    LogElapsed();
    Log("Load Dr End");
    return true;
}

namespace {

/// The path an adopted child of a folder has in that folder's listing: a link's own path.
const fs::path& ListedPath(const CZM_TalvoFileEntry& child)
{
    // A shortcut's own path may be that of the folder it leads to, which can lie anywhere; the
    // parent's listing holds the link.
    if (const auto* shortcut = dynamic_cast<const CZM_TalvoFileEntryFolderShortcut*>(&child))
        return shortcut->GetAliasPath();
    return child.GetPath();
}

}  // namespace

// Brings the entry in line with the disk by path alone, so a file rewritten under the same name
// keeps its entry. Only new folders and links are returned; `changed` also covers new files and
// removals. If the folder itself is missing, its children stay and `changed` is false.
std::vector<CZM_TalvoFileEntry*> CZM_TalvoMyLibraryManager::RefreshFolder(CZM_TalvoFileEntry& folder,
                                                                          bool* changed)
{
    std::vector<CZM_TalvoFileEntry*> added;
    bool any = false;
    if (FolderExists(folder.GetPath())) {
        const std::vector<Item> items = ListItems(folder.GetPath());
        // Its files are indexed below, or were when they were first listed.
        foldersRead_.insert(Identity(folder.GetPath()));
        std::unordered_set<std::string> listed;
        for (const Item& item : items)
            listed.insert(item.path.native());
        // What the folder no longer holds goes; what it still holds is known by its path.
        std::unordered_set<std::string> known;
        // With a and b in the tree and b and c on disk, `known` is b, `gone` is a, and c gets a
        // new entry below.
        std::vector<CZM_TalvoFileEntry*> gone;
        for (const CZM_TalvoFileEntry::List* list : {&folder.GetFiles(), &folder.GetFolders()}) {
            for (CZM_TalvoFileEntry* child : *list) {
                if (child->GetParent() != &folder)
                    continue;
                std::string path = NormalLibraryPath(ListedPath(*child)).native();
                if (listed.contains(path))
                    known.insert(std::move(path));
                else
                    gone.push_back(child);
            }
        }
        // Detached only after both lists have been walked, since Detach changes them.
        for (CZM_TalvoFileEntry* child : gone)
            DeleteEntry(child->Detach());
        const CZM_IndexBatch batch(index_);
        for (const Item& item : items) {
            if (known.contains(item.path.native()))
                continue;
            std::error_code error;
            if (item.folder || (item.link && !fs::exists(item.path, error))) {
                // Mirrored as the tree was built: this one folder and what lies below it.
                if (CZM_TalvoFileEntry* made = AddFolderItem(item, folder)) {
                    if (item.folder)
                        (void)ScanFolderTree(made->GetPath(), *made, true);
                    added.push_back(made);
                    any = true;
                }
                continue;
            }
            // ListNewFile stands first so that it runs for each new file; the other way round,
            // `||` would skip the rest once `any` is true.
            any = ListNewFile(item.path, folder) || any;
        }
        any = any || !gone.empty();
    }
    if (changed != nullptr)
        *changed = any;
    return added;
}

// Gives entries to unlisted files here and in the subfolders, without entering bundles or links.
// True means that entries were made, on which the edits reload the favourites.
bool CZM_TalvoMyLibraryManager::ListEveryFile(CZM_TalvoFileEntry& folder)
{
    if (folder.IsBundle() || dynamic_cast<CZM_TalvoFileEntryFolderShortcut*>(&folder) != nullptr
        || !FolderExists(folder.GetPath()))
        return false;
    std::unordered_set<std::string> known;
    for (const CZM_TalvoFileEntry* child : folder.GetFiles()) {
        if (child->GetParent() == &folder)
            known.insert(NormalLibraryPath(ListedPath(*child)).native());
    }
    bool any = false;
    {
        // The inner block closes this batch before the subfolders open their own.
        const CZM_IndexBatch batch(index_);
        for (const Item& item : ListItems(folder.GetPath())) {
            std::error_code error;
            if (item.folder || (item.link && !fs::exists(item.path, error))
                || known.contains(item.path.native()))
                continue;
            any = ListNewFile(item.path, folder) || any;
        }
    }
    // Walks a copy, so that entries added to this folder during the recursion do not upset the
    // loop.
    for (CZM_TalvoFileEntry* sub : std::vector<CZM_TalvoFileEntry*>(folder.GetFolders())) {
        if (sub->GetParent() == &folder)
            any = ListEveryFile(*sub) || any;
    }
    return any;
}

bool CZM_TalvoMyLibraryManager::ListNewFile(const fs::path& path, CZM_TalvoFileEntry& folder)
{
    std::unique_ptr<CZM_TalvoFileEntry> entry = AddFile(path, 0);
    CZM_TalvoFileEntry* home = entry ? HomeFor(*entry, folder) : nullptr;
    if (home == nullptr)
        return false;
    home->AddChild(std::move(entry));
    return true;
}

// The entry may belong to another folder than the one asked about: ReplaceOlderCopy can give it
// the path of an older copy. Null means that its folder is not in the tree. A folder without a
// path takes whatever it is given.
CZM_TalvoFileEntry* CZM_TalvoMyLibraryManager::HomeFor(const CZM_TalvoFileEntry& entry,
                                                       CZM_TalvoFileEntry& asked)
{
    if (asked.GetPath().empty() || IsSameLibraryPath(entry.GetFolderPath(), asked.GetPath()))
        return &asked;
    return root_->FindSubfolderByPath(entry.GetFolderPath());
}

// Puts a newly read file in the place of an older copy with the same content id; an id of 0
// matches nothing. A copy in My Designs, for example, is overwritten by the new download, whose
// entry then takes over the old path and name.
void CZM_TalvoMyLibraryManager::ReplaceOlderCopy(CZM_TalvoFileEntry& fresh)
{
    if (index_ == nullptr || fresh.GetContentId() == 0)
        return;
    CZM_TalvoFileEntry* old = index_->FindByFileId(fresh.GetContentId(), *this, false);
    // Only a whole file of the same kind is replaced: never built-in content, never one design of
    // a bundle (its file holds others).
    if (old == nullptr || old == &fresh || old->GetKind() != fresh.GetKind() || old->IsBuiltIn()
        || old->IsReadOnly() || (old->GetParent() != nullptr && old->GetParent()->IsBundle())
        || old->GetParent() == nullptr)
        return;
    // Path, key and references are noted now because the old entry is destroyed before the tables
    // are brought up to date.
    const fs::path oldPath = old->GetPath();
    const CZM_IndexKey oldKey = CZM_TalvoLibraryDatabase::KeyOf(*old);
    const bool wasFavorite = old->IsReferencedBy(CZM_FolderType::Favorites);
    const bool wasRecent = old->IsReferencedBy(CZM_FolderType::RecentDownloads);
    if (!IsSameLibraryPath(oldPath, fresh.GetPath())) {
        // One rename puts the new file in the old one's place: at every moment one of the two
        // copies is on disk whole.
        std::error_code error;
        fs::rename(fresh.GetPath(), oldPath, error);
        // A rename that fails, as it does onto another disk, returns before the index or the tree
        // has changed, and both copies stay.
        if (error)
            return;
        fresh.SetPathOnly(oldPath);
        fresh.SetName(oldPath.filename().native());
    }
    (void)index_->Delete(old);
    DeleteEntry(old->Detach());
    // Tells IndexItem to keep the new entry in the tree instead of dropping it.
    replaced_ = true;
    if (wasFavorite && favoritesTable_) {
        (void)favoritesTable_->DeleteRow(oldKey);
        // The row under the old key has been deleted first; the reference is added only if the
        // table took the new row.
        if (favoritesTable_->Add(&fresh) && favorites_ != nullptr)
            favorites_->AddReference(&fresh);
    }
    if (wasRecent && recentTable_) {
        (void)recentTable_->DeleteRow(oldKey);
        if (recentTable_->Add(&fresh) && recent_)
            recent_->AddReference(&fresh);
    }
}

// ---- Log

void CZM_TalvoMyLibraryManager::Log(const char* format, const std::string& text) const
{
    // `text` is the only argument, so a format may hold one %s at most.
    if (services_.log != nullptr)
        services_.log->Log(format, text.c_str());
}

void CZM_TalvoMyLibraryManager::LogElapsed() const
{
    if (services_.log != nullptr)
        services_.log->LogElapsed(false);
}
