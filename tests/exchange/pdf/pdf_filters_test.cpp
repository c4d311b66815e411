#include "exchange/pdf/object_importer_pdf.h"
#include "exchange/pdf/pdf_filters.h"
#include "foundation/images/png_image.h"
#include "pdf_test_file.h"
#include "support/deflated.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

std::span<const std::uint8_t> Bytes(std::string_view text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::string> Decode(std::string_view data, std::vector<CZM_PdfFilterStep> chain,
                                  std::size_t limit = 1 << 20)
{
    const auto decoded = DecodePdfStream(Bytes(data), chain, limit);
    if (!decoded)
        return std::nullopt;
    return std::string(decoded->bytes.begin(), decoded->bytes.end());
}

CZM_PdfFilterStep Step(std::string name)
{
    CZM_PdfFilterStep step;
    step.name = std::move(name);
    return step;
}

}  // namespace

TEST(PdfFilters, EachFilterDecodes)
{
    struct Case {
        std::string name;
        std::string encoded;
        std::string plain;
    };
    const Case cases[] = {
        {"FlateDecode", marlo::test::Deflated("0 0 10 10 re f"), "0 0 10 10 re f"},
        {"AHx", "48 65\n6c6C 6F>", "Hello"},
        {"ASCII85Decode", "87cURD]i,\"Ebo80~>", "Hello World!"},
        {"ASCII85Decode", "z~>", std::string(4, '\0')},
        {"RunLengthDecode",
         std::string("\x02"
                     "abc"
                     "\xFE"
                     "x"
                     "\x80",
                     7),
         "abcxxx"},
        // 9-bit codes: clear, 'A', 'B', the new code 258 ("AB"), end.
        {"LZWDecode", std::string("\x80\x10\x48\x50\x28\x08", 6), "ABAB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decode(c.encoded, {Step(c.name)}), c.plain) << c.name;
    }
    // Chains run in order; JPEG data stay as they are for the picture reader.
    EXPECT_EQ(Decode("789C4B4C4A0600024D0127>", {Step("AHx"), Step("Fl")}), "abc");
    const auto jpeg = DecodePdfStream(Bytes("\xFF\xD8 data"), std::vector {Step("DCTDecode")}, 100);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->jpeg);
}

TEST(PdfFilters, PngPredictorsAreUndone)
{
    // Two rows of three bytes: "up" on the second row adds the row above.
    CZM_PdfFilterStep step = Step("FlateDecode");
    step.predictor = 12;
    step.columns = 3;
    const std::string predicted("\x00\x01\x02\x03\x02\x01\x01\x01", 8);
    EXPECT_EQ(Decode(marlo::test::Deflated(predicted), {step}), std::string("\x01\x02\x03\x02\x03\x04", 6));
    // Sub, average and Paeth on one-byte pixels.
    step.columns = 2;
    const std::string mixed("\x01\x05\x01\x03\x04\x03\x04\x02\x03", 9);
    EXPECT_EQ(Decode(marlo::test::Deflated(mixed), {step}), std::string("\x05\x06\x06\x09\x08\x0C", 6));
}

TEST(PdfFilters, BombsStopAtTheLimitAndUnknownFiltersFail)
{
    const std::string zeros(4 << 20, '\0');
    EXPECT_FALSE(Decode(marlo::test::Deflated(zeros), {Step("FlateDecode")}, 1 << 20));
    EXPECT_TRUE(Decode(marlo::test::Deflated(zeros), {Step("FlateDecode")}, 8 << 20));
    std::string runs;
    for (int i = 0; i < 150; ++i)
        runs += "\x81X";  // 128 bytes from every two
    EXPECT_FALSE(Decode(runs, {Step("RunLengthDecode")}, 1000));
    EXPECT_FALSE(Decode("data", {Step("JBIG2Decode")}));
    EXPECT_FALSE(Decode("not deflate", {Step("FlateDecode")}));
    EXPECT_FALSE(Decode("\xFF\xD8", {Step("DCTDecode"), Step("FlateDecode")}));
}

