#include "foundation/xml/xml_stream_reader.h"

#include <algorithm>
#include <climits>
#include <memory>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "foundation/files/file_path.h"
#include "foundation/xml/libxml_settings.h"

namespace {

// The shared options lift libxml2's guard against entity expansion; this reader keeps no document
// type, so a document type declaration, the only place entities can be declared, is refused
// before the first record is read.
using xml_settings::kParseOptions;
using xml_settings::QuietLibxml;

void IgnoreStructuredMessage(void*, xmlErrorPtr)
{ }

/// Skips a literal `<?...?>` or `<!--...-->` at `at`; false when none starts there.
bool SkipMarkup(std::string_view text, std::size_t& at, std::string_view open, std::string_view close)
{
    if (text.compare(at, open.size(), open) != 0)
        return false;
    const std::size_t end = text.find(close, at + open.size());
    at = end == std::string_view::npos ? text.size() : end + close.size();
    return true;
}

/// True when the prolog (what precedes the root element) holds a document type declaration.
/// Only white space, the XML declaration, processing instructions and comments may precede the
/// root, and a declaration after it is not well-formed, so this is the one place to look.
bool DeclaresDocumentType(std::string_view text)
{
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        const char c = text[at];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++at;
        } else if (!SkipMarkup(text, at, "<?", "?>") && !SkipMarkup(text, at, "<!--", "-->")) {
            return text.compare(at, 2, "<!") == 0;
        }
    }
    return false;
}

std::string_view ToView(const xmlChar* text)
{
    return text == nullptr ? std::string_view() : reinterpret_cast<const char*>(text);
}

/// Frees every child of the node: records already handed out, and the text between them.
void FreeChildren(xmlNodePtr node)
{
    while (node->children != nullptr) {
        xmlNodePtr child = node->children;
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
}

}  // namespace

/// The parse of one file. libxml2's own tree builder builds the root, the section and each
/// wanted record; these hooks sit in front of it, hand each record out as it ends and free it,
/// and keep every element that is not wanted from being built at all. Levels count the elements
/// open around a node: the root is at level 0, the section at 1, its records at 2.
class CZM_XmlStreamParse {
public:
    CZM_XmlStreamParse(std::string_view section, const std::span<const std::string_view>* names,
                       const CZM_XmlStreamReader::Visit& visit)
        : section_(section)
        , names_(names)
        , visit_(visit)
    { }

    [[nodiscard]] bool Run(std::string_view text);

private:
    static CZM_XmlStreamParse& Of(void* context)
    {
        return *static_cast<CZM_XmlStreamParse*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    bool Building() const { return skipFrom_ < 0; }
    bool Wanted(int level, std::string_view name) const;

    static void StartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                             const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                             int attributeCount, int defaultedCount, const xmlChar** attributes);
    static void EndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                           const xmlChar* uri);
    static void Characters(void* context, const xmlChar* text, int length);
    static void CData(void* context, const xmlChar* text, int length);
    static void Comment(void* context, const xmlChar* text);
    static void Instruction(void* context, const xmlChar* target, const xmlChar* data);
    static void RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*);

    std::string_view section_;
    const std::span<const std::string_view>* names_;  // null: every record is wanted
    const CZM_XmlStreamReader::Visit& visit_;
    int level_ = 0;  // the level of the next element to open
    int skipFrom_ = -1;  // the level of the outermost element not being built, or -1
    bool found_ = false;  // the section has been opened
    bool inside_ = false;  // the section is open now
    bool refused_ = false;
};

bool CZM_XmlStreamParse::Wanted(int level, std::string_view name) const
{
    if (level == 0)
        return true;
    if (level == 1)
        return !found_ && name == section_;
    if (level == 2 && !inside_)
        return false;
    return level > 2 || names_ == nullptr || std::find(names_->begin(), names_->end(), name) != names_->end();
}

void CZM_XmlStreamParse::StartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                                      const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                      int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    CZM_XmlStreamParse& parse = Of(context);
    const int level = parse.level_++;
    if (!parse.Building())
        return;
    if (!parse.Wanted(level, ToView(localName))) {
        parse.skipFrom_ = level;
        return;
    }
    if (level == 1) {
        parse.found_ = true;
        parse.inside_ = true;
    }
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
}

