// ZipUtility: the archive jobs the program needs, one call each: pack files under their bare
// names, list an archive's entry names, find their common top folder, and unpack an archive into
// a folder. Unpacking never writes outside the target folder: entries named with ".." or an
// absolute path are refused, and each file lands whole (checked against its CRC-32) or not at all.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/files/string_list.h"
#include "foundation/strings/string.h"

#include <cstdint>

/// The entry names of an archive, and the number of entries the archive claims to hold.
struct ZipNameList {
    std::uint64_t count = 0;
    CZM_StringList names;
};

/// Empties the list and sets its count to 0.
void ClearZipNameList(ZipNameList& list);

class ZipUtility {
public:
    /// Packs the files into a new archive, each under its file name. False when the archive
    /// cannot be written or any file could not be added (the archive then holds the others).
    [[nodiscard]] bool ZipFileList(const CZM_FilePathList& files, const CZM_FilePath& archive);

    /// Appends the archive's entry names to the list and sets its count. False when the archive
    /// cannot be opened or read through.
    [[nodiscard]] bool ListZipEntries(const CZM_FilePath& archive, ZipNameList& names);

    /// True when every name lies below one top folder (the text before its first "/"), which
    /// is assigned to root when given. False for no names or a name at the top level.
    bool GetZipCommonRootFolder(const ZipNameList& names, CZM_String* root) const;

    /// Unpacks the archive into the existing target folder, creating its sub-folders. An
    /// existing file is kept unless overwrite is set. Stops at the first entry that fails (a
    /// refused name, a CRC-32 mismatch, a file that cannot be written) and returns false; the
    /// entries unpacked before it stay.
    [[nodiscard]] bool UnzipToFolder(const CZM_FilePath& archive, const CZM_FilePath& target, bool overwrite);

private:
    /// Unpacks the archive's current entry below target: 0 or a negative minizip code.
    int ExtractCurrentZipEntry(void* archive, const CZM_FilePath& target, bool overwrite);

    bool overwrite_ = false;
};
