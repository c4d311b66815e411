// CZM_TalvoLibraryEdits: the changes a user makes to a library from its window: new folders and
// folder links, renaming, moving and deleting. Each change is made on disk first and then in the
// tree, the index rows and the favourites, so the three never disagree: a moved or renamed file
// keeps its tags and its place among the favourites, and everything below a renamed folder
// follows it.
//
// A failed change leaves disk and tree as they were and answers the message that explains it.
#pragma once

#include "foundation/strings/string_id.h"

#include <filesystem>
#include <string>

class CZM_TalvoFileEntry;
class CZM_TalvoMyLibraryManager;

/// The answer of an edit: done, or the message to show.
struct CZM_LibraryEditResult {
    bool done = false;
    StringId message {0};
    CZM_TalvoFileEntry* entry = nullptr;  // the folder, link or file made or changed
    explicit operator bool() const { return done; }
};

class CZM_TalvoLibraryEdits {
public:
    explicit CZM_TalvoLibraryEdits(CZM_TalvoMyLibraryManager& manager);

    /// Whether the name can name an item inside a folder: not empty, no "/", not "." or "..".
    static bool IsPlainName(const std::string& name);

    /// Makes a folder inside the folder entry, on disk and in the tree.
    CZM_LibraryEditResult AddFolder(CZM_TalvoFileEntry& parent, const std::string& name);
    /// Makes a link named `name` inside the folder entry to the target folder, and its entry.
    CZM_LibraryEditResult AddLink(CZM_TalvoFileEntry& parent, const std::string& name,
                                  const std::filesystem::path& target);
    /// Renames a folder (a link: the link itself). The same name changes nothing.
    CZM_LibraryEditResult RenameFolder(CZM_TalvoFileEntry& folder, const std::string& name);
    /// Renames a file, keeping its extension.
    CZM_LibraryEditResult RenameFile(CZM_TalvoFileEntry& file, const std::string& name);
    /// Moves a movable file into another folder of the tree.
    CZM_LibraryEditResult MoveFile(CZM_TalvoFileEntry& file, CZM_TalvoFileEntry& folder);
    /// Moves a folder the user made, with everything in it, into another of the user's folders:
    /// never into itself or a folder below it, nor over something of the same name. Its files keep
    /// their tags and favourites. Onto another disk it is copied whole before the original goes;
    /// a copy that fails there (the disk is full or read-only) leaves nothing behind on it.
    /// Moving into the folder it is in already changes nothing.
    CZM_LibraryEditResult MoveFolder(CZM_TalvoFileEntry& folder, CZM_TalvoFileEntry& into);
    /// Moves a folder with what it holds to the trash; for a link only the link goes, never the
    /// folder it leads to. Built-in and fixed folders are refused.
    CZM_LibraryEditResult DeleteFolder(CZM_TalvoFileEntry& folder);
    /// Moves a file to the trash and drops its entry.
    CZM_LibraryEditResult DeleteFile(CZM_TalvoFileEntry& file);

private:
    /// Gives every design of the folder and below it an entry, and the favourites theirs.
    void ListEveryFile(CZM_TalvoFileEntry& folder);
    /// Takes the rows of the entry and of every loaded entry below it out of the index and
    /// favourites (before a change of path), remembering which were favourites. An entry first
    /// takes the title and tags its row holds for its file, which another running copy may have
    /// given it since.
    void Unindex(CZM_TalvoFileEntry& entry, std::vector<CZM_TalvoFileEntry*>& favourites);
    /// Writes them again under the new paths.
    void Reindex(CZM_TalvoFileEntry& entry, const std::vector<CZM_TalvoFileEntry*>& favourites);
    /// Points the entry and everything below it from the old folder to the new one.
    static void Repath(CZM_TalvoFileEntry& entry, const std::filesystem::path& from,
                       const std::filesystem::path& to);

    CZM_TalvoMyLibraryManager& manager_;
};
