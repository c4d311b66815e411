/*
 * Stores knife offset and overcut values as presets, reads and writes them as XML, and keeps one
 * preset current. The manager owns its presets through unique_ptr and hands out raw pointers, so
 * current_ and the two default pointers must be redirected when the preset they point at leaves
 * its list. List positions come from IndexOf and are turned back into presets by
 * GetPresetByListIndex. Saving has a fixed order: TakeUpFile merges the file on disk into user_,
 * with saved_ as the earlier state both sides started from, then the list is written, then saved_
 * is renewed.
 */
#include "cutting/cutters/blade_preset_manager.h"

#include "cutting/cutters/preset_file.h"
#include "cutting/cutters/preset_merge.h"
#include "cutting/cutters/xml_access.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>

// Each conditional in the body picks the member to assign to, which works because flags is already
// initialised by then. With flags 0x6 (kHasOvercut and kOffsetIsIndex) the offset value lands in
// offsetIndex and the overcut value in overcut, while offset and overcutIndex stay 0.
CZM_TalvoBladePreset::CZM_TalvoBladePreset(std::string name, std::int32_t offsetValue,
                                           std::int32_t overcutValue, std::uint32_t presetFlags,
                                           PresetKind presetKind)
    : flags(presetFlags)
    , name(std::move(name))
    , kind(presetKind)
{
    (Has(kOffsetIsIndex) ? offsetIndex : offset) = offsetValue;
    (Has(kOvercutIsIndex) ? overcutIndex : overcut) = overcutValue;
}

CZM_TalvoBladePreset& CZM_TalvoBladePreset::Assign(const CZM_TalvoBladePreset& other)
{
    CopyValues(other, true);
    return *this;
}

bool CZM_TalvoBladePreset::IsEqual(const CZM_TalvoBladePreset& other) const
{
    // Only this preset's bits decide what is compared, so swapping the two sides can change the
    // answer: a preset with flags 0 equals any other of the same name, while that other may still
    // find a differing offset. StoresSameAs compares the flags as well and so does not depend on
    // the side.
    if ((Has(kHasOffset) && offset != other.offset) || (Has(kHasOvercut) && overcut != other.overcut)
        || (Has(kOffsetIsIndex) && offsetIndex != other.offsetIndex)
        || (Has(kOvercutIsIndex) && overcutIndex != other.overcutIndex)) {
        return false;
    }
    return name == other.name;
}

void CZM_TalvoBladePreset::CopyValues(const CZM_TalvoBladePreset& from, bool identity)
{
    // The flags are replaced, not merged: a bit the source lacks is gone afterwards, and WriteXml
    // no longer writes that value although the member still holds it.
    flags = from.flags;
    if (from.Has(kHasOffset)) {
        offset = from.offset;
    }
    if (from.Has(kHasOvercut)) {
        overcut = from.overcut;
    }
    if (from.Has(kOffsetIsIndex)) {
        offsetIndex = from.offsetIndex;
    }
    if (from.Has(kOvercutIsIndex)) {
        overcutIndex = from.overcutIndex;
    }
    // Without identity the target keeps its own name and kind; TakeUserPresetAt relies on this
    // when it fills a custom preset.
    if (identity) {
        name = from.name;
        kind = from.kind;
        builtIn = from.builtIn;
    }
}

namespace {
std::string Key(std::string_view prefix, std::string_view suffix)
{
    return std::string(prefix) + std::string(suffix);
}
/// At most 255 bytes of a name, never cutting a character in two.
std::string ShortName(const std::string& name)
{
    return std::string(TruncateUtf8(name, 255));
}
}  // namespace

bool CZM_TalvoBladePreset::SavePrefs(CZM_PreferenceStore& store, std::string_view prefix) const
{
    bool ok = store.SetString(Key(prefix, "_name"), name) && store.SetLong(Key(prefix, "_offset"), offset);
    // The store call stands left of ok, so the type is still written after the name or offset
    // failed, and the earlier failure is still returned.
    ok = store.SetString(Key(prefix, "_type"), kind == PresetKind::Draw ? "draw" : "cut") && ok;
    return ok;
}

