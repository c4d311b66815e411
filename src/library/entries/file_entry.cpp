/*
 * Keeps the library tree consistent while entries are adopted, referenced, moved and deleted. A
 * listed entry sits in the files or the folders list of its holder; the same step records it as
 * adopted, which sets its parent, or as referenced, which leaves the parent alone and notes the
 * holder on the entry. Detach, RemoveReference and the destructor undo these records, so changes
 * to the lists have to go through such methods. Path lookups compare with the normal form that
 * SetPath stores and skip references by checking the parent.
 */
#include "library/entries/file_entry.h"

#include "foundation/files/file_url.h"
#include "foundation/system/date_time.h"
#include "library/managers/library_manager.h"
#include "objects/object.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Removes one occurrence. A missing entry is no error: callers try the files and the folders list
// in turn and need not know which one holds it.
bool Erase(CZM_TalvoFileEntry::List& list, const CZM_TalvoFileEntry* entry)
{
    const auto found = std::find(list.begin(), list.end(), entry);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

/// The day the file's content last changed, as YYYY-MM-DD in the system time zone; empty when the
/// system cannot tell.
std::string DateText(const fs::path& path)
{
    CZM_FileURL url;
    url.SetPath(CZM_FilePath(path));
    CZM_DateTime date;
    if (!url.GetModificationDate(date))
        return {};
    char text[40];
    // The numbers are zero-padded, so 7 March 2024 becomes 2024-03-07 and such texts sort by date
    // as plain strings.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.GetYear(), date.GetMonth(), date.GetDay());
    return text;
}

}  // namespace

// Works on the text alone: links are not resolved and the path need not exist. For example
// /lib/./cats// becomes /lib/cats/ by lexically_normal and then /lib/cats, while the size check
// leaves / as it is.
fs::path NormalLibraryPath(const fs::path& path)
{
    std::string text = path.lexically_normal().native();
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return text;
}

bool IsSameLibraryPath(const fs::path& a, const fs::path& b)
{
    return NormalLibraryPath(a) == NormalLibraryPath(b);
}

CZM_TalvoFileEntry::CZM_TalvoFileEntry(CZM_EntryKind kind, CZM_FolderType type)
    : kind_(kind)
    , type_(type)
{ }

CZM_TalvoFileEntry::~CZM_TalvoFileEntry()
{
    // Leave every list that names this entry by reference, and let go of the entries this
    // folder names, before the adopted children go.
    for (CZM_TalvoFileEntry* holder : holders_) {
        Erase(holder->files_, this);
        Erase(holder->folders_, this);
        std::erase(holder->referenced_, this);
    }
    // Without this the surviving entries would later reach through holders_ into a deleted folder.
    for (CZM_TalvoFileEntry* entry : referenced_)
        std::erase(entry->holders_, this);
    files_.clear();
    folders_.clear();
    adopted_.clear();
}

// On failure the entry keeps its former path, name and date. The name is read from the normal
// path, since /lib/cats/ has an empty filename where /lib/cats gives cats.
bool CZM_TalvoFileEntry::SetPath(const fs::path& path)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return false;
    path_ = NormalLibraryPath(path);
    name_ = path_.filename().native();
    dateText_ = DateText(path_);
    return true;
}

void CZM_TalvoFileEntry::Unload()
{
    content_.reset();
}

void CZM_TalvoFileEntry::SetContent(std::unique_ptr<CZM_TalvoObject> content)
{
    content_ = std::move(content);
}

const char* CZM_TalvoFileEntry::GetIndexType() const
{
    return "bin";
}

const char* CZM_TalvoFileEntry::GetFavoritesType() const
{
    return "bin";
}

// The list is chosen by the kind, which is fixed at construction, so the entry is found in the
// same list later. Moving the unique_ptr does not move the entry, so the returned pointer stays
// valid while this folder owns the child.
CZM_TalvoFileEntry* CZM_TalvoFileEntry::AddChild(std::unique_ptr<CZM_TalvoFileEntry> child)
{
    if (!child)
        return nullptr;
    CZM_TalvoFileEntry* raw = child.get();
    raw->parent_ = this;
    (raw->IsFolder() ? folders_ : files_).push_back(raw);
    adopted_.push_back(std::move(child));
    return raw;
}

bool CZM_TalvoFileEntry::AddReference(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr || entry == this || Lists(entry))
        return false;
    (entry->IsFolder() ? folders_ : files_).push_back(entry);
    referenced_.push_back(entry);
    // The back link is what lets the entry's destructor find this folder and leave its lists.
    entry->holders_.push_back(this);
    return true;
}

// An adopted entry gives false and stays listed; ClearChildren relies on this to tell the two
// sorts apart.
bool CZM_TalvoFileEntry::RemoveReference(CZM_TalvoFileEntry* entry)
{
    if (entry == nullptr || std::find(referenced_.begin(), referenced_.end(), entry) == referenced_.end())
        return false;
    Unlist(entry);
    std::erase(referenced_, entry);
    std::erase(entry->holders_, this);
    return true;
}

void CZM_TalvoFileEntry::Unlist(CZM_TalvoFileEntry* entry)
{
    Erase(files_, entry);
    Erase(folders_, entry);
}

