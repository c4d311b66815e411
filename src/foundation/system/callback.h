// CZM_Callback: a member function bound to its object, or a plain function, to be called later
// with the arguments of an event (a control's change, a message box's answer). Handlers may
// return a result; it is not used.
//
//     CZM_Callback<int> answer;
//     answer.Bind(this, &CZM_TalvoCutDialog::OnAnswer);
//     answer.Invoke(kAnswerOk);
#pragma once

#include <functional>
#include <utility>

template <class... Args> class CZM_Callback {
public:
    CZM_Callback() = default;

    /// Binds a member function of the object. The object must outlive every call.
    template <class Target, class Result> void Bind(Target* object, Result (Target::*member)(Args...))
    {
        target_ = object;
        call_ = [object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); };
    }
    template <class Target, class Result>
    void Bind(const Target* object, Result (Target::*member)(Args...) const)
    {
        target_ = object;
        call_ = [object, member](Args... args) { (object->*member)(std::forward<Args>(args)...); };
    }
    /// Binds a plain function, called without an object.
    template <class Result> void Bind(Result (*function)(Args...))
    {
        target_ = nullptr;
        call_ = [function](Args... args) { function(std::forward<Args>(args)...); };
    }

    bool IsBound() const { return static_cast<bool>(call_); }
    /// The bound object; null for a plain function or when nothing is bound.
    const void* GetTarget() const { return target_; }

    /// Calls the bound function; does nothing when nothing is bound.
    void Invoke(Args... args) const
    {
        if (call_) {
            call_(std::forward<Args>(args)...);
        }
    }

private:
    const void* target_ = nullptr;
    std::function<void(Args...)> call_;
};
