// Reads arbitrary bytes as a project file's outlines: every `path_list` element of the document
// through the outline reader, and the bytes themselves as one point text, as a damaged or hostile
// file would reach them.
// links: marlo_projectfile
#include "foundation/xml/xml_reader.h"
#include "geometry/paths/path_list.h"
#include "projectfile/drelm_v4.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

constexpr int kDepthLimit = 64;

void Visit(CZM_TalvoDrelmV4& codec, const CZM_XmlNode& element, int depth)
{
    CZM_String name;
    if (depth > kDepthLimit || !element.GetName(name))
        return;
    if (std::string_view(name) == "path_list") {
        CZM_TalvoPathList paths;
        ZM_EmSize em;
        (void)codec.ReadPathList(paths, em, element);
        paths.EndPath(CZM_PathEnd::CloseIfEndsMeet);
        (void)paths.GetNodeCount();
        return;
    }
    CZM_XmlNodeList children;
    if (!element.GetChildren(children))
        return;
    for (int i = 0; i < children.GetCount(); ++i) {
        CZM_XmlNode child;
        if (children.GetItem(i, child))
            Visit(codec, child, depth + 1);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CZM_TalvoDrelmV4 codec;
    {
        CZM_TalvoPathList paths;
        (void)codec.ParsePathPoints(paths, bytes, 3, 4, 1);
        paths.EndPath(CZM_PathEnd::AsIs);
    }
    CZM_XmlReader reader;
    CZM_XmlNode root;
    if (reader.LoadMemory(bytes) && reader.GetRoot(root))
        Visit(codec, root, 0);
    return 0;
}
