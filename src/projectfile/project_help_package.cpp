/*
 * Turns a list of help files into one byte package and back, writes a simple help page, and checks
 * the fields and video links of a project to be shared. Packing appends each entry to a body and
 * puts the header in front once the body's length is known. Unpacking walks the same fields in the
 * same order through a bounds-checked cursor, and reduces each stored name to a bare file name
 * before it joins the target folder. The public functions keep no state between calls.
 */
#include "projectfile/project_help_package.h"

#include "foundation/files/safe_file_writer.h"
#include "foundation/html/html_writer.h"
#include "foundation/strings/ascii_case.h"
#include "foundation/strings/string.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace {

constexpr std::size_t kTitleLimit = 30;
// The largest length that the one-byte length field of a name can hold.
constexpr std::size_t kNameLimit = 255;
constexpr std::string_view kEmbedPrefix = "https://www.youtube.com/embed/";

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Low byte first, whatever the byte order of the machine: 300 (0x012C) goes out as 2C 01 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

/// The name cut to the u8 length field, never inside a UTF-8 character.
std::string_view FitName(std::string_view name)
{
    return TruncateUtf8(name, kNameLimit);
}

// An empty file gives an empty string, while one that cannot be opened gives nothing.
std::optional<std::string> ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

/// Reads little-endian fields, refusing any that would run past the end.
class PackageCursor {
public:
    explicit PackageCursor(std::span<const std::uint8_t> bytes)
        : bytes_(bytes)
    { }

    // On failure neither the cursor nor out changes. On success out is a view into the package,
    // valid only as long as the package's bytes are.
    bool Take(std::size_t count, std::span<const std::uint8_t>& out)
    {
        // Compared with what is left, not as position_ + count, which could wrap for a huge count.
        // position_ never passes the end, so the subtraction cannot wrap either.
        if (count > bytes_.size() - position_)
            return false;
        out = bytes_.subspan(position_, count);
        position_ += count;
        return true;
    }
    // The width may be 4 at most, as a wider field would shift past the 32 bits of value. The
    // bytes 2C 01 read with width 2 give 0x2C + 0x100 = 300.
    bool TakeNumber(std::size_t width, std::uint32_t& value)
    {
        std::span<const std::uint8_t> field;
        if (!Take(width, field))
            return false;
        value = 0;
        for (std::size_t i = 0; i < width; ++i)
            value |= static_cast<std::uint32_t>(field[i]) << (8 * i);
        return true;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};

/// The plain file name a stored name may become, or nothing.
std::optional<std::filesystem::path> SafeLeafName(std::span<const std::uint8_t> stored)
{
    std::string name(stored.begin(), stored.end());
    // System calls end a path at the first NUL, so the file opened could differ from the name
    // checked here.
    if (name.find('\0') != std::string::npos)
        return std::nullopt;
    // Both separators count on every platform: "..\docs/a.html" becomes "a.html", and "docs/"
    // becomes empty and is refused below.
    if (const std::size_t slash = name.find_last_of("/\\"); slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.empty() || name == "." || name == "..")
        return std::nullopt;
    return std::filesystem::path(name);
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The length test must come first, since std::equal reads prefix.size() characters of text.
    return text.size() >= prefix.size()
        && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return AsciiToLower(static_cast<unsigned char>(a))
                   == AsciiToLower(static_cast<unsigned char>(b));
           });
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // With equal lengths, a matching prefix is the whole text.
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

}  // namespace

std::vector<std::uint8_t> WriteHelpPackage(std::span<const std::filesystem::path> files)
{
    std::vector<std::uint8_t> body;
    for (const std::filesystem::path& file : files) {
        const std::string fullName = file.filename().string();
        // A view into fullName, which has to outlive it.
        const std::string_view name = FitName(fullName);
        body.push_back(static_cast<std::uint8_t>(name.size()));
        body.insert(body.end(), name.begin(), name.end());
        // An unreadable file still gets its entry, so the entries stay in step with the count in
        // the header.
        const std::string content = ReadWhole(file).value_or(std::string());
        PutU32(body, static_cast<std::uint32_t>(content.size()));
        body.insert(body.end(), content.begin(), content.end());
    }
    // One file "a.html" of 10 bytes makes a body of 1 + 6 + 4 + 10 = 21 bytes and a package of 27.
    std::vector<std::uint8_t> package;
    package.reserve(body.size() + 6);
    PutU16(package, static_cast<std::uint16_t>(files.size()));
    PutU32(package, static_cast<std::uint32_t>(body.size()));
    package.insert(package.end(), body.begin(), body.end());
    return package;
}

