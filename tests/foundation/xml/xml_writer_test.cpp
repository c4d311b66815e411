/*
 * Pins down, byte for byte, the text an XML writer leaves in a file or in memory. Most cases hand
 * a callback to Body, which turns the header off and calls WrittenFile to open, fill, close and
 * read back a temporary file. Tests of relative paths, failed saves and the memory writer drive
 * Open, the writes and Close themselves, because their options or results matter there. Output
 * must be read after Close, since the target keeps its old content until then.
 */
#include "foundation/xml/xml_writer.h"

#include "foundation/binary/base64.h"
#include "foundation/color/color.h"
#include "foundation/strings/string.h"
#include "foundation/xml/xml_writer_memory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// What a writer with the given options and content leaves in a file.
std::string WrittenFile(const CZM_XmlWriterOptions& options,
                        const std::function<void(CZM_XmlWriter&)>& content)
{
    // Declared before the writer, so the folder outlives it on the way out.
    TempDir dir;
    const auto path = dir / "out.xml";
    CZM_XmlWriter writer;
    EXPECT_TRUE(writer.Open(path, options, true));
    content(writer);
    EXPECT_TRUE(writer.Close());
    return ReadFileBytes(path);
}

/// The content alone, written with the header off.
std::string Body(const std::function<void(CZM_XmlWriter&)>& content)
{
    CZM_XmlWriterOptions options;
    options.writeHeader = false;
    std::string file = WrittenFile(options, content);
    // With the header off the writer still ends the document with a newline, even when nothing was
    // written, so there is a character to check and strip: "65\n" comes back as "65".
    EXPECT_EQ(file.back(), '\n');
    file.pop_back();
    return file;
}

}  // namespace

TEST(XmlWriterTest, HeaderAndClosingLineFollowTheOptions)
{
    struct Case {
        bool writeHeader;
        bool xmlDeclaration;
        const char* file;
    };
    // The plain header is an element that needs its closing line, while the declaration form ends
    // with a bare newline. The blank line is the header's newline meeting the closing one around
    // empty content.
    const Case cases[] = {
        {true, false, "<xml version=\"1.0\" encoding=\"UTF-8\">\n\n</xml>\n"},
        {true, true, "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n\n"},
        {false, false, "\n"},
    };
    for (const Case& c : cases) {
        CZM_XmlWriterOptions options;
        options.writeHeader = c.writeHeader;
        options.xmlDeclaration = c.xmlDeclaration;
        EXPECT_EQ(WrittenFile(options, [](CZM_XmlWriter&) {}), c.file);
    }
}

TEST(XmlWriterTest, EscapingKeepsEveryCharacterReadable)
{
    struct Case {
        std::string_view text;
        bool keepUtf8;
        const char* escaped;
    };
    // Tab, newline and return become two-digit references, other control characters vanish, and a
    // byte that is not UTF-8 turns into U+FFFD. Without keepUtf8 a whole sequence becomes one
    // reference: C3 A9 gives 0xe9. The explicit length 6 brings the zero byte into the text, which
    // a plain literal would cut off.
    const Case cases[] = {
        {"a<b & \"c\"", false, "a&lt;b &amp; &quot;c&quot;"},
        {"it's > 2", true, "it&apos;s &gt; 2"},
        {"\xC3\xA9", true, "\xC3\xA9"},
        {"\xC3\xA9", false, "&#xe9;"},
        {"\xE2\x82\xAC\xF0\x9F\x98\x80", false, "&#x20ac;&#x1f600;"},
        {"a\tb\nc\rd", true, "a&#x09;b&#x0a;c&#x0d;d"},
        {"a\tb", false, "a&#x09;b"},
        {std::string_view("x\x01y\x1fz\0", 6), true, "xyz"},
        {"bad\xFFtail", true, "bad\xEF\xBF\xBDtail"},
        {"", true, ""},
        {" Layer 1 ~`{}|\x7F", false, " Layer 1 ~`{}|\x7F"},
        {"true", true, "true"},
    };
    for (const Case& c : cases) {
        // The static function and the writing method get the same table, so the two cannot drift
        // apart.
        EXPECT_EQ(CZM_XmlWriter::Escape(c.text, c.keepUtf8), c.escaped) << c.text;
        EXPECT_EQ(Body([&](CZM_XmlWriter& w) { w.WriteEscaped(c.text, c.keepUtf8); }), c.escaped);
    }
    EXPECT_EQ(Body([](CZM_XmlWriter& w) { w.WriteEscapedString(CZM_String("<\xC3\xA9>")); }),
              "&lt;\xC3\xA9&gt;");
    EXPECT_EQ(Body([](CZM_XmlWriter& w) { w.WriteEscapedWide(L"\u00e9&"); }), "\xC3\xA9&amp;");
}

