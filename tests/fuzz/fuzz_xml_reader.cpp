// Loads arbitrary bytes as an XML document and reads every element and attribute the way the
// program's readers do.
#include "foundation/xml/xml_reader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Reads one element through each typed getter whatever its content, then recurses into its
// children depth first. The results are dropped, since only surviving the calls matters.
void Visit(const CZM_XmlNode& element, int depth)
{
    CZM_String text;
    element.GetName(text);
    element.GetText(text, "default");
    (void)element.GetInt(1);
    (void)element.GetDouble(1);
    (void)element.GetBool();
    (void)element.GetBinary();
    CZM_XmlAttributes attributes;
    element.GetAttributes(attributes);
    for (const char* name : {"name", "x", "data", "type"}) {
        CZM_XmlNode value;
        if (attributes.Get(name, value)) {
            value.GetText(text, nullptr);
            (void)value.GetUInt(2);
            (void)value.GetBinary();
        }
    }
    // Bounds the recursion so that deeply nested input cannot exhaust the stack. The root is depth
    // 0, so an element at depth 201 is still read but its children are not.
    if (depth > 200) {
        return;
    }
    CZM_XmlNodeList children;
    element.GetChildren(children);
    // The index equal to the count is requested too; a child is visited only when GetItem reports
    // success.
    for (int i = 0; i <= children.GetCount(); ++i) {
        CZM_XmlNode child;
        if (children.GetItem(i, child)) {
            Visit(child, depth + 1);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CZM_XmlReader reader;
    if (reader.LoadMemory(std::string_view(reinterpret_cast<const char*>(data), size))) {
        CZM_XmlNode root;
        if (reader.GetRoot(root)) {
            Visit(root, 0);
        }
    }
    return 0;
}
