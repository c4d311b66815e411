// A private configuration, documents and data home for one test, so that preference tests never
// see the user's own settings or each other's.
#pragma once

#include "support/temp_dir.h"

#include <cstdlib>
#include <string>

namespace marlo::test {

// Declare it before any store in a test: locals are destroyed in reverse order, so a store that
// writes in its destructor still finds the private home. The environment belongs to the whole
// process, so two of these must not overlap on different threads.
class PreferenceTestHome {
public:
    PreferenceTestHome()
    {
        Save("HOME", saved_[0]);
        Save("XDG_CONFIG_HOME", saved_[1]);
        Save("XDG_DATA_HOME", saved_[2]);
        setenv("HOME", dir_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    }
    ~PreferenceTestHome()
    {
        Restore("HOME", saved_[0]);
        Restore("XDG_CONFIG_HOME", saved_[1]);
        Restore("XDG_DATA_HOME", saved_[2]);
    }
    // A copy would restore the variables a second time.
    PreferenceTestHome(const PreferenceTestHome&) = delete;
    PreferenceTestHome& operator=(const PreferenceTestHome&) = delete;

    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path operator/(std::string_view name) const { return dir_ / name; }

private:
    // Tells a variable that was unset from one that was set to an empty text; restoring must not
    // turn the first into the second.
    struct SavedVariable {
        bool set = false;
        std::string value;
    };
    static void Save(const char* name, SavedVariable& saved)
    {
        // The pointer from getenv may stop being valid once setenv runs, so the text is copied.
        if (const char* value = std::getenv(name)) {
            saved = {true, value};
        }
    }
    static void Restore(const char* name, const SavedVariable& saved)
    {
        if (saved.set) {
            setenv(name, saved.value.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    // Built before the constructor body uses its path, and removed only after the destructor body
    // has restored the variables.
    TempDir dir_;
    SavedVariable saved_[3];
};

}  // namespace marlo::test
