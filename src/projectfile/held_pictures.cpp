/*
 * Pairs each registry count with one remembered entry: Hold adds both, TakeFrom moves entries
 * without touching the registries, and Release gives back one count per entry, through the
 * registry call that matches its kind.
 */
#include "projectfile/held_pictures.h"

#include "foundation/files/linked_file_registry.h"

#include <iterator>

void CZM_HeldPictures::Hold(const CZM_FilePath& stored, const CZM_FilePath& thumbnail, bool pattern)
{
    if (stored.IsEmpty() || !stored.Exists())
        return;
    if (pattern)
        CZM_LinkedFileRegistry::AddEntryFile(stored, thumbnail);
    else
        CZM_LinkedFileRegistry::AddObjectFile(stored, thumbnail);
    files_.push_back({stored, pattern});
}

void CZM_HeldPictures::TakeFrom(CZM_HeldPictures& other)
{
    if (&other == this)
        return;
    files_.insert(files_.end(), std::make_move_iterator(other.files_.begin()),
                  std::make_move_iterator(other.files_.end()));
    other.files_.clear();
}

void CZM_HeldPictures::Release()
{
    // The list is emptied before the registries are called, so a repeated Release finds nothing to
    // give back twice.
    std::vector<File> files;
    files.swap(files_);
    for (const File& file : files) {
        if (file.pattern)
            CZM_LinkedFileRegistry::RemoveEntryFile(file.stored);
        else
            CZM_LinkedFileRegistry::RemoveObjectFile(file.stored);
    }
}
