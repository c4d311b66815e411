// Small helpers of the version 4 codec for reading and writing attributes: optional lookups on
// a read element and attribute writers in the two spacings the format uses.
#pragma once

#include "foundation/files/app_folders.h"
#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/paths/path_flags.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace drelm_v4 {

/// The letter of a node's kind in the path texts of project files and undo records; none for a
/// value outside the four kinds.
inline std::optional<char> NodeKindLetter(CZM_NodeKind kind)
{
    switch (kind) {
    case CZM_NodeKind::Cusp:
        return 'p';
    case CZM_NodeKind::Corner:
        return 'c';
    case CZM_NodeKind::Smooth:
        return 's';
    case CZM_NodeKind::Symmetric:
        return 'y';
    }
    return std::nullopt;
}

/// The kind a letter names; false, `kind` untouched, for any other letter.
inline bool NodeKindFromLetter(char letter, CZM_NodeKind& kind)
{
    switch (letter) {
    case 'p':
        kind = CZM_NodeKind::Cusp;
        return true;
    case 'c':
        kind = CZM_NodeKind::Corner;
        return true;
    case 's':
        kind = CZM_NodeKind::Smooth;
        return true;
    case 'y':
        kind = CZM_NodeKind::Symmetric;
        return true;
    default:
        return false;
    }
}

/// The element's attributes, for a reader that looks up several: each lookup starts where the
/// last one ended, so names asked for in the order they are written are each found at once.
/// Bound to nothing (every lookup fails) for an attribute-value handle.
inline CZM_XmlAttributes AttributesOf(const CZM_XmlNode& element)
{
    CZM_XmlAttributes attributes;
    (void)element.GetAttributes(attributes);
    return attributes;
}

inline std::optional<CZM_XmlNode> Attribute(const CZM_XmlAttributes& attributes, std::string_view name)
{
    CZM_XmlNode value;
    if (attributes.Get(name, value))
        return value;
    return std::nullopt;
}

inline std::optional<std::string> TextAttribute(const CZM_XmlAttributes& attributes, std::string_view name)
{
    if (const auto value = Attribute(attributes, name))
        return value->GetTextString();
    return std::nullopt;
}

inline std::optional<CZM_XmlNode> Attribute(const CZM_XmlNode& element, std::string_view name)
{
    CZM_XmlAttributes attributes;
    CZM_XmlNode value;
    if (element.GetAttributes(attributes) && attributes.Get(name, value))
        return value;
    return std::nullopt;
}

inline std::optional<std::string> TextAttribute(const CZM_XmlNode& element, std::string_view name)
{
    if (const auto value = Attribute(element, name))
        return value->GetTextString();
    return std::nullopt;
}

inline std::string ElementName(const CZM_XmlNode& element)
{
    CZM_String name;
    if (!element.GetName(name))
        return {};
    return std::string(std::string_view(name));
}

/// Calls `visit(child, name)` for every element child in order.
template <typename Visit> void ForEachChild(const CZM_XmlNode& element, Visit&& visit)
{
    CZM_XmlNodeList children;
    if (!element.GetChildren(children))
        return;
    const int count = children.GetCount();
    for (int i = 0; i < count; ++i) {
        CZM_XmlNode child;
        if (children.GetItem(i, child))
            visit(child, ElementName(child));
    }
}

/// A path a file names may only point at a picture file of this program's working image folder
/// whose name starts with the prefix: the registries delete the files they are given once their
/// last user goes, so a path from a file must never reach the user's own files.
inline std::optional<CZM_FilePath> WorkingFile(const CZM_XmlNode& element, std::string_view name,
                                               std::string_view prefix)
{
    const auto text = TextAttribute(element, name);
    if (!text || text->empty())
        return std::nullopt;
    const std::filesystem::path path = std::filesystem::path(*text).lexically_normal();
    std::filesystem::path folder = CZM_AppFolders::GetOrCreate(0)
                                       .GetFolder(CZM_AppFolders::Folder::Assets)
                                       .GetFsPath()
                                       .lexically_normal();
    // The folder is named with a trailing slash once this run has made it: "Assets/" and
    // "Assets" are one folder, and a file's parent never carries the slash.
    if (!folder.has_filename())
        folder = folder.parent_path();
    if (path.parent_path() != folder)
        return std::nullopt;
    if (!path.filename().string().starts_with(prefix))
        return std::nullopt;
    return CZM_FilePath(path);
}

/// Attributes as `name="value"`, each preceded (object elements) or followed (document and page
/// elements) by one blank.
class AttributeWriter {
public:
    AttributeWriter(CZM_XmlWriter& writer, bool blankBefore)
        : writer_(writer)
        , blankBefore_(blankBefore)
    { }

    void Text(std::string_view name, std::string_view value)
    {
        Start(name);
        writer_.WriteEscaped(value, true);
        End();
    }
    void Int(std::string_view name, std::int64_t value)
    {
        Start(name);
        writer_.WriteLongLong(value);
        End();
    }
    void UInt(std::string_view name, std::uint32_t value)
    {
        Start(name);
        writer_.WriteULong(value);
        End();
    }
    void Real(std::string_view name, double value)
    {
        Start(name);
        writer_.WriteDouble(value);
        End();
    }
    void Bool(std::string_view name, bool value) { Text(name, value ? "true" : "false"); }

private:
    void Start(std::string_view name)
    {
        if (blankBefore_)
            writer_.WriteText(" ");
        writer_.WriteText(name).WriteText("=\"");
    }
    void End() { writer_.WriteText(blankBefore_ ? "\"" : "\" "); }

    CZM_XmlWriter& writer_;
    bool blankBefore_;
};

/// The name of an object's selection flag, and the mark it leaves in a written element: a blank
/// comes before every attribute's name in both spacings, and `="` after it. Readers of written
/// forms look for the mark to find the flag's value; values are escaped, so every mark in a
/// written text is an attribute's own.
inline constexpr std::string_view kSelectedName = "selected";
inline constexpr std::string_view kSelectedMark = " selected=\"";

}  // namespace drelm_v4
