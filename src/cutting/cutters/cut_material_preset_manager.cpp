/*
 * Keeps speed, pressure, knife and depth settings as presets and offers them filtered to cutting,
 * drawing or both. The presets are owned by builtIn_ and user_, while listedBuiltIn_ and
 * listedUser_ are raw-pointer views for the present mode; list indexes, name searches and matching
 * work on the views. Refresh rebuilds the views and therefore has to follow a change to the owned
 * lists, the mode or a preset's kind, before SetCurrentPreset checks against them. Saving merges
 * the file into user_, writes the result and then renews saved_, in that order.
 */
#include "cutting/cutters/cut_material_preset_manager.h"

#include "cutting/cutters/preset_file.h"
#include "cutting/cutters/preset_merge.h"
#include "cutting/cutters/xml_access.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <span>

namespace {

// Ties an XML attribute to its flag bit and its member, so that reading, writing, comparing and
// copying can loop over tables. A value added to the middle or trailing table is picked up by
// ReadXml, WriteXml, IsEqual and Assign; MatchesProbe names its fields itself and has to be
// extended by hand.
struct IntField {
    std::string_view key;
    std::uint32_t bit;
    // A pointer to member, applied as this->*f.field. It fits 32-bit integer members only, which
    // is why the holder name and abt are handled outside the tables.
    std::int32_t CZM_TalvoCutMaterialPreset::*field;
};

using P = CZM_TalvoCutMaterialPreset;

// In file order around `type`, `h` and `abt`.
constexpr IntField kLeadingFields[]
    = {{"speed", P::kSpeed, &P::speed}, {"pressure", P::kPressure, &P::pressure}};
// Written between h and abt. The order here decides the order in the file but has no effect on
// reading, which looks attributes up by key.
constexpr IntField kMiddleFields[] = {
    {"bo", P::kOffset, &P::offset},   {"boi", P::kOffsetIndex, &P::offsetIndex},
    {"ov", P::kOvercut, &P::overcut}, {"ovi", P::kOvercutIndex, &P::overcutIndex},
    {"qi", P::kQuality, &P::quality}, {"mc", P::kPasses, &P::passes},
};
// Written last, after abt.
constexpr IntField kTrailingFields[] = {
    {"szd", P::kStartDepth, &P::startDepth}, {"ezd", P::kEndDepth, &P::endDepth},
    {"msp", P::kMoveSpeed, &P::moveSpeed},   {"plsp", P::kPlungeSpeed, &P::plungeSpeed},
    {"lfsp", P::kLiftSpeed, &P::liftSpeed},
};

}  // namespace

// The one speed also fills the move, plunge and lift speeds, but their bits stay clear. A preset
// made with speed 40 thus has moveSpeed 40 and still writes no msp attribute until that bit is
// set.
CZM_TalvoCutMaterialPreset::CZM_TalvoCutMaterialPreset(std::string presetName, std::int32_t presetSpeed,
                                                       std::int32_t presetPressure, PresetKind presetKind)
    : name(std::move(presetName))
    , pressure(presetPressure)
    , speed(presetSpeed)
    , kind(presetKind)
    , moveSpeed(presetSpeed)
    , plungeSpeed(presetSpeed)
    , liftSpeed(presetSpeed)
    , flags(kSpeed | kPressure)
{ }

// Switching a value off clears only its bit: the member keeps its old number and the value
// argument is ignored.
void CZM_TalvoCutMaterialPreset::Set(Bit bit, std::int32_t CZM_TalvoCutMaterialPreset::*field,
                                     std::int32_t value, bool on)
{
    if (on) {
        this->*field = value;
        flags |= bit;
    } else {
        flags &= ~static_cast<std::uint32_t>(bit);
    }
}

