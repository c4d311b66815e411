// Fax-coded pictures, as scanners store black-and-white pages: a small picture of our own encoded
// by Ghostscript in each kind of coding (fixtures/fax/encode.ps), decoded back pixel for pixel. With
// BlackIs1 the encoder took the set bits for black, so the decoded bits equal the picture's bits.
#include "exchange/pdf/pdf_fax_decoder.h"
#include "pdf_test_page.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kColumns = 61;
constexpr int kRows = 23;
constexpr std::size_t kStride = (kColumns + 7) / 8;

std::vector<std::uint8_t> Fixture(const std::string& name)
{
    const std::string bytes
        = marlo::test::ReadFileBytes(marlo::test::SourcePath("tests/exchange/pdf/fixtures/fax/" + name));
    return {bytes.begin(), bytes.end()};
}

/// True where the packed rows hold a black pixel (0 bits black unless `blackIs1`).
bool Black(const std::vector<std::uint8_t>& rows, int x, int y, bool blackIs1)
{
    const bool set
        = (rows[static_cast<std::size_t>(y) * kStride + static_cast<std::size_t>(x) / 8] >> (7 - x % 8) & 1)
        != 0;
    return set == blackIs1;
}

}  // namespace

TEST(PdfFaxDecoder, EveryKindOfCodingDecodesToThePicture)
{
    struct Case {
        const char* file;
        CZM_PdfFaxParameters parameters;
    };
    const Case cases[] = {
        {"k-1.bin", {-1, kColumns, 0, false, false, false}},
        {"k0.bin", {0, kColumns, 0, false, false, false}},
        {"k-1_aligned.bin", {-1, kColumns, kRows, false, true, false}},
        {"k0_eol_aligned.bin", {0, kColumns, 0, true, true, false}},
        {"k2_eol.bin", {2, kColumns, 0, true, false, false}},
        {"k-1_black1.bin", {-1, kColumns, kRows, false, false, true}},
    };
    const auto picture = Fixture("picture.raw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto rows = DecodeFax(Fixture(c.file), c.parameters, 1 << 20);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->size(), kRows * kStride);
        if (rows->size() != kRows * kStride)
            continue;
        int differ = 0;
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kColumns; ++x)
                differ += Black(*rows, x, y, c.parameters.blackIs1)
                    != Black(picture, x, y, c.parameters.blackIs1);
        EXPECT_EQ(differ, 0);
    }
}

TEST(PdfFaxDecoder, DamagedDataKeepsTheRowsBeforeTheDamage)
{
    const CZM_PdfFaxParameters parameters {-1, kColumns, kRows, false, false, false};
    auto data = Fixture("k-1.bin");
    data.resize(data.size() / 2);
    data.push_back(0x00);  // no code starts with eight zeros here
    data.push_back(0x00);
    const auto rows = DecodeFax(data, parameters, 1 << 20);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), kRows * kStride);
    const auto picture = Fixture("picture.raw");
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            // The first rows as coded; the rows past the damage white.
            if (y < 4) {
                EXPECT_EQ(Black(*rows, x, y, false), Black(picture, x, y, false)) << x << ", " << y;
            } else if (y > kRows - 4) {
                EXPECT_FALSE(Black(*rows, x, y, false)) << x << ", " << y;
            }
        }
    }

    EXPECT_FALSE(DecodeFax(std::vector<std::uint8_t>(16, 0x00), parameters, 1 << 20));
    EXPECT_FALSE(DecodeFax(Fixture("k-1.bin"), parameters, 10));  // past the size limit
}

TEST(PdfFaxDecoder, AFaxCodedScanComesInAsItsPicture)
{
    // The whole data, and data cut short with no row count: the picture's height is what the
    // missing rows are padded to, in white.
    const auto coded = Fixture("k-1.bin");
    struct Case {
        std::string data;
        const char* rows;
        int exactRows;
    };
    const Case cases[] = {
        {std::string(coded.begin(), coded.end()), "/Rows 23", kRows},
        {std::string(coded.begin(), coded.begin() + static_cast<std::ptrdiff_t>(coded.size() / 2)) + '\0', "",
         4},
    };
    const auto picture = Fixture("picture.raw");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exactRows);
        marlo::test::TestPdf pdf;
        const int image = pdf.AddStream("/Type /XObject /Subtype /Image /Width 61 /Height 23 /ColorSpace "
                                        "/DeviceGray /BitsPerComponent 1 /Filter /CCITTFaxDecode "
                                        "/DecodeParms << /K -1 /Columns 61 "
                                            + std::string(c.rows) + " >>",
                                        c.data);
        pdf.AddPage("q 122 0 0 46 0 0 cm /Im Do Q",
                    "<< /XObject << /Im " + std::to_string(image) + " 0 R >> >>");
        const auto root = marlo::test::ReadInPlace(pdf);
        ASSERT_NE(root, nullptr);
        CZM_Image pixels;
        ASSERT_NE(marlo::test::OnlyPicture(*root, pixels), nullptr);
        ASSERT_EQ(pixels.GetWidth() % kColumns, 0);
        const int scale = pixels.GetWidth() / kColumns;
        int differ = 0;
        int blackPastDamage = 0;
        for (int y = 0; y < kRows; ++y) {
            for (int x = 0; x < kColumns; ++x) {
                const std::size_t at
                    = (static_cast<std::size_t>(y * scale) * static_cast<std::size_t>(pixels.GetWidth())
                       + static_cast<std::size_t>(x * scale))
                    * static_cast<std::size_t>(pixels.GetBytesPerPixel());
                const bool black = pixels.GetPixels()[at] < 128;
                if (y < c.exactRows)
                    differ += black != Black(picture, x, y, false);
                else if (y > kRows - 4)
                    blackPastDamage += black ? 1 : 0;
            }
        }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(blackPastDamage, 0);
    }
}
