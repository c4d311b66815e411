/*
 * Keeps four separate lists of owned fonts and answers lookups in them by name or position.
 * Loading goes through BecomeCurrent, which makes this manager the current one and drops the
 * cached answers of Resolve before the list of all fonts changes, since those answers are raw
 * pointers into it. Font files are then added, sorted and stripped of repeats in one go, while
 * installed fonts stay in load order until SortAndRemoveDuplicates is called. The fonts in use are
 * kept in step with a count per name, raised and lowered by walking the glyphs of object trees.
 */
#include "objects/text/font_manager.h"

#include "foundation/files/file_path.h"
#include "foundation/logs/debug_log.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/strings/cf_string.h"
#include "objects/text/font_context.h"
#include "objects/text/object_glyph.h"
#include "objects/text/system_font_face.h"

#include <algorithm>

namespace {

// Not owning: it is set by whichever manager loaded last and cleared by that manager's destructor.
CZM_TalvoFontManager* gCurrentManager = nullptr;

// Names that differ only in ASCII case compare as equal here, so the sort leaves them side by
// side.
bool NameLess(const std::unique_ptr<CZM_TalvoFont>& a, const std::unique_ptr<CZM_TalvoFont>& b)
{
    return AsciiCaseCompare(a->GetName().GetText(), b->GetName().GetText()) < 0;
}

void SortByName(CZM_TalvoFontList& list)
{
    // Stability matters: among fonts of one name the one added first stays first, and
    // RemoveRepeatedNames keeps that one.
    std::stable_sort(list.begin(), list.end(), NameLess);
}

// Each list owns its entries, so a font entering favourites, recent or in use is copied; reloading
// the list of all fonts leaves those copies alive.
std::unique_ptr<CZM_TalvoFont> CopyOf(const CZM_TalvoFont& font)
{
    auto copy = std::make_unique<CZM_TalvoFont>();
    copy->Assign(font);
    return copy;
}

// Compares exactly, case included; -1 when no entry has the name.
std::int32_t FirstWithName(const CZM_TalvoFontList& list, std::string_view name)
{
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& font) {
        return std::string_view(font->GetName()) == name;
    });
    return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
}

bool HasExtension(const CZM_FilePath& path, const char* extension)
{
    return AsciiCaseCompare(path.GetExtension().c_str(), extension) == 0;
}

}  // namespace

CZM_TalvoFontManager::~CZM_TalvoFontManager()
{
    // A manager that loaded later has taken the pointer over, and destroying an older one must
    // leave it alone.
    if (gCurrentManager == this)
        gCurrentManager = nullptr;
}

CZM_TalvoFontManager* CZM_TalvoFontManager::GetCurrent()
{
    return gCurrentManager;
}

CZM_TalvoFontList& CZM_TalvoFontManager::List(FontListKind kind)
{
    switch (kind) {
    case FontListKind::Favourites:
        return favourites_;
    case FontListKind::InUse:
        return inUse_;
    case FontListKind::Recent:
        return recent_;
    case FontListKind::All:
        break;
    }
    return all_;
}

const CZM_TalvoFontList& CZM_TalvoFontManager::GetFontList(FontListKind kind) const
{
    // The cast lets both forms share one switch; List changes nothing itself, and the result is
    // const again.
    return const_cast<CZM_TalvoFontManager*>(this)->List(kind);
}

std::int32_t CZM_TalvoFontManager::GetFontCount(FontListKind kind) const
{
    return static_cast<std::int32_t>(GetFontList(kind).size());
}

CZM_TalvoFont* CZM_TalvoFontManager::GetFontAt(std::int32_t index, FontListKind kind) const
{
    const CZM_TalvoFontList& list = GetFontList(kind);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return list[static_cast<std::size_t>(index)].get();
}

CZM_TalvoFont* CZM_TalvoFontManager::FindByName(std::string_view name, FontListKind kind) const
{
    // A name that is not listed gives index -1, which GetFontAt turns into null.
    return GetFontAt(IndexOfName(name, kind), kind);
}

CZM_TalvoFont* CZM_TalvoFontManager::Resolve(std::string_view name) const
{
    // Every glyph of a text names its font: each name is asked of fontconfig once. A project read
    // on the import worker asks while the window paints, so the answers are kept under a lock
    // (not held while fontconfig is asked, which takes locks of its own).
    {
        const std::lock_guard lock(resolvedMutex_);
        if (const auto known = resolved_.find(name); known != resolved_.end())
            return known->second;
    }
    CZM_TalvoFont* font = ResolveUncached(name);
    const std::lock_guard lock(resolvedMutex_);
    // Null answers are stored too, so an unknown name is not looked up again. If another thread
    // stored the name in the meantime, emplace keeps that entry.
    resolved_.emplace(std::string(name), font);
    return font;
}

