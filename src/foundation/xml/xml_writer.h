// CZM_XmlWriter: the streaming XML text writer behind every XML file the program saves (projects,
// settings, cutter and preset files, stroke styles, undo items, exchange files). Callers push
// markup, escaped texts and typed values in document order; the writer keeps no element stack.
// A typical attribute is the fragment `name="`, then the value through an escaping or typed
// write, then the closing quote.
//
// The output is UTF-8 and never depends on the process locale. With the default options the
// document is wrapped in an outer element `xml`; CZM_XmlReader sees it as the root.
//
// The file goes to the disk as it is written, aside, and is renamed over the target only by a
// successful Close, so a failed or discarded save leaves the old file as it was.
#pragma once

#include "foundation/files/file_stamp.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CZM_Color;
class CZM_SafeFileWriter;
class CZM_String;

struct CZM_XmlWriterOptions {
    std::uint32_t fileType = 0x3F3F3F3F;  // '????'; kept for the caller, not applied to the file
    std::uint32_t fileCreator = 0x3F3F3F3F;  // '????'; kept for the caller, not applied to the file
    float factor = 1.0f;  // kept for the caller
    bool relativePaths = false;  // paths are written relative to the output file
    bool xmlDeclaration = false;  // header as an XML declaration instead of the outer `xml` element
    bool writeHeader = true;  // a header line at open and the matching closing line at close
    bool roundTripReals = false;  // reals in the shortest form that reads back exactly, not %g
    std::uint32_t newFileMode = 0666;  // permission bits of a file made new; the umask applies
    bool synced = true;  // synced at Close; see CZM_SafeFileWriter::SkipSync for a working file
    bool ownFolder = false;  // the folder is this run's alone; see CZM_SafeFileWriter::SkipSideFileSweep
};

class CZM_XmlWriter {
public:
    CZM_XmlWriter();
    /// Closes, and so commits, a file still open.
    virtual ~CZM_XmlWriter();
    CZM_XmlWriter(const CZM_XmlWriter&) = delete;
    CZM_XmlWriter& operator=(const CZM_XmlWriter&) = delete;

    /// Starts the file and writes the header line. False when the file exists and overwrite is
    /// false, when the path names a folder, or when the folder cannot take the file. A file the
    /// folder refuses still takes the output, counting it without writing it, so that Size tells
    /// how large it was to be; Close then fails.
    [[nodiscard]] bool Open(const std::filesystem::path& path, const CZM_XmlWriterOptions& options,
                            bool overwrite);
    /// Writes the closing line and puts the file in place. True only when every byte reached the
    /// disk; on failure the previous file stays. True when nothing is open and the last Open
    /// did not fail.
    virtual bool Close();
    /// Drops the file being written, for a document found part-way to be one that cannot be
    /// stored: the previous file stays as it was.
    void Discard();
    /// The errno of the first failure of the file last opened (making it, writing it or putting it
    /// in place); 0 when there was none.
    int Error() const;
    /// The bytes of the file last opened so far, those the disk refused included: after a failed
    /// Close, what the whole file needs.
    std::uint64_t Size() const;
    /// After Open: Close replaces the file only while it is the one of that stamp (nothing: any
    /// file), as CZM_SafeFileWriter::GuardReplace says.
    void GuardReplace(std::optional<CZM_FileStamp> expected);
    /// The last Close refused because the file on disk was no longer the one GuardReplace named.
    bool TargetChanged() const { return targetChanged_; }
    /// The last Close refused because another writer held the file's lock too long, as
    /// CZM_SafeFileWriter::TargetBusy says.
    bool TargetBusy() const { return targetBusy_; }
    /// The file the last Close put in place, as it was then; nothing when it put none.
    const std::optional<CZM_FileStamp>& CommittedStamp() const { return committedStamp_; }

