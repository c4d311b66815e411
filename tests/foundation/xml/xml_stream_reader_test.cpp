#include "foundation/xml/xml_stream_reader.h"

#include "foundation/strings/string.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

/// The records of the section as "name:a" (the attribute a of each), or "refused".
std::string Records(std::string_view text, std::string_view section = "items")
{
    std::string seen;
    const bool whole = CZM_XmlStreamReader::ForEachInSectionOfText(
        text, section, [&seen](const CZM_XmlNode& element, const std::string& name) {
            CZM_XmlAttributes attributes;
            CZM_XmlNode value;
            std::string a;
            if (element.GetAttributes(attributes) && attributes.Get("a", value))
                a = value.GetTextString();
            CZM_XmlNodeList children;
            const int count = element.GetChildren(children) ? children.GetCount() : -1;
            seen += name + ":" + a + "/" + std::to_string(count) + " ";
        });
    return whole ? seen : "refused";
}

}  // namespace

TEST(XmlStreamReaderTest, HandsOutTheSectionsRecordsInOrderWithTheirSubtrees)
{
    EXPECT_EQ(Records(R"(<?xml version="1.0"?><!-- made here --><xml><other><item a="x"/></other>)"
                      R"(<items><item a="1"><p/><p/></item>text<sel a="&amp;2"/><!-- c --></items>)"
                      R"(<items><item a="late"/></items></xml>)"),
              "item:1/2 sel:&2/0 ");
    EXPECT_EQ(Records("<xml><items/></xml>"), "");
}

TEST(XmlStreamReaderTest, RefusesWhatTheWholeTreeReaderRefuses)
{
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"no section", "<xml><other/></xml>"},
        {"section below the top", "<xml><a><items><item/></items></a></xml>"},
        {"cut off inside a record", R"(<xml><items><item a="1"><p/>)"},
        {"cut off after the records", R"(<xml><items><item a="1"/></items>)"},
        {"damage after the section", R"(<xml><items><item a="1"/></items><b></c></xml>)"},
        {"entity declaration",
         R"(<!DOCTYPE xml [<!ENTITY e "boom">]><xml><items><item a="&e;"/></items></xml>)"},
        {"document type after a comment", R"(<!-- x --><!DOCTYPE xml><xml><items/></xml>)"},
        {"empty", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Records(c.text), "refused") << c.name;
}

TEST(XmlStreamReaderTest, HandsOutOnlyTheWantedRecordsButChecksTheOthers)
{
    const std::array<std::string_view, 2> wanted {"item", "keep"};
    std::string seen;
    const auto read = [&](std::string_view text) {
        seen.clear();
        return CZM_XmlStreamReader::ForEachInSectionOfText(
            text, "items", wanted, [&seen](const CZM_XmlNode& element, const std::string& name) {
                CZM_XmlNodeList children;
                seen += name + "/" + std::to_string(element.GetChildren(children) ? children.GetCount() : -1)
                    + " ";
            });
    };
    EXPECT_TRUE(read("<xml><items>\n<skip><item/><item/></skip>\n<item><p/>\n</item>\n<keep/>\n"
                     "<other a=\"1\">text</other>\n</items></xml>"));
    EXPECT_EQ(seen, "item/1 keep/0 ");
    // A record that is never built must still be well-formed.
    EXPECT_FALSE(read("<xml><items><skip><a></b></skip><item/></items></xml>"));
}
