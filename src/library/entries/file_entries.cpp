/*
 * Makes library entries from SVG drawings and project files. For a drawing, a streaming reader
 * picks out the description without building a tree, while writing loads the whole tree, updates
 * one element and saves the document again. Objects and previews of a drawing come from the SVG
 * importer; a project's preview is the picture stored in it. SetPath has to succeed first, because
 * the other methods work on the path it stores.
 */
#include "library/entries/file_entries.h"

#include "exchange/svg/object_importer_svg.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/png_image.h"
#include "foundation/strings/ascii_case.h"
#include "library/designfile/design_preview.h"
#include "objects/object.h"
#include "projectfile/drelm.h"

#include <cstring>
#include <libxml/tree.h>
#include <libxml/xmlreader.h>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMetaElement = "talvo_meta";
/// Never fetch anything a drawing names, never expand entities: a drawing is data.
constexpr int kParseOptions = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;

// These deleters let unique_ptr own what libxml2 allocates, so the early returns below release it
// too.
struct ReaderDeleter {
    void operator()(xmlTextReader* reader) const { xmlFreeTextReader(reader); }
};
struct DocDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XmlFree {
    void operator()(xmlChar* text) const { xmlFree(text); }
};

// libxml2 returns an allocated copy, or null for a missing attribute. A missing and an empty
// attribute both come back as an empty string.
std::string Attribute(xmlTextReader* reader, const char* name)
{
    std::unique_ptr<xmlChar, XmlFree> value(xmlTextReaderGetAttribute(reader, BAD_CAST name));
    return value ? reinterpret_cast<const char*>(value.get()) : std::string {};
}

bool IsCompressed(const fs::path& path)
{
    std::string extension = path.extension().native();
    // Lowercased in a copy, so "Logo.SVGZ" counts as compressed too.
    for (char& c : extension)
        c = static_cast<char>(AsciiToLower(static_cast<unsigned char>(c)));
    return extension == ".svgz";
}

// Searches depth first in document order: a node, then its children, then its next sibling. The
// name is compared without a namespace prefix, and the recursion goes as deep as the elements are
// nested.
xmlNode* FindElement(xmlNode* node, const char* name)
{
    for (; node != nullptr; node = node->next) {
        if (node->type == XML_ELEMENT_NODE
            && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0)
            return node;
        if (xmlNode* found = FindElement(node->children, name))
            return found;
    }
    return nullptr;
}

}  // namespace

CZM_TalvoFileEntrySvg::CZM_TalvoFileEntrySvg()
    : CZM_TalvoFileEntry(CZM_EntryKind::Svg)
{ }

CZM_TalvoFileEntrySvg::~CZM_TalvoFileEntrySvg() = default;

bool CZM_TalvoFileEntrySvg::SetPath(const fs::path& path)
{
    if (!CZM_TalvoFileEntry::SetPath(path))
        return false;
    // The file name is the starting title; ReadDescription replaces it only when the drawing
    // carries a title that is not empty.
    SetTitle(GetPath().stem().native());
    SetDescribedStamp({});
    SetDescribedDigest({});
    const bool read = ReadDescription();
    // Runs after the read, so it records the drawing's own title where there is one. The result of
    // the read is returned last for that reason.
    SetFileTitle(GetTitle());
    return read;
}

bool CZM_TalvoFileEntrySvg::KeepsDescriptionInFile() const
{
    return !IsCompressed(GetPath());
}

bool CZM_TalvoFileEntrySvg::ReadDescription()
{
    const fs::path& path = GetPath();
    std::unique_ptr<xmlTextReader, ReaderDeleter> reader(
        xmlReaderForFile(path.c_str(), nullptr, kParseOptions));
    if (!reader)
        return false;
    bool sawRoot = false;
    while (xmlTextReaderRead(reader.get()) == 1) {
        if (xmlTextReaderNodeType(reader.get()) != XML_READER_TYPE_ELEMENT)
            continue;
        const char* name = reinterpret_cast<const char*>(xmlTextReaderConstLocalName(reader.get()));
        // The first element decides whether this is a drawing. The local name is compared, so a
        // root written as "svg:svg" passes as well.
        if (!sawRoot) {
            if (name == nullptr || std::strcmp(name, "svg") != 0)
                return false;
            sawRoot = true;
            continue;
        }
        if (name != nullptr && std::strcmp(name, kMetaElement) == 0) {
            if (std::string title = Attribute(reader.get(), "title"); !title.empty())
                SetTitle(std::move(title));
            // Unlike the title, these fields are overwritten even when the attribute is missing,
            // which empties them.
            SetArtist(Attribute(reader.get(), "artist"));
            SetCategory(Attribute(reader.get(), "category"));
            SetDescription(Attribute(reader.get(), "description"));
            SetKeywordsText(Attribute(reader.get(), "keywords"));
            return true;
        }
    }
    // Reached at the end of the file or at a parse error. A drawing without the element is
    // accepted with the file name as title; a file with no element at all is not.
    return sawRoot;
}

