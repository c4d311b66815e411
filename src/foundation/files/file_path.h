// CZM_FilePath: the one object through which the program names files and folders. It holds a
// path text, tests it, derives names, extensions, parents, siblings and relative forms from it,
// places it in the user's folders or in the installed data, lists folders, reads whole files, and
// creates, deletes, moves, renames and copies what it names. Whole files are written by
// CZM_SafeFileWriter::WriteWholeFile, which takes the path as it converts.
//
// Folder texts that the path makes itself (special folders, created folders) end with exactly one
// slash; texts given by callers stay as they are. A path converts to a std::filesystem::path, so
// every lower service that takes a path accepts it.
//
// Failures return false (or an errno code) and leave the errno of the failing call as the last
// file error of the calling thread (GetLastFileError).
#pragma once

#include "foundation/files/string_list.h"
#include "foundation/strings/string.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ios>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct CZM_FileCreateOptions;
class CZM_FilePath;

/// Owned path list: the order is the order of adding unless sorted.
using CZM_FilePathList = std::vector<std::unique_ptr<CZM_FilePath>>;

/// An optional code and three texts and a list that a path can carry for its users.
class CZM_TextAttributes {
public:
    /// Code 0, no texts, no list.
    void Clear();
    /// Clears, then copies the code and whichever texts and list the source has.
    void CopyFrom(const CZM_TextAttributes& source);

    std::int32_t code = 0;
    std::optional<CZM_String> text1;
    std::optional<CZM_String> text2;
    std::optional<CZM_String> text3;
    std::optional<CZM_StringList> list;
};

/// How GetPathString writes the text: as it stands, or with backslashes for a Windows peer.
enum class PathStyle { Posix = 0, Windows = 2 };

/// Which folder set a special folder is taken from. System and local mean the installed,
/// machine-wide data folders; every other value means the user's own.
enum class FolderDomain { System = 0, Local = 1, User = 2, Network = 3, Classic = 4 };

/// Special folders by their four-character codes.
enum class SpecialFolder : std::uint32_t {
    ApplicationSupport = 0x61737570,  // 'asup': the user's data folder
    SharedData = 0x73646174,  // 'sdat': data shared by the program's parts, kept per user
    Documents = 0x646F6373,  // 'docs'
    Desktop = 0x6465736B,  // 'desk'
    Temporary = 0x74656D70,  // 'temp': the user's private temporary folder
};

struct CZM_FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using CZM_UniqueFile = std::unique_ptr<std::FILE, CZM_FileCloser>;

class CZM_FilePath {
public:
    CZM_FilePath() = default;
    /// Copies the text; null gives the empty path.
    explicit CZM_FilePath(const char* text);
    explicit CZM_FilePath(std::string_view text);
    explicit CZM_FilePath(const std::string& text)
        : CZM_FilePath(std::string_view(text))
    { }
    explicit CZM_FilePath(const std::filesystem::path& path);
    CZM_FilePath(const CZM_FilePath& other);
    CZM_FilePath(CZM_FilePath&& other) noexcept = default;
    ~CZM_FilePath();

    /// Copies the text and kind, and deep-copies each optional part the source has; parts the
    /// source lacks stay as they are in this path. The mark is not copied.
    CZM_FilePath& operator=(const CZM_FilePath& other);
    CZM_FilePath& operator=(CZM_FilePath&& other) noexcept = default;

    /// Frees the optional parts and empties the text.
    void Release();

    // ---- The text ----

    operator const std::filesystem::path&() const { return path_; }  // NOLINT(google-explicit-constructor)
    const std::filesystem::path& GetFsPath() const { return path_; }
    const std::string& GetText() const { return path_.native(); }
    const char* GetCText() const { return path_.c_str(); }
    bool IsEmpty() const { return path_.empty(); }

