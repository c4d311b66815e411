/*
 * Drives the help window with real pages written to a temporary folder, then checks which file it
 * shows and whether its window is up. A page is written before ShowPage is given it, and each test
 * makes its own folder and viewers, so no history or file passes from one test to another. Links
 * are followed by key events sent straight to the QTextBrowser, which needs the focus first;
 * buttons and the close box go through CZM_DialogDriver. Whether a picture was loaded is read from
 * the height of the laid-out document.
 */
#include "ui/dialogs/help_viewer.h"

#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

TEST(HelpViewer, ShowsAPageAndComesBackAfterClosing)
{
    marlo::test::TempDir temp;
    CZM_TalvoPublishHelpDialog viewer;
    // The missing page has to come first: once a page has been shown the window exists and
    // outlives Close, so GetWindowRef could no longer be null.
    EXPECT_FALSE(viewer.ShowPage(CZM_FilePath(temp / "missing.html"), nullptr));
    EXPECT_EQ(viewer.GetWindowRef(), nullptr);  // nothing is built for a page that is not there

    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "index.html", "<p>Weed the letters first.</p>"));
    const CZM_FilePath page(temp / "index.html");
    ASSERT_TRUE(viewer.ShowPage(page, nullptr));
    EXPECT_TRUE(viewer.IsVisible());
    EXPECT_EQ(viewer.GetHomeFile().GetFsPath(), page.GetFsPath());
    // Kept only to be compared with the pointer after the second ShowPage; it is never followed.
    QWidget* window = viewer.GetWindowRef();
    EXPECT_EQ(viewer.GetShownFile().GetFsPath(), page.GetFsPath());

    ASSERT_TRUE(viewer.Close());
    EXPECT_FALSE(viewer.IsVisible());
    ASSERT_TRUE(viewer.ShowPage(page, nullptr));
    EXPECT_EQ(viewer.GetWindowRef(), window);  // the same window, shown again
    EXPECT_TRUE(viewer.IsVisible());
}

// The home page links to a second page; the user follows the link from the keyboard (Tab to it,
// Return), then works the viewer's buttons and close box.
TEST(HelpViewer, BackForwardHomeAndTheCloseBoxDoWhatTheySay)
{
    marlo::test::TempDir temp;
    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "index.html", R"(<p><a href="steps.html">Steps</a></p>)"));
    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "steps.html", "<p>Cut, then weed.</p>"));
    const CZM_FilePath home(temp / "index.html");
    // Every case starts on steps.html with index.html one step behind it, so shown is where the
    // action leads from there. Back then Forward goes to index.html and returns to steps.html; the
    // close box hides the window but leaves steps.html as the shown file.
    struct Case {
        const char* name;
        std::function<bool(CZM_DialogDriver&)> use;
        const char* shown;  // the file shown afterwards
        bool visible;
    };
    const Case cases[] = {
        {"Back", [](CZM_DialogDriver& d) { return d.Click(FourCharCode("bBak")); }, "index.html", true},
        {"Back then Forward",
         [](CZM_DialogDriver& d) { return d.Click(FourCharCode("bBak")) && d.Click(FourCharCode("bFor")); },
         "steps.html", true},
        {"Home", [](CZM_DialogDriver& d) { return d.Click(FourCharCode("bHom")); }, "index.html", true},
        {"the close box", [](CZM_DialogDriver& d) { return d.CloseBox(); }, "steps.html", false},
    };
    for (const Case& c : cases) {
        // A new viewer for each case gives each the same two-page history; a shared one would
        // start where the case before had left it.
        CZM_TalvoPublishHelpDialog viewer;
        ASSERT_TRUE(viewer.ShowPage(home, nullptr)) << c.name;
        CZM_DialogDriver d(viewer.GetWindowRef());
        auto* browser = qobject_cast<QTextBrowser*>(d.Find(FourCharCode("uHlp")));
        ASSERT_NE(browser, nullptr) << c.name;
        browser->setFocus();
        // sendEvent handles the event before it returns and does not take ownership, so the event
        // can live on the stack and the link has been followed when the loop ends.
        for (const int key : {Qt::Key_Tab, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(browser, &press);
        }
        // Stops here if the link was not followed, as Back and Home would then be tried from the
        // wrong page.
        ASSERT_EQ(viewer.GetShownFile().GetFsPath().filename(), "steps.html") << c.name;
        EXPECT_TRUE(c.use(d)) << c.name;
        EXPECT_EQ(viewer.GetShownFile().GetFsPath().filename(), c.shown) << c.name;
        EXPECT_EQ(viewer.IsVisible(), c.visible) << c.name;
    }
}

// A design's instructions come from someone else: the page shows the pictures it carries, and
// neither a picture nor a link reaches a file outside its folder, through a climb, an absolute
// path or a link. (A pipe named so would hold the window; a private picture would show.)
TEST(HelpViewer, APageReachesOnlyTheFilesOfItsOwnFolder)
{
    marlo::test::TempDir temp;
    const std::filesystem::path pages = temp / "instructions";
    std::filesystem::create_directory(pages);
    // At 400 pixels high, the picture and the margins around it make the document taller than 400,
    // while a page without it stays far below.
    QImage tall(40, 400, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(QString::fromStdString((temp / "private.png").string())));
    ASSERT_TRUE(tall.save(QString::fromStdString((pages / "step.png").string())));
    // The name lies inside the page's folder but its target does not, so a check of the path's
    // text alone would let it through. Were the link not made, its case would pass for want of a
    // file.
    ASSERT_EQ(::symlink((temp / "private.png").c_str(), (pages / "linked.png").c_str()), 0);
    // The file really exists, so a link that fails to open it was refused for its place and not
    // for being absent.
    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "secret.html", "<p>not for the page</p>"));
    struct Case {
        std::string reference;
        bool shown;
    };
    // step.png holds the same image as private.png and is the control: it proves that the height
    // test notices a picture that is loaded.
    const Case cases[] = {
        {"step.png", true},
        {"../private.png", false},
        {(temp / "private.png").string(), false},
        {"file://" + (temp / "private.png").string(), false},
        {"linked.png", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(
            marlo::test::WriteFileBytes(pages / "index.html", "<p><img src=\"" + c.reference + "\"></p>"));
        CZM_TalvoPublishHelpDialog viewer;
        ASSERT_TRUE(viewer.ShowPage(CZM_FilePath(pages / "index.html"), nullptr)) << c.reference;
        const auto* browser = viewer.GetWindowRef()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->document()->size().height() > 400, c.shown) << c.reference;
    }

    for (const std::string& link :
         {std::string("../secret.html"), "file://" + (temp / "secret.html").string()}) {
        ASSERT_TRUE(
            marlo::test::WriteFileBytes(pages / "index.html", "<p><a href=\"" + link + "\">More</a></p>"));
        CZM_TalvoPublishHelpDialog viewer;
        ASSERT_TRUE(viewer.ShowPage(CZM_FilePath(pages / "index.html"), nullptr));
        auto* browser = viewer.GetWindowRef()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        browser->setFocus();
        for (const int key : {Qt::Key_Tab, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(browser, &press);
        }
        EXPECT_EQ(viewer.GetShownFile().GetFsPath().filename(), "index.html") << link;
        // The shown file's name alone would not reveal a browser that had loaded the other page by
        // itself, so the text is checked too: it must still be the link's own "More".
        EXPECT_EQ(browser->toPlainText().toStdString(), "More") << link;
    }
}

}  // namespace
