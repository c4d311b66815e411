#include "random_user/modal_answerer.h"

#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QWidget>

namespace marlo::test {
namespace {

/// Every few milliseconds, so a window that opens is answered before a person would read it.
constexpr int kIntervalMs = 15;
/// A window still open after this many answers is made to close.
constexpr int kPatience = 3;

std::string Title(const QWidget& window)
{
    const QString title = window.windowTitle();
    return title.isEmpty() ? window.objectName().toStdString() : title.toStdString();
}

}  // namespace

ModalAnswerer::ModalAnswerer(std::uint64_t seed, Log log)
    : random_(seed)
    , log_(std::move(log))
{
    timer_.setInterval(kIntervalMs);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] { Look(); });
    timer_.start();
}

ModalAnswerer::~ModalAnswerer() = default;

void ModalAnswerer::Look()
{
    if (QWidget* popup = QApplication::activePopupWidget()) {
        log_("  pop-up closed");
        popup->close();
        return;
    }
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    if (modal == pending_) {
        return;  // its answer is on its way
    }
    attempts_ = modal == last_ ? attempts_ + 1 : 1;
    last_ = modal;
    pending_ = modal;
    // The answer runs from the event loop, not inside this timer's tick: a window that the answer
    // opens in turn (a question after OK) runs its own loop, in which the timer must tick again.
    QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(modal)] {
        pending_ = nullptr;
        if (target && target->isVisible()) {
            Answer(*target);
        }
    });
}

void ModalAnswerer::Answer(QWidget& modal)
{
    ++answered_;
    CZM_DialogDriver driver(&modal);
    const std::string title = Title(modal);
    // Each answer is logged before it is given: it may open a window of its own.
    if (attempts_ > kPatience) {
        log_("  window \"" + title + "\" forced closed");
        if (auto* dialog = qobject_cast<QDialog*>(&modal)) {
            dialog->done(QDialog::Rejected);
        } else {
            modal.close();
        }
        return;
    }
    const auto usable = [&driver](std::uint32_t signature) {
        const QWidget* button = driver.Find(signature);
        return button != nullptr && button->isEnabled();
    };
    // Confirming runs the window's work with what it shows; dismissing checks the way out.
    if (std::bernoulli_distribution(0.5)(random_) && usable(FourCharCode("ok  "))) {
        log_("  window \"" + title + "\": OK");
        (void)driver.Click(FourCharCode("ok  "));
        return;
    }
    // A Cancel button where the window has one, else its close box, as a person would choose.
    if (usable(FourCharCode("not!"))) {
        log_("  window \"" + title + "\": Cancel");
        (void)driver.Click(FourCharCode("not!"));
        return;
    }
    log_("  window \"" + title + "\": closed");
    (void)driver.CloseBox();
}

}  // namespace marlo::test
