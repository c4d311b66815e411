// CZM_LinkedFileRegistry: counts the live objects that use each stored picture file (and its
// thumbnail), so that the files are deleted from disk exactly when the last object using them
// goes. Copies of an image object or a pattern fill (clipboard, duplicates, undo snapshots,
// reloaded projects) share their files. Image objects and pattern fills each have a registry of
// their own. Files are told apart by their full path. An import may make pictures and pattern fills
// on a worker while the window copies or deletes others: the counts are kept under a lock.
#pragma once

#include "foundation/files/file_path.h"

#include <map>
#include <mutex>
#include <string>

class CZM_LinkedFileRegistry {
public:
    /// An image object now uses the stored file and its thumbnail. A stored file that does not
    /// exist is not registered.
    static void AddObjectFile(const CZM_FilePath& storedFile, const CZM_FilePath& thumbnail);
    /// An image object no longer uses the stored file; the last user's removal deletes the
    /// stored file and its thumbnail. An unknown file is left alone.
    static void RemoveObjectFile(const CZM_FilePath& storedFile);
    /// The same for pattern fills, in their own registry.
    static void AddEntryFile(const CZM_FilePath& storedFile, const CZM_FilePath& thumbnail);
    static void RemoveEntryFile(const CZM_FilePath& storedFile);

private:
    struct Entry {
        CZM_FilePath storedFile;
        CZM_FilePath thumbnail;
        std::int32_t count = 0;
    };

    static CZM_LinkedFileRegistry& ImageFiles();
    static CZM_LinkedFileRegistry& PatternFiles();
    static std::string KeyOf(const CZM_FilePath& storedFile);

    void Add(const CZM_FilePath& storedFile, const CZM_FilePath& thumbnail);
    void Remove(const CZM_FilePath& storedFile);

    std::mutex lock_;
    std::map<std::string, Entry> entries_;
};
