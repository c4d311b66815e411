/*
 * Checks the parts of project reading that come before any full load: finding the root element and
 * its version, fetching the preview picture, mending one malformed root line, choosing a codec by
 * extension and unpacking the project help. Small XML texts are written to a temporary folder and
 * read by the base codec, so each expected value stands next to the text that yields it. An
 * operation returns false when what it looks for is missing or broken. Some tests read several
 * files with one codec object, so results from an earlier file must not linger.
 */
#include "foundation/binary/base64.h"
#include "foundation/images/png_image.h"
#include "projectfile/drelm.h"
#include "projectfile/drelm_codec_choice.h"
#include "projectfile/project_help_package.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

TEST(DrelmHeader, FormatFollowsAttributeOrder)
{
    struct Case {
        const char* root;
        CZM_DrelmFormat format;
        int major;
    };
    // The first two rows share product and major version but differ in order: with the version
    // after the product the format is Version3, with the product last it is EditionAlt. The last
    // row has no version attribute, and the major version is then 0.
    const Case cases[] = {
        {R"(<zorvek_file product="pivralt" version_major="3" version_minor="2">)", CZM_DrelmFormat::Version3,
         3},
        {R"(<zorvek_file version_major="3" product="pivralt">)", CZM_DrelmFormat::EditionAlt, 3},
        {R"(<zorvek_file version_major="1">)", CZM_DrelmFormat::Version1, 1},
        {R"(<zorvek_file version_major="4" version_minor="57" product="marlo">)", CZM_DrelmFormat::Unknown,
         4},
        {R"(<zorvek_file product="pivrasu">)", CZM_DrelmFormat::EditionSu, 0},
    };
    TempDir dir;
    for (const Case& c : cases) {
        const std::string text
            = std::string("<xml version=\"1.0\">\n") + c.root + "\n</zorvek_file>\n</xml>\n";
        // The name ends in drelm4 for every row, so the format found comes from the root element
        // and not from the extension.
        ASSERT_TRUE(WriteFileBytes(dir / "a.drelm4", text));
        CZM_TalvoDrelm codec;
        ASSERT_TRUE(codec.ReadHeader(dir / "a.drelm4")) << c.root;
        EXPECT_EQ(codec.Format(), c.format) << c.root;
        EXPECT_EQ(codec.ProbeVersionMajor(), c.major) << c.root;
    }
}

TEST(DrelmHeader, StopsAfterTheRootAndRefusesBrokenOrMissingFiles)
{
    TempDir dir;
    // The root is complete in the first piece; what follows it is never parsed.
    std::string early = "<xml><zorvek_file version_minor=\"57\">";
    // The spaces keep the malformed text at least 600 bytes behind the root element. A reader that
    // went on to parse it would fail.
    early += std::string(600, ' ') + "<<<not xml at all";
    ASSERT_TRUE(WriteFileBytes(dir / "early.drelm4", early));
    CZM_TalvoDrelm codec;
    EXPECT_TRUE(codec.ReadHeader(dir / "early.drelm4"));
    EXPECT_EQ(codec.ProbeVersionMinor(), 57);

    ASSERT_TRUE(WriteFileBytes(dir / "broken.drelm4", "<xml><a></b>"));
    EXPECT_FALSE(codec.ReadHeader(dir / "broken.drelm4"));
    // This codec did see a root in the file before, so each read has to start by forgetting the
    // last one.
    EXPECT_FALSE(codec.RootSeen());
    // Well-formed XML is not enough: without the expected root element the header counts as
    // unread.
    ASSERT_TRUE(WriteFileBytes(dir / "other.drelm4", "<xml><other/></xml>"));
    EXPECT_FALSE(codec.ReadHeader(dir / "other.drelm4"));
    EXPECT_FALSE(codec.ReadHeader(dir / "missing.drelm4"));
}

