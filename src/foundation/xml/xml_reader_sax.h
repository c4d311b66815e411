// CZM_XmlReaderSAX: reads an XML file as a stream and hands out one start tag at a time, so that
// one element of a large project file (its preview, help or notes) is found without parsing the
// rest of the file or building a tree.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"

struct XML_ParserStruct;

/// One start tag. Its attribute texts belong to the parser and, like the record itself, stay
/// valid until the reader parses on (the next FindElement or LoadFile) or is destroyed.
struct ZM_XmlSaxElement {
    CZM_String name;
    const char** attributes = nullptr;  // name, value, name, value, ..., null
};

class CZM_XmlReaderSAX {
public:
    CZM_XmlReaderSAX();
    ~CZM_XmlReaderSAX();
    CZM_XmlReaderSAX(const CZM_XmlReaderSAX&) = delete;
    CZM_XmlReaderSAX& operator=(const CZM_XmlReaderSAX&) = delete;

    /// Starts over on a file; nothing is parsed yet. False when the file cannot be opened.
    [[nodiscard]] bool LoadFile(const std::filesystem::path& path);

    /// Parses on to the next start tag with exactly this name and returns it. Tags passed over
    /// are consumed: a second search finds the next occurrence. Null at the end of the document,
    /// at a parse error, and when no file is loaded.
    const ZM_XmlSaxElement* FindElement(std::string_view name);

private:
    struct ParserDeleter {
        void operator()(XML_ParserStruct* parser) const;
    };

    void Reset();
    /// The next start tag of the document, or null at its end or at an error.
    const ZM_XmlSaxElement* NextStartTag();
    static void OnStartTag(void* reader, const char* name, const char** attributes);

    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser_;
    CZM_UniqueFile file_;
    std::vector<char> chunk_;
    ZM_XmlSaxElement element_;  // the last start tag
    bool pending_ = false;  // element_ holds a start tag not yet handed out
};

/// The value of the attribute with exactly this name; nothing when the tag has none.
std::optional<std::string_view> GetSaxAttribute(const ZM_XmlSaxElement& element, std::string_view name);

/// The attribute's value decoded as Base64 (characters outside the alphabet skipped); empty when
/// the attribute is missing or nothing decodes.
std::vector<std::uint8_t> GetSaxAttributeBytes(const ZM_XmlSaxElement& element, std::string_view name);
