// CZM_TalvoMyLibraryManager: one library of the program (designs, fonts, projects, patterns or mat
// templates) as a tree of entries under a root. A manager mirrors the built-in content folder and
// the user's folders, makes an entry for every file it loads, records each in its index database
// and keeps its favourites and recent downloads. Loading is lazy: folders show their sub-folders
// until a view asks for a folder's files.
//
// The workspace owns one manager of each kind; views borrow the managers and their entries.
#pragma once

#include "library/database/library_database.h"
#include "library/entries/folder_entries.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CZM_AppFolders;
class CZM_DebugLog;
class CZM_TalvoFontManager;

/// What a manager needs of the program; the workspace supplies it and outlives the managers.
struct CZM_LibraryServices {
    const CZM_AppFolders* folders = nullptr;
    CZM_TalvoLibraryDatabaseSet* databases = nullptr;
    const CZM_TalvoFontManager* fonts = nullptr;
    /// The debug log; lines are written only while the log is switched on. May be null.
    CZM_DebugLog* log = nullptr;
};

enum class CZM_LibraryKind : std::uint8_t { Designs = 0, Fonts = 1, Projects = 2, Patterns = 3, Mats = 4 };

class CZM_TalvoMyLibraryManager {
public:
    explicit CZM_TalvoMyLibraryManager(const CZM_LibraryServices& services);
    virtual ~CZM_TalvoMyLibraryManager();
    CZM_TalvoMyLibraryManager(const CZM_TalvoMyLibraryManager&) = delete;
    CZM_TalvoMyLibraryManager& operator=(const CZM_TalvoMyLibraryManager&) = delete;

    virtual CZM_LibraryKind GetKind() const = 0;
    /// Binds and opens the index, opens the favourites tables and builds the tree. Database
    /// failures leave the tree as it could be built and do not change the answer.
    virtual bool Open() { return true; }
    /// Brings the index up to date with the built-in content, without keeping entries.
    virtual bool ScanLibraryFolders() { return true; }
    /// Indexes the files of the folder (and below it when recursive); false for a missing folder.
    virtual bool ScanFolder(const std::filesystem::path& path, bool recursive);
    /// A new entry for a file this library takes, already in the index; null for other files.
    virtual std::unique_ptr<CZM_TalvoFileEntry> AddFile(const std::filesystem::path& path,
                                                        std::uint32_t flags);
    /// Brings one file of the library up to date, as reading its folder does for each file: the
    /// file's row in the index, and its entry in the entry of its folder, in place of the entry
    /// that folder had for it (a favourite stays one). The answer is the new entry; null, with
    /// nothing changed, for a file this library does not take or whose folder the tree lacks.
    CZM_TalvoFileEntry* IndexFile(const std::filesystem::path& path);
    /// Brings a folder that a download unpacked below a folder of the tree into the tree with its
    /// sub-folders, indexes the files in them and lists those files among today's downloads (the
    /// recent-downloads folder, which the first download makes). The folder's entry; null when
    /// its parent folder is not in the tree or it is no folder.
    CZM_TalvoFileEntry* AddUnpackedFolder(const std::filesystem::path& path);
    /// Brings a folder whose files were read up to date with what its folder on disk holds now:
    /// the entries of files and sub-folders that are no longer there go (another running copy or
    /// another program moved or deleted them), files new there are read and listed, and new
    /// sub-folders mirrored. Entries of files still there are kept as they are. The sub-folders
    /// it added; `changed`, when given, says whether anything changed. Nothing changes for a
    /// folder that is gone itself.
    std::vector<CZM_TalvoFileEntry*> RefreshFolder(CZM_TalvoFileEntry& folder, bool* changed = nullptr);
    /// Lists every file of the folder and of the folders below it that has no entry yet, read as
    /// showing its folder reads it, so that each design there has an entry (before the folder is
    /// moved, say, when its rows go with those entries). Links to folders are not entered.
    /// Whether any file was listed.
    bool ListEveryFile(CZM_TalvoFileEntry& folder);
    /// Deletes the entry's rows (index, favourites, recent downloads); the answer is the index's.
    virtual bool RemoveEntry(CZM_TalvoFileEntry* entry);

