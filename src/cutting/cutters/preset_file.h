// The user presets file of a blade or material store: one store element, named for the cutter
// model, holding the user's presets in their order. Both stores read and write it through these,
// and keep it in step with another running copy's saves through preset_merge.
#pragma once

#include "cutting/cutters/xml_access.h"
#include "foundation/xml/xml_writer.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace preset_file {

/// Reads the store element `root` of the file: its name into `name` (left alone when missing) and
/// each preset that reads whole, in order, through `add`. A file that cannot be understood is set
/// aside whole, so that no later save writes over it. False when it could not be read.
template <typename Preset, typename Add>
bool Read(const std::filesystem::path& path, std::string_view root, std::string& name, Add add)
{
    const bool read = cutter_xml::ReadPresetStore(path, root, name, [&](const CZM_XmlNode& element) {
        auto preset = std::make_unique<Preset>();
        if (preset->ReadXml(element)) {
            add(std::move(preset));
        }
    });
    if (!read) {
        (void)cutter_xml::SetDamagedFileAside(path);
    }
    return read;
}

/// Writes the presets as the file's store element `root`, named `name`, in place of the file.
/// False when the file could not be written; the file on disk is then as it was.
template <typename Preset>
bool Write(const std::filesystem::path& path, std::string_view root, const std::string& name,
           const std::vector<std::unique_ptr<Preset>>& presets)
{
    CZM_XmlWriter writer;
    if (!writer.Open(path, CZM_XmlWriterOptions {}, true)) {
        return false;
    }
    writer.WriteText("<").WriteText(root).WriteText(" name=\"").WriteEscaped(name, true).WriteText("\" >\n");
    for (const auto& preset : presets) {
        preset->WriteXml(writer);
    }
    writer.WriteText("</").WriteText(root).WriteText(">");
    return writer.Close();
}

}  // namespace preset_file
