#include "foundation/xml/xml_stream_reader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <fstream>
#include <memory>

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "foundation/xml/libxml_settings.h"

namespace {

// The shared options lift libxml2's guard against entity expansion; this reader keeps no document
// type, so a document type declaration, the only place entities can be declared, is refused
// before the first record is read.
using xml_settings::kParseOptions;
using xml_settings::QuietLibxml;

/// The parser is fed this much of the file at a time.
constexpr std::size_t kPieceSize = 256 * 1024;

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

/// True when the prolog (what precedes the root element) holds a document type declaration, as
/// far as the text reaches. Only white space, the XML declaration, processing instructions and
/// comments may precede the root, and a declaration after it is not well-formed, so this is the
/// one place to look. A prolog longer than the text is left to the parser's own refusal.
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

// An element the handler is done with is handed back to the parser, whose tree builder takes
// nodes and attributes from its two free lists before it asks the allocator. A file of many
// objects then builds each object's element from the few nodes the one before it used, still in
// the cache. Freed instead, those nodes were left as holes between the objects read meanwhile,
// and the allocator handed them out again oldest first, from all over a heap that at 100,000
// objects no longer fits the cache: opening took 12x as long for 10x the objects.

/// As many of each as the free lists keep, as libxml2's own reader keeps; the rest are freed.
constexpr int kKeptFree = 100;

/// Frees what a text, element or attribute owns beside the node itself, as xmlFreeNode would.
void FreeOwned(xmlDictPtr dict, const xmlChar* text)
{
    if (text != nullptr && (dict == nullptr || xmlDictOwns(dict, text) == 0))
        xmlFree(const_cast<xmlChar*>(text));
}

void RecycleNodeList(xmlParserCtxtPtr parser, xmlNodePtr node);

void RecycleAttributes(xmlParserCtxtPtr parser, xmlAttrPtr attribute)
{
    while (attribute != nullptr) {
        xmlAttrPtr next = attribute->next;
        // An attribute listed in the document's table of ids (none is: the parse skips ids) is
        // freed by xmlFreeProp, which updates the table.
        if (attribute->atype == XML_ATTRIBUTE_ID || parser->freeAttrsNr >= kKeptFree) {
            attribute->next = nullptr;
            attribute->prev = nullptr;
            xmlFreeProp(attribute);
        } else {
            RecycleNodeList(parser, attribute->children);
            FreeOwned(parser->dict, attribute->name);
            attribute->next = parser->freeAttrs;
            parser->freeAttrs = attribute;
            ++parser->freeAttrsNr;
        }
        attribute = next;
    }
}

/// Recycles a list of siblings, unlinked from their parent, and all they hold.
void RecycleNodeList(xmlParserCtxtPtr parser, xmlNodePtr node)
{
    while (node != nullptr) {
        xmlNodePtr next = node->next;
        const bool text = node->type == XML_TEXT_NODE;
        const bool element = node->type == XML_ELEMENT_NODE && node->nsDef == nullptr;
        if ((!text && !element) || parser->freeElemsNr >= kKeptFree) {
            node->next = nullptr;
            node->prev = nullptr;
            node->parent = nullptr;
            xmlFreeNode(node);
        } else {
            if (element) {
                RecycleNodeList(parser, node->children);
                RecycleAttributes(parser, node->properties);
                FreeOwned(parser->dict, node->name);  // a text's name is libxml2's own constant
            } else if (node->content != reinterpret_cast<xmlChar*>(&node->properties)) {
                FreeOwned(parser->dict, node->content);  // a short text is kept in the node
            }
            node->next = parser->freeElems;
            parser->freeElems = node;
            ++parser->freeElemsNr;
        }
        node = next;
    }
}

/// Empties the element, keeping the node itself in the tree.
void RecycleContent(xmlParserCtxtPtr parser, xmlNodePtr element)
{
    xmlNodePtr children = element->children;
    element->children = nullptr;
    element->last = nullptr;
    RecycleNodeList(parser, children);
    xmlAttrPtr attributes = element->properties;
    element->properties = nullptr;
    RecycleAttributes(parser, attributes);
}

/// Where the bytes come from: the pieces of a file or of a text in memory.
class CZM_XmlSource {
public:
    virtual ~CZM_XmlSource() = default;
    /// The next piece; empty at the end. False when the bytes cannot be read.
    [[nodiscard]] virtual bool Next(std::string_view& piece) = 0;
};

class CZM_XmlTextSource final : public CZM_XmlSource {
public:
    explicit CZM_XmlTextSource(std::string_view text)
        : rest_(text)
    { }
    bool Next(std::string_view& piece) override
    {
        piece = rest_.substr(0, kPieceSize);
        rest_.remove_prefix(piece.size());
        return true;
    }

private:
    std::string_view rest_;
};

class CZM_XmlFileSource final : public CZM_XmlSource {
public:
    explicit CZM_XmlFileSource(const std::filesystem::path& path)
        : file_(path, std::ios::binary)
        // Only what a read fills is looked at: zeroing the piece first cost a fifth of a small read.
        , buffer_(std::make_unique_for_overwrite<std::array<char, kPieceSize>>())
    { }
    bool IsOpen() const { return file_.is_open(); }
    bool Next(std::string_view& piece) override
    {
        file_.read(buffer_->data(), static_cast<std::streamsize>(buffer_->size()));
        if (file_.bad())
            return false;
        piece = std::string_view(buffer_->data(), static_cast<std::size_t>(file_.gcount()));
        return true;
    }

private:
    std::ifstream file_;
    std::unique_ptr<std::array<char, kPieceSize>> buffer_;
};

}  // namespace

