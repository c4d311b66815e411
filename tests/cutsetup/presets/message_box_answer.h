// Answers the next message box of a test, ignoring the dialog that is already open under it.
#pragma once

#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>

#include <memory>
#include <string>

namespace marlo::test {

/// Once a message box shows, notes its text (and its icon) and presses its OK (Yes) or Cancel (No)
/// button.
inline void AnswerNextMessageBox(bool yes, std::string* text = nullptr, int timeoutMs = 5000,
                                 QMessageBox::Icon* icon = nullptr)
{
    auto* timer = new QTimer(qApp);
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, timeoutMs, yes, text, icon] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box != nullptr && box->isVisible()) {
            timer->stop();
            timer->deleteLater();
            if (text != nullptr) {
                *text = box->informativeText().toStdString();
            }
            if (icon != nullptr) {
                *icon = box->icon();
            }
            CZM_DialogDriver(box).Click(yes ? CommonCommand::Ok : CommonCommand::Cancel);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(5);
}

}  // namespace marlo::test
