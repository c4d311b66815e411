#include "foundation/xml/xml_reader.h"

#include <climits>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "foundation/files/file_path.h"

namespace {

// No messages, no network, and no size limits, so that project files with large embedded
// images load. Lifting the limits also lifts libxml2's guard against entity expansion, which is
// why documents that declare entities are refused (see RefuseEntityDeclaration). The tree is
// only ever read, so small texts may be stored inside their nodes.
constexpr int kParseOptions
    = XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE | XML_PARSE_NONET | XML_PARSE_COMPACT;

void RefuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    // Our files never declare entities; a document that does is hostile or foreign.
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    parser->_private = parser;  // marks the refusal
    xmlStopParser(parser);
}

void IgnoreMessage(void*, const char*, ...)
{ }

/// Silences the messages that libxml2 prints past the parse options (encoding errors among them)
/// for as long as it lives.
class QuietLibxml {
public:
    QuietLibxml()
        : handler_(xmlGenericError)
        , context_(xmlGenericErrorContext)
    {
        xmlSetGenericErrorFunc(nullptr, IgnoreMessage);
    }
    ~QuietLibxml() { xmlSetGenericErrorFunc(context_, handler_); }
    QuietLibxml(const QuietLibxml&) = delete;
    QuietLibxml& operator=(const QuietLibxml&) = delete;

private:
    xmlGenericErrorFunc handler_;
    void* context_;
};

xmlDocPtr ParseMemory(std::string_view text)
{
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        return nullptr;
    }
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(xmlNewParserCtxt(),
                                                                              xmlFreeParserCtxt);
    if (!parser) {
        return nullptr;
    }
    const QuietLibxml quiet;
    parser->sax->entityDecl = RefuseEntityDeclaration;
    parser->_private = nullptr;
    xmlDocPtr document = xmlCtxtReadMemory(parser.get(), text.data(), static_cast<int>(text.size()), nullptr,
                                           nullptr, kParseOptions);
    const bool refused
        = parser->_private != nullptr || parser->errNo == XML_ERR_USER_STOP || !parser->wellFormed;
    if (refused && document != nullptr) {
        xmlFreeDoc(document);
        return nullptr;
    }
    return document;
}

}  // namespace

CZM_XmlReader::CZM_XmlReader()
{
    xmlInitParser();
}

CZM_XmlReader::~CZM_XmlReader() = default;

void CZM_XmlReader::DocumentDeleter::operator()(_xmlDoc* document) const
{
    xmlFreeDoc(document);
}

bool CZM_XmlReader::LoadFile(const std::filesystem::path& path)
{
    // Read the bytes ourselves: libxml2 would take the name as a URI ("-" meaning standard input)
    // and inflate compressed files behind our back.
    const auto bytes = CZM_FilePath(path).ReadWholeFile();
    if (!bytes
        || !LoadMemory(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))) {
        return false;
    }
    CZM_XmlNode root;
    return GetRoot(root);
}

bool CZM_XmlReader::LoadMemory(std::string_view text)
{
    document_.reset(ParseMemory(text));
    return document_ != nullptr;
}

bool CZM_XmlReader::GetRoot(CZM_XmlNode& out) const
{
    if (!document_) {
        return false;
    }
    xmlNodePtr root = xmlDocGetRootElement(document_.get());
    if (root == nullptr) {
        return false;
    }
    out.node_ = root;
    return true;
}
