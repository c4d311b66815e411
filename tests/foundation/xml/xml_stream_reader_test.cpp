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

namespace {

/// Follows a read: skips `skip` elements, builds `bare` ones bare, empties `item` elements, drops
/// `gone` ones, stops at `stop`, and notes every close as "name(attribute a, element children)".
class NotingHandler final : public CZM_XmlStreamHandler {
public:
    CZM_XmlOpen Open(std::string_view name) override
    {
        if (name == "skip")
            return CZM_XmlOpen::Skip;
        if (name == "bare")
            return CZM_XmlOpen::Bare;
        return name == "stop" ? CZM_XmlOpen::Stop : CZM_XmlOpen::Build;
    }
    CZM_XmlClose Close(const CZM_XmlNode& element, std::string_view name) override
    {
        CZM_XmlAttributes attributes;
        CZM_XmlNode value;
        CZM_XmlNodeList children;
        std::string a;
        if (element.GetAttributes(attributes) && attributes.Get("a", value))
            a = value.GetTextString();
        seen += std::string(name) + "(" + a + ","
            + std::to_string(element.GetChildren(children) ? children.GetCount() : -1) + ") ";
        if (name == "item")
            return CZM_XmlClose::Empty;
        return name == "gone" ? CZM_XmlClose::Drop : CZM_XmlClose::Keep;
    }
    std::string seen;
};

}  // namespace

TEST(XmlStreamReaderTest, AHandlerSeesEachElementEndWithWhatWasKeptOfIt)
{
    NotingHandler handler;
    // Much more than one piece of the file, so that the parse goes on across the pieces.
    const std::string filler(300 * 1024, 'x');
    ASSERT_TRUE(CZM_XmlStreamReader::ReadText(
        R"(<xml><list><item a="1"><p/></item>text<gone a="2"><p/></gone><skip><item/></skip>)"
        "<item a=\""
            + filler + "\"/></list></xml>",
        handler));
    // The emptied items stay in the list without their attributes; the dropped element is gone.
    EXPECT_EQ(handler.seen, "p(,0) item(1,1) p(,0) gone(2,1) item(" + filler + ",0) list(,2) xml(,1) ");

    NotingHandler stopped;
    EXPECT_FALSE(CZM_XmlStreamReader::ReadText("<xml><item/><stop/><item/></xml>", stopped));
    EXPECT_EQ(stopped.seen, "item(,0) ");
    NotingHandler damaged;
    EXPECT_FALSE(CZM_XmlStreamReader::ReadText("<xml><item/><item></xml>", damaged));
}

namespace {

/// The element's children as "name(their children)", in order.
std::string Tree(const CZM_XmlNode& element)
{
    std::string tree;
    CZM_XmlNodeList children;
    CZM_XmlNode child;
    CZM_String name;
    for (int i = 0; element.GetChildren(children) && children.GetItem(i, child) && child.GetName(name); ++i)
        tree += (i == 0 ? "" : ",") + std::string(std::string_view(name)) + "(" + Tree(child) + ")";
    return tree;
}

}  // namespace

TEST(XmlStreamReaderTest, ARecordFollowedByAHandlerKeepsWhatTheHandlerKeeps)
{
    const std::array<std::string_view, 1> wanted {"rec"};
    NotingHandler follower;
    std::string seen;
    const auto read = [&](std::string_view text) {
        seen.clear();
        follower.seen.clear();
        // The records with an attribute f are followed; the others are built whole.
        const CZM_XmlStreamReader::Inner inner
            = [&follower](const CZM_XmlNode& record, std::string_view) -> CZM_XmlStreamHandler* {
            CZM_XmlAttributes attributes;
            CZM_XmlNode value;
            return record.GetAttributes(attributes) && attributes.Get("f", value) ? &follower : nullptr;
        };
        return CZM_XmlStreamReader::ForEachInSectionOfText(
            text, "items", wanted, inner, [&seen](const CZM_XmlNode& element, const std::string&) {
                CZM_XmlAttributes attributes;
                CZM_XmlNode value;
                const std::string a = element.GetAttributes(attributes) && attributes.Get("a", value)
                    ? value.GetTextString()
                    : std::string();
                seen += a + ":" + Tree(element) + " ";
            });
    };
    const std::string records = R"(<rec a="whole"><o><p/><p/></o></rec>)"
                                R"(<rec a="followed" f="1"><skip><p/></skip><item a="x"><p/></item>)"
                                R"(<gone><p/></gone><bare a="y"><p/>text<p/></bare><o><p/></o></rec>)"
                                R"(<rec a="after"><o><p/></o></rec>)";
    EXPECT_TRUE(read("<xml><items>" + records + "</items></xml>"));
    // The emptied item stays bare, the dropped element is gone, the skipped one never built, the
    // bare one built without what it holds; the handler sees what the record holds end, never
    // the record itself, nor the records after it.
    EXPECT_EQ(seen, "whole:o(p(),p()) followed:item(),bare(),o(p()) after:o(p()) ");
    EXPECT_EQ(follower.seen, "p(,0) item(x,1) p(,0) gone(,1) bare(y,0) p(,0) o(,1) ");
    // What the handler skips or builds bare must still be well-formed, and a handler that stops
    // ends the read.
    EXPECT_FALSE(read(R"(<xml><items><rec f="1"><skip><p></q></skip></rec></items></xml>)"));
    EXPECT_FALSE(read(R"(<xml><items><rec f="1"><bare><p></q></bare></rec></items></xml>)"));
    EXPECT_FALSE(read(R"(<xml><items><rec f="1"><stop/></rec><rec/></items></xml>)"));
    EXPECT_EQ(seen, "");
}

