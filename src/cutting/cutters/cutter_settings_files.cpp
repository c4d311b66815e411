// The file forms of the cutter settings: the `model` element of the family's settings file, the
// short element of a cutter description, and the older per-model preference keys.
#include "cutting/cutters/cutter_settings.h"

#include "cutting/cutters/port_slots.h"
#include "cutting/cutters/xml_access.h"
#include "cutting/layout/reg_marks.h"
#include "foundation/preferences/preference_store.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::string_view kCutModeWords[] = {"wysiwyg", "origin", "center"};
constexpr std::string_view kAfterCutWords[] = {"rewind", "advance", "nothing"};
constexpr std::string_view kLanguageWords[] = {"custom", "hpgl", "dmpl", "gpgl"};
constexpr std::string_view kCommSpeedXmlWords[] = {"s", "m", "f"};
constexpr std::string_view kCommSpeedPrefWords[] = {"slow", "medium", "fast"};
constexpr std::string_view kCurveWords[] = {"low", "normal", "high"};
constexpr std::string_view kHolderWords[] = {"b", "p", "a"};
// Registration-mark layouts by number.
constexpr std::string_view kRegMarkLayoutWords[]
    = {"2", "3t", "3b", "4", "1tl", "1tr", "1bl", "1br", "paper"};
// By connection kind; AirPrint has no word in either form.
constexpr std::string_view kLastXmlWords[]
    = {"usb", "serial", "bluetooth", "parallel", "printer", "local_network", "", "tcpip", "bluetoothle"};

/// The word of an enumerated value, empty for a value without one.
template <std::size_t N, typename Enum>
std::string_view WordOf(const std::string_view (&words)[N], Enum value)
{
    const auto i = static_cast<std::int64_t>(value);
    return i >= 0 && i < static_cast<std::int64_t>(N) ? words[i] : std::string_view {};
}

template <std::size_t N, typename Enum>
void ReadWord(const CZM_XmlAttributes& attributes, std::string_view key, const std::string_view (&words)[N],
              Enum& field)
{
    if (auto text = cutter_xml::Text(attributes, key)) {
        if (auto index = cutter_xml::WordIndex(words, *text)) {
            field = static_cast<Enum>(*index);
        }
    }
}

/// One attribute: a blank, the name, =", the value and ".
class AttributeWriter {
public:
    explicit AttributeWriter(CZM_XmlWriter& writer)
        : writer_(writer)
    { }
    AttributeWriter& Int(std::string_view name, std::int64_t value)
    {
        Open(name).WriteLongLong(value).WriteText("\"");
        return *this;
    }
    AttributeWriter& Double(std::string_view name, double value)
    {
        Open(name).WriteDouble(value).WriteText("\"");
        return *this;
    }
    AttributeWriter& Bool(std::string_view name, bool value)
    {
        Open(name).WriteBool(value).WriteText("\"");
        return *this;
    }
    AttributeWriter& Word(std::string_view name, std::string_view word)
    {
        Open(name).WriteText(word).WriteText("\"");
        return *this;
    }
    AttributeWriter& Text(std::string_view name, std::string_view text)
    {
        Open(name).WriteEscaped(text, true).WriteText("\"");
        return *this;
    }

private:
    CZM_XmlWriter& Open(std::string_view name)
    {
        return writer_.WriteText(" ").WriteText(name).WriteText("=\"");
    }
    CZM_XmlWriter& writer_;
};

std::string Key(std::string_view prefix, std::string_view suffix)
{
    std::string key(prefix);
    key.append(suffix);
    return key;
}

bool ReadPrefWordIndex(const CZM_PreferenceStore& store, const std::string& key,
                       std::span<const std::string_view> words, int& index)
{
    CZM_String text;
    if (!store.GetString(key, text)) {
        return false;
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!words[i].empty() && words[i] == std::string_view(text)) {
            index = static_cast<int>(i);
            return true;
        }
    }
    return false;
}

