/*
 * Turns SVG bytes, plain or gzip-compressed, into a tree of elements with an index by id.
 * InflateIfCompressed yields the XML text, and ParseSvgDocument feeds it to expat, whose callbacks
 * share one Builder through the user data pointer. OnStart hangs each element under the current
 * one and steps down, OnText adds to the current one, and OnEnd steps back up. Elements are owned
 * from the root downwards, while the parent links and the id index are plain pointers into the
 * same tree. HrefChain later follows references through that index.
 */
#include "exchange/svg/svg_document.h"

#include <expat.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace svg {

namespace {

// Expat puts this character between the namespace URI and the local name. It cannot occur in an
// XML name, so the last one in a string is always the divider.
constexpr char kSeparator = '|';
constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";
constexpr std::string_view kXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";

/// "uri|local" to "local" for the SVG and XLink namespaces, and to "xml:local" for the XML one,
/// whose attributes (xml:space) must not be taken for the unprefixed ones of the same local name
/// that drawing programs write; others stay qualified.
std::string LocalName(std::string_view name, bool attribute)
{
    const auto bar = name.rfind(kSeparator);
    if (bar == std::string_view::npos) {
        return std::string(name);  // no namespace: plain SVG (or an unprefixed attribute)
    }
    const std::string_view uri = name.substr(0, bar);
    const std::string_view local = name.substr(bar + 1);
    // Dropping the XLink prefix makes xlink:href and href the same name for Find; OnStart settles
    // which of the two comes first.
    if (uri == kSvgNamespace || uri == kXlinkNamespace) {
        return std::string(local);
    }
    if (attribute && uri == kXmlNamespace) {
        return "xml:" + std::string(local);
    }
    // Keeping the URI stops an element of a foreign vocabulary from being taken for the SVG
    // element of the same local name.
    return std::string(name);
}

// The state of one parse. current is the innermost open element and is null before the root opens;
// depth and count exist only to enforce the limits.
struct Builder {
    XML_Parser parser = nullptr;
    CZM_SvgDocument document;
    CZM_SvgElement* current = nullptr;
    int depth = 0;
    std::size_t count = 0;
    std::string error;

    // Keeps the first message, which ParseSvgDocument prefers over expat's own. XML_FALSE makes
    // the stop final, so XML_Parse reports failure and the partly built tree is dropped.
    void Stop(std::string message)
    {
        if (error.empty()) {
            error = std::move(message);
        }
        XML_StopParser(parser, XML_FALSE);
    }
};

void XMLCALL OnStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& b = *static_cast<Builder*>(data);
    // Both limits are tested before anything is allocated for the element. The depth limit also
    // bounds the recursion when the nested elements are destroyed.
    if (++b.depth > kMaxDepth) {
        b.Stop("The SVG file nests its elements too deeply.");
        return;
    }
    if (++b.count > kMaxElements) {
        b.Stop("The SVG file holds too many elements.");
        return;
    }
    auto element = std::make_unique<CZM_SvgElement>();
    element->name = LocalName(name, false);
    // Expat passes names and values in turn, ended by a null name; counting the pairs first lets
    // the vector be reserved once.
    std::size_t count = 0;
    while (attributes[2 * count] != nullptr) {
        ++count;
    }
    element->attributes.reserve(count);
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        element->attributes.emplace_back(LocalName(attributes[i], true), attributes[i + 1]);
        // The raw name is checked for the separator because LocalName has already made both forms
        // "href". Moving the plain one to the front works because Find returns the first match.
        if (element->attributes.back().first == "href" && std::strchr(attributes[i], kSeparator) == nullptr) {
            // A plain href wins over an xlink:href beside it, wherever each stands.
            std::rotate(element->attributes.begin(), element->attributes.end() - 1,
                        element->attributes.end());
        }
    }
    // Taken before the move, which leaves element empty; the address stays valid because the
    // element itself does not move.
    CZM_SvgElement* raw = element.get();
    if (b.current == nullptr) {
        if (b.document.root) {
            return;  // expat refuses a second root anyway
        }
        b.document.root = std::move(element);
    } else {
        raw->parent = b.current;
        // Read before the push, so it equals the element's own position among its siblings.
        raw->index = b.current->children.size();
        b.current->children.push_back(std::move(element));
    }
    // emplace does not replace an entry already there, so with a duplicated id the first element
    // in document order keeps it.
    if (const std::string* id = raw->Find("id")) {
        b.document.ids.emplace(*id, raw);
    }
    b.current = raw;
}

void XMLCALL OnEnd(void* data, const XML_Char*)
{
    auto& b = *static_cast<Builder*>(data);
    --b.depth;
    if (b.current != nullptr) {
        b.current = b.current->parent;
    }
}

// Expat may deliver one run of text in several calls and does not end it with a null, hence the
// length and the appending.
void XMLCALL OnText(void* data, const XML_Char* text, int length)
{
    auto& b = *static_cast<Builder*>(data);
    // Style sheets and text content keep their character data; other elements need none.
    CZM_SvgElement* e = b.current;
    if (e == nullptr) {
        return;
    }
    const std::string_view characters(text, static_cast<std::size_t>(length));
    if (e->name == "style") {
        e->text.append(characters);
    } else if (e->name == "text" || e->name == "tspan" || e->name == "textPath"
               || (e->name == "a" && e->parent != nullptr
                   && (e->parent->name == "text" || e->parent->name == "tspan"))) {
        // Each run is stored with the number of children that stand before it, which keeps the
        // order of text and child elements. "a<tspan>b</tspan>c" gives the outer element (0, "a")
        // and (1, "c"); a new run starts only once a child has been added.
        if (e->characters.empty() || e->characters.back().first != e->children.size()) {
            e->characters.emplace_back(e->children.size(), std::string());
        }
        e->characters.back().second.append(characters);
    }
}

