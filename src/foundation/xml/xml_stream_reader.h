// CZM_XmlStreamReader: reads a file the program wrote itself one element at a time. A file of
// many independent records (an undo step that moved 10,000 objects) never stands in memory as one
// tree: each record is built, handed to the caller and freed before the next is read, and records
// the caller does not want are checked but never built. Text that is only white space (the line
// breaks between elements) is not kept: records carry their data in attributes and in text that
// is more than layout.
//
// The protections are those of CZM_XmlReader: no network, no messages, no size limits, and a
// document with a document type declaration (where entities would be declared) is refused.
#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "foundation/xml/xml_node.h"

class CZM_XmlStreamReader {
public:
    /// Called for each record; the handle and everything reached from it are valid only during
    /// the call.
    using Visit = std::function<void(const CZM_XmlNode& element, const std::string& name)>;

    /// Calls visit for each element child of the root's first child named `section`, in document
    /// order. The records are handed out while the file is still being read, so a caller that
    /// must not act on a damaged file collects them and acts only on true. False when the file
    /// cannot be read, is not well-formed XML (anywhere, also after the section), declares a
    /// document type or has no such section.
    [[nodiscard]] static bool ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                               const Visit& visit);
    /// The same, handing out only the records with one of the names; the others are checked for
    /// well-formedness like the rest of the file but never built.
    [[nodiscard]] static bool ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                               std::span<const std::string_view> names, const Visit& visit);
    /// The same over a text held in memory.
    [[nodiscard]] static bool ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                     const Visit& visit);
    [[nodiscard]] static bool ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                     std::span<const std::string_view> names,
                                                     const Visit& visit);

private:
    friend class CZM_XmlStreamParse;
    /// Hands one built record to the caller.
    static void Hand(const Visit& visit, _xmlNode* element, const std::string& name);
};
