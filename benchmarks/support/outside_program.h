// The outside programs that imports are measured against (Ghostscript, pdftoppm, ImageMagick,
// potrace), run once per benchmark iteration on the same file the import reads, so that both
// figures come from one run at one load. "peak_MB" is the largest resident size of the program's
// runs; the imports report theirs under the same name (ImportPeak below).
#pragma once

#include "support/peak_memory.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace marlo::bench {

/// Runs the program (no shell; its output thrown away) once per iteration and times it as a
/// whole, under /usr/bin/time for its peak: the rusage of a child forked from the benchmark would
/// carry the benchmark's own resident size across the exec. False, the run stopped with a
/// message, when it is missing or fails.
inline bool TimeOutsideProgram(benchmark::State& state, const std::vector<std::string>& argv)
{
    const std::string peakFile = "/tmp/marlo-bench-peak-" + std::to_string(getpid());
    std::vector<std::string> timed = {"/usr/bin/time", "-f", "%M", "-o", peakFile};
    timed.insert(timed.end(), argv.begin(), argv.end());
    long peakKilobytes = 0;
    for (auto _ : state) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
            std::vector<char*> args;
            for (const std::string& arg : timed)
                args.push_back(const_cast<char*>(arg.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError((argv.front() + " is missing or failed").c_str());
            return false;
        }
        state.PauseTiming();
        long kilobytes = 0;
        std::ifstream(peakFile) >> kilobytes;
        peakKilobytes = std::max(peakKilobytes, kilobytes);
        state.ResumeTiming();
    }
    std::remove(peakFile.c_str());
    state.counters["peak_MB"] = static_cast<double>(peakKilobytes) / 1024.0;
    return true;
}

/// The largest peak of an import's iterations, over what the process held before each, in the
/// unit of the outside programs' figure.
class ImportPeak {
public:
    /// Call at the start of an iteration; Stop at its end.
    void Start() { memory_.emplace(); }
    void Stop() { peakKilobytes_ = std::max(peakKilobytes_, memory_->PeakKilobytes()); }
    void Report(benchmark::State& state) const { state.counters["peak_MB"] = peakKilobytes_ / 1024.0; }

private:
    std::optional<PeakMemory> memory_;
    double peakKilobytes_ = 0.0;
};

}  // namespace marlo::bench
