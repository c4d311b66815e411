/*
 * Keeps user-defined mat sizes in lists owned by one registry, and converts, labels, finds and
 * stores them. Lookups hand out raw pointers while the lists keep ownership; such a pointer
 * survives the adding of other entries, because each entry is its own heap object, and ends when
 * the entry is removed, cleared or reloaded. Saving and loading share keys numbered from 0 below
 * one stored count, so the number in a key is the entry's position at the time of saving.
 */
#include "foundation/preferences/custom_mat_size_list.h"

#include "foundation/preferences/preference_store.h"

#include <QString>

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace {

// The vector holds pointers rather than lists, so a list handed out earlier keeps its address when
// the vector grows.
std::vector<std::unique_ptr<CZM_TalvoCustomMatSizeList>>& Registry()
{
    static std::vector<std::unique_ptr<CZM_TalvoCustomMatSizeList>> lists;
    return lists;
}

// Compares through QString, so letter case is ignored beyond ASCII too: "É" equals "é". A
// byte-wise comparison would tell them apart.
bool SameName(const CZM_String& stored, std::string_view name)
{
    const std::string_view text = stored;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
               .compare(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                        Qt::CaseInsensitive)
        == 0;
}

std::string Key(std::string_view stem, int index)
{
    return std::string(stem) + std::to_string(index);
}

// Null for a value outside the enumeration, which makes SavePreferences write no unit text for
// that entry.
const char* UnitText(CZM_CustomMatUnit unit)
{
    switch (unit) {
    case CZM_CustomMatUnit::Inches:
        return "in";
    case CZM_CustomMatUnit::Centimetres:
        return "cm";
    case CZM_CustomMatUnit::Millimetres:
        return "mm";
    }
    return nullptr;
}

}  // namespace

void CZM_TalvoCustomMatSize::GetSizeInUnit(CZM_CustomMatUnit in, double& widthOut, double& heightOut) const
{
    double factor = 0.0;
    switch (in) {
    case CZM_CustomMatUnit::Inches:
        factor = 1.0;
        break;
    case CZM_CustomMatUnit::Centimetres:
        factor = 2.54;
        break;
    case CZM_CustomMatUnit::Millimetres:
        factor = 25.4;
        break;
    default:
        return;  // an unknown unit leaves the outputs as they are
    }
    widthOut = width / 1000.0 * factor;
    heightOut = height / 1000.0 * factor;
}

std::string CZM_TalvoCustomMatSize::Label(CZM_CustomMatUnit in) const
{
    // GetSizeInUnit writes nothing for an unknown unit, so the zeros keep the numbers defined in
    // that case.
    double first = 0.0;
    double second = 0.0;
    GetSizeInUnit(in, first, second);
    const auto number = [](double value) {
        // The buffer has room to spare: the largest 32-bit side in millimetres prints as
        // 54546084.63, which is 11 characters, and to_chars adds no terminator.
        std::array<char, 32> digits {};
        char* end
            = std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 2)
                  .ptr;
        return std::string(digits.data(), end);
    };
    const std::string_view suffix = in == CZM_CustomMatUnit::Centimetres ? " cm)"
        : in == CZM_CustomMatUnit::Millimetres                           ? " mm)"
                                                                         : "\")";
    return std::string(std::string_view(name)) + " (" + number(first) + " x " + number(second)
        + std::string(suffix);
}

CZM_TalvoCustomMatSize* CZM_TalvoCustomMatSizeList::GetAt(int index) const
{
    return index >= 0 && index < GetCount() ? entries_[index].get() : nullptr;
}

CZM_TalvoCustomMatSize* CZM_TalvoCustomMatSizeList::FindByName(std::string_view name) const
{
    // A listed entry may have an empty name, since Add does not look at names; this lookup does
    // not return it.
    if (name.empty()) {
        return nullptr;
    }
    for (const auto& entry : entries_) {
        if (SameName(entry->name, name)) {
            return entry.get();
        }
    }
    return nullptr;
}

