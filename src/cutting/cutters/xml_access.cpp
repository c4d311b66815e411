#include "cutting/cutters/xml_access.h"

#include "foundation/strings/ascii_case.h"
#include "foundation/xml/xml_reader.h"

#include <algorithm>

namespace cutter_xml {

std::optional<std::string> Text(const CZM_XmlAttributes& attributes, std::string_view name)
{
    CZM_XmlNode value;
    if (!attributes.Get(name, value)) {
        return std::nullopt;
    }
    return value.GetTextString();
}

bool ReadInt(const CZM_XmlAttributes& attributes, std::string_view name, std::int32_t& value)
{
    CZM_XmlNode node;
    if (!attributes.Get(name, node)) {
        return false;
    }
    value = node.GetInt(0);
    return true;
}

bool ReadUInt(const CZM_XmlAttributes& attributes, std::string_view name, std::uint32_t& value)
{
    CZM_XmlNode node;
    if (!attributes.Get(name, node)) {
        return false;
    }
    value = node.GetUInt(0);
    return true;
}

bool ReadDouble(const CZM_XmlAttributes& attributes, std::string_view name, double& value)
{
    CZM_XmlNode node;
    if (!attributes.Get(name, node)) {
        return false;
    }
    value = node.GetDouble(0.0);
    return true;
}

bool ReadBool(const CZM_XmlAttributes& attributes, std::string_view name, bool& value)
{
    CZM_XmlNode node;
    if (!attributes.Get(name, node)) {
        return false;
    }
    value = node.GetBool();
    return true;
}

bool ForEachChild(const CZM_XmlNode& element,
                  const std::function<void(std::string_view, const CZM_XmlNode&)>& visit)
{
    CZM_XmlNodeList children;
    if (!element.GetChildren(children)) {
        return false;
    }
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        CZM_String name;
        if (children.GetItem(i, child) && child.GetName(name)) {
            visit(std::string_view(name), child);
        }
    }
    return true;
}

int CompareIgnoringCase(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = AsciiToLower(static_cast<unsigned char>(a[i]));
        const int cb = AsciiToLower(static_cast<unsigned char>(b[i]));
        if (ca != cb) {
            return ca - cb;
        }
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return CompareIgnoringCase(a, b) == 0;
}

bool ReadPresetStore(const std::filesystem::path& path, std::string_view storeElement, std::string& storeName,
                     const std::function<void(const CZM_XmlNode&)>& readPreset)
{
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (!reader.LoadFile(path) || !reader.GetRoot(root)) {
        return false;
    }
    bool found = false;
    ForEachChild(root, [&](std::string_view name, const CZM_XmlNode& element) {
        if (name != storeElement) {
            return;
        }
        found = true;
        CZM_XmlAttributes attributes;
        if (element.GetAttributes(attributes)) {
            if (auto text = Text(attributes, "name")) {
                storeName = std::move(*text);
            }
        }
        ForEachChild(element, [&](std::string_view childName, const CZM_XmlNode& child) {
            if (childName == "preset") {
                readPreset(child);
            }
        });
    });
    return found;
}

}  // namespace cutter_xml
