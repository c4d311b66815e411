// Pictures in PostScript: the picture operators, their data sources and filters, and how the
// importer brings what they paint in.
#include "foundation/color/cmyk_conversion.h"
#include "foundation/images/image.h"
#include "foundation/images/jpeg_image.h"
#include "geometry/paths/path_list.h"
#include "objects/groups/object_group.h"
#include "objects/object_clip_shape.h"
#include "objects/object_image.h"
#include "postscript/object_importer_ps.h"
#include "postscript_test_support.h"
#include "support/painted_difference.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace {

using marlo::test::RunPs;

/// What a run painted: the pictures, and the fills of masks taken as outlines.
class PictureRecorder final : public CZM_PostscriptVM_Painter {
public:
    // Holds its own copy of the pixels, so a test can inspect the picture after the run has ended,
    // whatever becomes of the image the painter was handed.
    struct Picture {
        int width = 0;
        int height = 0;
        // Four bytes a pixel, rows one after another with no gap between them. At() relies on this
        // layout and on the vector holding width * height * 4 bytes.
        std::vector<std::uint8_t> rgba;
        // Takes sample positions, (0, 0) to (width, height), to where they lie on the page. The
        // matrix and raster tests check it by transforming corners of the picture.
        CZM_PostscriptVM_Matrix placement;

        /// The pixel as 0xRRGGBBAA.
        std::uint32_t At(int x, int y) const
        {
            // No range is checked here, so the tests compare the width or the size first or use
            // fixed positions. In a picture 4 wide, pixel (3, 1) starts at byte (1 * 4 + 3) * 4 =
            // 28. The cast makes the product a size_t before it can overflow an int.
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Each byte is widened to unsigned before its shift: a red of 128 or more moved up 24
            // places would not fit a signed int. Alpha lands in the lowest byte, which is what
            // tests mask out with 0xFF.
            return std::uint32_t {p[0]} << 24 | std::uint32_t {p[1]} << 16 | std::uint32_t {p[2]} << 8 | p[3];
        }
    };

    // Colours set on their own are ignored. The mask tests read the current colour from the pixels
    // of the picture that the mask became.
    void SetRgbColor(double, double, double) override { }
    void SetLineStyle(const CZM_PsLineStyle&) override { }
    void PaintPathList(const CZM_PostscriptVM_Path&, double) override { }
    // Kept as a copy, in the order painted, so that a mask delivered as outlines can be examined
    // once the run is over.
    void PaintPathList2(const CZM_PostscriptVM_Path& path) override { fills.push_back(path); }
    // Called once for each picture painted. The trailing flag is not recorded, so no test can
    // depend on it through this recorder.
    void PaintPicture(const CZM_Image& picture, const CZM_PostscriptVM_Matrix& placement, bool) override
    {
        // The range is copied byte for byte by its iterators. Nothing is converted, so exact
        // comparisons in the tests see the very values that the interpreter produced, including
        // the colour stored under an alpha of 0.
        const auto pixels = picture.GetPixels();
        pictures.push_back(
            {picture.GetWidth(), picture.GetHeight(), {pixels.begin(), pixels.end()}, placement});
    }
    // Answers how masks are wanted: as filled outlines, which arrive through PaintPathList2, or as
    // pictures, which arrive through PaintPicture.
    bool MasksAsOutlines() const override { return outlines; }

    // In painting order, which the tests use to tell one picture from the next.
    std::vector<Picture> pictures;
    std::vector<CZM_PostscriptVM_Path> fills;
    // Must be set before the run starts, since the masks are painted during it. The default leaves
    // masks as pictures.
    bool outlines = false;
};

// One program and the picture it must give. A body that ends in a line feed and "7" makes a second
// claim: after the picture, the 7 is alone on the operand stack. The body is a std::string because
// some cases append data that is encoded as the table is built.
struct PixelCase {
    const char* name;
    std::string body;
    int width;
    int height;
    std::vector<std::uint32_t> pixels;  // 0xRRGGBBAA, row by row from the first the data gives
};

// Two upper-case digits a byte, high half first: 0xA5 becomes "A5". Zero bytes are kept, provided
// the view passed in spans them.
std::string Hex(std::string_view bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        // The cast matters where char is signed: 0xFF would otherwise be -1, and shifting it would
        // give a negative index into the digits.
        text += kDigits[static_cast<std::uint8_t>(c) >> 4];
        text += kDigits[static_cast<std::uint8_t>(c) & 15];
    }
    return text;
}

// Reads each four bytes as one big-endian number and writes it as five base-85 digits counted from
// '!'. A last group of n bytes is filled up with zeros and gives n + 1 characters: the single byte
// 0x41 becomes "5l", then "~>". Empty input gives the end mark alone. Four zero bytes are written
// as "!!!!!", never as "z"; the short form has its own case among the string tests.
std::string Ascii85(std::string_view bytes)
{
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        // Below 4 in the last group alone, and then it tells both how many bytes may be read and
        // how many characters are kept.
        const std::size_t n = std::min<std::size_t>(4, bytes.size() - i);
        std::uint32_t value = 0;
        for (std::size_t j = 0; j < 4; ++j)
            value = value << 8 | (j < n ? static_cast<std::uint8_t>(bytes[i + j]) : 0u);
        char group[5];
        // Division yields the lowest digit first, so the group is filled from its back.
        for (int j = 4; j >= 0; --j) {
            group[j] = static_cast<char>('!' + value % 85);
            value /= 85;
        }
        // The group has no terminating zero, so its length must be given: 5 for a full group,
        // fewer for a short one. The digits dropped stand for the padding, which a decoder puts
        // back by itself.
        text.append(group, n + 1);
    }
    return text + "~>";
}

// Gives a complete zlib stream, header and checksum included, which is the form /FlateDecode
// reads. A failure is recorded in the running test but does not stop it, since the function has to
// return a string.
std::string Deflate(std::string_view bytes)
{
    // The largest size the compressed data can reach. It serves as the buffer's capacity here, and
    // compress() replaces it with the length really written.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(out.data()), &size,
                       reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size())),
              Z_OK);
    // Cuts off the unused end of the buffer. Left in place, those zeros would follow the stream
    // and be encoded as if they were data.
    out.resize(size);
    return out;
}

