/*
 * Checks that web addresses and files are handed to the desktop and that programs are started. For
 * the first two, a fixture registers a catcher as Qt's handler for the https and file schemes, so
 * QDesktopServices delivers the URLs to it and nothing opens. The program test uses no catcher: it
 * starts a real script and watches for the file it leaves.
 */
#include "foundation/system/launching.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

/// Stands in for the desktop: takes the URLs of the schemes it is registered for.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    std::vector<QUrl> urls;
public slots:
    // Qt calls this by the name given to setUrlHandler, so it must stay a slot and keep its name
    // in step with SetUp.
    void Open(const QUrl& url) { urls.push_back(url); }
};

class LaunchingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* scheme : {"https", "file"}) {
            QDesktopServices::setUrlHandler(scheme, &catcher_, "Open");
        }
    }
    // Qt keeps a pointer to the catcher, so the handlers go before the fixture destroys it.
    void TearDown() override
    {
        for (const char* scheme : {"https", "file"}) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }
    UrlCatcher catcher_;
};

TEST_F(LaunchingTest, UrlsReachTheDesktopAsValidUtf8)
{
    ASSERT_TRUE(LaunchURL("https://example.com/help?topic=caf\xc3\xa9"));
    ASSERT_TRUE(LaunchURL("https://example.com/a\xffz"));
    // Stops the test here if a URL is missing, as the lines below index into the list.
    ASSERT_EQ(catcher_.urls.size(), 2U);
    EXPECT_EQ(catcher_.urls[0].query(QUrl::FullyDecoded).toStdString(), "topic=caf\xc3\xa9");
    // The stray 0xFF arrives as U+FFFD, the bytes EF BF BD.
    EXPECT_EQ(catcher_.urls[1].path(QUrl::FullyDecoded).toStdString(), "/a\xef\xbf\xbdz");
}

TEST_F(LaunchingTest, FilesOpenByTheirLocalPath)
{
    // The space and the accented letter would show a path that was escaped twice or not decoded.
    const std::filesystem::path path = "/tmp/project \xc3\xa9.drelm4";
    ASSERT_TRUE(OpenWithFinder(path));
    ASSERT_EQ(catcher_.urls.size(), 1U);
    EXPECT_TRUE(catcher_.urls[0].isLocalFile());
    EXPECT_EQ(catcher_.urls[0].toLocalFile().toStdString(), path.string());
}

TEST(LaunchingApplicationTest, StartsProgramsDetached)
{
    marlo::test::TempDir temp;
    EXPECT_FALSE(OpenApplication(temp / "no-such-program"));

    // A program that leaves a mark where it runs: `touch` with no arguments fails, so the test
    // program is a script that names its own mark.
    const std::filesystem::path program = temp / "mark";
    // The script's $0 is the path it was started by, so it creates "mark.ran" beside itself.
    ASSERT_TRUE(marlo::test::WriteFileBytes(program, "#!/bin/sh\n: > \"$0.ran\"\n"));
    // A newly written file normally lacks the execute permission needed to start it.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    ASSERT_TRUE(OpenApplication(program));
    // A detached program gives no handle to wait on, so the test polls for its mark, for at most
    // ten seconds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!std::filesystem::exists(temp / "mark.ran") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(std::filesystem::exists(temp / "mark.ran"));
}

}  // namespace

#include "launching_test.moc"