    /// Null empties the path.
    void SetPath(const char* text);
    void SetPath(std::string_view text);
    /// The folder's text with exactly one trailing slash, then the name.
    void SetToChild(std::string_view name, const CZM_FilePath& folder);
    void SetToChildOfText(std::string_view name, std::string_view folder);
    /// The same inside a folder that a listing handed out.
    void SetToChildOfRef(std::string_view name, const std::filesystem::directory_entry& folder);
    /// A file path gives the named file beside it; a folder path ending in a slash gives the named
    /// file inside it; an empty path becomes the name.
    void SetToSibling(std::string_view name);

    /// Style Posix: the text; Windows: the text with backslashes.
    std::string GetPathString(PathStyle style = PathStyle::Posix) const;

    // ---- Tests ----

    /// Whether the path names an item; a link counts as an item even when its target is gone.
    bool Exists() const;
    /// Exists, and also false for a text that no system call can take whole (one holding a NUL
    /// byte would otherwise be cut short and name its prefix).
    bool ExistsSafe() const;
    /// Whether the path names a folder (or a link to one). A missing item is no folder.
    bool IsFolder() const;
    /// Same text after removing one trailing slash from each; letter case counts.
    bool IsSamePath(const CZM_FilePath& other) const;
    bool IsDifferentPath(const CZM_FilePath& other) const { return !IsSamePath(other); }
    bool HasKindOneOrTwo() const { return kind_ == 1 || kind_ == 2; }

    // ---- Names and derived paths ----

    /// The last component (a folder path's trailing slash ignored), without its extension when
    /// asked. "" for an empty path.
    std::string GetFileName(bool stripExtension = false) const;
    bool GetFileNameInto(CZM_String& out, bool stripExtension = false) const;
    /// The file name's text after its last dot, with the dot when asked; "" without a dot.
    std::string GetExtension(bool withDot = false) const;
    /// The extension without its dot; clears out and returns false when there is none.
    bool GetExtensionInto(CZM_String& out) const;
    /// Removes the last component's extension (and a trailing slash), then appends newEnding
    /// ("" or a text with its dot such as ".png"). An empty path stays empty.
    void ReplaceExtension(std::string_view newEnding);
    /// "" for an empty path and for "/"; otherwise the path without its last component, with
    /// exactly one trailing slash when keepSlash asks for it and none otherwise.
    std::string GetParentPath(bool keepSlash = false) const;
    /// Sets out to the parent path without slash; returns whether it exists (ExistsSafe).
    bool GetParentFolder(CZM_FilePath& out) const;
    /// The target relative to this base path's folder: "./sub/a.png", "../c/a.png" or ".".
    /// Without a slash in the base, the base's folder is taken as the current one.
    std::string GetRelativePath(const CZM_FilePath& target) const;

    // ---- Special folders and the installed data ----

    /// The user's private temporary folder, then (when inSubfolder) this running copy's own
    /// subfolder, then the name. A subfolder the start could not make (SetTempSubfolder) is made
    /// now under the name it was asked for. False when it still cannot be made: the path then
    /// lies in the user's folder, which other copies in that plight share, and the last file
    /// error says why.
    [[nodiscard]] bool SetToTempFile(std::string_view name, bool inSubfolder);
    /// Creates this running copy's private temporary subfolder, named from the given name and
    /// unique among running copies, and remembers it; true when it exists afterwards. The
    /// subfolders of that name that copies which were killed left behind go first.
    [[nodiscard]] static bool SetTempSubfolder(std::string_view name);
    /// Deletes the temporary subfolders of that name whose copy no longer runs (each running
    /// copy holds a lock in its own); answers how many.
    static int RemoveAbandonedTempSubfolders(std::string_view name);
    /// The subfolder made by SetTempSubfolder (with one trailing slash), or "" before it.
    static std::string GetTempSubfolder();
    /// Deletes this running copy's temporary subfolder with everything in it; called at quit.
    static bool RemoveTempSubfolder();
    bool SetToDesktop();
    bool SetToDesktopFile(std::string_view name);
    bool SetToApplicationSupport(std::string_view subpath, FolderDomain domain = FolderDomain::User);
    static bool GetApplicationSupportFolder(FolderDomain domain, CZM_FilePath& out);
    bool SetToSpecialFolderFile(std::string_view name, SpecialFolder folder,
                                FolderDomain domain = FolderDomain::User);
    /// The user's configuration folder: XDG_CONFIG_HOME when it holds an absolute path, else
    /// HOME/.config.
    static std::filesystem::path GetUserConfigFolder();
    /// The user's state folder (work kept between runs, such as recovery files): XDG_STATE_HOME
    /// when it holds an absolute path, else HOME/.local/state.
    static std::filesystem::path GetUserStateFolder();
    /// The installed data folder, which stands for the application bundle.
    bool SetToApplicationBundle();
    /// The folder holding the running program, without trailing slash.
    static bool SetToApplicationFolder(CZM_FilePath& out);
    /// The installed resource of that name; false (path unchanged) when it is missing.
    bool SetToBundleResource(std::string_view name);
    /// The folder holding the installed resources.
    bool SetToResourcesFolder();