// Expected values follow from scaling each sample to 0 to 255. Twelve-bit 800 is 2048 / 4095 * 255
// = 127.5, rounded to 80 in hexadecimal; sixteen-bit 4000 gives 63.75, so 40. Rows start on a
// byte: three 4-bit samples take two bytes, so <0F8>, read as 0F 80, serves one row and is read
// again for the next.
std::vector<PixelCase> PixelCases()
{
    // Zero in the colour as well as the alpha, for pixels that were never painted or that a colour
    // key hides. Pixels hidden by an ImageType 3 mask keep their colour instead, as in 0xFFFFFF00.
    // The comparison is exact, so the two must not be mixed up.
    constexpr std::uint32_t kClear = 0;
    // A mask sample of 0 paints under Decode [0 1]. In the case of two mask rows, 60 is 0110, so
    // columns 0 and 3 show; each picture sample spans two mask columns, which gives red shown, red
    // hidden, blue hidden, blue shown. The result takes the mask's finer 4 x 2 size. For the
    // colour key, 18 is 24 and lies within 16 to 32, so that sample is clear, while FF stays.
    return {
        {"grey samples by a hex procedure; the run goes on after the data",
         "/s 2 string def 2 2 8 [2 0 0 2 0 0] {currentfile s readhexstring pop} image\n00FF\n8040\n7",
         2,
         2,
         {0x000000FF, 0xFFFFFFFF, 0x808080FF, 0x404040FF}},
        {"4-bit grey from a string, reused until the picture has its samples",
         "3 2 4 [3 0 0 2 0 0] <0F8> image",
         3,
         2,
         {0x000000FF, 0xFFFFFFFF, 0x888888FF, 0x000000FF, 0xFFFFFFFF, 0x888888FF}},
        {"12-bit grey", "2 1 12 [2 0 0 1 0 0] <FFF800> image", 2, 1, {0xFFFFFFFF, 0x808080FF}},
        {"16-bit grey", "2 1 16 [2 0 0 1 0 0] <FFFF4000> image", 2, 1, {0xFFFFFFFF, 0x404040FF}},
        {"RGB colorimage, one source",
         "2 1 8 [2 0 0 1 0 0] <FF000000FF00> false 3 colorimage",
         2,
         1,
         {0xFF0000FF, 0x00FF00FF}},
        {"RGB colorimage, a procedure per component, called in turn",
         "/r 1 string def /g 1 string def /b 1 string def 1 2 8 [1 0 0 2 0 0]\n"
         "{currentfile r readhexstring pop} {currentfile g readhexstring pop} {currentfile b readhexstring "
         "pop}\n"
         "true 3 colorimage\nFF 00 00 00 00 FF",
         1,
         2,
         {0xFF0000FF, 0x0000FFFF}},
        {"CMYK colorimage", "1 1 8 [1 0 0 1 0 0] <FF000000> false 4 colorimage", 1, 1, {0x00AEEFFF}},
        {"a dictionary image in the current space, Decode inverting it",
         "/DeviceRGB setcolorspace << /ImageType 1 /Width 1 /Height 1 /BitsPerComponent 8 /Decode [1 0 0 1 0 "
         "1] "
         "/ImageMatrix [1 0 0 1 0 0] /DataSource <FF00FF> >> image",
         1,
         1,
         {0x0000FFFF}},
        {"an indexed space through its table",
         "[/Indexed /DeviceRGB 1 <FF000000FF00>] setcolorspace << /ImageType 1 /Width 2 /Height 1 "
         "/BitsPerComponent 4 /Decode [0 15] /ImageMatrix [2 0 0 1 0 0] /DataSource <10> >> image",
         2,
         1,
         {0x00FF00FF, 0xFF0000FF}},
        {"a separation through its tint transform",
         "[/Separation /Spot /DeviceCMYK {0 0 3 -1 roll 0}] setcolorspace << /ImageType 1 /Width 1 /Height 1 "
         "/BitsPerComponent 8 /Decode [0 1] /ImageMatrix [1 0 0 1 0 0] /DataSource <FF> >> image",
         1,
         1,
         {0xFFF200FF}},
        {"a colour key leaves its samples clear",
         "/DeviceGray setcolorspace << /ImageType 4 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1] "
         "/MaskColor [16 32] /ImageMatrix [2 0 0 1 0 0] /DataSource <18FF> >> image",
         2,
         1,
         {kClear, 0xFFFFFFFF}},
        {"imagemask paints the current colour where its samples are 0, polarity false",
         "1 0 0 setrgbcolor 2 1 false [2 0 0 1 0 0] <40> imagemask",
         2,
         1,
         {0xFF0000FF, kClear}},
        {"imagemask with polarity true, and a dictionary with Decode [1 0]",
         "0 0 1 setrgbcolor 2 1 true [2 0 0 1 0 0] <40> imagemask "
         "<< /ImageType 1 /Width 2 /Height 1 /Decode [1 0] /ImageMatrix [2 0 0 1 0 0] /DataSource <40> >> "
         "imagemask",
         2,
         1,
         {kClear, 0x0000FFFF}},
        {"ImageType 3: the picture shows where its mask paints; the mask is read again after resetfile",
         "/m <40> /ReusableStreamDecode filter def m 8 string readstring pop pop m resetfile "
         "/DeviceGray setcolorspace << /ImageType 3 /InterleaveType 3 /DataDict << /ImageType 1 /Width 2 "
         "/Height 1 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 1 0 0] /DataSource <80FF> >> "
         "/MaskDict << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 1 /Decode [0 1] "
         "/ImageMatrix [2 0 0 1 0 0] /DataSource m >> >> image",
         2,
         1,
         {0x808080FF, 0xFFFFFF00}},
        {"ImageType 3, InterleaveType 1: a mask sample before each pixel's colours paints only at 0",
         "/DeviceRGB setcolorspace << /ImageType 3 /InterleaveType 1 /DataDict << /ImageType 1 /Width 4 "
         "/Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [4 0 0 1 0 0] "
         "/DataSource <00FF0000 FF00FF00 800000FF 01FFFF00> >> /MaskDict << /ImageType 1 /Width 4 /Height 1 "
         "/BitsPerComponent 8 /Decode [0 1] /ImageMatrix [4 0 0 1 0 0] >> >> image",
         4,
         1,
         {0xFF0000FF, 0x00FF0000, 0x0000FF00, 0xFFFF0000}},
        {"InterleaveType 1 of 4-bit samples",
         "/DeviceGray setcolorspace << /ImageType 3 /InterleaveType 1 /DataDict << /ImageType 1 /Width 2 "
         "/Height 1 /BitsPerComponent 4 /Decode [0 1] /ImageMatrix [2 0 0 1 0 0] /DataSource <0F18> >> "
         "/MaskDict << /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 4 /Decode [0 1] "
         "/ImageMatrix [2 0 0 1 0 0] >> >> image",
         2,
         1,
         {0xFFFFFFFF, 0x88888800}},
        {"InterleaveType 2: two mask rows, finer than the picture, before its one row",
         "/DeviceRGB setcolorspace << /ImageType 3 /InterleaveType 2 /DataDict << /ImageType 1 /Width 2 "
         "/Height 1 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [2 0 0 1 0 0] "
         "/DataSource <60 90 FF0000 0000FF> >> /MaskDict << /ImageType 1 /Width 4 /Height 2 "
         "/BitsPerComponent 1 /Decode [0 1] /ImageMatrix [4 0 0 2 0 0] >> >> image",
         4,
         2,
         {0xFF0000FF, 0xFF000000, 0x0000FF00, 0x0000FFFF, 0xFF000000, 0xFF0000FF, 0x0000FFFF, 0x0000FF00}},
        {"InterleaveType 2: one mask row before the two picture rows it covers",
         "/DeviceRGB setcolorspace << /ImageType 3 /InterleaveType 2 /DataDict << /ImageType 1 /Width 2 "
         "/Height 2 /BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [2 0 0 2 0 0] "
         "/DataSource <40 FF0000 00FF00 0000FF 000000> >> /MaskDict << /ImageType 1 /Width 2 /Height 1 "
         "/BitsPerComponent 1 /Decode [0 1] /ImageMatrix [2 0 0 1 0 0] >> >> image",
         2,
         2,
         {0xFF0000FF, 0x00FF0000, 0x0000FFFF, 0x00000000}},
        {"a mask paints in the colour it was called with, whatever its data procedure sets",
         "1 0 0 setrgbcolor 2 1 false [2 0 0 1 0 0] {0 0 1 setrgbcolor <40>} imagemask",
         2,
         1,
         {0xFF0000FF, kClear}},
        {"data that ends early leaves the rest clear",
         "2 2 8 [2 0 0 2 0 0] currentfile /ASCIIHexDecode filter image\n00FF>\n7",
         2,
         2,
         {0x000000FF, 0xFFFFFFFF, kClear, kClear}},
        {"ASCII85 and Flate over the current file; the scanner goes on right after the data",
         "<< /ImageType 1 /Width 2 /Height 1 /BitsPerComponent 8 /Decode [0 1] /ImageMatrix [2 0 0 1 0 0] "
         "/DataSource currentfile /ASCII85Decode filter /FlateDecode filter >> image\n"
             + Ascii85(Deflate(std::string("\x20\xE0", 2))) + "\n7",
         2,
         1,
         {0x202020FF, 0xE0E0E0FF}},
        {"run-length and hexadecimal filters",
         "2 2 8 [2 0 0 2 0 0] currentfile /ASCIIHexDecode filter /RunLengthDecode filter image\n"
         "FE 60 00 F0 80>\n7",
         2,
         2,
         {0x606060FF, 0x606060FF, 0x606060FF, 0xF0F0F0FF}},
    };
}