bool CZM_TalvoFileEntrySvg::LoadContent()
{
    if (GetContent() != nullptr)
        return true;
    CZM_TalvoObjectImporterSvg importer;
    std::unique_ptr<CZM_TalvoObject> objects = importer.Import(GetPath(), CZM_ImportFlags::None);
    if (!objects)
        return false;
    SetContent(std::move(objects));
    return true;
}

bool CZM_TalvoFileEntrySvg::LoadPreview(CZM_Image& out)
{
    // Goes through LoadContent, so the imported objects stay in the entry and a later LoadContent
    // returns at once.
    return LoadContent() && RenderObjectsPreview(*GetContent(), kPreviewSize, out);
}

bool CZM_TalvoFileEntrySvg::WriteDescription() const
{
    if (IsCompressed(GetPath()))
        return false;
    std::unique_ptr<xmlDoc, DocDeleter> doc(xmlReadFile(GetPath().c_str(), nullptr, kParseOptions));
    xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr)
        return false;
    // An existing element is looked for first, so saving repeatedly updates it and does not add
    // more.
    xmlNode* meta = FindElement(root->children, kMetaElement);
    if (meta == nullptr) {
        xmlNode* metadata = FindElement(root->children, "metadata");
        if (metadata == nullptr) {
            // The new element takes the root's namespace and becomes its first child. An empty
            // root has no child to insert before, hence the second branch.
            metadata = xmlNewNode(root->ns, BAD_CAST "metadata");
            if (root->children != nullptr)
                xmlAddPrevSibling(root->children, metadata);
            else
                xmlAddChild(root, metadata);
        }
        // With a null namespace, xmlNewChild inherits that of the parent. ReadDescription still
        // finds the element, as it compares local names.
        meta = xmlNewChild(metadata, nullptr, BAD_CAST kMetaElement, nullptr);
    }
    const std::pair<const char*, std::string> fields[] = {
        {"title", GetTitle()},           {"artist", GetArtist()},
        {"category", GetCategory()},     {"description", GetDescription()},
        {"keywords", GetKeywordsText()},
    };
    // xmlSetProp adds the attribute or replaces its value. Empty fields are written too, so a
    // cleared artist reads back as empty, while an empty title reads back as the file name.
    for (const auto& [name, value] : fields)
        xmlSetProp(meta, BAD_CAST name, BAD_CAST value.c_str());
    xmlChar* bytes = nullptr;
    int size = 0;
    xmlDocDumpMemoryEnc(doc.get(), &bytes, &size, "UTF-8");
    // Takes ownership at once, since the dumped text must be released with xmlFree. It stays null
    // when the dump fails, and the file is then not touched.
    std::unique_ptr<xmlChar, XmlFree> owned(bytes);
    if (!owned || size <= 0)
        return false;
    return CZM_SafeFileWriter::WriteWholeFile(
        GetPath(),
        std::string_view(reinterpret_cast<const char*>(owned.get()), static_cast<std::size_t>(size)));
}

CZM_TalvoFileEntryDrelm::CZM_TalvoFileEntryDrelm()
    : CZM_TalvoFileEntry(CZM_EntryKind::Project)
{ }

bool CZM_TalvoFileEntryDrelm::SetPath(const fs::path& path)
{
    CZM_TalvoDrelm probe;
    // The file is probed before the base class stores the path, so a rejected file leaves the
    // entry's path and title unchanged.
    if (!probe.ReadHeader(path) || !probe.RootSeen() || !CZM_TalvoFileEntry::SetPath(path))
        return false;
    SetTitle(GetPath().stem().native());
    return true;
}

bool CZM_TalvoFileEntryDrelm::LoadPreview(CZM_Image& out)
{
    CZM_TalvoDrelm reader;
    CZM_ImagePng png;
    if (!reader.ReadPreview(GetPath(), png))
        return false;
    out.CopyFrom(png);
    return out.HasData();
}
