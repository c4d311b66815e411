// CZM_ThreadChannel: how a worker thread asks the main thread to change the interface. A call runs
// the change on the main thread, inside whatever event loop it is in, and returns once it has run;
// a call made on the main thread runs the change at once.
#pragma once

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

/// A message from a worker to a dialog: its class ("Thrc", "Thpw"), its kind ("Upds") and at most
/// one value or text. Dialogs receive it in OnOtherEvent.
class CZM_ThreadEvent final : public QEvent {
public:
    static constexpr QEvent::Type kType = QEvent::Type(QEvent::User + 1);

    CZM_ThreadEvent(std::uint32_t eventClass, std::uint32_t kind, std::uint32_t value = 0,
                    std::optional<std::string> text = std::nullopt)
        : QEvent(kType)
        , eventClass(eventClass)
        , kind(kind)
        , value(value)
        , text(std::move(text))
    { }

    std::uint32_t eventClass;
    std::uint32_t kind;
    std::uint32_t value;
    std::optional<std::string> text;
};

/// Lives on the main thread and runs the waiting changes when woken.
class ThreadChannelReceiver final : public QObject {
    Q_OBJECT
public:
    std::function<void()> drain;

public slots:
    void Drain() { drain(); }
};

class CZM_ThreadChannel {
public:
    /// Made on the main thread.
    CZM_ThreadChannel();
    ~CZM_ThreadChannel();
    CZM_ThreadChannel(const CZM_ThreadChannel&) = delete;
    CZM_ThreadChannel& operator=(const CZM_ThreadChannel&) = delete;

    /// Runs the change on the main thread and waits for it, at most `timeoutMs` when not negative.
    /// False when the wait timed out (the change may still run later).
    bool Call(std::function<void()> change, int timeoutMs = -1);
    bool OnMainThread() const;

private:
    struct Pending;
    static void Drain(const std::shared_ptr<Pending>& pending);

    std::unique_ptr<ThreadChannelReceiver> receiver_;
    std::shared_ptr<Pending> pending_;
};