void CZM_TalvoBladePreset::LoadPrefs(const CZM_PreferenceStore& store, std::string_view prefix)
{
    CZM_String text;
    if (store.GetString(Key(prefix, "_name"), text)) {
        name = ShortName(text.str());
    }
    (void)store.GetLong(Key(prefix, "_offset"), offset);
    // A stored type other than these two exact words leaves the kind as it was.
    if (store.GetString(Key(prefix, "_type"), text)) {
        if (text.str() == "cut") {
            kind = PresetKind::Cut;
        } else if (text.str() == "draw") {
            kind = PresetKind::Draw;
        }
    }
}

bool CZM_TalvoBladePreset::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes)) {
        return false;
    }
    // Cleared only once the attributes could be read, so a failed read leaves the preset
    // unchanged. An element with bo="25" and ovi="2" ends with flags 0x9, that is kHasOffset and
    // kOvercutIsIndex.
    flags = 0;
    if (auto text = cutter_xml::Text(attributes, "name")) {
        name = std::move(*text);
    }
    const auto read = [&](std::string_view key, std::int32_t& value, std::uint32_t bit) {
        if (cutter_xml::ReadInt(attributes, key, value)) {
            flags |= bit;
        }
    };
    read("bo", offset, kHasOffset);
    read("boi", offsetIndex, kOffsetIsIndex);
    read("ov", overcut, kHasOvercut);
    read("ovi", overcutIndex, kOvercutIsIndex);
    if (auto type = cutter_xml::Text(attributes, "type")) {
        if (*type == "cut") {
            kind = PresetKind::Cut;
        } else if (*type == "draw") {
            kind = PresetKind::Draw;
        }
    }
    return true;
}

void CZM_TalvoBladePreset::WriteXml(CZM_XmlWriter& writer) const
{
    writer.WriteText("<preset name=\"").WriteEscaped(name, true).WriteText("\"");
    // Skips values whose bit is clear, so that ReadXml rebuilds the same flags: 0x9 writes bo and
    // ovi, but neither boi nor ov.
    const auto write = [&](std::string_view key, std::int32_t value, std::uint32_t bit) {
        if (Has(bit)) {
            writer.WriteText(" ").WriteText(key).WriteText("=\"").WriteLong(value).WriteText("\"");
        }
    };
    write("bo", offset, kHasOffset);
    write("boi", offsetIndex, kOffsetIsIndex);
    write("ov", overcut, kHasOvercut);
    write("ovi", overcutIndex, kOvercutIsIndex);
    writer.WriteText(" type=\"").WriteText(kind == PresetKind::Draw ? "draw" : "cut").WriteText("\" />\n");
}

CZM_TalvoBladePresetManager::CZM_TalvoBladePresetManager(std::string name)
    : name_(std::move(name))
{ }

bool CZM_TalvoBladePresetManager::AddPreset(std::unique_ptr<CZM_TalvoBladePreset> preset, bool makeCurrent)
{
    if (!preset) {
        return false;
    }
    preset->builtIn = true;
    // Taken before the move empties preset. The address stays valid when builtIn_ grows, because
    // the vector moves the unique_ptrs and not the presets behind them.
    CZM_TalvoBladePreset* added = preset.get();
    builtIn_.push_back(std::move(preset));
    if (makeCurrent) {
        current_ = added;
    }
    // A reference to the pointer member, so the assignment below sets defaultCut_ or defaultDraw_
    // itself. Later presets of the same kind find it set and leave it alone.
    CZM_TalvoBladePreset*& byKind = added->kind == PresetKind::Draw ? defaultDraw_ : defaultCut_;
    if (byKind == nullptr) {
        byKind = added;
    }
    return true;
}

bool CZM_TalvoBladePresetManager::AddUserPreset(std::unique_ptr<CZM_TalvoBladePreset> preset)
{
    if (!preset) {
        return false;
    }
    preset->builtIn = false;
    // Finds the first listed name that sorts before the new one and inserts in front of it. With
    // "C" and "A" listed, "B" goes before "A"; a name equal to a listed one goes behind it.
    const auto before = std::find_if(user_.begin(), user_.end(), [&](const auto& listed) {
        return cutter_xml::CompareIgnoringCase(listed->name, preset->name) < 0;
    });
    user_.insert(before, std::move(preset));
    return true;
}

