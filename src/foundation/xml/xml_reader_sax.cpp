/*
 * Pulls start tags out of an XML file one at a time by suspending and resuming an expat parser.
 * LoadFile prepares file and parser, and each FindElement call runs NextStartTag until a name
 * matches. NextStartTag feeds chunks, while the OnStartTag callback fills element_, sets pending_
 * and suspends the parse. The position only moves forward, so going back means loading again.
 */
#include "foundation/xml/xml_reader_sax.h"

#include <cstring>

#include <expat.h>

#include "foundation/binary/base64.h"
#include "foundation/files/file_path.h"

namespace {

// Bytes handed to the parser per read. The parser stops after every start tag anyway, so the
// size only trades read calls against bytes read beyond the wanted tag.
constexpr std::size_t kChunkSize = 16384;

}  // namespace

void CZM_XmlReaderSAX::ParserDeleter::operator()(XML_ParserStruct* parser) const
{
    XML_ParserFree(parser);
}

CZM_XmlReaderSAX::CZM_XmlReaderSAX() = default;

CZM_XmlReaderSAX::~CZM_XmlReaderSAX()
{
    Reset();
}

void CZM_XmlReaderSAX::Reset()
{
    parser_.reset();
    file_.reset();
    chunk_.clear();
    chunk_.shrink_to_fit();
    element_ = ZM_XmlSaxElement();
    pending_ = false;
}

bool CZM_XmlReaderSAX::LoadFile(const std::filesystem::path& path)
{
    // The previous document is dropped first, so after a failed load every search returns null.
    Reset();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    CZM_UniqueFile file = CZM_FilePath(path).OpenFile("rb");
    if (!file) {
        return false;
    }
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (!parser) {
        return false;
    }
    // Expat keeps this raw pointer for its callbacks, so the reader must stay at one address while
    // the parser lives.
    XML_SetUserData(parser.get(), this);
    XML_SetStartElementHandler(parser.get(), &CZM_XmlReaderSAX::OnStartTag);
    file_ = std::move(file);
    parser_ = std::move(parser);
    chunk_.resize(kChunkSize);
    return true;
}

void CZM_XmlReaderSAX::OnStartTag(void* reader, const char* name, const char** attributes)
{
    auto* self = static_cast<CZM_XmlReaderSAX*>(reader);
    self->element_.name = CZM_String(name);
    self->element_.attributes = attributes;
    self->pending_ = true;
    // Hand control back to the reader: the attribute texts stay valid while it is suspended.
    XML_StopParser(self->parser_.get(), XML_TRUE);
}

const ZM_XmlSaxElement* CZM_XmlReaderSAX::NextStartTag()
{
    pending_ = false;
    while (parser_) {
        XML_ParsingStatus status;
        XML_GetParsingStatus(parser_.get(), &status);
        XML_Status result;
        // A suspended parser still holds the unparsed rest of its chunk and refuses new input, so
        // it has to be resumed before the file is read again.
        if (status.parsing == XML_SUSPENDED) {
            result = XML_ResumeParser(parser_.get());
        } else if (status.parsing == XML_FINISHED) {
            return nullptr;
        } else {
            const std::size_t count = std::fread(chunk_.data(), 1, chunk_.size(), file_.get());
            // A short read is not yet the end; only a read of zero bytes makes the final, empty
            // parse call, which reports elements left open.
            const bool last = count == 0;
            result = XML_Parse(parser_.get(), chunk_.data(), static_cast<int>(count),
                               last ? XML_TRUE : XML_FALSE);
        }
        if (result == XML_STATUS_ERROR) {
            // Malformed or cut off: every later search ends here too.
            parser_.reset();
            return nullptr;
        }
        // Without a tag the chunk ran out, perhaps inside a tag, and the loop reads on.
        if (pending_) {
            return &element_;
        }
    }
    return nullptr;
}

const ZM_XmlSaxElement* CZM_XmlReaderSAX::FindElement(std::string_view name)
{
    for (const ZM_XmlSaxElement* element = NextStartTag(); element != nullptr; element = NextStartTag()) {
        if (std::string_view(element->name) == name) {
            return element;
        }
    }
    return nullptr;
}

std::optional<std::string_view> GetSaxAttribute(const ZM_XmlSaxElement& element, std::string_view name)
{
    if (element.attributes == nullptr) {
        return std::nullopt;
    }
    // Stepping by two compares names only: in id, 7, name, a, null a search for "7" finds nothing.
    for (const char** pair = element.attributes; pair[0] != nullptr; pair += 2) {
        if (name == pair[0]) {
            return std::string_view(pair[1]);
        }
    }
    return std::nullopt;
}

std::vector<std::uint8_t> GetSaxAttributeBytes(const ZM_XmlSaxElement& element, std::string_view name)
{
    const auto value = GetSaxAttribute(element, name);
    return value ? Base64DecodeToBuffer(*value) : std::vector<std::uint8_t>();
}