// Copies the blade preset's name instead of keeping the pointer, so the blade preset may be
// deleted afterwards. A null blade clears the bit even when on is true.
void CZM_TalvoCutMaterialPreset::SetHolder(const CZM_TalvoBladePreset* blade, bool on)
{
    if (on && blade != nullptr) {
        holder = blade->name;
        holderBuiltIn = blade->builtIn;
        flags |= kHolder;
    } else {
        flags &= ~static_cast<std::uint32_t>(kHolder);
    }
}

bool CZM_TalvoCutMaterialPreset::IsEqual(const CZM_TalvoCutMaterialPreset& other) const
{
    // Speed, pressure and name are compared whatever the flags say; the rest counts only where
    // this preset carries it. The result can therefore depend on the side: a preset without a
    // quality bit ignores the other's quality, while the other, asked in turn, compares its own.
    if (pressure != other.pressure || speed != other.speed || name != other.name) {
        return false;
    }
    if (Has(kHolder) && holder != other.holder) {
        return false;
    }
    for (std::span<const IntField> fields :
         {std::span<const IntField>(kMiddleFields), std::span<const IntField>(kTrailingFields)}) {
        for (const IntField& f : fields) {
            if (Has(f.bit) && this->*f.field != other.*f.field) {
                return false;
            }
        }
    }
    return !Has(kAbt) || abt == other.abt;
}

bool CZM_TalvoCutMaterialPreset::Matches(const CZM_TalvoCutMaterialPreset& other, bool withBuiltIn) const
{
    // IsEqual leaves out the kind, so it is tested here; the built-in flag counts only on request.
    return kind == other.kind && IsEqual(other) && (!withBuiltIn || builtIn == other.builtIn);
}

CZM_TalvoCutMaterialPreset& CZM_TalvoCutMaterialPreset::Assign(const CZM_TalvoCutMaterialPreset& other)
{
    pressure = other.pressure;
    speed = other.speed;
    builtIn = other.builtIn;
    name = other.name;
    kind = other.kind;
    // The flags are taken over whole, while the loops below copy just the values the source
    // carries. Members without a bit keep their old contents.
    flags = other.flags;
    if (other.Has(kHolder)) {
        holder = other.holder;
    }
    for (std::span<const IntField> fields :
         {std::span<const IntField>(kMiddleFields), std::span<const IntField>(kTrailingFields)}) {
        for (const IntField& f : fields) {
            if (other.Has(f.bit)) {
                this->*f.field = other.*f.field;
            }
        }
    }
    if (other.Has(kAbt)) {
        abt = other.abt;
    }
    return *this;
}

bool CZM_TalvoCutMaterialPreset::SavePrefs(CZM_PreferenceStore& store, std::string_view prefix) const
{
    const std::string p(prefix);
    // Each later store call stands left of ok, so one failed write does not stop the others and
    // still makes the result false.
    bool ok = store.SetString(p + "_name", name);
    ok = store.SetLong(p + "_pressure", pressure) && ok;
    ok = store.SetLong(p + "_speed", speed) && ok;
    return store.SetString(p + "_type", kind == PresetKind::Draw ? "draw" : "cut") && ok;
}

// Takes up only the name, pressure, speed and type that SavePrefs writes, and does not touch the
// flags.
void CZM_TalvoCutMaterialPreset::LoadPrefs(const CZM_PreferenceStore& store, std::string_view prefix)
{
    const std::string p(prefix);
    CZM_String text;
    if (store.GetString(p + "_name", text)) {
        name = std::string(TruncateUtf8(text.str(), 255));
    }
    (void)store.GetLong(p + "_pressure", pressure);
    (void)store.GetLong(p + "_speed", speed);
    if (store.GetString(p + "_type", text)) {
        if (text.str() == "cut") {
            kind = PresetKind::Cut;
        } else if (text.str() == "draw") {
            kind = PresetKind::Draw;
        }
    }
}

