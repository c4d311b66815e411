// How a reader of many objects' visibility learns that none changed since it read them.
#pragma once

#include <cstdint>

/// Changes whenever an object anywhere is shown or hidden, on whichever thread edits its tree:
/// what was read of many objects' visibility still holds while it is the same.
std::uint64_t ObjectVisibilityRevision();
