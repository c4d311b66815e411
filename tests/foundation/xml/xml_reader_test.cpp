/*
 * Parses short documents from memory or from files and checks what the node handles report about
 * them. A reader gives the root, the root gives its list of children or attributes, and those
 * lists fill further node handles passed in by the caller. Results arrive through such arguments,
 * with a bool telling success, so several tests also check what a failed call leaves in them.
 * Tests that hold two documents at once use a reader for each.
 */
#include "foundation/xml/xml_reader.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// Loads a text and returns its root; the reader must outlive the handle.
CZM_XmlNode LoadRoot(CZM_XmlReader& reader, std::string_view text)
{
    // ASSERT cannot be used in a function that returns a value, so after a failed load the test
    // goes on with an unfilled node.
    CZM_XmlNode root;
    EXPECT_TRUE(reader.LoadMemory(text)) << text;
    EXPECT_TRUE(reader.GetRoot(root)) << text;
    return root;
}

// The attribute list ends with this function, so the returned handle may depend on the reader's
// document but not on the list.
CZM_XmlNode Attribute(const CZM_XmlNode& element, const char* name)
{
    CZM_XmlAttributes attributes;
    EXPECT_TRUE(element.GetAttributes(attributes));
    CZM_XmlNode value;
    EXPECT_TRUE(attributes.Get(name, value)) << name;
    return value;
}

}  // namespace

TEST(XmlReaderTest, AnEmptyAttributeGivesTheCallersDefaults)
{
    CZM_XmlReader reader;
    const CZM_XmlNode x = Attribute(LoadRoot(reader, R"(<a x=""/>)"), "x");
    EXPECT_EQ(x.GetInt(7), 7);
    EXPECT_EQ(x.GetUInt(7), 7u);
    EXPECT_EQ(x.GetDouble(2.5), 2.5);
    EXPECT_FALSE(x.GetBool());
    EXPECT_TRUE(x.GetBinary().empty());
    CZM_String text("before");
    // The call returns false and still writes the default into the text; with a null default,
    // below, the text stays as it was.
    EXPECT_FALSE(x.GetText(text, "d"));
    EXPECT_EQ(text.str(), "d");
    EXPECT_FALSE(x.GetText(text, nullptr));
    EXPECT_EQ(text.str(), "d");
    CZM_String name("kept");
    EXPECT_FALSE(x.GetName(name));
    EXPECT_EQ(name.str(), "kept");
}

TEST(XmlReaderTest, ElementTextIgnoresDefaultsAndNestedElements)
{
    CZM_XmlReader reader;
    const CZM_XmlNode blanks = LoadRoot(reader, "<a>  </a>");
    CZM_String text("before");
    EXPECT_TRUE(blanks.GetText(text, "d"));
    EXPECT_EQ(text.str(), "  ");
    // An element with text that is no number gives 0, not the caller's 7; the default served only
    // the empty attribute above.
    EXPECT_EQ(blanks.GetInt(7), 0);

    CZM_XmlReader emptyReader;
    const CZM_XmlNode empty = LoadRoot(emptyReader, "<a/>");
    // Success does not mean that the text was written: for an element without content it keeps the
    // two blanks from the call before, and the default is ignored.
    EXPECT_TRUE(empty.GetText(text, "d"));
    EXPECT_EQ(text.str(), "  ");
    EXPECT_TRUE(empty.GetBinary().empty());
    EXPECT_FALSE(empty.GetBool());

    CZM_XmlReader mixedReader;
    // Only the element's own pieces are joined, "1", "3" and the CDATA "<4>"; the "2" belongs to
    // the nested element.
    EXPECT_EQ(LoadRoot(mixedReader, "<a>1<b>2</b>3<![CDATA[<4>]]></a>").GetTextString(), "13<4>");
}

TEST(XmlReaderTest, TypedValuesReadTheirText)
{
    struct Case {
        const char* value;
        std::int32_t asInt;
        // Empty where the result as a double is not checked.
        std::optional<double> asDouble;
        bool asBool;
    };
    // Integers take their base from the prefix and stop at the first character that does not fit:
    // "010" is octal 8, "08" stops after the 0, and "1e3" stops at the e and gives 1. Doubles read
    // the same texts as decimal, so "010" is 10 and "1e3" is 1000. For a bool, "1" does not count
    // as true.
    const Case cases[] = {
        {"010", 8, 10.0, false},    {"0x10", 16, std::nullopt, false},
        {"12abc", 12, 12.0, false}, {"-3", -3, -3.0, false},
        {"TRUE", 0, 0.0, true},     {"true", 0, 0.0, true},
        {"1", 1, 1.0, false},       {"0.5", 0, 0.5, false},
        {"1e3", 1, 1000.0, false},  {"08", 0, 8.0, false},
    };
    for (const Case& c : cases) {
        CZM_XmlReader reader;
        const std::string text = std::string("<a v=\"") + c.value + "\"/>";
        const CZM_XmlNode v = Attribute(LoadRoot(reader, text), "v");
        // No row expects 99, so a value that wrongly fell back on the default would show.
        EXPECT_EQ(v.GetInt(99), c.asInt) << c.value;
        if (c.asDouble) {
            EXPECT_DOUBLE_EQ(v.GetDouble(99), *c.asDouble) << c.value;
        }
        EXPECT_EQ(v.GetBool(), c.asBool) << c.value;
    }
}