bool CZM_TalvoCutMaterialPreset::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes)) {
        return false;
    }
    if (auto text = cutter_xml::Text(attributes, "name")) {
        name = std::move(*text);
    }
    // A bit is set only when its attribute was read, so the flags record which values the element
    // supplied.
    const auto readAll = [&](std::span<const IntField> fields) {
        for (const IntField& f : fields) {
            if (cutter_xml::ReadInt(attributes, f.key, this->*f.field)) {
                flags |= f.bit;
            }
        }
    };
    readAll(kLeadingFields);
    readAll(kMiddleFields);
    readAll(kTrailingFields);
    if (auto type = cutter_xml::Text(attributes, "type")) {
        if (*type == "cut") {
            kind = PresetKind::Cut;
        } else if (*type == "draw") {
            kind = PresetKind::Draw;
        }
    }
    // An empty h counts as absent, so reading sets kHolder only together with a name.
    if (auto h = cutter_xml::Text(attributes, "h"); h && !h->empty()) {
        holder = std::move(*h);
        flags |= kHolder;
    }
    if (cutter_xml::ReadBool(attributes, "abt", abt)) {
        flags |= kAbt;
    }
    return true;
}

void CZM_TalvoCutMaterialPreset::WriteXml(CZM_XmlWriter& writer) const
{
    // Leaves out values whose bit is clear, speed and pressure included, so that reading the
    // element back does not mark them as carried.
    const auto writeAll = [&](std::span<const IntField> fields) {
        for (const IntField& f : fields) {
            if (Has(f.bit)) {
                writer.WriteText(" ")
                    .WriteText(f.key)
                    .WriteText("=\"")
                    .WriteLong(this->*f.field)
                    .WriteText("\"");
            }
        }
    };
    writer.WriteText("<preset name=\"").WriteEscaped(name, true).WriteText("\"");
    writeAll(kLeadingFields);
    writer.WriteText(" type=\"").WriteText(kind == PresetKind::Draw ? "draw" : "cut").WriteText("\"");
    if (Has(kHolder)) {
        writer.WriteText(" h=\"").WriteEscaped(holder, true).WriteText("\"");
    }
    writeAll(kMiddleFields);
    if (Has(kAbt)) {
        writer.WriteText(" abt=\"").WriteBool(abt).WriteText("\"");
    }
    writeAll(kTrailingFields);
    writer.WriteText(" />\n");
}

CZM_TalvoCutMaterialPresetManager::CZM_TalvoCutMaterialPresetManager(std::string name)
    : name_(std::move(name))
{
    // FindBuiltInByName finds the custom preset under exactly this text.
    custom_.name = "< Custom >";
}

bool CZM_TalvoCutMaterialPresetManager::AddPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset,
                                                  bool makeCurrent)
{
    if (!preset) {
        return false;
    }
    preset->builtIn = true;
    CZM_TalvoCutMaterialPreset* added = preset.get();
    builtIn_.push_back(std::move(preset));
    // Has to come before SetCurrentPreset, which accepts only listed presets and would otherwise
    // fall back to the custom one.
    Refresh();
    if (makeCurrent) {
        // A preset whose kind the mode leaves out is not listed, so custom_ becomes current
        // instead. In either case custom_ takes over the speed and pressure below as its starting
        // values.
        SetCurrentPreset(added);
        custom_.SetSpeed(added->speed, true);
        custom_.SetPressure(added->pressure, true);
    }
    return true;
}

bool CZM_TalvoCutMaterialPresetManager::AddUserPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset,
                                                      std::uint32_t flags)
{
    if (!preset) {
        return false;
    }
    preset->builtIn = false;
    // Keeps the names in descending order, ignoring case: the new preset goes in front of the
    // first name that sorts before it, and behind names equal to its own.
    const auto before = std::find_if(user_.begin(), user_.end(), [&](const auto& listed) {
        return cutter_xml::CompareIgnoringCase(listed->name, preset->name) < 0;
    });
    // insert returns the new element's position, which is valid even if the vector was
    // reallocated; preset itself is empty after the move.
    lastAdded_ = user_.insert(before, std::move(preset))->get();
    Refresh();
    if ((flags & kMarkModified) != 0) {
        modified_ = true;
    }
    return true;
}

