// The benchmarks' entry point: Google Benchmark's own, and then what the benchmarks kept between
// runs goes while everything it uses still exists (see run_end.h). A benchmark that stopped with
// an error (a page that was not built, a command that left no undo step, an outside program that
// failed, a window that nobody answered) has no figure, so the run ends with a failing status, as
// a crash does.
#include "support/run_end.h"
#include "ui/testing/dialog_driver.h"

#include <benchmark/benchmark.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::function<void()>>& Releases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

/// The display the command line asks for, noting the names of the runs that stopped with an error.
class ErrorNotingReporter : public benchmark::BenchmarkReporter {
public:
    ErrorNotingReporter()
        : display_(benchmark::CreateDefaultDisplayReporter())
    {
        SetOutputStream(&display_->GetOutputStream());
        SetErrorStream(&display_->GetErrorStream());
    }

    bool ReportContext(const Context& context) override { return display_->ReportContext(context); }

    void ReportRuns(const std::vector<Run>& report) override
    {
        for (const Run& run : report) {
            if (run.error_occurred)
                failed_.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        display_->ReportRuns(report);
    }

    void Finalize() override { display_->Finalize(); }

    const std::vector<std::string>& Failed() const { return failed_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> display_;
    std::vector<std::string> failed_;
};

}  // namespace

void marlo::bench::AtRunEnd(std::function<void()> release)
{
    Releases().push_back(std::move(release));
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    ErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::vector<std::function<void()>>& releases = Releases();
    while (!releases.empty()) {
        const std::function<void()> release = std::move(releases.back());
        releases.pop_back();
        release();
    }
    for (const std::string& failed : reporter.Failed())
        std::cerr << "failed: " << failed << '\n';
    // A window closed because nobody answered it leaves a figure that is not the step's.
    const std::vector<std::string> leftOpen = CZM_DialogDriver::TakeWindowsLeftOpen();
    for (const std::string& window : leftOpen)
        std::cerr << "failed: " << window << '\n';
    return reporter.Failed().empty() && leftOpen.empty() ? 0 : 1;
}
