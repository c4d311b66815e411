/*
 * Parses XML text into a libxml2 tree that the reader owns, and hands out its root. File bytes go
 * through the same memory parse as text, where a replaced SAX callback stops the parser at the
 * first entity declaration. Each load replaces the document held before.
 */
#include "foundation/xml/xml_reader.h"

#include <climits>
#include <memory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include "foundation/files/file_path.h"
#include "foundation/xml/libxml_settings.h"

namespace {

using xml_settings::kParseOptions;
using xml_settings::QuietLibxml;

void RefuseEntityDeclaration(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    // Our files never declare entities; a document that does is hostile or foreign.
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    parser->_private = parser;  // marks the refusal
    xmlStopParser(parser);
}

xmlDocPtr ParseMemory(std::string_view text)
{
    // libxml2 takes the length as an int, which a longer text would not fit.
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
    // A parse that was stopped or failed must not pass for a document, so the mark, the stop code
    // and well-formedness are all checked. Freeing the parser context does not free a tree it
    // built, hence the explicit free below.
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
    // The document held before is freed even when the new text does not parse, so handles on it
    // end with this call and a failure leaves the reader empty.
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