bool CZM_TalvoCutMaterialPresetManager::RemoveUserPresetAt(int index, std::uint32_t flags)
{
    // The index counts listed presets, not owned ones. If user_ holds cut, draw, cut and the mode
    // is Mode::Cut, index 1 means the third owned preset. That is why removal goes on by pointer.
    CZM_TalvoCutMaterialPreset* preset = GetUserPreset(index);
    if (preset == nullptr) {
        return false;
    }
    (void)DropUserPreset(preset);
    if ((flags & kMarkModified) != 0) {
        modified_ = true;
    }
    return true;
}

std::unique_ptr<CZM_TalvoCutMaterialPreset>
CZM_TalvoCutMaterialPresetManager::DropUserPreset(const CZM_TalvoCutMaterialPreset* preset)
{
    // The pointers to the preset are redirected before it leaves the list, so none of them leads
    // to a preset the caller may destroy. The custom preset becomes current with its own values;
    // those of the dropped preset are not copied.
    if (current_ == preset) {
        current_ = &custom_;
    }
    // The remembered presets fall back to custom_, since SetMode passes one of them to
    // SetCurrentPreset; lastAdded_ may be null.
    for (CZM_TalvoCutMaterialPreset** remembered : {&rememberedCut_, &rememberedDraw_, &lastAdded_}) {
        if (*remembered == preset) {
            *remembered = remembered == &lastAdded_ ? nullptr : &custom_;
        }
    }
    std::unique_ptr<CZM_TalvoCutMaterialPreset> dropped;
    const auto found
        = std::find_if(user_.begin(), user_.end(), [&](const auto& owned) { return owned.get() == preset; });
    if (found != user_.end()) {
        // Moved out before erase so that the preset outlives its place in the list.
        // RemoveUserPresetAt lets it go, TakeUpFile puts it into retired_.
        dropped = std::move(*found);
        user_.erase(found);
    }
    // listedUser_ still contains the dropped pointer until this runs.
    Refresh();
    return dropped;
}

void CZM_TalvoCutMaterialPresetManager::Clear()
{
    builtIn_.clear();
    user_.clear();
    // The views hold raw pointers into the lists just emptied, so they have to go with them. The
    // mode and the values of custom_ stay as they are.
    listedBuiltIn_.clear();
    listedUser_.clear();
    saved_.clear();
    current_ = &custom_;
    rememberedCut_ = &custom_;
    rememberedDraw_ = &custom_;
    lastAdded_ = nullptr;
}

void CZM_TalvoCutMaterialPresetManager::SetMode(Mode mode)
{
    mode_ = mode;
    // Runs before SetCurrentPreset below, which looks the remembered preset up in the new views.
    Refresh();
    if (mode_ == Mode::All) {
        return;
    }
    const PresetKind kind = mode_ == Mode::Draw ? PresetKind::Draw : PresetKind::Cut;
    // The custom preset is listed in each mode, so it takes on the mode's kind; Remember then
    // files it under that kind.
    custom_.kind = kind;
    if (current_->kind != kind) {
        current_ = &custom_;
    }
    // Brings back the choice made last for this kind. If preset A is current for cutting and the
    // mode goes to Draw and back to Cut, A is current again, because choices made in Draw mode do
    // not touch rememberedCut_.
    SetCurrentPreset(kind == PresetKind::Draw ? rememberedDraw_ : rememberedCut_);
}

void CZM_TalvoCutMaterialPresetManager::Remember(CZM_TalvoCutMaterialPreset* preset)
{
    // Each kind has its own slot, and a mode limited to one kind cannot change the other's. In
    // Mode::All the preset's kind alone decides.
    const bool draw = preset->kind == PresetKind::Draw;
    if (draw && mode_ != Mode::Cut) {
        rememberedDraw_ = preset;
    } else if (!draw && mode_ != Mode::Draw) {
        rememberedCut_ = preset;
    }
}

