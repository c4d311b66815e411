// The threads a move of many plain shapes in one batch takes, asked for ahead of it.
#pragma once

#include <cstddef>
#include <span>

class CZM_TalvoObject;

/// How many threads a batch move of `count` objects takes beside the calling one: none for a
/// batch the calling thread moves alone.
std::size_t BatchThreadsBesideCaller(std::size_t count);

/// How many threads the move of the listed objects takes beside the calling one where each group
/// among them of many plain shapes maps its members on threads of its own, one group after
/// another: as many as the longest group's members take.
std::size_t GroupMoveThreadsBesideCaller(std::span<CZM_TalvoObject* const> objects);