std::vector<std::filesystem::path> UnpackHelpPackage(std::span<const std::uint8_t> package,
                                                     const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> written;
    PackageCursor cursor(package);
    std::uint32_t count = 0;
    std::uint32_t bodyLength = 0;
    if (!cursor.TakeNumber(2, count) || !cursor.TakeNumber(4, bodyLength))
        return written;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t nameLength = 0;
        std::uint32_t size = 0;
        std::span<const std::uint8_t> name;
        std::span<const std::uint8_t> content;
        // The order of the reads is the layout itself. After a cut entry the start of the next is
        // unknown, so the loop ends, and files already written stay.
        if (!cursor.TakeNumber(1, nameLength) || !cursor.Take(nameLength, name) || !cursor.TakeNumber(4, size)
            || !cursor.Take(size, content))
            break;
        const std::optional<std::filesystem::path> leaf = SafeLeafName(name);
        // The content has been taken by now, so skipping a refused name leaves the cursor at the
        // next entry.
        if (!leaf)
            continue;
        const std::filesystem::path target = folder / *leaf;
        const std::string_view bytes(reinterpret_cast<const char*>(content.data()), content.size());
        // A file that fails to write is left out of the result, and the others are still tried.
        if (CZM_SafeFileWriter::WriteWholeFile(target, bytes))
            written.push_back(target);
    }
    return written;
}

bool WriteHelpPage(const std::filesystem::path& folder, std::string_view title, std::string_view text)
{
    std::string page = "<html><head><style>"
                       "body,html {color: #000;font-family: Verdana, Arial, Tahoma, sans-serif;"
                       "background-color: #dad8c5;font-size:10px;}"
                       "#hint_header {}"
                       "#hint_header h3 {margin-bottom:0px}"
                       "#hint_header hr {margin-top:2px;margin-bottom:6px;color:#960;}"
                       "</style></head><body><div id=\"hint_header\"><h3>";
    page += CZM_HtmlWriter::Escape(title);
    page += "</h3><hr/></div>";
    page += CZM_HtmlWriter::Escape(text);
    page += "</body></html>";
    return CZM_SafeFileWriter::WriteWholeFile(folder / "index.html", page);
}

CZM_UploadStatus CheckUploadFields(std::string_view title, std::string_view category)
{
    // Only the first problem is reported, those of the title before a missing category.
    if (title.empty())
        return CZM_UploadStatus::NoTitle;
    if (title.size() > kTitleLimit)
        return CZM_UploadStatus::TitleTooLong;
    if (category.empty())
        return CZM_UploadStatus::NoCategory;
    return CZM_UploadStatus::Ready;
}

bool IsValidVideoLink(std::string_view link, CZM_VideoLinkKind kind)
{
    switch (kind) {
    case CZM_VideoLinkKind::DirectFile: {
        if (!StartsWithNoCase(link, "http://") && !StartsWithNoCase(link, "https://"))
            return false;
        // The extension runs from the last dot to the end of the link, so "clip.mp4?x=1" yields
        // ".mp4?x=1" and is refused.
        const std::size_t dot = link.rfind('.');
        if (dot == std::string_view::npos)
            return false;
        constexpr std::array<std::string_view, 6> extensions {".mp4",   ".mov",  ".mpg",
                                                              ".mpeg4", ".mpg4", ".avi"};
        return std::ranges::any_of(extensions,
                                   [&](std::string_view e) { return EqualsNoCase(link.substr(dot), e); });
    }
    case CZM_VideoLinkKind::Embedded:
        return StartsWithNoCase(link, kEmbedPrefix);
    }
    // Reached only by a kind outside the enumerators.
    return false;
}
