// The process-wide cache of FreeType faces read from font files and from design-file fonts.
//
// A record holds the file's bytes in memory and the face opened on them, most recently used
// first; at most 20 records are kept. Fonts attach to the record whose face they use; a record
// that leaves the cache tells its fonts to forget it, so no font keeps a dangling record.
#pragma once

#include "objects/text/free_type_library.h"

#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CZM_TalvoFont;
class CZM_TalvoFontContext;

struct CZM_TalvoFontFaceRecord {
    int kind = 0;  // the font kind the record was loaded for (2 file, 3 design)
    CZM_FreeTypeLibrary library;  // keeps FreeType alive while the face lives
    std::vector<std::uint8_t> bytes;  // the face reads from these: declared before the face
    CZM_FreeTypeFace face;
    std::filesystem::path path;
    std::string name;
    std::vector<CZM_TalvoFont*> fonts;  // attached fonts, not owned
};

/// Lookup modes of FindOrLoad; combine with |.
enum class FaceLookup : unsigned {
    Find = 0,
    MoveToFront = 1,
    Load = 2,
    MoveOrLoad = 3,
};

class CZM_TalvoFontFaceCache {
public:
    static constexpr std::size_t kLimit = 20;

    CZM_TalvoFontFaceCache() = default;
    ~CZM_TalvoFontFaceCache();
    CZM_TalvoFontFaceCache(const CZM_TalvoFontFaceCache&) = delete;
    CZM_TalvoFontFaceCache& operator=(const CZM_TalvoFontFaceCache&) = delete;

    /// The record of the font's file (paths compared byte for byte). MoveToFront moves a found
    /// record to the front; Load reads a missing one (a font file directly, a design-file font
    /// through the context), puts it at the front and trims the cache to its limit. Null when
    /// nothing matches and nothing could be loaded.
    CZM_TalvoFontFaceRecord* FindOrLoad(const CZM_TalvoFont& font, FaceLookup mode,
                                        CZM_TalvoFontContext* context);

    void Attach(CZM_TalvoFontFaceRecord& record, CZM_TalvoFont& font);
    void Detach(CZM_TalvoFontFaceRecord& record, CZM_TalvoFont& font);

    /// Releases every record; their fonts forget them.
    void Clear();
    std::size_t GetCount() const { return records_.size(); }

private:
    void Release(std::list<std::unique_ptr<CZM_TalvoFontFaceRecord>>::iterator where);

    std::list<std::unique_ptr<CZM_TalvoFontFaceRecord>> records_;
};

/// The one cache of the process.
CZM_TalvoFontFaceCache& GetFontFaceCache();
