// The library's SQLite files: one index per library kind ("<name>.dat", table `files`) that
// lets entries be searched and found by content id, and per manager a favourites file
// ("<name>.fav") and a recent-downloads file ("<name>.down"). Rows name a file by its name, its
// stored folder and its title; built-in content stores a placeholder ("<lib>", "<pat>", "<mat>")
// for its folder so that the index survives the program being installed elsewhere.
//
// Connections are opened once and kept for the program's life; every statement is prepared,
// bound, stepped and finalized inside one call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;
class CZM_AppFolders;
class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryManager;

/// Insert flags, as stored in the `flags` column.
enum CZM_IndexFlags : std::int32_t {
    kIndexBundlePart = 1,
    kIndexBuiltInDesign = 2,
    kIndexBuiltInPattern = 4,
    kIndexBuiltInMat = 8,
    kIndexBuiltInAny = 2 | 4 | 8,
};

/// Groups the writes to one database into one transaction while it lives, so that indexing a
/// folder of thousands of files syncs the disk once, not once a file. Nested batches join the
/// outer one.
class CZM_IndexBatch {
public:
    explicit CZM_IndexBatch(class CZM_LibraryConnection* connection);
    ~CZM_IndexBatch();
    CZM_IndexBatch(const CZM_IndexBatch&) = delete;
    CZM_IndexBatch& operator=(const CZM_IndexBatch&) = delete;

private:
    sqlite3* db_ = nullptr;  // null when this batch did not begin the transaction
};

/// Type bits of CollectFileIds.
enum CZM_IndexTypes : std::uint32_t {
    kIndexTypeDesigns = 1,
    kIndexTypeFonts = 2,
    kIndexTypePatterns = 4,
};

/// Where the placeholders of built-in content point.
struct CZM_LibraryContentFolders {
    std::filesystem::path library;
    std::filesystem::path patterns;
    std::filesystem::path mats;
    /// The folder a stored path text stands for.
    std::filesystem::path Resolve(const std::string& stored) const;
    /// The placeholder for a folder of built-in content, or the folder itself.
    std::string Store(const std::filesystem::path& folder) const;
};

/// One SQLite file with its connection.
class CZM_LibraryConnection {
public:
    CZM_LibraryConnection(std::string name, std::filesystem::path file);
    ~CZM_LibraryConnection();
    CZM_LibraryConnection(const CZM_LibraryConnection&) = delete;
    CZM_LibraryConnection& operator=(const CZM_LibraryConnection&) = delete;
    const std::string& GetName() const { return name_; }
    const std::filesystem::path& GetFile() const { return file_; }
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }
    /// How long a statement waits for another connection's write to end before it fails.
    static constexpr int kBusyWaitMilliseconds = 10000;

protected:
    /// Opens the file and makes the table when it is missing.
    [[nodiscard]] bool OpenWithTable(const char* table, const char* createStatement);

private:
    std::string name_;
    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
};

/// The stored identity of an entry's row.
struct CZM_IndexKey {
    std::string fname;
    std::string path;
    std::string title;
};

class CZM_TalvoLibraryDatabase : public CZM_LibraryConnection {
public:
    CZM_TalvoLibraryDatabase(const std::string& name, const std::filesystem::path& dataFolder,
                             const CZM_LibraryContentFolders& content);
    /// Opens "<name>.dat"; true at once when open already.
    [[nodiscard]] bool Open();
    [[nodiscard]] bool DeleteAll();
    /// Writes the entry's row; flags with a built-in bit mark the entry built-in first. A part
    /// of a bundle always carries kIndexBundlePart.
    [[nodiscard]] bool Insert(CZM_TalvoFileEntry* entry, std::int32_t flags);
    /// Writes the title, category and keywords a user gave the entry into its row (a part of a
    /// bundle is found by the title it was indexed with), with the file's stamp, so that loading
    /// the file again keeps them while the file is unchanged. A row another running copy took
    /// away is written anew.
    [[nodiscard]] bool Update(CZM_TalvoFileEntry* entry);
    /// Gives a freshly loaded entry the title, category and keywords a user gave it, when its row
    /// has them and the file is the one they were given to: same content id and title of its own,
    /// and the same stamp, or else the same bytes (a copy with another modification time). False,
    /// with the entry as it was, otherwise.
    bool RestoreDescription(CZM_TalvoFileEntry& entry);
    /// Deletes every row of the entry's file (a bundle's parts too).
    [[nodiscard]] bool DeleteFileRows(const CZM_TalvoFileEntry& entry);
    /// The size of a file and its modification time (nanoseconds since 1970), as a text; empty when
    /// it cannot be read.
    static std::string FileStamp(const std::filesystem::path& file);
    [[nodiscard]] bool Delete(const CZM_TalvoFileEntry* entry);
    /// The tree's entry for the last row with this content id; null for id 0.
    CZM_TalvoFileEntry* FindByFileId(std::uint32_t id, CZM_TalvoMyLibraryManager& manager, bool addMissing);
    /// The tree's entry for the file (and title, for bundle parts).
    CZM_TalvoFileEntry* FindByPath(const std::filesystem::path& file, const std::string* title,
                                   CZM_TalvoMyLibraryManager& manager, bool addMissing);
    [[nodiscard]] bool CollectFileIds(std::vector<std::int32_t>& out, std::uint32_t types);
    /// A new plain folder listing, as references, the entries whose title or keywords contain
    /// the text, title matches first; null when the statement fails.
    std::unique_ptr<CZM_TalvoFileEntry> Search(const std::string& text, CZM_TalvoMyLibraryManager& manager);
    /// The key an entry's row is stored under.
    static CZM_IndexKey KeyOf(const CZM_TalvoFileEntry& entry);
    const CZM_LibraryContentFolders& GetContentFolders() const { return content_; }

private:
    CZM_TalvoFileEntry* ResolveRow(const std::string& fname, const std::string& path,
                                   const std::string& title, std::int32_t flags,
                                   CZM_TalvoMyLibraryManager& manager, bool addMissing) const;

