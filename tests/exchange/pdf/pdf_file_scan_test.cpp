/*
 * Checks that a PDF's packed size and nesting are measured from its raw bytes and that the
 * importer turns the file away on that measure. The first two tests give ScanPdfFile bare object
 * fragments with small limits, so a verdict rests on one object's syntax. The last two use whole
 * files from PackedPagePdf, which must satisfy the PDF library too: the same builder makes a small
 * file that imports and a padded one that is refused. For encrypted files a Sealing object
 * supplies the stream data, the encryption dictionary and the trailer entries, and these three
 * must come from one instance to match.
 */
#include "exchange/pdf/pdf_file_scan.h"

#include "exchange/pdf/object_importer_pdf.h"
#include "objects/object.h"
#include "pdf_test_file.h"
#include "support/deflated.h"

#include <gtest/gtest.h>
#include <podofo/podofo.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using marlo::test::Bytes;
using marlo::test::Deflated;

/// A stream object "N 0 obj" with the dictionary entries given.
std::string StreamObject(int number, const std::string& entries, const std::string& data)
{
    // /Length counts the data as passed in, after any deflating or encrypting, and leaves out the
    // line feed written before endstream.
    return std::to_string(number) + " 0 obj\n<< " + entries + " /Length " + std::to_string(data.size())
        + " >>\nstream\n" + data + "\nendstream\nendobj\n";
}

