// Work limits that are already reached, for tests that an import stops at them: one whose job the
// user cancelled and one whose time is up, each with the words of the message an import gives.
#pragma once

#include "foundation/progress/talvo_progress.h"
#include "foundation/progress/work_limit.h"

#include <array>
#include <chrono>

namespace marlo::test {

class ReachedWorkLimits {
public:
    struct Case {
        const CZM_WorkLimit& limit;
        const char* message;
    };

    ReachedWorkLimits() { cancel_.SetCancelled(true); }
    ReachedWorkLimits(const ReachedWorkLimits&) = delete;
    ReachedWorkLimits& operator=(const ReachedWorkLimits&) = delete;

    std::array<Case, 2> Cases() const
    {
        return {Case {cancelled_, "The import was cancelled."}, Case {outOfTime_, "takes far longer"}};
    }

private:
    CZM_TalvoProgress cancel_;
    CZM_WorkLimit cancelled_ {std::chrono::hours(1), &cancel_};
    CZM_WorkLimit outOfTime_ {std::chrono::milliseconds(0)};
};

}  // namespace marlo::test