    /// Adds the columns that keep a user's description to an index made before they existed;
    /// false when they are missing still (the index then works without them).
    bool EnsureDescribedColumns();

    CZM_LibraryContentFolders content_;
    bool describedColumns_ = false;
};

/// The favourites of one manager; CZM_TalvoRecentDownloadsTable keeps only today's rows.
class CZM_TalvoFavoritesTable : public CZM_LibraryConnection {
public:
    CZM_TalvoFavoritesTable(const std::string& name, const std::filesystem::path& favoritesFolder,
                            const CZM_LibraryContentFolders& content);
    virtual ~CZM_TalvoFavoritesTable() = default;
    [[nodiscard]] virtual bool Open();
    /// The entries of every row, missing ones added to the tree; rows whose file is gone are
    /// deleted. False when the statement fails.
    [[nodiscard]] bool Load(CZM_TalvoMyLibraryManager& manager, std::vector<CZM_TalvoFileEntry*>& out);
    [[nodiscard]] bool Add(const CZM_TalvoFileEntry* entry);
    [[nodiscard]] bool Remove(const CZM_TalvoFileEntry* entry);
    [[nodiscard]] bool DeleteRow(const CZM_IndexKey& key);

protected:
    CZM_TalvoFavoritesTable(std::string name, std::filesystem::path file,
                            const CZM_LibraryContentFolders& content, const char* table);

private:
    std::string table_;
    CZM_LibraryContentFolders content_;
};

class CZM_TalvoRecentDownloadsTable : public CZM_TalvoFavoritesTable {
public:
    CZM_TalvoRecentDownloadsTable(const std::string& name, const std::filesystem::path& favoritesFolder,
                                  const CZM_LibraryContentFolders& content);
    /// Opens the table and drops the rows of earlier days.
    [[nodiscard]] bool Open() override;
};

/// The five index databases the managers bind: Designs, Projects, Fonts, Patterns, Mats.
class CZM_TalvoLibraryDatabaseSet {
public:
    /// The registered set with the key, or null.
    static CZM_TalvoLibraryDatabaseSet* Find(std::int32_t key);
    /// A new set registered under the key; null when the key is taken.
    static CZM_TalvoLibraryDatabaseSet* Create(std::int32_t key, const CZM_AppFolders& folders);
    /// Forgets every set (tests start from nothing).
    static void DestroyAll();

    CZM_TalvoLibraryDatabaseSet(std::int32_t key, const CZM_AppFolders& folders);
    /// Opens all five in order, each even when an earlier one failed.
    [[nodiscard]] bool OpenAll();
    [[nodiscard]] bool CollectFileIds(std::vector<std::int32_t>& out, std::uint32_t kinds);
    std::int32_t GetKey() const { return key_; }
    CZM_TalvoLibraryDatabase& Designs() { return designs_; }
    CZM_TalvoLibraryDatabase& Projects() { return projects_; }
    CZM_TalvoLibraryDatabase& Fonts() { return fonts_; }
    CZM_TalvoLibraryDatabase& Patterns() { return patterns_; }
    CZM_TalvoLibraryDatabase& Mats() { return mats_; }
    const CZM_LibraryContentFolders& GetContentFolders() const { return content_; }
    const std::filesystem::path& GetFavoritesFolder() const { return favoritesFolder_; }

private:
    std::int32_t key_;
    CZM_LibraryContentFolders content_;
    std::filesystem::path favoritesFolder_;
    CZM_TalvoLibraryDatabase designs_;
    CZM_TalvoLibraryDatabase projects_;
    CZM_TalvoLibraryDatabase fonts_;
    CZM_TalvoLibraryDatabase patterns_;
    CZM_TalvoLibraryDatabase mats_;
};