TEST(XmlReaderTest, ChildrenCountElementsOnly)
{
    CZM_XmlReader reader;
    // Blanks, text, a comment and a processing instruction stand around the two elements; none of
    // them takes an index, so item 1 is y.
    const CZM_XmlNode root = LoadRoot(reader, "<r>\n  <x/>text<!--c--><?pi?><y/>\n</r>");
    CZM_XmlNodeList children;
    ASSERT_TRUE(root.GetChildren(children));
    EXPECT_EQ(children.GetCount(), 2);
    CZM_XmlNode item;
    CZM_String name;
    ASSERT_TRUE(children.GetItem(1, item));
    ASSERT_TRUE(item.GetName(name));
    EXPECT_EQ(name.str(), "y");
    EXPECT_FALSE(children.GetItem(2, item));
    EXPECT_FALSE(children.GetItem(-1, item));

    // A list that was never filled must refuse an index rather than follow a missing parent.
    CZM_XmlNodeList unbound;
    EXPECT_FALSE(unbound.GetItem(0, item));
}

TEST(XmlReaderTest, AMissingAttributeLeavesTheHandleAlone)
{
    CZM_XmlReader reader;
    const CZM_XmlNode root = LoadRoot(reader, R"(<a x="1"/>)");
    CZM_XmlAttributes attributes;
    ASSERT_TRUE(root.GetAttributes(attributes));
    CZM_XmlNode value;
    ASSERT_TRUE(attributes.Get("x", value));
    // Names are compared with their case, and the failed lookup leaves the handle on x, which the
    // next line reads as 1.
    EXPECT_FALSE(attributes.Get("X", value));
    EXPECT_EQ(value.GetInt(0), 1);
    // An attribute value is no element: it has no children or attributes of its own.
    CZM_XmlNodeList children;
    EXPECT_FALSE(value.GetChildren(children));
    EXPECT_FALSE(value.GetAttributes(attributes));
}

TEST(XmlReaderTest, LookupsInAnyOrderFindEachAttribute)
{
    CZM_XmlReader reader;
    const CZM_XmlNode root = LoadRoot(reader, R"(<a first="1" second="2" third="3" fourth="4"/>)");
    const std::map<std::string, std::string> values {
        {"first", "1"}, {"second", "2"}, {"third", "3"}, {"fourth", "4"}};
    // The names must stay sorted: next_permutation stops after the last order in sequence, so only
    // a sorted start gives all 120.
    std::vector<std::string> names {"first", "fourth", "missing", "second", "third"};
    do {
        // One handle for every lookup, each name asked twice, as a reader may.
        CZM_XmlAttributes attributes;
        ASSERT_TRUE(root.GetAttributes(attributes));
        std::string found;
        std::string expected;
        for (int pass = 0; pass < 2; ++pass) {
            for (const std::string& name : names) {
                CZM_XmlNode value;
                // A dash marks a missing name, so one string holds the whole order of answers: the
                // first round expects "14-23" twice.
                found += attributes.Get(name, value) ? value.GetTextString() : "-";
                expected += values.contains(name) ? values.at(name) : "-";
            }
        }
        EXPECT_EQ(found, expected);
    } while (std::next_permutation(names.begin(), names.end()));
}

TEST(XmlReaderTest, APrefixedNameGivesTheFirstOfItsName)
{
    // A prefix lets one name stand twice in an element; a lookup gives the first, wherever the
    // last lookup ended.
    CZM_XmlReader reader;
    // Lookups leave the prefix out, so both p:x and x answer to "x".
    const CZM_XmlNode root = LoadRoot(reader, R"(<a xmlns:p="urn:p" p:x="1" w="0" x="2" y="3"/>)");
    CZM_XmlAttributes attributes;
    ASSERT_TRUE(root.GetAttributes(attributes));
    CZM_XmlNode value;
    ASSERT_TRUE(attributes.Get("w", value));
    // The lookup of w ended between the two, so a search that merely went on from there would give
    // "2".
    ASSERT_TRUE(attributes.Get("x", value));
    EXPECT_EQ(value.GetTextString(), "1");
    ASSERT_TRUE(attributes.Get("y", value));
    // Here the last lookup ended behind both, so the search has to begin again at the front.
    ASSERT_TRUE(attributes.Get("x", value));
    EXPECT_EQ(value.GetTextString(), "1");
}

