/*
 * Keeps ordered lists of gradients that own their presets, and one table for the whole run in
 * which a list is found by its key. A new list is empty; AddBuiltIns, Reset and LoadFolder fill it
 * through Add, so presets stand in the order they were added. The current preset is a plain
 * pointer into the list's own storage, so code that deletes presets has to clear it as well.
 */
#include "properties/appearance/talvo_gradient_preset_list.h"

#include "foundation/strings/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000;
constexpr std::uint32_t kWhite = 0xFFFFFFFF;

std::unique_ptr<CZM_TalvoGradient> BuiltIn(std::string_view name, CZM_GradientType type)
{
    auto preset = std::make_unique<CZM_TalvoGradient>(true);
    preset->SetTwoStops(kBlack, 1.0f, kWhite, 1.0f);
    preset->SetType(type);
    preset->SetName(CZM_String(name));
    return preset;
}

// Only the last dot part counts: "sky.v2.GRAD" gives ".GRAD", which is lowered and accepted. A
// file named just ".grad" has no extension and is refused.
bool IsGradientFile(const fs::path& path)
{
    std::string extension = path.extension().string();
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return AsciiToLower(c); });
    return extension == ".grad";
}

// Holding the lists by pointer keeps the addresses handed out valid when the vector grows.
std::vector<std::unique_ptr<CZM_TalvoGradientPresetList>>& Registry()
{
    static std::vector<std::unique_ptr<CZM_TalvoGradientPresetList>> lists;
    return lists;
}

}  // namespace

void CZM_TalvoGradientPresetList::AddBuiltIns()
{
    Add(BuiltIn("BW Linear", CZM_GradientType::Linear));
    // Taken before the radial preset is added, while back() is still the linear one.
    current_ = presets_.back().get();
    Add(BuiltIn("BW Radial", CZM_GradientType::Radial));
}

void CZM_TalvoGradientPresetList::Reset()
{
    // Cleared first so it never points at a deleted gradient; pointers got from GetAt earlier are
    // dead after this call.
    current_ = nullptr;
    presets_.clear();
    AddBuiltIns();
}

void CZM_TalvoGradientPresetList::Add(std::unique_ptr<CZM_TalvoGradient> preset)
{
    if (preset) {
        presets_.push_back(std::move(preset));
    }
}

bool CZM_TalvoGradientPresetList::RemoveById(int serial)
{
    const auto found
        = std::ranges::find_if(presets_, [serial](const auto& p) { return p->GetSerial() == serial; });
    if (found == presets_.end()) {
        return false;
    }
    // Compared before erase, which deletes the gradient. Later presets then move down one index.
    if (current_ == found->get()) {
        current_ = nullptr;
    }
    presets_.erase(found);
    return true;
}

CZM_TalvoGradient* CZM_TalvoGradientPresetList::GetAt(int index) const
{
    if (index < 0 || index >= GetCount()) {
        return nullptr;
    }
    return presets_[std::size_t(index)].get();
}

bool CZM_TalvoGradientPresetList::IsNameFree(std::string_view name) const
{
    // A view need not end in a null character, so c_str() is taken from a copy.
    const std::string wanted(name);
    return std::ranges::none_of(presets_, [&](const auto& preset) {
        return !preset->IsBuiltIn() && AsciiCaseCompare(preset->GetName().GetText(), wanted.c_str()) == 0;
    });
}

int CZM_TalvoGradientPresetList::LoadFolder(const fs::path& folder)
{
    // With an error code, a folder that cannot be opened gives an empty loop and the result 0
    // instead of an exception.
    std::error_code error;
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        std::error_code kindError;
        if (entry.is_regular_file(kindError) && IsGradientFile(entry.path())) {
            files.push_back(entry.path());
        }
    }
    // Directory order is unspecified; sorting keeps the list the same from run to run.
    std::ranges::sort(files);
    int added = 0;
    for (const fs::path& file : files) {
        auto preset = std::make_unique<CZM_TalvoGradient>(false);
        if (preset->LoadFile(file)) {
            Add(std::move(preset));
            ++added;
        }
    }
    return added;
}

fs::path CZM_TalvoGradientPresetList::PresetFile(const fs::path& folder, std::string_view name)
{
    // The whole name and ".grad": "my.blue" and "my.red" are two files, not one "my.grad".
    return folder / (std::string(name) + ".grad");
}

bool CZM_TalvoGradientPresetList::IsFileSafeName(std::string_view name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    // The cast matters: iscntrl is undefined for negative values, which a plain char can hold for
    // non-ASCII bytes.
    return std::ranges::none_of(
        name, [](char c) { return c == '/' || c == '\\' || std::iscntrl((unsigned char)c); });
}

CZM_TalvoGradientPresetList* CreateGradientPresetList(std::int32_t key)
{
    if (FindGradientPresetList(key) != nullptr) {
        return nullptr;
    }
    Registry().push_back(std::make_unique<CZM_TalvoGradientPresetList>(key));
    return Registry().back().get();
}

CZM_TalvoGradientPresetList* FindGradientPresetList(std::int32_t key)
{
    for (const auto& list : Registry()) {
        if (list->GetKey() == key) {
            return list.get();
        }
    }
    return nullptr;
}
