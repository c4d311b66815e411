/*
 * Turns markup, texts and typed values into bytes and passes them all to the virtual Append, so a
 * derived writer changes the destination by overriding that one method. Here Append feeds the file
 * writer that Open creates and that Close commits or Discard drops. While that file writer exists,
 * Error and Size ask it; ReleaseFile copies its outcome into members before destroying it, so both
 * still answer afterwards. The writing methods report no failure themselves: callers learn of one
 * from Close or Error.
 */
#include "foundation/xml/xml_writer.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <system_error>

#include "foundation/binary/base64.h"
#include "foundation/color/color.h"
#include "foundation/files/file_path.h"
#include "foundation/files/safe_file_writer.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_writer_escape.h"

#include <utf8.h>

namespace {

// An opening tag, not a declaration, so the document stays well formed only if ClosingText adds
// the matching end tag.
constexpr std::string_view kFileHeader = "<xml version=\"1.0\" encoding=\"UTF-8\">\n";
constexpr std::string_view kFileDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

/// Reals as "%g" with the given precision in the C locale, or fixed with that many decimals.
std::string FormatReal(double value, std::chars_format format, int precision)
{
    // Six significant digits fit easily. Fixed format spells out every digit, so a number needing
    // more than 64 characters, such as 1e60 with four decimals, gives an empty string.
    std::array<char, 64> text {};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, format, precision);
    return error == std::errc() ? std::string(text.data(), end) : std::string();
}

}  // namespace

CZM_XmlWriter::CZM_XmlWriter() = default;

// The result of this Close is lost, so a caller who must know whether the save worked calls Close
// first.
CZM_XmlWriter::~CZM_XmlWriter()
{
    // A derived writer has closed itself already; this closes (and commits) a file.
    if (file_) {
        (void)CZM_XmlWriter::Close();
    }
}

// The flags must be set before the header is written, since both the header and, later,
// ClosingText are chosen from them.
void CZM_XmlWriter::TakeFlags(const CZM_XmlWriterOptions& options)
{
    relativePaths_ = options.relativePaths;
    xmlDeclaration_ = options.xmlDeclaration;
    writeHeader_ = options.writeHeader;
    roundTripReals_ = options.roundTripReals;
}

std::string_view CZM_XmlWriter::ClosingText() const
{
    return writeHeader_ && !xmlDeclaration_ ? "\n</xml>\n" : "\n";
}

bool CZM_XmlWriter::Open(const std::filesystem::path& path, const CZM_XmlWriterOptions& options,
                         bool overwrite)
{
    // Comes before the resets below: dropping an earlier file runs ReleaseFile, which would
    // otherwise overwrite the fresh state with the old file's outcome.
    Discard();
    path_ = path;
    TakeFlags(options);
    error_ = 0;
    size_ = 0;
    targetChanged_ = false;
    targetBusy_ = false;
    committedStamp_.reset();
    std::error_code ignored;
    // The overload with an error code does not throw; a missing file simply counts as not
    // existing.
    const auto status = std::filesystem::status(path, ignored);
    if (std::filesystem::is_directory(status)) {
        // Both refusals return before a file writer is made, so the kept error_ is what Error
        // reports and what makes a following Close answer false.
        error_ = EISDIR;
        return false;
    }
    if (std::filesystem::exists(status) && !overwrite) {
        error_ = EEXIST;
        return false;
    }
    file_ = std::make_unique<CZM_SafeFileWriter>(path, static_cast<mode_t>(options.newFileMode));
    if (!options.synced) {
        file_->SkipSync();
    }
    if (options.ownFolder) {
        file_->SkipSideFileSweep();
    }
    const bool opened = file_->Open();
    // Written even when opening failed, so that Size counts the header too.
    if (writeHeader_) {
        Append(xmlDeclaration_ ? kFileDeclaration : kFileHeader);
    }
    return opened;
}

bool CZM_XmlWriter::Close()
{
    if (!file_) {
        // A writer never opened has error_ 0 and answers true; one whose Open was refused with
        // EEXIST answers false.
        return error_ == 0;
    }
    // The closing text has to go in before Commit, and ReleaseFile has to follow Commit, because
    // it copies the outcome that Commit leaves in the file writer.
    Append(ClosingText());
    const bool committed = file_->Commit();
    ReleaseFile();
    return committed;
}