    // ---- Whole files and folders ----

    /// Opens the file for reading ("r" or "rb"); writing modes are refused, since every file the
    /// program writes goes through CZM_SafeFileWriter. Null on failure.
    CZM_UniqueFile OpenFile(const char* mode = "rb") const;
    /// Opens the stream for reading; returns whether it is open (its fail bit is set otherwise).
    bool OpenStream(std::ifstream& stream, std::ios::openmode mode = std::ios::in | std::ios::binary) const;
    /// The whole file, or nothing when it cannot be read.
    std::optional<std::vector<std::uint8_t>> ReadWholeFile() const;
    /// Appends the folder's items (links as themselves, hidden ones too, unsorted, not entered);
    /// a link to a folder lists that folder. False for a missing item or one that is no folder.
    [[nodiscard]] bool ListFolder(CZM_FilePathList& list) const;

    // ---- Changing the file system ----

    /// Creates an empty file. False over a folder, and over a file unless overwrite is set.
    [[nodiscard]] bool CreateFile(const CZM_FileCreateOptions* options, bool overwrite);
    /// Creates one private (0700) folder inside an existing parent; true when it exists already.
    /// On success the path ends with one slash.
    [[nodiscard]] bool CreateFolder();
    /// Deletes the item (a folder only when empty); a missing item counts as deleted. Open files
    /// can always be deleted here, so force changes nothing.
    [[nodiscard]] bool Delete(bool force = false);
    /// Deletes the existing item; a folder that is not empty only with withContents, then with
    /// everything in it. Links are removed, never followed.
    [[nodiscard]] bool DeleteFile(bool withContents);
    /// Empties the folder: deletes its files and links, and its sub-folders' trees too when
    /// recursive (without recursion sub-folders stay untouched). The folder itself stays.
    /// Never follows a link. False when the path is no folder; failures of single items are
    /// recorded and the walk goes on.
    [[nodiscard]] bool DeleteFolderTree(bool recursive);
    /// Moves the item into an existing folder destination, else to the destination path itself.
    /// An item already there is replaced only with replace. Moving onto itself changes nothing.
    /// On success this path names the moved item.
    [[nodiscard]] bool MoveTo(const CZM_FilePath& destination, bool replace);
    /// Renames the item inside its folder, replacing a sibling of that name.
    [[nodiscard]] bool Rename(std::string_view newName);
    /// Copies this file or folder tree into destinationFolder, under its own name or newName;
    /// links are copied as links. Sets result (when given) to the copy.
    [[nodiscard]] bool CopyTo(const CZM_FilePath& destinationFolder, std::string_view newName, bool replace,
                              CZM_FilePath* result = nullptr) const;
    /// Moves the item to the desktop's trash.
    [[nodiscard]] bool MoveToTrash();
    /// Makes aliasPath a symbolic link to this item; true when the link is there afterwards.
    [[nodiscard]] bool MakeAlias(const CZM_FilePath& aliasPath) const;
    /// Whether the item is a symbolic link.
    bool IsAliasFile() const;
    /// Follows a chain of links to the item at its end; false for no link or a broken one.
    [[nodiscard]] bool ResolveAlias(CZM_FilePath& out) const;

