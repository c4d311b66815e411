#include "ui/dialogs/help_viewer.h"

#include "support/temp_dir.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBrowser>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

TEST(HelpViewer, ShowsAPageAndComesBackAfterClosing)
{
    marlo::test::TempDir temp;
    CZM_TalvoPublishHelpDialog viewer;
    EXPECT_FALSE(viewer.ShowPage(CZM_FilePath(temp / "missing.html"), nullptr));
    EXPECT_EQ(viewer.GetWindowRef(), nullptr);  // nothing is built for a page that is not there

    ASSERT_TRUE(marlo::test::WriteFileBytes(temp / "index.html", "<p>Weed the letters first.</p>"));
    const CZM_FilePath page(temp / "index.html");
    ASSERT_TRUE(viewer.ShowPage(page, nullptr));
    EXPECT_TRUE(viewer.IsVisible());
    EXPECT_EQ(viewer.GetHomeFile().GetFsPath(), page.GetFsPath());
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
        CZM_TalvoPublishHelpDialog viewer;
        ASSERT_TRUE(viewer.ShowPage(home, nullptr)) << c.name;
        CZM_DialogDriver d(viewer.GetWindowRef());
        auto* browser = qobject_cast<QTextBrowser*>(d.Find(FourCharCode("uHlp")));
        ASSERT_NE(browser, nullptr) << c.name;
        browser->setFocus();
        for (const int key : {Qt::Key_Tab, Qt::Key_Return}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(browser, &press);
        }
        ASSERT_EQ(viewer.GetShownFile().GetFsPath().filename(), "steps.html") << c.name;
        EXPECT_TRUE(c.use(d)) << c.name;
        EXPECT_EQ(viewer.GetShownFile().GetFsPath().filename(), c.shown) << c.name;
        EXPECT_EQ(viewer.IsVisible(), c.visible) << c.name;
    }
}

}  // namespace