template <typename Enum, std::size_t N>
void ReadPrefWord(const CZM_PreferenceStore& store, const std::string& key,
                  const std::string_view (&words)[N], Enum& field)
{
    int index = 0;
    if (ReadPrefWordIndex(store, key, words, index)) {
        field = static_cast<Enum>(index);
    }
}

}  // namespace

bool CZM_TalvoCutterSettings::WriteXmlModel(CZM_XmlWriter& writer) const
{
    writer.WriteText("<model n=\"").WriteEscaped(modelName_, true).WriteText("\" >\n");
    writer.WriteText("<settings");
    AttributeWriter(writer)
        .Int("uix", resolutionX)
        .Int("uiy", resolutionY)
        .Int("lx", laserOffsetX)
        .Int("ly", laserOffsetY)
        .Int("cbw", bladeWidthCompensation)
        .Int("cma", compensationMinAngle)
        .Int("box", originOffsetX)
        .Int("boy", originOffsetY)
        .Int("rtox", rtoolOffsetX)
        .Int("rtoy", rtoolOffsetY)
        .Int("tlsh", toolSurfaceHeight)
        .Bool("use_softsp", softwareSpeedForce)
        .Word("cutmode", WordOf(kCutModeWords, cutMode))
        .Word("aftercut", WordOf(kAfterCutWords, afterCut))
        .Double("aftercut_adv", advanceDistance)
        .Bool("cut_sel", cutSelectionOnly)
        .Bool("cut_mh", mirrorHorizontally)
        .Bool("cut_mv", mirrorVertically);
    if (!WriteXmlSettingsExtra(writer)) {
        return false;
    }
    writer.WriteText(">\n");
    if (!WriteXmlTool(writer) || !WriteXmlRegMarks(writer) || !WriteXmlConnection(writer)) {
        return false;
    }
    writer.WriteText("</settings>\n</model>\n");
    return true;
}

bool CZM_TalvoCutterSettings::WriteXmlTool(CZM_XmlWriter& writer) const
{
    for (int i = 0; i < toolCount_; ++i) {
        const CZM_TalvoCutterSettingsToolData& tool = GetToolData(i);
        writer.WriteText("<tool");
        AttributeWriter attributes(writer);
        attributes.Int("i", i)
            .Word("holder", WordOf(kHolderWords, tool.holder))
            .Double("bl_off", tool.bladeOffset)
            .Int("bl_offi", tool.offsetIndex)
            .Double("bl_ov", tool.overcut)
            .Int("bl_ovi", tool.overcutIndex)
            .Int("qi", tool.quality)
            .Bool("force_cd", tool.forceCutDraw)
            .Bool("bp_prompt", tool.promptBladeOrPen)
            .Int("spc", tool.speed)
            .Int("spu", tool.moveSpeed)
            .Int("prs", tool.pressure)
            .Int("multic", tool.passes)
            .Int("zdepth0", tool.startDepth)
            .Int("zdepth1", tool.endDepth)
            .Int("sp_plunge", tool.plungeSpeed)
            .Int("sp_lift", tool.liftSpeed);
        if (const CZM_TalvoCutMaterialPreset* material = tool.GetMaterialPreset()) {
            attributes.Text("preset_m", material->name).Bool("preset_m_lk", material->builtIn);
        }
        if (const CZM_TalvoBladePreset* blade = tool.GetBladePreset()) {
            attributes.Text("preset_h", blade->name).Bool("preset_h_lk", blade->builtIn);
        }
        writer.WriteText(" />");
    }
    return true;
}