/// Refuses any external entity: nothing outside the file is read.
int XMLCALL OnExternalEntity(XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
{
    // This fails the whole parse; the reference is not merely skipped.
    return XML_STATUS_ERROR;
}

}  // namespace

// The result is a view of bytes for plain input and of storage for compressed input, so both must
// outlive its use. On failure the result is nullopt and error holds the message.
std::optional<std::string_view> InflateIfCompressed(std::span<const std::uint8_t> bytes, std::string& storage,
                                                    std::string& error)
{
    // 1F 8B is the gzip signature. Anything else, even input shorter than two bytes, is passed on
    // uncopied for the XML parser to judge.
    if (bytes.size() < 2 || bytes[0] != 0x1F || bytes[1] != 0x8B) {
        return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    z_stream stream {};
    // 15 is zlib's largest window and 32 turns on its detection of the header type.
    if (inflateInit2(&stream, 15 + 32) != Z_OK) {
        error = "The compressed SVG file cannot be opened.";
        return std::nullopt;
    }
    std::string& out = storage;
    out.clear();
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    char buffer[1 << 16];
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            break;
        }
        out.append(buffer, sizeof buffer - stream.avail_out);
        // Tested after every buffer, so the output passes the limit by at most 64 KiB before the
        // work stops.
        if (out.size() > kMaxInflatedBytes) {
            inflateEnd(&stream);
            error = "The compressed SVG file expands beyond any real drawing.";
            return std::nullopt;
        }
        if (status == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            status = Z_BUF_ERROR;  // input ended before the stream did
            break;
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = "The compressed SVG file is damaged or cut short.";
        return std::nullopt;
    }
    return std::string_view(out);
}

std::optional<CZM_SvgDocument> ParseSvgDocument(std::string_view text, std::string& error)
{
    Builder b;
    b.parser = XML_ParserCreateNS(nullptr, kSeparator);
    if (b.parser == nullptr) {
        error = "Out of memory while reading the SVG file.";
        return std::nullopt;
    }
    XML_SetUserData(b.parser, &b);
    XML_SetElementHandler(b.parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(b.parser, OnText);
    XML_SetExternalEntityRefHandler(b.parser, OnExternalEntity);
    XML_SetParamEntityParsing(b.parser, XML_PARAM_ENTITY_PARSING_NEVER);
    // Entity expansion is bounded by expat's own amplification guard (on by default since 2.4):
    // drawing programs declare a handful of short entities, a bomb expands thousands of times.
    // Feed in slices: expat's length is an int.
    constexpr std::size_t kSlice = 1u << 24;
    bool ok = true;
    std::size_t offset = 0;
    // A do loop, so that empty text still reaches expat once as the final piece and is reported as
    // an error.
    do {
        const std::size_t n = std::min(kSlice, text.size() - offset);
        // Tells expat that the document ends here, which is when it reports elements left open. 40
        // MiB of text goes in as 16, 16 and 8, with last true only for the third.
        const bool last = offset + n == text.size();
        if (XML_Parse(b.parser, text.data() + offset, static_cast<int>(n), last) != XML_STATUS_OK) {
            ok = false;
            break;
        }
        offset += n;
    } while (offset < text.size());
    // The line and error code belong to the parser, so the message must be built before
    // XML_ParserFree.
    if (!ok && b.error.empty()) {
        b.error = std::string("The SVG file is not well-formed XML (line ")
            + std::to_string(XML_GetCurrentLineNumber(b.parser)) + ": "
            + XML_ErrorString(XML_GetErrorCode(b.parser)) + ").";
    }
    XML_ParserFree(b.parser);
    if (!ok) {
        error = b.error;
        return std::nullopt;
    }
    // The name has been through LocalName, so a root in the SVG namespace and one without a
    // namespace both pass.
    if (!b.document.root || b.document.root->name != "svg") {
        error = "The file is not an SVG drawing.";
        return std::nullopt;
    }
    // The explicit move is needed because a member is not moved on return by itself. The pointers
    // between elements stay good, as the elements stay where they are on the heap.
    return std::move(b.document);
}

}  // namespace svg

namespace svg {

// Starts with the element of the given id and adds each one its href leads to, nearest first. The
// chain is empty when the id is unknown or accepted refuses its element, and holds at most 16
// elements.
std::vector<const CZM_SvgElement*> HrefChain(const CZM_SvgDocument& document, std::string_view id,
                                             bool (*accepted)(const CZM_SvgElement&))
{
    constexpr int kMaxHops = 16;
    std::vector<const CZM_SvgElement*> chain;
    for (int hop = 0; hop < kMaxHops; ++hop) {
        const auto it = document.ids.find(id);
        // The search of the chain breaks cycles: if a refers to b and b back to a, the result is
        // a, b.
        if (it == document.ids.end() || !accepted(*it->second)
            || std::find(chain.begin(), chain.end(), it->second) != chain.end()) {
            break;
        }
        chain.push_back(it->second);
        const std::string* href = it->second->Find("href");
        // Only references within the document are followed; the element holding any other kind
        // stays in the chain as its last.
        if (href == nullptr || !href->starts_with('#')) {
            break;
        }
        // The view points into the attribute's own string, which the document keeps, so it is
        // still valid in the next round.
        id = std::string_view(*href).substr(1);
    }
    return chain;
}

}  // namespace svg

// Compares names exactly and returns the first match, an order OnStart relies on for href. The
// pointer is into the attribute list, so it lasts only until that list changes.
const std::string* CZM_SvgElement::Find(std::string_view attribute) const
{
    for (const auto& [name, value] : attributes) {
        if (name == attribute) {
            return &value;
        }
    }
    return nullptr;
}
