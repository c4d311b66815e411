// TZM_Event: a multicast event held by the object that raises it. Any number of handlers subscribe;
// firing calls each of them once with the argument. A subscription lasts as long as the event.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <utility>

template <typename Argument> class TZM_Event {
public:
    using Handler = std::function<void(Argument)>;

    TZM_Event() = default;
    TZM_Event(const TZM_Event&) = delete;
    TZM_Event& operator=(const TZM_Event&) = delete;

    /// Calls `function(argument)` on every firing, in subscription order.
    void Subscribe(Handler function) { handlers_.push_back(std::move(function)); }

    /// Calls `(target->*member)(argument)` on every firing. The target must outlive the event or
    /// never see it fire again, which holds for dialogs that subscribe to their own controls.
    template <typename Target, typename Result, typename Parameter>
    void Subscribe(Target* target, Result (Target::*member)(Parameter))
    {
        handlers_.push_back([target, member](Argument argument) { (target->*member)(argument); });
    }

    /// Calls every handler once. Does nothing while disabled, and nothing when fired again from a
    /// handler of this very event (the outer walk goes on with the next handler). Handlers
    /// subscribed during a firing first run on the next one.
    void Fire(Argument argument)
    {
        if (!enabled_ || firing_ || handlers_.empty()) {
            return;
        }
        firing_ = true;
        // A deque keeps every handler in place while a running one subscribes another.
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            handlers_[i](argument);
        }
        firing_ = false;
    }

    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }
    bool IsFiring() const { return firing_; }
    std::size_t HandlerCount() const { return handlers_.size(); }

private:
    std::deque<Handler> handlers_;
    bool firing_ = false;
    bool enabled_ = true;
};