bool CZM_TalvoCutterSettings::WriteXmlRegMarks(CZM_XmlWriter& writer) const
{
    const CZM_TalvoRegMarksBase* marks = GetRegMarks();
    if (marks == nullptr) {
        return true;
    }
    writer.WriteText("<regmarks");
    AttributeWriter(writer)
        .Word("t", WordOf(kRegMarkLayoutWords, marks->GetLayout()))
        .Double("thick", marks->GetMarkThickness())
        .Double("size", marks->GetMarkSize())
        .Double("margin", marks->GetMarkOffset());
    writer.WriteText(" />\n");
    return true;
}

bool CZM_TalvoCutterSettings::ReadXmlRegMarks(const CZM_XmlNode& regmarks)
{
    CZM_TalvoRegMarksBase* marks = GetRegMarks();
    if (marks == nullptr) {
        return true;
    }
    CZM_XmlAttributes attributes;
    if (!regmarks.GetAttributes(attributes)) {
        return false;
    }
    if (auto text = cutter_xml::Text(attributes, "t")) {
        if (auto index = cutter_xml::WordIndex(kRegMarkLayoutWords, *text)) {
            marks->SetLayout(static_cast<int>(*index));
        }
    }
    // The setters keep a value outside its range from reaching the marks.
    if (double value = 0.0; cutter_xml::ReadDouble(attributes, "thick", value)) {
        (void)marks->SetMarkThickness(value);
    }
    if (double value = 0.0; cutter_xml::ReadDouble(attributes, "size", value)) {
        (void)marks->SetMarkSize(value);
    }
    if (double value = 0.0; cutter_xml::ReadDouble(attributes, "margin", value)) {
        (void)marks->SetMarkOffset(value);
    }
    return true;
}

bool CZM_TalvoCutterSettings::WriteXmlConnection(CZM_XmlWriter& writer) const
{
    writer.WriteText("<connection");
    AttributeWriter(writer)
        .Int("baud", serial.lineSpeed)
        .Word("last", WordOf(kLastXmlWords, lastConnection))
        .Word("cmd_lang", WordOf(kLanguageWords, commandLanguage))
        .Word("comm_sp", WordOf(kCommSpeedXmlWords, commSpeed))
        .Int("p2c_regmark", printAndCutMarks)
        .Int("score_pr", scoringPressure)
        .Bool("use_move_sp", useMoveSpeed)
        .Int("move_spv", moveSpeed)
        .Bool("use_simple_sp", simpleSpeedForce)
        .Int("jog_n", jogStepNormal)
        .Int("jog_f", jogStepFast);
    writer.WriteText(" >\n");
    for (std::size_t i = 0; i < kPortSlots.size(); ++i) {
        const CZM_TalvoPortSlot& slot = kPortSlots[i];
        if ((connectionMask & slot.maskBit) == 0) {
            continue;
        }
        writer.WriteText("<").WriteText(slot.element).WriteText(">");
        ports[i].WriteXml(writer);
        writer.WriteText("</").WriteText(slot.element).WriteText(">");
    }
    writer.WriteText("</connection>\n");
    return true;
}

bool CZM_TalvoCutterSettings::WriteXmlExtra(CZM_XmlWriter& writer) const
{
    writer.WriteText("<settings");
    AttributeWriter(writer).Int("multicut", GetToolData(0).passes).Bool("software_sp", softwareSpeedForce);
    writer.WriteText(" />\n");
    return true;
}

bool CZM_TalvoCutterSettings::ReadXml(const CZM_XmlNode& model)
{
    return cutter_xml::ForEachChild(model, [this](std::string_view name, const CZM_XmlNode& child) {
        if (name == "settings") {
            (void)ReadXmlSettings(child);
        }
    });
}

