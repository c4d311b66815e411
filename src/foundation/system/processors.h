// How many processors the program may run on, for work that would start threads beside the
// calling one.
#pragma once

namespace marlo {

/// The processors the calling thread may run on (its affinity, which a launcher or a container may
/// narrow to fewer than the machine has), at least 1. With one, a thread started beside the caller
/// only takes turns with it.
unsigned UsableProcessors();

}  // namespace marlo
