/*
 * Connects the desktop's requests to the main window. An event filter on the QApplication turns
 * file-open events into OnOpenDocuments calls, which reach the registered main dialog. The holder
 * owns the single application object and publishes it through live_ between Initialize and
 * Release.
 */
#include "app/startup/application.h"

#include "ui/dialogs/dialog.h"

#include <QApplication>
#include <QFileOpenEvent>

#include <chrono>
#include <cstdlib>

namespace {

/// Passes the desktop's file-open requests to the application object.
class OpenFileFilter final : public QObject {
public:
    explicit OpenFileFilter(CZM_Application& application)
        : application_(application)
    { }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FileOpen) {
            const auto* open = static_cast<QFileOpenEvent*>(event);
            const std::filesystem::path file(open->file().toStdString());
            // The event is consumed only when a main window took the file; otherwise it continues
            // along the normal Qt path.
            if (application_.OnOpenDocuments({&file, 1})) {
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CZM_Application& application_;
};

}  // namespace

CZM_Application::CZM_Application() = default;

CZM_Application::~CZM_Application()
{
    RemoveEventHandlers();
}

bool CZM_Application::InstallEventHandlers()
{
    // An existing filter counts as success, so a file-open event is not handled twice.
    if (filter_ != nullptr) {
        return true;
    }
    if (QCoreApplication::instance() == nullptr) {
        return false;
    }
    filter_ = std::make_unique<OpenFileFilter>(*this);
    QCoreApplication::instance()->installEventFilter(filter_.get());
    return true;
}

void CZM_Application::RemoveEventHandlers()
{
    // The QApplication may already be gone, for instance when the static holder is destroyed at
    // exit; then only the filter object is freed.
    if (filter_ != nullptr && QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->removeEventFilter(filter_.get());
    }
    filter_.reset();
}

bool CZM_Application::OnCommand(std::uint32_t command)
{
    return mainDialog_ != nullptr && mainDialog_->OnCommand(command);
}

bool CZM_Application::OnOpenDocuments(std::span<const std::filesystem::path> files)
{
    if (files.empty() || mainDialog_ == nullptr) {
        return false;
    }
    mainDialog_->OnOpenFile(files.front());
    return true;
}

CZM_ApplicationHolder& CZM_ApplicationHolder::Get()
{
    static CZM_ApplicationHolder holder;
    return holder;
}

bool CZM_ApplicationHolder::Initialize()
{
    // live_ doubles as the "already initialised" mark. Release clears it, so a later Initialize
    // seeds and installs again.
    if (live_ != nullptr) {
        return true;
    }
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    std::srand(static_cast<unsigned>(ticks));
    (void)application_.InstallEventHandlers();
    live_ = &application_;
    return true;
}

void CZM_ApplicationHolder::Release()
{
    // The main window is unregistered too, so after a new Initialize it has to be set again before
    // files or commands get through.
    application_.SetMainDialog(nullptr);
    application_.RemoveEventHandlers();
    live_ = nullptr;
}