    /// Deletes the tree and builds it again.
    virtual bool Reload() { return true; }
    /// Deletes the tree.
    virtual bool Clear();

    CZM_TalvoFileEntry& GetRoot() { return *root_; }
    CZM_TalvoLibraryDatabase* GetIndex() const { return index_; }
    /// The file ids of the index's design rows.
    [[nodiscard]] bool CollectDesignIds(std::vector<std::int32_t>& out);
    /// Writes the entry's title, category and keywords into its row.
    [[nodiscard]] bool UpdateEntry(CZM_TalvoFileEntry* entry);
    /// A folder listing the entries whose title or keywords contain the text; it replaces the
    /// previous result (whose entries stay in the tree). Null when the index cannot be searched.
    /// The first search of a run first indexes the files of the user's folders (SearchedFolders)
    /// that this run has not read yet, so that designs copied in while the program was closed are
    /// found before their folder is shown.
    CZM_TalvoFileEntry* Search(const std::string& text);
    CZM_TalvoFileEntry* GetSearchFolder() const { return searchFolder_.get(); }

    // ---- Favourites and recent downloads (not for fonts)
    CZM_TalvoFileEntry* GetFavoritesFolder() const { return favorites_; }
    CZM_TalvoFileEntry* GetRecentDownloadsFolder() const { return recent_.get(); }
    void ReleaseRecentDownloads() { recent_.reset(); }
    CZM_TalvoFavoritesTable* GetFavoritesTable() const { return favoritesTable_.get(); }
    /// Lists the entry among the favourites and stores the row.
    [[nodiscard]] bool AddFavorite(CZM_TalvoFileEntry* entry);
    [[nodiscard]] bool RemoveFavorite(CZM_TalvoFileEntry* entry);
    /// Fills the favourites folder from its table; missing files' rows go.
    bool LoadFavorites();
    /// The same for the recent-downloads folder, when there is one.
    bool LoadRecentDownloads();

    /// Takes an entry of the tree out and deletes it, telling the handler first.
    void DropEntry(CZM_TalvoFileEntry& entry) { DeleteEntry(entry.Detach()); }

    /// Told before entries leave the tree, with the top entry going, so that a view can drop
    /// its selection and hover into them. Favourites and search results drop them by themselves.
    void SetEntriesGoingHandler(std::function<void(const CZM_TalvoFileEntry&)> handler)
    {
        entriesGoing_ = std::move(handler);
    }

protected:
    const CZM_LibraryServices& Services() const { return services_; }
    void BindIndex(CZM_TalvoLibraryDatabase& index);
    /// Makes the favourites and recent-downloads tables named so and opens them.
    void OpenTables(const std::string& name);
    /// Creates the favourites folder under the root; false when it exists already.
    bool EnsureFavoritesFolder();
    /// Deletes every child of the root (telling the handler first) and forgets the folders.
    void DeleteTree();
    virtual void ForgetFolders() { }
    /// Deletes an entry that is in the tree, telling the handler first.
    void DeleteEntry(std::unique_ptr<CZM_TalvoFileEntry> entry);

