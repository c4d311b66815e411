// CZM_WorkLimit: what bounds one job that reads outside input, such as an import: a time allowance
// counted from the job's start, and the Cancel of the progress the job reports to. Readers ask
// Reached() between their steps and stop, keeping nothing half-made, once it says so. A limit is
// made on the thread that starts the job and read from the worker; it only reads the progress.
#pragma once

#include <chrono>

class CZM_TalvoProgress;

class CZM_WorkLimit {
public:
    using Clock = std::chrono::steady_clock;
    /// What one import may take: far more than any real drawing needs, far less than a hang.
    static constexpr std::chrono::seconds kImportAllowance {60};

    explicit CZM_WorkLimit(Clock::duration allowance = kImportAllowance,
                           const CZM_TalvoProgress* progress = nullptr);

    /// True once the time is up or the user cancelled.
    [[nodiscard]] bool Reached() const { return Cancelled() || TimedOut(); }
    [[nodiscard]] bool Cancelled() const;
    [[nodiscard]] bool TimedOut() const { return Clock::now() >= deadline_; }

private:
    Clock::time_point deadline_;
    const CZM_TalvoProgress* progress_;
};
