// CZM_TalvoFileEntry: one node of a library tree: a folder, a file the library can show (an SVG,
// a project, a design, a pattern, a mat template) or one design inside a bundle file.
//
// Ownership: a folder owns the children it adopted (AddChild) and merely lists the ones it
// references (AddReference: favourites, recent downloads, search results). An entry knows the
// folders that reference it, and its destruction takes it out of their lists, so a reference
// never outlives what it names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CZM_Image;
class CZM_TalvoObject;
class CZM_TalvoMyLibraryManager;

/// Entry kinds, as stored in the index.
enum class CZM_EntryKind : std::uint8_t {
    Root = 1,
    Folder = 2,
    Svg = 3,
    Project = 4,
    Design = 5,
    PatternImage = 10,
    PatternDesign = 11,
    MatTemplate = 12,
};

/// Folder types.
enum class CZM_FolderType : std::uint8_t {
    Plain = 0,
    BuiltIn = 1,
    UserLibrary = 2,
    Favorites = 4,
    RecentDownloads = 8,
    Partner = 9,
    Test = 10,
    Shortcut = 11,
    DesignBundle = 12,
    Font = 14,
    MatBundle = 19,
};

class CZM_TalvoFileEntry {
public:
    using List = std::vector<CZM_TalvoFileEntry*>;

    explicit CZM_TalvoFileEntry(CZM_EntryKind kind, CZM_FolderType type = CZM_FolderType::Plain);
    virtual ~CZM_TalvoFileEntry();
    CZM_TalvoFileEntry(const CZM_TalvoFileEntry&) = delete;
    CZM_TalvoFileEntry& operator=(const CZM_TalvoFileEntry&) = delete;

    /// Points the entry at a file or folder and takes its name and date from it; kinds read their
    /// description here too. False when there is nothing at the path or it cannot be read.
    [[nodiscard]] virtual bool SetPath(const std::filesystem::path& path);
    /// The id shared by copies of one published design; 0 when the entry has none.
    virtual std::uint32_t GetContentId() const { return 0; }
    /// Loads the objects the entry stands for (placing, thumbnails); false when it has none.
    [[nodiscard]] virtual bool LoadContent() { return content_ != nullptr; }
    /// Forgets loaded objects and pictures.
    virtual void Unload();
    /// The picture a grid shows for the entry; false when it has none of its own.
    [[nodiscard]] virtual bool LoadPreview(CZM_Image& /*out*/) { return false; }
    /// The type text of the index's files table and of the favourites tables.
    virtual const char* GetIndexType() const;
    virtual const char* GetFavoritesType() const;

    // ---- Tree
    /// Adopts the child: it goes to the files or the folders list and this becomes its parent.
    CZM_TalvoFileEntry* AddChild(std::unique_ptr<CZM_TalvoFileEntry> child);
    /// Lists an entry owned elsewhere; false when it is listed already.
    bool AddReference(CZM_TalvoFileEntry* entry);
    /// Takes a referenced entry out of the lists; false when it was not referenced here.
    bool RemoveReference(CZM_TalvoFileEntry* entry);
    /// Takes the entry out of its parent and hands it over; null without a parent.
    std::unique_ptr<CZM_TalvoFileEntry> Detach();
    /// Empties the files list (files) and the folders list (folders): adopted entries are
    /// deleted, references only dropped.
    void ClearChildren(bool files, bool folders);
    /// Whether the entry is listed here, adopted or referenced.
    bool Lists(const CZM_TalvoFileEntry* entry) const;

    const List& GetFiles() const { return files_; }
    const List& GetFolders() const { return folders_; }
    CZM_TalvoFileEntry* GetParent() const { return parent_; }
    /// For a folder: how many of the files its listing named are ones its library takes, told by
    /// their names alone when its sub-folders were mirrored (or counted again since); none of them
    /// need be read. 0 where the library does not count them.
    std::size_t GetListedFileCount() const { return listedFiles_; }
    void SetListedFileCount(std::size_t count) { listedFiles_ = count; }
    /// Whether a reference folder (favourites, recent downloads) lists the entry.
    bool IsReferencedBy(CZM_FolderType type) const;
    /// The folder below this one (at any depth, this included) whose path is the path.
    CZM_TalvoFileEntry* FindSubfolderByPath(const std::filesystem::path& path);
    /// The entry for the file at the path among the files of its folder's entry (bundle parts
    /// by title); with addMissing the manager makes one when there is none. Null when the file
    /// does not exist or its folder is not in the tree.
    CZM_TalvoFileEntry* FindOrAddByPath(const std::filesystem::path& path, const std::string* title,
                                        CZM_TalvoMyLibraryManager* manager, bool addMissing);

