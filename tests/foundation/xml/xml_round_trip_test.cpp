// Texts and numbers written by the XML writers come back unchanged through the DOM reader, and
// the files are well-formed for other programs too, whatever the user's locale.
#include "foundation/strings/string.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "foundation/xml/xml_writer_memory.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <locale>

using marlo::test::HasProgram;
using marlo::test::RunProgram;
using marlo::test::TempDir;

namespace {

// The breaks, the tab and the carriage return test the escaping, since a parser turns a raw "\r\n"
// into "\n" and raw breaks in attributes into blanks. The second text has UTF-8 characters of two,
// three and four bytes.
const std::string_view kTexts[] = {
    "Line one\nLine two\r\nTabbed\tcolumn",
    "Caf\xC3\xA9 \xE2\x82\xAC 5 \xE6\xBC\xA2\xE5\xAD\x97 \xF0\x9F\x98\x80",
    "<markup> & \"quotes\" 'single'",
    "  leading and trailing blanks  ",
    "",
};
const double kNumbers[] = {0.5, -1234.25, 3.14159, 1e-05, 123456.0};

// Takes the base writer, so the file and memory tests write the same document. Markup goes through
// WriteText and values through WriteEscaped. ExpectDocument relies on the order here: all texts
// first, then all numbers.
void WriteDocument(CZM_XmlWriter& writer, bool keepUtf8)
{
    writer.WriteText("<notes>\n");
    for (const std::string_view text : kTexts) {
        writer.WriteText("<note title=\"").WriteEscaped(text, keepUtf8).WriteText("\">");
        writer.WriteEscaped(text, keepUtf8).WriteText("</note>\n");
    }
    for (const double number : kNumbers) {
        writer.WriteText("<n v=\"").WriteDouble(number).WriteText("\"/>\n");
    }
    writer.WriteText("</notes>");
}

/// Reads the document back and checks every text and number.
void ExpectDocument(CZM_XmlReader& reader)
{
    CZM_XmlNode root;
    ASSERT_TRUE(reader.GetRoot(root));
    CZM_XmlNodeList outer;
    ASSERT_TRUE(root.GetChildren(outer));
    // The root is an element around notes that WriteDocument does not write itself, so notes is
    // expected as its only child.
    ASSERT_EQ(outer.GetCount(), 1);
    CZM_XmlNode notes;
    ASSERT_TRUE(outer.GetItem(0, notes));
    CZM_XmlNodeList items;
    ASSERT_TRUE(notes.GetChildren(items));
    // Five texts and five numbers make 10; the line breaks written between them are not counted.
    ASSERT_EQ(items.GetCount(), static_cast<int>(std::size(kTexts) + std::size(kNumbers)));
    int index = 0;
    for (const std::string_view text : kTexts) {
        CZM_XmlNode note;
        ASSERT_TRUE(items.GetItem(index++, note));
        CZM_XmlAttributes attributes;
        ASSERT_TRUE(note.GetAttributes(attributes));
        CZM_XmlNode title;
        ASSERT_TRUE(attributes.Get("title", title));
        EXPECT_EQ(title.GetTextString(), text);
        EXPECT_EQ(note.GetTextString(), text);
    }
    for (const double number : kNumbers) {
        CZM_XmlNode n;
        ASSERT_TRUE(items.GetItem(index++, n));
        CZM_XmlAttributes attributes;
        ASSERT_TRUE(n.GetAttributes(attributes));
        CZM_XmlNode v;
        ASSERT_TRUE(attributes.Get("v", v));
        // A decimal comma would show here: "-1234,25" read up to the comma gives -1234.
        EXPECT_DOUBLE_EQ(v.GetDouble(0), number);
    }
}

/// Runs the checks under the German locale, where the decimal point is a comma.
class XmlRoundTripTest : public testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // A null result means the locale is missing. The skip leaves SetUp at once, before
        // std::locale would throw for the same name.
        if (std::setlocale(LC_ALL, GetParam()) == nullptr) {
            GTEST_SKIP() << "locale " << GetParam() << " is not installed";
        }
        std::locale::global(std::locale(GetParam()));
    }
    void TearDown() override
    {
        // Both locales belong to the whole process, so leaving them set would change the tests
        // that run later.
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
};

}  // namespace

TEST_P(XmlRoundTripTest, FileTextsSurviveAndPassXmllint)
{
    // With either setting the reader must return the same bytes, however the characters beyond
    // ASCII were written.
    for (const bool keepUtf8 : {true, false}) {
        TempDir dir;
        const auto path = dir / "notes.xml";
        CZM_XmlWriter writer;
        ASSERT_TRUE(writer.Open(path, {}, false));
        WriteDocument(writer, keepUtf8);
        // The writer has to be closed before the file is read, so that the whole document is on
        // disk.
        ASSERT_TRUE(writer.Close());

        CZM_XmlReader reader;
        ASSERT_TRUE(reader.LoadFile(path));
        ExpectDocument(reader);
        // A second parser checks that the file is well-formed; where it is not installed, this
        // check is left out without a failure.
        if (HasProgram("xmllint")) {
            EXPECT_EQ(RunProgram({"xmllint", "--noout", path.string()}), 0);
        }
    }
}

TEST_P(XmlRoundTripTest, MemoryTextsSurvive)
{
    CZM_XmlWriterMemory writer;
    ASSERT_TRUE(writer.Open({}));
    WriteDocument(writer, true);
    ASSERT_TRUE(writer.Close());
    CZM_XmlReader reader;
    // The block is passed with its size, so nothing depends on a zero byte at its end. The writer
    // is declared before the reader and so outlives it.
    ASSERT_TRUE(reader.LoadMemory(
        std::string_view(reinterpret_cast<const char*>(writer.GetBlock()), writer.GetSize())));
    ExpectDocument(reader);
}

// The first locale writes a decimal point and the second a comma; every test above runs once under
// each.
INSTANTIATE_TEST_SUITE_P(Locales, XmlRoundTripTest, testing::Values("C.UTF-8", "de_DE.UTF-8"));
