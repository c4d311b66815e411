/*
 * Checks the writer's escaping against exact expected strings, and that its output reaches the
 * disk only at Close.
 */
#include "foundation/files/file_path.h"
#include "foundation/html/html_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;

TEST(HtmlWriter, EscapesMarkupLineBreaksAndOneReferencePerCharacter)
{
    struct Case {
        std::string_view text;
        std::string_view html;
    };
    // CR and LF each become a break, so "\r\n" gives two. Other non-ASCII text is decoded from
    // UTF-8 first: the four bytes F0 9F 98 80 give the single reference 1f600, and FF, never valid
    // in UTF-8, gives the replacement character fffd.
    const Case cases[] = {
        {"a < b & c > \"d\" 'e'", "a &lt; b &amp; c &gt; &quot;d&quot; &apos;e&apos;"},
        {"one\r\ntwo\nthree", "one<br><br>two<br>three"},
        {"caf\xC3\xA9", "caf&#xe9;"},  // one reference for the two bytes of é
        {"\xC3\x84rger", "&#xc4;rger"},
        {"\xF0\x9F\x98\x80!", "&#x1f600;!"},
        {"tab\there", "tab\there"},
        {"bad \xFF byte", "bad &#xfffd; byte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CZM_HtmlWriter::Escape(c.text), c.html) << c.text;
}

TEST(HtmlWriter, WritesTheFileOnlyWhenClosed)
{
    TempDir folder;
    const CZM_FilePath page(folder / "index.html");
    CZM_HtmlWriter writer;
    ASSERT_TRUE(writer.Open(page, nullptr, true));
    writer.WriteText("<p>");
    writer.WriteEscapedText("").WriteEscapedText("x<y").WriteText("</p>");
    // Must run before Close, which creates the page.
    EXPECT_FALSE(page.Exists());
    ASSERT_TRUE(writer.Close());
    // Comparing the whole file also shows that the empty text added nothing and that WriteText
    // left its tags unescaped.
    EXPECT_EQ(ReadFileBytes(folder / "index.html"), "<p>x&lt;y</p>");
}