std::unique_ptr<CZM_TalvoFileEntry> CZM_TalvoFileEntry::Detach()
{
    if (parent_ == nullptr)
        return nullptr;
    CZM_TalvoFileEntry* parent = parent_;
    auto found = std::find_if(parent->adopted_.begin(), parent->adopted_.end(),
                              [this](const auto& child) { return child.get() == this; });
    if (found == parent->adopted_.end())
        return nullptr;
    // Ownership moves out before the slot is erased: erasing a slot that still held the pointer
    // would delete this object inside its own method. References from other folders stay, so a
    // detached entry can be adopted elsewhere without leaving the favourites.
    std::unique_ptr<CZM_TalvoFileEntry> self = std::move(*found);
    parent->adopted_.erase(found);
    parent->Unlist(this);
    parent_ = nullptr;
    return self;
}

void CZM_TalvoFileEntry::ClearChildren(bool files, bool folders)
{
    auto clear = [this](List& list) {
        // Removing an entry changes the list: the loop walks a copy.
        const List copy = list;  // NOLINT(performance-unnecessary-copy-initialization)
        for (CZM_TalvoFileEntry* entry : copy) {
            if (!RemoveReference(entry))
                entry->Detach().reset();
        }
    };
    if (files)
        clear(files_);
    if (folders)
        clear(folders_);
}

bool CZM_TalvoFileEntry::Lists(const CZM_TalvoFileEntry* entry) const
{
    return std::find(files_.begin(), files_.end(), entry) != files_.end()
        || std::find(folders_.begin(), folders_.end(), entry) != folders_.end();
}

bool CZM_TalvoFileEntry::IsReferencedBy(CZM_FolderType type) const
{
    return std::any_of(holders_.begin(), holders_.end(),
                       [type](const CZM_TalvoFileEntry* holder) { return holder->type_ == type; });
}

// A design in a plain folder, or without a parent, can move; one inside a bundle cannot, as it
// shares its file with the other parts.
bool CZM_TalvoFileEntry::IsMovableFile() const
{
    if (kind_ == CZM_EntryKind::Svg || kind_ == CZM_EntryKind::Project)
        return true;
    return kind_ == CZM_EntryKind::Design && (parent_ == nullptr || !parent_->IsBundle());
}

std::string CZM_TalvoFileEntry::GetKeywordsText() const
{
    std::string text;
    for (const std::string& keyword : keywords_) {
        if (!text.empty())
            text += ' ';
        text += keyword;
    }
    return text;
}

// Replaces the former keywords. Runs of white space count as one separator, so "  cat   dog "
// gives cat and dog, and a blank text leaves none.
void CZM_TalvoFileEntry::SetKeywordsText(const std::string& text)
{
    keywords_.clear();
    std::istringstream stream(text);
    for (std::string word; stream >> word;)
        keywords_.push_back(word);
}

// A bundle is a folder in the tree but a file on disk: the bundle /lib/a.talvo gives /lib, while
// the folder /lib/cats gives itself.
fs::path CZM_TalvoFileEntry::GetFolderPath() const
{
    if (IsFolder() && !IsBundle())
        return path_;
    return path_.parent_path();
}

// Searches depth first and returns the first match. An entry with an empty path does not match,
// but its folders are still searched.
CZM_TalvoFileEntry* CZM_TalvoFileEntry::FindSubfolderByPath(const fs::path& path)
{
    const fs::path wanted = NormalLibraryPath(path);
    if (IsFolder() && !IsBundle() && !path_.empty() && path_ == wanted)
        return this;
    for (CZM_TalvoFileEntry* folder : folders_) {
        // References are found where they belong; shortcuts are followed like folders.
        if (folder->parent_ != this || folder->IsBundle())
            continue;
        if (CZM_TalvoFileEntry* found = folder->FindSubfolderByPath(wanted))
            return found;
    }
    return nullptr;
}

CZM_TalvoFileEntry* CZM_TalvoFileEntry::FindOrAddByPath(const fs::path& path, const std::string* title,
                                                        CZM_TalvoMyLibraryManager* manager, bool addMissing)
{
    std::error_code error;
    if (!fs::exists(path, error))
        return nullptr;
    const fs::path file = NormalLibraryPath(path);
    // The folder must be in the tree already; a missing one is not created.
    CZM_TalvoFileEntry* folder = FindSubfolderByPath(file.parent_path());
    if (folder == nullptr)
        return nullptr;
    for (CZM_TalvoFileEntry* entry : folder->files_) {
        if (entry->parent_ == folder && entry->path_ == file && title == nullptr)
            return entry;
    }
    if (title != nullptr) {
        // A title asks for one design of a bundle. When no part bears it the bundle itself is
        // returned, so the result may be a folder.
        for (CZM_TalvoFileEntry* bundle : folder->folders_) {
            if (bundle->parent_ != folder || !bundle->IsBundle() || bundle->path_ != file)
                continue;
            for (CZM_TalvoFileEntry* part : bundle->files_) {
                if (part->title_ == *title)
                    return part;
            }
            return bundle;
        }
    }
    if (!addMissing || manager == nullptr)
        return nullptr;
    // The new entry has no parent yet. It is adopted before a part is looked up, so that the tree
    // owns what the returned plain pointer names.
    std::unique_ptr<CZM_TalvoFileEntry> made = manager->AddFile(file, 0);
    if (!made)
        return nullptr;
    CZM_TalvoFileEntry* added = folder->AddChild(std::move(made));
    if (title != nullptr && added->IsBundle()) {
        for (CZM_TalvoFileEntry* part : added->files_) {
            if (part->title_ == *title)
                return part;
        }
    }
    return added;
}
