// The seam between the web view control and the web engine. The engine is large and most runs
// never show a page, so it lives in a module of its own (lib/marlo/marlo-web-view.so beside the
// program's folder), loaded when the first web view is made. Only these classes cross that seam:
// the module makes CZM_WebView objects and reports to a CZM_WebViewClient; the control never sees
// an engine type.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class QUrl;
class QWidget;

/// A file that a page offered for download, held by the module until the download ends.
class CZM_WebDownload {
public:
    /// The name the server or page suggests; it may hold a path, which callers must not trust.
    virtual std::string SuggestedFileName() const = 0;
    virtual std::int64_t ReceivedBytes() const = 0;
    /// Zero or negative while the server has not said how large the file is.
    virtual std::int64_t TotalBytes() const = 0;
    /// Where the file goes once accepted; empty before.
    virtual std::filesystem::path File() const = 0;
    /// Starts saving into `file`, a full path.
    virtual void Accept(const std::filesystem::path& file) = 0;
    virtual void Cancel() = 0;

protected:
    ~CZM_WebDownload() = default;
};

/// What a web view tells its owner, always on the main thread.
class CZM_WebViewClient {
public:
    /// A page asked for a new window ("_blank") at this address.
    virtual void NewWindowRequested(const std::string& url) = 0;
    /// A page offered a file: accept or cancel it before returning.
    virtual void DownloadRequested(CZM_WebDownload& download) = 0;
    virtual void DownloadProgressed(CZM_WebDownload& download) = 0;
    /// The last call for the download; it is gone once this returns.
    virtual void DownloadEnded(CZM_WebDownload& download, bool completed) = 0;

protected:
    ~CZM_WebViewClient() = default;
};

/// One web view. Its widget is a child of the parent it was made in; destroying the object
/// destroys the widget too, if the parent has not already.
class CZM_WebView {
public:
    virtual ~CZM_WebView() = default;

    /// Null once the parent has destroyed the widget.
    virtual QWidget* Widget() const = 0;
    virtual void Load(const QUrl& url) = 0;
    virtual void Back() = 0;
    virtual void Forward() = 0;
    virtual void Reload() = 0;
    virtual void ClearHistory() = 0;
};

/// What the module exports under kWebViewModuleEntry. `version` guards against a module of
/// another build, whose classes may differ from these.
struct CZM_WebViewModuleEntry {
    int version = 0;
    std::unique_ptr<CZM_WebView> (*create)(QWidget& parent, CZM_WebViewClient& client) = nullptr;
};

inline constexpr int kWebViewModuleVersion = 1;
inline constexpr char kWebViewModuleEntry[] = "marlo_web_view_module";
/// The module's file name, in lib/marlo below the folder above the program's.
inline constexpr char kWebViewModuleFile[] = "marlo-web-view.so";

/// The module as loaded at the first call, after making the OpenGL context that the engine shares
/// with Qt's windows (where OpenGL is there at all): its entry, or null and a sentence saying why (the file
/// missing, unloadable or of another build). The answer is kept: a loaded module is never
/// unloaded, and a missing one is not looked for again.
struct CZM_WebViewModule {
    const CZM_WebViewModuleEntry* entry = nullptr;
    std::string problem;
};
const CZM_WebViewModule& WebViewModule();
/// Loads the module file at `path` afresh, for WebViewModule and for tests.
CZM_WebViewModule LoadWebViewModule(const std::filesystem::path& path);
/// Where WebViewModule looks: lib/marlo/ in the folder above the program's.
std::filesystem::path WebViewModulePath();
