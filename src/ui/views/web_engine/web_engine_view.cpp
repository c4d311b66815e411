// The web view module: the one place that uses the web engine. It is built as a module of its own
// and loaded at the first web view (see ui/views/web_view_module.h), so neither the program nor
// the probe links the engine.
#include "ui/views/web_view_module.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <map>
#include <memory>

namespace {

/// A page whose new windows go to the client: the window the engine asks for is a page of its own
/// that only waits to learn its address.
class ExternalPage final : public QWebEnginePage {
public:
    ExternalPage(QWebEngineProfile* profile, CZM_WebViewClient& client, QObject* parent)
        : QWebEnginePage(profile, parent)
        , client_(client)
    { }

protected:
    QWebEnginePage* createWindow(WebWindowType) override
    {
        auto* pending = new QWebEnginePage(profile(), this);
        connect(pending, &QWebEnginePage::urlChanged, this, [this, pending](const QUrl& url) {
            if (!url.isEmpty()) {
                client_.NewWindowRequested(url.toString().toStdString());
                pending->deleteLater();
            }
        });
        return pending;
    }

private:
    CZM_WebViewClient& client_;
};

class EngineDownload final : public CZM_WebDownload {
public:
    explicit EngineDownload(QWebEngineDownloadRequest& request)
        : request_(request)
    { }

    std::string SuggestedFileName() const override { return request_.suggestedFileName().toStdString(); }
    std::int64_t ReceivedBytes() const override { return request_.receivedBytes(); }
    std::int64_t TotalBytes() const override { return request_.totalBytes(); }
    std::filesystem::path File() const override { return file_; }
    void Accept(const std::filesystem::path& file) override
    {
        file_ = file;
        request_.setDownloadDirectory(QString::fromStdString(file.parent_path().string()));
        request_.setDownloadFileName(QString::fromStdString(file.filename().string()));
        request_.accept();
        accepted_ = true;
    }
    void Cancel() override { request_.cancel(); }

    bool Accepted() const { return accepted_; }

private:
    QWebEngineDownloadRequest& request_;
    std::filesystem::path file_;
    bool accepted_ = false;
};

class EngineView final : public CZM_WebView {
public:
    EngineView(QWidget& parent, CZM_WebViewClient& client)
        : client_(client)
    {
        auto* layout = parent.layout() != nullptr ? parent.layout() : new QVBoxLayout(&parent);
        layout->setContentsMargins(0, 0, 0, 0);
        view_ = new QWebEngineView(&parent);
        // Each view has a profile of its own, so that its downloads reach only its client. The
        // profile is made after the view, so the parent deletes it after the view and its page.
        profile_ = new QWebEngineProfile(&parent);
        view_->setPage(new ExternalPage(profile_, client_, view_));
        layout->addWidget(view_);
        QObject::connect(profile_, &QWebEngineProfile::downloadRequested, connections_.get(),
                         [this](QWebEngineDownloadRequest* request) { Download(*request); });
        view_->show();
    }

    ~EngineView() override
    {
        // Nothing reaches the client from here on, not even the ends of cancelled downloads.
        connections_.reset();
        // The page goes with the view, and must go before its profile.
        delete view_.data();
        delete profile_.data();
    }

    EngineView(const EngineView&) = delete;
    EngineView& operator=(const EngineView&) = delete;

    QWidget* Widget() const override { return view_.data(); }
    void Load(const QUrl& url) override
    {
        if (view_) {
            view_->load(url);
        }
    }
    void Back() override
    {
        if (view_) {
            view_->back();
        }
    }
    void Forward() override
    {
        if (view_) {
            view_->forward();
        }
    }
    void Reload() override
    {
        if (view_) {
            view_->reload();
        }
    }
    void ClearHistory() override
    {
        if (view_) {
            view_->history()->clear();
        }
    }

private:
    void Download(QWebEngineDownloadRequest& request)
    {
        auto& download = downloads_[&request];
        download = std::make_unique<EngineDownload>(request);
        client_.DownloadRequested(*download);
        if (!download->Accepted()) {
            downloads_.erase(&request);  // cancelled, or never accepted: nothing more to report
            return;
        }
        const auto progress = [this, &request] {
            if (const auto found = downloads_.find(&request); found != downloads_.end()) {
                client_.DownloadProgressed(*found->second);
            }
        };
        QObject::connect(&request, &QWebEngineDownloadRequest::receivedBytesChanged, connections_.get(),
                         progress);
        QObject::connect(&request, &QWebEngineDownloadRequest::totalBytesChanged, connections_.get(),
                         progress);
        QObject::connect(&request, &QWebEngineDownloadRequest::stateChanged, connections_.get(),
                         [this, &request](QWebEngineDownloadRequest::DownloadState state) {
                             const bool completed = state == QWebEngineDownloadRequest::DownloadCompleted;
                             if (!completed && state != QWebEngineDownloadRequest::DownloadInterrupted
                                 && state != QWebEngineDownloadRequest::DownloadCancelled) {
                                 return;
                             }
                             const auto found = downloads_.find(&request);
                             if (found == downloads_.end()) {
                                 return;
                             }
                             const std::unique_ptr<EngineDownload> ended = std::move(found->second);
                             downloads_.erase(found);
                             client_.DownloadEnded(*ended, completed);
                         });
    }

    CZM_WebViewClient& client_;
    QPointer<QWebEngineView> view_;
    QPointer<QWebEngineProfile> profile_;
    /// Owns the connections to the profile and downloads, which may outlive the view.
    std::unique_ptr<QObject> connections_ = std::make_unique<QObject>();
    std::map<const QWebEngineDownloadRequest*, std::unique_ptr<EngineDownload>> downloads_;
};

std::unique_ptr<CZM_WebView> CreateView(QWidget& parent, CZM_WebViewClient& client)
{
    return std::make_unique<EngineView>(parent, client);
}

const CZM_WebViewModuleEntry kEntry {kWebViewModuleVersion, &CreateView};

}  // namespace

extern "C" __attribute__((visibility("default"))) const CZM_WebViewModuleEntry* marlo_web_view_module()
{
    return &kEntry;
}