// Runs each program with a fresh recorder and compares the first picture pixel by pixel. The size
// checks come before the loop because At() and the expected list are both indexed by the case's
// own width and height.
TEST(PostscriptImage, SamplesBecomePixelsInTheirColourSpace)
{
    for (const PixelCase& c : PixelCases()) {
        SCOPED_TRACE(c.name);
        PictureRecorder recorder;
        const auto run = RunPs(c.body, &recorder);
        // Does not end the test, so a run that failed after painting still has its pixels
        // compared, and the error's number appears in the message.
        EXPECT_TRUE(run.ok) << static_cast<int>(run.error);
        // Has to be fatal: front() of an empty vector is undefined.
        ASSERT_FALSE(recorder.pictures.empty());
        const PictureRecorder::Picture& picture = recorder.pictures.front();
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        // Walks the pixels in the order the table lists them. With a width of 2, index 2 is the
        // first pixel of the second row, (0, 1).
        for (int i = 0; i < c.width * c.height; ++i)
            EXPECT_EQ(picture.At(i % c.width, i / c.width), c.pixels[static_cast<std::size_t>(i)]) << i;
        // What follows the data runs as the program's own.
        if (c.body.ends_with("\n7")) {
            // Catches a data source that stops at the wrong place. Reading too little would leave
            // data to be scanned as program text, and reading too much would swallow the 7.
            EXPECT_EQ(run.stack, "7");
        }
    }
}

// Compares two runs with each other and needs no table of pixels: the hexadecimal form states the
// bytes, and the other notation has to produce the same picture.
TEST(PostscriptImage, LiteralAndBase85StringsGiveTheSamplesTheyStandFor)
{
    // Each picture is painted twice: its data written as a literal or base-85 string, then in
    // hexadecimal.
    struct Case {
        const char* literal;
        const char* hexadecimal;
    };
    // Backslashes are doubled for C++, so PostScript sees \377. An octal escape takes up to three
    // digits: \1770 is the byte 7F and then the character 0, which is 30, and \777 keeps its low
    // eight bits, FF. In the second case a carriage return and line feed written raw in the string
    // count as one line feed, 0A.
    const Case cases[] = {
        {"4 2 8 [4 0 0 2 0 0] (\\377\\000\\200\\100\\7\\1770\\777) image",
         "4 2 8 [4 0 0 2 0 0] <FF008040077F30FF> image"},
        // From a procedure, with the named escapes and an end of line written in the string.
        {"4 2 8 [4 0 0 2 0 0] {(\\(\\)\\\\\\n\\r\\t\r\n\\b)} image",
         "4 2 8 [4 0 0 2 0 0] {<28295C0A0D090A08>} image"},
        {"2 1 8 [2 0 0 1 0 0] (\\377\\0\\12\\(\\)\\\\) false 3 colorimage",
         "2 1 8 [2 0 0 1 0 0] <FF000A28295C> false 3 colorimage"},
        {"4 2 8 [4 0 0 2 0 0] <~rr@R7#Ce\nH-~> image", "4 2 8 [4 0 0 2 0 0] <FF008040077F30FF> image"},
        // Four zeros written as "z", and a last group of three bytes, given by a procedure.
        {"7 1 8 [7 0 0 1 0 0] {<~zs+!?~>} image", "7 1 8 [7 0 0 1 0 0] {<00000000FF8040>} image"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.literal);
        PictureRecorder literal;
        PictureRecorder hexadecimal;
        EXPECT_TRUE(RunPs(c.literal, &literal).ok);
        EXPECT_TRUE(RunPs(c.hexadecimal, &hexadecimal).ok);
        // Both counts are fatal checks because the lines after them index the first picture of
        // each run.
        ASSERT_EQ(literal.pictures.size(), 1u);
        ASSERT_EQ(hexadecimal.pictures.size(), 1u);
        // The size is compared apart from the bytes, since eight samples laid out 4 x 2 or 2 x 4
        // fill a buffer of the same length.
        EXPECT_EQ(literal.pictures[0].width, hexadecimal.pictures[0].width);
        EXPECT_EQ(literal.pictures[0].height, hexadecimal.pictures[0].height);
        EXPECT_EQ(literal.pictures[0].rgba, hexadecimal.pictures[0].rgba);
    }
}

TEST(PostscriptImage, JpegDataComesInAsItsPixels)
{
    // An 8 x 8 JPEG of a red left half and a blue right half, as hexadecimal after the operator.
    std::vector<std::uint8_t> rgb(8 * 8 * 3);
    // The column is i % 8, so columns 0 to 3 become red and 4 to 7 blue. Green is never written
    // and keeps the zero that the vector starts with.
    for (int i = 0; i < 64; ++i) {
        rgb[static_cast<std::size_t>(i) * 3] = i % 8 < 4 ? 255 : 0;
        rgb[static_cast<std::size_t>(i) * 3 + 2] = i % 8 < 4 ? 0 : 255;
    }
    const std::vector<std::uint8_t> jpeg = EncodeJpegData(8, 8, 24, rgb, 95);
    PictureRecorder recorder;
    const auto run = RunPs("/DeviceRGB setcolorspace << /ImageType 1 /Width 8 /Height 8 /BitsPerComponent 8 "
                           "/Decode [0 1 0 1 0 1] /ImageMatrix [8 0 0 8 0 0] /DataSource currentfile "
                           "/ASCIIHexDecode filter /DCTDecode filter >> image\n"
                               + Hex({reinterpret_cast<const char*>(jpeg.data()), jpeg.size()}) + ">\n7",
                           &recorder);
    EXPECT_TRUE(run.ok);
    // The hexadecimal filter ends at ">", so the scanner must take up the program right after it,
    // although the JPEG decoder sits on top of that filter.
    EXPECT_EQ(run.stack, "7");
    ASSERT_EQ(recorder.pictures.size(), 1u);
    const auto& picture = recorder.pictures.front();
    ASSERT_EQ(picture.width, 8);
    // JPEG is lossy, so the strong channel only has to be high. Both points lie well away from the
    // edge between columns 3 and 4, where the colours may bleed into each other.
    EXPECT_GT(picture.At(1, 1) >> 24, 0xE0u);  // red
    // The shift binds tighter than the mask: blue is moved down to the lowest byte first, then cut
    // out.
    EXPECT_GT(picture.At(6, 6) >> 8 & 0xFF, 0xE0u);  // blue
}

/// Rows of 1-bit pixels (1 black) as Group 4 fax data, written by libtiff into a file and read back.
std::string FaxEncoded(const std::vector<std::uint8_t>& rows, int width, int height)
{
    // The directory object has to outlive both uses of the path, the writing and the reading back.
    const marlo::test::TempDir dir;
    const auto path = dir / "fax.tif";
    TIFF* out = TIFFOpen(path.c_str(), "w");
    EXPECT_NE(out, nullptr);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    // Zero is white in this scheme, which makes a 1 bit black, as the rows are given.
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    // Puts the whole picture into strip 0, so that reading this one strip back yields the complete
    // fax data.
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, height);
    // libtiff takes a pointer to writable data, so it gets a copy and the caller's constant rows
    // stay untouched.
    std::vector<std::uint8_t> data = rows;
    EXPECT_GT(TIFFWriteEncodedStrip(out, 0, data.data(), static_cast<tmsize_t>(data.size())), 0);
    // Closing writes the directory and finishes the file. It must come before the file is opened
    // for reading.
    TIFFClose(out);
    TIFF* in = TIFFOpen(path.c_str(), "r");
    EXPECT_NE(in, nullptr);
    // Sized for the compressed strip. The raw read returns the bytes as stored, without decoding
    // them, which is just what the filter under test is to be fed.
    std::string raw(static_cast<std::size_t>(TIFFRawStripSize(in, 0)), '\0');
    EXPECT_GT(TIFFReadRawStrip(in, 0, raw.data(), static_cast<tmsize_t>(raw.size())), 0);
    TIFFClose(in);
    return raw;
}