bool CZM_TalvoBladePresetManager::RemoveUserPreset(const CZM_TalvoBladePreset* preset)
{
    const auto found = std::find_if(user_.begin(), user_.end(),
                                    [&](const auto& listed) { return listed.get() == preset; });
    if (found != user_.end()) {
        return RemoveUserPresetAt(static_cast<int>(found - user_.begin()));
    }
    return true;
}

// The preset is destroyed here, because the pointer TakeUserPresetAt returns is dropped.
// TakeUpFile calls that method directly to keep the preset alive.
bool CZM_TalvoBladePresetManager::RemoveUserPresetAt(int index)
{
    if (index < 0 || index >= static_cast<int>(user_.size())) {
        return false;
    }
    (void)TakeUserPresetAt(index);
    return true;
}

std::unique_ptr<CZM_TalvoBladePreset> CZM_TalvoBladePresetManager::TakeUserPresetAt(int index)
{
    const auto at = user_.begin() + index;
    // Has to happen before the preset leaves the list, or current_ would point at a preset the
    // store no longer owns.
    if (current_ == at->get()) {
        // The values the user cut with stay in force as hand-set ones.
        CZM_TalvoBladePreset& custom = (*at)->kind == PresetKind::Draw ? customDraw_ : customCut_;
        custom.CopyValues(**at, false);
        current_ = &custom;
    }
    // Moved out first, so that erase destroys an empty unique_ptr and the caller receives the
    // preset alive.
    std::unique_ptr<CZM_TalvoBladePreset> taken = std::move(*at);
    user_.erase(at);
    return taken;
}

void CZM_TalvoBladePresetManager::Clear()
{
    builtIn_.clear();
    user_.clear();
    saved_.clear();
    // These pointers led into the lists just emptied. The custom presets are members, so they
    // survive with the values they had.
    current_ = &customCut_;
    defaultCut_ = nullptr;
    defaultDraw_ = nullptr;
}

bool CZM_TalvoBladePresetManager::ReadXml(const std::filesystem::path& path, bool clearFirst)
{
    // With an error_code, exists does not throw, and a path that cannot be examined counts as
    // missing. The test comes before Clear, so a missing file leaves the store as it was.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    if (clearFirst) {
        Clear();
    }
    const bool read = preset_file::Read<CZM_TalvoBladePreset>(
        path, "blade_presets", name_,
        [this](std::unique_ptr<CZM_TalvoBladePreset> preset) { AddUserPreset(std::move(preset)); });
    // Renewed after a failed read too, so saved_ matches user_ as it stands now. Without
    // clearFirst that includes presets listed before the read.
    saved_ = preset_merge::Copy(user_);
    return read;
}

bool CZM_TalvoBladePresetManager::TakeUpFile(const std::filesystem::path& path)
{
    // Presets retired by the previous save are destroyed only now, so pointers to them may not be
    // followed from here on.
    retired_.clear();
    // A second manager reads the file, which leaves user_ untouched until the merge.
    CZM_TalvoBladePresetManager file(name_);
    std::error_code error;
    // If the failed read moved the file away, the path is free and saving goes on with user_
    // unmerged. If the file is still there, the result is false and WriteXml does not overwrite
    // it.
    if (std::filesystem::exists(path, error) && !file.ReadXml(path, false)) {
        return !std::filesystem::exists(path, error);  // damaged, and kept aside
    }
    preset_merge::Merge<CZM_TalvoBladePreset>(
        user_, saved_, file.user_, [this](auto preset) { AddUserPreset(std::move(preset)); },
        [this](const CZM_TalvoBladePreset* preset) {
            // The pointer has to come from user_, since TakeUserPresetAt does not check its index.
            // Going through that method also moves current_ to a custom preset when the preset in
            // use is the one removed.
            const auto found = std::find_if(user_.begin(), user_.end(),
                                            [&](const auto& listed) { return listed.get() == preset; });
            retired_.push_back(TakeUserPresetAt(static_cast<int>(found - user_.begin())));
        },
        [](CZM_TalvoBladePreset& mine, const CZM_TalvoBladePreset& theirs) {
            // Overwrites in place: the address stays the same, so current_ goes on pointing at the
            // updated preset.
            mine.CopyValues(theirs, true);
        });
    return true;
}

