// The mat sizes users define for themselves, each with a name and a unit to show it in. They live
// in keyed lists in one process-wide registry (the program uses the list with key 0); entries keep
// their insertion order, which is the order of the mat size menu. A list stores itself with the
// preferences: hook it in with CZM_Preferences::SetCustomMatSizesSection.
//
// Units of an entry: 0 inches, 1 centimetres, 2 millimetres (not the document's order, where 1 is
// millimetres). Sizes are integers in 1/1000 inch.
#pragma once

#include "foundation/preferences/preferences.h"
#include "foundation/strings/string.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CZM_PreferenceStore;

enum class CZM_CustomMatUnit : std::int32_t { Inches = 0, Centimetres = 1, Millimetres = 2 };

struct CZM_TalvoCustomMatSize {
    CZM_CustomMatUnit unit = CZM_CustomMatUnit::Inches;
    std::int32_t width = 12000;
    std::int32_t height = 12000;
    CZM_String name;

    /// The two sides in the unit: inches, centimetres (x 2.54) or millimetres (x 25.4).
    void GetSizeInUnit(CZM_CustomMatUnit in, double& widthOut, double& heightOut) const;
    /// How menus and lists name the size, in that unit: "Card (10.00 x 15.50 cm)", or with the
    /// inch mark, "Sheet (8.50 x 11.00\")". The numbers ignore the locale.
    std::string Label(CZM_CustomMatUnit in) const;
};

class CZM_TalvoCustomMatSizeList final : public CZM_PreferenceSection {
public:
    explicit CZM_TalvoCustomMatSizeList(std::int32_t key)
        : key_(key)
    { }

    std::int32_t GetKey() const { return key_; }
    int GetCount() const { return static_cast<int>(entries_.size()); }
    /// The entry at the index; null when the index is negative or too large.
    CZM_TalvoCustomMatSize* GetAt(int index) const;
    /// The first entry whose name equals the given one, letter case ignored; null for an empty name.
    CZM_TalvoCustomMatSize* FindByName(std::string_view name) const;
    /// The first entry with these sides and name (case ignored); its index goes to `index`.
    CZM_TalvoCustomMatSize* FindByNameAndSize(std::string_view name, std::int32_t width, std::int32_t height,
                                              int* index = nullptr) const;

    /// Appends; null is refused.
    bool Add(std::unique_ptr<CZM_TalvoCustomMatSize> entry);
    /// Removes and deletes that very entry; false when it is not listed.
    bool Remove(const CZM_TalvoCustomMatSize* entry);
    void Clear() { entries_.clear(); }

    /// custom_mat_sz, then custom_mat_name_%d, _u_%d ("in", "cm", "mm"), _w_%d and _h_%d.
    void SavePreferences(CZM_PreferenceStore& store) const;
    /// Replaces the entries with the stored ones. An index without a name is skipped; an unknown
    /// unit text reads as inches; a missing side keeps the new entry's 12 inches.
    void LoadPreferences(CZM_PreferenceStore& store);

    void LoadPrefs(CZM_PreferenceStore& store) override { LoadPreferences(store); }
    void SavePrefs(CZM_PreferenceStore& store) override { SavePreferences(store); }

private:
    std::int32_t key_;
    std::vector<std::unique_ptr<CZM_TalvoCustomMatSize>> entries_;
};

/// A new empty list under the key, or null when one with that key exists already.
CZM_TalvoCustomMatSizeList* CreateCustomMatSizeList(std::int32_t key);
/// The list of that key, or null.
CZM_TalvoCustomMatSizeList* FindCustomMatSizeList(std::int32_t key);
/// Deletes every list with its entries and empties the registry.
void DeleteAllCustomMatSizeLists();