bool CZM_TalvoCutterSettings::ReadXmlSettings(const CZM_XmlNode& settings)
{
    CZM_XmlAttributes attributes;
    if (!settings.GetAttributes(attributes)) {
        return false;
    }
    // Every conversion divides by the resolution: a value that is not positive is refused.
    for (auto [key, field] : {std::pair {"uix", &resolutionX}, std::pair {"uiy", &resolutionY}}) {
        std::int32_t value = 0;
        if (cutter_xml::ReadInt(attributes, key, value) && value > 0) {
            *field = value;
        }
    }
    cutter_xml::ReadInt(attributes, "lx", laserOffsetX);
    cutter_xml::ReadInt(attributes, "ly", laserOffsetY);
    cutter_xml::ReadInt(attributes, "cbw", bladeWidthCompensation);
    cutter_xml::ReadInt(attributes, "cma", compensationMinAngle);
    cutter_xml::ReadInt(attributes, "box", originOffsetX);
    cutter_xml::ReadInt(attributes, "boy", originOffsetY);
    cutter_xml::ReadInt(attributes, "rtox", rtoolOffsetX);
    cutter_xml::ReadInt(attributes, "rtoy", rtoolOffsetY);
    cutter_xml::ReadInt(attributes, "tlsh", toolSurfaceHeight);
    cutter_xml::ReadBool(attributes, "use_softsp", softwareSpeedForce);
    ReadWord(attributes, "cutmode", kCutModeWords, cutMode);
    ReadWord(attributes, "aftercut", kAfterCutWords, afterCut);
    cutter_xml::ReadDouble(attributes, "aftercut_adv", advanceDistance);
    cutter_xml::ReadBool(attributes, "cut_sel", cutSelectionOnly);
    cutter_xml::ReadBool(attributes, "cut_mh", mirrorHorizontally);
    cutter_xml::ReadBool(attributes, "cut_mv", mirrorVertically);
    (void)ReadXmlSettingsExtra(settings, attributes);
    return cutter_xml::ForEachChild(settings, [this](std::string_view name, const CZM_XmlNode& child) {
        if (name == "tool") {
            (void)ReadXmlTool(child);
        } else if (name == "regmarks") {
            (void)ReadXmlRegMarks(child);
        } else if (name == "connection") {
            (void)ReadXmlConnection(child);
        }
    });
}

bool CZM_TalvoCutterSettings::ReadXmlTool(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    std::int32_t index = 0;
    if (!element.GetAttributes(attributes) || !cutter_xml::ReadInt(attributes, "i", index)) {
        return false;
    }
    CZM_TalvoCutterSettingsToolData& tool = GetToolData(index);
    ReadWord(attributes, "holder", kHolderWords, tool.holder);
    cutter_xml::ReadDouble(attributes, "bl_off", tool.bladeOffset);
    cutter_xml::ReadInt(attributes, "bl_offi", tool.offsetIndex);
    cutter_xml::ReadDouble(attributes, "bl_ov", tool.overcut);
    cutter_xml::ReadInt(attributes, "bl_ovi", tool.overcutIndex);
    cutter_xml::ReadInt(attributes, "qi", tool.quality);
    cutter_xml::ReadBool(attributes, "force_cd", tool.forceCutDraw);
    cutter_xml::ReadBool(attributes, "bp_prompt", tool.promptBladeOrPen);
    cutter_xml::ReadInt(attributes, "spc", tool.speed);
    cutter_xml::ReadInt(attributes, "spu", tool.moveSpeed);
    cutter_xml::ReadInt(attributes, "prs", tool.pressure);
    if (std::int32_t passes = 0; cutter_xml::ReadInt(attributes, "multic", passes) && passes > 0) {
        tool.passes = passes;  // a job of no passes would cut nothing and report success
    }
    cutter_xml::ReadInt(attributes, "zdepth0", tool.startDepth);
    cutter_xml::ReadInt(attributes, "zdepth1", tool.endDepth);
    cutter_xml::ReadInt(attributes, "sp_plunge", tool.plungeSpeed);
    cutter_xml::ReadInt(attributes, "sp_lift", tool.liftSpeed);

    const auto name = cutter_xml::Text(attributes, "preset_m");
    bool builtIn = false;
    if (name && cutter_xml::ReadBool(attributes, "preset_m_lk", builtIn)) {
        CZM_TalvoCutMaterialPresetManager& store = GetMaterialPresetManager();
        store.SetCurrentPreset(builtIn ? store.FindBuiltInByName(*name) : store.FindUserByName(*name));
        tool.SetMaterialPreset(store.GetCurrentPreset());
    }
    const auto holder = cutter_xml::Text(attributes, "preset_h");
    if (holder && cutter_xml::ReadBool(attributes, "preset_h_lk", builtIn)) {
        CZM_TalvoBladePresetManager& store = GetBladePresetManager();
        CZM_TalvoBladePreset* found = builtIn ? store.FindByName(*holder) : store.FindUserByName(*holder);
        if (found != nullptr) {
            store.SetCurrentPreset(found);
        } else {
            store.SetCurrentPresetByIndex(store.GetBuiltInCount());
        }
        tool.SetBladePreset(store.GetCurrentPreset());
    }
    return true;
}

