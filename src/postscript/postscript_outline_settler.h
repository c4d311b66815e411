// CZM_PsOutlineSettler: builds and settles the outlines of finished shapes on a few threads while
// the program that paints them still runs. An outline is built into its shape's paths from the
// points the program drew; one filled by the nonzero rule that the odd-even rule would fill
// otherwise is traced again, its boundary put in its place; then its paths' containment is found
// and its shape's boxes set. Each step reads or writes one shape alone, and the caller hands a
// shape over only once nothing will change it, so a drawing's outlines are made beside the
// interpreter instead of on its thread. Where the threads fall behind (outlines that all need
// tracing), the caller settles the oldest outlines waiting itself, so that what it has drawn and
// not yet settled stays a few blocks, not the whole drawing.
#pragma once

#include "postscript/postscript_path.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CZM_PathNodeRun;
class CZM_ShapeSupply;
class CZM_TalvoObjectShape;
class CZM_TalvoPathList;
class CZM_WorkLimit;

/// Outlines as a program drew them, not yet built into a shape's paths: the points of each
/// subpath, already in internal units with y down, and how each subpath ends.
struct CZM_PsDrawnOutline {
    struct Run {
        std::uint32_t count;  // points of the subpath, its controls among them
        bool close;  // closed, or else closed only where its ends meet
    };
    std::vector<CZM_PostscriptVM_PathPoint> points;
    std::vector<Run> runs;

    /// Builds each subpath into `paths`, after the paths it holds, as drawn point by point: a
    /// curve cut short ends its subpath. Emptied afterwards, its storage kept.
    void BuildInto(CZM_TalvoPathList& paths);
    /// Whether the curves' boxes are found as the outline is built, or left to the RecomputeBounds
    /// that follows it.
    enum class Boxes : std::uint8_t { AsBuilt, Later };
    /// Builds `count` subpaths from the run `run` on, whose points start at `point`, and moves both
    /// past them, their nodes made in the slots `nodes` holds (enough for every point, or the rest
    /// made one by one).
    void BuildRuns(std::size_t& run, std::size_t& point, std::size_t count, CZM_TalvoPathList& paths,
                   CZM_PathNodeRun& nodes, Boxes boxes = Boxes::AsBuilt) const;
    void Clear()
    {
        points.clear();
        runs.clear();
    }
};

class CZM_PsOutlineSettler {
public:
    /// What is left to do to an outline once it is settled.
    enum class Step : std::uint8_t {
        None,  // its containment is found and its shape's boxes are set
        Box,  // the limit came first: its boxes alone, the outline as drawn
    };

    /// The caller keeps `limit` alive while the settler lives, and `supply` (when given) while it
    /// adds outlines: its thread then takes the chunks of the nodes to be made from the pool.
    /// Once the limit is reached, the outlines not yet settled stay as drawn, to be boxed.
    explicit CZM_PsOutlineSettler(const CZM_WorkLimit& limit, CZM_ShapeSupply* supply = nullptr);
    /// Stops the threads, leaving what they had not settled.
    ~CZM_PsOutlineSettler();
    CZM_PsOutlineSettler(const CZM_PsOutlineSettler&) = delete;
    CZM_PsOutlineSettler& operator=(const CZM_PsOutlineSettler&) = delete;

    /// Takes the next shape's outline, in painting order, filled by the nonzero rule or not, and
    /// what is still to be built into it. Nothing but the settler touches the shape from now until
    /// Finish returns.
    void Add(CZM_TalvoObjectShape& shape, bool nonzero, const CZM_PsDrawnOutline& drawn);
    /// Settles what is left, on this thread too, and gives what is left to do to each outline, in
    /// the order they were added. Throws what a thread threw (no memory for a tracing).
    std::vector<Step> Finish();

private:
    struct Entry {
        CZM_TalvoObjectShape* shape;
        std::uint32_t runs;  // of the block's drawn outlines, after the entries before
        bool nonzero;
        Step step = Step::None;
    };
    struct Block {
        std::vector<Entry> entries;
        CZM_PsDrawnOutline drawn;  // what is to be built into the entries, one after another
    };

    /// Hands the block being filled to the threads, starting another thread when the outlines
    /// handed over call for one, and settles the oldest block none has taken when too many wait.
    void HandOver();
    /// Settles the blocks handed over until none is left and no more will come, or until stopped.
    void Work();
    /// Settles the block and keeps its storage for the next; false, the other threads stopped
    /// and the failure kept for Finish, when it threw.
    bool Settle(Block& block);
    void SettleBlock(Block& block) const;

    const CZM_WorkLimit& limit_;
    CZM_ShapeSupply* supply_;
    std::unique_ptr<Block> filling_;  // the outlines added since the last block was handed over
    std::size_t added_ = 0;
    std::size_t handedOver_ = 0;  // blocks
    std::mutex mutex_;  // guards what follows
    std::condition_variable ready_;
    std::vector<std::unique_ptr<Block>> blocks_;  // handed over, in the order added
    std::size_t next_ = 0;  // the first block no thread has taken
    std::size_t waiting_ = 0;  // threads asleep until blocks come
    bool closing_ = false;  // no more blocks will come
    bool stopping_ = false;  // the blocks not yet taken stay unsettled
    std::exception_ptr failure_;
    /// The storage of drawn outlines that blocks built: the next blocks take it up again.
    std::vector<CZM_PsDrawnOutline> spareDrawn_;
    std::vector<std::jthread> helpers_;  // last: joined before the rest goes
};