TEST(PostscriptImage, FaxDataComesInAsItsPixels)
{
    // 16 x 2: a row black on its left half, then one black on its right; black decodes to 0. As
    // two-dimensional data (the filter told the rows or not), and as one-dimensional data without
    // end-of-line codes, the usual form of Group 3 data in files: white 0, black 8, white 8;
    // white 8, black 8.
    struct Case {
        // Hexadecimal digits, placed after the operator and read through /ASCIIHexDecode before
        // the fax filter sees them.
        std::string data;
        const char* parameters;
    };
    // Each row is two bytes: FF 00 is black on the left, 00 FF black on the right. The third case
    // holds the codes 00110101, 000101, 10011 and then 10011, 000101, which are 30 bits; two zero
    // bits fill them up to 35 16 73 14. The second row therefore starts in the middle of a byte,
    // at bit 19.
    const Case cases[] = {
        {Hex(FaxEncoded({0xFF, 0x00, 0x00, 0xFF}, 16, 2)), "/K -1 /Columns 16 /Rows 2"},
        {Hex(FaxEncoded({0xFF, 0x00, 0x00, 0xFF}, 16, 2)), "/K -1 /Columns 16"},
        {"35167314", "/K 0 /Columns 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameters);
        PictureRecorder recorder;
        const auto run = RunPs(
            "/DeviceGray setcolorspace << /ImageType 1 /Width 16 /Height 2 /BitsPerComponent 1 "
            "/Decode [0 1] /ImageMatrix [16 0 0 2 0 0] /DataSource currentfile /ASCIIHexDecode "
            "filter << "
                + std::string(c.parameters) + " >> /CCITTFaxDecode filter >> image\n" + c.data + ">\n7",
            &recorder);
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.stack, "7");
        ASSERT_EQ(recorder.pictures.size(), 1u);
        const auto& picture = recorder.pictures.front();
        // The four corners tell the halves and the rows apart: swapped rows, swapped halves or
        // inverted colours would each fail here.
        EXPECT_EQ(picture.At(0, 0), 0x000000FFu);
        EXPECT_EQ(picture.At(15, 0), 0xFFFFFFFFu);
        EXPECT_EQ(picture.At(0, 1), 0xFFFFFFFFu);
        EXPECT_EQ(picture.At(15, 1), 0x000000FFu);
    }
}

TEST(PostscriptImage, TheMatricesPlaceThePicture)
{
    // The image matrix maps the unit square onto the samples, upside down as most files write
    // it; the picture then lies 72 points a side at (10, 20) under the current matrix.
    PictureRecorder recorder;
    (void)RunPs("10 20 translate 72 72 scale 4 2 8 [4 0 0 -2 0 2] <00FF00FF00FF00FF> image", &recorder);
    ASSERT_EQ(recorder.pictures.size(), 1u);
    // A reference into the recorder's vector, valid as long as nothing more is recorded.
    const CZM_PostscriptVM_Matrix& m = recorder.pictures.front().placement;
    double x = 0.0;
    double y = 0.0;
    // The inverse of the image matrix takes sample (0, 0) to x = 0 / 4 = 0 and y = (0 - 2) / -2 =
    // 1. Scaled by 72 and moved by (10, 20), that is (10, 92).
    m.TransformPoint(x, y);  // the first sample's corner: the top left
    EXPECT_NEAR(x, 10.0, 1e-9);
    EXPECT_NEAR(y, 92.0, 1e-9);
    // The far corner of the last sample, (4, 2), goes to (1, 0) in the unit square and so to (82,
    // 20). TransformPoint writes its result into its arguments, which is why both are set anew.
    x = 4.0;
    y = 2.0;
    m.TransformPoint(x, y);
    EXPECT_NEAR(x, 82.0, 1e-9);
    EXPECT_NEAR(y, 20.0, 1e-9);
}

