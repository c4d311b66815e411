// CZM_TalvoThumbnailCache: the layers list's bookkeeping of row pictures. It maps objects to an
// in-use flag: around each redraw the list unmarks every entry, marks the object of each row it
// draws, and purges, which releases the pictures of unmarked objects beyond the ten with the
// highest keys and forgets their entries.
//
// Ownership: the cache holds plain pointers and no reference; the pictures belong to the objects.
// Whoever adds an entry must forget it before its object is destroyed. The layers list adds none,
// so there it releases nothing; its rows' objects keep their pictures.
#pragma once

#include <cstdint>
#include <map>

class CZM_TalvoObject;

class CZM_TalvoThumbnailCache {
public:
    CZM_TalvoThumbnailCache() = default;
    /// Frees the entries; releases no picture.
    ~CZM_TalvoThumbnailCache() = default;
    CZM_TalvoThumbnailCache(const CZM_TalvoThumbnailCache&) = delete;
    CZM_TalvoThumbnailCache& operator=(const CZM_TalvoThumbnailCache&) = delete;

    /// Every flag to 0.
    void UnmarkAll();
    /// Flags the object's entry; a null object or one without an entry changes nothing.
    void Mark(CZM_TalvoObject* object);
    /// Releases the pictures of the flag-0 entries beyond the keep limit, lowest keys first, and
    /// forgets them; flagged entries stay as they are.
    void Purge();

    /// Enters the object, unflagged; an object already entered keeps its flag.
    void Track(CZM_TalvoObject* object);
    /// Forgets the object's entry (before the object goes).
    void Forget(CZM_TalvoObject* object);

    std::size_t GetCount() const { return entries_.size(); }
    /// The object's flag: 0 or 1; -1 without an entry.
    int GetFlag(CZM_TalvoObject* object) const;
    int GetKeepLimit() const { return keepLimit_; }

private:
    // Ordered by pointer value as unsigned numbers, which decides what a purge removes.
    struct ByAddress {
        bool operator()(const CZM_TalvoObject* a, const CZM_TalvoObject* b) const
        {
            return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
        }
    };
    std::map<CZM_TalvoObject*, std::int32_t, ByAddress> entries_;
    std::int32_t keepLimit_ = 10;
};
