#include "exchange/pdf/pdf_content_bytes.h"
#include "exchange/pdf/pdf_objects.h"
#include "pdf_test_file.h"
#include "support/deflated.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <podofo/podofo.h>

#include <optional>
#include <string>
#include <vector>

namespace {

/// A file of one stream object (number 3) written as `object` gives it, after the catalog and the
/// page tree.
std::string FileWithObject(const std::string& object)
{
    marlo::test::TestPdf pdf;
    (void)pdf.Add(object);
    return pdf.Build();
}

struct Read {
    std::optional<std::string> bytes;
    bool inFile = false;  // the bytes lie in the file's own, in memory or on disk
};

/// Where the streams are read from: by the library alone, where the file lies in memory, or where
/// it lies on disk.
enum class From { Library, Memory, Disk };

/// The stream's bytes through StreamBytes (`decoded` false) or StreamData.
Read ReadStream(const std::string& file, From from, bool decoded)
{
    PoDoFo::PdfError::EnableLogging(false);
    PoDoFo::PdfMemDocument document;
    document.LoadFromBuffer(file.data(), static_cast<long>(file.size()));
    const auto bytes = marlo::test::Bytes(file);
    const marlo::test::TempDir dir;
    std::optional<CZM_PdfSource> source = CZM_PdfSource {};
    if (from == From::Memory)
        source = CZM_PdfSource(bytes);
    if (from == From::Disk && marlo::test::WriteFileBytes(dir / "file.pdf", file))
        source = CZM_PdfSource::OpenFile(dir / "file.pdf");
    EXPECT_TRUE(source.has_value());
    const CZM_PdfObjects pdf(document.GetObjects(), source.value_or(CZM_PdfSource {}));
    const PoDoFo::PdfObject* object = document.GetObjects().GetObject(PoDoFo::PdfReference(3, 0));
    Read read;
    if (decoded) {
        if (const auto data = pdf.StreamData(object))
            read.bytes = std::string(data->bytes.begin(), data->bytes.end());
        return read;
    }
    std::vector<std::uint8_t> scratch;
    if (const auto data = pdf.StreamBytes(object, scratch)) {
        read.bytes = std::string(data->begin(), data->end());
        const auto coded = pdf.CodedBytes(object);
        read.inFile = from == From::Disk
            ? coded && coded->InMemory().empty()
            : !data->empty() && data->data() >= bytes.data() && data->data() < bytes.data() + bytes.size();
    }
    return read;
}

}  // namespace

