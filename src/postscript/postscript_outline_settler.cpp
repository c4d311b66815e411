#include "postscript/postscript_outline_settler.h"

#include "exchange/dash_style.h"
#include "exchange/svg/svg_fill_rule.h"
#include "exchange/svg/svg_fill_rule_decision.h"
#include "foundation/progress/work_limit.h"
#include "geometry/paths/node_pool.h"
#include "geometry/paths/path_list.h"
#include "geometry/paths/path_node_run.h"
#include "geometry/polygon/engine_path.h"
#include "geometry/polygon/engine_path_conversion.h"
#include "objects/object_shape.h"
#include "objects/shape_supply.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace {

/// The outlines go to the threads in blocks of this many, each thread taking the next block
/// left: a few outlines that must be traced can take longer than all the others.
constexpr std::size_t kBlock = 64;
/// The node pool is asked for chunks once every so many blocks handed over, for twice as many
/// blocks like the latest: each ask wakes a thread, and the blocks in between find their chunks
/// made already.
constexpr std::size_t kBlocksPerReserve = 4;
/// The points a block's fresh storage makes room for at most, before its first outline.
constexpr std::size_t kMostPointsReserved = 4096;
/// A thread more for every so many outlines, up to kMostThreads in all, this one included.
constexpr std::size_t kOutlinesPerThread = 2'000;
constexpr std::size_t kMostThreads = 4;
/// A thread waiting for outlines is woken once this many blocks wait for it, not at every block:
/// each wake costs the kernel about as much as settling a few outlines, and the program runs
/// ahead of the threads in any case. Finish wakes them all for the last few.
constexpr std::size_t kBlocksPerWake = 8;
/// Blocks handed over and not yet taken, at most: beyond them the caller settles the oldest itself
/// and starts every thread there may be. Its share is what it would otherwise settle in Finish,
/// while the program's drawn points wait for no more than these blocks.
constexpr std::size_t kMostUntaken = 2 * kBlocksPerWake;
/// The storage of drawn outlines kept for the blocks to come, at most: a block for each thread,
/// those waiting to wake one and one being filled.
constexpr std::size_t kMostSpares = kMostThreads + kBlocksPerWake + 1;

/// Asked once: the system reads it afresh at every call.
std::size_t MostThreads()
{
    static const std::size_t most
        = std::min<std::size_t>(kMostThreads, std::max(1u, std::thread::hardware_concurrency()));
    return most;
}

}  // namespace

void CZM_PsDrawnOutline::BuildInto(CZM_TalvoPathList& paths)
{
    std::size_t run = 0;
    std::size_t point = 0;
    CZM_PathNodeRun nodes;
    nodes.Take(points.size());
    BuildRuns(run, point, runs.size(), paths, nodes);
    Clear();
}

void CZM_PsDrawnOutline::BuildRuns(std::size_t& run, std::size_t& point, std::size_t count,
                                   CZM_TalvoPathList& paths, CZM_PathNodeRun& nodes, Boxes boxes) const
{
    for (const std::size_t end = run + count; run < end; ++run) {
        const std::uint32_t size = runs[run].count;
        const CZM_PostscriptVM_PathPoint* p = points.data() + point;
        point += size;
        paths.MoveToNode(nodes.Make(p[0].x, p[0].y), CZM_PathEnd::CloseIfEndsMeet)->ReserveNodes(size);
        for (std::size_t i = 1; i < size; ++i) {
            if (!p[i].control) {
                paths.LineToNode(nodes.Make(p[i].x, p[i].y));
                continue;
            }
            if (i + 2 >= size)
                break;  // a curve cut short
            auto control1 = nodes.Make(p[i].x, p[i].y, CZM_NodeType::Control);
            auto control2 = nodes.Make(p[i + 1].x, p[i + 1].y, CZM_NodeType::Control);
            auto last = nodes.Make(p[i + 2].x, p[i + 2].y);
            if (boxes == Boxes::AsBuilt)
                paths.CurveToNodes(std::move(control1), std::move(control2), std::move(last));
            else
                paths.CurveToNodesLeavingBoxes(std::move(control1), std::move(control2), std::move(last));
            i += 2;
        }
        paths.EndPath(runs[run].close ? CZM_PathEnd::Close : CZM_PathEnd::CloseIfEndsMeet);
    }
}

CZM_PsOutlineSettler::CZM_PsOutlineSettler(const CZM_WorkLimit& limit, CZM_ShapeSupply* supply)
    : limit_(limit)
    , supply_(supply)
{ }

CZM_PsOutlineSettler::~CZM_PsOutlineSettler()
{
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    helpers_.clear();  // joined
}