bool CZM_TalvoBladePresetManager::WriteXml(const std::filesystem::path& path, bool force)
{
    if (!force && !modified_) {
        return true;
    }
    if (!TakeUpFile(path)) {
        return false;
    }
    if (!preset_file::Write(path, "blade_presets", name_, user_)) {
        return false;
    }
    // Reached only after a successful write; after a failed one the next merge still compares with
    // the state last known to be in the file.
    saved_ = preset_merge::Copy(user_);
    return true;
}

int CZM_TalvoBladePresetManager::IndexOf(const CZM_TalvoBladePreset* preset) const
{
    // With two built-in and three user presets, 0 and 1 are built-in, 2 is the custom cut preset
    // and 3 to 5 are the user's. Adding a built-in preset shifts the later places by one, so
    // indexes should not be kept across changes to the lists.
    const int n = static_cast<int>(builtIn_.size());
    for (int i = 0; i < n; ++i) {
        if (builtIn_[static_cast<std::size_t>(i)].get() == preset) {
            return i;
        }
    }
    if (preset == &customCut_) {
        return n;
    }
    for (std::size_t j = 0; j < user_.size(); ++j) {
        if (user_[j].get() == preset) {
            return n + 1 + static_cast<int>(j);
        }
    }
    return -1;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetCurrentPreset(int* index) const
{
    const int at = IndexOf(current_);
    if (at < 0) {
        return nullptr;
    }
    if (index != nullptr) {
        *index = at;
    }
    return current_;
}

void CZM_TalvoBladePresetManager::SetCurrentPreset(const CZM_TalvoBladePreset* preset)
{
    if (preset != nullptr && IndexOf(preset) >= 0) {
        current_ = const_cast<CZM_TalvoBladePreset*>(preset);
    } else if (preset != nullptr && preset->kind == PresetKind::Draw) {
        // The condition reads the kind of a preset the store does not list, so the caller's
        // pointer must still lead to a living object.
        current_ = defaultDraw_ != nullptr ? defaultDraw_ : &customDraw_;
    } else {
        current_ = &customCut_;
    }
}

namespace {
// Lets a search return its hit and report the place in one expression; a null index means the
// caller does not want the place.
CZM_TalvoBladePreset* Found(CZM_TalvoBladePreset* preset, int at, int* index)
{
    if (index != nullptr) {
        *index = at;
    }
    return preset;
}
}  // namespace

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::SetCurrentPresetByIndex(int index)
{
    CZM_TalvoBladePreset* preset = GetPresetByListIndex(index);
    // Keeps current_ non-null for indexes outside the list as well.
    current_ = preset != nullptr ? preset : &customCut_;
    return current_;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetPresetByListIndex(int index) const
{
    const int n = GetBuiltInCount();
    // Negative indexes come this way too, and GetBuiltInPreset answers them with null.
    if (index < n) {
        return GetBuiltInPreset(index);
    }
    if (index == n) {
        return const_cast<CZM_TalvoBladePreset*>(&customCut_);
    }
    // With three built-in presets, index 4 becomes 4 - 3 - 1 = 0, the first user preset.
    return GetUserPreset(index - n - 1);
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetBuiltInPreset(int index) const
{
    return index >= 0 && index < GetBuiltInCount() ? builtIn_[static_cast<std::size_t>(index)].get()
                                                   : nullptr;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetUserPreset(int index) const
{
    return index >= 0 && index < static_cast<int>(user_.size()) ? user_[static_cast<std::size_t>(index)].get()
                                                                : nullptr;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetDefaultCutPreset(int* index)
{
    CZM_TalvoBladePreset* preset = defaultCut_ != nullptr ? defaultCut_ : &customCut_;
    return Found(preset, IndexOf(preset), index);
}

// When the custom draw preset is the answer, IndexOf has no place for it and index receives -1.
CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetDefaultDrawPreset(int* index)
{
    CZM_TalvoBladePreset* preset = defaultDraw_ != nullptr ? defaultDraw_ : &customDraw_;
    return Found(preset, IndexOf(preset), index);
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindByName(std::string_view name, int* index)
{
    for (std::size_t i = 0; i < builtIn_.size(); ++i) {
        if (builtIn_[i]->name == name) {
            return Found(builtIn_[i].get(), static_cast<int>(i), index);
        }
    }
    if (customCut_.name == name) {
        return Found(&customCut_, GetBuiltInCount(), index);
    }
    if (customDraw_.name == name) {
        return Found(&customDraw_, GetBuiltInCount() + 1, index);
    }
    return nullptr;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindUserByName(std::string_view name, int* index)
{
    for (std::size_t j = 0; j < user_.size(); ++j) {
        if (cutter_xml::EqualsIgnoringCase(user_[j]->name, name)) {
            return Found(user_[j].get(), GetFirstUserIndex() + static_cast<int>(j), index);
        }
    }
    return nullptr;
}

namespace {
bool MatchesProbe(const CZM_TalvoBladePreset& preset, const CZM_TalvoBladePreset& probe)
{
    using B = CZM_TalvoBladePreset;
    // Only the probe's bits select what is compared. The preset's own flags are not consulted, so
    // a value it does not carry takes part with whatever the member holds.
    if (preset.kind != probe.kind) {
        return false;
    }
    // The direct offset wins over its index: a probe with both bits is compared by offset alone,
    // and one with neither accepts any offset.
    if (probe.Has(B::kHasOffset) ? preset.offset != probe.offset
                                 : probe.Has(B::kOffsetIsIndex) && preset.offsetIndex != probe.offsetIndex) {
        return false;
    }
    // The same precedence for the overcut. A probe with flags 0x2 and overcut 4 matches a preset
    // of its kind with overcut 4, whatever the offset is.
    return probe.Has(B::kHasOvercut)
        ? preset.overcut == probe.overcut
        : !probe.Has(B::kOvercutIsIndex) || preset.overcutIndex == probe.overcutIndex;
}
}  // namespace

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindMatching(const CZM_TalvoBladePreset* probe,
                                                                int* index) const
{
    CZM_TalvoBladePreset* found = FindMatchingBuiltIn(probe, index);
    // A search that finds nothing leaves index untouched, so both can be given the same pointer.
    return found != nullptr ? found : FindMatchingUser(probe, index);
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindMatchingBuiltIn(const CZM_TalvoBladePreset* probe,
                                                                       int* index) const
{
    // The custom presets start with flags 0, so used as probes they find nothing until they have
    // taken over values.
    if (probe == nullptr || probe->flags == 0) {
        return nullptr;
    }
    for (std::size_t i = 0; i < builtIn_.size(); ++i) {
        if (MatchesProbe(*builtIn_[i], *probe)) {
            return Found(builtIn_[i].get(), static_cast<int>(i), index);
        }
    }
    return nullptr;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindMatchingUser(const CZM_TalvoBladePreset* probe,
                                                                    int* index) const
{
    if (probe == nullptr || probe->flags == 0) {
        return nullptr;
    }
    for (std::size_t j = 0; j < user_.size(); ++j) {
        if (MatchesProbe(*user_[j], *probe)) {
            return Found(user_[j].get(), GetFirstUserIndex() + static_cast<int>(j), index);
        }
    }
    return nullptr;
}

bool CZM_TalvoBladePresetManager::Holds(const CZM_TalvoBladePreset* preset) const
{
    // customDraw_ needs its own test because IndexOf gives -1 for it. Retired presets do not count
    // as held, although they are still alive.
    return preset != nullptr && (preset == &customDraw_ || IndexOf(preset) >= 0);
}