    // ---- Fields
    CZM_EntryKind GetKind() const { return kind_; }
    CZM_FolderType GetFolderType() const { return type_; }
    bool IsFolder() const { return kind_ == CZM_EntryKind::Folder || kind_ == CZM_EntryKind::Root; }
    bool IsBundle() const
    {
        return type_ == CZM_FolderType::DesignBundle || type_ == CZM_FolderType::MatBundle;
    }
    /// True for SVG and project entries and designs that are not part of a bundle.
    bool IsMovableFile() const;
    const std::filesystem::path& GetPath() const { return path_; }
    void SetPathOnly(std::filesystem::path path) { path_ = std::move(path); }
    /// The file name with its extension (a folder's own name).
    const std::string& GetName() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& GetTitle() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    const std::string& GetArtist() const { return artist_; }
    void SetArtist(std::string artist) { artist_ = std::move(artist); }
    const std::string& GetCategory() const { return category_; }
    void SetCategory(std::string category) { category_ = std::move(category); }
    const std::string& GetDescription() const { return description_; }
    void SetDescription(std::string text) { description_ = std::move(text); }
    const std::vector<std::string>& GetKeywords() const { return keywords_; }
    void SetKeywords(std::vector<std::string> keywords) { keywords_ = std::move(keywords); }
    /// The keywords joined by single spaces.
    std::string GetKeywordsText() const;
    /// Takes the keywords from a text of words separated by white space.
    void SetKeywordsText(const std::string& text);
    bool IsReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    /// Built-in content stores a placeholder for its folder in the index.
    bool IsBuiltIn() const { return builtIn_; }
    void SetBuiltIn(bool builtIn) { builtIn_ = builtIn; }
    /// The folder the entry's file lies in (its own path for folders; a bundle's file lies in
    /// a folder like any file).
    std::filesystem::path GetFolderPath() const;
    /// "YYYY-MM-DD" of the file's modification date; empty until a path is set.
    const std::string& GetDateText() const { return dateText_; }
    void SetDateText(std::string text) { dateText_ = std::move(text); }
    /// The title the index row was written with: a renamed entry is found by it.
    const std::string& GetIndexedTitle() const { return indexedTitle_; }
    void SetIndexedTitle(std::string title) { indexedTitle_ = std::move(title); }
    /// The title the entry's own file gives it (its header's, else its file name's). The index
    /// finds the title and tags a user gave a design by it, as a bundle holds several designs.
    const std::string& GetFileTitle() const { return fileTitle_; }
    void SetFileTitle(std::string title) { fileTitle_ = std::move(title); }
    /// Set while the title and tags are the ones a user gave, not the file's: the size and
    /// modification time the file had then (CZM_TalvoLibraryDatabase::FileStamp). Empty otherwise.
    const std::string& GetDescribedStamp() const { return describedStamp_; }
    void SetDescribedStamp(std::string stamp) { describedStamp_ = std::move(stamp); }
    /// With a described stamp: the digest of what the file held then (CryptoFileDigest), by which
    /// a copy of the same bytes with another time (a move to another disk) is known as the file.
    const std::string& GetDescribedDigest() const { return describedDigest_; }
    void SetDescribedDigest(std::string digest) { describedDigest_ = std::move(digest); }
    /// Whether the title and tags a user gives are written into the file itself (a plain drawing),
    /// not kept by the index.
    virtual bool KeepsDescriptionInFile() const { return false; }

    /// Loaded objects, owned by the entry.
    CZM_TalvoObject* GetContent() const { return content_.get(); }

protected:
    void SetContent(std::unique_ptr<CZM_TalvoObject> content);
    void SetType(CZM_FolderType type) { type_ = type; }

private:
    void Unlist(CZM_TalvoFileEntry* entry);

    CZM_EntryKind kind_;
    CZM_FolderType type_;
    std::filesystem::path path_;
    std::string name_;
    std::string title_;
    std::string artist_;
    std::string category_;
    std::string description_;
    std::vector<std::string> keywords_;
    std::string dateText_;
    std::string indexedTitle_;
    std::string fileTitle_;
    std::string describedStamp_;
    std::string describedDigest_;
    bool readOnly_ = false;
    bool builtIn_ = false;
    std::size_t listedFiles_ = 0;

    CZM_TalvoFileEntry* parent_ = nullptr;
    List files_;
    List folders_;
    std::vector<std::unique_ptr<CZM_TalvoFileEntry>> adopted_;
    std::vector<CZM_TalvoFileEntry*> holders_;  // reference folders that list this entry
    std::vector<CZM_TalvoFileEntry*> referenced_;  // entries this folder lists by reference
    std::unique_ptr<CZM_TalvoObject> content_;
};

/// Paths of the library compare exactly, ignoring only trailing slashes.
std::filesystem::path NormalLibraryPath(const std::filesystem::path& path);
bool IsSameLibraryPath(const std::filesystem::path& a, const std::filesystem::path& b);