/// The parse of one document. libxml2's own tree builder builds each element the handler wants;
/// these hooks sit in front of it, tell the handler of each element as it starts and ends, free
/// what the handler is done with, and keep every element it skips from being built at all.
class CZM_XmlStreamParse {
public:
    explicit CZM_XmlStreamParse(CZM_XmlStreamHandler& handler)
        : handler_(handler)
    { }

    [[nodiscard]] bool Run(CZM_XmlSource& source);

private:
    static CZM_XmlStreamParse& Of(void* context)
    {
        return *static_cast<CZM_XmlStreamParse*>(static_cast<xmlParserCtxtPtr>(context)->_private);
    }
    bool Building() const { return skipFrom_ < 0 && bareAt_ < 0; }
    void Stop(void* context)
    {
        stopped_ = true;
        xmlStopParser(static_cast<xmlParserCtxtPtr>(context));
    }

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

    CZM_XmlStreamHandler& handler_;
    int level_ = 0;  // the level of the next element to open; the root is at level 0
    int skipFrom_ = -1;  // the level of the outermost element not being built, or -1
    int bareAt_ = -1;  // the level of the element built bare that is open, or -1
    bool stopped_ = false;  // the handler ended the read, or a document type was met
};

void CZM_XmlStreamParse::StartElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                                      const xmlChar* uri, int namespaceCount, const xmlChar** namespaces,
                                      int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    CZM_XmlStreamParse& parse = Of(context);
    const int level = parse.level_++;
    if (!parse.Building() || parse.stopped_)
        return;
    const std::string_view name = ToView(localName);
    const CZM_XmlOpen open = parse.handler_.Open(name);
    switch (open) {
    case CZM_XmlOpen::Skip:
        parse.skipFrom_ = level;
        return;
    case CZM_XmlOpen::Stop:
        parse.Stop(context);
        return;
    case CZM_XmlOpen::Build:
    case CZM_XmlOpen::Bare:
        break;
    }
    xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount,
                          defaultedCount, attributes);
    xmlNodePtr element = static_cast<xmlParserCtxtPtr>(context)->node;
    if (element != nullptr && !parse.handler_.Started(CZM_XmlStreamReader::Handle(element), name))
        parse.Stop(context);
    if (open == CZM_XmlOpen::Bare)
        parse.bareAt_ = level;
}