TEST(PdfFilters, DifferencePredictorsAreUndoneAtEveryDepth)
{
    struct Case {
        int bits;
        int colors;
        int columns;
        std::string predicted;  // each sample less the one of its colour to its left
        std::string plain;
    };
    const Case cases[] = {
        // 0x00FF then 0x0100: the carry crosses into the high byte. Two rows, each on its own.
        {16, 1, 2, std::string("\x00\xFF\x00\x01\x12\x34\x01\x00", 8),
         std::string("\x00\xFF\x01\x00\x12\x34\x13\x34", 8)},
        // Two colours, 16 bits each: the difference is taken per colour.
        {16, 2, 2, std::string("\x10\x00\x20\x00\x01\x00\xFF\x00", 8),
         std::string("\x10\x00\x20\x00\x11\x00\x1F\x00", 8)},
        {4, 1, 4, "\x12\x34", "\x13\x6A"},
        {2, 1, 8, "\x15\x3F", "\x1B\xE4"},
        {1, 1, 8, "\xAE", "\xCB"},
    };
    for (const Case& c : cases) {
        CZM_PdfFilterStep step = Step("FlateDecode");
        step.predictor = 2;
        step.bitsPerComponent = c.bits;
        step.colors = c.colors;
        step.columns = c.columns;
        EXPECT_EQ(Decode(marlo::test::Deflated(c.predicted), {step}), c.plain)
            << c.bits << " bits, " << c.colors << " colours";
    }
}

TEST(PdfFilters, PicturesPredictedAtSixteenAndFourBitsPaintAsTheyAreDrawn)
{
    if (!marlo::test::HasProgram("pdftoppm") || !marlo::test::HasProgram("gs")) {
        GTEST_SKIP() << "pdftoppm or Ghostscript is not installed";
    }
    // Pictures of two rows of eight pixels, stored as differences from the pixel to the left:
    // RGB of 16-bit samples whose red climbs and green falls by 9000 a pixel over a blue of 0x8000,
    // and grey of 4-bit samples climbing by 2. Left as differences, both would come in as flat
    // dark bars. Poppler leaves 16-bit differences half undone, so Ghostscript draws that one.
    struct Case {
        std::string entries;
        std::string row;
        std::vector<std::string> reference;  // the renderer, up to its output and input
    };
    const std::vector<std::string> poppler {"pdftoppm", "-r", "96", "-png", "-singlefile"};
    const std::vector<std::string> ghostscript {
        "gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r96"};
    std::string rgb("\x00\x00\xFF\xFF\x80\x00", 6);
    for (int x = 1; x < 8; ++x)
        rgb += std::string("\x23\x28\xDC\xD8\x00\x00", 6);
    const Case cases[] = {
        {"/ColorSpace /DeviceRGB /BitsPerComponent 16 /DecodeParms << /Predictor 2 /Columns 8 /Colors 3 "
         "/BitsPerComponent 16 >>",
         rgb, ghostscript},
        {"/ColorSpace /DeviceGray /BitsPerComponent 4 /DecodeParms << /Predictor 2 /Columns 8 "
         "/BitsPerComponent 4 >>",
         std::string("\x02\x22\x22\x22", 4), poppler},
    };
    for (const Case& c : cases) {
        marlo::test::TestPdf pdf;
        const int picture = pdf.AddStream(
            "/Type /XObject /Subtype /Image /Width 8 /Height 2 /Filter /FlateDecode " + c.entries,
            marlo::test::Deflated(c.row + c.row));
        pdf.AddPage("q 160 0 0 40 20 30 cm /P Do Q",
                    "<< /XObject << /P " + std::to_string(picture) + " 0 R >> >>");
        marlo::test::TempDir dir;
        const auto source = dir / "predicted.pdf";
        std::ofstream(source, std::ios::binary) << pdf.Build();
        const std::string picturePath = (dir / "reference.png").string();
        std::vector<std::string> command = c.reference;
        if (command.front() == "gs")
            command.insert(command.end(), {"-sOutputFile=" + picturePath, source.string()});
        else
            command.insert(command.end(), {source.string(), (dir / "reference").string()});
        ASSERT_EQ(marlo::test::RunProgram(command), 0) << command.front();
        CZM_ImagePng expected;
        ASSERT_TRUE(expected.LoadFile(picturePath));
        CZM_TalvoObjectImporterPdf importer;
        auto root = importer.ImportPage(source, 0, CZM_ImportFlags::KeepPlacement);
        ASSERT_NE(root, nullptr) << importer.GetLastError();
        EXPECT_LT(marlo::test::PaintedDifferingShare(*root, expected), 0.01) << c.entries;
    }
}