void CZM_TalvoCutMaterialPresetManager::Refresh()
{
    const auto keep = [this](const CZM_TalvoCutMaterialPreset& preset) {
        // Outside Mode::All a preset stays when both comparisons agree: draw mode with a draw
        // preset, or cut mode with one that is not for drawing.
        return mode_ == Mode::All || (mode_ == Mode::Draw) == (preset.kind == PresetKind::Draw);
    };
    listedBuiltIn_.clear();
    listedUser_.clear();
    // The views keep the order of the owned lists, so user presets stay sorted by name. Indexes
    // obtained before a refresh may mean another preset afterwards.
    for (const auto& preset : builtIn_) {
        if (keep(*preset)) {
            listedBuiltIn_.push_back(preset.get());
        }
    }
    for (const auto& preset : user_) {
        if (keep(*preset)) {
            listedUser_.push_back(preset.get());
        }
    }
}

bool CZM_TalvoCutMaterialPresetManager::IsListed(const CZM_TalvoCutMaterialPreset* preset) const
{
    // Compares addresses only. Null is never in the views, so SetCurrentPreset turns it into the
    // custom preset.
    return preset == &custom_
        || std::find(listedBuiltIn_.begin(), listedBuiltIn_.end(), preset) != listedBuiltIn_.end()
        || std::find(listedUser_.begin(), listedUser_.end(), preset) != listedUser_.end();
}

void CZM_TalvoCutMaterialPresetManager::SetCurrentPreset(const CZM_TalvoCutMaterialPreset* preset)
{
    current_ = IsListed(preset) ? const_cast<CZM_TalvoCutMaterialPreset*>(preset) : &custom_;
    // Remembers what was really chosen, after the fallback, so an unlisted preset never gets into
    // a remembered slot.
    Remember(current_);
}

namespace {
CZM_TalvoCutMaterialPreset* Found(CZM_TalvoCutMaterialPreset* preset, int at, int* index)
{
    if (index != nullptr) {
        *index = at;
    }
    return preset;
}
}  // namespace

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::SetCurrentPresetByIndex(int index)
{
    CZM_TalvoCutMaterialPreset* preset = index >= 0 ? GetPresetByListIndex(index) : nullptr;
    SetCurrentPreset(preset != nullptr ? preset : &custom_);
    return current_;
}