void CZM_XmlStreamParse::EndElement(void* context, const xmlChar* localName, const xmlChar* prefix,
                                    const xmlChar* uri)
{
    CZM_XmlStreamParse& parse = Of(context);
    const int level = --parse.level_;
    if (parse.bareAt_ >= 0) {
        if (level > parse.bareAt_)
            return;  // within the element built bare
        parse.bareAt_ = -1;
    }
    if (!parse.Building()) {
        if (level == parse.skipFrom_)
            parse.skipFrom_ = -1;
        return;
    }
    if (parse.stopped_)
        return;
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    xmlNodePtr element = parser->node;
    xmlSAX2EndElementNs(context, localName, prefix, uri);
    if (element == nullptr)
        return;
    const CZM_XmlClose fate = parse.handler_.Close(CZM_XmlStreamReader::Handle(element), ToView(localName));
    if (fate == CZM_XmlClose::Stop) {
        parse.Stop(context);
        return;
    }
    if (fate == CZM_XmlClose::Keep || element->parent == nullptr)
        return;
    if (fate == CZM_XmlClose::Empty) {
        RecycleContent(parser, element);
    } else {
        xmlUnlinkNode(element);
        RecycleNodeList(parser, element);
    }
    // The tree builder appends the next text to the last text it made, whose length it keeps
    // here; that text may have gone with the element, so it must look again.
    parser->nodelen = 0;
    parser->nodemem = 0;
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
    Of(context).Stop(context);
}

bool CZM_XmlStreamParse::Run(CZM_XmlSource& source)
{
    std::string_view piece;
    if (!source.Next(piece) || DeclaresDocumentType(piece))
        return false;
    xmlInitParser();
    const QuietLibxml quiet;
    xmlSAXHandler sax {};
    xmlSAXVersion(&sax, 2);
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
    // The context keeps a handler table of its own, so these hooks touch no other parse.
    const std::unique_ptr<xmlParserCtxt, decltype(&xmlFreeParserCtxt)> parser(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr), xmlFreeParserCtxt);
    if (!parser)
        return false;
    (void)xmlCtxtUseOptions(parser.get(), kParseOptions);
    // No id is looked up in what this reader builds, and with no document type only xml:id could
    // make one: the tree builder then asks of no attribute whether it is an id or a reference.
    parser->loadsubset |= XML_SKIP_IDS;
    parser->_private = this;
    bool fed = true;
    while (fed && !piece.empty() && !stopped_) {
        fed = xmlParseChunk(parser.get(), piece.data(), static_cast<int>(piece.size()), 0) == 0
            && source.Next(piece);
    }
    if (fed && !stopped_)
        fed = xmlParseChunk(parser.get(), nullptr, 0, 1) == 0;
    const std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> document(parser->myDoc, xmlFreeDoc);
    parser->myDoc = nullptr;
    return fed && !stopped_ && document != nullptr && parser->wellFormed;
}

CZM_XmlNode CZM_XmlStreamReader::Handle(_xmlNode* element)
{
    CZM_XmlNode handle;
    handle.node_ = element;
    return handle;
}

bool CZM_XmlStreamReader::Read(const std::filesystem::path& path, CZM_XmlStreamHandler& handler)
{
    // Read the bytes ourselves: libxml2 would take the name as a URI and inflate compressed files.
    // Only a plain file: opening a pipe waits for a writer that may never come.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    CZM_XmlFileSource source(path);
    if (!source.IsOpen())
        return false;
    CZM_XmlStreamParse parse(handler);
    return parse.Run(source);
}

bool CZM_XmlStreamReader::ReadText(std::string_view text, CZM_XmlStreamHandler& handler)
{
    CZM_XmlTextSource source(text);
    CZM_XmlStreamParse parse(handler);
    return parse.Run(source);
}

namespace {

/// Hands out the element children of the root's first child of one name, each freed once seen.
/// Levels count the elements open around a node: the root is at level 0, the section at 1, its
/// records at 2. What a record holds is built whole, or followed by the handler its caller gives
/// for it.
class CZM_XmlSectionHandler final : public CZM_XmlStreamHandler {
public:
    CZM_XmlSectionHandler(std::string_view section, const std::span<const std::string_view>* names,
                          const CZM_XmlStreamReader::Inner* inner, const CZM_XmlStreamReader::Visit& visit)
        : section_(section)
        , names_(names)
        , inner_(inner)
        , visit_(visit)
    { }

