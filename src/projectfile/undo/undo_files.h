// Helpers shared by the undo actions and autosave for their private working files: every file
// goes through CZM_SafeFileWriter, readable by the user alone, with reals in round-trip form.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

class CZM_TalvoDocument;
class CZM_TalvoDrelmV4;
class CZM_XmlWriter;

namespace undo_files {

/// Streams `<xml version="1.0" encoding="UTF-8">`, the body, and the closing line to the path
/// (0600), unsynced: a working file of this run. False when it could not be written or the codec
/// refused an object; the old file then stays as it was.
[[nodiscard]] bool WriteXmlFile(const std::filesystem::path& path, CZM_TalvoDrelmV4& codec,
                                const std::function<void(CZM_XmlWriter&)>& body);

/// The text the body writes, with reals in round-trip form: a part of a file WriteXmlFile would
/// write, for writers that keep parts from one write to the next.
std::string XmlText(const std::function<void(CZM_XmlWriter&)>& body);

/// A codec set up to write or read undo and autosave files of the document: pictures refer to
/// their stored files.
void PrepareCodec(CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document);

/// Creates the folder and any missing parents, each private to the user (0700). On false, errno
/// says why.
[[nodiscard]] bool CreatePrivateFolders(const std::filesystem::path& folder);

/// Removes an item with everything in it, never following a link. A missing item is gone.
bool RemoveTree(const std::filesystem::path& path);

/// Marks the folder as belonging to this running process: a lock on its "lock" file, held until
/// the last Release or the end of the process (a kill releases it too). Idempotent and counted.
[[nodiscard]] bool HoldFolderLock(const std::filesystem::path& folder);
void ReleaseFolderLock(const std::filesystem::path& folder);
/// True when this process holds the folder's lock.
bool HoldsFolderLock(const std::filesystem::path& folder);
/// True when a running process (this one included) holds the folder's lock.
bool IsFolderLocked(const std::filesystem::path& folder);

}  // namespace undo_files