bool CZM_TalvoCutterSettings::ReadXmlConnection(const CZM_XmlNode& connection)
{
    CZM_XmlAttributes attributes;
    if (!connection.GetAttributes(attributes)) {
        return false;
    }
    cutter_xml::ReadUInt(attributes, "baud", serial.lineSpeed);
    ReadWord(attributes, "last", kLastXmlWords, lastConnection);
    ReadWord(attributes, "cmd_lang", kLanguageWords, commandLanguage);
    ReadWord(attributes, "comm_sp", kCommSpeedXmlWords, commSpeed);
    cutter_xml::ReadInt(attributes, "p2c_regmark", printAndCutMarks);
    cutter_xml::ReadInt(attributes, "score_pr", scoringPressure);
    cutter_xml::ReadBool(attributes, "use_move_sp", useMoveSpeed);
    cutter_xml::ReadInt(attributes, "move_spv", moveSpeed);
    cutter_xml::ReadBool(attributes, "use_simple_sp", simpleSpeedForce);
    cutter_xml::ReadInt(attributes, "jog_n", jogStepNormal);
    cutter_xml::ReadInt(attributes, "jog_f", jogStepFast);
    return cutter_xml::ForEachChild(connection, [this](std::string_view name, const CZM_XmlNode& child) {
        for (std::size_t i = 0; i < kPortSlots.size(); ++i) {
            if (kPortSlots[i].element == name) {
                (void)ReadXmlDevicePort(ports[i], child);
            }
        }
    });
}

bool CZM_TalvoCutterSettings::ReadXmlDevicePort(CZM_TalvoDevicePort& port, const CZM_XmlNode& kindElement)
{
    return cutter_xml::ForEachChild(kindElement, [&port](std::string_view name, const CZM_XmlNode& child) {
        if (name == "devport") {
            port.ReadXml(child);
        }
    });
}