namespace {

/// Notes each `item` as it ends, its attributes and its children's names, attributes and texts,
/// and then keeps or empties it.
class RecordingHandler final : public CZM_XmlStreamHandler {
public:
    explicit RecordingHandler(CZM_XmlClose fate)
        : fate_(fate)
    { }
    CZM_XmlOpen Open(std::string_view) override { return CZM_XmlOpen::Build; }
    CZM_XmlClose Close(const CZM_XmlNode& element, std::string_view name) override
    {
        if (name != "item")
            return CZM_XmlClose::Keep;
        Note(element);
        CZM_XmlNodeList children;
        CZM_XmlNode child;
        for (int i = 0; element.GetChildren(children) && children.GetItem(i, child); ++i)
            Note(child);
        seen += "\n";
        return fate_;
    }
    std::string seen;

private:
    void Note(const CZM_XmlNode& node)
    {
        CZM_String name;
        (void)node.GetName(name);
        seen += std::string(std::string_view(name)) + "[" + node.GetTextString() + "]";
        CZM_XmlAttributes attributes;
        if (node.GetAttributes(attributes)) {
            attributes.ForEach([this](std::string_view key, std::string_view value) {
                seen += " " + std::string(key) + "=" + std::string(value);
            });
        }
        seen += "; ";
    }
    CZM_XmlClose fate_;
};

}  // namespace

TEST(XmlStreamReaderTest, EmptiedRecordsLeaveNothingOfThemselvesInTheRecordsAfterThem)
{
    // The nodes of an emptied record are built again into the next ones: many records, more
    // than the parser keeps for reuse, with short texts held in their nodes, long ones, ids,
    // namespaces, entities and records that have fewer attributes or children than the one before.
    std::string text = "<xml><list>";
    for (int i = 0; i < 300; ++i) {
        const std::string n = std::to_string(i);
        const std::string long_(static_cast<std::size_t>(20 + i % 50), static_cast<char>('a' + i % 26));
        text += "<item a=\"" + n + "\"";
        if (i % 3 != 0)
            text += " long=\"" + long_ + n + "\" xml:id=\"id" + n + "\"";
        text += ">";
        if (i % 4 != 1)
            text += "<p>" + n + " &amp; " + long_ + "</p>";
        if (i % 5 == 2)
            text += "<q xmlns:n=\"urn:x\" n:b=\"" + n + "\"><r c=\"" + n + "\"/></q>";
        text += "tail " + n + "</item>";
    }
    text += "</list></xml>";

    RecordingHandler kept(CZM_XmlClose::Keep);
    RecordingHandler emptied(CZM_XmlClose::Empty);
    ASSERT_TRUE(CZM_XmlStreamReader::ReadText(text, kept));
    ASSERT_TRUE(CZM_XmlStreamReader::ReadText(text, emptied));
    EXPECT_EQ(emptied.seen, kept.seen);
    // The last record, with its long text, its id and its text beside the entity.
    EXPECT_NE(kept.seen.find("item[tail 299] a=299 long=" + std::string(69, 'n') + "299 id=id299; p[299 & "),
              std::string::npos);
}