TEST(PostscriptImage, IllustratorRasterSectionsArePictures)
{
    // A 4 x 2 RGB raster in hexadecimal comment lines, its bounds placed 10 points a pixel at
    // (10, 10); then a bitmap that paints its 1 bits in the fill colour.
    const std::string body
        = "%AI5_BeginRaster\n() 1 XG\n"
          "[ 10 0 0 10 10 10 ] 0 0 4 2 4 2 8 3 0 0 1 0 XI\n"
          "%%BeginData: 30\nXI\n"
          "%FF000000FF000000FFFFFF00\n%00FFFF000000FF00FF808080\n"
          "%%EndData\nXH\n%AI5_EndRaster\n"
          "0 0 1 0 k\n"
          "[ 1 0 0 1 0 0 ] 0 0 8 1 8 1 1 1 0 0 1 1 XI\n%%BeginData: 4\n%A5\n%%EndData\nXH\n7";
    // The header marks the file as Illustrator's, and the body's raster sections are given with
    // their comment lines. The file is run through RunStream directly, so the stack is described
    // from the interpreter afterwards.
    const std::string file = "%!PS-Adobe-3.0\n%AI5_FileFormat 3.0\n%%EndComments\n" + body + "\n%%EOF\n";
    PictureRecorder recorder;
    // Declared after the recorder and so destroyed before it: the interpreter holds a plain
    // pointer to its painter.
    CZM_PostscriptVM vm;
    vm.SetPainter(&recorder);
    EXPECT_TRUE(vm.RunStream(marlo::test::AsBytes(file)));
    // The 7 stands after both sections. It is alone on the stack only if the operands and the data
    // lines of each section have been used up.
    EXPECT_EQ(marlo::test::DescribeStack(vm.Operands()), "7");
    ASSERT_EQ(recorder.pictures.size(), 2u);
    const auto& raster = recorder.pictures[0];
    ASSERT_EQ(raster.width, 4);
    ASSERT_EQ(raster.height, 2);
    // Each data line starts with "%", which is not part of the data. The first holds FF0000,
    // 00FF00, 0000FF and FFFF00; the second ends in 808080.
    EXPECT_EQ(raster.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(raster.At(3, 0), 0xFFFF00FFu);
    EXPECT_EQ(raster.At(3, 1), 0x808080FFu);
    // The first row lies at the top of the bounds.
    double x = 0.0;
    double y = 0.0;
    // The bounds start at y = 10 and two rows of 10 points lie above that, so the top edge is at
    // 10 + 2 * 10 = 30.
    raster.placement.TransformPoint(x, y);
    EXPECT_NEAR(x, 10.0, 1e-9);
    EXPECT_NEAR(y, 30.0, 1e-9);
    const auto& bitmap = recorder.pictures[1];
    ASSERT_EQ(bitmap.width, 8);
    // The byte A5 is 10100101: its first bit paints and its second does not. The pixel that is not
    // painted is checked by its alpha alone.
    EXPECT_EQ(bitmap.At(0, 0), 0xFFF200FFu);  // yellow ink
    EXPECT_EQ(bitmap.At(1, 0) & 0xFF, 0u);
}

TEST(PostscriptImage, AGlyphsMaskIsItsFilledOutline)
{
    // A 3 x 3 ring: one outline round it, one round its hole, each a loop of four corners.
    PictureRecorder recorder;
    // Set before the run, so the mask arrives as a fill and the list of pictures stays empty. The
    // rows E0, A0, E0 are 111, 101, 111 in their top three bits.
    recorder.outlines = true;
    (void)RunPs("3 3 true [3 0 0 3 0 0] <E0A0E0> imagemask", &recorder);
    EXPECT_TRUE(recorder.pictures.empty());
    // Both outlines must come in one fill. Painted as two separate fills, the inner one would
    // cover the hole instead of leaving it open.
    ASSERT_EQ(recorder.fills.size(), 1u);
    const auto& subpaths = recorder.fills.front().SubPaths();
    ASSERT_EQ(subpaths.size(), 2u);
    // Four points a loop means that corners alone are kept: the sample boundaries along a straight
    // side add no points, and the first point is not repeated at the end.
    EXPECT_EQ(subpaths[0].points.size(), 4u);
    EXPECT_EQ(subpaths[1].points.size(), 4u);
}

TEST(PostscriptImage, DataProceduresMayWorkInStepWithTheDataTheyRead)
{
    // A procedure call a sample, each working more than the file's size alone would allow.
    std::string body = "/b 1 string def 200 200 8 [200 0 0 200 0 0] {currentfile b readhexstring pop "
                       "20 {1 pop} repeat} image\n";
    // 200 lines of 400 digits are 40,000 bytes, one for each sample. With a one-byte string the
    // procedure is called 40,000 times, and its inner loop adds 800,000 rounds in total.
    for (int row = 0; row < 200; ++row)
        body += std::string(400, 'A') + "\n";
    PictureRecorder recorder;
    const auto run = RunPs(body + "7", &recorder);
    EXPECT_TRUE(run.ok) << static_cast<int>(run.error);
    EXPECT_EQ(run.stack, "7");
    ASSERT_EQ(recorder.pictures.size(), 1u);
    // The last sample proves that the data was read to its end and that the run was not stopped on
    // the way for working too long.
    EXPECT_EQ(recorder.pictures.front().At(199, 199), 0xAAAAAAFFu);
}

TEST(PostscriptImage, APictureTooLargeIsRefusedAndTheRunGoesOn)
{
    // 100,000 x 100,000 samples are past any real picture: their data (here a string that
    // ends at once) is passed over and the program goes on.
    PictureRecorder recorder;
    // The sides multiply to 10,000,000,000 samples, more than a 32-bit count can hold, so the size
    // has to be judged before anything is allocated for it.
    const auto run = RunPs("100000 100000 8 [1 0 0 1 0 0] () image 7", &recorder);
    EXPECT_TRUE(run.ok);
    // Shows that the picture's operands were taken off the stack although nothing was painted.
    EXPECT_EQ(run.stack, "7");
    EXPECT_TRUE(recorder.pictures.empty());
}

// A program and the operand stack it leaves, written from the bottom up: strings in parentheses,
// numbers and booleans as words.
struct StackCase {
    const char* source;
    const char* stack;
};

// Reads each filter into a string. The boolean after it tells whether the string was filled: three
// bytes read into five give false, while ten read into ten give true, even with the data at its
// end.
TEST(PostscriptImage, FiltersDecodeWhatTheyRead)
{
    // In the run-length case 02 copies the next three bytes, FD repeats one byte 257 - 253 = 4
    // times, and 80 ends the data. A /SubFileDecode count of 1 passes over the first END and stops
    // at the second. The last case measures the text between two calls: a space, "currentfile", a
    // space and "fileposition" are 25 characters.
    const StackCase cases[] = {
        {"(414243) /ASCIIHexDecode filter 5 string readstring", "(ABC) false"},
        {R"((87cURD]i,"Ebo7~>) /ASCII85Decode filter 20 string readstring)", "(Hello World) false"},
        {"<02414243FD4480> /RunLengthDecode filter 10 string readstring", "(ABCDDDD) false"},
        {"<800B6050220C0C8501> /LZWDecode filter 10 string readstring", "(-----A---B) true"},
        // The end string's last time ends the data; the scanner goes on after it.
        {"currentfile 1 (END) /SubFileDecode filter 20 string readstring\nabcENDdefEND 7",
         "(abcENDdef) false 7"},
        {"{(ab)} /ASCIIHexDecode filter read", "171 true"},
        // A count of bytes, and an end string, over a string, a procedure (the string split
        // between two of its results) and another filter, and under one.
        {"(abcdefgh) 5 () /SubFileDecode filter 9 string readstring", "(abcde) false"},
        {"/n 0 def {/n n 1 add def [(abE) (NDcd) ()] n 1 sub get} 0 (END) /SubFileDecode filter "
         "9 string readstring",
         "(ab) false"},
        {"(6162454E4463) /ASCIIHexDecode filter 0 (EN) /SubFileDecode filter 9 string readstring",
         "(ab) false"},
        {"(616263 END 64) 0 (END) /SubFileDecode filter /ASCIIHexDecode filter 9 string readstring",
         "(abc) false"},
        // fileposition counts the bytes read from a filter, the current file's place in the file.
        {"/f (abcdefgh) 8 () /SubFileDecode filter def f 3 string readstring pop pop f fileposition "
         "f 9 string readstring pop pop f fileposition",
         "3 8"},
        {"/f (41424344) /ASCIIHexDecode filter def f read pop pop f fileposition", "1"},
        {"currentfile fileposition currentfile fileposition exch sub", "25"},
    };
    for (const StackCase& c : cases) {
        const auto run = RunPs(c.source);
        EXPECT_TRUE(run.ok) << c.source;
        // The source is given as the message because these cases have no name to trace by.
        EXPECT_EQ(run.stack, c.stack) << c.source;
    }
    // flushfile reads a filter to its end, past what it decoded ahead; the scanner goes on after
    // the data.
    const auto run
        = RunPs("/f currentfile /ASCIIHexDecode filter def {f 1 string readstring pop pop f flushfile} exec\n"
                + std::string(40000, 'A') + ">\n7");
    // The calls are wrapped in a procedure so that they are scanned whole before the filter starts
    // to read. Written bare, the rest of the line would itself be taken as the filter's data.
    EXPECT_TRUE(run.ok);
    EXPECT_EQ(run.stack, "7");
}

