#include "cutting/cutters/cut_material_preset_manager.h"

#include "cutting/cutters/xml_access.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>

namespace {

struct IntField {
    std::string_view key;
    std::uint32_t bit;
    std::int32_t CZM_TalvoCutMaterialPreset::*field;
};

using P = CZM_TalvoCutMaterialPreset;

// In file order around `type`, `h` and `abt`.
constexpr IntField kLeadingFields[]
    = {{"speed", P::kSpeed, &P::speed}, {"pressure", P::kPressure, &P::pressure}};
constexpr IntField kMiddleFields[] = {
    {"bo", P::kOffset, &P::offset},   {"boi", P::kOffsetIndex, &P::offsetIndex},
    {"ov", P::kOvercut, &P::overcut}, {"ovi", P::kOvercutIndex, &P::overcutIndex},
    {"qi", P::kQuality, &P::quality}, {"mc", P::kPasses, &P::passes},
};
constexpr IntField kTrailingFields[] = {
    {"szd", P::kStartDepth, &P::startDepth}, {"ezd", P::kEndDepth, &P::endDepth},
    {"msp", P::kMoveSpeed, &P::moveSpeed},   {"plsp", P::kPlungeSpeed, &P::plungeSpeed},
    {"lfsp", P::kLiftSpeed, &P::liftSpeed},
};

}  // namespace

bool CZM_TalvoCutMaterialPreset::ReadXml(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    if (!element.GetAttributes(attributes)) {
        return false;
    }
    if (auto text = cutter_xml::Text(attributes, "name")) {
        name = std::move(*text);
    }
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
    writer.WriteText("<preset name=\"").WriteEscaped(name, false).WriteText("\"");
    writeAll(kLeadingFields);
    writer.WriteText(" type=\"").WriteText(kind == PresetKind::Draw ? "draw" : "cut").WriteText("\"");
    if (Has(kHolder)) {
        writer.WriteText(" h=\"").WriteEscaped(holder, false).WriteText("\"");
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
    custom_.name = "< Custom >";
}

bool CZM_TalvoCutMaterialPresetManager::AddPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset)
{
    if (!preset) {
        return false;
    }
    preset->builtIn = true;
    builtIn_.push_back(std::move(preset));
    Refresh();
    return true;
}

bool CZM_TalvoCutMaterialPresetManager::AddUserPreset(std::unique_ptr<CZM_TalvoCutMaterialPreset> preset)
{
    if (!preset) {
        return false;
    }
    preset->builtIn = false;
    const auto before = std::find_if(user_.begin(), user_.end(), [&](const auto& listed) {
        return cutter_xml::CompareIgnoringCase(listed->name, preset->name) < 0;
    });
    user_.insert(before, std::move(preset));
    Refresh();
    return true;
}

void CZM_TalvoCutMaterialPresetManager::Clear()
{
    builtIn_.clear();
    user_.clear();
    listedBuiltIn_.clear();
    listedUser_.clear();
    current_ = &custom_;
}

void CZM_TalvoCutMaterialPresetManager::SetMode(Mode mode)
{
    mode_ = mode;
    if (mode_ != Mode::All) {
        custom_.kind = mode_ == Mode::Draw ? PresetKind::Draw : PresetKind::Cut;
    }
    Refresh();
    if (!IsListed(current_)) {
        current_ = &custom_;
    }
}

void CZM_TalvoCutMaterialPresetManager::Refresh()
{
    const auto keep = [this](const CZM_TalvoCutMaterialPreset& preset) {
        return mode_ == Mode::All || (mode_ == Mode::Draw) == (preset.kind == PresetKind::Draw);
    };
    listedBuiltIn_.clear();
    listedUser_.clear();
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
    return preset == &custom_
        || std::find(listedBuiltIn_.begin(), listedBuiltIn_.end(), preset) != listedBuiltIn_.end()
        || std::find(listedUser_.begin(), listedUser_.end(), preset) != listedUser_.end();
}

void CZM_TalvoCutMaterialPresetManager::SetCurrentPreset(const CZM_TalvoCutMaterialPreset* preset)
{
    current_ = IsListed(preset) ? const_cast<CZM_TalvoCutMaterialPreset*>(preset) : &custom_;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindBuiltInByName(std::string_view name)
{
    for (CZM_TalvoCutMaterialPreset* preset : listedBuiltIn_) {
        if (preset->name == name) {
            return preset;
        }
    }
    return custom_.name == name ? &custom_ : nullptr;
}

CZM_TalvoCutMaterialPreset* CZM_TalvoCutMaterialPresetManager::FindUserByName(std::string_view name)
{
    for (CZM_TalvoCutMaterialPreset* preset : listedUser_) {
        if (cutter_xml::EqualsIgnoringCase(preset->name, name)) {
            return preset;
        }
    }
    return nullptr;
}

bool CZM_TalvoCutMaterialPresetManager::ReadXml(const std::filesystem::path& path, bool clearFirst)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        return false;
    }
    if (clearFirst) {
        Clear();
    }
    return cutter_xml::ReadPresetStore(path, "cut_material_presets", name_, [&](const CZM_XmlNode& element) {
        auto preset = std::make_unique<CZM_TalvoCutMaterialPreset>();
        if (preset->ReadXml(element)) {
            AddUserPreset(std::move(preset));
        }
    });
}

bool CZM_TalvoCutMaterialPresetManager::WriteXml(const std::filesystem::path& path, bool force) const
{
    if (!force && !modified_) {
        return true;
    }
    CZM_XmlWriter writer;
    if (!writer.Open(path, CZM_XmlWriterOptions {}, true)) {
        return false;
    }
    writer.WriteText("<cut_material_presets name=\"").WriteEscaped(name_, false).WriteText("\" >\n");
    for (const auto& preset : user_) {
        preset->WriteXml(writer);
    }
    writer.WriteText("</cut_material_presets>");
    return writer.Close();
}
