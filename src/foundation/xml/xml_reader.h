// CZM_XmlReader: loads a whole XML document and hands out its root; the CZM_XmlNode handles walk
// it from there. Settings, presets, cutter lists, install settings, undo items and project files
// are read through it.
//
// Files the program writes itself carry an outer element `xml` around the real document element,
// so callers list the root's children and pick the one they expect.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "foundation/xml/xml_node.h"

struct _xmlDoc;

class CZM_XmlReader {
public:
    CZM_XmlReader();
    ~CZM_XmlReader();
    CZM_XmlReader(const CZM_XmlReader&) = delete;
    CZM_XmlReader& operator=(const CZM_XmlReader&) = delete;

    /// Parses a file. False when it cannot be read, is not well-formed XML, declares entities
    /// or has no root element. Documents of any size load; nothing is printed.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path);
    /// Parses a text held in memory; a document without a root element still counts as loaded.
    [[nodiscard]] bool LoadMemory(std::string_view text);

    /// Points out at the root element; false, out untouched, when there is none.
    bool GetRoot(CZM_XmlNode& out) const;

private:
    struct DocumentDeleter {
        void operator()(_xmlDoc* document) const;
    };
    std::unique_ptr<_xmlDoc, DocumentDeleter> document_;
};
