/*
 * Checks how help files are packed into bytes and unpacked into a folder, how the help page
 * escapes its text, and which upload fields and video links are accepted. Two helpers build
 * packages by hand, the entries first and the header around them after, so that a test can claim
 * counts and sizes its data does not bear out. Files go into temporary folders made within each
 * test, so the tests share no state.
 */
#include "projectfile/project_help_package.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using marlo::test::ReadFileBytes;
using marlo::test::TempDir;
using marlo::test::WriteFileBytes;

namespace {

/// One package entry as the layout stores it.
void AppendEntry(std::vector<std::uint8_t>& out, std::string_view name, std::string_view content,
                 std::uint32_t claimedSize)
{
    // The name's length has one byte, so a name passed here must stay within 255 bytes.
    out.push_back(static_cast<std::uint8_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
    // Low byte first: 0xFFFFFFF0 goes out as F0 FF FF FF. The size is not compared with the
    // content, which lets a test lie about it.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(claimedSize >> shift));
    out.insert(out.end(), content.begin(), content.end());
}

// Puts the header before the entries: the count in two bytes, low one first (60000 is 60 EA), then
// the body's length in four. The length is the body's real one; only the count can be false.
std::vector<std::uint8_t> Package(std::uint16_t count, const std::vector<std::uint8_t>& body)
{
    std::vector<std::uint8_t> out {static_cast<std::uint8_t>(count), static_cast<std::uint8_t>(count >> 8)};
    const auto length = static_cast<std::uint32_t>(body.size());
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(length >> shift));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

TEST(HelpPackage, RoundTripsFilesAndStoresUnreadableOnesEmpty)
{
    TempDir source;
    ASSERT_TRUE(WriteFileBytes(source / "index.html", "<html>help</html>"));
    // The explicit length keeps the zero byte, where a plain literal would end.
    ASSERT_TRUE(WriteFileBytes(source / "step 1.png", std::string("\x89PNG\0\1", 6)));
    const std::vector<std::filesystem::path> files {source / "index.html", source / "step 1.png",
                                                    source / "missing.css"};
    const std::vector<std::uint8_t> package = WriteHelpPackage(files);

    TempDir target;
    const std::vector<std::filesystem::path> written = UnpackHelpPackage(package, target.path());
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(ReadFileBytes(target / "index.html"), "<html>help</html>");
    EXPECT_EQ(ReadFileBytes(target / "step 1.png"), std::string("\x89PNG\0\1", 6));
    EXPECT_TRUE(std::filesystem::exists(target / "missing.css"));
    EXPECT_EQ(std::filesystem::file_size(target / "missing.css"), 0u);

    // No files leave the header alone: two bytes of count and four of length.
    EXPECT_EQ(WriteHelpPackage({}).size(), 6u);
}

TEST(HelpPackage, HostileNamesStayInsideTheFolder)
{
    TempDir root;
    // The folder lies one level down, so that a name climbing out of it lands in the root, where
    // the count at the end finds it.
    const std::filesystem::path folder = root / "help";
    std::filesystem::create_directory(folder);
    std::vector<std::uint8_t> body;
    AppendEntry(body, "../outside.txt", "a", 1);
    AppendEntry(body, "/tmp/../../etc/absolute.txt", "b", 1);
    AppendEntry(body, "..", "c", 1);
    AppendEntry(body, "", "d", 1);
    AppendEntry(body, std::string_view("nul\0.txt", 8), "e", 1);
    AppendEntry(body, "sub\\win.txt", "f", 1);
    const std::vector<std::filesystem::path> written = UnpackHelpPackage(Package(6, body), folder);

    // Only the part after the last slash or backslash is kept. The three entries without a usable
    // name are skipped, and the one after them is still unpacked.
    EXPECT_EQ(written,
              (std::vector<std::filesystem::path> {folder / "outside.txt", folder / "absolute.txt",
                                                   folder / "win.txt"}));
    EXPECT_FALSE(std::filesystem::exists(root / "outside.txt"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(root.path()))
        ++entries;
    EXPECT_EQ(entries, 1u);  // only the help folder
}

TEST(HelpPackage, SizesPastTheEndStopUnpacking)
{
    TempDir folder;
    std::vector<std::uint8_t> body;
    AppendEntry(body, "good.txt", "fine", 4);
    // The content starts at byte 30 of the body; adding this size in 32 bits would wrap round to
    // 14 and seem to fit.
    AppendEntry(body, "liar.txt", "abc", 0xFFFFFFF0u);
    // The count claims more files than there are.
    const std::vector<std::filesystem::path> written = UnpackHelpPackage(Package(60000, body), folder.path());
    EXPECT_EQ(written, std::vector<std::filesystem::path> {folder / "good.txt"});
    EXPECT_FALSE(std::filesystem::exists(folder / "liar.txt"));
    // Three bytes are fewer than the header's six.
    EXPECT_TRUE(UnpackHelpPackage(std::vector<std::uint8_t> {1, 0, 9}, folder.path()).empty());
}

TEST(HelpPage, EscapesTitleAndTextAndKeepsTheHeadingForEmptyText)
{
    TempDir folder;
    ASSERT_TRUE(WriteHelpPage(folder.path(), "Cats & <Dogs>", ""));
    const std::string page = ReadFileBytes(folder / "index.html");
    EXPECT_NE(page.find("<div id=\"hint_header\"><h3>Cats &amp; &lt;Dogs&gt;</h3><hr/></div></body></html>"),
              std::string::npos)
        << page;
    ASSERT_TRUE(WriteHelpPage(folder.path(), "T", "Weed <script>"));
    EXPECT_NE(ReadFileBytes(folder / "index.html").find("Weed &lt;script&gt;</body>"), std::string::npos);
    // The folder's parent is absent too, and the page's writer reports failure.
    EXPECT_FALSE(WriteHelpPage(folder / "missing" / "deeper", "T", "x"));
}

TEST(UploadCheck, TitleLengthCountsBytes)
{
    struct Case {
        const char* title;
        const char* category;
        CZM_UploadStatus status;
    };
    // Thirty bytes is the longest title accepted. The accented letters take two bytes each: 16 + 7
    // * 2 + 1 = 31.
    const Case cases[] = {
        {"abcdefghijabcdefghijabcdefghij", "Cards", CZM_UploadStatus::Ready},
        {"abcdefghijabcdefghijabcdefghijk", "Cards", CZM_UploadStatus::TitleTooLong},
        // 24 characters, 31 bytes
        {"abcdefghijabcdef\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9x", "Cards",
         CZM_UploadStatus::TitleTooLong},
        {"", "Cards", CZM_UploadStatus::NoTitle},
        {"Card", "", CZM_UploadStatus::NoCategory},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckUploadFields(c.title, c.category), c.status) << c.title;
}

TEST(VideoLink, DirectAndEmbeddedLinks)
{
    struct Case {
        const char* link;
        CZM_VideoLinkKind kind;
        bool valid;
    };
    // Case does not matter in the scheme or the extension, and only the last extension counts. The
    // two embedded links differ in their host alone, which decides. A kind that is neither of the
    // named ones is refused even with a video file's link.
    const Case cases[] = {
        {"HTTPS://example.org/clip.MP4", CZM_VideoLinkKind::DirectFile, true},
        {"http://example.org/a.mpeg4", CZM_VideoLinkKind::DirectFile, true},
        {"http://example.org/a.mp4.exe", CZM_VideoLinkKind::DirectFile, false},
        {"http://localhost/clip", CZM_VideoLinkKind::DirectFile, false},
        {"ftp://example.org/clip.avi", CZM_VideoLinkKind::DirectFile, false},
        {"https://www.youtube.com/embed/abc", CZM_VideoLinkKind::Embedded, true},
        {"https://example.org/embed/abc", CZM_VideoLinkKind::Embedded, false},
        {"https://example.org/a.mov", static_cast<CZM_VideoLinkKind>(5), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsValidVideoLink(c.link, c.kind), c.valid) << c.link;
}

}  // namespace