void CZM_TalvoFontManager::ForgetResolvedNames()
{
    const std::lock_guard lock(resolvedMutex_);
    resolved_.clear();
}

// Goes from the closest match to the loosest and stops at the first hit: exact name, name ignoring
// case, the face the system opens for the name, then the families bound to it. Null for an empty
// name.
CZM_TalvoFont* CZM_TalvoFontManager::ResolveUncached(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    const auto first = [this](auto&& matches) -> CZM_TalvoFont* {
        const auto found
            = std::find_if(all_.begin(), all_.end(), [&](const auto& font) { return matches(*font); });
        return found == all_.end() ? nullptr : found->get();
    };
    const auto sameText = [](std::string_view a, std::string_view b) {
        // The views need not end in a null character, so the lengths are compared first and the
        // text by count.
        return a.size() == b.size() && AsciiCaseCompareN(a.data(), b.data(), a.size()) == 0;
    };
    // Names differing only in case can both be listed; trying the exact one first gives "ab" its
    // own font even when "Ab" sorts before it.
    if (CZM_TalvoFont* font = FindByName(name, FontListKind::All))
        return font;
    if (CZM_TalvoFont* font
        = first([&](const CZM_TalvoFont& f) { return sameText(std::string_view(f.GetName()), name); }))
        return font;
    // The match is by address: a listed font counts only if it holds the very face object returned
    // here. Holding the shared pointer keeps that address valid during the search.
    if (const std::shared_ptr<const CZM_SystemFontFace> face = CZM_SystemFontFace::Open(name, false, false)) {
        if (CZM_TalvoFont* font
            = first([&](const CZM_TalvoFont& f) { return f.GetSystemFace() == face.get(); }))
            return font;
    }
    const std::vector<std::string> families = CZM_SystemFontFace::BoundFamilies(name);
    // Starts at the second entry, so a list of fewer than two families finds nothing. An earlier
    // family wins over a later one, and within a family a font's own name is tried before the
    // family of its face.
    for (std::size_t i = 1; i < families.size(); ++i) {
        const std::string_view family = families[i];
        if (CZM_TalvoFont* font
            = first([&](const CZM_TalvoFont& f) { return sameText(std::string_view(f.GetName()), family); }))
            return font;
        if (CZM_TalvoFont* font = first([&](const CZM_TalvoFont& f) {
                return f.GetSystemFace() != nullptr && sameText(f.GetSystemFace()->GetFamily(), family);
            }))
            return font;
    }
    return nullptr;
}

std::int32_t CZM_TalvoFontManager::IndexOfName(std::string_view name, FontListKind kind) const
{
    return FirstWithName(GetFontList(kind), name);
}

// Unlike IndexOfName this asks IsSame, not the name.
std::int32_t CZM_TalvoFontManager::IndexOf(const CZM_TalvoFont& font, FontListKind kind) const
{
    const CZM_TalvoFontList& list = GetFontList(kind);
    const auto found
        = std::find_if(list.begin(), list.end(), [&](const auto& listed) { return listed->IsSame(font); });
    return found == list.end() ? -1 : static_cast<std::int32_t>(found - list.begin());
}

std::int32_t CZM_TalvoFontManager::AddFavourite(const CZM_TalvoFont* font)
{
    if (font == nullptr || FirstWithName(favourites_, font->GetName()) >= 0)
        return -1;
    favourites_.push_back(CopyOf(*font));
    SortByName(favourites_);
    // The sort may have moved the new copy from the end, so its place is looked up again.
    return FirstWithName(favourites_, font->GetName());
}

std::int32_t CZM_TalvoFontManager::RemoveFavourite(const CZM_TalvoFont& font)
{
    const std::int32_t index = FirstWithName(favourites_, font.GetName());
    if (index >= 0)
        favourites_.erase(favourites_.begin() + index);
    return index;
}

std::int32_t CZM_TalvoFontManager::AddRecent(const CZM_TalvoFont* font)
{
    if (font == nullptr || FirstWithName(recent_, font->GetName()) >= 0)
        return -1;
    // Cutting happens before the insertion, so the list can hold 21: with 20 entries nothing is
    // cut and the new one makes 21; the next addition cuts 21 to 20 and makes 21 again. The oldest
    // entries are at the end and go first.
    if (recent_.size() > kRecentLimit)
        recent_.resize(kRecentLimit);
    recent_.insert(recent_.begin(), CopyOf(*font));
    return static_cast<std::int32_t>(recent_.size()) - 1;
}