    /// Mirrors the sub-folders (and folder links) of the path below the folder entry; files stay
    /// unread, and each folder keeps the count of those that CountsListedFile takes. The folders of
    /// a link back into the folders being scanned are not mirrored twice.
    bool ScanFolderTree(const std::filesystem::path& path, CZM_TalvoFileEntry& folder, bool recursive);
    /// Loads the files of one folder (not below it) into the folder entry. A bundle whose title
    /// equals `bundleTitle` exactly is stored in `found`.
    bool LoadFolder(const std::filesystem::path& path, CZM_TalvoFileEntry& folder,
                    const std::string* bundleTitle = nullptr, CZM_TalvoFileEntry** found = nullptr);
    /// Reads a file of the folder that has no entry yet and lists its entry where it belongs;
    /// whether it was.
    bool ListNewFile(const std::filesystem::path& path, CZM_TalvoFileEntry& folder);
    /// Where an entry from AddFile belongs: the folder asked for, or, for a design that took an
    /// older copy's place, the entry of the folder it now lies in.
    CZM_TalvoFileEntry* HomeFor(const CZM_TalvoFileEntry& entry, CZM_TalvoFileEntry& asked);
    /// A freshly loaded entry whose content id the index knows: it takes the older copy's place
    /// on disk (replacing it in one rename), in the tree and among the favourites and recent
    /// downloads. Built-in content is never replaced, and a failed rename keeps both copies.
    void ReplaceOlderCopy(CZM_TalvoFileEntry& fresh);
    /// The folder's items: sub-folders, links to folders and files, each with its kind.
    struct Item {
        std::filesystem::path path;
        bool folder = false;
        bool link = false;
    };
    static std::vector<Item> ListItems(const std::filesystem::path& folder);
    /// Whether a listed item is a file a read may take: neither a folder nor a link that leads
    /// nowhere.
    static bool IsListedFile(const Item& item);
    static bool FolderExists(const std::filesystem::path& path);
    /// Writes a line to the debug log when there is one.
    void Log(const char* format, const std::string& text = {}) const;
    void LogElapsed() const;
    static std::string Extension(const std::filesystem::path& path);
    /// Whether a scan counts the listed file (a file or a link to one) among its folder's files,
    /// told by its name alone; none by default.
    virtual bool CountsListedFile(const std::filesystem::path& /*path*/) const { return false; }
    /// The user's folders, searched with everything below them, whose files a search must find
    /// whether or not they were shown; the built-in content is indexed by itself.
    virtual std::vector<std::filesystem::path> SearchedFolders() const { return {}; }

private:
    /// Indexes the files of the folder and below it, except in folders whose files this run has
    /// read already.
    void IndexUnreadFolders(const std::filesystem::path& path, std::set<std::filesystem::path>& visited);
    /// Indexes one file as a scan does; `downloads`, when given, takes a row for it.
    void IndexItem(const std::filesystem::path& path, CZM_TalvoRecentDownloadsTable* downloads);
    bool ScanFolderTree(const std::filesystem::path& path, CZM_TalvoFileEntry& folder, bool recursive,
                        std::set<std::filesystem::path>& visited);
    /// The entry of a sub-folder or folder link of the listing, adopted by the folder entry; null
    /// for a folder that cannot be read.
    static CZM_TalvoFileEntry* AddFolderItem(const Item& item, CZM_TalvoFileEntry& folder);
    /// `downloads`, when given, takes a row for every file indexed.
    bool ScanFolder(const std::filesystem::path& path, bool recursive,
                    std::set<std::filesystem::path>& visited,
                    CZM_TalvoRecentDownloadsTable* downloads = nullptr);

    CZM_LibraryServices services_;
    std::unique_ptr<CZM_TalvoFileEntryRoot> root_;
    CZM_TalvoLibraryDatabase* index_ = nullptr;  // a member of the workspace's database set
    std::unique_ptr<CZM_TalvoFileEntry> searchFolder_;
    CZM_TalvoFileEntry* favorites_ = nullptr;  // child of the root
    std::unique_ptr<CZM_TalvoFileEntry> recent_;
    std::unique_ptr<CZM_TalvoFavoritesTable> favoritesTable_;
    std::unique_ptr<CZM_TalvoRecentDownloadsTable> recentTable_;
    std::function<void(const CZM_TalvoFileEntry&)> entriesGoing_;
    bool replaced_ = false;  // the last AddFile put its entry in an older copy's place
    std::set<std::filesystem::path> foldersRead_;  // identities of folders whose files were indexed
    bool searchedFoldersIndexed_ = false;
};
