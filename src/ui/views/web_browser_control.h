// CZM_WebBrowserControl: a web view in the place a window file marks with a placeholder. It loads
// pages, goes back and forward, and, once given a folder, saves the files a page offers for
// download there and reports them to hooks that subclasses fill (the design store does). Pages that
// ask for a new window ("_blank") open in the user's browser instead.
#pragma once

#include "foundation/files/file_path.h"
#include "foundation/strings/string.h"
#include "ui/controls/control.h"

#include <QPointer>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class QObject;
class QWebEngineDownloadRequest;
class QWebEngineView;

class CZM_WebBrowserControl : public CZM_Control {
public:
    using DownloadHandle = const QWebEngineDownloadRequest*;

    CZM_WebBrowserControl();
    ~CZM_WebBrowserControl() override;

    /// Puts a new web view into the placeholder; it follows the placeholder's size from then on.
    bool OnAttach() override;
    /// The view lives inside its placeholder, so moving the pane takes it along: nothing to do.
    bool Reattach() { return true; }
    bool Show(bool visible) override;

    /// Loads the URL, characters not allowed in a URL escaped.
    bool LoadURL(const CZM_String& url);
    /// Loads a local file; false, the page kept, when the file does not exist.
    bool LoadFile(const CZM_FilePath& file);
    bool GoBack();
    bool GoForward();
    bool Reload();
    bool ClearHistory();
    /// Files that pages offer for download go into the folder and reach the hooks below.
    bool EnableDownloads(const CZM_FilePath& folder);

    virtual void OnDownloadFinished(DownloadHandle) { }
    virtual void OnDownloadFailed(DownloadHandle) { }
    /// `expected` is negative when the server did not say.
    virtual void OnDownloadProgress(DownloadHandle, std::uint32_t /*received*/, std::int32_t /*expected*/) { }
    virtual void OnDownloadBegin(DownloadHandle, const std::filesystem::path& /*destination*/) { }
    /// Opens a page that asked for a new window in the user's browser.
    virtual void OpenExternally(const std::string& url);

    QWebEngineView* WebView() const { return view_.data(); }

private:
    void Download(QWebEngineDownloadRequest* request);

    QPointer<QWebEngineView> view_;
    std::unique_ptr<QObject> connections_;
    std::filesystem::path downloadFolder_;
    bool downloads_ = false;
};