std::int32_t CZM_TalvoFontManager::AddToList2(const CZM_TalvoFont* font)
{
    if (font == nullptr)
        return -1;
    // The map and the list are both keyed by this exact text, which keeps counts and entries
    // matched.
    const std::string name = font->GetName().str();
    const auto [count, added] = useCounts_.try_emplace(name, 0);
    ++count->second;
    // Only a name's first use raises the flag; a further use changes the number but not which
    // fonts are in use.
    if (added)
        useCountsChanged_ = true;
    if (FirstWithName(inUse_, name) >= 0)
        return -1;
    inUse_.push_back(CopyOf(*font));
    SortByName(inUse_);
    return FirstWithName(inUse_, name);
}

std::int32_t CZM_TalvoFontManager::ReleaseUsedFont(const CZM_TalvoFont& font)
{
    // Copied up front, because the caller may pass the list's own entry, which the erase below
    // destroys.
    const std::string name = font.GetName().str();
    const std::int32_t index = FirstWithName(inUse_, name);
    if (index < 0)
        return -1;
    const auto count = useCounts_.find(name);
    // With a count of 2 this leaves 1 and the font stays listed; with 1 it reaches 0 and both the
    // count and the entry go.
    if (count != useCounts_.end() && --count->second > 0)
        return index;
    if (count != useCounts_.end())
        useCounts_.erase(count);
    useCountsChanged_ = true;
    inUse_.erase(inUse_.begin() + index);
    return index;
}

namespace {

template <typename Visit> void ForEachChildGlyph(const CZM_TalvoObject* text, Visit&& visit)
{
    if (text == nullptr)
        return;
    for (int i = 0; i < text->GetChildCount(); ++i) {
        const CZM_TalvoObject* child = text->GetChild(i);
        if (child != nullptr && child->GetKind() == CZM_ObjectKind::Glyph)
            visit(static_cast<const CZM_TalvoObjectGlyph&>(*child).GetFont());
    }
}

/// Texts hold only glyphs, whose fonts the text's visit reaches: the walk does not go below a
/// text's glyphs.
template <typename Visit> void ForEachGlyphBelow(const CZM_TalvoObject& object, Visit&& visit)
{
    if (object.GetKind() == CZM_ObjectKind::Glyph) {
        visit(static_cast<const CZM_TalvoObjectGlyph&>(object).GetFont());
        return;
    }
    ForEachChildGlyph(&object, visit);
    // Glyph children were visited just above; descending into them as well would count each one
    // twice.
    for (const auto& child : object.Children())
        if (child->GetKind() != CZM_ObjectKind::Glyph)
            ForEachGlyphBelow(*child, visit);
}

}  // namespace

// Uses are counted per glyph: three glyphs of one font raise its count by 3. Releasing walks the
// tree the same way, so the counts balance as long as glyphs and their fonts are unchanged between
// the two calls.
void CZM_TalvoFontManager::AddUsedFontsBelow(const CZM_TalvoObject& object)
{
    ForEachGlyphBelow(object, [this](const CZM_TalvoFont& font) { AddToList2(&font); });
}

void CZM_TalvoFontManager::ReleaseUsedFontsBelow(const CZM_TalvoObject& object)
{
    ForEachGlyphBelow(object, [this](const CZM_TalvoFont& font) { ReleaseUsedFont(font); });
}

void CZM_TalvoFontManager::AddUsedFonts(const CZM_TalvoObject* text)
{
    ForEachChildGlyph(text, [this](const CZM_TalvoFont& font) { AddToList2(&font); });
}

void CZM_TalvoFontManager::ReleaseUsedFonts(const CZM_TalvoObject* text)
{
    ForEachChildGlyph(text, [this](const CZM_TalvoFont& font) { ReleaseUsedFont(font); });
}

void CZM_TalvoFontManager::ClearUsedFonts()
{
    // Clearing a list that is already empty is not reported as a change.
    if (!inUse_.empty())
        useCountsChanged_ = true;
    inUse_.clear();
    useCounts_.clear();
}

bool CZM_TalvoFontManager::TakeUsedFontsChanged()
{
    return std::exchange(useCountsChanged_, false);
}

std::int32_t CZM_TalvoFontManager::GetUseCount(std::string_view name) const
{
    // This map has no transparent comparison, unlike the one of resolved names, so the lookup
    // needs a real string.
    const auto count = useCounts_.find(std::string(name));
    return count == useCounts_.end() ? 0 : count->second;
}

