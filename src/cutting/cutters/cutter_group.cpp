#include "cutting/cutters/cutter_group.h"

#include "cutting/cutters/cutter.h"
#include "cutting/cutters/cutter_cut_plugin.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/cutters/legacy_cutter_kinds.h"
#include "cutting/cutters/xml_access.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/xml/xml_reader.h"

#include <algorithm>
#include <string>

namespace {

std::vector<std::unique_ptr<CZM_TalvoCutterGroup>>& Registry()
{
    static std::vector<std::unique_ptr<CZM_TalvoCutterGroup>> groups;
    return groups;
}

std::string ListKey(const char* field, int index)
{
    return "cutter" + std::to_string(index) + "_" + field;
}

}  // namespace

CZM_TalvoCutterGroup* FindCutterGroup(std::int32_t key)
{
    for (const auto& group : Registry()) {
        if (group->GetKey() == key) {
            return group.get();
        }
    }
    return nullptr;
}

CZM_TalvoCutterGroup* CreateCutterGroup(std::int32_t key)
{
    if (FindCutterGroup(key) != nullptr) {
        return nullptr;
    }
    Registry().push_back(std::make_unique<CZM_TalvoCutterGroup>(key));
    return Registry().back().get();
}

void DeleteCutterGroups()
{
    // The cutter list refers to catalogue families: let it go first.
    auto& groups = Registry();
    std::stable_partition(groups.begin(), groups.end(), [](const auto& group) {
        return group->GetKey() != CZM_TalvoCutterGroup::kCatalogue;
    });
    for (auto& group : groups) {
        group->SetCurrentCutter(nullptr);
    }
    groups.clear();
}

CZM_TalvoCutterGroup::~CZM_TalvoCutterGroup() = default;

bool CZM_TalvoCutterGroup::Clear(bool destroy)
{
    current_ = nullptr;
    cutters_.clear();
    if (destroy) {
        owned_.clear();
    }
    return true;
}

bool CZM_TalvoCutterGroup::SetCurrentCutter(CZM_TalvoCutter* cutter)
{
    if (cutter != nullptr && !Contains(cutter)) {
        return false;
    }
    current_ = cutter;
    return true;
}

CZM_TalvoCutter* CZM_TalvoCutterGroup::GetCutterAt(int index) const
{
    return index >= 0 && index < GetCount() ? cutters_[static_cast<std::size_t>(index)] : nullptr;
}

bool CZM_TalvoCutterGroup::Contains(const CZM_TalvoCutter* cutter) const
{
    return std::find(cutters_.begin(), cutters_.end(), cutter) != cutters_.end();
}

void CZM_TalvoCutterGroup::InsertSorted(CZM_TalvoCutter* cutter)
{
    if (cutter == nullptr) {
        return;
    }
    // With fewer than two members the new one goes last, unsorted; after that it goes before the
    // first member whose company name sorts after its own, ignoring case.
    if (cutters_.size() < 2) {
        cutters_.push_back(cutter);
        return;
    }
    const std::string name = cutter->GetCompanyName();
    const auto before
        = std::find_if(cutters_.begin(), cutters_.end(), [&name](const CZM_TalvoCutter* member) {
              return cutter_xml::CompareIgnoringCase(member->GetCompanyName(), name) > 0;
          });
    cutters_.insert(before, cutter);
}

void CZM_TalvoCutterGroup::InsertSorted(std::unique_ptr<CZM_TalvoCutter> cutter)
{
    CZM_TalvoCutter* member = cutter.get();
    if (member == nullptr) {
        return;
    }
    owned_.push_back(std::move(cutter));
    InsertSorted(member);
}

bool CZM_TalvoCutterGroup::AddCutter(CZM_TalvoCutter* cutter)
{
    if (cutter == nullptr || Contains(cutter)) {
        return false;
    }
    InsertSorted(cutter);
    return true;
}

bool CZM_TalvoCutterGroup::RemoveCutter(CZM_TalvoCutter* cutter, bool destroy)
{
    const auto found = std::find(cutters_.begin(), cutters_.end(), cutter);
    if (found == cutters_.end()) {
        return false;
    }
    cutters_.erase(found);
    current_ = cutters_.empty() ? nullptr : cutters_.front();
    if (destroy) {
        std::erase_if(owned_, [cutter](const auto& family) { return family.get() == cutter; });
    }
    return true;
}

