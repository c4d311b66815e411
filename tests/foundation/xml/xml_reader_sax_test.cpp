/*
 * Writes XML text to a temporary file, loads it, and walks it with FindElement, which moves only
 * forward from the last tag it found. Attributes are then read from the returned element, as text
 * or as decoded bytes. The fixture gives each test its own directory and one reader, which a
 * second load reuses for a new document.
 */
#include "foundation/xml/xml_reader_sax.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

// The two kinds of absence give different texts, so a failed comparison shows whether the element
// or only its attribute was missing.
std::string Value(const ZM_XmlSaxElement* element, std::string_view name)
{
    if (element == nullptr) {
        return "(no element)";
    }
    const auto value = GetSaxAttribute(*element, name);
    return value ? std::string(*value) : "(no attribute)";
}

class XmlReaderSaxTest : public testing::Test {
protected:
    // Every call overwrites the same file and returns the same reader, so references from two
    // calls in one test name one object.
    CZM_XmlReaderSAX& Load(std::string_view text)
    {
        const auto path = dir_ / "file.xml";
        EXPECT_TRUE(WriteFileBytes(path, text));
        EXPECT_TRUE(reader_.LoadFile(path));
        return reader_;
    }

    TempDir dir_;
    CZM_XmlReaderSAX reader_;
};

}  // namespace

TEST_F(XmlReaderSaxTest, EachSearchFindsTheNextTagOfThatName)
{
    auto& reader = Load(R"(<a><b x="1"/><c/><b x="2"/></a>)");
    EXPECT_EQ(Value(reader.FindElement("b"), "x"), "1");
    EXPECT_EQ(Value(reader.FindElement("b"), "x"), "2");
    EXPECT_EQ(reader.FindElement("c"), nullptr);  // it lay before the position
    EXPECT_EQ(reader.FindElement("b"), nullptr);
}

TEST_F(XmlReaderSaxTest, FindsTheRootAndComparesNamesExactly)
{
    auto& reader = Load(R"(<preview data="YWJj"><project_notes title="T&amp;1" help="h"/></preview>)");
    const ZM_XmlSaxElement* root = reader.FindElement("preview");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name.str(), "preview");
    // The attribute holds base64, whose four characters "YWJj" decode to the three bytes "abc".
    const auto bytes = GetSaxAttributeBytes(*root, "data");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
    EXPECT_TRUE(GetSaxAttributeBytes(*root, "Data").empty());
    EXPECT_EQ(Value(root, "missing"), "(no attribute)");
    // The search goes on inside the root, and the reference in the title comes back as a plain
    // ampersand.
    EXPECT_EQ(Value(reader.FindElement("project_notes"), "title"), "T&1");

    auto& again = Load(R"(<preview/>)");
    EXPECT_EQ(again.FindElement("Preview"), nullptr);
}

TEST_F(XmlReaderSaxTest, ATruncatedFileGivesWhatCameBeforeTheCut)
{
    // The third b breaks off inside its tag and is never reported. Loading still succeeds, so the
    // cut shows only as a search that finds nothing.
    auto& reader = Load(R"(<a><b x="1"/><b x="2"/><b x)");
    EXPECT_EQ(Value(reader.FindElement("b"), "x"), "1");
    EXPECT_EQ(Value(reader.FindElement("b"), "x"), "2");
    EXPECT_EQ(reader.FindElement("b"), nullptr);
    EXPECT_EQ(reader.FindElement("a"), nullptr);
}

TEST_F(XmlReaderSaxTest, FindsATagFarIntoALargeFile)
{
    std::string text = "<project>";
    // These objects come to nearly 870,000 bytes, and the second search below has to pass 19,999
    // of them in one call.
    for (int i = 0; i < 20000; ++i) {
        text += "<object id=\"" + std::to_string(i) + "\" data=\"0123456789abcdef\"/>";
    }
    text += "<project_help type=\"2\" txt=\"end\"/></project>";
    auto& reader = Load(text);
    EXPECT_EQ(Value(reader.FindElement("object"), "id"), "0");
    EXPECT_EQ(Value(reader.FindElement("project_help"), "txt"), "end");
    EXPECT_EQ(reader.FindElement("object"), nullptr);
}

TEST_F(XmlReaderSaxTest, WithoutAFileNothingIsFound)
{
    EXPECT_FALSE(reader_.LoadFile(dir_ / "missing.xml"));
    // A directory is refused like a missing file, and the reader can still be searched after both
    // failures.
    EXPECT_FALSE(reader_.LoadFile(dir_.path()));
    EXPECT_EQ(reader_.FindElement("a"), nullptr);
    CZM_XmlReaderSAX fresh;
    EXPECT_EQ(fresh.FindElement("a"), nullptr);
}