void CZM_PsOutlineSettler::Add(CZM_TalvoObjectShape& shape, bool nonzero, const CZM_PsDrawnOutline& drawn)
{
    if (!filling_) {
        filling_ = std::make_unique<Block>();
        filling_->entries.reserve(kBlock);
        const std::lock_guard lock(mutex_);
        if (!spareDrawn_.empty()) {
            filling_->drawn = std::move(spareDrawn_.back());
            spareDrawn_.pop_back();
        }
    }
    CZM_PsDrawnOutline& into = filling_->drawn;
    if (into.points.capacity() == 0) {
        // Fresh storage, when the threads have none to give back yet: room for a block of outlines
        // like this one, so that it is not copied again and again as it fills.
        // A long first outline asks for no more than a block of short ones would.
        into.points.reserve(std::min(kBlock * drawn.points.size(), kMostPointsReserved));
        into.runs.reserve(std::min(kBlock * drawn.runs.size(), kMostPointsReserved));
    }
    into.points.insert(into.points.end(), drawn.points.begin(), drawn.points.end());
    into.runs.insert(into.runs.end(), drawn.runs.begin(), drawn.runs.end());
    filling_->entries.push_back({&shape, static_cast<std::uint32_t>(drawn.runs.size()), nonzero});
    ++added_;
    if (filling_->entries.size() == kBlock)
        HandOver();
}

void CZM_PsOutlineSettler::HandOver()
{
    // The nodes the threads will make for the next blocks come from chunks of one heap: this
    // thread's, or the shape supply's, whose thread takes them from the system off this one.
    if (handedOver_++ % kBlocksPerReserve == 0) {
        const std::size_t slots = filling_->drawn.points.size() * 2 * kBlocksPerReserve;
        if (supply_ == nullptr || !supply_->ReserveNodes(slots))
            CZM_NodePool::Reserve(slots);
    }
    std::size_t wanted = std::clamp<std::size_t>(added_ / kOutlinesPerThread, 1, MostThreads());
    bool wake = false;
    Block* own = nullptr;
    {
        const std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(filling_));
        const std::size_t untaken = blocks_.size() - next_;
        wake = waiting_ > 0 && untaken >= kBlocksPerWake;
        // Outlines that the threads there are cannot keep up with call for every thread, however
        // few were added yet.
        if (untaken > kMostUntaken && !stopping_) {
            own = blocks_[next_++].get();
            wanted = MostThreads();
        }
    }
    if (wake)
        ready_.notify_one();
    try {
        while (helpers_.size() + 1 < wanted)
            helpers_.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
        // No more threads to be had: those there are, and Finish, settle the rest.
    }
    if (own != nullptr)
        (void)Settle(*own);
}

void CZM_PsOutlineSettler::Work()
{
    for (;;) {
        Block* block = nullptr;
        {
            std::unique_lock lock(mutex_);
            if (!stopping_ && !closing_ && next_ == blocks_.size()) {
                ++waiting_;
                ready_.wait(lock, [this] { return stopping_ || closing_ || next_ < blocks_.size(); });
                --waiting_;
            }
            if (stopping_ || next_ == blocks_.size())
                return;
            block = blocks_[next_++].get();
        }
        if (!Settle(*block))
            return;
    }
}

bool CZM_PsOutlineSettler::Settle(Block& block)
{
    try {
        SettleBlock(block);
        // The storage goes to the next block, unless enough is kept: then back to the system.
        CZM_PsDrawnOutline spent = std::move(block.drawn);
        spent.Clear();
        const std::lock_guard lock(mutex_);
        if (spareDrawn_.size() < kMostSpares)
            spareDrawn_.push_back(std::move(spent));
        return true;
    } catch (...) {
        // What one thread throws stops the others and is thrown by Finish.
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
            if (!failure_)
                failure_ = std::current_exception();
        }
        ready_.notify_all();
        return false;
    }
}

void CZM_PsOutlineSettler::SettleBlock(Block& block) const
{
    const bool reached = limit_.Reached();
    std::size_t run = 0;
    std::size_t point = 0;
    // The slots of the whole block's nodes are taken at once: the threads building outlines side
    // by side wait for the pool once a block, not once an outline.
    CZM_PathNodeRun nodes;
    nodes.Take(block.drawn.points.size());
    for (Entry& entry : block.entries) {
        CZM_TalvoPathList& outline = entry.shape->GetPathList();
        // Every outline settled here has its boxes recomputed, here or by TakeShapes.
        block.drawn.BuildRuns(run, point, entry.runs, outline, nodes, CZM_PsDrawnOutline::Boxes::Later);
        if (reached) {
            entry.step = Step::Box;
            continue;
        }
        if (entry.nonzero && !svg::RulesAgree(outline)) {
            // The boundary takes the drawn outline's place at once: kept until Finish, every traced
            // shape would hold both.
            std::vector<EnginePathCommand> boundary;
            if (svg::TraceNonzeroFill(outline, boundary, limit_) == svg::CZM_NonzeroTrace::Traced) {
                outline.Clear();
                (void)AppendEngineCommandsToPathList(boundary, outline);
            }
        }
        (void)RunDashesOverShortCurves(*entry.shape);  // cut as the page dashes it
        outline.RecomputeBounds();
        outline.ClassifyContainment();
        entry.shape->SetBoundsFromPathList(outline);
    }
}

std::vector<CZM_PsOutlineSettler::Step> CZM_PsOutlineSettler::Finish()
{
    {
        const std::lock_guard lock(mutex_);
        if (filling_)
            blocks_.push_back(std::move(filling_));
        closing_ = true;
    }
    ready_.notify_all();
    Work();
    helpers_.clear();  // joined
    if (failure_)
        std::rethrow_exception(failure_);
    std::vector<Step> steps;
    steps.reserve(added_);
    for (const auto& block : blocks_) {
        for (const Entry& entry : block->entries)
            steps.push_back(entry.step);
    }
    return steps;
}