TEST(DrelmPreview, TakesTheFirstPreviewElement)
{
    const std::uint8_t red[] = {255, 0, 0};
    // The second picture is two pixels wide and the first only one, so the width alone tells which
    // preview was taken.
    const std::uint8_t blue[] = {0, 0, 255, 0, 0, 255};
    const std::string first = Base64Encode(EncodePngData(1, 1, 24, red));
    const std::string second = Base64Encode(EncodePngData(2, 1, 24, blue));
    TempDir dir;
    ASSERT_TRUE(WriteFileBytes(dir / "p.drelm4",
                               "<xml><zorvek_file><preview data=\"" + first + "\" /><preview data=\"" + second
                                   + "\" /></zorvek_file></xml>"));
    CZM_TalvoDrelm codec;
    CZM_ImagePng image;
    ASSERT_TRUE(codec.ReadPreview(dir / "p.drelm4", image));
    EXPECT_EQ(image.GetWidth(), 1);

    ASSERT_TRUE(
        WriteFileBytes(dir / "empty.drelm4", "<xml><zorvek_file><preview data=\"\" /></zorvek_file></xml>"));
    // An element with empty data fails just as a file without any preview does.
    EXPECT_FALSE(codec.ReadPreview(dir / "empty.drelm4", image));
    ASSERT_TRUE(WriteFileBytes(dir / "none.drelm4", "<xml><zorvek_file/></xml>"));
    EXPECT_FALSE(codec.ReadPreview(dir / "none.drelm4", image));
}

TEST(DrelmRepair, RewritesOnlyTheDoubledQuoteRootLine)
{
    TempDir dir;
    const std::string body = "<talvo_data>\n</talvo_data>\n</zorvek_file>\n</xml>\n";
    // The product value ends in two quotes, which is not well-formed XML. The repair drops the
    // extra quote and writes a minor version of 0 between the other two attributes, while every
    // line around the root must stay byte for byte the same.
    ASSERT_TRUE(WriteFileBytes(
        dir / "old.drelm",
        "<xml version=\"1.0\">\n<zorvek_file version_major=\"1\" product=\"pivra\"\">\n" + body));
    CZM_TalvoDrelm codec;
    ASSERT_TRUE(codec.RepairEditionHeader(dir / "old.drelm"));
    EXPECT_EQ(
        ReadFileBytes(dir / "old.drelm"),
        "<xml version=\"1.0\">\n<zorvek_file version_major=\"1\" version_minor=\"0\" product=\"pivra\">\n"
            + body);
    // The repaired line can now be parsed, and with the product as its last attribute it gives an
    // edition format although the version is 1.
    ASSERT_TRUE(codec.ReadHeader(dir / "old.drelm"));
    EXPECT_EQ(codec.Format(), CZM_DrelmFormat::Edition);

    const std::string sound = ReadFileBytes(dir / "old.drelm");
    // A sound file also gives false and is left untouched, so false means that nothing was
    // rewritten and not necessarily that something went wrong.
    EXPECT_FALSE(codec.RepairEditionHeader(dir / "old.drelm"));
    EXPECT_EQ(ReadFileBytes(dir / "old.drelm"), sound);
    EXPECT_FALSE(codec.RepairEditionHeader(dir / "missing.drelm"));
}