CZM_TalvoCutMaterialPreset& CZM_TalvoCutMaterialPresetManager::GetCustomPreset(int* index)
{
    return *Found(&custom_, GetBuiltInCount(), index);
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::GetCurrentPreset(int* index) const
{
    // A current preset that the views do not contain gives -1 and so null, with index left
    // untouched.
    const int at = IndexOf(current_);
    return at >= 0 ? Found(current_, at, index) : nullptr;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::GetPresetByListIndex(int index) const
{
    // With four listed built-in presets, 0 to 3 are built-in, 4 is the custom preset and 5 is the
    // first listed user preset (5 - 4 - 1 = 0). Negative indexes go to GetBuiltInPreset, which
    // returns null.
    const int n = GetBuiltInCount();
    if (index < n) {
        return GetBuiltInPreset(index);
    }
    if (index == n) {
        return const_cast<CZM_TalvoCutMaterialPreset*>(&custom_);
    }
    return GetUserPreset(index - n - 1);
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::GetBuiltInPreset(int index) const
{
    return index >= 0 && index < GetBuiltInCount() ? listedBuiltIn_[static_cast<std::size_t>(index)]
                                                   : nullptr;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::GetUserPreset(int index) const
{
    return index >= 0 && index < static_cast<int>(listedUser_.size())
        ? listedUser_[static_cast<std::size_t>(index)]
        : nullptr;
}

int CZM_TalvoCutMaterialPresetManager::IndexOf(const CZM_TalvoCutMaterialPreset* preset) const
{
    // The reverse of GetPresetByListIndex, with the same n as the custom preset's place. Presets
    // hidden by the mode give -1 although the store owns them.
    const int n = GetBuiltInCount();
    if (const auto it = std::find(listedBuiltIn_.begin(), listedBuiltIn_.end(), preset);
        it != listedBuiltIn_.end()) {
        return static_cast<int>(it - listedBuiltIn_.begin());
    }
    if (preset == &custom_) {
        return n;
    }
    if (const auto it = std::find(listedUser_.begin(), listedUser_.end(), preset); it != listedUser_.end()) {
        return n + 1 + static_cast<int>(it - listedUser_.begin());
    }
    return -1;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindBuiltInByName(std::string_view name,
                                                                                 int* index)
{
    // Built-in names have to match exactly, case included, whereas FindUserByName ignores case.
    for (std::size_t i = 0; i < listedBuiltIn_.size(); ++i) {
        if (listedBuiltIn_[i]->name == name) {
            return Found(listedBuiltIn_[i], static_cast<int>(i), index);
        }
    }
    return custom_.name == name ? Found(&custom_, GetBuiltInCount(), index) : nullptr;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindUserByName(std::string_view name,
                                                                              int* index)
{
    for (std::size_t j = 0; j < listedUser_.size(); ++j) {
        if (cutter_xml::EqualsIgnoringCase(listedUser_[j]->name, name)) {
            return Found(listedUser_[j], GetBuiltInCount() + 1 + static_cast<int>(j), index);
        }
    }
    return nullptr;
}

namespace {
bool MatchesProbe(const P& preset, const P& probe, bool compareHolder)
{
    if (preset.kind != probe.kind) {
        return false;
    }
    // A value the probe does not carry never counts as different. The preset's own flags are not
    // looked at, only the number it holds.
    const auto differs = [&](std::uint32_t bit, std::int32_t P::*field) {
        return probe.Has(bit) && preset.*field != probe.*field;
    };
    if (differs(P::kSpeed, &P::speed) || differs(P::kPressure, &P::pressure)) {
        return false;
    }
    if (compareHolder && probe.Has(P::kHolder) && preset.holder != probe.holder) {
        return false;
    }
    // A direct offset in the probe takes precedence, and the offset index is then ignored even if
    // its bit is set. A probe with offset 25 and offset index 2 matches a preset with offset 25
    // and index 0.
    if (probe.Has(P::kOffset) ? preset.offset != probe.offset : differs(P::kOffsetIndex, &P::offsetIndex)) {
        return false;
    }
    if (probe.Has(P::kOvercut) ? preset.overcut != probe.overcut
                               : differs(P::kOvercutIndex, &P::overcutIndex)) {
        return false;
    }
    // Name, abt, the depths and the move, plunge and lift speeds take no part in matching.
    return !differs(P::kPasses, &P::passes) && !differs(P::kQuality, &P::quality);
}
}  // namespace

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindMatching(const P* probe, int* index) const
{
    P* found = FindMatchingBuiltIn(probe, index);
    return found != nullptr ? found : FindMatchingUser(probe, index);
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindMatchingBuiltIn(const P* probe,
                                                                                   int* index) const
{
    if (probe == nullptr || probe->flags == 0) {
        return nullptr;
    }
    for (std::size_t i = 0; i < listedBuiltIn_.size(); ++i) {
        // The holder is not compared for built-in presets, so one can match a probe that names
        // another holder; FindMatchingUser does compare it.
        if (MatchesProbe(*listedBuiltIn_[i], *probe, false)) {
            return Found(listedBuiltIn_[i], static_cast<int>(i), index);
        }
    }
    return nullptr;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindMatchingUser(const P* probe,
                                                                                int* index) const
{
    if (probe == nullptr || probe->flags == 0) {
        return nullptr;
    }
    for (std::size_t j = 0; j < listedUser_.size(); ++j) {
        if (MatchesProbe(*listedUser_[j], *probe, true)) {
            return Found(listedUser_[j], GetBuiltInCount() + 1 + static_cast<int>(j), index);
        }
    }
    return nullptr;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::GetFirstDrawPreset(int* index) const
{
    // Looks at the first listed built-in preset alone. In Mode::All the result is null when a cut
    // preset leads the list, even if a draw preset follows.
    if (!listedBuiltIn_.empty() && listedBuiltIn_.front()->kind == PresetKind::Draw) {
        return Found(listedBuiltIn_.front(), 0, index);
    }
    return nullptr;
}

bool CZM_TalvoCutMaterialPresetManager::Holds(const P* preset) const
{
    if (preset == nullptr) {
        return false;
    }
    // Searches the owned lists and not the views, so a preset hidden by the mode is still held.
    // Addresses are compared without reading the argument.
    const auto owns = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& owned) { return owned.get() == preset; });
    };
    return preset == &custom_ || owns(builtIn_) || owns(user_);
}

bool CZM_TalvoCutMaterialPresetManager::ReadXml(const std::filesystem::path& path, bool clearFirst)
{
    // An error while checking counts as a missing file. This comes before Clear, so the presets
    // survive when there is nothing to read.
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    if (clearFirst) {
        Clear();
    }
    const bool read = preset_file::Read<CZM_TalvoCutMaterialPreset>(
        path, "cut_material_presets", name_,
        [this](std::unique_ptr<CZM_TalvoCutMaterialPreset> preset) { AddUserPreset(std::move(preset)); });
    // A separate copy, so later edits in user_ do not alter the state the next merge compares
    // with.
    saved_ = preset_merge::Copy(user_);
    return read;
}

bool CZM_TalvoCutMaterialPresetManager::TakeUpFile(const std::filesystem::path& path)
{
    // Ends the life of the presets that the previous save dropped.
    retired_.clear();
    CZM_TalvoCutMaterialPresetManager file(name_);
    std::error_code error;
    // After a failed read the path decides: if it is free again, saving may continue without a
    // merge; if the file is still there, WriteXml gives up and leaves it.
    if (std::filesystem::exists(path, error) && !file.ReadXml(path, false)) {
        return !std::filesystem::exists(path, error);  // damaged, and kept aside
    }
    // AddUserPreset changes lastAdded_ for each preset the merge brings in, so the user's own last
    // addition is set aside here.
    CZM_TalvoCutMaterialPreset* const added = lastAdded_;
    preset_merge::Merge<CZM_TalvoCutMaterialPreset>(
        user_, saved_, file.user_, [this](auto preset) { AddUserPreset(std::move(preset)); },
        [this](const CZM_TalvoCutMaterialPreset* preset) { retired_.push_back(DropUserPreset(preset)); },
        [](CZM_TalvoCutMaterialPreset& mine, const CZM_TalvoCutMaterialPreset& theirs) {
            // Assigning in place keeps the address, so current_ and the remembered pointers stay
            // valid.
            mine.Assign(theirs);
        });
    // Restored only if the merge did not drop it. A dropped preset is still alive in retired_, so
    // no preset added meanwhile can have its address and be taken for it.
    if (Holds(added)) {
        lastAdded_ = added;
    }
    // Assign can change a preset's kind, and with it the mode's choice of what is listed.
    Refresh();
    return true;
}

bool CZM_TalvoCutMaterialPresetManager::WriteXml(const std::filesystem::path& path, bool force)
{
    if (!force && !modified_) {
        return true;
    }
    // Presets that another copy saved have to be in user_ before the list is written, or the write
    // below would not include them.
    if (!TakeUpFile(path)) {
        return false;
    }
    if (!preset_file::Write(path, "cut_material_presets", name_, user_)) {
        return false;
    }
    // Not reached when the write failed, so saved_ then still describes the last state read or
    // written.
    saved_ = preset_merge::Copy(user_);
    return true;
}
