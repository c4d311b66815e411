#include "library/managers/library_edits.h"

#include "foundation/files/file_path.h"
#include "library/entries/folder_entries.h"
#include "library/managers/library_manager.h"
#include "string_ids/library.h"

#include <algorithm>
#include <cerrno>

namespace fs = std::filesystem;

namespace {

CZM_LibraryEditResult Done(CZM_TalvoFileEntry* entry)
{
    return {true, StringId {0}, entry};
}

CZM_LibraryEditResult Refused(StringId message)
{
    return {false, message, nullptr};
}

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

/// The refusal of a change the disk would not make: why, where the error tells, else `otherwise`.
/// `item` is what the change starts from, `into` the folder it goes to, if any; when either has
/// gone (another running copy or another program moved or deleted it) that is why.
CZM_LibraryEditResult RefusedByDisk(int error, const fs::path& item, StringId otherwise,
                                    const fs::path& into = {})
{
    if (!item.empty() && !Exists(item))
        return Refused(strings::LibraryItemGone);
    if (!into.empty() && !Exists(into))
        return Refused(strings::LibraryFolderGone);
    switch (error) {
    case EROFS:
    case EACCES:
    case EPERM:
        return Refused(strings::LibraryFolderReadOnly);
    case ENOSPC:
        return Refused(strings::LibraryDiskFull);
    case EDQUOT:
        return Refused(strings::LibraryQuotaFull);
    default:
        return Refused(otherwise);
    }
}

/// Folders a user may put things into and take things out of.
bool IsEditableFolder(const CZM_TalvoFileEntry& folder)
{
    if (!folder.IsFolder() || folder.IsBundle() || folder.IsReadOnly() || folder.GetPath().empty())
        return false;
    switch (folder.GetFolderType()) {
    case CZM_FolderType::Plain:
    case CZM_FolderType::UserLibrary:
    case CZM_FolderType::Partner:
    case CZM_FolderType::Shortcut:
    case CZM_FolderType::Test:
        return true;
    default:
        return false;
    }
}

/// The fixed folders a manager makes stay: only folders the user made (or linked) can go.
bool IsRemovableFolder(const CZM_TalvoFileEntry& folder)
{
    return IsEditableFolder(folder)
        && (folder.GetFolderType() == CZM_FolderType::Plain
            || folder.GetFolderType() == CZM_FolderType::Shortcut)
        && folder.GetParent() != nullptr && folder.GetParent()->GetKind() != CZM_EntryKind::Root;
}

/// Every entry of the subtree that has a row: files, bundle parts, not folders themselves.
void CollectIndexed(CZM_TalvoFileEntry& entry, std::vector<CZM_TalvoFileEntry*>& out)
{
    if (!entry.IsFolder())
        out.push_back(&entry);
    for (CZM_TalvoFileEntry* file : entry.GetFiles()) {
        if (file->GetParent() == &entry)
            CollectIndexed(*file, out);
    }
    for (CZM_TalvoFileEntry* folder : entry.GetFolders()) {
        if (folder->GetParent() == &entry)
            CollectIndexed(*folder, out);
    }
}

/// The files of the subtree whose title and tags were given to what they hold now: a move to another
/// disk is a copy, whose time that disk may keep coarser than the original's, and the title and
/// tags are tied to the size and time of the file they were given to.
std::vector<CZM_TalvoFileEntry*> DescribedAsTheyAre(CZM_TalvoFileEntry& entry)
{
    std::vector<CZM_TalvoFileEntry*> files;
    CollectIndexed(entry, files);
    std::erase_if(files, [](const CZM_TalvoFileEntry* file) {
        return file->GetDescribedStamp().empty()
            || CZM_TalvoLibraryDatabase::FileStamp(file->GetPath()) != file->GetDescribedStamp();
    });
    return files;
}

/// After the move: each of those files is described as its copy is, at its new path.
void Restamp(const std::vector<CZM_TalvoFileEntry*>& described)
{
    for (CZM_TalvoFileEntry* file : described)
        file->SetDescribedStamp(CZM_TalvoLibraryDatabase::FileStamp(file->GetPath()));
}

/// Moves the folder to `to`, on another disk too: there it is copied whole, and the original is
/// removed only once the copy is complete; a copy that fails part-way is removed again, and the
/// original stays as it was. 0, or the errno of the failure.
int MoveFolderTree(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    fs::rename(from, to, error);
    if (error.value() != EXDEV)
        return error.value();
    if (const int copied = CopyObject(from, to.parent_path(), to.filename().native(), false, nullptr))
        return copied;
    // What the original still holds if some of it cannot be removed is in the copy as well, and
    // its folder is listed again when its parent is next chosen: nothing is lost either way.
    (void)DeleteContainer(from);
    return 0;
}

bool IsBelow(const fs::path& path, const fs::path& folder)
{
    const fs::path relative = path.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

CZM_TalvoLibraryEdits::CZM_TalvoLibraryEdits(CZM_TalvoMyLibraryManager& manager)
    : manager_(manager)
{ }

bool CZM_TalvoLibraryEdits::IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
        && name.find('\0') == std::string::npos;
}

// ---- Index upkeep

void CZM_TalvoLibraryEdits::Unindex(CZM_TalvoFileEntry& entry, std::vector<CZM_TalvoFileEntry*>& favourites)
{
    std::vector<CZM_TalvoFileEntry*> indexed;
    CollectIndexed(entry, indexed);
    CZM_TalvoLibraryDatabase* index = manager_.GetIndex();
    const CZM_IndexBatch batch(index);
    for (CZM_TalvoFileEntry* file : indexed) {
        // Another running copy may have given the file a title and tags since this one read it:
        // they are in its row alone, and go with the file to its new row.
        if (index != nullptr && !file->KeepsDescriptionInFile())
            (void)index->RestoreDescription(*file);
        // A file's row goes whatever title it holds now; a design of a bundle has one row of its own.
        const bool part = file->GetParent() != nullptr && file->GetParent()->IsBundle();
        if (index != nullptr)
            (void)(part ? index->Delete(file) : index->DeleteFileRows(*file));
        if (file->IsReferencedBy(CZM_FolderType::Favorites) && manager_.GetFavoritesTable() != nullptr) {
            (void)manager_.GetFavoritesTable()->Remove(file);
            favourites.push_back(file);
        }
    }
}

void CZM_TalvoLibraryEdits::Reindex(CZM_TalvoFileEntry& entry,
                                    const std::vector<CZM_TalvoFileEntry*>& favourites)
{
    std::vector<CZM_TalvoFileEntry*> indexed;
    CollectIndexed(entry, indexed);
    CZM_TalvoLibraryDatabase* index = manager_.GetIndex();
    const CZM_IndexBatch batch(index);
    for (CZM_TalvoFileEntry* file : indexed) {
        if (index != nullptr)
            (void)index->Insert(file, 0);
    }
    for (CZM_TalvoFileEntry* file : favourites) {
        if (manager_.GetFavoritesTable() != nullptr)
            (void)manager_.GetFavoritesTable()->Add(file);
    }
}

void CZM_TalvoLibraryEdits::Repath(CZM_TalvoFileEntry& entry, const fs::path& from, const fs::path& to)
{
    auto moved = [&from, &to](const fs::path& path) {
        const fs::path relative = path.lexically_relative(from);
        return relative == "." ? to : NormalLibraryPath(to / relative);
    };
    if (auto* shortcut = dynamic_cast<CZM_TalvoFileEntryFolderShortcut*>(&entry)) {
        if (IsSameLibraryPath(shortcut->GetAliasPath(), from) || IsBelow(shortcut->GetAliasPath(), from))
            shortcut->SetAliasPathOnly(moved(shortcut->GetAliasPath()));
    }
    if (IsSameLibraryPath(entry.GetPath(), from) || IsBelow(entry.GetPath(), from))
        entry.SetPathOnly(moved(entry.GetPath()));
    for (const CZM_TalvoFileEntry::List* list : {&entry.GetFiles(), &entry.GetFolders()}) {
        for (CZM_TalvoFileEntry* child : *list) {
            if (child->GetParent() == &entry)
                Repath(*child, from, to);
        }
    }
}

void CZM_TalvoLibraryEdits::ListEveryFile(CZM_TalvoFileEntry& folder)
{
    // A design in a folder not shown since the start has no entry yet, and its title and tags
    // would stay behind in a row at the old place.
    if (manager_.ListEveryFile(folder))
        (void)manager_.LoadFavorites();
}

// ---- Folders

CZM_LibraryEditResult CZM_TalvoLibraryEdits::AddFolder(CZM_TalvoFileEntry& parent, const std::string& name)
{
    if (name.empty())
        return Refused(strings::LibraryNameEmpty);
    if (!IsPlainName(name) || !IsEditableFolder(parent))
        return Refused(strings::LibraryFolderNotMade);
    const fs::path path = parent.GetPath() / name;
    if (Exists(path))
        return Refused(strings::LibraryNameTaken);
    CZM_FilePath folder(path);
    if (!folder.CreateFolder())
        return RefusedByDisk(GetLastFileError(), parent.GetPath(), strings::LibraryFolderNotMade);
    auto entry = std::make_unique<CZM_TalvoFileEntryFolder>();
    if (!entry->SetPath(path))
        return Refused(strings::LibraryFolderNotMade);
    return Done(parent.AddChild(std::move(entry)));
}

CZM_LibraryEditResult CZM_TalvoLibraryEdits::AddLink(CZM_TalvoFileEntry& parent, const std::string& name,
                                                     const fs::path& target)
{
    if (name.empty())
        return Refused(strings::LibraryNameEmpty);
    std::error_code error;
    if (target.empty() || !fs::is_directory(target, error))
        return Refused(strings::LibraryLinkTargetMissing);
    if (!IsPlainName(name) || !IsEditableFolder(parent))
        return Refused(strings::LibraryFolderNotMade);
    const fs::path path = parent.GetPath() / name;
    if (Exists(path))
        return Refused(strings::LibraryNameTaken);
    if (!CZM_FilePath(target).MakeAlias(CZM_FilePath(path)))
        return RefusedByDisk(GetLastFileError(), parent.GetPath(), strings::LibraryFolderNotMade);
    auto entry = std::make_unique<CZM_TalvoFileEntryFolderShortcut>();
    if (!entry->SetPath(path))
        return Refused(strings::LibraryFolderNotMade);
    return Done(parent.AddChild(std::move(entry)));
}

CZM_LibraryEditResult CZM_TalvoLibraryEdits::RenameFolder(CZM_TalvoFileEntry& folder, const std::string& name)
{
    if (name.empty())
        return Refused(strings::LibraryNameEmpty);
    if (!IsPlainName(name) || !IsRemovableFolder(folder))
        return Refused(strings::LibraryNotRenamed);
    auto* shortcut = dynamic_cast<CZM_TalvoFileEntryFolderShortcut*>(&folder);
    // A link is renamed as itself; a folder in place.
    const fs::path from = shortcut != nullptr ? shortcut->GetAliasPath() : folder.GetPath();
    if (from.filename() == name)
        return Done(&folder);
    const fs::path to = from.parent_path() / name;
    if (Exists(to))
        return Refused(strings::LibraryNameTaken);
    ListEveryFile(folder);
    std::vector<CZM_TalvoFileEntry*> favourites;
    Unindex(folder, favourites);
    CZM_FilePath item(from);
    if (!item.Rename(name)) {
        const int error = GetLastFileError();
        Reindex(folder, favourites);
        return RefusedByDisk(error, from, strings::LibraryNotRenamed);
    }
    Repath(folder, from, to);
    folder.SetName(name);
    folder.SetTitle(name);
    Reindex(folder, favourites);
    return Done(&folder);
}

CZM_LibraryEditResult CZM_TalvoLibraryEdits::MoveFolder(CZM_TalvoFileEntry& folder, CZM_TalvoFileEntry& into)
{
    // Only plain folders move, and only into the user's own folders (not through a link, whose
    // folder may lie anywhere).
    const bool target = IsEditableFolder(into)
        && (into.GetFolderType() == CZM_FolderType::Plain
            || into.GetFolderType() == CZM_FolderType::UserLibrary);
    if (!IsRemovableFolder(folder) || folder.GetFolderType() != CZM_FolderType::Plain || !target)
        return Refused(strings::LibraryFolderNotMoved);
    if (folder.GetParent() == &into)
        return Done(&folder);
    for (const CZM_TalvoFileEntry* at = &into; at != nullptr; at = at->GetParent()) {
        if (at == &folder)
            return Refused(strings::LibraryFolderNotMoved);
    }
    const fs::path from = folder.GetPath();
    if (IsSameLibraryPath(into.GetPath(), from) || IsBelow(NormalLibraryPath(into.GetPath()), from))
        return Refused(strings::LibraryFolderNotMoved);
    const fs::path to = NormalLibraryPath(into.GetPath() / from.filename());
    if (Exists(to))
        return Refused(strings::LibraryNameTaken);
    ListEveryFile(folder);
    std::vector<CZM_TalvoFileEntry*> favourites;
    Unindex(folder, favourites);
    const std::vector<CZM_TalvoFileEntry*> described = DescribedAsTheyAre(folder);
    if (const int error = MoveFolderTree(from, to)) {
        Reindex(folder, favourites);
        return RefusedByDisk(error, from, strings::LibraryFolderNotMoved, into.GetPath());
    }
    Repath(folder, from, to);
    Restamp(described);
    CZM_TalvoFileEntry* moved = into.AddChild(folder.Detach());
    Reindex(*moved, favourites);
    return Done(moved);
}

CZM_LibraryEditResult CZM_TalvoLibraryEdits::DeleteFolder(CZM_TalvoFileEntry& folder)
{
    if (!IsRemovableFolder(folder))
        return Refused(strings::LibraryFolderNotDeleted);
    auto* shortcut = dynamic_cast<CZM_TalvoFileEntryFolderShortcut*>(&folder);
    const fs::path item = shortcut != nullptr ? shortcut->GetAliasPath() : folder.GetPath();
    bool deleted = false;
    int failure = 0;
    if (shortcut != nullptr) {
        // Only the link goes; the folder it leads to is the user's and stays.
        std::error_code error;
        deleted = fs::is_symlink(item, error) && fs::remove(item, error);
        failure = error.value();
    } else {
        // To the trash, as a file goes: the folder may hold more than this window shows (designs
        // another running copy put there since, files of other kinds), and all of it can come back.
        CZM_FilePath trashed(item);
        deleted = trashed.MoveToTrash();
        failure = GetLastFileError();
    }
    if (!deleted)
        return RefusedByDisk(failure, item, strings::LibraryFolderNotDeleted);
    std::vector<CZM_TalvoFileEntry*> favourites;
    Unindex(folder, favourites);
    manager_.DropEntry(folder);
    return Done(nullptr);
}

// ---- Files

CZM_LibraryEditResult CZM_TalvoLibraryEdits::RenameFile(CZM_TalvoFileEntry& file, const std::string& name)
{
    if (name.empty())
        return Refused(strings::LibraryNameEmpty);
    if (!IsPlainName(name) || !file.IsMovableFile() || file.IsReadOnly())
        return Refused(strings::LibraryFileNotRenamed);
    const fs::path from = file.GetPath();
    const std::string fullName = name + from.extension().native();
    if (fullName == from.filename())
        return Done(&file);
    const fs::path to = from.parent_path() / fullName;
    if (Exists(to))
        return Refused(strings::LibraryNameTaken);
    std::vector<CZM_TalvoFileEntry*> favourites;
    Unindex(file, favourites);
    CZM_FilePath item(from);
    if (!item.Rename(fullName)) {
        const int error = GetLastFileError();
        Reindex(file, favourites);
        return RefusedByDisk(error, from, strings::LibraryFileNotRenamed);
    }
    file.SetPathOnly(to);
    file.SetName(fullName);
    if (file.GetTitle() == from.stem())
        file.SetTitle(name);
    // A design without a title of its own is titled by its file name, now the new one.
    if (file.GetFileTitle() == from.stem())
        file.SetFileTitle(name);
    Reindex(file, favourites);
    return Done(&file);
}

CZM_LibraryEditResult CZM_TalvoLibraryEdits::MoveFile(CZM_TalvoFileEntry& file, CZM_TalvoFileEntry& folder)
{
    if (!file.IsMovableFile() || file.IsReadOnly() || !IsEditableFolder(folder)
        || file.GetParent() == nullptr)
        return Refused(strings::LibraryFileNotMoved);
    if (file.GetParent() == &folder)
        return Done(&file);
    const fs::path to = folder.GetPath() / file.GetPath().filename();
    if (Exists(to))
        return Refused(strings::LibraryNameTaken);
    std::vector<CZM_TalvoFileEntry*> favourites;
    Unindex(file, favourites);
    const std::vector<CZM_TalvoFileEntry*> described = DescribedAsTheyAre(file);
    CZM_FilePath item(file.GetPath());
    if (!item.MoveTo(CZM_FilePath(to), false)) {
        const int error = GetLastFileError();
        Reindex(file, favourites);
        return RefusedByDisk(error, file.GetPath(), strings::LibraryFileNotMoved, folder.GetPath());
    }
    file.SetPathOnly(NormalLibraryPath(to));
    Restamp(described);
    CZM_TalvoFileEntry* moved = folder.AddChild(file.Detach());
    Reindex(*moved, favourites);
    return Done(moved);
}

CZM_LibraryEditResult CZM_TalvoLibraryEdits::DeleteFile(CZM_TalvoFileEntry& file)
{
    if (!file.IsMovableFile() || file.IsReadOnly() || file.GetParent() == nullptr)
        return Refused(strings::LibraryFileNotDeleted);
    CZM_FilePath item(file.GetPath());
    if (!item.MoveToTrash())
        return RefusedByDisk(GetLastFileError(), file.GetPath(), strings::LibraryFileNotDeleted);
    (void)manager_.RemoveEntry(&file);
    manager_.DropEntry(file);
    return Done(nullptr);
}
