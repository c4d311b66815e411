// Sets or clears an environment variable for one test, and puts back what it held.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace marlo::test {

class ScopedVariable {
public:
    /// A null value clears the variable.
    ScopedVariable(const char* name, const char* value)
        : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable()
    {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedVariable(const char* name, const std::string& value)
        : ScopedVariable(name, value.c_str())
    { }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace marlo::test
