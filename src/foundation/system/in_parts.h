// Work over many items split into ranges on a few threads, for passes bound by memory rather than
// arithmetic: moving or measuring the objects of a large page, one block of each at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

/// The fewest objects of a page a range of a walk over them takes: below these another thread
/// costs more than the range saves. Each object is a few blocks of its own, so what a walk reads
/// of each sets the size.
/// A walk that moves each object: its matrix, outline and boxes read and written.
inline constexpr std::size_t kObjectsPerMovingPart = 2048;
/// A walk that asks each object for its style's settings (colours, stroke, decorations). A page
/// of 10,000 is read on the calling thread: on a busy machine, starting and joining a second
/// thread cost more than the half of the walk it would take over.
inline constexpr std::size_t kObjectsPerStylePart = 8192;
/// A walk that reads a field or two of each object (an id, a box, a flag): a cache miss each.
inline constexpr std::size_t kObjectsPerReadingPart = 8192;
/// Memory, not arithmetic, bounds these walks: more ranges than this gain nothing.
inline constexpr std::size_t kMostObjectParts = 4;
/// A walk that moves each object maps each of its nodes as well: arithmetic enough that twice as
/// many ranges still gain.
inline constexpr std::size_t kMostMovingParts = 8;

/// How many ranges `count` items take: one for each `perPart` items, at least one and at most
/// `most` or the machine's cores.
inline std::size_t PartsFor(std::size_t count, std::size_t perPart, std::size_t most)
{
    // Asked once: the count is read from the system's list of processors on every call.
    static const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(count / perPart, 1, std::min(cores, most));
}

/// How many ranges InTakenParts splits `count` items into, on PartsFor(count, perPart, most)
/// threads: one for each `perPart` items, so that a thread that is free takes more of them.
inline std::size_t TakenPartsFor(std::size_t count, std::size_t perPart, std::size_t most)
{
    return PartsFor(count, perPart, most) > 1 ? std::max<std::size_t>(1, count / perPart) : 1;
}

namespace in_parts_detail {

/// Runs range k of the walk whose task `task` points to.
using RunRange = void (*)(const void* task, std::size_t k);

/// Takes the `parts` ranges on this thread and on up to `others` threads kept asleep between
/// walks, woken for this one (or started when none is free), each thread taking the next range
/// none has taken; returns when every range has returned. A kept thread hands on to a fresh one
/// after a few milliseconds of ranges, so at most `others` run at once.
void TakeRanges(std::size_t parts, std::size_t others, RunRange run, const void* task);

}  // namespace in_parts_detail

/// Calls task(part, begin, end) over [0, count) split into `parts` ranges in order, on up to
/// `threads` threads, the calling one among them, each taking the next range that no thread has
/// taken yet; returns when every range has returned. The calling thread starts on the ranges at
/// once, so a thread that waits long for a core leaves the ranges it would have had to the others,
/// and the call waits only for ranges already under way, never for a thread that has not started:
/// one that starts late finds none left. A range that throws on the calling thread ends the walk
/// once the ranges under way elsewhere have returned.
template <typename Task>
void InTakenParts(std::size_t count, std::size_t parts, std::size_t threads, const Task& task)
{
    parts = std::max<std::size_t>(parts, 1);
    const std::size_t share = (count + parts - 1) / parts;
    const auto run
        = [&](std::size_t k) { task(k, std::min(count, k * share), std::min(count, (k + 1) * share)); };
    if (parts == 1 || threads <= 1) {
        for (std::size_t k = 0; k < parts; ++k)
            run(k);
        return;
    }
    using Run = decltype(run);
    in_parts_detail::TakeRanges(
        parts, std::min(threads, parts) - 1,
        [](const void* each, std::size_t k) { (*static_cast<const Run*>(each))(k); }, &run);
}

/// Calls task(part) once for each part of [0, parts), as InTakenParts takes its ranges, with a
/// thread beside this one offered for each part: for work this thread does beside them first
/// (CZM_WorkBesideWalk), which the caller finishes where no thread took the offer.
template <typename Task> void InPartsBeside(std::size_t parts, const Task& task)
{
    if (parts == 0)
        return;
    const auto run = [&](std::size_t k) { task(k); };
    using Run = decltype(run);
    in_parts_detail::TakeRanges(
        parts, parts, [](const void* each, std::size_t k) { (*static_cast<const Run*>(each))(k); }, &run);
}

/// Calls task(part, begin, end) over [0, count) split into `parts` ranges in order, a thread for
/// each range at most, as InTakenParts takes them.
template <typename Task> void InParts(std::size_t count, std::size_t parts, const Task& task)
{
    InTakenParts(count, parts, parts, task);
}

/// Whether holds(i) is true for every i in [0, count), asked over `parts` ranges as InParts splits
/// them; each range stops at its first false. holds is called at most once for each i.
template <typename Holds> bool AllInParts(std::size_t count, std::size_t parts, const Holds& holds)
{
    std::vector<std::uint8_t> held(std::max<std::size_t>(parts, 1), 1);
    InParts(count, parts, [&](std::size_t part, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            if (!holds(i)) {
                held[part] = 0;
                return;
            }
        }
    });
    return std::find(held.begin(), held.end(), 0) == held.end();
}

/// Appends to `out`, in the order of i, what collect(i, list) appends to a list for each i in
/// [0, count): in ranges on threads as InTakenParts takes them (one for each `perPart` items, at
/// most `most` threads), each range into a list of its own joined after; straight into `out` where
/// one range takes them all.
template <typename T, typename Collect>
void CollectInTakenParts(std::size_t count, std::size_t perPart, std::size_t most, std::vector<T>& out,
                         const Collect& collect)
{
    const std::size_t parts = TakenPartsFor(count, perPart, most);
    if (parts == 1) {
        for (std::size_t i = 0; i < count; ++i)
            collect(i, out);
        return;
    }
    std::vector<std::vector<T>> ranges(parts);
    InTakenParts(count, parts, PartsFor(count, perPart, most),
                 [&](std::size_t part, std::size_t begin, std::size_t end) {
                     for (std::size_t i = begin; i < end; ++i)
                         collect(i, ranges[part]);
                 });
    std::size_t total = out.size();
    for (const std::vector<T>& range : ranges)
        total += range.size();
    out.reserve(total);
    for (const std::vector<T>& range : ranges)
        out.insert(out.end(), range.begin(), range.end());
}