TEST(PostscriptImage, PredictedRowsAreRestored)
{
    // Rows 10 20 30 / 15 25 40 of one colour, stored after each predictor (PNG rows start with
    // their filter's type), then compressed.
    struct Case {
        const char* name;
        const char* parameters;
        // Hexadecimal pairs, with or without blanks between them. The predictor has been applied
        // to them by hand, and the test does the compressing.
        std::string stored;
        // The restored bytes in decimal, as they appear on the stack.
        const char* samples;
    };
    // In the PNG average case the second row's 08 is added to (15 + 20) / 2 = 17, rounded down,
    // which gives 25. In the 4-bit case the samples 1, 2, F, D add up to 1, 3, 18 and 15; 18 wraps
    // to 2, so the row is 13 2F, or 19 and 47. With three colours each sample adds to the same
    // colour of the pixel before it: 10 and 1 give 11.
    const Case cases[] = {
        {"PNG sub", "/Predictor 10 /Columns 3", "01 0A0A0A 01 0F0A0F", "10 20 30 15 25 40"},
        {"PNG up", "/Predictor 12 /Columns 3", "02 0A141E 02 05050A", "10 20 30 15 25 40"},
        {"PNG average", "/Predictor 13 /Columns 3", "03 0A0F14 03 0A080D", "10 20 30 15 25 40"},
        {"PNG Paeth after sub: each row has its own type", "/Predictor 15 /Columns 3", "01 0A0A0A 04 05050A",
         "10 20 30 15 25 40"},
        {"a short last row goes as far as it reaches", "/Predictor 12 /Columns 3", "02 0A141E 02 0505",
         "10 20 30 15 25"},
        {"differences of 8-bit samples", "/Predictor 2 /Columns 3", "0A0A0A 0F0A0F", "10 20 30 15 25 40"},
        {"differences per colour", "/Predictor 2 /Colors 3 /Columns 2", "0A141E 010203", "10 20 30 11 22 33"},
        {"differences of 4-bit samples wrap", "/Predictor 2 /BitsPerComponent 4 /Columns 4", "12FD", "19 47"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string stored;
        // Blanks are stepped over one at a time. A pair moves the index twice, once inside
        // substr's argument and once by the loop, so pairs need no blank between them. For "01 0A"
        // it reads at 0, skips 2 and reads at 3.
        for (std::size_t i = 0; i + 1 < c.stored.size(); ++i) {
            if (c.stored[i] != ' ')
                stored += static_cast<char>(std::stoi(c.stored.substr(i++, 2), nullptr, 16));
        }
        // The first pop removes readstring's boolean, and "{} forall" then pushes each byte of the
        // string as a number. The 20-byte string is longer than the data, so a surplus byte would
        // show on the stack.
        const auto run = RunPs("<" + Hex(Deflate(stored)) + "> << " + c.parameters
                               + " >> /FlateDecode filter 20 string readstring pop {} forall");
        EXPECT_TRUE(run.ok);
        EXPECT_EQ(run.stack, c.samples);
    }
    // LZW takes the same parameters: the bytes of "-----A---B" read as differences.
    const auto run = RunPs("<800B6050220C0C8501> << /Predictor 2 /Columns 10 >> /LZWDecode filter 20 string "
                           "readstring pop {} forall");
    // Each byte adds to the sum so far, modulo 256. "-" is 45, so five of them reach 225; "A" adds
    // 65, and 290 wraps to 34.
    EXPECT_EQ(run.stack, "45 90 135 180 225 34 79 124 169 235");
}

/// An EPS file 120 x 90 points whose box a white ground fills, so that its import spans it.
std::string Eps(std::string_view body)
{
    // The ground becomes the first child of the imported root, so tests look for their own artwork
    // from child 1 on. Setting the grey back to 0 lets the body start in black, as a plain program
    // would.
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 120 90\n%%EndComments\n"
           "1 setgray 0 0 120 90 rectfill 0 setgray\n"
        + std::string(body) + "\nshowpage\n%%EOF\n";
}

// Uses a check that does not end the test, since a fatal one cannot be used in a function that
// returns a value. The result may therefore be null, and callers assert on it before using it.
std::unique_ptr<CZM_TalvoObject> ImportEps(const std::string& file)
{
    CZM_TalvoObjectImporterPs importer;
    auto root = importer.ImportFromMemory(marlo::test::AsBytes(file), CZM_ImportFlags::None, "pictures.eps");
    EXPECT_NE(root, nullptr) << importer.GetLastError();
    return root;
}

/// The objects of the tree, depth first.
void Collect(CZM_TalvoObject& object, std::vector<CZM_TalvoObject*>& out)
{
    // An object is listed before its children, and the children in their own order, so the list
    // follows the order of painting. The pointers are not owned and are valid only while the tree
    // lives.
    out.push_back(&object);
    for (const auto& child : object.Children())
        Collect(*child, out);
}

// Counts the root too if it is of the type, and objects of types derived from T as well.
template <typename T> int CountOf(CZM_TalvoObject& root)
{
    std::vector<CZM_TalvoObject*> all;
    Collect(root, all);
    return static_cast<int>(std::count_if(all.begin(), all.end(),
                                          [](CZM_TalvoObject* o) { return dynamic_cast<T*>(o) != nullptr; }));
}

/// A bitmap font of one glyph, a 5 x 5 letter A drawn by its mask, as TeX's bitmap fonts are.
constexpr std::string_view kBitmapFont
    = "/BitFont 8 dict def BitFont begin /FontType 3 def /FontMatrix [1 0 0 1 0 0] def "
      "/FontBBox [0 0 1 1] def /Encoding 256 array def 0 1 255 {Encoding exch /.notdef put} for "
      "Encoding 65 /A put /BuildChar {pop pop 1.2 0 0 0 1 1 setcachedevice "
      "5 5 true [5 0 0 -5 0 5] {<20508850F888>} imagemask} def end /Bit BitFont definefont pop\n";

/// The share of Ghostscript's picture of the file that the import paints clearly apart from it;
/// 1 when Ghostscript cannot paint it.
double DifferenceFromGhostscript(const std::string& file, CZM_TalvoObject& root)
{
    const marlo::test::TempDir dir;
    const auto source = dir / "picture.eps";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk before Ghostscript opens it.
    std::ofstream(source) << file;
    const auto expected = marlo::test::GhostscriptPicture(source);
    // A missing reference counts as wholly different, so a caller that compares with a small limit
    // fails and does not pass for want of a picture.
    return expected ? marlo::test::PaintedDifferingShare(root, *expected) : 1.0;
}

// A drawing for the body of Eps(). It is painted both by the importer and by Ghostscript, so the
// case needs no expected pixels.
struct EpsCase {
    const char* name;
    std::string body;
};

// The order matters: the test of a picture under a clip takes the case at index 7 from this list.
// Add new cases at the end, or change that index along with them.
std::vector<EpsCase> EpsCases()
{
    std::vector<std::uint8_t> rgb(16 * 16 * 3);
    // Red grows by 16 a column and green by 16 a row, both up to 15 * 16 = 240, so a picture that
    // is flipped or turned differs clearly from the reference.
    for (int i = 0; i < 256; ++i) {
        rgb[static_cast<std::size_t>(i) * 3] = static_cast<std::uint8_t>(i % 16 * 16);
        rgb[static_cast<std::size_t>(i) * 3 + 1] = static_cast<std::uint8_t>(i / 16 * 16);
        rgb[static_cast<std::size_t>(i) * 3 + 2] = 128;
    }
    const std::vector<std::uint8_t> jpeg = EncodeJpegData(16, 16, 24, rgb, 95);
    // Sixteen grey samples for a 4 x 4 picture. The blanks do no harm, because readhexstring skips
    // characters that are not hexadecimal digits.
    const std::string ramp = "00204060 80A0C0E0 FFE0C0A0 80604020";
    return {
        {"8-bit grey by a hex procedure",
         "/s 4 string def gsave 10 10 translate 100 70 scale 4 4 8 [4 0 0 -4 0 4] "
         "{currentfile s readhexstring pop} image\n"
             + ramp + "\ngrestore 0 0 1 setrgbcolor 5 5 10 10 rectfill"},
        {"RGB colorimage",
         "gsave 10 10 translate 100 70 scale 2 2 8 [2 0 0 -2 0 2] "
         "<FF000000FF000000FFFFFF00> false 3 colorimage grestore"},
        {"CMYK dictionary image",
         "gsave 10 10 translate 100 70 scale /DeviceCMYK setcolorspace << /ImageType 1 /Width 2 /Height 1 "
         "/BitsPerComponent 8 /Decode [0 1 0 1 0 1 0 1] /ImageMatrix [2 0 0 1 0 0] "
         "/DataSource <FF0000000000FF00> >> image grestore"},
        {"1-bit imagemask over a square",
         "0 0 1 setrgbcolor 40 20 40 50 rectfill 1 0 0 setrgbcolor gsave 10 10 translate 100 70 scale "
         "8 4 true [8 0 0 -4 0 4] <F0A55A0F> imagemask grestore"},
        {"ASCII85 and Flate dictionary image",
         "gsave 10 10 translate 100 70 scale /DeviceGray setcolorspace << /ImageType 1 /Width 8 /Height 2 "
         "/BitsPerComponent 8 /Decode [0 1] /ImageMatrix [8 0 0 -2 0 2] /DataSource currentfile "
         "/ASCII85Decode filter /FlateDecode filter >> image\n"
             + Ascii85(Deflate("\x00\x20\x40\x60\x80\xA0\xC0\xE0\xFF\xE0\xC0\xA0\x80\x60\x40\x20"))
             + "\ngrestore 0 1 0 setrgbcolor 100 70 10 10 rectfill"},
        {"JPEG picture",
         "gsave 10 10 translate 100 70 scale /DeviceRGB setcolorspace << /ImageType 1 /Width 16 /Height 16 "
         "/BitsPerComponent 8 /Decode [0 1 0 1 0 1] /ImageMatrix [16 0 0 -16 0 16] /DataSource currentfile "
         "/ASCIIHexDecode filter /DCTDecode filter >> image\n"
             + Hex({reinterpret_cast<const char*>(jpeg.data()), jpeg.size()}) + ">\ngrestore"},
        {"turned picture",
         "gsave 60 5 translate 30 rotate 50 40 scale 2 2 8 [2 0 0 -2 0 2] "
         "<FF000000FF000000FFFFFF00> false 3 colorimage grestore"},
        {"picture under a clip",
         "gsave newpath 60 45 40 0 360 arc clip 10 10 translate 100 70 scale "
         "2 2 8 [2 0 0 -2 0 2] <FF000000FF000000FFFFFF00> false 3 colorimage grestore"},
        {"bitmap Type 3 font",
         std::string(kBitmapFont) + "/Bit findfont 30 scalefont setfont 8 20 moveto (AAA) show"},
    };
}

TEST(PostscriptImageImport, PicturesComeInAsGhostscriptPaintsThem)
{
    // Each case needs the reference picture, so the whole test is skipped before anything is
    // imported.
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    for (const EpsCase& c : EpsCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = Eps(c.body);
        auto root = ImportEps(file);
        ASSERT_NE(root, nullptr);
        // Up to one hundredth of the picture may differ, which leaves room for edges that the two
        // renderers smooth differently.
        EXPECT_LT(DifferenceFromGhostscript(file, *root), 0.01);
    }
}

TEST(PostscriptImageImport, AFileOfOneSmallPictureComesIn)
{
    // Built without Eps(), so there is no white ground: the picture is the one thing the file
    // paints, and the import has nothing else to rest on.
    CZM_TalvoObjectImporterPs importer;
    auto root
        = importer.ImportFromMemory(marlo::test::AsBytes("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 20 20\n"
                                                         "%%EndComments\n20 20 scale 2 2 8 [2 0 0 2 0 0] "
                                                         "<00FF8040> image\n%%EOF\n"),
                                    CZM_ImportFlags::None, "picture.eps");
    ASSERT_NE(root, nullptr) << importer.GetLastError();
    EXPECT_EQ(CountOf<CZM_TalvoObjectImage>(*root), 1);
}

TEST(PostscriptImageImport, AMaskThatPaintsEverySampleComesInAsItsFilledSquare)
{
    // A rule as TeX's PostScript writer draws it: a mask of the rule's size in device pixels,
    // every sample painting, over a square scaled to the rule; then a turned one, and one with a
    // sample clear, which stays a picture.
    auto root
        = ImportEps(Eps("0 0 1 setrgbcolor gsave 10 20 translate 50 4 scale 8 2 false [8 0 0 -2 0 2] "
                        "<0000> imagemask grestore gsave 60 40 translate 90 rotate 30 2 scale "
                        "1 1 false [1 0 0 1 0 0] <00> imagemask grestore gsave 10 60 translate 50 4 scale "
                        "2 1 false [2 0 0 1 0 0] <40> imagemask grestore"));
    ASSERT_NE(root, nullptr);
    std::vector<CZM_TalvoObject*> all;
    Collect(*root, all);
    std::vector<CZM_Bounds> fills;
    for (CZM_TalvoObject* object : all) {
        // Set to 0 for each object, so that a colour left from the object before can never be
        // counted as this one's.
        std::uint32_t color = 0;
        // Colours are held with blue in the highest of the three colour bytes, so PostScript's 0 0
        // 1 reads as FF0000 here. The mask drops the alpha.
        if (object->GetKind() == CZM_ObjectKind::Shape && object->GetFillColor(color) == CZM_QueryAnswer::Same
            && (color & 0xFFFFFF) == 0xFF0000)
            fills.push_back(object->GetTightBox());
    }
    // Fatal, because the checks below index both entries. The rules are listed in the order they
    // were painted.
    ASSERT_EQ(fills.size(), 2u) << "the two rules, blue and filled";
    // The length of one point in the importer's units, at 72 points an inch.
    constexpr double kPoint = CZM_TalvoObject::kUnitsPerInch / 72.0;
    EXPECT_NEAR(fills[0].Width(), 50 * kPoint, 1e-3 * kPoint);
    EXPECT_NEAR(fills[0].Height(), 4 * kPoint, 1e-3 * kPoint);
    // A quarter turn swaps the sides: the rule of 30 by 2 points ends up 2 wide and 30 high.
    EXPECT_NEAR(fills[1].Width(), 2 * kPoint, 1e-3 * kPoint);
    EXPECT_NEAR(fills[1].Height(), 30 * kPoint, 1e-3 * kPoint);
    // The third mask is the one picture left. Its byte 40 starts with the bits 01, and with
    // polarity false the second sample stays clear.
    EXPECT_EQ(CountOf<CZM_TalvoObjectImage>(*root), 1);
}

TEST(PostscriptImageImport, JpegSamplesTakeTheColourSpaceAndDecodeArrayAsStored)
{
    // 16 x 8 JPEG pictures with a dark or inked left half and a blank right half. Their samples are
    // taken as the file stores them, through the picture's decode array: Adobe's CMYK writers store
    // 255 - ink, and their programs give [1 0] per ink; without that the stored samples are the
    // inks, dark as other interpreters show them.
    const auto fixture
        = [](const std::string& name) { return marlo::test::ReadFileBytes(marlo::test::SourcePath(name)); };
    const std::string grey = fixture("tests/postscript/fixtures/grey_halves.jpg");
    const std::string rgb = fixture("tests/postscript/fixtures/rgb_halves.jpg");
    const std::string plain = fixture("tests/exchange/pdf/fixtures/cmyk_plain.jpg");
    const std::string adobe = fixture("tests/exchange/pdf/fixtures/cmyk_adobe.jpg");
    const std::string ycck = fixture("tests/exchange/pdf/fixtures/cmyk_ycck.jpg");
    // The decode text is put into the image dictionary as it stands. Left empty, it tests the
    // default, which must give the same result as writing [0 1] for each component.
    struct Case {
        const char* name;
        std::string jpeg;
        const char* space;
        const char* decode;
        // Red, green and blue expected in the middle of each half.
        std::array<int, 3> left, right;
    };
    const std::array<int, 3> black {0, 0, 0}, white {255, 255, 255}, red {255, 0, 0}, cyan {0, 255, 255};
    // Inks show as they print: cyan ink, and the magenta, yellow and black that an Adobe file's
    // stored cyan reads as when taken as plain inks.
    const auto printed = [](std::array<std::uint8_t, 4> inks) {
        // Converts one pixel of four inks, 255 being full ink, through the same system conversion
        // that the application offers. The expected values thus follow that conversion instead of
        // repeating its numbers. They are widened to int so that they can be compared with a
        // tolerance.
        std::array<std::uint8_t, 3> rgb {};
        CZM_CmykConversion::System().Convert(inks.data(), rgb.data(), 1);
        return std::array<int, 3> {rgb[0], rgb[1], rgb[2]};
    };
    const std::array<int, 3> cyanInk = printed({255, 0, 0, 0}), inverted = printed({0, 255, 255, 255});
    // The Adobe and YCCK files share their expected colours: both read as inverted inks until the
    // decode array turns them round. Blank paper stored as 255 for each ink is full ink when taken
    // plainly, hence black on the right.
    const Case cases[] = {
        {"grey", grey, "DeviceGray", "", black, white},
        {"grey inverted", grey, "DeviceGray", "/Decode [1 0]", white, black},
        {"RGB", rgb, "DeviceRGB", "", red, white},
        {"RGB inverted", rgb, "DeviceRGB", "/Decode [1 0 1 0 1 0]", cyan, black},
        {"CMYK", plain, "DeviceCMYK", "", cyanInk, white},
        {"Adobe CMYK", adobe, "DeviceCMYK", "", inverted, black},
        {"Adobe CMYK, plain decode", adobe, "DeviceCMYK", "/Decode [0 1 0 1 0 1 0 1]", inverted, black},
        {"Adobe CMYK inverted", adobe, "DeviceCMYK", "/Decode [1 0 1 0 1 0 1 0]", cyanInk, white},
        {"YCCK", ycck, "DeviceCMYK", "", inverted, black},
        {"YCCK inverted", ycck, "DeviceCMYK", "/Decode [1 0 1 0 1 0 1 0]", cyanInk, white},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fixture that could not be read shows up here, under its case's name, and not later as
        // an import that failed.
        ASSERT_FALSE(c.jpeg.empty());
        auto root = ImportEps("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 16 8\n%%EndComments\n16 8 scale /"
                              + std::string(c.space) + " setcolorspace << /ImageType 1 /Width 16 /Height 8 "
                              + "/BitsPerComponent 8 " + c.decode + " /ImageMatrix [16 0 0 -8 0 8] "
                              + "/DataSource currentfile /ASCIIHexDecode filter /DCTDecode filter >> image\n"
                              + Hex(c.jpeg) + ">\n%%EOF\n");
        ASSERT_NE(root, nullptr);
        std::vector<CZM_TalvoObject*> all;
        Collect(*root, all);
        // Filled by the search below as a side effect. The search stops at the first image that
        // loads, so these are the pixels of the very object it found.
        CZM_Image pixels;
        const auto picture = std::find_if(all.begin(), all.end(), [&](CZM_TalvoObject* o) {
            const auto* image = dynamic_cast<CZM_TalvoObjectImage*>(o);
            return image != nullptr && image->LoadStoredImage(pixels);
        });
        ASSERT_NE(picture, all.end());
        const int bpp = pixels.GetBytesPerPixel();
        // The index of the first pixel in the middle row: for 16 x 8 that is 8 / 2 * 16 = 64. The
        // size is read from the stored image and not assumed.
        const int row = pixels.GetHeight() / 2 * pixels.GetWidth();
        for (int channel = 0; channel < 3; ++channel) {
            // Reads one channel of the pixel at column x in that row. The offset is (64 + 4) * bpp
            // + channel for the left point of a 16-pixel row.
            const auto at = [&](int x) {
                return static_cast<int>(
                    pixels.GetPixels()[static_cast<std::size_t>((row + x) * bpp + channel)]);
            };
            // A quarter and three quarters of the width, columns 4 and 12 of 16, are the middles
            // of the halves. There the JPEG's blur at the edge has least effect, and a tolerance
            // of 8 covers the rest.
            EXPECT_NEAR(at(pixels.GetWidth() / 4), c.left[static_cast<std::size_t>(channel)], 8) << channel;
            EXPECT_NEAR(at(pixels.GetWidth() * 3 / 4), c.right[static_cast<std::size_t>(channel)], 8)
                << channel;
        }
    }
}

TEST(PostscriptImageImport, APictureUnderAClipLiesInTheClipsGroup)
{
    // Index 7 is the case named "picture under a clip", whose circle of radius 40 cuts into a
    // picture of 100 by 70 points.
    auto root = ImportEps(Eps(EpsCases()[7].body));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 2);  // the ground, then the clip's group
    CZM_TalvoObject& group = *root->Children()[1];
    // The clip's outline comes first and the picture second. The checks below depend on that
    // order, and both index into the children.
    ASSERT_EQ(group.GetChildCount(), 2);
    EXPECT_NE(dynamic_cast<CZM_TalvoObjectClipShape*>(group.Children()[0].get()), nullptr);
    auto* picture = dynamic_cast<CZM_TalvoObjectImage*>(group.Children()[1].get());
    ASSERT_NE(picture, nullptr);
    // The picture shows through the clip in part, so it must not be offered to the blade.
    EXPECT_FALSE(picture->CanBeCut());
}