void CZM_XmlStreamParse::EndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                                    const xmlChar* uri)
{
    CZM_XmlStreamParse& parse = Of(context);
    const int level = --parse.level_;
    if (!parse.Building()) {
        if (level == parse.skipFrom_)
            parse.skipFrom_ = -1;
        return;
    }
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    xmlNodePtr element = parser->node;
    xmlSAX2EndElementNs(context, localName, prefix, uri);
    if (element == nullptr || element->parent == nullptr)
        return;
    if (level == 2) {
        CZM_XmlStreamReader::Hand(parse.visit_, element, std::string(ToView(localName)));
        // Freeing everything the section holds also frees the text before the record, so the
        // tree builder never appends the next text to a node that has gone.
        FreeChildren(element->parent);
    } else if (level == 1) {
        parse.inside_ = false;
        FreeChildren(element->parent);
    }
}

void CZM_XmlStreamParse::Characters(void* context, const xmlChar* text, int length)
{
    // The line breaks that lay out the file are not text of any record: not building them
    // saves a node for every line.
    const std::string_view run(reinterpret_cast<const char*>(text), static_cast<std::size_t>(length));
    if (Of(context).Building() && run.find_first_not_of(" \t\r\n") != std::string_view::npos)
        xmlSAX2Characters(context, text, length);
}

void CZM_XmlStreamParse::CData(void* context, const xmlChar* text, int length)
{
    if (Of(context).Building())
        xmlSAX2CDataBlock(context, text, length);
}

void CZM_XmlStreamParse::Comment(void* context, const xmlChar* text)
{
    if (Of(context).Building())
        xmlSAX2Comment(context, text);
}

void CZM_XmlStreamParse::Instruction(void* context, const xmlChar* target, const xmlChar* data)
{
    if (Of(context).Building())
        xmlSAX2ProcessingInstruction(context, target, data);
}

void CZM_XmlStreamParse::RefuseDocumentType(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    Of(context).refused_ = true;
    xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
}

bool CZM_XmlStreamParse::Run(std::string_view text)
{
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                              xmlFreeParserCtxt);
    if (!parser)
        return false;
    // The context has a handler table of its own, so these hooks touch no other parse.
    xmlSAXHandler& sax = *parser->sax;
    sax.startElementNs = StartElement;
    sax.endElementNs = EndElement;
    sax.characters = Characters;
    sax.ignorableWhitespace = Characters;
    sax.cdataBlock = CData;
    sax.comment = Comment;
    sax.processingInstruction = Instruction;
    sax.internalSubset = RefuseDocumentType;
    sax.externalSubset = RefuseDocumentType;
    sax.serror = IgnoreStructuredMessage;
    parser->_private = this;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(
        xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr, nullptr,
                          kParseOptions),
        xmlFreeDoc);
    return document != nullptr && parser->wellFormed && !refused_ && found_;
}

void CZM_XmlStreamReader::Hand(const Visit& visit, _xmlNode* element, const std::string& name)
{
    CZM_XmlNode handle;
    handle.node_ = element;
    visit(handle, name);
}

bool CZM_XmlStreamReader::ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                           const Visit& visit)
{
    // Read the bytes ourselves: libxml2 would take the name as a URI and inflate compressed files.
    const auto bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes)
        return false;
    return ForEachInSectionOfText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), section, visit);
}

bool CZM_XmlStreamReader::ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                           std::span<const std::string_view> names, const Visit& visit)
{
    const auto bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes)
        return false;
    return ForEachInSectionOfText(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), section, names, visit);
}

namespace {

bool ParseSection(std::string_view text, std::string_view section,
                  const std::span<const std::string_view>* names, const CZM_XmlStreamReader::Visit& visit)
{
    if (text.size() > static_cast<std::size_t>(INT_MAX) || DeclaresDocumentType(text))
        return false;
    xmlInitParser();
    const QuietLibxml quiet;
    CZM_XmlStreamParse parse(section, names, visit);
    return parse.Run(text);
}

}  // namespace

bool CZM_XmlStreamReader::ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                 const Visit& visit)
{
    return ParseSection(text, section, nullptr, visit);
}

bool CZM_XmlStreamReader::ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                 std::span<const std::string_view> names, const Visit& visit)
{
    return ParseSection(text, section, &names, visit);
}
