/*
 * Puts a web view, supplied by a separately loaded module, into a placeholder widget and forwards
 * navigation to it. OnAttach creates the client first and then the view, which reports new windows
 * and downloads back through that client. Without the module the placeholder shows a message
 * instead, loading returns false, and the other navigation calls do nothing. Downloads are
 * cancelled until EnableDownloads names a folder.
 */
#include "ui/views/web_browser_control.h"

#include "foundation/system/launching.h"
#include "string_ids/web_view.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

/// Passes what the view reports to the control's hooks.
class CZM_WebBrowserControl::Client final : public CZM_WebViewClient {
public:
    explicit Client(CZM_WebBrowserControl& control)
        : control_(control)
    { }

    void NewWindowRequested(const std::string& url) override { control_.OpenExternally(url); }
    void DownloadRequested(CZM_WebDownload& download) override { control_.Download(download); }
    void DownloadProgressed(CZM_WebDownload& download) override
    {
        // The engine says 0 as well as -1 while it does not know the size: both are unknown.
        const std::int64_t total = download.TotalBytes();
        // An unknown size is passed on as -1: a total of 0 becomes -1, while 5000 stays 5000.
        control_.OnDownloadProgress(&download, std::uint32_t(download.ReceivedBytes()),
                                    total > 0 ? std::int32_t(total) : -1);
    }
    void DownloadEnded(CZM_WebDownload& download, bool completed) override
    {
        if (completed) {
            control_.OnDownloadFinished(&download);
            return;
        }
        std::error_code ignored;
        // Removed before the hook is called; an error in removing is ignored, and the failure is
        // reported either way.
        std::filesystem::remove(download.File(), ignored);  // no half a file
        control_.OnDownloadFailed(&download);
    }

private:
    CZM_WebBrowserControl& control_;
};

namespace {

/// Says in the placeholder why no page can be shown there.
void ShowMissingModule(QWidget& placeholder, const std::string& problem)
{
    std::fprintf(stderr, "marlo: no web view: %s\n", problem.c_str());
    // A widget can have only one layout, so an existing one is reused.
    auto* layout = placeholder.layout() != nullptr ? placeholder.layout() : new QVBoxLayout(&placeholder);
    auto* label
        = new QLabel(QString::fromStdString(CZM_String(strings::WebViewModuleMissing).str()), &placeholder);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    // The visible text is the localized message; the technical reason is kept to the tooltip and
    // the error stream.
    label->setToolTip(QString::fromStdString(problem));
    layout->addWidget(label);
    label->show();
}

}  // namespace

CZM_WebBrowserControl::CZM_WebBrowserControl() = default;

// The view goes first: it may still report to the client while it is taken down.
CZM_WebBrowserControl::~CZM_WebBrowserControl()
{
    view_.reset();
}

bool CZM_WebBrowserControl::OnAttach()
{
    QWidget* placeholder = GetWidget();
    if (placeholder == nullptr) {
        return false;
    }
    // The client is tested as well as the view, because without the module only the client exists;
    // a second attach would otherwise add the message again.
    if (view_ || client_) {
        return true;
    }
    client_ = std::make_unique<Client>(*this);
    const CZM_WebViewModule& module = WebViewModule();
    if (module.entry == nullptr) {
        ShowMissingModule(*placeholder, module.problem);
        // Still a success, so that the window around the placeholder can open without its web
        // view.
        return true;
    }
    view_ = module.entry->create(*placeholder, *client_);
    return true;
}

bool CZM_WebBrowserControl::Show(bool visible)
{
    CZM_Control::Show(visible);
    if (QWidget* widget = WebView()) {
        // The view has a widget of its own, which is switched together with the placeholder.
        widget->setVisible(visible);
    }
    return true;
}

QWidget* CZM_WebBrowserControl::WebView() const
{
    return view_ ? view_->Widget() : nullptr;
}

bool CZM_WebBrowserControl::LoadURL(const CZM_String& url)
{
    if (WebView() == nullptr) {
        return false;
    }
    // Tolerant mode lets Qt correct small mistakes in the address, such as a bare space. The
    // result true says only that loading was started.
    view_->Load(QUrl(QString::fromStdString(url.str()), QUrl::TolerantMode));
    return true;
}

bool CZM_WebBrowserControl::LoadFile(const CZM_FilePath& file)
{
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as
    // missing.
    if (WebView() == nullptr || !std::filesystem::exists(file.GetFsPath(), error)) {
        return false;
    }
    // fromLocalFile treats the text as a path, so a '#' in a file name does not start a fragment.
    view_->Load(QUrl::fromLocalFile(QString::fromStdString(file.GetText())));
    return true;
}

bool CZM_WebBrowserControl::GoBack()
{
    if (view_) {
        // Without a view the step is skipped and the result is true all the same, so callers
        // cannot tell from it whether the page changed.
        view_->Back();
    }
    return true;
}

bool CZM_WebBrowserControl::GoForward()
{
    if (view_) {
        view_->Forward();
    }
    return true;
}

bool CZM_WebBrowserControl::Reload()
{
    if (view_) {
        view_->Reload();
    }
    return true;
}

bool CZM_WebBrowserControl::ClearHistory()
{
    if (view_) {
        view_->ClearHistory();
    }
    return true;
}

bool CZM_WebBrowserControl::EnableDownloads(const CZM_FilePath& folder)
{
    downloadFolder_ = folder.GetFsPath();
    downloads_ = true;
    return true;
}

void CZM_WebBrowserControl::OpenExternally(const std::string& url)
{
    LaunchURL(url);
}

void CZM_WebBrowserControl::Download(CZM_WebDownload& download)
{
    if (!downloads_) {
        // Refused outright, before any hook hears of the download.
        download.Cancel();
        return;
    }
    // Only the file's own name is used: a server cannot place it outside the folder.
    const std::string name = std::filesystem::path(download.SuggestedFileName()).filename().string();
    // "a/b.zip" is saved as "b.zip". A suggestion ending in a slash leaves an empty name, and "."
    // and ".." name folders, so these are saved as "download".
    const bool usable = !name.empty() && name != "." && name != "..";
    const std::filesystem::path destination = downloadFolder_ / (usable ? name : "download");
    // The hook learns the destination before the download is accepted, and so before the old file
    // of that name is removed.
    OnDownloadBegin(&download, destination);
    std::error_code error;
    std::filesystem::remove(destination, error);  // a file of that name is overwritten
    download.Accept(destination);
}
