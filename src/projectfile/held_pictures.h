// CZM_HeldPictures: counts its owner as a user of stored picture files in the linked-file
// registries, so that the files outlive every object that shows them for as long as the owner
// lasts. A writer that names stored files instead of embedding their pixels (undo steps) holds
// each file it names the moment it names it; whoever keeps what was written takes the hold over,
// and the rest is let go with the writer.
#pragma once

#include "foundation/files/file_path.h"

#include <vector>

class CZM_HeldPictures {
public:
    CZM_HeldPictures() = default;
    ~CZM_HeldPictures() { Release(); }
    CZM_HeldPictures(const CZM_HeldPictures&) = delete;
    CZM_HeldPictures& operator=(const CZM_HeldPictures&) = delete;

    /// Counts one more user of an image's (or, with `pattern`, a pattern fill's) stored file and
    /// its display copy; nothing for a file that does not exist.
    void Hold(const CZM_FilePath& stored, const CZM_FilePath& thumbnail, bool pattern);
    /// Takes over every hold of the other, which is left empty.
    void TakeFrom(CZM_HeldPictures& other);
    /// Lets every file go; a file whose last user this was is deleted.
    void Release();
    int GetCount() const { return static_cast<int>(files_.size()); }

private:
    struct File {
        CZM_FilePath stored;
        bool pattern = false;
    };
    std::vector<File> files_;
};