void CZM_TalvoFontManager::BecomeCurrent(FontLoad mode)
{
    gCurrentManager = this;
    // Must come before the clear, which destroys the fonts the cached pointers refer to. Pointers
    // callers got from the list of all fonts end with it as well.
    ForgetResolvedNames();
    if (mode != FontLoad::Append)
        all_.clear();
}

// Appends in the order the names are listed, without sorting or dropping repeats. A font that
// cannot be created is logged and skipped, and the result is still true.
bool CZM_TalvoFontManager::LoadSystemFonts(FontLoad mode)
{
    BecomeCurrent(mode);
    for (const std::string& postScriptName : CZM_SystemFontFace::ListPostScriptNames()) {
        if (postScriptName.starts_with('.'))
            continue;
        auto font = std::make_unique<CZM_TalvoFont>();
        if (font->SetSystemFontFromCFString(CZM_CFString(postScriptName.c_str(), TextEncoding::Utf8))) {
            Log("Font: %s", font->GetName().GetText());
            all_.push_back(std::move(font));
        } else {
            Log("Failed to create font");
        }
    }
    return true;
}

bool CZM_TalvoFontManager::LoadFontFiles(std::span<const std::filesystem::path> paths, FontLoad mode)
{
    BecomeCurrent(mode);
    AddFontFiles(paths);
    return true;
}

bool CZM_TalvoFontManager::LoadFolderFonts(const std::filesystem::path& folder, CZM_TalvoFontContext* context,
                                           FontLoad mode)
{
    BecomeCurrent(mode);
    CZM_FilePathList items;
    // An unreadable folder also returns true; in Replace mode the list has been emptied by then.
    if (!CZM_FilePath(folder).ListFolder(items))
        return true;
    std::vector<std::filesystem::path> fontFiles;
    for (const auto& item : items) {
        // A pipe or device named like a font is passed over: reading it could wait for ever.
        if (KindOfPath(item->GetFsPath()) != CZM_PathKind::File)
            continue;
        if (HasExtension(*item, "ttf") || HasExtension(*item, "otf") || HasExtension(*item, "opf")) {
            fontFiles.push_back(item->GetFsPath());
        } else if (HasExtension(*item, "talvofont") && context != nullptr) {
            // Design fonts enter the list before the font files, so on an equal name the design
            // font is the one kept.
            if (std::unique_ptr<CZM_TalvoFont> font = context->OpenFontDesign(item->GetFsPath()))
                all_.push_back(std::move(font));
        }
    }
    // Called even when no font files were found, because it also sorts the design fonts just
    // added.
    AddFontFiles(fontFiles);
    return true;
}

void CZM_TalvoFontManager::AddFontFiles(std::span<const std::filesystem::path> paths)
{
    for (const std::filesystem::path& path : paths) {
        auto font = std::make_unique<CZM_TalvoFont>();
        if (font->SetFromFile(path))
            all_.push_back(std::move(font));
    }
    // Works on the whole list, not just the new files: when appending, fonts already there win
    // over new ones of the same name.
    if (!all_.empty()) {
        SortByName(all_);
        RemoveRepeatedNames(false);
    }
}

void CZM_TalvoFontManager::SortAndRemoveDuplicates()
{
    Log("start sort");
    ForgetResolvedNames();
    SortByName(all_);
    Log("remove");
    if (all_.size() >= 2)
        RemoveRepeatedNames(true);
    Log("done");
}

void CZM_TalvoFontManager::RemoveRepeatedNames(bool logRemovals)
{
    // After the sort, names equal but for case lie together; within such a run a font goes when
    // an earlier one of the run has exactly its name, so names differing only in case both stay.
    CZM_TalvoFontList kept;
    kept.reserve(all_.size());
    std::size_t runStart = 0;
    for (auto& font : all_) {
        // Starts a new run when the name differs by more than case from the run's first font. For
        // "Ab", "ab", "Ab", "Cd" the first three form one run, the third is dropped as a repeat of
        // the first, and "Cd" starts the next run at index 2.
        if (runStart < kept.size()
            && AsciiCaseCompare(kept[runStart]->GetName().GetText(), font->GetName().GetText()) != 0)
            runStart = kept.size();
        const bool repeated
            = std::any_of(kept.begin() + static_cast<std::ptrdiff_t>(runStart), kept.end(),
                          [&](const auto& earlier) { return earlier->GetName() == font->GetName(); });
        if (!repeated) {
            kept.push_back(std::move(font));
        } else if (logRemovals) {
            Log("Remove: %s", font->GetName().GetText());
        }
    }
    // Fonts not moved into the kept list are destroyed here.
    all_ = std::move(kept);
}

void CZM_TalvoFontManager::Log(const char* format, const char* text)
{
    if (log_ != nullptr)
        log_->Log(format, text);
}
