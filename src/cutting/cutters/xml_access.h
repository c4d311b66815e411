// Small read helpers over the DOM handles for the cutter files: attribute texts and numbers that
// leave a field alone when missing, and a walk over element children by name.
#pragma once

#include "foundation/files/file_set_aside.h"
#include "foundation/xml/xml_node.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cutter_xml {

/// The attribute's text, or nothing when the element has no such attribute.
std::optional<std::string> Text(const CZM_XmlAttributes& attributes, std::string_view name);

/// Integers with base detection ("0x" hexadecimal, leading 0 octal; trailing text ignored).
bool ReadInt(const CZM_XmlAttributes& attributes, std::string_view name, std::int32_t& value);
bool ReadUInt(const CZM_XmlAttributes& attributes, std::string_view name, std::uint32_t& value);
bool ReadDouble(const CZM_XmlAttributes& attributes, std::string_view name, double& value);
/// True only for "true" in any letter case.
bool ReadBool(const CZM_XmlAttributes& attributes, std::string_view name, bool& value);

/// Calls visit(name, child) for each element child, in document order; false when the element's
/// children cannot be listed.
bool ForEachChild(const CZM_XmlNode& element,
                  const std::function<void(std::string_view, const CZM_XmlNode&)>& visit);

/// Reads a preset file: each root child named `storeElement` gives its "name" attribute to
/// `storeName` (left alone when missing) and its "preset" children to `readPreset`. False when the
/// file is missing or unreadable, or holds no such element.
bool ReadPresetStore(const std::filesystem::path& path, std::string_view storeElement, std::string& storeName,
                     const std::function<void(const CZM_XmlNode&)>& readPreset);

/// Damaged presets files are set aside as every other file of the user's own presets is.
using file_aside::SetAsideFile;
using file_aside::SetDamagedFileAside;
using file_aside::TakeFilesSetAside;

/// The index of `word` in `words` (exact comparison), or nothing.
template <std::size_t N>
std::optional<int> WordIndex(const std::string_view (&words)[N], std::string_view word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (!words[i].empty() && words[i] == word) {
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b);
/// <0, 0 or >0 as a compares to b with ASCII letters folded to lower case.
int CompareIgnoringCase(std::string_view a, std::string_view b);

}  // namespace cutter_xml