TEST(XmlReaderTest, ReferencesComeBackDecoded)
{
    CZM_XmlReader reader;
    const CZM_XmlNode root = LoadRoot(reader, "<a t=\"x&amp;y&#x0a;&#x09;z&lt;&#xe9;\">p&amp;q&#10;&gt;</a>");
    // Line breaks and tabs written as character references survive in an attribute, where raw ones
    // would be turned into blanks. The reference to e9 comes back as the two UTF-8 bytes C3 A9.
    EXPECT_EQ(Attribute(root, "t").GetTextString(), "x&y\n\tz<\xC3\xA9");
    EXPECT_EQ(root.GetTextString(), "p&q\n>");
}

TEST(XmlReaderTest, BinaryValuesSkipLineBreaks)
{
    CZM_XmlReader reader;
    const CZM_XmlNode root = LoadRoot(reader, "<a d=\"YW&#10;Jj\">\n  YWJj\n  ZA==\n</a>");
    const auto attribute = Attribute(root, "d").GetBinary();
    EXPECT_EQ(std::string(attribute.begin(), attribute.end()), "abc");
    // The indent is skipped along with the line breaks: "YWJj" gives "abc" and "ZA==" adds "d".
    const auto text = root.GetBinary();
    EXPECT_EQ(std::string(text.begin(), text.end()), "abcd");
}

TEST(XmlReaderTest, RefusesWhatIsNotAPlainDocument)
{
    // The nested declarations would grow to 10 x 10 x 10 = 1000 characters. The last text is
    // refused for its declaration alone, as nothing in it uses the entity.
    const char* const texts[] = {
        "<a><b></a>",
        "not xml at all",
        "",
        // Entity declarations: our files have none, and expanding them can take all memory.
        "<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>",
        ("<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\"><!ENTITY e1 \"&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;&e0;\">"
         "<!ENTITY e2 \"&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;&e1;\">]><a>&e2;</a>"),
        "<!DOCTYPE a [<!ENTITY % p \"x\">]><a/>",
    };
    for (const char* text : texts) {
        CZM_XmlReader reader;
        EXPECT_FALSE(reader.LoadMemory(text)) << text;
        CZM_XmlNode root;
        // A failed load must leave no root, not even for the part read before the error.
        EXPECT_FALSE(reader.GetRoot(root)) << text;
    }
    // A document type without declarations is still accepted.
    CZM_XmlReader plainDoctype;
    EXPECT_TRUE(plainDoctype.LoadMemory("<!DOCTYPE a><a/>"));
}

TEST(XmlReaderTest, BrokenInputPrintsNothing)
{
    using namespace std::string_literals;
    // The s suffix keeps the zero bytes; as a plain literal the first text would be empty.
    const std::string texts[] = {
        "\0\0\0<\0\0\0a\xFF\xFF\xFF\xFF\0\0\0>"s,  // four-byte characters out of range
        "<?xml version=\"1.0\" encoding=\"UTF-16\"?><a/>\0\0\0\x04"s,
        "<?xml version=\"1.0\" encoding=\"no-such-encoding\"?><a/>"s,
        "<a>\xC3\x28</a>"s,
    };
    for (const std::string& text : texts) {
        // Capturing starts before the reader exists and ends inside the same round, so a message
        // counts against the text that caused it.
        testing::internal::CaptureStderr();
        CZM_XmlReader reader;
        EXPECT_FALSE(reader.LoadMemory(text));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    }
}

TEST(XmlReaderTest, LoadsFilesAndRefusesBrokenOnes)
{
    TempDir dir;
    ASSERT_TRUE(
        WriteFileBytes(dir / "good.xml", "<?xml version=\"1.0\"?>\n<xml><preset name=\"a\"/></xml>\n"));
    ASSERT_TRUE(WriteFileBytes(dir / "broken.xml", "<xml><preset name=\"a\"></xml>"));
    ASSERT_TRUE(WriteFileBytes(dir / "empty.xml", ""));

    CZM_XmlReader good;
    ASSERT_TRUE(good.LoadFile(dir / "good.xml"));
    CZM_XmlNode root;
    ASSERT_TRUE(good.GetRoot(root));
    CZM_XmlNodeList children;
    ASSERT_TRUE(root.GetChildren(children));
    EXPECT_EQ(children.GetCount(), 1);

    // The dot names the temporary directory itself, which must be refused like a file that is
    // missing.
    for (const char* name : {"broken.xml", "empty.xml", "missing.xml", "."}) {
        CZM_XmlReader reader;
        EXPECT_FALSE(reader.LoadFile(dir / name)) << name;
    }
}