CZM_TalvoCutter* CZM_TalvoCutterGroup::FindCutterByKey(std::string_view key) const
{
    for (CZM_TalvoCutter* cutter : cutters_) {
        if (cutter->GetFamilyKey() == key) {
            return cutter;
        }
    }
    return nullptr;
}

bool CZM_TalvoCutterGroup::LoadCutPlugins(const std::filesystem::path& folder)
{
    std::error_code error;
    std::vector<std::filesystem::path> descriptions;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string extension = entry.path().extension().string();
        if (cutter_xml::EqualsIgnoringCase(extension, ".xml")) {
            descriptions.push_back(entry.path());
        }
    }
    std::sort(descriptions.begin(), descriptions.end());
    for (const std::filesystem::path& path : descriptions) {
        auto family = std::make_unique<CZM_TalvoCutter_CutPlugin>();
        if (family->ReadPluginXml(path)) {
            InsertSorted(std::move(family));
        }
    }
    return true;
}

void CZM_TalvoCutterGroup::AddResellerCutters(std::string_view installBundle)
{
    if (installBundle != "vantor" && installBundle != "tessin") {
        InsertSorted(std::make_unique<CZM_TalvoCutter_Ostral>());
    }
}

bool CZM_TalvoCutterGroup::LoadPresets(const std::filesystem::path& folder)
{
    for (CZM_TalvoCutter* cutter : cutters_) {
        (void)cutter->LoadPresets(folder, true);
    }
    return true;
}

bool CZM_TalvoCutterGroup::SavePrefs(const std::filesystem::path& folder)
{
    bool saved = true;
    for (CZM_TalvoCutter* cutter : cutters_) {
        saved = cutter->SavePrefs(folder) && saved;
    }
    return saved;
}

bool CZM_TalvoCutterGroup::SaveCutterList(CZM_PreferenceStore& store) const
{
    (void)store.SetLong("total_cutters", GetCount());
    for (int i = 0; i < GetCount(); ++i) {
        std::string company;
        std::string model;
        GetLegacyCutterCompanyModel(*cutters_[static_cast<std::size_t>(i)], company, model);
        (void)store.SetString(ListKey("company", i), cutters_[static_cast<std::size_t>(i)]->GetFamilyKey());
        (void)store.SetString(ListKey("model", i), model);
    }
    if (current_ != nullptr) {
        (void)store.SetString("cutter_current", current_->GetFamilyKey());
    }
    return true;
}

bool CZM_TalvoCutterGroup::LoadCutterList(const CZM_PreferenceStore& store)
{
    const CZM_TalvoCutterGroup* catalogue = FindCutterGroup(kCatalogue);
    if (catalogue == nullptr) {
        return true;
    }
    std::int32_t count = 0;
    (void)store.GetLong("total_cutters", count);
    CZM_String company;
    for (int i = 0; i < count; ++i) {
        (void)store.GetString(ListKey("company", i), company);
        CZM_TalvoCutter* family = catalogue->FindCutterByKey(company);
        if (family != nullptr && !Contains(family)) {
            InsertSorted(family);
        }
    }
    CZM_String current;
    if (store.GetString("cutter_current", current)) {
        current_ = FindCutterByKey(current);
    }
    return true;
}

bool CZM_TalvoCutterGroup::ReadInitialCutterList(const std::filesystem::path& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    const CZM_TalvoCutterGroup* catalogue = FindCutterGroup(kCatalogue);
    CZM_XmlReader reader;
    CZM_XmlNode root;
    bool parsed = reader.LoadFile(path) && reader.GetRoot(root);
    bool listed = false;
    if (parsed) {
        parsed = cutter_xml::ForEachChild(root, [&](std::string_view name, const CZM_XmlNode& cutters) {
            if (listed || name != "cutters") {
                return;
            }
            listed = true;
            cutter_xml::ForEachChild(cutters, [&](std::string_view entryName, const CZM_XmlNode& entry) {
                CZM_XmlAttributes attributes;
                if (entryName != "cutter" || !entry.GetAttributes(attributes) || catalogue == nullptr) {
                    return;
                }
                const auto company = cutter_xml::Text(attributes, "company");
                CZM_TalvoCutter* family = company ? catalogue->FindCutterByKey(*company) : nullptr;
                if (family != nullptr) {
                    if (!Contains(family)) {
                        InsertSorted(family);
                    }
                    current_ = family;
                }
            });
        });
    }
    std::filesystem::remove(path, error);
    return parsed;
}
