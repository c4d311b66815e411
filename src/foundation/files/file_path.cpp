/*
 * Works on paths mostly as plain text: names, parents, children and relative forms are cut and
 * joined from the stored string without asking the disk. The helpers that trim slashes and find
 * the last component are shared, so "a/b" and "a/b/" give the same name and the same parent. A
 * smaller group of methods tests, lists and reads what the path names, with ReadWholeFile built on
 * OpenFile. The list functions at the end own their paths through unique pointers.
 */
#include "foundation/files/file_path.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Kept per thread, so a failure must be read on the thread that met it, before another call
// records over it.
thread_local int t_lastFileError = 0;

std::string_view WithoutTrailingSlashes(std::string_view text)
{
    // The size test keeps the root: "a//" becomes "a", but "//" becomes "/" and never an empty
    // text.
    while (text.size() > 1 && text.back() == '/') {
        text.remove_suffix(1);
    }
    return text;
}

// Gives "b" for "/a/b/" and nothing for "/" or an empty text. The result views the caller's
// characters and must not outlive them.
std::string_view LastComponent(std::string_view text)
{
    text = WithoutTrailingSlashes(text);
    if (text == "/") {
        return {};
    }
    const std::size_t slash = text.rfind('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

// A missing source part leaves the target's part alone. An existing target object is assigned in
// place, so pointers handed out to it stay valid.
template <typename T> void CopyOptional(const std::unique_ptr<T>& source, std::unique_ptr<T>& target)
{
    if (!source) {
        return;
    }
    if (!target) {
        target = std::make_unique<T>();
    }
    *target = *source;
}

// Empty names are dropped, so "/a//b/" gives "a" and "b". The views point into the folder text.
std::vector<std::string_view> FolderNames(std::string_view folder)
{
    std::vector<std::string_view> names;
    std::size_t start = 0;
    while (start < folder.size()) {
        std::size_t slash = folder.find('/', start);
        if (slash == std::string_view::npos) {
            slash = folder.size();
        }
        if (slash > start) {
            names.push_back(folder.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return names;
}

// Independent of the locale; bytes outside A to Z, including those of UTF-8 sequences, pass
// unchanged.
unsigned char AsciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

}  // namespace

int GetLastFileError()
{
    return t_lastFileError;
}

void SetLastFileError(int error)
{
    t_lastFileError = error;
}

// ---- CZM_TextAttributes ----

void CZM_TextAttributes::Clear()
{
    code = 0;
    text1.reset();
    text2.reset();
    text3.reset();
    list.reset();
}

void CZM_TextAttributes::CopyFrom(const CZM_TextAttributes& source)
{
    // Without this test, copying an object onto itself would clear the source before it is read.
    if (this == &source) {
        return;
    }
    Clear();
    code = source.code;
    text1 = source.text1;
    text2 = source.text2;
    text3 = source.text3;
    list = source.list;
}

// ---- Construction ----

CZM_FilePath::CZM_FilePath(const char* text)
{
    SetPath(text);
}

CZM_FilePath::CZM_FilePath(std::string_view text)
    : path_(std::string(text))
{ }

CZM_FilePath::CZM_FilePath(const fs::path& path)
    : path_(path)
{ }

// The optional parts start out null, so the merging assignment acts as a plain copy here; mark
// keeps its default of 0.
CZM_FilePath::CZM_FilePath(const CZM_FilePath& other)
{
    *this = other;
}

CZM_FilePath::~CZM_FilePath() = default;

CZM_FilePath& CZM_FilePath::operator=(const CZM_FilePath& other)
{
    if (this == &other) {
        return *this;
    }
    path_ = other.path_;
    kind_ = other.kind_;
    CopyOptional(other.linkedPath_, linkedPath_);
    CopyOptional(other.extraText1_, extraText1_);
    CopyOptional(other.extraText2_, extraText2_);
    if (other.attributes_) {
        // CopyFrom clears its target first, so attributes are replaced as a whole, whereas a
        // linked path goes through this same operator and is merged.
        EnsureAttributes().CopyFrom(*other.attributes_);
    }
    return *this;
}

// The kind and the mark keep their values.
void CZM_FilePath::Release()
{
    linkedPath_.reset();
    extraText1_.reset();
    extraText2_.reset();
    attributes_.reset();
    path_.clear();
}

// Creates the part on first use. The reference holds until Release, destruction or a move takes
// the part away from this path.
CZM_FilePath& CZM_FilePath::EnsureLinkedPath()
{
    if (!linkedPath_) {
        linkedPath_ = std::make_unique<CZM_FilePath>();
    }
    return *linkedPath_;
}

CZM_String& CZM_FilePath::EnsureExtraText1()
{
    if (!extraText1_) {
        extraText1_ = std::make_unique<CZM_String>();
    }
    return *extraText1_;
}

CZM_String& CZM_FilePath::EnsureExtraText2()
{
    if (!extraText2_) {
        extraText2_ = std::make_unique<CZM_String>();
    }
    return *extraText2_;
}

CZM_TextAttributes& CZM_FilePath::EnsureAttributes()
{
    if (!attributes_) {
        attributes_ = std::make_unique<CZM_TextAttributes>();
    }
    return *attributes_;
}

// ---- Setting the text ----

void CZM_FilePath::SetPath(const char* text)
{
    // A std::filesystem::path must not be built from a null pointer, hence the separate case.
    path_ = text != nullptr ? fs::path(text) : fs::path();
}

void CZM_FilePath::SetPath(std::string_view text)
{
    path_ = std::string(text);
}

void CZM_FilePath::SetToChild(std::string_view name, const CZM_FilePath& folder)
{
    SetToChildOfText(name, folder.GetText());
}

void CZM_FilePath::SetToChildOfText(std::string_view name, std::string_view folder)
{
    // The new text is built aside before path_ changes, so the folder or name may view this path's
    // own text, as SetToSibling relies on. "/a//" with "x" gives "/a/x", and "/" gives "/x".
    std::string text(WithoutTrailingSlashes(folder));
    if (text != "/") {
        text += '/';
    }
    text += name;
    path_ = std::move(text);
}

void CZM_FilePath::SetToChildOfRef(std::string_view name, const fs::directory_entry& folder)
{
    SetToChildOfText(name, folder.path().native());
}

void CZM_FilePath::SetToSibling(std::string_view name)
{
    const std::string& text = GetText();
    if (text.empty()) {
        SetPath(name);
        return;
    }
    if (text.back() == '/') {
        SetToChildOfText(name, text);
        return;
    }
    // Asking for the slash lets the name be appended directly: "/x/a.png" with "b.png" gives
    // "/x/b.png". A bare "a.png" has an empty parent, so the name alone remains.
    const std::string parent = GetParentPath(true);
    SetPath(parent + std::string(name));
}

std::string CZM_FilePath::GetPathString(PathStyle style) const
{
    std::string text = GetText();
    if (style == PathStyle::Windows) {
        std::replace(text.begin(), text.end(), '/', '\\');
    }
    return text;
}

// ---- Tests ----

bool CZM_FilePath::Exists() const
{
    if (IsEmpty()) {
        return false;
    }
    std::error_code error;
    // The link itself is examined, not its target. An error such as a folder that may not be
    // searched counts as not existing.
    return fs::symlink_status(path_, error).type() != fs::file_type::not_found && !error;
}

CZM_PathKind KindOfPath(const std::filesystem::path& path)
{
    std::error_code error;
    // Links are followed here, so a link with a missing target is Missing although Exists reports
    // it as present.
    switch (fs::status(path, error).type()) {
    case fs::file_type::regular:
        return CZM_PathKind::File;
    case fs::file_type::directory:
        return CZM_PathKind::Folder;
    case fs::file_type::not_found:
    case fs::file_type::none:
        return CZM_PathKind::Missing;
    default:
        // A pipe, socket or device; also a path whose kind cannot be told, which no read should
        // risk.
        return error ? CZM_PathKind::Missing : CZM_PathKind::Special;
    }
}

bool CZM_FilePath::ExistsSafe() const
{
    return GetText().find('\0') == std::string::npos && Exists();
}

bool CZM_FilePath::IsFolder() const
{
    if (IsEmpty()) {
        return false;
    }
    std::error_code error;
    const bool folder = fs::is_directory(path_, error);
    // Recorded on success too: an existing plain file gives false with error 0, which tells it
    // from a failed lookup. An empty path returns earlier and leaves the last error as it was.
    SetLastFileError(error.value());
    return folder;
}

bool CZM_FilePath::IsSamePath(const CZM_FilePath& other) const
{
    // The comparison is textual and asks nothing of the disk: "/a/" equals "/a", but "/a//" and
    // "/a/." do not.
    auto trimmed = [](std::string_view text) {
        if (text.size() > 1 && text.back() == '/') {
            text.remove_suffix(1);
        }
        return text;
    };
    return trimmed(GetText()) == trimmed(other.GetText());
}

// ---- Names and derived paths ----

std::string CZM_FilePath::GetFileName(bool stripExtension) const
{
    if (IsEmpty()) {
        return {};
    }
    if (stripExtension) {
        // Cutting goes through ReplaceExtension on a copy, so its rule for leading dots applies:
        // "a.tar.gz" gives "a.tar" and ".profile" stays whole.
        CZM_FilePath copy(GetText());
        copy.ReplaceExtension("");
        return copy.GetFileName(false);
    }
    return std::string(LastComponent(GetText()));
}

bool CZM_FilePath::GetFileNameInto(CZM_String& out, bool stripExtension) const
{
    out = CZM_String(GetFileName(stripExtension));
    return true;
}

std::string CZM_FilePath::GetExtension(bool withDot) const
{
    // Searching only the last component keeps a dot in a folder name from counting. A leading dot
    // does count here, unlike in ReplaceExtension: ".profile" gives "profile".
    const std::string_view name = LastComponent(GetText());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {};
    }
    // For a name ending in a dot, dot + 1 equals the length, which substr accepts and answers with
    // an empty text.
    return std::string(name.substr(withDot ? dot : dot + 1));
}

bool CZM_FilePath::GetExtensionInto(CZM_String& out) const
{
    const std::string extension = GetExtension(false);
    if (extension.empty()) {
        out.Clear();
        return false;
    }
    return out.SetTextOrClear(extension.c_str());
}

void CZM_FilePath::ReplaceExtension(std::string_view newEnding)
{
    if (IsEmpty()) {
        return;
    }
    std::string text(WithoutTrailingSlashes(GetText()));
    const std::size_t nameStart = text.rfind('/') == std::string::npos ? 0 : text.rfind('/') + 1;
    // The dot is sought in the whole text, so it may lie in a folder name. In "/a.b/file" it is at
    // 2 and the name starts at 5, so nothing is cut.
    const std::size_t dot = text.rfind('.');
    // A leading dot names a hidden file; it is no extension to remove.
    if (dot != std::string::npos && dot > nameStart) {
        text.erase(dot);
    }
    text += newEnding;
    path_ = std::move(text);
}

std::string CZM_FilePath::GetParentPath(bool keepSlash) const
{
    const std::string_view text = WithoutTrailingSlashes(GetText());
    if (text.empty() || text == "/") {
        return {};
    }
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    // The slash is included in the cut so that "/a" yields "/" and not an empty text. Trimming
    // then removes doubled slashes: "/a//b" gives "/a".
    std::string parent(WithoutTrailingSlashes(text.substr(0, slash + 1)));
    if (parent.empty() || parent == "/") {
        return "/";
    }
    if (keepSlash) {
        parent += '/';
    }
    return parent;
}

bool CZM_FilePath::GetParentFolder(CZM_FilePath& out) const
{
    // The parent text is complete before out changes, so out may be this path itself. A bare name
    // has no parent text, which gives an empty out and false.
    out.SetPath(GetParentPath(false));
    return out.ExistsSafe();
}

// Compares names only, without resolving links or "..". From "/p/x/f" to "/p/c/a.png" one name is
// shared, one step leads up, and the result is "../c/a.png".
std::string CZM_FilePath::GetRelativePath(const CZM_FilePath& target) const
{
    const std::string_view targetText = target.GetText();
    if (targetText.empty()) {
        return {};
    }
    const std::string_view baseText = GetText();
    // Whatever follows the last slash counts as a file name, so a base that is a folder needs its
    // trailing slash: "/p/x" is taken as an item in "/p/".
    const std::size_t baseSlash = baseText.rfind('/');
    const std::string_view baseFolder
        = baseSlash == std::string_view::npos ? std::string_view() : baseText.substr(0, baseSlash + 1);
    const std::size_t targetSlash = targetText.rfind('/');
    const std::string_view targetFolder
        = targetSlash == std::string_view::npos ? std::string_view() : targetText.substr(0, targetSlash + 1);
    const std::string_view rest
        = targetSlash == std::string_view::npos ? targetText : targetText.substr(targetSlash + 1);

    const std::vector<std::string_view> baseNames = FolderNames(baseFolder);
    const std::vector<std::string_view> targetNames = FolderNames(targetFolder);
    std::size_t common = 0;
    while (common < baseNames.size() && common < targetNames.size()
           && baseNames[common] == targetNames[common]) {
        ++common;
    }

    std::string result;
    const std::size_t up = baseNames.size() - common;
    for (std::size_t i = 0; i < up; ++i) {
        result += "../";
    }
    // A target in or below the base's folder gets an explicit "./" instead of any step up.
    if (up == 0) {
        result = "./";
    }
    for (std::size_t i = common; i < targetNames.size(); ++i) {
        result.append(targetNames[i]);
        result += '/';
    }
    result += rest;
    // Reached when the target is the base's own folder, as with base "/a/f" and target "/a/".
    if (result == "./") {
        return ".";
    }
    return result;
}

// ---- Whole files and folders ----

CZM_UniqueFile CZM_FilePath::OpenFile(const char* mode) const
{
    // The plus sign is refused as well, since "r+" can write. Refusing before fopen means a "w"
    // mode never gets to truncate the file.
    if (mode == nullptr || std::strpbrk(mode, "wa+") != nullptr || IsEmpty()) {
        SetLastFileError(EINVAL);
        return nullptr;
    }
    CZM_UniqueFile file(std::fopen(GetCText(), mode));
    // errno is taken right after fopen, before another library call can change it; success records
    // 0.
    SetLastFileError(file ? 0 : errno);
    return file;
}

// The last file error is left untouched, so callers judge by the result or the stream's state.
bool CZM_FilePath::OpenStream(std::ifstream& stream, std::ios::openmode mode) const
{
    stream.open(path_, mode | std::ios::in);
    return stream.is_open();
}

std::optional<std::vector<std::uint8_t>> CZM_FilePath::ReadWholeFile() const
{
    CZM_UniqueFile file = OpenFile("rb");
    if (!file) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t count = std::fread(chunk, 1, sizeof chunk, file.get());
        bytes.insert(bytes.end(), chunk, chunk + count);
        // A short read means either the end or an error, which ferror sorts out after the loop. A
        // file of exactly 65536 bytes takes a second read that returns 0.
        if (count < sizeof chunk) {
            break;
        }
    }
    // Bytes read before the error are dropped, so a caller never takes part of a file for the
    // whole.
    if (std::ferror(file.get()) != 0) {
        SetLastFileError(EIO);
        return std::nullopt;
    }
    return bytes;
}

bool CZM_FilePath::ListFolder(CZM_FilePathList& list) const
{
    if (!Exists()) {
        SetLastFileError(ENOENT);
        return false;
    }
    std::error_code error;
    fs::directory_iterator it(path_, error);
    SetLastFileError(error.value());
    if (error) {
        return false;
    }
    for (const fs::directory_entry& entry : it) {
        std::string text = entry.path().native();
        std::error_code typeError;
        // The trailing slash marks real sub-folders. is_directory follows links, so the second
        // test keeps a link to a folder without the slash.
        if (entry.is_directory(typeError) && !entry.is_symlink(typeError)) {
            text += '/';
        }
        list.push_back(std::make_unique<CZM_FilePath>(std::string_view(text)));
    }
    return true;
}

// ---- Free helpers ----

bool EnsureTrailingSlash(std::string& text)
{
    if (text.empty()) {
        return false;
    }
    // A text made only of slashes shrinks to nothing here and ends as "/"; "a/\" becomes "a/".
    while (!text.empty() && (text.back() == '/' || text.back() == '\\')) {
        text.pop_back();
    }
    text += '/';
    return true;
}

void AddFilePathToList(CZM_FilePathList& list, const CZM_FilePath& path)
{
    list.push_back(std::make_unique<CZM_FilePath>(std::string_view(path.GetText())));
}

bool AddUniqueFilePathToList(CZM_FilePathList& list, const CZM_FilePath& path)
{
    // Scans the whole list for each addition and dereferences its items, so the list must hold no
    // null elements.
    const bool present
        = std::any_of(list.begin(), list.end(),
                      [&](const std::unique_ptr<CZM_FilePath>& item) { return item->IsSamePath(path); });
    if (present) {
        return false;
    }
    list.push_back(std::make_unique<CZM_FilePath>(path));
    return true;
}

CZM_FilePath* GetFilePathListItem(const CZM_FilePathList& list, std::ptrdiff_t index)
{
    // The sign is tested before the cast, which would turn -1 into a huge index. The list keeps
    // ownership, but the pointer survives sorting and growth because only the owning pointers
    // move.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) {
        return nullptr;
    }
    return list[static_cast<std::size_t>(index)].get();
}

void ClearFilePathList(CZM_FilePathList& list)
{
    list.clear();
}

int CompareFileNames(std::string_view a, std::string_view b)
{
    const std::size_t count = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < count; ++i) {
        // Bytes are compared as unsigned, so non-ASCII characters sort after all ASCII ones.
        const unsigned char ca = AsciiLower(static_cast<unsigned char>(a[i]));
        const unsigned char cb = AsciiLower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca < cb ? -1 : 1;
        }
    }
    // When one name begins the other, the shorter comes first: "map" before "map2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

void SortFilePathList(CZM_FilePathList& list)
{
    // Names are computed once per element, not once per comparison.
    std::vector<std::pair<std::string, std::unique_ptr<CZM_FilePath>>> keyed;
    keyed.reserve(list.size());
    for (std::unique_ptr<CZM_FilePath>& item : list) {
        std::string name = item->GetFileName(false);
        // Moving the items out leaves null elements in the list until the last loop puts them back
        // in order.
        keyed.emplace_back(std::move(name), std::move(item));
    }
    // std::sort is not stable, so names that compare equal, such as "A.png" and "a.png", may end
    // up in either order.
    std::sort(keyed.begin(), keyed.end(),
              [](const auto& a, const auto& b) { return CompareFileNames(a.first, b.first) < 0; });
    for (std::size_t i = 0; i < keyed.size(); ++i) {
        list[i] = std::move(keyed[i].second);
    }
}
