// CZM_PsOutlineSettler: settles the outlines of finished shapes on a few threads while the program
// that paints them still runs. An outline filled by the nonzero rule that the odd-even rule would
// fill otherwise is traced again, its boundary kept for the caller to put in its place; every
// other outline has its boxes set. Each step reads or writes one outline alone, and the caller
// hands an outline over only once nothing will change it, so a drawing's outlines are settled
// beside the interpreter instead of after it.
#pragma once

#include "geometry/polygon/engine_path.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CZM_TalvoPathList;
class CZM_WorkLimit;

class CZM_PsOutlineSettler {
public:
    /// What is left to do to an outline once it is settled.
    enum class Step : std::uint8_t {
        None,  // its boxes are set
        Place,  // a nonzero fill that the odd-even rule fills otherwise: its traced boundary takes its place
        Box,  // the limit came first: its boxes alone, the outline as drawn
    };
    struct Settled {
        Step step = Step::None;
        std::vector<EnginePathCommand> boundary;  // for Place
    };

    /// The caller keeps `limit` alive while the settler lives. Once the limit is reached, the
    /// outlines not yet settled stay as drawn, to be boxed.
    explicit CZM_PsOutlineSettler(const CZM_WorkLimit& limit);
    /// Stops the threads, leaving what they had not settled.
    ~CZM_PsOutlineSettler();
    CZM_PsOutlineSettler(const CZM_PsOutlineSettler&) = delete;
    CZM_PsOutlineSettler& operator=(const CZM_PsOutlineSettler&) = delete;

    /// Takes the next outline, in painting order, filled by the nonzero rule or not. Nothing but
    /// the settler touches it from now until Finish returns.
    void Add(CZM_TalvoPathList& outline, bool nonzero);
    /// Settles what is left, on this thread too, and gives what is left to do to each outline, in
    /// the order they were added. Throws what a thread threw (no memory for a tracing).
    std::vector<Settled> Finish();

private:
    struct Entry {
        CZM_TalvoPathList* outline;
        bool nonzero;
        Settled settled;
    };
    using Block = std::vector<Entry>;

    /// Hands the block being filled to the threads, starting another thread when the outlines
    /// handed over call for one.
    void HandOver();
    /// Settles the blocks handed over until none is left and no more will come, or until stopped.
    void Work();
    void SettleBlock(Block& block) const;

    const CZM_WorkLimit& limit_;
    std::unique_ptr<Block> filling_;  // the outlines added since the last block was handed over
    std::size_t added_ = 0;
    std::mutex mutex_;  // guards what follows
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Block>> blocks_;  // handed over, in the order added
    std::size_t next_ = 0;  // the first block no thread has taken
    bool closing_ = false;  // no more blocks will come
    bool stopping_ = false;  // the blocks not yet taken stay unsettled
    std::exception_ptr failure_;
    std::vector<std::jthread> helpers_;  // last: joined before the rest goes
};
