/*
 * Keeps the library's index, favourites and recent downloads in SQLite files and turns their rows
 * back into entries of the library tree. A row is found by file name, folder and title; KeyOf
 * makes that key from an entry for the index and the favourites alike. The content folders replace
 * known folders with placeholders on the way in and put the real ones back on the way out. A set
 * groups the index databases under a number, and a registry owns the sets. A database must be
 * opened before it is used, and failures come back as false or null.
 */
#include "library/database/library_database.h"

#include "foundation/crypto/content_digest.h"
#include "foundation/files/app_folders.h"
#include "library/entries/folder_entries.h"
#include "library/managers/library_manager.h"

#include <sqlite3.h>

#include <array>
#include <chrono>
#include <string>
#include <string_view>
#include <unordered_map>

namespace fs = std::filesystem;

namespace {

// These texts stand in the path column for the real folder, so such rows still fit when that
// folder lies elsewhere. Rows on disk already hold them: changing one would cut those rows off
// from their files.
constexpr const char* kLibPlaceholder = "<lib>";
constexpr const char* kPatPlaceholder = "<pat>";
constexpr const char* kMatPlaceholder = "<mat>";

// The title belongs to the key because the parts of a bundle share one file name and folder.
// INSERT OR REPLACE in Insert relies on this key to overwrite a row instead of adding a second.
constexpr const char* kCreateFiles = "CREATE TABLE files ('fname' VARCHAR(255) NOT NULL, 'path' VARCHAR(255) "
                                     "NOT NULL, 'flags' INTEGER NOT NULL, "
                                     "'file_id' INTEGER, 'title' VARCHAR(64), 'category' VARCHAR(64), "
                                     "'keywords' VARCHAR(255), 'type' CHAR(8), "
                                     "'file_title' VARCHAR(64), 'described' VARCHAR(64), "
                                     "'described_digest' VARCHAR(64), PRIMARY KEY(fname, path,title))";
/// The columns that keep a title and tags a user gave: the title the file itself gives, the
/// file's stamp when the user gave them (NULL while the row holds the file's own description),
/// and the digest of what the file held then.
constexpr std::array<const char*, 3> kDescribedColumns {"file_title", "described", "described_digest"};
constexpr const char* kCreateFavorites
    = "CREATE TABLE favorites ('fname' VARCHAR(255), 'path' VARCHAR(255), 'flags' INTEGER NOT NULL, "
      "'title' VARCHAR(64), 'type' CHAR(8), PRIMARY KEY(fname,path,title))";
// Add does not name date_added, so SQLite fills in its current date, which is in UTC. Opening the
// table prunes by that date.
constexpr const char* kCreateRecent
    = "CREATE TABLE recent_downloads ('fname' VARCHAR(255), 'path' VARCHAR(255), 'flags' INTEGER NOT NULL, "
      "'title' VARCHAR(64), 'type' CHAR(8), date_added DATE DEFAULT current_date, PRIMARY "
      "KEY(fname,path,title))";

/// The tree's entries for the rows of a statement that may list thousands of files of one folder
/// (a search): the plain files of each folder are mapped by path the first time a row names that
/// folder, so that each row is one look-up, not a walk of its folder. It finds what
/// CZM_TalvoFileEntry::FindOrAddByPath finds for a file, and adds a missing one as it does.
class RowFinder {
public:
    explicit RowFinder(CZM_TalvoMyLibraryManager& manager)
        : manager_(manager)
    { }

    CZM_TalvoFileEntry* FindOrAdd(const fs::path& path)
    {
        // The error_code form makes an unreadable path count as missing rather than throw in the
        // middle of a search.
        std::error_code error;
        if (!fs::exists(path, error))
            return nullptr;
        const fs::path file = NormalLibraryPath(path);
        // The parent folder must already be in the tree; a file whose folder is not there is
        // skipped, not added.
        CZM_TalvoFileEntry* folder = manager_.GetRoot().FindSubfolderByPath(file.parent_path());
        if (folder == nullptr)
            return nullptr;
        auto& files = FilesOf(*folder);
        if (const auto found = files.find(file.native()); found != files.end())
            return found->second;
        std::unique_ptr<CZM_TalvoFileEntry> made = manager_.AddFile(file, 0);
        if (!made)
            return nullptr;
        // The folder takes ownership; the map and the caller keep a plain pointer to the entry.
        CZM_TalvoFileEntry* added = folder->AddChild(std::move(made));
        if (!added->IsFolder())
            files.emplace(NormalLibraryPath(added->GetPath()).native(), added);
        return added;
    }

private:
    std::unordered_map<std::string, CZM_TalvoFileEntry*>& FilesOf(const CZM_TalvoFileEntry& folder)
    {
        // The folder is walked on its first request only: a search with 3000 hits in one folder
        // costs one walk and 3000 look-ups.
        const auto [at, made] = folders_.try_emplace(&folder);
        if (made) {
            for (CZM_TalvoFileEntry* entry : folder.GetFiles()) {
                // Entries that have another parent are left out, so the map speaks for this folder
                // alone.
                if (entry->GetParent() == &folder)
                    at->second.emplace(NormalLibraryPath(entry->GetPath()).native(),
                                       entry);  // the first wins
            }
        }
        return at->second;
    }

