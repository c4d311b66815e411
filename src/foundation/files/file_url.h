// CZM_FileURL: one file as the file-system queries name it, for what a path alone does not say:
// when the file's content last changed. The design library dates its file entries with it.
#pragma once

#include "foundation/files/file_path.h"

class CZM_DateTime;

class CZM_FileURL {
public:
    /// Names the file the queries ask about; an empty path names none.
    void SetPath(const CZM_FilePath& path) { path_ = path; }
    const CZM_FilePath& GetPath() const { return path_; }

    /// The moment the file's content last changed, in the system time zone; false, the date
    /// untouched, when there is no such file or the system cannot tell.
    [[nodiscard]] bool GetModificationDate(CZM_DateTime& date) const;

private:
    CZM_FilePath path_;
};