// A stream read where the file holds it, in memory or on disk, gives the bytes the library gives; a layout
// the reading in place is not sure of is left to the library.
TEST(PdfObjects, AStreamReadWhereItLiesIsTheLibrarysStream)
{
    const std::string data = "0 0 m 10 10 l S";
    const std::string length = std::to_string(data.size());
    struct Case {
        const char* name;
        std::string object;
        bool inFile;
    };
    const std::vector<Case> cases = {
        {"a line feed after the keyword", "<< /Length " + length + " >>\nstream\n" + data + "\nendstream",
         true},
        {"CR LF around the data", "<< /Length " + length + " >>\r\nstream\r\n" + data + "\r\nendstream",
         true},
        {"endstream right after the data", "<< /Length " + length + " >>\nstream\n" + data + "endstream",
         true},
        {"data that begins and ends in white space",
         "<< /Length " + std::to_string(data.size() + 4) + " >>\nstream\n\n \r" + data + "\n\nendstream",
         true},
        {"a dictionary with strings and a comment",
         "<< /Title (a >> stream \\) (x)) /Id <41> % stream\n /Sub << /A 1 >> /Length " + length
             + " >>\nstream\n" + data + "\nendstream",
         true},
        {"a lone CR after the keyword", "<< /Length " + length + " >>\nstream\r" + data + "\nendstream",
         false},
        {"a length too short", "<< /Length 5 >>\nstream\n" + data + "\nendstream", false},
        {"a length past the file", "<< /Length 99999 >>\nstream\n" + data + "\nendstream", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = FileWithObject(c.object);
        const Read library = ReadStream(file, From::Library, false);
        EXPECT_FALSE(library.inFile);
        for (const From from : {From::Memory, From::Disk}) {
            const Read inPlace = ReadStream(file, from, false);
            EXPECT_EQ(inPlace.bytes, library.bytes);
            EXPECT_EQ(inPlace.inFile, c.inFile);
        }
    }
}

// A length given by reference and a filtered stream decoded from the file's bytes.
TEST(PdfObjects, AFilteredStreamAndALengthByReferenceReadAsTheLibraryReadsThem)
{
    marlo::test::TestPdf pdf;
    const std::string hex = "302030206D20 312031206C2053>";
    (void)pdf.Add("<< /Filter /ASCIIHexDecode /Length 4 0 R >>\nstream\n" + hex + "\nendstream");
    (void)pdf.Add(std::to_string(hex.size()));
    const std::string file = pdf.Build();
    for (const From from : {From::Library, From::Memory, From::Disk})
        EXPECT_EQ(ReadStream(file, from, true).bytes, std::optional<std::string>("0 0 m 1 1 l S"));
}

// A page's streams read as one: Flate data inflated as the parser reads on, plain data where it
// lies (in memory, or a piece at a time from disk), other filters decoded whole, each with its line
// end; a stream that inflates past the limit, or is damaged before it gives a byte, adds nothing,
// as when it is decoded whole.
TEST(PdfContentBytes, StreamsReadAsOneAsTheyDecodeWhole)
{
    std::string numbers;
    for (int i = 0; i < 40'000; ++i)
        numbers += std::to_string(i % 977) + " ";  // tokens across many of the inflated pieces
    constexpr std::size_t kLimit = 1 << 20;
    const std::string bomb = marlo::test::Deflated(std::string(kLimit + 1, ' '));
    marlo::test::TestPdf pdf;
    const int first = pdf.AddStream("/Filter /FlateDecode", marlo::test::Deflated(numbers + "a"));
    (void)pdf.AddStream("", "1 b");
    (void)pdf.AddStream("/Filter /FlateDecode", bomb);
    (void)pdf.AddStream("/Filter /FlateDecode", "not flate data");
    (void)pdf.AddStream("/Filter /ASCIIHexDecode", "6320>");
    (void)pdf.AddStream("/Filter [/FlateDecode]", marlo::test::Deflated("(d)"));
    (void)pdf.AddStream("", numbers + "e");  // plain, over many of the pieces a disk is read in
    const std::string file = pdf.Build();
    const marlo::test::TempDir dir;
    ASSERT_TRUE(marlo::test::WriteFileBytes(dir / "file.pdf", file));
    const auto disk = CZM_PdfSource::OpenFile(dir / "file.pdf");
    ASSERT_TRUE(disk.has_value());
    PoDoFo::PdfError::EnableLogging(false);
    PoDoFo::PdfMemDocument document;
    document.LoadFromBuffer(file.data(), static_cast<long>(file.size()));
    const std::string whole = numbers + "a\n1 b\nc \n(d)\n" + numbers + "e\n";
    const auto read = [](CZM_PdfContentParser parser) {
        std::string words;
        CZM_PdfValue operand;
        std::string keyword;
        for (auto step = parser.Next(operand, keyword); step != CZM_PdfContentParser::Step::End;
             step = parser.Next(operand, keyword)) {
            words += step == CZM_PdfContentParser::Step::Operator ? keyword
                : operand.IsNumber()                              ? std::to_string(operand.number)
                                                                  : "(" + operand.text + ")";
            words += ' ';
        }
        return words;
    };
    for (const CZM_PdfSource& source : {CZM_PdfSource(marlo::test::Bytes(file)), *disk}) {
        SCOPED_TRACE(source.InMemory().empty() ? "on disk" : "in memory");
        const CZM_PdfObjects objects(document.GetObjects(), source);
        CZM_PdfContentBytes content(objects);
        std::vector<bool> added;
        for (int n = first; n < first + 7; ++n) {
            const PoDoFo::PdfObject* stream = document.GetObjects().GetObject(PoDoFo::PdfReference(n, 0));
            added.push_back(content.Add(stream, true, kLimit));
        }
        EXPECT_EQ(added, (std::vector<bool> {true, true, false, false, true, true, true}));
        EXPECT_EQ(content.Size(), whole.size());
        EXPECT_EQ(read(content.Parser()), read(CZM_PdfContentParser(marlo::test::Bytes(whole))));
    }
}
