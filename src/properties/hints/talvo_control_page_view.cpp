/*
 * Fills a placeholder widget with a QTextBrowser and drives it by file name and history. No member
 * keeps the browser: OnAttach makes it a child of the placeholder, and the other methods look it
 * up there on each call, returning false or an empty string without it. The folder must be set
 * before LoadFile, which joins it with the name.
 */
#include "properties/hints/talvo_control_page_view.h"

#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

bool CZM_TalvoControlPageView::OnAttach()
{
    QWidget* place = GetWidget();
    if (place == nullptr) {
        return false;
    }
    // A second attach keeps the browser already there, with its page and history.
    if (place->findChild<QTextBrowser*>() != nullptr) {
        return true;
    }
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* browser = new QTextBrowser(place);
    browser->setOpenExternalLinks(false);
    browser->setOpenLinks(true);
    browser->setFrameShape(QFrame::NoFrame);
    // A link out of the pages folder stays where it is.
    QObject::connect(browser, &QTextBrowser::anchorClicked, browser, [browser](const QUrl& url) {
        if (!url.isLocalFile() && !url.isRelative()) {
            // Calling setSource inside this slot makes QTextBrowser drop its own navigation to the
            // clicked link.
            browser->setSource(browser->source());
        }
    });
    layout->addWidget(browser);
    return true;
}

QTextBrowser* CZM_TalvoControlPageView::Browser() const
{
    QWidget* place = GetWidget();
    return place != nullptr ? place->findChild<QTextBrowser*>() : nullptr;
}

bool CZM_TalvoControlPageView::LoadFile(const std::string& fileName)
{
    QTextBrowser* browser = Browser();
    const std::filesystem::path name(fileName);
    // Only a plain name of the folder: no way up or out of it.
    if (browser == nullptr || fileName.empty() || name.filename() != name || name == ".." || name == ".") {
        // For example, "sub/weld.html" is refused because its filename() is "weld.html", while
        // "weld.html" equals its own.
        return false;
    }
    const std::filesystem::path file = folder_ / name;
    std::error_code error;
    // With the error code, a failed lookup gives false instead of throwing, and the shown page
    // stays.
    if (!std::filesystem::is_regular_file(file, error)) {
        return false;
    }
    browser->setSearchPaths({QString::fromStdString(folder_.string())});
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    return true;
}

bool CZM_TalvoControlPageView::GoBack()
{
    QTextBrowser* browser = Browser();
    if (browser == nullptr || !browser->isBackwardAvailable()) {
        return false;
    }
    browser->backward();
    return true;
}

bool CZM_TalvoControlPageView::GoForward()
{
    QTextBrowser* browser = Browser();
    if (browser == nullptr || !browser->isForwardAvailable()) {
        return false;
    }
    browser->forward();
    return true;
}

std::string CZM_TalvoControlPageView::GetShownFile() const
{
    const QTextBrowser* browser = Browser();
    return browser != nullptr ? browser->source().fileName().toStdString() : std::string();
}