TEST(XmlWriterTest, TypedValuesIgnoreTheLocaleAndKeepSixDigits)
{
    struct Case {
        std::function<void(CZM_XmlWriter&)> write;
        const char* text;
    };
    CZM_Color cmyk;
    cmyk.model = CZM_ColorModel::Cmyk;
    cmyk.cyan = 0.1;
    cmyk.magenta = 0.2;
    cmyk.yellow = 0.3;
    cmyk.black = 0.4;
    CZM_Color red;
    // Components outside 0 to 1 come out limited: 1.5 is written as 1.0000 and -1.0 as 0.0000.
    red.SetRGB(1.5, 0.0, -1.0);
    CZM_Color unknown;
    // A colour with this model must write nothing at all, not even a prefix.
    unknown.model = static_cast<CZM_ColorModel>(7);
    // Doubles keep six significant digits and change to an exponent from 1e+06 upwards and below
    // 0.0001, so 1234567 becomes 1.23457e+06. The long long is -(2^53 + 1), which a double cannot
    // hold, so a detour through floating point would show.
    const Case cases[] = {
        {[](CZM_XmlWriter& w) { w.WriteChar(65); }, "A"},
        {[](CZM_XmlWriter& w) { w.WriteLong(65); }, "65"},
        {[](CZM_XmlWriter& w) { w.WriteShort(-32768).WriteText(",").WriteUShort(65535); }, "-32768,65535"},
        {[](CZM_XmlWriter& w) { w.WriteULong(4294967295u).WriteText(",").WriteLongLong(-9007199254740993); },
         "4294967295,-9007199254740993"},
        {[](CZM_XmlWriter& w) { w.WriteDouble(100000.0); }, "100000"},
        {[](CZM_XmlWriter& w) { w.WriteDouble(1000000.0); }, "1e+06"},
        {[](CZM_XmlWriter& w) { w.WriteDouble(0.0001); }, "0.0001"},
        {[](CZM_XmlWriter& w) { w.WriteDouble(0.00001); }, "1e-05"},
        {[](CZM_XmlWriter& w) { w.WriteDouble(1234567.0); }, "1.23457e+06"},
        {[](CZM_XmlWriter& w) { w.WriteDouble(1.0 / 3.0).WriteText(" ").WriteDouble(-2.0); }, "0.333333 -2"},
        {[](CZM_XmlWriter& w) { w.WriteFloat(0.1f); }, "0.1"},
        {[](CZM_XmlWriter& w) { w.WriteBool(true).WriteBool(false); }, "truefalse"},
        {[](CZM_XmlWriter& w) { w.WritePointer(nullptr); }, "0"},
        {[](CZM_XmlWriter& w) { w.WriteBase64Text("abc"); }, "YWJj"},
        {[&](CZM_XmlWriter& w) { w.WriteColor(cmyk); }, "cmyk;0.1000;0.2000;0.3000;0.4000"},
        {[&](CZM_XmlWriter& w) { w.WriteColor(red); }, "rgb;1.0000;0.0000;0.0000"},
        {[&](CZM_XmlWriter& w) { w.WriteColor(unknown); }, ""},
        {[](CZM_XmlWriter& w) {
             w.PutChar('A');
             w.PutUChar(66);
             w.PutShort(-5);
             w.WriteText(",");
             w.PutUShort(65535);
             w.WriteText(",");
             w.PutLong(-7);
             w.WriteText(",");
             w.PutULong(4294967295u);
             w.WriteText(",");
             // Spelled as a subtraction because 2147483648 does not fit an int, so negating that
             // literal would not give an int.
             w.PutInt(-2147483647 - 1);
             w.WriteText(",");
             w.PutFloat(0.5f);
             w.WriteText(",");
             w.PutDouble(1234567.0);
             w.WriteText(",");
             w.PutPath("/a&b.png");
         },
         "AB-5,65535,-7,4294967295,-2147483648,0.5,1.23457e+06,/a&amp;b.png"},
        {[](CZM_XmlWriter& w) { w.WriteElementStart("preset", true).WriteElementStart("a", false); },
         "<preset />\n<a "},
    };
    // German writes a decimal comma, so a number formatted through the C locale would give 0,5
    // here.
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // A null result means the machine lacks this locale; the round is skipped rather than
        // failed.
        if (std::setlocale(LC_ALL, locale) == nullptr) {
            continue;
        }
        for (const Case& c : cases) {
            EXPECT_EQ(Body(c.write), c.text) << locale;
        }
    }
    // The locale belongs to the whole process and would otherwise leak into later tests.
    std::setlocale(LC_ALL, "C");
    std::size_t count = 0;
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    Body([&](CZM_XmlWriter& w) { count = w.WriteBase64(abc); });
    // The count is of characters written, not bytes taken in: three bytes make four.
    EXPECT_EQ(count, 4u);
    // A block written in pieces reads as the text of the whole, with one padding at its end.
    std::vector<std::uint8_t> large(200'003);
    // 200003 is 3 * 66667 + 2, so the whole text ends in one padding sign; a piece cut off a
    // multiple of three would put padding in the middle. The i / 251 term keeps the pattern from
    // simply repeating after 256 bytes.
    for (std::size_t i = 0; i < large.size(); ++i)
        large[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    const std::string text = Body([&](CZM_XmlWriter& w) { count = w.WriteBase64(large); });
    EXPECT_EQ(text, Base64Encode(large));
    EXPECT_EQ(count, text.size());
    // The address differs from run to run, so just its prefix is compared.
    EXPECT_EQ(Body([](CZM_XmlWriter& w) { w.WritePointer(&w); }).substr(0, 2), "0x");
}

TEST(XmlWriterTest, PathsAreWrittenRelativeToTheFileWhenAsked)
{
    struct Case {
        const char* target;
        const char* relative;
    };
    // The document lies in /a/b. The /a/bc case shares its leading characters but not the folder,
    // so a comparison by string prefix would fail it. The folder itself becomes a single dot.
    const Case cases[] = {
        {"/a/b/img.png", "./img.png"},    {"/a/b/sub/img.png", "./sub/img.png"},
        {"/a/c/img.png", "../c/img.png"}, {"/a/bc/img.png", "../bc/img.png"},
        {"/img.png", "../../img.png"},    {"/a/b/", "."},
    };
    TempDir dir;
    const std::string base = (dir / "a" / "b").string();
    std::filesystem::create_directories(base);
    for (const Case& c : cases) {
        CZM_XmlWriterOptions options;
        options.writeHeader = false;
        options.relativePaths = true;
        const auto file = std::filesystem::path(base) / "doc.xml";
        CZM_XmlWriter writer;
        ASSERT_TRUE(writer.Open(file, options, true));
        // Joined as strings, because the path operator / would drop the temporary folder when the
        // right side starts with a slash.
        writer.WritePath(dir.path().string() + c.target);
        ASSERT_TRUE(writer.Close());
        EXPECT_EQ(ReadFileBytes(file), std::string(c.relative) + "\n") << c.target;
    }
    EXPECT_EQ(Body([](CZM_XmlWriter& w) { w.WritePath("/x/\xC3\xA9\t&.png"); }),
              "/x/\xC3\xA9&#x09;&amp;.png");
}

TEST(XmlWriterTest, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    TempDir dir;
    const auto path = dir / "settings.xml";
    ASSERT_TRUE(WriteFileBytes(path, "old"));
    CZM_XmlWriter refused;
    EXPECT_FALSE(refused.Open(path, {}, false));
    EXPECT_EQ(refused.Error(), EEXIST);
    // Permission to overwrite does not help when the target is a folder.
    EXPECT_FALSE(refused.Open(dir.path(), {}, true));
    EXPECT_EQ(refused.Error(), EISDIR);
    EXPECT_FALSE(refused.Close());
    // A file the folder refuses still counts what it is given, header and closing line too.
    EXPECT_FALSE(refused.Open(dir / "no" / "such" / "folder.xml", {}, true));
    refused.WriteText("<a/>");
    EXPECT_FALSE(refused.Close());
    EXPECT_EQ(refused.Error(), ENOENT);
    EXPECT_EQ(refused.Size(), 37u + 4u + 8u);
    EXPECT_EQ(ReadFileBytes(path), "old");

    // A document found part-way to be one that cannot be stored is dropped.
    CZM_XmlWriter dropped;
    ASSERT_TRUE(dropped.Open(path, {}, true));
    dropped.WriteText(std::string(200000, 'x'));
    dropped.Discard();
    // Discarding is a choice and not a failure, so Close succeeds and the error stays 0.
    EXPECT_TRUE(dropped.Close());
    EXPECT_EQ(dropped.Error(), 0);
    EXPECT_EQ(ReadFileBytes(path), "old");
    // The one entry is settings.xml. This has to run before "sub" is created below, which would
    // count as a second.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no side file stays";

    std::filesystem::create_directories(dir / "sub");
    const auto lost = dir / "sub" / "lost.xml";
    CZM_XmlWriter writer;
    ASSERT_TRUE(writer.Open(lost, {}, true));
    writer.WriteText("<a/>");
    std::filesystem::remove_all(dir / "sub");  // the folder vanishes before the save completes
    // Open and the write went well, so the loss shows up no earlier than here; a caller that
    // ignores this result would miss it.
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(writer.Error(), ENOENT);
    EXPECT_FALSE(std::filesystem::exists(lost));

    {
        // No Close is called: leaving the block lets the destructor complete the save.
        CZM_XmlWriter replacing;
        ASSERT_TRUE(replacing.Open(path, {}, true));
        replacing.WriteText("<a/>");
        EXPECT_EQ(ReadFileBytes(path), "old");  // not touched before the writer closes
    }
    EXPECT_EQ(ReadFileBytes(path), "<xml version=\"1.0\" encoding=\"UTF-8\">\n<a/>\n</xml>\n");
}

TEST(XmlWriterMemoryTest, HoldsTheSameTextAsAFile)
{
    const auto content = [](CZM_XmlWriter& w) {
        w.WriteElementStart("page", false).WriteText("name=\"");
        w.WriteEscapedString(CZM_String("P\xC3\xA9ge <1>\tx"));
        w.WriteText("\" scale=\"")
            .WriteDouble(0.1)
            .WriteText("\" on=\"")
            .WriteBool(true)
            .WriteText("\" n=\"");
        w.WriteLong(-7).WriteText("\" d=\"");
        w.WriteBase64Text("abcd");
        w.WriteText("\" path=\"").WritePath("/tmp/\xC3\xA9\tx.png").WriteText("\"/>");
    };
    CZM_XmlWriterMemory memory;
    CZM_XmlWriterOptions options;
    options.writeHeader = false;
    ASSERT_TRUE(memory.Open(options));
    content(memory);
    ASSERT_TRUE(memory.Close());
    const std::string inMemory(reinterpret_cast<const char*>(memory.GetBlock()), memory.GetSize());
    // Body strips the final newline, so it is added back. The header is off because the memory
    // writer's header names no encoding and would differ.
    EXPECT_EQ(inMemory, Body(content) + "\n");
    EXPECT_NE(inMemory.find("path=\"/tmp/\xC3\xA9&#x09;x.png\""), std::string::npos);
}

TEST(XmlWriterMemoryTest, HeaderSizeAndTerminator)
{
    CZM_XmlWriterMemory memory;
    // Closing a memory writer that was never opened succeeds and leaves no block.
    EXPECT_TRUE(memory.Close());
    EXPECT_EQ(memory.GetBlock(), nullptr);
    ASSERT_TRUE(memory.Open({}));
    ASSERT_TRUE(memory.Close());
    EXPECT_EQ(memory.GetSize(), 28u);
    // Comparing as a C string relies on a zero byte after the text, which GetSize does not count.
    // Each later Open starts again from empty.
    EXPECT_STREQ(reinterpret_cast<const char*>(memory.GetBlock()), "<xml version=\"1.0\">\n\n</xml>\n");

    CZM_XmlWriterOptions declaration;
    declaration.xmlDeclaration = true;
    ASSERT_TRUE(memory.Open(declaration));
    ASSERT_TRUE(memory.Close());
    EXPECT_STREQ(reinterpret_cast<const char*>(memory.GetBlock()), "<?xml version=\"1.0\" ?>\n\n");

    CZM_XmlWriterOptions bare;
    bare.writeHeader = false;
    ASSERT_TRUE(memory.Open(bare));
    ASSERT_TRUE(memory.Close());
    EXPECT_EQ(memory.GetSize(), 1u);
}

TEST(XmlWriterMemoryTest, GrowsWithoutLosingWhatWasWritten)
{
    CZM_XmlWriterMemory memory;
    ASSERT_TRUE(memory.Open({}));
    std::string chunk(1000, 'x');
    for (int i = 0; i < 1100; ++i) {
        // A changing first letter makes a lost or shifted chunk visible. The last one, 1099 % 26 =
        // 7, starts with 'h' at offset 20 + 1099 * 1000.
        chunk[0] = static_cast<char>('a' + i % 26);
        memory.WriteText(chunk);
    }
    ASSERT_TRUE(memory.Close());
    ASSERT_EQ(memory.GetSize(), 1100028u);  // 20 of header, 8 of closing line
    // One byte longer than the size, to take in the terminator checked at the end.
    const std::string_view text(reinterpret_cast<const char*>(memory.GetBlock()), memory.GetSize() + 1);
    EXPECT_EQ(text.substr(0, 21), "<xml version=\"1.0\">\na");
    EXPECT_EQ(text[20 + 1099 * 1000], static_cast<char>('a' + 1099 % 26));
    EXPECT_EQ(text.substr(text.size() - 9), std::string_view("\n</xml>\n\0", 9));
}
