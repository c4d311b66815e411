/*
 * Checks the embedded web browser with real pages: local files, downloads from a small server on
 * this machine, links that open new windows, and the loading of the module that supplies the view.
 * The fixture builds a window, a placeholder widget and a browser attached to it. Loading runs
 * through the event loop, so a test starts an action, runs the loop until a recorded result
 * appears, and then checks it. The recording browser overrides the hooks and keeps what they were
 * told.
 */
#include "support/loopback_http_server.h"
#include "support/temp_dir.h"
#include "ui/dialogs/dialog.h"
#include "ui/views/web_browser_control.h"
#include "ui/views/web_view_module.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

/// Runs the event loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int milliseconds = 15000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // Asked once more, because the last round of events may have met the condition just as the
    // time ran out.
    return condition();
}

/// A browser that records its downloads and the pages it sends to the user's browser.
class RecordingBrowser : public CZM_WebBrowserControl {
public:
    std::vector<std::string> events;
    std::vector<std::int32_t> expected;
    std::vector<std::string> external;
    std::filesystem::path destination;
    // Set on success and on failure alike, so a failed download ends the wait at once and the
    // events tell which it was.
    bool done = false;

    void OnDownloadBegin(DownloadHandle, const std::filesystem::path& path) override
    {
        destination = path;
        events.push_back("begin");
    }
    void OnDownloadProgress(DownloadHandle, std::uint32_t, std::int32_t total) override
    {
        expected.push_back(total);
    }
    void OnDownloadFinished(DownloadHandle) override
    {
        events.push_back("finished");
        done = true;
    }
    void OnDownloadFailed(DownloadHandle) override
    {
        events.push_back("failed");
        done = true;
    }
    // Records the address instead of starting a real browser on the test machine.
    void OpenExternally(const std::string& url) override { external.push_back(url); }
};

class WebBrowserTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(window.CreateWindow(0, 0, 640, 480, WindowFlag::ShowNow, nullptr));
        placeholder = new QWidget(window.GetWindowRef());
        placeholder->setGeometry(10, 10, 600, 400);
        placeholder->show();
        ASSERT_TRUE(browser.SetControlRef(placeholder));
        ASSERT_TRUE(browser.OnAttach());
        // The cast gives null both when there is no view and when it is of another type, so later
        // tests can use View() directly.
        ASSERT_NE(View(), nullptr) << "the web view module loads";
    }
    /// The engine's own view, which the tests look into.
    QWebEngineView* View() const { return qobject_cast<QWebEngineView*>(browser.WebView()); }

    bool Load(const std::function<void()>& start)
    {
        bool finished = false;
        bool ok = false;
        // Connected before the load starts, so that even a quick finish is seen. The connection
        // serves one signal and then ends, which keeps a later load from reporting into this call.
        QObject::connect(
            View(), &QWebEngineView::loadFinished, View(),
            [&](bool success) {
                finished = true;
                ok = success;
            },
            Qt::SingleShotConnection);
        start();
        // False covers both a load that failed and one that did not finish in time.
        return WaitFor([&] { return finished; }) && ok;
    }

    // Declared first and so destroyed last: the folder outlasts the browser that reads from it and
    // writes to it.
    marlo::test::TempDir folder;
    CZM_Dialog window;
    QWidget* placeholder = nullptr;
    RecordingBrowser browser;
};

TEST_F(WebBrowserTest, ShowsLocalPagesInsideItsPlaceholder)
{
    EXPECT_EQ(View()->parentWidget(), placeholder);
    const auto page = folder / "help page.html";
    ASSERT_TRUE(
        marlo::test::WriteFileBytes(page, "<html><head><title>Weeding</title></head><body>Hi</body></html>"));
    EXPECT_FALSE(browser.LoadFile(CZM_FilePath(folder / "missing.html")));
    ASSERT_TRUE(Load([&] { browser.LoadFile(CZM_FilePath(page)); }));
    EXPECT_EQ(View()->title(), "Weeding");
    // The space in the file name has to arrive encoded in the address, or the page would not be
    // found under its name.
    EXPECT_TRUE(View()->url().toString(QUrl::FullyEncoded).contains("help%20page.html"));
    browser.Show(false);
    EXPECT_FALSE(View()->isVisible());
    EXPECT_FALSE(placeholder->isVisible());
}

