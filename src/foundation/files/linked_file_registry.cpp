#include "foundation/files/linked_file_registry.h"

#include "foundation/files/file_release.h"

#include <memory>

namespace {

/// A registry that lives until the process ends and is never destroyed: documents held by other
/// program-wide objects are destroyed at exit in no fixed order, and their pictures still
/// deregister their files then.
struct LastingRegistry {
    union {
        CZM_LinkedFileRegistry registry;
    };
    LastingRegistry() { std::construct_at(&registry); }
    ~LastingRegistry() { }
};

}  // namespace

CZM_LinkedFileRegistry& CZM_LinkedFileRegistry::ImageFiles()
{
    static LastingRegistry lasting;
    return lasting.registry;
}

CZM_LinkedFileRegistry& CZM_LinkedFileRegistry::PatternFiles()
{
    static LastingRegistry lasting;
    return lasting.registry;
}

void CZM_LinkedFileRegistry::AddObjectFile(const CZM_FilePath& storedFile, const CZM_FilePath& thumbnail)
{
    ImageFiles().Add(storedFile, thumbnail);
}

void CZM_LinkedFileRegistry::RemoveObjectFile(const CZM_FilePath& storedFile)
{
    ImageFiles().Remove(storedFile);
}

void CZM_LinkedFileRegistry::AddEntryFile(const CZM_FilePath& storedFile, const CZM_FilePath& thumbnail)
{
    PatternFiles().Add(storedFile, thumbnail);
}

void CZM_LinkedFileRegistry::RemoveEntryFile(const CZM_FilePath& storedFile)
{
    PatternFiles().Remove(storedFile);
}

std::string CZM_LinkedFileRegistry::KeyOf(const CZM_FilePath& storedFile)
{
    // One file reached by two spellings of its path ("a//b", "a/./b") is still one file.
    std::error_code ignored;
    return std::filesystem::absolute(storedFile.GetFsPath(), ignored).lexically_normal().native();
}

void CZM_LinkedFileRegistry::Add(const CZM_FilePath& storedFile, const CZM_FilePath& thumbnail)
{
    const std::scoped_lock locked(lock_);
    if (!storedFile.Exists()) {
        return;
    }
    auto [it, added] = entries_.try_emplace(KeyOf(storedFile));
    if (added) {
        it->second.storedFile = storedFile;
        it->second.thumbnail = thumbnail;
    }
    ++it->second.count;
}

void CZM_LinkedFileRegistry::Remove(const CZM_FilePath& storedFile)
{
    const std::scoped_lock locked(lock_);
    const auto it = entries_.find(KeyOf(storedFile));
    if (it == entries_.end()) {
        return;
    }
    if (--it->second.count > 0) {
        return;
    }
    // A file that cannot be deleted is forgotten all the same: nobody uses it any more. The names
    // go now; a large picture's blocks are given back on another thread.
    for (const CZM_FilePath* file : {&it->second.storedFile, &it->second.thumbnail}) {
        if (!file->IsEmpty())
            (void)CZM_FileRelease::Remove(file->GetFsPath());
    }
    entries_.erase(it);
}
