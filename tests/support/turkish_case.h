// The C library's case rules of Turkish for one test: built into a private folder (Debian ships
// the locale's source, not the locale), put in force for LC_CTYPE, and put back to C at the end.
// Under them the small letter of 'I' is the dotless one, which no byte holds, so tolower('I') and
// strcasecmp leave 'I' as it is.
#pragma once

#include "support/scoped_variable.h"
#include "support/temp_dir.h"

#include <clocale>

namespace marlo::test {

class TurkishCase {
public:
    TurkishCase()
    {
        active_
            = RunProgram({"localedef", "-i", "tr_TR", "-f", "UTF-8", (folder_ / "tr_TR.UTF-8").string()}) == 0
            && std::setlocale(LC_CTYPE, "tr_TR.UTF-8") != nullptr;
    }
    ~TurkishCase() { std::setlocale(LC_CTYPE, "C"); }
    TurkishCase(const TurkishCase&) = delete;
    TurkishCase& operator=(const TurkishCase&) = delete;

    /// False where no Turkish locale can be built: the caller skips.
    bool Active() const { return active_; }

private:
    TempDir folder_;
    ScopedVariable path_ {"LOCPATH", folder_.path().string()};
    bool active_ = false;
};

}  // namespace marlo::test
