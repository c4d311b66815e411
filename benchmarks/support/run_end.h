// Work that benchmarks keep from one benchmark to the next, such as a main window over a page of
// 100,000 objects, which takes seconds to build. It must go before the program's own statics
// (registries, caches) that it still uses as it ends: a static of the benchmark's would end after
// them, so the benchmarks' main lets such work go after the last benchmark instead.
#pragma once

#include <functional>

namespace marlo::bench {

/// Has `release` called once the last benchmark has run, before the program's statics end;
/// releases run in the reverse order of the calls.
void AtRunEnd(std::function<void()> release);

}  // namespace marlo::bench
