#include "ui/views/web_browser_control.h"

#include "foundation/system/launching.h"

#include <QFileInfo>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

/// A page whose new windows go to the user's browser: the window Qt asks for is a page of its own
/// that only waits to learn its address.
class ExternalPage final : public QWebEnginePage {
public:
    ExternalPage(QWebEngineProfile* profile, CZM_WebBrowserControl& control, QObject* parent)
        : QWebEnginePage(profile, parent)
        , control_(control)
    { }

protected:
    QWebEnginePage* createWindow(WebWindowType) override
    {
        auto* pending = new QWebEnginePage(profile(), this);
        connect(pending, &QWebEnginePage::urlChanged, this, [this, pending](const QUrl& url) {
            if (!url.isEmpty()) {
                control_.OpenExternally(url.toString().toStdString());
                pending->deleteLater();
            }
        });
        return pending;
    }

private:
    CZM_WebBrowserControl& control_;
};

}  // namespace

CZM_WebBrowserControl::CZM_WebBrowserControl() = default;

CZM_WebBrowserControl::~CZM_WebBrowserControl() = default;

bool CZM_WebBrowserControl::OnAttach()
{
    QWidget* placeholder = GetWidget();
    if (placeholder == nullptr) {
        return false;
    }
    if (view_) {
        return true;
    }
    auto* layout = placeholder->layout() != nullptr ? placeholder->layout() : new QVBoxLayout(placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    view_ = new QWebEngineView(placeholder);
    // Each control has a profile of its own, so that its downloads reach only its hooks. The
    // profile is made after the view, so it goes after the view and its page.
    auto* profile = new QWebEngineProfile(placeholder);
    view_->setPage(new ExternalPage(profile, *this, view_));
    layout->addWidget(view_);
    connections_ = std::make_unique<QObject>();
    QObject::connect(profile, &QWebEngineProfile::downloadRequested, connections_.get(),
                     [this](QWebEngineDownloadRequest* request) { Download(request); });
    view_->show();
    return true;
}

bool CZM_WebBrowserControl::Show(bool visible)
{
    CZM_Control::Show(visible);
    if (view_) {
        view_->setVisible(visible);
    }
    return true;
}

bool CZM_WebBrowserControl::LoadURL(const CZM_String& url)
{
    if (view_) {
        view_->load(QUrl(QString::fromStdString(url.str()), QUrl::TolerantMode));
    }
    return true;
}

bool CZM_WebBrowserControl::LoadFile(const CZM_FilePath& file)
{
    std::error_code error;
    if (!std::filesystem::exists(file.GetFsPath(), error)) {
        return false;
    }
    if (view_) {
        view_->load(QUrl::fromLocalFile(QString::fromStdString(file.GetText())));
    }
    return true;
}

bool CZM_WebBrowserControl::GoBack()
{
    if (view_) {
        view_->back();
    }
    return true;
}

bool CZM_WebBrowserControl::GoForward()
{
    if (view_) {
        view_->forward();
    }
    return true;
}

bool CZM_WebBrowserControl::Reload()
{
    if (view_) {
        view_->reload();
    }
    return true;
}

bool CZM_WebBrowserControl::ClearHistory()
{
    if (view_) {
        view_->history()->clear();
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

void CZM_WebBrowserControl::Download(QWebEngineDownloadRequest* request)
{
    if (!downloads_) {
        request->cancel();
        return;
    }
    // Only the file's own name is used: a server cannot place it outside the folder.
    const std::string name = QFileInfo(request->suggestedFileName()).fileName().toStdString();
    const std::filesystem::path destination = downloadFolder_ / (name.empty() ? "download" : name);
    OnDownloadBegin(request, destination);
    std::error_code error;
    std::filesystem::remove(destination, error);  // a file of that name is overwritten
    request->setDownloadDirectory(QString::fromStdString(downloadFolder_.string()));
    request->setDownloadFileName(QString::fromStdString(destination.filename().string()));
    const auto progress = [this, request] {
        // The engine says 0 as well as -1 while it does not know the size: both are unknown.
        const qint64 total = request->totalBytes();
        OnDownloadProgress(request, std::uint32_t(request->receivedBytes()),
                           total > 0 ? std::int32_t(total) : -1);
    };
    QObject::connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, connections_.get(), progress);
    QObject::connect(request, &QWebEngineDownloadRequest::totalBytesChanged, connections_.get(), progress);
    QObject::connect(request, &QWebEngineDownloadRequest::stateChanged, connections_.get(),
                     [this, request, destination](QWebEngineDownloadRequest::DownloadState state) {
                         if (state == QWebEngineDownloadRequest::DownloadCompleted) {
                             OnDownloadFinished(request);
                         } else if (state == QWebEngineDownloadRequest::DownloadInterrupted
                                    || state == QWebEngineDownloadRequest::DownloadCancelled) {
                             std::error_code ignored;
                             std::filesystem::remove(destination, ignored);  // no half a file
                             OnDownloadFailed(request);
                         }
                     });
    request->accept();
}
