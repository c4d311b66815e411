/*
 * Fetches the bytes of a picture that a drawing refers to, and tells picture formats apart by
 * their first bytes. Read decodes a "data:" address in place; any other reference goes through
 * Resolve, which accepts only regular files under root_, and then to ReadRegularFile. The root is
 * fixed by the constructor, and an empty one turns file references off while data addresses still
 * work. Failures come back as nullopt, without a reason.
 */
#include "exchange/svg/svg_picture_source.h"

#include "exchange/svg/svg_numbers.h"
#include "foundation/binary/base64.h"
#include "foundation/images/webp_decoder.h"
#include "foundation/strings/ascii_case.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>

namespace svg {

namespace {

// The cast matters where char is signed: a 0xFF in the literal would otherwise compare as -1 and
// never equal the byte 255.
bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view start)
{
    return bytes.size() >= start.size()
        && std::equal(start.begin(), start.end(), bytes.begin(),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    const int lower = AsciiToLower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// The text with its %XX escapes decoded; a stray % stands for itself.
std::string PercentDecoded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must be present and valid, so "%41" becomes 'A' while "%4" and "%zz" stay as
        // written. Decoded text is not scanned again: "%2541" gives "%41".
        const int high = text[i] == '%' && i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(text[i + 2]) : -1;
        if (low >= 0) {
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

/// Whether the reference starts with a URL scheme ("http:", "file:", "C:"): names nothing here.
bool HasScheme(std::string_view reference)
{
    const std::size_t colon = reference.find(':');
    if (colon == std::string_view::npos || colon == 0
        || !std::isalpha(static_cast<unsigned char>(reference[0]))) {
        return false;
    }
    // A character such as '/' before the colon makes it part of a path, so "a/b:c" has no scheme.
    return std::all_of(reference.begin(), reference.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

/// The bytes of a data address ("data:[type][;base64],payload"); nothing for a damaged one.
std::optional<std::vector<std::uint8_t>> DataAddressBytes(std::string_view address)
{
    const std::size_t comma = address.find(',');
    if (comma == std::string_view::npos) {
        return std::nullopt;
    }
    // Read has checked the five characters of "data:", which hold no comma, so comma is at least 5
    // and the length cannot wrap.
    const std::string_view header = address.substr(5, comma - 5);
    const std::string_view payload = address.substr(comma + 1);
    // Tested on the encoded text, before decoding allocates anything. Base64 spends four
    // characters on three bytes, so a picture at the limit still passes.
    if (payload.size() > kMaxPictureBytes * 2) {
        return std::nullopt;
    }
    if (header.ends_with(";base64")) {
        std::vector<std::uint8_t> bytes = Base64DecodeToBuffer(payload);
        return bytes.empty() ? std::nullopt : std::optional(std::move(bytes));
    }
    const std::string text = PercentDecoded(payload);
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

/// The whole regular file, read without following a link put in its place since it was found.
std::optional<std::vector<std::uint8_t>> ReadRegularFile(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::vector<std::uint8_t>> bytes;
    struct stat info { };
    // The checks use the open descriptor, so they describe the same file that is read, whatever
    // happens to its name meanwhile. The size is bounded before it is used for the allocation.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0
        && static_cast<std::uintmax_t>(info.st_size) <= kMaxPictureBytes) {
        std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
        std::size_t done = 0;
        // One read may return fewer bytes than asked for, hence the loop. A file that shrinks
        // meanwhile ends it early and gives nothing rather than a part.
        while (done < data.size()) {
            const ssize_t n = ::read(fd, data.data() + done, data.size() - done);
            if (n <= 0) {
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        if (done == data.size()) {
            bytes = std::move(data);
        }
    }
    ::close(fd);
    return bytes;
}

// An empty folder stands for the current directory. An empty result means that the folder does not
// exist or is no directory.
std::filesystem::path RealFolder(const std::filesystem::path& folder)
{
    std::error_code ec;
    std::filesystem::path real = std::filesystem::canonical(folder.empty() ? "." : folder, ec);
    return ec || !std::filesystem::is_directory(real, ec) ? std::filesystem::path() : real;
}

}  // namespace

PictureKind PictureKindOf(std::span<const std::uint8_t> bytes)
{
    if (StartsWith(bytes, "\x89PNG")) {
        return PictureKind::Png;
    }
    if (StartsWith(bytes, "\xFF\xD8\xFF")) {
        return PictureKind::Jpeg;
    }
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) {
        return PictureKind::Gif;
    }
    if (IsWebp(bytes)) {
        return PictureKind::Webp;
    }
    if (StartsWith(bytes, "\x1F\x8B")) {
        return PictureKind::Svg;  // compressed: the SVG reader finds out whether it is a drawing
    }
    // A drawing: markup after an optional byte order mark and white space.
    std::size_t at = StartsWith(bytes, "\xEF\xBB\xBF") ? 3 : 0;
    while (at < bytes.size() && std::isspace(bytes[at])) {
        ++at;
    }
    // Any markup passes here, not just SVG; this narrows the choice and does not validate the
    // drawing.
    return at < bytes.size() && bytes[at] == '<' ? PictureKind::Svg : PictureKind::None;
}

CZM_SvgPictureSource::CZM_SvgPictureSource(const std::filesystem::path& folder)
    : root_(RealFolder(folder))
{ }

std::optional<std::filesystem::path> CZM_SvgPictureSource::Resolve(std::string_view reference) const
{
    if (root_.empty()) {
        return std::nullopt;
    }
    // A fragment names a part of the file; the file is what is read.
    reference = reference.substr(0, reference.find('#'));
    // The fragment is cut first, so "#a" alone ends up empty and is refused. Both tests see the
    // text before decoding, so "%23" and "%3F" can still stand for characters of a file name.
    if (reference.empty() || HasScheme(reference) || reference.find('?') != std::string_view::npos) {
        return std::nullopt;
    }
    const std::string decoded = PercentDecoded(reference);
    // Tested after decoding so that "%2F" at the front is caught too: joining an absolute path
    // would replace root_ altogether. A zero byte would cut the name short in the system calls.
    if (decoded.empty() || decoded.front() == '/' || decoded.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    // The real path, every link followed, must still lie in the drawing's folder.
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(root_ / decoded, ec);
    if (ec) {
        return std::nullopt;
    }
    // Compares whole path components: with root /a/b, the file /a/bc/x.png differs at "bc", where
    // a plain text prefix would match.
    const auto [inRoot, inReal] = std::mismatch(root_.begin(), root_.end(), real.begin(), real.end());
    if (inRoot != root_.end() || !std::filesystem::is_regular_file(real, ec)) {
        return std::nullopt;
    }
    // The resolved path is returned, not the joined one, so what gets opened is what was checked.
    return real;
}

std::optional<std::vector<std::uint8_t>> CZM_SvgPictureSource::Read(std::string_view reference) const
{
    reference = Trim(reference);
    // The match is case-sensitive; "DATA:" goes on to Resolve, which refuses it as a scheme.
    if (reference.starts_with("data:")) {
        return DataAddressBytes(reference);
    }
    const std::optional<std::filesystem::path> path = Resolve(reference);
    if (!path) {
        return std::nullopt;
    }
    return ReadRegularFile(*path);
}

}  // namespace svg