bool CZM_TalvoCutterSettings::LoadLegacyPrefs(const CZM_PreferenceStore& store, std::string_view prefix)
{
    const auto key = [prefix](std::string_view suffix) { return Key(prefix, suffix); };
    const auto readInt
        = [&](std::string_view suffix, std::int32_t& field) { (void)store.GetLong(key(suffix), field); };
    const auto readBool
        = [&](std::string_view suffix, bool& field) { (void)store.GetBool(key(suffix), field); };
    for (auto [suffix, field] :
         {std::pair {"_units_inchx", &resolutionX}, std::pair {"_units_inchy", &resolutionY}}) {
        std::int32_t value = 0;
        if (store.GetLong(key(suffix), value) && value > 0) {
            *field = value;
        }
    }
    readInt("_laser_offsetx", laserOffsetX);
    readInt("_laser_offsety", laserOffsetY);
    readInt("_compensation_bladewidth", bladeWidthCompensation);
    bladeWidthCompensation = std::clamp(bladeWidthCompensation, 0, 40);
    readInt("_compensation_minangle", compensationMinAngle);
    readInt("_origin_offset_x", originOffsetX);
    readInt("_origin_offset_y", originOffsetY);
    originOffsetX = std::clamp(originOffsetX, -5000, 5000);
    originOffsetY = std::clamp(originOffsetY, -5000, 5000);
    readInt("_rtool_offsetx", rtoolOffsetX);
    readInt("_rtool_offsety", rtoolOffsetY);
    readInt("_tool_surfaceh", toolSurfaceHeight);
    LoadLegacyExtraPrefs(store, prefix);

    CZM_TalvoCutterSettingsToolData& tool = GetToolData(0);
    for (auto [suffix, field] :
         {std::pair {"_fblade_offset", &tool.bladeOffset}, std::pair {"_fblade_overcut", &tool.overcut}}) {
        std::int32_t value = 0;
        if (store.GetLong(key(suffix), value)) {
            *field = value < 0 || value > 10000 ? 0.0 : value;
        }
    }
    readInt("_blade_offset_index", tool.offsetIndex);
    readInt("_blade_overcut_index", tool.overcutIndex);
    readInt("_quality_index", tool.quality);
    readBool("_use_software_speedforce", softwareSpeedForce);
    ReadPrefWord(store, key("_cutmode"), kCutModeWords, cutMode);
    ReadPrefWord(store, key("_aftercut"), kAfterCutWords, afterCut);
    (void)store.GetDouble(key("_aftercut_advance"), advanceDistance);
    readBool("_cut_selection", cutSelectionOnly);
    readBool("_cut_mirrorh", mirrorHorizontally);
    readBool("_cut_mirrorv", mirrorVertically);
    if (std::int32_t baud = 0; store.GetLong(key("_comm_baudrate"), baud)) {
        serial.lineSpeed = static_cast<std::uint32_t>(baud);
    }
    for (std::size_t i = 0; i < kPortSlots.size(); ++i) {
        if (connectionMask & kPortSlots[i].maskBit) {
            ports[i].LoadLegacyPrefs(store, prefix);
        }
    }
    ReadPrefWord(store, key("_last_connection_type"), kLastXmlWords, lastConnection);
    ReadPrefWord(store, key("_command_lang"), kLanguageWords, commandLanguage);
    if (!store.GetLong(key("_p2c_regmarks"), printAndCutMarks)) {
        printAndCutMarks = 0;
    }
    readInt("_scoring_pressurev", scoringPressure);
    readInt("_preview_speedv", previewSpeed);
    readBool("_use_move_speed", useMoveSpeed);
    readInt("_move_speedv", moveSpeed);
    readBool("_use_simple_speed_force", simpleSpeedForce);
    ReadPrefWord(store, key("_curve_resolution"), kCurveWords, curveResolution);
    ReadPrefWord(store, key("_comm_speed"), kCommSpeedPrefWords, commSpeed);
    readInt("_jog_normal", jogStepNormal);
    readInt("_jog_fast", jogStepFast);
    return true;
}

