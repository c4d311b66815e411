/*
 * Does the codec work that needs no loaded document. The header probe feeds the file to expat
 * piece by piece, and expat calls back into the codec, which fills the version, format and root
 * members that the accessors return. Preview and help go through CZM_XmlReaderSAX instead, which
 * loads the file before an element is looked up. The header repair works on raw lines, since a
 * doubled quote keeps the root tag from parsing as XML at all.
 */
#include "projectfile/drelm.h"

#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/images/png_image.h"
#include "foundation/xml/xml_reader_sax.h"
#include "projectfile/project_help_package.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <expat.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

namespace {

struct ParserDeleter {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

// Bytes fed to expat per step. The probe stops after the piece that completes the root tag, so it
// reads less than one piece beyond it.
constexpr std::size_t kProbePiece = 256;

// Takes the leading digits and ignores what follows, so "12a" gives 12. Text that does not start
// with a number, such as "+3", or a number too large for 32 bits leaves the 0.
std::int32_t ParseDecimal(std::string_view text)
{
    std::int32_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

CZM_TalvoDrelm::CZM_TalvoDrelm(std::int32_t variant)
    : variant_(variant)
{ }

// MakeDrelmCodec hands out this base when it gets no codec for versions 1 to 3, so loading such a
// file ends here with the document untouched.
bool CZM_TalvoDrelm::Load(const std::filesystem::path&, CZM_TalvoDocument&, std::uint32_t)
{
    error_ = CZM_DrelmError::NoCodec;
    return false;
}

bool CZM_TalvoDrelm::Save(const std::filesystem::path&, CZM_TalvoDocument&, std::uint32_t)
{
    error_ = CZM_DrelmError::NoCodec;
    return false;
}

// Expat takes a plain function pointer, so a static member receives the codec as user data and
// passes the call on to it.
void CZM_TalvoDrelm::StartElementThunk(void* codec, const char* name, const char** attributes)
{
    static_cast<CZM_TalvoDrelm*>(codec)->OnStartElement(name, attributes);
}

void CZM_TalvoDrelm::OnStartElement(std::string_view name, const char** attributes)
{
    if (name != "zorvek_file")
        return;
    // Attributes in file order: a later product or version decides the format code.
    for (const char** pair = attributes; pair[0] != nullptr && pair[1] != nullptr; pair += 2) {
        const std::string_view key = pair[0];
        const std::string_view value = pair[1];
        if (key == "version_major") {
            probeVersionMajor_ = ParseDecimal(value);
            // A major version outside 1 to 3 leaves format_ alone. With version_major="1" before
            // product="pivra", format_ is first 1698 and ends as 1848; with the two swapped it
            // ends as 1698.
            if (probeVersionMajor_ == 3)
                format_ = CZM_DrelmFormat::Version3;
            else if (probeVersionMajor_ == 2)
                format_ = CZM_DrelmFormat::Version2;
            else if (probeVersionMajor_ == 1)
                format_ = CZM_DrelmFormat::Version1;
        } else if (key == "version_minor") {
            probeVersionMinor_ = ParseDecimal(value);
        } else if (key == "product") {
            if (value == "pivra")
                format_ = CZM_DrelmFormat::Edition;
            else if (value == "pivralt")
                format_ = CZM_DrelmFormat::EditionAlt;
            else if (value == "pivrasu")
                format_ = CZM_DrelmFormat::EditionSu;
        }
    }
    rootSeen_ = true;
}

bool CZM_TalvoDrelm::ReadHeader(const std::filesystem::path& path)
{
    rootSeen_ = false;
    CZM_UniqueFile file(std::fopen(path.c_str(), "rb"));
    if (file == nullptr)
        return false;
    std::unique_ptr<XML_ParserStruct, ParserDeleter> parser(XML_ParserCreate(nullptr));
    if (parser == nullptr)
        return false;
    XML_SetUserData(parser.get(), this);
    XML_SetStartElementHandler(parser.get(), &CZM_TalvoDrelm::StartElementThunk);
    std::array<char, kProbePiece> piece {};
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), file.get());
        // A short count marks the end of the file. A file of exactly 512 bytes takes a third read
        // of 0 bytes, which then closes the parse.
        const bool final = got < piece.size();
        // A syntax error in the same piece as the root tag fails the probe even though rootSeen_
        // is already set; one in a later piece is not reached.
        if (XML_Parse(parser.get(), piece.data(), static_cast<int>(got), final ? 1 : 0) == XML_STATUS_ERROR)
            return false;
        if (final || rootSeen_)
            return rootSeen_;
    }
}

bool CZM_TalvoDrelm::ReadPreview(const std::filesystem::path& path, CZM_ImagePng& image)
{
    CZM_XmlReaderSAX reader;
    if (!reader.LoadFile(path))
        return false;
    const ZM_XmlSaxElement* preview = reader.FindElement("preview");
    if (preview == nullptr)
        return false;
    const std::vector<std::uint8_t> bytes = GetSaxAttributeBytes(*preview, "data");
    // Without bytes there is no preview, and the caller's image is left as it was.
    if (bytes.empty())
        return false;
    return image.DecodeMemory(bytes);
}

bool CZM_TalvoDrelm::ExtractProjectHelp(const std::filesystem::path& path,
                                        const std::filesystem::path& folder, ZM_ProjectHelp& help)
{
    CZM_XmlReaderSAX reader;
    if (!reader.LoadFile(path))
        return false;
    const ZM_XmlSaxElement* element = reader.FindElement("project_help");
    if (element == nullptr)
        return false;
    // A missing type compares unequal to both names below, so it counts as an unknown type: help
    // stays unchanged and the result is still true.
    const std::optional<std::string_view> type = GetSaxAttribute(*element, "type");
    if (type == "text") {
        help.kind = CZM_HelpKind::Text;
        if (const std::optional<std::string_view> text = GetSaxAttribute(*element, "txt")) {
            help.text = *text;
            // The page is a convenience for showing the help; the text itself is already taken.
            (void)WriteHelpPage(folder, help.title, help.text);
        }
    } else if (type == "html") {
        help.kind = CZM_HelpKind::Html;
        // Without the data attribute the kind is still set to Html, but help.files keeps what the
        // caller passed in.
        if (GetSaxAttribute(*element, "data"))
            help.files = UnpackHelpPackage(GetSaxAttributeBytes(*element, "data"), folder);
    }
    return true;
}

bool CZM_TalvoDrelm::RepairEditionHeader(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::string first;
    std::string second;
    if (!std::getline(in, first) || !std::getline(in, second))
        return false;
    // The match needs two quotes after the name. The root line written below has only one, so a
    // second run on a repaired file returns false here and rewrites nothing.
    if (second.find("\"pivra\"\"") == std::string::npos)
        return false;
    // The stream stands just after the second line break, so this takes the remaining bytes
    // unchanged; binary mode keeps their line ends as they are.
    const std::string rest((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is closed before the writer replaces it under the same path.
    in.close();
    std::string repaired = "<xml version=\"1.0\">\n"
                           "<zorvek_file version_major=\"1\" version_minor=\"0\" product=\"pivra\">\n";
    repaired += rest;
    if (!CZM_SafeFileWriter::WriteWholeFile(path, repaired)) {
        // Only a failed write sets an error. The earlier false returns leave error_ as it was,
        // which tells a file that needs no repair from one that could not be saved.
        error_ = CZM_DrelmError::CannotWrite;
        return false;
    }
    return true;
}
