// CZM_XmlStreamReader: reads a file the program wrote itself one element at a time. A file of
// many independent records (an undo step that moved 10,000 objects) never stands in memory as one
// tree: each record is built, handed to the caller and freed before the next is read, and records
// the caller does not want are checked but never built. Text that is only white space (the line
// breaks between elements) is not kept: records carry their data in attributes and in text that
// is more than layout. A caller whose records nest (a project's groups of objects) follows every
// element through a CZM_XmlStreamHandler instead, and frees each one as soon as it has read it.
// The bytes are handed to the parser in pieces, so no copy of the whole file is held either.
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

/// What the read does with an element that starts.
enum class CZM_XmlOpen {
    Build,  // build it, and tell the handler of it and of what it holds
    Bare,  // build it with its attributes alone: what it holds is checked, never built or reported
    Skip,  // check it and what it holds for well-formedness, but build and report none of it
    Stop,  // end the read, which then fails
};

/// What becomes of a built element once the handler has seen it end.
enum class CZM_XmlClose {
    Keep,  // stays in its parent, for the handler to read with the parent
    Empty,  // its attributes and children are freed; the bare element stays in its place
    Drop,  // freed whole
    Stop,  // end the read, which then fails
};

/// Follows a streaming read element by element. Handles are valid only during the call.
class CZM_XmlStreamHandler {
public:
    virtual ~CZM_XmlStreamHandler() = default;
    /// An element starts inside a built one (or is the root).
    virtual CZM_XmlOpen Open(std::string_view name) = 0;
    /// A built element has started: its attributes are there, its children not yet. False ends
    /// the read.
    virtual bool Started(const CZM_XmlNode&, std::string_view) { return true; }
    /// A built element has ended and holds the children that were kept.
    virtual CZM_XmlClose Close(const CZM_XmlNode& element, std::string_view name) = 0;
};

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
    /// Asked of each record handed out once it has started (its attributes are there, nothing it
    /// holds yet): the handler that follows what the record holds, element by element, as Read
    /// follows a document, or null to build all of it. What the handler keeps of the record's
    /// children stays in the record the visit is handed; what it skips is checked all the same.
    /// A record whose objects are read as their elements end thus never stands whole in memory.
    using Inner = std::function<CZM_XmlStreamHandler*(const CZM_XmlNode& record, std::string_view name)>;
    /// The same, what each record holds followed by the handler `inner` answers for it.
    [[nodiscard]] static bool ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                               std::span<const std::string_view> names, const Inner& inner,
                                               const Visit& visit);
    /// The same over a text held in memory.
    [[nodiscard]] static bool ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                     const Visit& visit);
    [[nodiscard]] static bool ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                     std::span<const std::string_view> names,
                                                     const Visit& visit);
    [[nodiscard]] static bool ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                     std::span<const std::string_view> names,
                                                     const Inner& inner, const Visit& visit);

    /// Reads the whole document through the handler. False when the file cannot be read, is not
    /// well-formed XML (anywhere), declares a document type or the handler ended the read.
    [[nodiscard]] static bool Read(const std::filesystem::path& path, CZM_XmlStreamHandler& handler);
    [[nodiscard]] static bool ReadText(std::string_view text, CZM_XmlStreamHandler& handler);

private:
    friend class CZM_XmlStreamParse;
    /// A handle on an element being built.
    static CZM_XmlNode Handle(_xmlNode* element);
};
