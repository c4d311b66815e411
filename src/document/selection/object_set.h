// CZM_ObjectSet: a set of object addresses in one flat table, for membership tests in constant
// time without an allocation per member. The selection keeps its order in a list of its own; the
// set answers only "is it listed".
//
// Open addressing with linear probing; the table is at most half full, and an erased entry pulls
// the entries after it back into place, so no tombstones pile up. Holds no references: the owner
// erases an address before the object goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class CZM_TalvoObject;

class CZM_ObjectSet {
public:
    bool Contains(const CZM_TalvoObject* object) const;
    /// False when the object was a member already.
    bool Insert(const CZM_TalvoObject* object);
    /// False when the object was not a member.
    bool Erase(const CZM_TalvoObject* object);
    void Clear();
    /// Inserts each object, with room made for all of them first; the table's slots are asked for
    /// a few objects ahead, as a long list's homes lie all over the table.
    void InsertEach(std::span<CZM_TalvoObject* const> objects);
    std::size_t Size() const { return size_; }
    bool IsEmpty() const { return size_ == 0; }

private:
    /// The slot holding the object, or the empty slot where it would go.
    std::size_t Find(const CZM_TalvoObject* object) const;
    std::size_t Home(const CZM_TalvoObject* object) const;
    /// The home of the object in a table whose size is 2^(64 - shift).
    static std::size_t HomeIn(const CZM_TalvoObject* object, int shift);
    /// The shift of the table's present size.
    int Shift() const;
    void Grow();
    /// Moves the members into a table of `capacity` slots, a power of two above twice their count.
    void GrowTo(std::size_t capacity);

    std::vector<const CZM_TalvoObject*> slots_;  // null: empty; the size is a power of two
    std::size_t size_ = 0;
};
