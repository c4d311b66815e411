#include "foundation/xml/xml_stream_reader.h"

#include <climits>
#include <memory>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>

#include "foundation/files/file_path.h"
#include "foundation/xml/libxml_settings.h"

namespace {

// The shared options lift libxml2's guard against entity expansion; this reader has no hook for
// entity declarations, so a document type declaration, the only place entities can be declared,
// is refused before the first record is read.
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

struct ReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};

bool IsElementAt(xmlTextReader* reader, int depth)
{
    return xmlTextReaderNodeType(reader) == XML_READER_TYPE_ELEMENT && xmlTextReaderDepth(reader) == depth;
}

std::string_view LocalName(xmlTextReader* reader)
{
    const xmlChar* name = xmlTextReaderConstLocalName(reader);
    return name == nullptr ? std::string_view() : reinterpret_cast<const char*>(name);
}

}  // namespace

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

bool CZM_XmlStreamReader::ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                 const Visit& visit)
{
    if (text.size() > static_cast<std::size_t>(INT_MAX) || DeclaresDocumentType(text))
        return false;
    xmlInitParser();
    const QuietLibxml quiet;
    const std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, kParseOptions));
    if (!reader)
        return false;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), IgnoreStructuredMessage, nullptr);

    // State: before the section, inside it (records at depth 2), or past it.
    bool found = false;
    bool inside = false;
    int step = xmlTextReaderRead(reader.get());
    while (step == 1) {
        if (xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_DOCUMENT_TYPE)
            return false;
        if (inside && IsElementAt(reader.get(), 2)) {
            xmlNodePtr element = xmlTextReaderExpand(reader.get());
            if (element == nullptr)
                return false;
            CZM_XmlNode handle;
            handle.node_ = element;
            visit(handle, std::string(LocalName(reader.get())));
            // Next moves past the record's end tag, and the reader frees the record's nodes.
            step = xmlTextReaderNext(reader.get());
            continue;
        }
        if (inside && xmlTextReaderDepth(reader.get()) < 2
            && xmlTextReaderNodeType(reader.get()) == XML_READER_TYPE_END_ELEMENT)
            inside = false;
        if (!found && IsElementAt(reader.get(), 1) && LocalName(reader.get()) == section) {
            found = true;
            inside = xmlTextReaderIsEmptyElement(reader.get()) == 0;
        } else if (IsElementAt(reader.get(), 1)) {
            // Another element beside the section: skip its subtree, which is still checked.
            step = xmlTextReaderNext(reader.get());
            continue;
        }
        step = xmlTextReaderRead(reader.get());
    }
    return step == 0 && found;
}