TEST(PostscriptImageImport, APicturePaintedAgainSharesItsStoredFiles)
{
    // The same mark at two places, then another, with shapes between them: three pictures, one
    // set of files for the first two.
    auto root = ImportEps(Eps("0 0 1 setrgbcolor /mk {gsave translate 8 8 scale 2 2 true [2 0 0 2 0 0] "
                              "5 -1 roll imagemask grestore 0 0 1 1 rectfill} def "
                              "<80C0> 10 10 mk <80C0> 50 50 mk <40C0> 90 20 mk"));
    ASSERT_NE(root, nullptr);
    // The list runs in painting order, so pictures 0 and 1 are the repeated mark and picture 2 is
    // the different one.
    std::vector<CZM_TalvoObject*> all;
    Collect(*root, all);
    std::vector<const CZM_TalvoObjectImage*> pictures;
    for (const CZM_TalvoObject* object : all) {
        if (const auto* picture = dynamic_cast<const CZM_TalvoObjectImage*>(object))
            pictures.push_back(picture);
    }
    // The small square painted after each mark keeps the pictures apart. Painted directly one
    // after another, small pictures are joined into one, as the next test shows.
    ASSERT_EQ(pictures.size(), 3u);
    // In the procedure, "5 -1 roll" lifts the data string over the four operands pushed after it.
    // The first two calls pass equal data at different places, so sharing has to depend on the
    // content and not on the position.
    EXPECT_EQ(pictures[0]->GetStoredPath().GetFsPath(), pictures[1]->GetStoredPath().GetFsPath());
    EXPECT_NE(pictures[0]->GetStoredPath().GetFsPath(), pictures[2]->GetStoredPath().GetFsPath());
    // The files are shared but the placement is not: the marks start at x = 10 and x = 50, which
    // is 40 points apart.
    EXPECT_NEAR(pictures[1]->GetTightBox().left - pictures[0]->GetTightBox().left,
                40 * CZM_TalvoObject::kUnitsPerInch / 72.0, 1e-6);
}

