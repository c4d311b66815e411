#include "cutting/cutters/blade_preset_manager.h"

#include "cutting/cutters/xml_access.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>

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

bool CZM_TalvoBladePreset::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes)) {
        return false;
    }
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
    writer.WriteText("<preset name=\"").WriteEscaped(name, false).WriteText("\"");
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
    CZM_TalvoBladePreset* added = preset.get();
    builtIn_.push_back(std::move(preset));
    if (makeCurrent) {
        current_ = added;
    }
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
    const auto before = std::find_if(user_.begin(), user_.end(), [&](const auto& listed) {
        return cutter_xml::CompareIgnoringCase(listed->name, preset->name) < 0;
    });
    user_.insert(before, std::move(preset));
    return true;
}

void CZM_TalvoBladePresetManager::Clear()
{
    builtIn_.clear();
    user_.clear();
    current_ = &customCut_;
    defaultCut_ = nullptr;
    defaultDraw_ = nullptr;
}

bool CZM_TalvoBladePresetManager::ReadXml(const std::filesystem::path& path, bool clearFirst)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    if (clearFirst) {
        Clear();
    }
    return cutter_xml::ReadPresetStore(path, "blade_presets", name_, [&](const CZM_XmlNode& element) {
        auto preset = std::make_unique<CZM_TalvoBladePreset>();
        if (preset->ReadXml(element)) {
            AddUserPreset(std::move(preset));
        }
    });
}

bool CZM_TalvoBladePresetManager::WriteXml(const std::filesystem::path& path, bool force) const
{
    if (!force && !modified_) {
        return true;
    }
    CZM_XmlWriter writer;
    if (!writer.Open(path, CZM_XmlWriterOptions {}, true)) {
        return false;
    }
    writer.WriteText("<blade_presets name=\"").WriteEscaped(name_, false).WriteText("\" >\n");
    for (const auto& preset : user_) {
        preset->WriteXml(writer);
    }
    writer.WriteText("</blade_presets>");
    return writer.Close();
}

int CZM_TalvoBladePresetManager::IndexOf(const CZM_TalvoBladePreset* preset) const
{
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
        current_ = defaultDraw_ != nullptr ? defaultDraw_ : &customDraw_;
    } else {
        current_ = &customCut_;
    }
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetDefaultCutPreset()
{
    return defaultCut_ != nullptr ? defaultCut_ : &customCut_;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::GetDefaultDrawPreset()
{
    return defaultDraw_ != nullptr ? defaultDraw_ : &customDraw_;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindByName(std::string_view name)
{
    for (const auto& preset : builtIn_) {
        if (preset->name == name) {
            return preset.get();
        }
    }
    if (customCut_.name == name) {
        return &customCut_;
    }
    if (customDraw_.name == name) {
        return &customDraw_;
    }
    return nullptr;
}

CZM_TalvoBladePreset* CZM_TalvoBladePresetManager::FindUserByName(std::string_view name)
{
    for (const auto& preset : user_) {
        if (cutter_xml::EqualsIgnoringCase(preset->name, name)) {
            return preset.get();
        }
    }
    return nullptr;
}
