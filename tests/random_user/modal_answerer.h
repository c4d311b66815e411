// ModalAnswerer: the random user's hand on every modal window and pop-up menu that a step opens.
// While it lives, a timer looks at the top modal window in whatever event loop runs and either
// confirms it with its OK button or dismisses it, by a choice of its own seeded generator; a
// pop-up menu is closed. What it did joins the step log, so a replay shows which windows opened.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

class QWidget;

namespace marlo::test {

class ModalAnswerer final : public QObject {
public:
    using Log = std::function<void(std::string)>;

    ModalAnswerer(std::uint64_t seed, Log log);
    ~ModalAnswerer() override;
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    /// How many modal windows it has answered.
    int Answered() const { return answered_; }

private:
    void Look();
    void Answer(QWidget& modal);

    QTimer timer_;
    std::mt19937_64 random_;
    Log log_;
    QPointer<QWidget> pending_;  // the window whose answer is posted and not yet given
    QPointer<QWidget> last_;  // the window answered last, and how often in a row
    int attempts_ = 0;
    int answered_ = 0;
};

}  // namespace marlo::test