    // ---- Fields for the path's users ----

    std::uint8_t mark = 0;

    std::int32_t GetKind() const { return kind_; }
    void SetKind(std::int32_t kind) { kind_ = kind; }
    CZM_FilePath* GetLinkedPath() const { return linkedPath_.get(); }
    CZM_FilePath& EnsureLinkedPath();
    CZM_String* GetExtraText1() const { return extraText1_.get(); }
    CZM_String& EnsureExtraText1();
    CZM_String* GetExtraText2() const { return extraText2_.get(); }
    CZM_String& EnsureExtraText2();
    CZM_TextAttributes* GetAttributes() const { return attributes_.get(); }
    CZM_TextAttributes& EnsureAttributes();

private:
    std::int32_t kind_ = 0;
    std::unique_ptr<CZM_FilePath> linkedPath_;
    std::unique_ptr<CZM_String> extraText1_;
    std::unique_ptr<CZM_String> extraText2_;
    std::unique_ptr<CZM_TextAttributes> attributes_;
    std::filesystem::path path_;
};

/// What a path names once links are followed. Only a plain file is read whole: opening a named
/// pipe waits for a writer that may never come, and reading a device need never end.
enum class CZM_PathKind { Missing, File, Folder, Special };
[[nodiscard]] CZM_PathKind KindOfPath(const std::filesystem::path& path);

/// The errno of the last failed file operation on this thread, 0 after a success that records.
int GetLastFileError();
void SetLastFileError(int error);

/// Hides (listed in the folder's ".hidden") and locks (no write permission) the file as the
/// options ask; true when what they ask for was done.
bool ApplyFileCreateOptions(const std::filesystem::path& file, const CZM_FileCreateOptions& options);

/// An empty text stays empty (false); otherwise every trailing slash and backslash is replaced
/// by one slash (true).
bool EnsureTrailingSlash(std::string& text);

/// Appends a new path holding only the text of the given one.
void AddFilePathToList(CZM_FilePathList& list, const CZM_FilePath& path);
/// Appends a full copy unless the list holds the same path already (IsSamePath).
bool AddUniqueFilePathToList(CZM_FilePathList& list, const CZM_FilePath& path);
/// The element at the index, or null when it is negative or past the end.
CZM_FilePath* GetFilePathListItem(const CZM_FilePathList& list, std::ptrdiff_t index);
/// Deletes every element, keeping the storage.
void ClearFilePathList(CZM_FilePathList& list);
/// Sorts by file name, ASCII case-insensitive ascending.
void SortFilePathList(CZM_FilePathList& list);
/// ASCII case-insensitive comparison of two file names: negative, 0 or positive.
int CompareFileNames(std::string_view a, std::string_view b);

/// Deletes everything inside the folder, depth first, never following a link; write-protected
/// folders on the way are made writable first. status is 0 or the errno of the first failure.
void DeleteContainerContents(const std::filesystem::path& folder, int& status);
/// Deletes the folder with its contents: 0, ENOTDIR when it is no folder, or an errno.
int DeleteContainer(const std::filesystem::path& folder);
/// The copy engine behind CZM_FilePath::CopyTo: 0, or EINVAL (no item, or a folder copied into
/// itself), ENOTDIR (destination is no folder), EEXIST (target taken, no replace) or an errno.
/// With replace, an existing target is set aside and only removed once the copy is complete;
/// after a failure it gets its place back and no partial copy remains.
int CopyObject(const std::filesystem::path& source, const std::filesystem::path& destinationFolder,
               std::string_view newName, bool replace, CZM_FilePath* result);