    bool Found() const { return found_; }

    CZM_XmlOpen Open(std::string_view name) override
    {
        const int level = level_;
        if (level > 2 && following_ != nullptr) {
            const CZM_XmlOpen open = following_->Open(name);
            if (open == CZM_XmlOpen::Build || open == CZM_XmlOpen::Bare)
                ++level_;
            return open;
        }
        if (!Wanted(level, name))
            return CZM_XmlOpen::Skip;
        ++level_;
        if (level == 1) {
            found_ = true;
            inside_ = true;
        }
        return CZM_XmlOpen::Build;
    }

    bool Started(const CZM_XmlNode& element, std::string_view name) override
    {
        // A record has just opened, one level below the one to open next.
        if (level_ == 3 && inner_ != nullptr && *inner_) {
            following_ = (*inner_)(element, name);
            return true;
        }
        return level_ <= 3 || following_ == nullptr || following_->Started(element, name);
    }

    CZM_XmlClose Close(const CZM_XmlNode& element, std::string_view name) override
    {
        const int level = --level_;
        if (level == 2) {
            following_ = nullptr;
            visit_(element, std::string(name));
            return CZM_XmlClose::Drop;
        }
        if (level > 2 && following_ != nullptr)
            return following_->Close(element, name);
        if (level == 1) {
            inside_ = false;
            return CZM_XmlClose::Drop;
        }
        return CZM_XmlClose::Keep;
    }

private:
    bool Wanted(int level, std::string_view name) const
    {
        if (level == 0)
            return true;
        if (level == 1)
            return !found_ && name == section_;
        if (level == 2 && !inside_)
            return false;
        return level > 2 || names_ == nullptr
            || std::find(names_->begin(), names_->end(), name) != names_->end();
    }

    std::string_view section_;
    const std::span<const std::string_view>* names_;  // null: every record is wanted
    const CZM_XmlStreamReader::Inner* inner_;  // null: every record is built whole
    const CZM_XmlStreamReader::Visit& visit_;
    CZM_XmlStreamHandler* following_ = nullptr;  // follows the record open now; null: built whole
    int level_ = 0;  // the level of the next element to open among those built
    bool found_ = false;  // the section has been opened
    bool inside_ = false;  // the section is open now
};

bool ReadSection(CZM_XmlSource& source, std::string_view section,
                 const std::span<const std::string_view>* names, const CZM_XmlStreamReader::Visit& visit,
                 const CZM_XmlStreamReader::Inner* inner = nullptr)
{
    CZM_XmlSectionHandler handler(section, names, inner, visit);
    CZM_XmlStreamParse parse(handler);
    return parse.Run(source) && handler.Found();
}

}  // namespace

bool CZM_XmlStreamReader::ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                           const Visit& visit)
{
    CZM_XmlFileSource source(path);
    return source.IsOpen() && ReadSection(source, section, nullptr, visit);
}

bool CZM_XmlStreamReader::ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                           std::span<const std::string_view> names, const Visit& visit)
{
    CZM_XmlFileSource source(path);
    return source.IsOpen() && ReadSection(source, section, &names, visit);
}

bool CZM_XmlStreamReader::ForEachInSection(const std::filesystem::path& path, std::string_view section,
                                           std::span<const std::string_view> names, const Inner& inner,
                                           const Visit& visit)
{
    CZM_XmlFileSource source(path);
    return source.IsOpen() && ReadSection(source, section, &names, visit, &inner);
}

bool CZM_XmlStreamReader::ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                 const Visit& visit)
{
    CZM_XmlTextSource source(text);
    return ReadSection(source, section, nullptr, visit);
}

bool CZM_XmlStreamReader::ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                 std::span<const std::string_view> names, const Visit& visit)
{
    CZM_XmlTextSource source(text);
    return ReadSection(source, section, &names, visit);
}

bool CZM_XmlStreamReader::ForEachInSectionOfText(std::string_view text, std::string_view section,
                                                 std::span<const std::string_view> names, const Inner& inner,
                                                 const Visit& visit)
{
    CZM_XmlTextSource source(text);
    return ReadSection(source, section, &names, visit, &inner);
}