TEST_F(WebBrowserTest, DownloadsGoIntoTheFolderAndReachTheHooks)
{
    const std::string body(4096, 'z');
    // The suggested name climbs two folders up. The download must keep just its last part,
    // design.gz, and land in the chosen folder.
    marlo::test::LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Type: application/x-gzip\r\n"
                                       "Content-Disposition: attachment; filename=\"../../design.gz\"\r\n"
                                       "Content-Length: "
                                       + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n"
                                       + body);
    // An older file under the same name shows whether the download replaces it or picks another
    // name.
    ASSERT_TRUE(marlo::test::WriteFileBytes(folder / "design.gz", "old"));
    ASSERT_TRUE(browser.EnableDownloads(CZM_FilePath(folder.path())));
    browser.LoadURL(CZM_String(server.Url("/design.gz")));
    ASSERT_TRUE(WaitFor([&] { return browser.done; }));
    EXPECT_EQ(browser.events, (std::vector<std::string> {"begin", "finished"}));
    EXPECT_EQ(browser.destination, folder / "design.gz") << "the name never leaves the folder";
    EXPECT_EQ(marlo::test::ReadFileBytes(folder / "design.gz"), body)
        << "an old file of that name is replaced";
    ASSERT_FALSE(browser.expected.empty());
    EXPECT_EQ(browser.expected.back(), 4096);

    // A server that does not say how long the file is.
    marlo::test::LoopbackServer unsized("HTTP/1.1 200 OK\r\nContent-Type: application/x-gzip\r\n"
                                        "Connection: close\r\n\r\n"
                                        + body);
    // Reset before the second download: with the old value the wait would end at once, and the old
    // totals would hide the new ones.
    browser.done = false;
    browser.expected.clear();
    browser.LoadURL(CZM_String(unsized.Url("/other.gz")));
    ASSERT_TRUE(WaitFor([&] { return browser.done; }));
    ASSERT_FALSE(browser.expected.empty());
    // Without a Content-Length the total is unknown and reported as a negative number. The end of
    // the file is then marked by the server closing the connection.
    EXPECT_LT(browser.expected.front(), 0);
    EXPECT_EQ(marlo::test::ReadFileBytes(folder / "other.gz"), body);
}

TEST_F(WebBrowserTest, NewWindowsOpenInTheUsersBrowser)
{
    const auto page = folder / "links.html";
    ASSERT_TRUE(marlo::test::WriteFileBytes(page,
                                            "<html><body><a id=\"out\" href=\"https://example.com/store\" "
                                            "target=\"_blank\">Store</a></body></html>"));
    ASSERT_TRUE(Load([&] { browser.LoadFile(CZM_FilePath(page)); }));
    const QUrl before = View()->url();
    View()->page()->runJavaScript("document.getElementById('out').click();");
    // The script runs in the page's own time, so the click is waited for and not expected on
    // return.
    ASSERT_TRUE(WaitFor([&] { return !browser.external.empty(); }));
    EXPECT_EQ(browser.external.front(), "https://example.com/store");
    EXPECT_EQ(View()->url(), before) << "the embedded view stays on its page";
}

TEST(WebViewModuleTest, TheProgramsModuleLoadsAndOthersAreRefusedWithAReason)
{
    EXPECT_NE(WebViewModule().entry, nullptr) << WebViewModule().problem;

    const CZM_WebViewModule missing = LoadWebViewModule("/nonexistent/marlo-web-view.so");
    EXPECT_EQ(missing.entry, nullptr);
    EXPECT_FALSE(missing.problem.empty());

    // A real library, but not a web view module.
    const CZM_WebViewModule other = LoadWebViewModule("libz.so.1");
    EXPECT_EQ(other.entry, nullptr);
    // This library can be opened, so the refusal comes from a check of its contents and names that
    // reason, unlike the missing file above, which fails earlier.
    EXPECT_NE(other.problem.find("not a web view module"), std::string::npos) << other.problem;
}

}  // namespace
