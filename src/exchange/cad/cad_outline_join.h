// Joining the open outlines of a CAD drawing whose ends meet, before they become shapes. Drawings
// are often made of separate lines and arcs that touch; joined, they cut as one path. The ends are
// found through an index of end points on a grid of the meeting tolerance, and a growing outline
// takes nodes at either end in constant time, so the join is linear in the outlines even when
// thousands of ends lie on one point.
#pragma once

#include "exchange/cad/cad_outline.h"

#include <cstddef>
#include <vector>

class CZM_WorkLimit;

/// Each open outline of two or more nodes, in file order, takes up the other open outlines whose
/// ends meet its own (within `tolerance` in x and in y, in the outlines' units), its ends moving
/// as it grows, until its own ends meet (it is then closed) or nothing more meets. Partners are
/// sought first by their first node meeting the outline's last, then by their last meeting its
/// first, their last its last, and their first its first. A partner joins by the pair of ends
/// that lie nearest (a line shorter than the tolerance meets with both): its first node at the
/// outline's last is appended, its last at the first put in front, its last at the last appended
/// reversed, and its first at the first put in front reversed; the partner's node at the joint
/// gives way to the outline's. The outlines taken up are removed; the order of the others stays.
/// False, with the outlines partly joined, when the work limit (if any) stopped it.
[[nodiscard]] bool JoinOutlineEnds(std::vector<CZM_CadOutline>& outlines, double tolerance,
                                   const CZM_WorkLimit* limit = nullptr);

/// Outlines joined between two looks at the work limit.
inline constexpr std::size_t kJoinsPerLimitCheck = 4096;
