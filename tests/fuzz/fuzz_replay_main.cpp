// Replays fuzz inputs through the readers in an ordinary build: `fuzz_replay TARGET FOLDER...`
// feeds every file of the folders (the target's corpus and its findings) to the target's entry
// point, each under a time limit, so an input that once crashed or hung a reader fails the test
// run. A watchdog ends the program when one input takes longer than the limit.
#include "fuzz_replay_targets.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

/// What one input may take; a reader that needs longer hangs as far as a user can tell.
constexpr std::chrono::seconds kPerInput {10};

/// Ends the process when the input it watches runs past its time.
class Watchdog {
public:
    Watchdog()
        : thread_([this] { Watch(); })
    { }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    void Start(std::string name)
    {
        std::lock_guard lock(mutex_);
        name_ = std::move(name);
        deadline_ = std::chrono::steady_clock::now() + kPerInput;
        running_ = true;
        wake_.notify_all();
    }
    void Stop()
    {
        std::lock_guard lock(mutex_);
        running_ = false;
    }

private:
    void Watch()
    {
        std::unique_lock lock(mutex_);
        while (!done_) {
            if (!running_) {
                wake_.wait(lock);
                continue;
            }
            if (wake_.wait_until(lock, deadline_) == std::cv_status::timeout && running_
                && std::chrono::steady_clock::now() >= deadline_) {
                std::fprintf(stderr, "fuzz_replay: %s took longer than %lld s\n", name_.c_str(),
                             static_cast<long long>(kPerInput.count()));
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::string name_;
    std::chrono::steady_clock::time_point deadline_;
    bool running_ = false;
    bool done_ = false;
    std::thread thread_;
};

std::vector<std::filesystem::path> InputsOf(const std::vector<std::filesystem::path>& folders)
{
    std::vector<std::filesystem::path> inputs;
    for (const std::filesystem::path& folder : folders) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            if (entry.is_regular_file())
                inputs.push_back(entry.path());
        }
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay TARGET FOLDER...\n");
        return 2;
    }
    const std::string_view target = argv[1];
    const auto found = std::find_if(std::begin(kFuzzTargets), std::end(kFuzzTargets),
                                    [target](const FuzzTarget& t) { return t.name == target; });
    if (found == std::end(kFuzzTargets)) {
        std::fprintf(stderr, "fuzz_replay: no target %s\n", argv[1]);
        return 2;
    }
    const std::vector<std::filesystem::path> inputs = InputsOf({argv + 2, argv + argc});
    if (inputs.empty()) {
        std::fprintf(stderr, "fuzz_replay: no inputs for %s\n", argv[1]);
        return 1;
    }
    Watchdog watchdog;
    for (const std::filesystem::path& input : inputs) {
        std::ifstream in(input, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        watchdog.Start(input.string());
        (void)found->run(bytes.data(), bytes.size());
        watchdog.Stop();
    }
    std::printf("fuzz_replay: %s ran %zu inputs\n", argv[1], inputs.size());
    return 0;
}