    /// "<", the name and a blank; with closeNow also "/>" and a line feed.
    CZM_XmlWriter& WriteElementStart(std::string_view name, bool closeNow);
    /// Markup, written as it is.
    CZM_XmlWriter& WriteText(std::string_view text);
    /// The address in hexadecimal ("0x..."), "0" for null.
    CZM_XmlWriter& WritePointer(const void* pointer);
    /// The byte itself, not its number.
    CZM_XmlWriter& WriteChar(char c);
    CZM_XmlWriter& WriteUChar(unsigned char c);
    /// Decimal numbers.
    CZM_XmlWriter& WriteUShort(std::uint16_t value);
    CZM_XmlWriter& WriteShort(std::int16_t value);
    CZM_XmlWriter& WriteULong(std::uint32_t value);
    CZM_XmlWriter& WriteLong(std::int32_t value);
    CZM_XmlWriter& WriteLongLong(std::int64_t value);
    /// Reals in the shortest general form with 6 significant digits: 0.5, 2, 0.333333,
    /// 1.23457e+06, 1e-05.
    CZM_XmlWriter& WriteFloat(float value);
    /// Six significant digits as "%g" writes them, or with the round-trip option the shortest
    /// text that reads back as the same value.
    CZM_XmlWriter& WriteDouble(double value);
    /// "true" or "false".
    CZM_XmlWriter& WriteBool(bool value);
    /// The path's text, escaped; relative to the output file when the options ask for it.
    CZM_XmlWriter& WritePath(const std::filesystem::path& path);

    /// The same conversions for callers that do not chain. PutInt writes an int in decimal.
    void PutChar(char c) { WriteChar(c); }
    void PutUChar(unsigned char c) { WriteUChar(c); }
    void PutUShort(std::uint16_t value) { WriteUShort(value); }
    void PutShort(std::int16_t value) { WriteShort(value); }
    void PutULong(std::uint32_t value) { WriteULong(value); }
    void PutLong(std::int32_t value) { WriteLong(value); }
    void PutInt(int value);
    void PutFloat(float value) { WriteFloat(value); }
    void PutDouble(double value) { WriteDouble(value); }
    void PutPath(const std::filesystem::path& path) { WritePath(path); }

    /// The text escaped for an attribute value or element content, keeping UTF-8 characters.
    CZM_XmlWriter& WriteEscapedString(const CZM_String& text);
    /// The text escaped (see Escape).
    CZM_XmlWriter& WriteEscaped(std::string_view text, bool keepUtf8);
    /// Wide text, converted to UTF-8, then escaped keeping UTF-8.
    CZM_XmlWriter& WriteEscapedWide(const wchar_t* text);
    /// The Base64 text of the text's bytes.
    CZM_XmlWriter& WriteBase64Text(std::string_view text);
    /// The Base64 text of the bytes; returns the number of characters written.
    std::size_t WriteBase64(std::span<const std::uint8_t> bytes);
    /// "rgb;r;g;b" or "cmyk;c;m;y;k" with four decimals; nothing for another model.
    CZM_XmlWriter& WriteColor(const CZM_Color& color);

    /// XML escaping of a text: the five markup characters become entity references, tab, line
    /// feed and carriage return become character references (so attribute values keep them),
    /// other control bytes, which XML cannot hold, are dropped, and invalid UTF-8 becomes U+FFFD.
    /// With keepUtf8 the characters beyond ASCII stay UTF-8; without it each becomes one
    /// character reference, giving pure ASCII output.
    static std::string Escape(std::string_view text, bool keepUtf8);

protected:
    /// Where every output byte goes.
    virtual void Append(std::string_view bytes);

    /// The closing text that matches the header: "\n</xml>\n" after an `xml` element header,
    /// else "\n".
    std::string_view ClosingText() const;
    void TakeFlags(const CZM_XmlWriterOptions& options);

    bool relativePaths_ = false;
    bool xmlDeclaration_ = false;
    bool writeHeader_ = false;
    bool roundTripReals_ = false;

private:
    template <typename Integer> CZM_XmlWriter& WriteInteger(Integer value);

    /// Keeps the outcome of the file for Error and Size, and lets it go.
    void ReleaseFile();

    std::unique_ptr<CZM_SafeFileWriter> file_;  // from Open until Close or Discard
    std::filesystem::path path_;
    int error_ = 0;  // of the file let go
    std::uint64_t size_ = 0;
    bool targetChanged_ = false;
    bool targetBusy_ = false;
    std::optional<CZM_FileStamp> committedStamp_;
};