void CZM_XmlWriter::Discard()
{
    if (file_) {
        file_->Discard();
        ReleaseFile();
    }
}

// Needs an open file. TargetChanged, TargetBusy and CommittedStamp read only these copies, so they
// tell nothing new until the file is let go.
void CZM_XmlWriter::ReleaseFile()
{
    error_ = file_->Error();
    size_ = file_->Size();
    targetChanged_ = file_->TargetChanged();
    targetBusy_ = file_->TargetBusy();
    committedStamp_ = file_->CommittedStamp();
    file_.reset();
}

// Without an open file the stamp is dropped, not remembered for the next Open.
void CZM_XmlWriter::GuardReplace(std::optional<CZM_FileStamp> expected)
{
    if (file_) {
        file_->GuardReplace(expected);
    }
}

int CZM_XmlWriter::Error() const
{
    return file_ ? file_->Error() : error_;
}

std::uint64_t CZM_XmlWriter::Size() const
{
    return file_ ? file_->Size() : size_;
}

void CZM_XmlWriter::Append(std::string_view bytes)
{
    // Output outside Open and Close is lost, as nothing is being written. A failed write sticks
    // in the file writer, which goes on counting, and makes Close report it.
    if (file_) {
        (void)file_->Write(bytes);
    }
}

CZM_XmlWriter& CZM_XmlWriter::WriteElementStart(std::string_view name, bool closeNow)
{
    Append("<");
    Append(name);
    Append(closeNow ? " />\n" : " ");
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WriteText(std::string_view text)
{
    Append(text);
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WritePointer(const void* pointer)
{
    if (pointer == nullptr) {
        Append("0");
        return *this;
    }
    // The digits go in after the preset "0x", so address 0xbeef gives "0xbeef"; 22 places are left
    // for at most 16 digits of a 64-bit address.
    std::array<char, 24> text {'0', 'x'};
    auto [end, error] = std::to_chars(text.data() + 2, text.data() + text.size(),
                                      reinterpret_cast<std::uintptr_t>(pointer), 16);
    Append(std::string_view(text.data(), end));
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WriteChar(char c)
{
    Append(std::string_view(&c, 1));
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WriteUChar(unsigned char c)
{
    return WriteChar(static_cast<char>(c));
}

template <typename Integer> CZM_XmlWriter& CZM_XmlWriter::WriteInteger(Integer value)
{
    // The longest value, the lowest 64-bit integer, takes 20 characters with its sign, so the
    // conversion cannot run out of room and its error is not looked at.
    std::array<char, 24> text {};
    auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
    Append(std::string_view(text.data(), end));
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WriteUShort(std::uint16_t value)
{
    return WriteInteger(value);
}

CZM_XmlWriter& CZM_XmlWriter::WriteShort(std::int16_t value)
{
    return WriteInteger(value);
}

CZM_XmlWriter& CZM_XmlWriter::WriteULong(std::uint32_t value)
{
    return WriteInteger(value);
}

CZM_XmlWriter& CZM_XmlWriter::WriteLong(std::int32_t value)
{
    return WriteInteger(value);
}

CZM_XmlWriter& CZM_XmlWriter::WriteLongLong(std::int64_t value)
{
    return WriteInteger(value);
}

CZM_XmlWriter& CZM_XmlWriter::WriteFloat(float value)
{
    // Widening is exact, but round-trip mode then seeks the shortest text of the double: 0.1f
    // comes out as 0.10000000149011612.
    return WriteDouble(static_cast<double>(value));
}

void CZM_XmlWriter::PutInt(int value)
{
    WriteInteger(value);
}

CZM_XmlWriter& CZM_XmlWriter::WriteDouble(double value)
{
    // The sum 0.1 + 0.2 is written as 0.30000000000000004 in this mode and as 0.3 in the other.
    if (roundTripReals_) {
        std::array<char, 64> text {};
        const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value);
        Append(error == std::errc()
                   ? std::string_view(text.data(), static_cast<std::size_t>(end - text.data()))
                   : std::string_view("0"));
        return *this;
    }
    Append(FormatReal(value, std::chars_format::general, 6));
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WriteBool(bool value)
{
    Append(value ? "true" : "false");
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WritePath(const std::filesystem::path& path)
{
    std::string text = path.string();
    // Only the file Open sets path_, so a derived writer that never calls it writes paths as given
    // even with the option on. An empty path stays empty.
    if (relativePaths_ && !path_.empty() && !text.empty()) {
        text = CZM_FilePath(path_).GetRelativePath(CZM_FilePath(path));
    }
    return WriteEscaped(text, true);
}

CZM_XmlWriter& CZM_XmlWriter::WriteEscapedString(const CZM_String& text)
{
    return WriteEscaped(text, true);
}

CZM_XmlWriter& CZM_XmlWriter::WriteEscaped(std::string_view text, bool keepUtf8)
{
    if (text.empty()) {
        return *this;
    }
    // Most values (names, words, "true") are printable ASCII without markup, which Escape gives
    // back as it is: written straight, they build no string of their own.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && markup::ReservedCharacterEntity(byte) == nullptr;
    });
    if (plain) {
        Append(text);
    } else {
        Append(Escape(text, keepUtf8));
    }
    return *this;
}

CZM_XmlWriter& CZM_XmlWriter::WriteEscapedWide(const wchar_t* text)
{
    if (text == nullptr) {
        return *this;
    }
    // The temporary string lives until the whole statement ends, by which time WriteEscaped has
    // handed its bytes on.
    return WriteEscaped(CZM_String(text).str(), true);
}

CZM_XmlWriter& CZM_XmlWriter::WriteBase64Text(std::string_view text)
{
    WriteBase64(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    return *this;
}

std::size_t CZM_XmlWriter::WriteBase64(std::span<const std::uint8_t> bytes)
{
    // In pieces of whole three-byte groups, which give the same text as the whole: a picture of
    // tens of megabytes is then never held a second time as its text.
    constexpr std::size_t kPieceBytes = 3 * 16 * 1024;
    std::size_t written = 0;
    for (std::size_t at = 0; at < bytes.size(); at += kPieceBytes) {
        // A full piece of 49,152 bytes becomes 65,536 characters. Only the last piece may be
        // shorter, so no incomplete group falls inside the text.
        const std::string text = Base64Encode(bytes.subspan(at, std::min(kPieceBytes, bytes.size() - at)));
        Append(text);
        written += text.size();
    }
    return written;
}

CZM_XmlWriter& CZM_XmlWriter::WriteColor(const CZM_Color& color)
{
    // Fixed format avoids exponents: red 1, green 0.5 and blue 0 give "rgb;1.0000;0.5000;0.0000".
    const auto fixed = [](double value) { return FormatReal(value, std::chars_format::fixed, 4); };
    switch (color.model) {
    case CZM_ColorModel::Rgb:
        Append("rgb;" + fixed(color.red) + ";" + fixed(color.green) + ";" + fixed(color.blue));
        break;
    case CZM_ColorModel::Cmyk:
        Append("cmyk;" + fixed(color.cyan) + ";" + fixed(color.magenta) + ";" + fixed(color.yellow) + ";"
               + fixed(color.black));
        break;
    }
    return *this;
}

std::string CZM_XmlWriter::Escape(std::string_view text, bool keepUtf8)
{
    std::string repaired;
    // From here on text may view repaired, which therefore lives as long as the loop. The
    // unchecked decoding below relies on this step, as it does not test for broken or cut-off
    // sequences.
    text = markup::ValidUtf8(text, repaired);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (auto it = text.begin(); it != text.end();) {
        const auto byte = static_cast<unsigned char>(*it);
        if (byte >= 0x80) {
            const auto start = it;
            // Moves the iterator past the whole sequence, so start to it spans one character: the
            // two bytes of é are copied together, or become "&#xe9;".
            const std::uint32_t codePoint = utf8::unchecked::next(it);
            if (keepUtf8) {
                out.append(start, it);
            } else {
                markup::AppendCharacterReference(out, codePoint);
            }
            continue;
        }
        // Advances for ASCII only; the branch above has already moved on.
        ++it;
        if (const char* entity = markup::ReservedCharacterEntity(byte)) {
            out += entity;
            continue;
        }
        switch (byte) {
        case '\t':
        case '\n':
        case '\r':
            markup::AppendCharacterReference(out, byte);
            break;
        default:
            // A byte such as 0x01 fails this and leaves no trace in the output.
            if (byte >= 0x20) {
                out += static_cast<char>(byte);
            }
            break;
        }
    }
    return out;
}