    CZM_TalvoMyLibraryManager& manager_;
    // Holds pointers that the tree owns, so a finder must not outlive a change that removes
    // entries. Search makes a new one for each call.
    std::unordered_map<const CZM_TalvoFileEntry*, std::unordered_map<std::string, CZM_TalvoFileEntry*>>
        folders_;
};

/// One prepared statement, finalized with the object.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql)
    {
        // With no open database the statement stays null, just as when the SQL does not compile.
        if (db != nullptr && sqlite3_prepare_v2(db, sql.c_str(), -1, &statement_, nullptr) != SQLITE_OK) {
            (void)sqlite3_errmsg(db);
            sqlite3_finalize(statement_);
            statement_ = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Callers test this before they bind or step.
    bool Prepared() const { return statement_ != nullptr; }
    // Parameters count from 1, while the columns in Int and Text count from 0. Returning the
    // statement lets the calls be chained.
    Statement& Bind(int index, std::int64_t value)
    {
        sqlite3_bind_int64(statement_, index, value);
        return *this;
    }
    /// Binds NULL for an empty text.
    Statement& BindOrNull(int index, const std::string& text)
    {
        if (text.empty()) {
            sqlite3_bind_null(statement_, index);
            return *this;
        }
        return Bind(index, text);
    }
    Statement& Bind(int index, const std::string& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary string may be bound,
        // as Insert does with the index type.
        sqlite3_bind_text(statement_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    int Step() { return sqlite3_step(statement_); }
    /// Steps once; true when the statement ran to its end.
    bool Run() { return Step() == SQLITE_DONE; }
    std::int64_t Int(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string Text(int column) const
    {
        const unsigned char* text = sqlite3_column_text(statement_, column);
        // NULL is read as an empty string, so a caller that must tell the two apart has to do it
        // in SQL, as RestoreDescription does.
        return text != nullptr ? reinterpret_cast<const char*>(text) : std::string {};
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

bool IsBuiltInBit(std::int32_t flags)
{
    return (flags & kIndexBuiltInAny) != 0;
}

const char* Placeholder(CZM_EntryKind kind)
{
    switch (kind) {
    case CZM_EntryKind::PatternImage:
    case CZM_EntryKind::PatternDesign:
        return kPatPlaceholder;
    case CZM_EntryKind::MatTemplate:
        return kMatPlaceholder;
    case CZM_EntryKind::Design:
        return kLibPlaceholder;
    // Other kinds have no placeholder, and KeyOf then stores the real folder even for a built-in
    // entry.
    default:
        return nullptr;
    }
}

bool IsFontEntry(const CZM_TalvoFileEntry& entry)
{
    return entry.GetKind() == CZM_EntryKind::Folder && entry.GetFolderType() == CZM_FolderType::Font;
}

// The parts of a bundle share one file, so such an entry needs its title to be told apart from the
// others.
bool HasBundleParent(const CZM_TalvoFileEntry& entry)
{
    return entry.GetParent() != nullptr && entry.GetParent()->IsBundle();
}

/// The title the entry's file gives it, as its row keeps it.
const std::string& StoredFileTitle(const CZM_TalvoFileEntry& entry)
{
    return entry.GetFileTitle().empty() ? entry.GetTitle() : entry.GetFileTitle();
}

/// Whether a user's title replaces the one the row was indexed under, so that a file has one row
/// whatever it was titled before: designs, patterns and compressed drawings keep a user's title
/// in the index alone. A plain drawing keeps it in its file, so its row is always found under it.
bool KeepsDescriptionInIndex(const CZM_TalvoFileEntry& entry)
{
    switch (entry.GetKind()) {
    case CZM_EntryKind::Design:
    case CZM_EntryKind::PatternDesign:
        return true;
    case CZM_EntryKind::Svg:
        return !entry.KeepsDescriptionInFile();
    default:
        return false;
    }
}

/// The size part of a FileStamp text.
std::string_view StampSize(std::string_view stamp)
{
    // "2048 1000000000" gives "2048". A text without a space is returned whole, since substr then
    // runs to the end.
    return stamp.substr(0, stamp.find(' '));
}

}  // namespace

// ---- Content folders

fs::path CZM_LibraryContentFolders::Resolve(const std::string& stored) const
{
    // A text that is none of the three placeholders is taken as the folder's path itself.
    if (stored == kLibPlaceholder)
        return library;
    if (stored == kPatPlaceholder)
        return patterns;
    if (stored == kMatPlaceholder)
        return mats;
    return stored;
}

std::string CZM_LibraryContentFolders::Store(const fs::path& folder) const
{
    // An empty content folder is one that was not set and must not match. Where two content
    // folders are the same, the first one tested decides.
    if (!library.empty() && IsSameLibraryPath(folder, library))
        return kLibPlaceholder;
    if (!patterns.empty() && IsSameLibraryPath(folder, patterns))
        return kPatPlaceholder;
    if (!mats.empty() && IsSameLibraryPath(folder, mats))
        return kMatPlaceholder;
    // SQL compares the stored text exactly, so two spellings of one folder have to be brought to
    // the same form first.
    return NormalLibraryPath(folder).native();
}

// ---- Connection

CZM_LibraryConnection::CZM_LibraryConnection(std::string name, fs::path file)
    : name_(std::move(name))
    , file_(std::move(file))
{ }

// Connections stay open for the program's life; the object going (at exit, or a test's end)
// closes its own.
CZM_LibraryConnection::~CZM_LibraryConnection()
{
    // SQLite accepts null here, so a connection that was never opened can go as well.
    sqlite3_close_v2(db_);
}

// Opens or creates the file and makes the table if it is missing. A table that exists is left as
// it is, whatever columns it has; Open of the index adds the later columns itself.
bool CZM_LibraryConnection::OpenWithTable(const char* table, const char* createStatement)
{
    if (sqlite3_initialize() != SQLITE_OK)
        return false;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
        != SQLITE_OK) {
        // SQLite may hand out a handle even when opening fails, and it has to be closed too.
        sqlite3_close_v2(db);
        return false;
    }
    // Another running copy may be writing the same index (a folder of thousands of designs goes
    // in one transaction): a statement waits for it rather than fail, and the user's tags or
    // favourite with it.
    sqlite3_busy_timeout(db, kBusyWaitMilliseconds);
    // The old handle goes only once the new one is open, so a failed open leaves the connection as
    // it was.
    sqlite3_close_v2(db_);
    db_ = db;
    // The table name is put into the SQL as text, so callers must pass fixed names and no user
    // input.
    Statement exists(
        db_, std::string("SELECT name FROM sqlite_master WHERE type='table' AND name='") + table + "'");
    if (!exists.Prepared())
        return false;
    bool found = false;
    // Stepping to the end finishes the read before CREATE TABLE runs on the same connection, as
    // the statement itself lives on until the method returns.
    while (exists.Step() == SQLITE_ROW)
        found = true;
    if (found)
        return true;
    Statement create(db_, createStatement);
    return create.Prepared() && create.Run();
}

// ---- Batches

CZM_IndexBatch::CZM_IndexBatch(CZM_LibraryConnection* connection)
{
    sqlite3* db = connection != nullptr ? connection->Handle() : nullptr;
    // Inside a transaction autocommit is off, so a nested batch keeps db_ null and does nothing;
    // the outer one commits for both. When BEGIN fails, the statements still run, each in its own
    // transaction.
    if (db != nullptr && sqlite3_get_autocommit(db) != 0
        && sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK)
        db_ = db;
}

CZM_IndexBatch::~CZM_IndexBatch()
{
    // A failed COMMIT can leave the transaction open, which would hold up later batches on this
    // connection; the rollback ends it at the cost of the batch's rows.
    if (db_ != nullptr && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

// ---- Index

CZM_TalvoLibraryDatabase::CZM_TalvoLibraryDatabase(const std::string& name, const fs::path& dataFolder,
                                                   const CZM_LibraryContentFolders& content)
    : CZM_LibraryConnection(name, dataFolder / (name + ".dat"))
    , content_(content)
{ }

bool CZM_TalvoLibraryDatabase::Open()
{
    if (IsOpen())
        return true;
    if (!OpenWithTable("files", kCreateFiles))
        return false;
    // An index without the extra columns still opens. The flag makes Insert and Update use shorter
    // statements and RestoreDescription give up.
    describedColumns_ = EnsureDescribedColumns();
    return true;
}

bool CZM_TalvoLibraryDatabase::EnsureDescribedColumns()
{
    // Starts from the wanted names and strikes out those the table has; column 1 of table_info is
    // the column's name. It runs twice, before and after the additions.
    const auto missing = [this] {
        std::vector<std::string> names(kDescribedColumns.begin(), kDescribedColumns.end());
        Statement columns(Handle(), "PRAGMA table_info(files)");
        while (columns.Prepared() && columns.Step() == SQLITE_ROW)
            std::erase(names, columns.Text(1));
        return names;
    };
    // Another running copy may add them at the same moment; what it added counts as well.
    for (const std::string& name : missing()) {
        Statement add(Handle(), "ALTER TABLE files ADD COLUMN '" + name + "' VARCHAR(64)");
        // The result is ignored because the second look at the table decides, so a column that
        // another program added first does no harm.
        if (add.Prepared())
            (void)add.Run();
    }
    return missing().empty();
}

std::string CZM_TalvoLibraryDatabase::FileStamp(const fs::path& file)
{
    std::error_code error;
    const std::uintmax_t size = fs::file_size(file, error);
    if (error)
        return {};
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error)
        return {};
    const auto since1970 = std::chrono::file_clock::to_sys(time).time_since_epoch();
    // The text is the size, a space and nanoseconds since 1970: 2048 bytes written one second
    // after 1970 give "2048 1000000000". StampSize depends on the space, and callers take an empty
    // text as no stamp.
    return std::to_string(size) + ' '
        + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(since1970).count());
}

bool CZM_TalvoLibraryDatabase::DeleteAll()
{
    // Empties the table but keeps it and its columns, so new rows can follow at once.
    Statement statement(Handle(), "DELETE FROM files");
    return statement.Prepared() && statement.Run();
}

CZM_IndexKey CZM_TalvoLibraryDatabase::KeyOf(const CZM_TalvoFileEntry& entry)
{
    CZM_IndexKey key;
    // The row still stands under the title it was stored with. An entry indexed as "Rose" and
    // since retitled "Red rose" must look for "Rose"; one that was not indexed yet uses its
    // present title.
    key.title = entry.GetIndexedTitle().empty() ? entry.GetTitle() : entry.GetIndexedTitle();
    if (IsFontEntry(entry)) {
        // A font is found by its title, and its path stays empty. ResolveRow and the favourites
        // refuse a row without a path.
        key.fname = entry.GetTitle();
        return key;
    }
    key.fname = entry.GetName();
    // The entry's built-in mark must be set before this is called, since it chooses between the
    // placeholder and the real folder.
    const char* placeholder = entry.IsBuiltIn() ? Placeholder(entry.GetKind()) : nullptr;
    key.path = placeholder != nullptr ? std::string(placeholder)
                                      : NormalLibraryPath(entry.GetFolderPath()).native();
    return key;
}

bool CZM_TalvoLibraryDatabase::Insert(CZM_TalvoFileEntry* entry, std::int32_t flags)
{
    if (entry == nullptr)
        return false;
    const bool part = HasBundleParent(*entry);
    if (part)
        flags |= kIndexBundlePart;
    // Has to come before KeyOf, which would otherwise store the real folder for a built-in file.
    if (!IsFontEntry(*entry) && IsBuiltInBit(flags))
        entry->SetBuiltIn(true);
    // Set before KeyOf so that the key carries the new title, not the one of an earlier row.
    entry->SetIndexedTitle(entry->GetTitle());
    const CZM_IndexKey key = KeyOf(*entry);
    // Parts of a bundle are left out: their siblings have the same name and folder under other
    // titles, and this DELETE would take them away.
    if (!part && KeepsDescriptionInIndex(*entry)) {
        // Such a file has one row: one under another title is left from before (the title the
        // file gave it, or one a user gave it before the file changed).
        Statement others(Handle(), "DELETE FROM files WHERE fname=? AND path=? AND title<>?");
        if (!others.Prepared() || !others.Bind(1, key.fname).Bind(2, key.path).Bind(3, key.title).Run())
            return false;
    }
    Statement statement(Handle(),
                        describedColumns_
                            ? "INSERT OR REPLACE INTO files (fname, path, flags, file_id, title, category, "
                              "keywords, type, file_title, described, described_digest) "
                              "VALUES (?,?,?,?,?,?,?,?,?,?,?)"
                            : "INSERT OR REPLACE INTO files (fname, path, flags, file_id, title, category, "
                              "keywords, type) VALUES (?,?,?,?,?,?,?,?)");
    if (!statement.Prepared())
        return false;
    statement.Bind(1, key.fname)
        .Bind(2, key.path)
        .Bind(3, flags)
        .Bind(4, std::int64_t {entry->GetContentId()})
        .Bind(5, entry->GetTitle())
        .Bind(6, entry->GetCategory())
        .Bind(7, entry->GetKeywordsText())
        .Bind(8, std::string(entry->GetIndexType()));
    if (describedColumns_) {
        // An entry without a stamp stores NULL, which marks the row as holding the file's own
        // description; RestoreDescription passes such rows over.
        statement.Bind(9, StoredFileTitle(*entry))
            .BindOrNull(10, entry->GetDescribedStamp())
            .BindOrNull(11, entry->GetDescribedDigest());
    }
    return statement.Run();
}

bool CZM_TalvoLibraryDatabase::Update(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr)
        return false;
    // Taken while the entry still remembers its old indexed title, which is what finds the row of
    // a bundle part or font after a new title was given.
    const CZM_IndexKey key = KeyOf(*entry);
    // A single file is found by its name alone: its row may carry a title another running copy
    // gave it since this one read it.
    const bool byTitle = HasBundleParent(*entry) || IsFontEntry(*entry);
    const std::string stamp = FileStamp(entry->GetPath());
    // The digest means reading the file, so it is made only when there is a column to keep it and
    // the file could be stamped.
    const std::string digest
        = describedColumns_ && !stamp.empty() ? CryptoFileDigest(entry->GetPath()) : std::string();
    // The numbered parameters keep their places when a clause is left out, so the name is bound at
    // 5 in every form. OR REPLACE lets the new title displace another row that already has it.
    Statement statement(Handle(),
                        std::string("UPDATE OR REPLACE files SET title=?, category=?, keywords=?")
                            + (describedColumns_ ? ", described=?4, file_title=?8, described_digest=?9" : "")
                            + " WHERE fname=?5 AND path=?6" + (byTitle ? " AND title=?7" : ""));
    if (!statement.Prepared())
        return false;
    statement.Bind(1, entry->GetTitle()).Bind(2, entry->GetCategory()).Bind(3, entry->GetKeywordsText());
    if (describedColumns_)
        statement.BindOrNull(4, stamp).Bind(8, StoredFileTitle(*entry)).BindOrNull(9, digest);
    statement.Bind(5, key.fname).Bind(6, key.path);
    if (byTitle)
        statement.Bind(7, key.title);
    if (!statement.Run())
        return false;
    const std::string oldStamp = entry->GetDescribedStamp();
    const std::string oldDigest = entry->GetDescribedDigest();
    // Set before the fallback below, because Insert takes the stamp and digest from the entry.
    entry->SetDescribedStamp(stamp);
    entry->SetDescribedDigest(digest);
    // Zero changed rows mean the file was not indexed yet, so it is inserted. The count belongs to
    // the last statement that ran, so nothing may run on this connection between the update and
    // this check. If the insert fails, the entry gets its old stamp and digest back.
    if (sqlite3_changes(Handle()) == 0 && !Insert(entry, 0)) {
        entry->SetDescribedStamp(oldStamp);
        entry->SetDescribedDigest(oldDigest);
        return false;
    }
    // From here on KeyOf finds the row under the new title.
    entry->SetIndexedTitle(entry->GetTitle());
    return true;
}

bool CZM_TalvoLibraryDatabase::RestoreDescription(CZM_TalvoFileEntry& entry)
{
    const std::string stamp = FileStamp(entry.GetPath());
    if (!describedColumns_ || stamp.empty())
        return false;
    const CZM_IndexKey key = KeyOf(entry);
    // The row's title may be the user's, so the search goes by the title the file itself gives.
    // The content id must agree as well, and a row without a stamp holds nothing from a user.
    Statement statement(Handle(),
                        "SELECT title, category, keywords, described, described_digest FROM files WHERE "
                        "fname=? AND path=? AND file_title=? AND file_id=? AND described IS NOT NULL");
    if (!statement.Prepared())
        return false;
    statement.Bind(1, key.fname)
        .Bind(2, key.path)
        .Bind(3, StoredFileTitle(entry))
        .Bind(4, std::int64_t {entry.GetContentId()});
    std::string digest;  // read only when a stamp differs, once
    while (statement.Step() == SQLITE_ROW) {
        // The same size and time: the file the user described. Else the same bytes under another
        // time (a copy to another disk that keeps times coarser, or none): still that file. A
        // file of the same name with other bytes is another design.
        const std::string described = statement.Text(3);
        const std::string describedDigest = statement.Text(4);
        if (described != stamp) {
            // A different size rules the file out without reading it. With the stamp "2048 9", a
            // row of "4096 5" is skipped here, while one of "2048 5" goes on to the digest.
            if (describedDigest.empty() || StampSize(described) != StampSize(stamp))
                continue;
            if (digest.empty())
                digest = CryptoFileDigest(entry.GetPath());
            if (digest != describedDigest)
                continue;
        }
        entry.SetTitle(statement.Text(0));
        entry.SetCategory(statement.Text(1));
        entry.SetKeywordsText(statement.Text(2));
        // The entry takes today's stamp, so once it is stored again the next look matches by stamp
        // and needs no digest. The row itself is not changed here.
        entry.SetDescribedStamp(stamp);
        entry.SetDescribedDigest(describedDigest);
        return true;
    }
    return false;
}

bool CZM_TalvoLibraryDatabase::DeleteFileRows(const CZM_TalvoFileEntry& entry)
{
    const CZM_IndexKey key = KeyOf(entry);
    // Without the title this takes the rows of all parts of a bundle, where Delete takes a single
    // one.
    Statement statement(Handle(), "DELETE FROM files WHERE fname=? AND path=?");
    return statement.Prepared() && statement.Bind(1, key.fname).Bind(2, key.path).Run();
}

bool CZM_TalvoLibraryDatabase::Delete(const CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr)
        return false;
    const CZM_IndexKey key = KeyOf(*entry);
    Statement statement(Handle(), "DELETE FROM files WHERE fname=? AND path=? AND title=?");
    if (!statement.Prepared())
        return false;
    statement.Bind(1, key.fname).Bind(2, key.path).Bind(3, key.title);
    // Also true when no row matched, since the statement then still runs to its end.
    return statement.Run();
}

CZM_TalvoFileEntry* CZM_TalvoLibraryDatabase::ResolveRow(const std::string& fname, const std::string& path,
                                                         const std::string& title, std::int32_t flags,
                                                         CZM_TalvoMyLibraryManager& manager,
                                                         bool addMissing) const
{
    if (fname.empty() || path.empty())
        return nullptr;
    const fs::path file = content_.Resolve(path) / fname;
    const bool part = (flags & kIndexBundlePart) != 0;
    // The title is passed for a bundle part alone. For a single file it may be one the user gave,
    // which the file itself does not know.
    return manager.GetRoot().FindOrAddByPath(file, part ? &title : nullptr, &manager, addMissing);
}

CZM_TalvoFileEntry*
CZM_TalvoLibraryDatabase::FindByFileId(std::uint32_t id, CZM_TalvoMyLibraryManager& manager, bool addMissing)
{
    // An id of 0 stands for no id, and searching for it would match unrelated files.
    if (id == 0)
        return nullptr;
    // The columns are read by position below: name 0, path 1, flags 2, title 4. Columns added
    // later go to the end of the table, so these positions hold for older indexes too.
    Statement statement(Handle(), "SELECT * FROM files WHERE file_id=?");
    if (!statement.Prepared())
        return nullptr;
    statement.Bind(1, std::int64_t {id});
    CZM_TalvoFileEntry* found = nullptr;
    while (statement.Step() == SQLITE_ROW) {
        // When several rows have the id, the last one that resolves is returned; rows whose file
        // cannot be found are passed over.
        if (CZM_TalvoFileEntry* entry
            = ResolveRow(statement.Text(0), statement.Text(1), statement.Text(4),
                         static_cast<std::int32_t>(statement.Int(2)), manager, addMissing))
            found = entry;
    }
    return found;
}

CZM_TalvoFileEntry* CZM_TalvoLibraryDatabase::FindByPath(const fs::path& file, const std::string* title,
                                                         CZM_TalvoMyLibraryManager& manager, bool addMissing)
{
    std::error_code error;
    if (!fs::exists(file, error))
        return nullptr;
    // Brought to the stored form first, so that a file in a content folder is looked up under its
    // placeholder.
    const std::string folder = content_.Store(NormalLibraryPath(file).parent_path());
    // Both forms have two parameters, the folder and then either the title or the file name, so
    // one pair of binds serves both.
    Statement statement(Handle(),
                        std::string("SELECT fname,path,title,flags FROM files WHERE path=?")
                            + (title != nullptr ? " AND title=?" : " AND fname=?"));
    if (!statement.Prepared())
        return nullptr;
    statement.Bind(1, folder).Bind(2,
                                   title != nullptr ? *title : NormalLibraryPath(file).filename().native());
    CZM_TalvoFileEntry* found = nullptr;
    while (statement.Step() == SQLITE_ROW) {
        if (CZM_TalvoFileEntry* entry
            = ResolveRow(statement.Text(0), statement.Text(1), statement.Text(2),
                         static_cast<std::int32_t>(statement.Int(3)), manager, addMissing))
            found = entry;
    }
    return found;
}

bool CZM_TalvoLibraryDatabase::CollectFileIds(std::vector<std::int32_t>& out, std::uint32_t types)
{
    std::string sql = "SELECT file_id FROM files WHERE ";
    bool any = false;
    // Designs and fonts together give "type='talvo' OR type='talvofont'". The bits that are not
    // set add nothing.
    for (const auto& [bit, clause] :
         {std::pair {kIndexTypeDesigns, " type='talvo'"}, std::pair {kIndexTypeFonts, " type='talvofont'"},
          std::pair {kIndexTypePatterns, " type='talvopat'"}}) {
        if ((types & bit) == 0)
            continue;
        if (any)
            sql += " OR";
        sql += clause;
        any = true;
    }
    // Without a known bit the SQL would end at WHERE, so the call fails before it is prepared.
    if (!any)
        return false;
    Statement statement(Handle(), sql);
    if (!statement.Prepared())
        return false;
    while (statement.Step() == SQLITE_ROW) {
        const std::int64_t id = statement.Int(0);
        // Files without an id hold 0 and are skipped. The ids are appended, and what the caller
        // already had in the list stays.
        if (id > 0)
            out.push_back(static_cast<std::int32_t>(id));
    }
    return true;
}

std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoLibraryDatabase::Search(const std::string& text,
                                                                     CZM_TalvoMyLibraryManager& manager)
{
    // One bind of ?1 fills each place it appears. A LIKE yields 1 or 0, so sorting downwards puts
    // matches in the title before those in the keywords alone.
    Statement statement(Handle(),
                        "SELECT fname,path,title,flags FROM files WHERE title LIKE ?1 ESCAPE '\\' "
                        "OR keywords LIKE ?1 ESCAPE '\\' ORDER BY ((title LIKE ?1 ESCAPE '\\')) DESC, "
                        "((keywords LIKE ?1 ESCAPE '\\')) DESC ");
    if (!statement.Prepared())
        return nullptr;
    // What the user typed is matched as it stands: "%" and "_" are no wildcards here.
    std::string pattern = "%";
    // Typing 50%_a gives the pattern %50\%\_a%. The backslash is escaped too, as it is the escape
    // character itself.
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    statement.Bind(1, pattern);
    // The folder holds references; the entries still belong to the library tree and must outlive
    // it.
    auto folder = std::make_unique<CZM_TalvoFileEntryFolder>();
    RowFinder finder(manager);
    while (statement.Step() == SQLITE_ROW) {
        const std::string fname = statement.Text(0);
        const std::string path = statement.Text(1);
        if (fname.empty() || path.empty())
            continue;
        const fs::path file = content_.Resolve(path) / fname;
        // The finder maps one entry to a path, which cannot tell the parts of a bundle apart;
        // those go through the slower look-up by title.
        CZM_TalvoFileEntry* entry = (statement.Int(3) & kIndexBundlePart) != 0
            ? ResolveRow(fname, path, statement.Text(2), kIndexBundlePart, manager, true)
            : finder.FindOrAdd(file);
        if (entry != nullptr)
            folder->AddReference(entry);
    }
    return folder;
}

// ---- Favourites and recent downloads

CZM_TalvoFavoritesTable::CZM_TalvoFavoritesTable(const std::string& name, const fs::path& favoritesFolder,
                                                 const CZM_LibraryContentFolders& content)
    : CZM_TalvoFavoritesTable(name, favoritesFolder / (name + ".fav"), content, "favorites")
{ }

// Shared with the recent downloads, which differ in file and table name; the other methods build
// their SQL from table_.
CZM_TalvoFavoritesTable::CZM_TalvoFavoritesTable(std::string name, fs::path file,
                                                 const CZM_LibraryContentFolders& content, const char* table)
    : CZM_LibraryConnection(std::move(name), std::move(file))
    , table_(table)
    , content_(content)
{ }

bool CZM_TalvoFavoritesTable::Open()
{
    return OpenWithTable("favorites", kCreateFavorites);
}

bool CZM_TalvoFavoritesTable::Load(CZM_TalvoMyLibraryManager& manager, std::vector<CZM_TalvoFileEntry*>& out)
{
    out.clear();
    Statement statement(Handle(), "SELECT fname,path,flags,title FROM " + table_);
    if (!statement.Prepared())
        return false;
    // Rows whose entry cannot be found are gathered and deleted after the loop, so the table does
    // not change while it is being read.
    std::vector<CZM_IndexKey> gone;
    while (statement.Step() == SQLITE_ROW) {
        CZM_IndexKey key {statement.Text(0), statement.Text(1), statement.Text(3)};
        // In this table the flags are 1 for a bundle part and 0 otherwise, as Add writes them, not
        // the index's bits.
        const bool part = statement.Int(2) != 0;
        CZM_TalvoFileEntry* entry = nullptr;
        if (!key.fname.empty() && !key.path.empty())
            entry = manager.GetRoot().FindOrAddByPath(content_.Resolve(key.path) / key.fname,
                                                      part ? &key.title : nullptr, &manager, true);
        if (entry != nullptr)
            out.push_back(entry);
        else
            gone.push_back(std::move(key));
    }
    for (const CZM_IndexKey& key : gone)
        (void)DeleteRow(key);
    return true;
}

bool CZM_TalvoFavoritesTable::Add(const CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr)
        return false;
    Statement statement(Handle(),
                        "INSERT OR REPLACE INTO " + table_
                            + " (fname, path, flags, title, type) VALUES (?,?,?,?,?)");
    if (!statement.Prepared())
        return false;
    // The same key as in the index, including the title the entry was indexed under, so Remove
    // finds the row as long as that title stands.
    const CZM_IndexKey key = CZM_TalvoLibraryDatabase::KeyOf(*entry);
    statement.Bind(1, key.fname)
        .Bind(2, key.path)
        .Bind(3, std::int64_t {HasBundleParent(*entry) ? 1 : 0})
        .Bind(4, key.title)
        .Bind(5, std::string(entry->GetFavoritesType()));
    return statement.Run();
}

bool CZM_TalvoFavoritesTable::Remove(const CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr)
        return false;
    return DeleteRow(CZM_TalvoLibraryDatabase::KeyOf(*entry));
}

bool CZM_TalvoFavoritesTable::DeleteRow(const CZM_IndexKey& key)
{
    // Refuses a key without a file name or folder, which Load cannot resolve to a file either.
    if (key.fname.empty() || key.path.empty())
        return false;
    Statement statement(Handle(), "DELETE FROM " + table_ + " WHERE fname=? AND path=? AND title=?");
    if (!statement.Prepared())
        return false;
    statement.Bind(1, key.fname).Bind(2, key.path).Bind(3, key.title);
    return statement.Run();
}

CZM_TalvoRecentDownloadsTable::CZM_TalvoRecentDownloadsTable(const std::string& name,
                                                             const fs::path& favoritesFolder,
                                                             const CZM_LibraryContentFolders& content)
    : CZM_TalvoFavoritesTable(name, favoritesFolder / (name + ".down"), content, "recent_downloads")
{ }

bool CZM_TalvoRecentDownloadsTable::Open()
{
    if (!OpenWithTable("recent_downloads", kCreateRecent))
        return false;
    // Keeps the downloads of the current day: a row dated yesterday goes at the next opening. If
    // pruning fails, the table still opens with the older rows in it.
    Statement prune(Handle(), "DELETE FROM recent_downloads WHERE date_added < current_date");
    if (prune.Prepared())
        (void)prune.Run();
    return true;
}

// ---- Sets

namespace {

std::vector<std::unique_ptr<CZM_TalvoLibraryDatabaseSet>>& Registry()
{
    // Made on first use, so it does not depend on the order in which other static objects are set
    // up.
    static std::vector<std::unique_ptr<CZM_TalvoLibraryDatabaseSet>> sets;
    return sets;
}

CZM_LibraryContentFolders ContentFolders(const CZM_AppFolders& folders)
{
    CZM_FilePath library;
    CZM_FilePath patterns;
    CZM_FilePath mats;
    folders.GetLibraryFolder(library);
    folders.GetPatternsFolder(patterns);
    folders.GetMatsFolder(mats);
    // Normalised once here; Resolve then hands out the folders in the same form that the look-ups
    // use.
    return {NormalLibraryPath(library.GetFsPath()), NormalLibraryPath(patterns.GetFsPath()),
            NormalLibraryPath(mats.GetFsPath())};
}

fs::path DataFolder(const CZM_AppFolders& folders)
{
    return folders.GetFolder(CZM_AppFolders::Folder::Data).GetFsPath();
}

}  // namespace

CZM_TalvoLibraryDatabaseSet* CZM_TalvoLibraryDatabaseSet::Find(std::int32_t key)
{
    for (const auto& set : Registry()) {
        if (set->key_ == key)
            return set.get();
    }
    return nullptr;
}

CZM_TalvoLibraryDatabaseSet* CZM_TalvoLibraryDatabaseSet::Create(std::int32_t key,
                                                                 const CZM_AppFolders& folders)
{
    // A number already in use gives null and leaves the existing set alone; Find returns that one.
    if (Find(key) != nullptr)
        return nullptr;
    Registry().push_back(std::make_unique<CZM_TalvoLibraryDatabaseSet>(key, folders));
    // The vector holds pointers, so this address stays good when more sets are added.
    return Registry().back().get();
}

void CZM_TalvoLibraryDatabaseSet::DestroyAll()
{
    // Destroys the sets and with them their connections, so pointers from Find and Create are no
    // longer valid afterwards.
    Registry().clear();
}

// Works out the folders and file names without touching a database; OpenAll must follow before the
// index is used.
CZM_TalvoLibraryDatabaseSet::CZM_TalvoLibraryDatabaseSet(std::int32_t key, const CZM_AppFolders& folders)
    : key_(key)
    , content_(ContentFolders(folders))
    , favoritesFolder_(folders.GetFolder(CZM_AppFolders::Folder::Favorites).GetFsPath())
    , designs_("Designs", DataFolder(folders), content_)
    , projects_("Projects", DataFolder(folders), content_)
    , fonts_("Fonts", DataFolder(folders), content_)
    , patterns_("Patterns", DataFolder(folders), content_)
    , mats_("Mats", DataFolder(folders), content_)
{ }

bool CZM_TalvoLibraryDatabaseSet::OpenAll()
{
    bool all = true;
    for (CZM_TalvoLibraryDatabase* db : {&designs_, &projects_, &fonts_, &patterns_, &mats_})
        all = db->Open() && all;
    return all;
}

bool CZM_TalvoLibraryDatabaseSet::CollectFileIds(std::vector<std::int32_t>& out, std::uint32_t kinds)
{
    // Stops at the first database that fails; ids gathered before that remain in the list. A bit
    // that is not set skips its database, which then need not be open.
    if ((kinds & kIndexTypeDesigns) != 0 && !designs_.CollectFileIds(out, kIndexTypeDesigns))
        return false;
    if ((kinds & kIndexTypeFonts) != 0 && !fonts_.CollectFileIds(out, kIndexTypeFonts))
        return false;
    if ((kinds & kIndexTypePatterns) != 0 && !patterns_.CollectFileIds(out, kIndexTypePatterns))
        return false;
    return true;
}