// Writes the low `bytes` bytes of the value, highest first, as cross-reference fields are stored:
// Be(5, 4) gives 00 00 00 05 and Be(65535, 2) gives FF FF.
std::string Be(std::uint32_t value, int bytes)
{
    std::string out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

/// Encrypts a file's streams as a writer does that protects a file with an owner password only,
/// so that it opens with no password.
class Sealing {
public:
    Sealing(PoDoFo::PdfEncrypt::EPdfEncryptAlgorithm algorithm, PoDoFo::PdfEncrypt::EPdfKeyLength length)
        : encrypt_(PoDoFo::PdfEncrypt::CreatePdfEncrypt(
            "", "owner", PoDoFo::PdfEncrypt::ePdfPermissions_Print, algorithm, length))
    {
        const std::string id(16, 'Z');
        // The key has to exist before the dictionary is made, as the dictionary carries the
        // password entries computed along with it. For RC4 and AES-128 the file identifier is part
        // of the key, so the trailer must repeat the same 16 bytes.
        encrypt_->GenerateEncryptionKey(
            PoDoFo::PdfString(id.data(), static_cast<PoDoFo::pdf_long>(id.size()), true));
        PoDoFo::PdfDictionary entries;
        encrypt_->CreateEncryptionDictionary(entries);
        PoDoFo::PdfObject(entries).ToString(dictionary_);
    }
    /// The encryption dictionary, and the trailer's entries that name it as object `number`.
    const std::string& Dictionary() const { return dictionary_; }
    // `number` must be the object that Dictionary() is written as, or a reader cannot find how to
    // decrypt the file.
    std::string TrailerEntries(int number) const
    {
        std::string id;
        for (int i = 0; i < 16; ++i)
            id += "5A";  // 'Z', as GenerateEncryptionKey was given
        return " /Encrypt " + std::to_string(number) + " 0 R /ID [<" + id + "> <" + id + ">]";
    }
    /// The data of stream object `number`, encrypted.
    std::string Seal(int number, const std::string& data) const
    {
        // RC4 and AES-128 derive a key per object from its number and generation, so data sealed
        // for 4 decrypts only as object "4 0". The call is const, yet it changes the reference
        // held by encrypt_, which is why it is set anew before encrypting.
        encrypt_->SetCurrentReference(PoDoFo::PdfReference(static_cast<PoDoFo::pdf_objnum>(number), 0));
        const auto size = static_cast<PoDoFo::pdf_long>(data.size());
        // AES output is longer than its input: the 16 bytes of "10 10 50 20 re f" take 48, a
        // 16-byte initialization vector and two blocks, since padding adds a whole block to data
        // that already fill one.
        std::string sealed(static_cast<std::size_t>(encrypt_->CalculateStreamLength(size)), '\0');
        encrypt_->Encrypt(reinterpret_cast<const unsigned char*>(data.data()), size,
                          reinterpret_cast<unsigned char*>(sealed.data()),
                          static_cast<PoDoFo::pdf_long>(sealed.size()));
        return sealed;
    }

private:
    std::unique_ptr<PoDoFo::PdfEncrypt> encrypt_;
    std::string dictionary_;
};

/// One page whose resources (object 6) lie packed in an object stream (object 5), `padding`
/// spaces before them, with a cross-reference stream (object 7), as PDF 1.5 writers lay files out.
/// With `sealing`, the streams are encrypted (object 8 says how), the cross-reference stream not.
std::string PackedPagePdf(std::size_t padding, const Sealing* sealing = nullptr)
{
    const auto seal = [sealing](int number, const std::string& data) {
        return sealing != nullptr ? sealing->Seal(number, data) : data;
    };
    std::string file = "%PDF-1.5\n";
    std::map<int, std::size_t> offsets;
    // The offset is noted before the object is appended, as cross-reference rows point at the
    // first digit of "N 0 obj".
    const auto add = [&](int number, const std::string& body) {
        offsets[number] = file.size();
        file += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(1, "<< /Type /Catalog /Pages 2 0 R >>");
    add(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    add(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources 6 0 R /Contents 4 0 R >>");
    const std::string content = "10 10 50 20 re f";
    // Stream objects note their offsets by hand, because StreamObject writes the "obj" and
    // "endobj" lines that `add` would write again.
    offsets[4] = file.size();
    file += StreamObject(4, "", seal(4, content));
    // The header "6 0 " says object 6 starts at offset 0 past /First, and is itself the 4 bytes
    // /First counts. The padding is white space a parser skips, so it changes the decoded size and
    // not the page: padding 100 decodes to 4 + 100 + 5 = 109 bytes.
    const std::string packed = "6 0 " + std::string(padding, ' ') + "<< >>";
    offsets[5] = file.size();
    // Deflated first and sealed second, since a reader decrypts a stream before it applies the
    // filters.
    file += StreamObject(5, "/Type /ObjStm /N 1 /First 4 /Filter /FlateDecode", seal(5, Deflated(packed)));
    if (sealing != nullptr)
        add(8, sealing->Dictionary());
    // Taken before object 7 is written, because that object's own row and startxref both need its
    // position.
    const std::size_t xref = file.size();
    // Rows are 1 + 4 + 2 = 7 bytes, as /W says. With no /Index they stand for objects 0, 1, 2 and
    // so on, so their order is fixed and their number must equal /Size: 8 rows, or 9 with the
    // encryption dictionary. Row 0 is the customary head of the free list.
    std::string rows = Be(0, 1) + Be(0, 4) + Be(65535, 2);
    for (int number = 1; number <= 5; ++number)
        rows += Be(1, 1) + Be(static_cast<std::uint32_t>(offsets[number]), 4) + Be(0, 2);
    rows += Be(2, 1) + Be(5, 4) + Be(0, 2);  // object 6, the first in object stream 5
    rows += Be(1, 1) + Be(static_cast<std::uint32_t>(xref), 4) + Be(0, 2);
    // Object 8 lies before object 7 in the file, but its row comes last because rows follow object
    // numbers.
    if (sealing != nullptr)
        rows += Be(1, 1) + Be(static_cast<std::uint32_t>(offsets[8]), 4) + Be(0, 2);
    file += StreamObject(7,
                         sealing != nullptr
                             ? "/Type /XRef /Size 9 /W [1 4 2] /Root 1 0 R" + sealing->TrailerEntries(8)
                             : std::string("/Type /XRef /Size 8 /W [1 4 2] /Root 1 0 R"),
                         rows);
    file += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return file;
}

}  // namespace

TEST(PdfFileScan, PackedStreamsAreMeasuredEachAndAllTogetherByWhatTheyDecodeTo)
{
    // The sizes sit around these limits: 1001 is one byte past the limit for one stream, while two
    // streams of 900 pass singly and come to 1800, past 1500 together.
    const CZM_PdfScanLimits limits {.packedStreamBytes = 1000, .packedBytes = 1500};
    const std::string within(900, 'a');
    const std::string past(1001, 'a');
    const std::string hexOfDeflated = [&] {
        std::string hex;
        // Two digits a byte, high half first, so 0x4B becomes "4b"; the closing ">" is the
        // filter's end mark.
        for (const unsigned char c : Deflated(past)) {
            constexpr char kDigits[] = "0123456789abcdef";
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        return hex + ">";
    }();
    // Keeps the two-byte zlib header, so that inflating starts and then fails on what follows.
    // Such a stream is expected to fit.
    const std::string damaged = Deflated(past).substr(0, 2) + "no deflated data";
    struct Case {
        const char* name;
        std::string file;
        bool fits;
    };
    // The fragments have no header, cross-reference table or trailer, so the scan must find
    // objects without them. The 5000 stored spaces exceed both limits and still fit: what counts
    // is data that grow by decoding.
    const Case cases[] = {
        {"an object stream within", StreamObject(5, "/Type /ObjStm /Filter /FlateDecode", Deflated(within)),
         true},
        {"an object stream past", StreamObject(5, "/Type/ObjStm/Filter/FlateDecode", Deflated(past)), false},
        {"a cross-reference stream past",
         StreamObject(7, "/Type /XRef /Filter [/FlateDecode]", Deflated(past)), false},
        {"each within, together past",
         StreamObject(5, "/Type /ObjStm /Filter /Fl", Deflated(within))
             + StreamObject(6, "/Type /ObjStm /Filter /Fl", Deflated(within)),
         false},
        {"past through a chain of filters",
         StreamObject(5, "/Type /ObjStm /Filter [/ASCIIHexDecode /FlateDecode]", hexOfDeflated), false},
        {"past, its filter named by reference",
         StreamObject(5, "/Type /ObjStm /Filter 9 0 R", Deflated(past)), false},
        {"stored as it is", StreamObject(5, "/Type /ObjStm", std::string(5000, ' ')), true},
        {"damaged", StreamObject(5, "/Type /ObjStm /Filter /FlateDecode", damaged), true},
        {"a page's content, not packed",
         StreamObject(4, "/Filter /FlateDecode", Deflated(std::string(5000, ' '))), true},
        {"a nested dictionary before the type",
         StreamObject(7, "/DecodeParms << /Columns 4 /Predictor 12 >> /Type /XRef /Filter /FlateDecode",
                      Deflated(past)),
         false},
    };
    // `fits` false accepts any verdict other than Fits.
    for (const Case& c : cases)
        EXPECT_EQ(ScanPdfFile(Bytes(c.file), limits) == CZM_PdfScanVerdict::Fits, c.fits) << c.name;
}

TEST(PdfFileScan, NestingIsMeasuredInTheFilesSyntaxAndItsObjectStreamsOnly)
{
    const CZM_PdfScanLimits limits {.nesting = 8};
    // Alternates dictionaries and arrays and closes them in reverse order: nested(3) is "<< /A [
    // << /A  >> ] >>".
    const auto nested = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += i % 2 == 0 ? "<< /A " : "[ ";
        for (int i = depth - 1; i >= 0; --i)
            text += i % 2 == 0 ? " >>" : " ]";
        return text;
    };
    const auto object = [](const std::string& body) { return "5 0 obj\n" + body + "\nendobj\n"; };
    struct Case {
        const char* name;
        std::string file;
        CZM_PdfScanVerdict verdict;
    };
    // Depth is what counts, not the number of openings: three runs of 8 in a row open 24 and still
    // fit. The hexadecimal string spells "<<[[", which must not be taken for marks either before
    // or after decoding.
    const Case cases[] = {
        {"at the limit", object(nested(8)), CZM_PdfScanVerdict::Fits},
        {"past it", object(nested(9)), CZM_PdfScanVerdict::NestedTooDeep},
        {"past it in an object stream",
         StreamObject(5, "/Type /ObjStm /Filter /FlateDecode", Deflated(nested(9))),
         CZM_PdfScanVerdict::NestedTooDeep},
        {"many levels one after another", object(nested(8) + nested(8) + nested(8)),
         CZM_PdfScanVerdict::Fits},
        {"marks in strings, hexadecimal strings and comments",
         object("<< /A (" + std::string(20, '[') + ") /B <3c3c5b5b> >> % " + std::string(20, '[') + "\n"),
         CZM_PdfScanVerdict::Fits},
        {"marks in a stream's data", StreamObject(4, "", std::string(20, '[') + "<<<<<<<<<<<<<<<<<<<<"),
         CZM_PdfScanVerdict::Fits},
        {"closing marks without their openings", object(std::string(20, ']') + nested(8)),
         CZM_PdfScanVerdict::Fits},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScanPdfFile(Bytes(c.file), limits), c.verdict) << c.name;
}

TEST(PdfFileScan, AFileThatPacksOrNestsPastTheLimitsIsRefusedBeforeItOpens)
{
    const std::string small = PackedPagePdf(100);
    // Padding equal to the default limit makes the object stream decode to 9 bytes more than it.
    const std::string bomb = PackedPagePdf(CZM_PdfScanLimits {}.packedStreamBytes);
    // Rules out the file's own size as the reason for refusal.
    ASSERT_LT(bomb.size(), CZM_PdfScanLimits {}.packedStreamBytes / 200) << "a small file";
    marlo::test::TestPdf deep;
    std::string resources;
    // A thousand dictionaries, properly closed, so depth is the one thing unusual about this file.
    for (int i = 0; i < 1000; ++i)
        resources += "<< /A ";
    resources += "1";
    for (int i = 0; i < 1000; ++i)
        resources += " >>";
    deep.AddPage("10 10 50 20 re f", std::to_string(deep.Add(resources)) + " 0 R");

    CZM_TalvoObjectImporterPdf importer;
    // The small file must import first: it differs from the padded one in padding alone, so the
    // refusal below cannot come from the layout.
    const auto page
        = importer.ImportPageFromMemory(Bytes(small), 0, CZM_ImportFlags::KeepPlacement, "packed.pdf");
    ASSERT_NE(page, nullptr) << importer.GetLastError();
    struct Case {
        const char* name;
        std::string file;
        const char* said;
    };
    for (const Case& c : {Case {"packed", bomb, "object streams"}, Case {"nested", deep.Build(), "nests"}}) {
        // A fresh importer for each file keeps an earlier error text out of the check, and the
        // words looked for tell which limit was met.
        CZM_TalvoObjectImporterPdf refusing;
        EXPECT_EQ(
            refusing.ImportPageFromMemory(Bytes(c.file), 0, CZM_ImportFlags::KeepPlacement, "hostile.pdf"),
            nullptr)
            << c.name;
        EXPECT_NE(refusing.GetLastError().find(c.said), std::string::npos) << refusing.GetLastError();
    }
}

// An encrypted file's object streams are decrypted before the library decodes them as the file
// opens: they are measured by what they decode to once decrypted, as the library decrypts them.
TEST(PdfFileScan, AnEncryptedFilesObjectStreamsAreMeasuredDecrypted)
{
    using PoDoFo::PdfEncrypt;
    {
        // RC4 is in the crypto library's legacy set, which the importer loads before its scan.
        CZM_TalvoObjectImporterPdf loadsTheCiphers;
        (void)loadsTheCiphers.ImportPageFromMemory(Bytes(PackedPagePdf(1)), 0, CZM_ImportFlags::KeepPlacement,
                                                   "p.pdf");
    }
    // The larger file's padding of 8000 decodes to 8009 bytes, past both limits; the small one's
    // 109 are well within.
    const CZM_PdfScanLimits limits {.packedStreamBytes = 4000, .packedBytes = 8000};
    struct Case {
        const char* name;
        PdfEncrypt::EPdfEncryptAlgorithm algorithm;
        PdfEncrypt::EPdfKeyLength length;
    };
    for (const Case& c :
         {Case {"RC4", PdfEncrypt::ePdfEncryptAlgorithm_RC4V2, PdfEncrypt::ePdfKeyLength_128},
          Case {"AES-128", PdfEncrypt::ePdfEncryptAlgorithm_AESV2, PdfEncrypt::ePdfKeyLength_128},
          Case {"AES-256", PdfEncrypt::ePdfEncryptAlgorithm_AESV3, PdfEncrypt::ePdfKeyLength_256}}) {
        SCOPED_TRACE(c.name);
        // A cipher the library has not enabled is passed over without a failure, so a run may
        // cover fewer than the three.
        if (!PdfEncrypt::IsEncryptionEnabled(c.algorithm))
            continue;
        const Sealing sealing(c.algorithm, c.length);
        const std::string small = PackedPagePdf(100, &sealing);
        const std::string bomb = PackedPagePdf(2 * limits.packedStreamBytes, &sealing);
        EXPECT_EQ(ScanPdfFile(Bytes(small), limits), CZM_PdfScanVerdict::Fits);
        // This is the check that shows decryption: data left encrypted would not inflate, and
        // would pass as the damaged stream does in the first test.
        EXPECT_EQ(ScanPdfFile(Bytes(bomb), limits), CZM_PdfScanVerdict::PackedTooLarge);
        // The files are what the library opens: the small one's page comes in.
        CZM_TalvoObjectImporterPdf importer;
        EXPECT_NE(
            importer.ImportPageFromMemory(Bytes(small), 0, CZM_ImportFlags::KeepPlacement, "sealed.pdf"),
            nullptr)
            << importer.GetLastError();
    }
}
