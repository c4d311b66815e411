// ZipUtility: the archive jobs the program needs, one call each: pack files under their bare
// names, list an archive's entry names, find their common top folder, and unpack an archive into
// a folder. Unpacking never writes outside the target folder: entries named with ".." or an
// absolute path are refused, and each file lands whole (checked against its CRC-32) or not at all.
// An archive that would unpack to more than the bounds below is refused before anything is
// written.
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
    /// Most entries, and most bytes all of them unpack to, that an archive may hold.
    static constexpr std::uint64_t kMaxEntries = 10'000;
    static constexpr std::uint64_t kMaxUnpackedBytes = std::uint64_t {1} << 30;
    /// Most an entry larger than kRatioFloor bytes may grow when it is unpacked; pictures and
    /// drawings shrink a few times in an archive, a bomb a thousand.
    static constexpr std::uint64_t kMaxRatio = 200;
    static constexpr std::uint64_t kRatioFloor = std::uint64_t {1} << 20;

    /// True when the archive can be read and its entries, as its directory states them, keep
    /// within the bounds above.
    [[nodiscard]] static bool IsWithinUnpackBounds(const CZM_FilePath& archive);

    /// Packs the files into a new archive, each under its file name. False when the archive
    /// cannot be written or any file could not be added (the archive then holds the others).
    [[nodiscard]] bool ZipFileList(const CZM_FilePathList& files, const CZM_FilePath& archive);

    /// Appends the archive's entry names to the list and sets its count. False when the archive
    /// cannot be opened or read through.
    [[nodiscard]] bool ListZipEntries(const CZM_FilePath& archive, ZipNameList& names);

    /// True when every name lies below one top folder (the text before its first "/"), which
    /// is assigned to root when given. False for no names or a name at the top level.
    bool GetZipCommonRootFolder(const ZipNameList& names, CZM_String* root) const;

    /// Unpacks the archive into the existing target folder, creating its sub-folders; false,
    /// writing nothing, for an archive beyond the bounds. An existing file is kept unless
    /// overwrite is set. An entry that unpacks to more than its stated size fails. Stops at the first entry
    /// that fails (a refused name, a CRC-32 mismatch, a file that cannot be written) and returns false; the
    /// entries unpacked before it stay.
    [[nodiscard]] bool UnzipToFolder(const CZM_FilePath& archive, const CZM_FilePath& target, bool overwrite);

private:
    /// Unpacks the archive's current entry below target: 0 or a negative minizip code.
    int ExtractCurrentZipEntry(void* archive, const CZM_FilePath& target, bool overwrite);

    bool overwrite_ = false;
};
