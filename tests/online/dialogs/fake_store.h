// A design store on the loopback interface for the windows' tests: it knows the account "ana"
// with the password "right", counts what it was asked, and answers title checks as told.
#pragma once

#include "online/account_session.h"
#include "support/loopback_http_server.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <functional>
#include <string>

namespace marlo::test {

class FakeStore {
public:
    FakeStore()
        : server_(LoopbackServer::Responder([this](const std::string& request) { return Answer(request); }))
    { }

    std::string Address() const { return server_.Base(); }
    std::vector<std::string> Requests() { return server_.Requests(); }
    int Count(std::string_view path)
    {
        int count = 0;
        for (const std::string& request : server_.Requests()) {
            count += RequestPath(request) == path ? 1 : 0;
        }
        return count;
    }

    std::string titleCheckAnswer = "result=0\n";  // what the next title check hears
    std::string uploadAnswer = "result=0\n";
    std::atomic<int> delayMs {0};

private:
    static std::string Ok(const std::string& body) { return HttpReply("200 OK", body, body.size()); }

    std::string Answer(const std::string& request)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
        const std::string path = RequestPath(request);
        const std::string body = RequestBody(request);
        if (path == CZM_TalvoOnlineAccountSession::kSignInPath) {
            return Ok(body == "user=ana&password=right" || body == "user=ana&token=tok"
                          ? "result=0\ntoken=tok\n"
                          : "result=5\n");
        }
        if (path == CZM_TalvoOnlineAccountSession::kUploadCheckPath) {
            const std::string answer = titleCheckAnswer;
            titleCheckAnswer = "result=0\n";
            return Ok(answer);
        }
        if (path == CZM_TalvoOnlineAccountSession::kUploadPath) {
            return Ok(uploadAnswer);
        }
        return HttpReply("404 Not Found", "", 0);
    }

    LoopbackServer server_;
};

/// Runs the script on the next window named so (an alert for "alert") once it shows and is the
/// active modal one; windows of other names are left alone.
inline void WhenWindowOpens(std::string name, std::function<void(CZM_DialogDriver&)> script,
                            int timeoutMs = 15000)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        const bool match = modal != nullptr && modal->isVisible()
            && (name == "alert" ? qobject_cast<QMessageBox*>(modal) != nullptr
                                : modal->objectName().toStdString() == name);
        if (match) {
            timer->stop();
            timer->deleteLater();
            if (!modal->isActiveWindow()) {
                modal->activateWindow();
                QApplication::processEvents();
            }
            CZM_DialogDriver driver(modal);
            script(driver);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

/// The message of an alert the driver works.
inline std::string AlertMessage(CZM_DialogDriver& alert)
{
    return static_cast<QMessageBox*>(alert.Window())->informativeText().toStdString();
}

}  // namespace marlo::test