TEST(PostscriptImageImport, SmallPicturesPaintedInARowComeInAsOnePicture)
{
    // Three hundred marks of their own side by side, as a drawing of tiny pictures paints them.
    std::string body = "0 0.5 0 setrgbcolor\n";
    // Twenty marks a row and fifteen rows, 6 points a side, cover the 120 by 90 box exactly.
    for (int i = 0; i < 300; ++i) {
        // Mark 45 stands in column 5 of row 2, at (30, 12). Two of its four data bytes come from
        // the index, i and 7 * i, each cut to its low eight bits.
        body += "gsave " + std::to_string(i % 20 * 6) + " " + std::to_string(i / 20 * 6)
            + " translate 6 6 scale 4 4 true [4 0 0 -4 0 4] <" + Hex(std::string(1, static_cast<char>(i)))
            + "F0" + Hex(std::string(1, static_cast<char>(i * 7))) + "0F> imagemask grestore\n";
    }
    const std::string file = Eps(body);
    auto root = ImportEps(file);
    ASSERT_NE(root, nullptr);
    // Checked before the search for Ghostscript, so the joining is tested on machines without it
    // too.
    EXPECT_EQ(CountOf<CZM_TalvoObjectImage>(*root), 1);
    if (!marlo::test::HasProgram("gs"))
        GTEST_SKIP() << "Ghostscript is not installed";
    // One joined picture could still have marks missing or moved, which the count cannot tell. The
    // comparison covers that.
    EXPECT_LT(DifferenceFromGhostscript(file, *root), 0.01);
}

TEST(PostscriptImageImport, BitmapGlyphsComeInAsOneCuttableShape)
{
    // The three glyphs' masks are their outlines: one filled shape in the text's colour, which
    // the blade cuts, and no picture.
    auto root = ImportEps(Eps(std::string(kBitmapFont)
                              + "0 0 1 setrgbcolor /Bit findfont 30 scalefont setfont "
                                "8 20 moveto (AAA) show"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(CountOf<CZM_TalvoObjectImage>(*root), 0);
    // The white ground and a single object for the whole string; three separate glyph shapes would
    // make this 4.
    ASSERT_EQ(root->GetChildCount(), 2);
    // The glyph's rows are 00100, 01010, 10001, 11111 and 10001. Its upper strokes touch only at
    // corners, and those samples still have to belong to one outline for the path count below to
    // hold.
    CZM_TalvoObject& text = *root->Children()[1];
    EXPECT_TRUE(text.CanBeCut());
    std::uint32_t color = 0;
    (void)text.GetFillColor(color);
    // Fully opaque, with blue in the byte after the alpha: the colour set before the text was
    // shown, and not the font's own.
    EXPECT_EQ(color, 0xFFFF0000u);
    // Each A is an outline round it and one round its hole.
    EXPECT_EQ(text.GetPathList().GetPathCount(), 6);
    // Three advances of 1.2 em at 30 points, less the last glyph's blank fifth.
    EXPECT_NEAR(text.GetTightBox().Width(), (2 * 36 + 30) * CZM_TalvoObject::kUnitsPerInch / 72.0, 0.5);
}

}  // namespace