CZM_TalvoCustomMatSize* CZM_TalvoCustomMatSizeList::FindByNameAndSize(std::string_view name,
                                                                      std::int32_t width, std::int32_t height,
                                                                      int* index) const
{
    for (int i = 0; i < GetCount(); ++i) {
        CZM_TalvoCustomMatSize& entry = *entries_[i];
        // The integer sides are compared first, so the costlier name comparison runs only for
        // entries of the same size. Unlike in FindByName, an empty name can match here. When
        // nothing matches, the caller's index is left untouched.
        if (entry.width == width && entry.height == height && SameName(entry.name, name)) {
            if (index != nullptr) {
                *index = i;
            }
            return &entry;
        }
    }
    return nullptr;
}

// Takes ownership and accepts duplicates of name and size; the lookups then return the one added
// first.
bool CZM_TalvoCustomMatSizeList::Add(std::unique_ptr<CZM_TalvoCustomMatSize> entry)
{
    if (entry == nullptr) {
        return false;
    }
    entries_.push_back(std::move(entry));
    return true;
}

// Compares addresses only, so an equal copy of a listed entry does not count, and a pointer that
// is not listed is never dereferenced. After success the caller's pointer is dangling.
bool CZM_TalvoCustomMatSizeList::Remove(const CZM_TalvoCustomMatSize* entry)
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [entry](const auto& listed) { return listed.get() == entry; });
    if (entry == nullptr || found == entries_.end()) {
        return false;
    }
    entries_.erase(found);
    return true;
}

void CZM_TalvoCustomMatSizeList::SavePreferences(CZM_PreferenceStore& store) const
{
    // Keys of a longer list saved earlier are not removed here; the smaller count keeps
    // LoadPreferences from reaching them.
    store.SetLong("custom_mat_sz", GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        const CZM_TalvoCustomMatSize& entry = *entries_[i];
        store.SetString(Key("custom_mat_name_", i), entry.name);
        if (const char* unit = UnitText(entry.unit)) {
            store.SetString(Key("custom_mat_u_", i), unit);
        }
        store.SetLong(Key("custom_mat_w_", i), entry.width);
        store.SetLong(Key("custom_mat_h_", i), entry.height);
    }
}

void CZM_TalvoCustomMatSizeList::LoadPreferences(CZM_PreferenceStore& store)
{
    // Happens before anything is read, so entry pointers from before the load are dangling even
    // when the store has no count, and the list is then empty.
    entries_.clear();
    std::int32_t count = 0;
    if (!store.GetLong("custom_mat_sz", count)) {
        count = 0;
    }
    // A negative count runs no round and leaves the list empty.
    for (int i = 0; i < count; ++i) {
        CZM_String name;
        if (!store.GetString(Key("custom_mat_name_", i), name)) {
            // Later entries move up: with names stored at 0 and 2 only, the list ends with indexes
            // 0 and 1, and the next save numbers them that way.
            continue;
        }
        auto entry = std::make_unique<CZM_TalvoCustomMatSize>();
        entry->name = name;
        CZM_String unit;
        if (store.GetString(Key("custom_mat_u_", i), unit)) {
            const std::string_view text = unit;
            entry->unit = text == "cm" ? CZM_CustomMatUnit::Centimetres
                : text == "mm"         ? CZM_CustomMatUnit::Millimetres
                                       : CZM_CustomMatUnit::Inches;
        }
        (void)store.GetLong(Key("custom_mat_w_", i), entry->width);
        (void)store.GetLong(Key("custom_mat_h_", i), entry->height);
        entries_.push_back(std::move(entry));
    }
}

CZM_TalvoCustomMatSizeList* CreateCustomMatSizeList(std::int32_t key)
{
    // Keys stay unique this way; FindCustomMatSizeList stops at the first match and would never
    // reach a second list with the same key.
    if (FindCustomMatSizeList(key) != nullptr) {
        return nullptr;
    }
    Registry().push_back(std::make_unique<CZM_TalvoCustomMatSizeList>(key));
    return Registry().back().get();
}

CZM_TalvoCustomMatSizeList* FindCustomMatSizeList(std::int32_t key)
{
    for (const auto& list : Registry()) {
        if (list->GetKey() == key) {
            return list.get();
        }
    }
    return nullptr;
}

// Pointers to lists and entries obtained earlier are dangling afterwards, and their keys can be
// created anew.
void DeleteAllCustomMatSizeLists()
{
    Registry().clear();
}