void CZM_TalvoCutterSettings::SaveLegacyToolKeys(CZM_PreferenceStore& store, std::string_view prefix) const
{
    const auto key = [prefix](std::string_view suffix) { return Key(prefix, suffix); };
    const CZM_TalvoCutterSettingsToolData& tool = GetToolData(0);
    if (const CZM_TalvoCutMaterialPreset* material = tool.GetMaterialPreset()) {
        (void)store.SetString(key("_material_preset"), material->name);
        (void)store.SetBool(key("_material_preset_std"), material->builtIn);
        (void)store.SetString(key("_material_preset_t"), material->kind == PresetKind::Draw ? "d" : "c");
    }
    (void)store.SetLong(key("_material_preset_sp"), tool.speed);
    (void)store.SetLong(key("_material_preset_pr"), tool.pressure);
    (void)store.SetLong(key("_fblade_offset"), static_cast<std::int32_t>(std::trunc(tool.bladeOffset + 0.5)));
    (void)store.SetLong(key("_fblade_overcut"), static_cast<std::int32_t>(std::trunc(tool.overcut + 0.5)));
    (void)store.SetLong(key("_blade_offset_index"), tool.offsetIndex);
    (void)store.SetLong(key("_blade_overcut_index"), tool.overcutIndex);
    (void)store.SetLong(key("_quality_index"), tool.quality);
    (void)store.SetString(key("_holder_type"), WordOf(kHolderWords, tool.holder));
    (void)store.SetBool(key("_force_cutdraw"), tool.forceCutDraw);
    if (const CZM_TalvoBladePreset* blade = tool.GetBladePreset()) {
        (void)store.SetString(key("_holder_preset"), blade->name);
        (void)store.SetBool(key("_holder_preset_std"), blade->builtIn);
    }
}

bool CZM_TalvoCutterSettings::SaveLegacyPrefs(CZM_PreferenceStore& store, std::string_view prefix) const
{
    const auto key = [prefix](std::string_view suffix) { return Key(prefix, suffix); };
    const auto setInt
        = [&](std::string_view suffix, std::int32_t value) { (void)store.SetLong(key(suffix), value); };
    const auto setBool
        = [&](std::string_view suffix, bool value) { (void)store.SetBool(key(suffix), value); };
    const auto setWord = [&](std::string_view suffix, std::string_view word) {
        if (!word.empty()) {
            (void)store.SetString(key(suffix), word);
        }
    };
    setInt("_units_inchx", resolutionX);
    setInt("_units_inchy", resolutionY);
    setInt("_laser_offsetx", laserOffsetX);
    setInt("_laser_offsety", laserOffsetY);
    setInt("_compensation_bladewidth", bladeWidthCompensation);
    setInt("_compensation_minangle", compensationMinAngle);
    setInt("_origin_offset_x", originOffsetX);
    setInt("_origin_offset_y", originOffsetY);
    setInt("_rtool_offsetx", rtoolOffsetX);
    setInt("_rtool_offsety", rtoolOffsetY);
    setInt("_tool_surfaceh", toolSurfaceHeight);
    SaveLegacyToolKeys(store, prefix);
    setBool("_use_software_speedforce", softwareSpeedForce);
    setWord("_cutmode", WordOf(kCutModeWords, cutMode));
    setWord("_aftercut", WordOf(kAfterCutWords, afterCut));
    (void)store.SetDouble(key("_aftercut_advance"), advanceDistance);
    setBool("_cut_selection", cutSelectionOnly);
    setBool("_cut_mirrorh", mirrorHorizontally);
    setBool("_cut_mirrorv", mirrorVertically);
    setInt("_comm_baudrate", static_cast<std::int32_t>(serial.lineSpeed));
    for (std::size_t i = 0; i < kPortSlots.size(); ++i) {
        if (connectionMask & kPortSlots[i].maskBit) {
            ports[i].SaveLegacyPrefs(store, prefix);
        }
    }
    setWord("_last_connection_type", WordOf(kLastXmlWords, lastConnection));
    setWord("_command_lang", WordOf(kLanguageWords, commandLanguage));
    setInt("_p2c_regmarks", printAndCutMarks);
    setInt("_scoring_pressurev", scoringPressure);
    setInt("_preview_speedv", previewSpeed);
    setBool("_use_move_speed", useMoveSpeed);
    setInt("_move_speedv", moveSpeed);
    setBool("_use_simple_speed_force", simpleSpeedForce);
    setWord("_origin_curve_resolution", WordOf(kCurveWords, curveResolution));
    setWord("_comm_speed", WordOf(kCommSpeedPrefWords, commSpeed));
    setInt("_jog_normal", jogStepNormal);
    setInt("_jog_fast", jogStepFast);
    return true;
}
