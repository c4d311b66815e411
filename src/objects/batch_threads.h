// The threads a move of many plain shapes in one batch takes, asked for ahead of it.
#pragma once

#include <cstddef>

/// How many threads a batch move of `count` objects takes beside the calling one: none for a
/// batch the calling thread moves alone.
std::size_t BatchThreadsBesideCaller(std::size_t count);