TEST(DrelmCodecChoice, ExtensionDecidesIgnoringCase)
{
    struct Case {
        const char* name;
        CZM_DrelmCodec read;
        CZM_DrelmCodec write;
    };
    // Reading is more lenient than writing. A plain drelm file is read as version 1 and a name
    // without a known extension as version 3, but neither can be written. Only the last part of
    // the path counts, so the drelm4 in a folder's name decides nothing.
    const Case cases[] = {
        {"a.drelm4", CZM_DrelmCodec::Version4, CZM_DrelmCodec::Version4},
        {"A.DRELM4", CZM_DrelmCodec::Version4, CZM_DrelmCodec::Version4},
        {"b.Mq4", CZM_DrelmCodec::Version4, CZM_DrelmCodec::Version4},
        {"c.pvx4", CZM_DrelmCodec::Version4, CZM_DrelmCodec::Version4},
        {"d.pvy4", CZM_DrelmCodec::Version4, CZM_DrelmCodec::Version4},
        {"e.drelm3", CZM_DrelmCodec::Version3, CZM_DrelmCodec::Version3},
        {"f.drelm2", CZM_DrelmCodec::Version2, CZM_DrelmCodec::Version2},
        {"g.drelm", CZM_DrelmCodec::Version1, CZM_DrelmCodec::None},
        {"h.qstate", CZM_DrelmCodec::Version4, CZM_DrelmCodec::Version4},
        {"i.txt", CZM_DrelmCodec::Version3, CZM_DrelmCodec::None},
        {"no_extension", CZM_DrelmCodec::Version3, CZM_DrelmCodec::None},
        {"dir.drelm4/file", CZM_DrelmCodec::Version3, CZM_DrelmCodec::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseReadCodec(c.name), c.read) << c.name;
        EXPECT_EQ(ChooseWriteCodec(c.name), c.write) << c.name;
    }
}

TEST(DrelmHelp, ExtractsTextAndHtmlHelpIntoTheFolder)
{
    TempDir dir;
    const std::filesystem::path folder = dir / "help";
    std::filesystem::create_directory(folder);
    ASSERT_TRUE(WriteFileBytes(dir / "text.drelm4",
                               "<xml><zorvek_file><project_help type=\"text\" txt=\"Peel &amp; stick\" />"
                               "<project_help type=\"html\" /></zorvek_file></xml>"));
    CZM_TalvoDrelm codec;
    ZM_ProjectHelp help;
    // The caller supplies the title, which ends up as the heading of the page written for a text
    // help.
    help.title = "Card";
    ASSERT_TRUE(codec.ExtractProjectHelp(dir / "text.drelm4", folder, help));
    EXPECT_EQ(help.kind, CZM_HelpKind::Text);
    // The XML escape is undone in the text handed back, while the page checked next has the
    // ampersand escaped again because it is HTML.
    EXPECT_EQ(help.text, "Peel & stick");
    EXPECT_NE(ReadFileBytes(folder / "index.html").find("<h3>Card</h3><hr/></div>Peel &amp; stick"),
              std::string::npos);

    // The page is made in a folder of its own, so the copy found in the help folder can only have
    // come out of the package.
    TempDir source;
    ASSERT_TRUE(WriteFileBytes(source / "page.html", "<p>hi</p>"));
    const std::vector<std::filesystem::path> files {source / "page.html"};
    ASSERT_TRUE(WriteFileBytes(dir / "html.drelm4",
                               "<xml><zorvek_file><project_help type=\"html\" data=\""
                                   + Base64Encode(WriteHelpPackage(files)) + "\" /></zorvek_file></xml>"));
    ZM_ProjectHelp html;
    ASSERT_TRUE(codec.ExtractProjectHelp(dir / "html.drelm4", folder, html));
    EXPECT_EQ(html.kind, CZM_HelpKind::Html);
    EXPECT_EQ(html.files, std::vector<std::filesystem::path> {folder / "page.html"});
    EXPECT_EQ(ReadFileBytes(folder / "page.html"), "<p>hi</p>");

    ASSERT_TRUE(WriteFileBytes(dir / "none.drelm4",
                               "<xml><zorvek_file><project_help type=\"none\" /></zorvek_file></xml>"));
    ZM_ProjectHelp unchanged;
    // The kind is preset so that a change would show. An element of type "none" counts as found
    // and gives true without altering the help; only a file with no such element gives false.
    unchanged.kind = CZM_HelpKind::Text;
    EXPECT_TRUE(codec.ExtractProjectHelp(dir / "none.drelm4", folder, unchanged));
    EXPECT_EQ(unchanged.kind, CZM_HelpKind::Text);
    ASSERT_TRUE(WriteFileBytes(dir / "plain.drelm4", "<xml><zorvek_file/></xml>"));
    EXPECT_FALSE(codec.ExtractProjectHelp(dir / "plain.drelm4", folder, unchanged));
}

}  // namespace
