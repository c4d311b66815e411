#include "projectfile/undo/undo_items_writer.h"

#include "foundation/system/in_parts.h"
#include "foundation/xml/xml_writer.h"
#include "foundation/xml/xml_writer_string.h"
#include "projectfile/drelm_v4.h"
#include "projectfile/undo/undo_files.h"
#include "projectfile/undo/undo_item.h"

#include <algorithm>
#include <cstddef>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace {

/// Objects a range takes: writing one is a few microseconds of text, so a range is a millisecond
/// or more, far more than handing it to a thread costs.
constexpr std::size_t kObjectsPerRange = 512;
/// Ranges made before their text goes to the file: what is held in memory at once (this batch and
/// the one going to the file) stays some megabytes, however long the run.
constexpr std::size_t kRangesAtOnce = 8;
/// Fewer objects than this are written in turn: a step of a thousand is some milliseconds, about
/// what starting the threads costs on a busy machine.
constexpr std::size_t kFewestInRanges = 4 * kObjectsPerRange;
/// An item of more objects than a batch takes is written straight to the file, in turn: in a range
/// its text would be held whole, and grown by doubling: 126 MB, beside the 63 MB it grew out of,
/// for the group an import of 100,000 squares is placed in.
constexpr std::size_t kMostWrittenApart = kRangesAtOnce * kObjectsPerRange;

/// How a range's text is written: reals as the item file writes them.
CZM_XmlWriterOptions RangeOptions()
{
    CZM_XmlWriterOptions options;
    options.roundTripReals = true;
    return options;
}

/// Items [begin, end) of the newest-first list, each range's first index.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::vector<std::size_t> starts;
    std::size_t objects = 0;
};

/// The texts of kRangesAtOnce ranges and the codecs that wrote them.
struct Batch {
    std::vector<std::string> texts;
    std::vector<std::unique_ptr<CZM_TalvoDrelmV4>> codecs;
};

/// Puts the batch's texts into the file in order, on a thread of its own while the next batch is
/// made (where no thread is to be had, when it is waited for): the file takes some hundreds of
/// megabytes of a long run, much of the time the run's text takes to make.
std::future<void> PutInFile(std::shared_ptr<Batch> batch, CZM_XmlWriter& writer)
{
    const auto put = [batch = std::move(batch), &writer] {
        for (std::string& text : batch->texts) {
            writer.WriteText(text);
            std::string().swap(text);
        }
    };
    try {
        return std::async(std::launch::async, put);
    } catch (const std::system_error&) {
        return std::async(std::launch::deferred, put);
    }
}

/// Writes the run's ranges on a few threads, kRangesAtOnce of them at a time, and their texts in
/// order. Only the thread PutInFile starts writes to the file while a batch is made.
void WriteInRanges(std::span<CZM_UndoActionItem_Talvo* const> order, const Run& run, CZM_XmlWriter& writer,
                   CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document)
{
    const std::size_t ranges = run.starts.size();
    const std::size_t threads = PartsFor(run.objects, kObjectsPerRange, kMostObjectParts);
    std::future<void> putting;
    for (std::size_t first = 0; first < ranges; first += kRangesAtOnce) {
        const std::size_t count = std::min(kRangesAtOnce, ranges - first);
        auto batch = std::make_shared<Batch>();
        batch->texts.resize(count);
        batch->codecs.resize(count);
        for (std::unique_ptr<CZM_TalvoDrelmV4>& each : batch->codecs) {
            each = std::make_unique<CZM_TalvoDrelmV4>(-1);
            undo_files::PrepareCodec(*each, document);
        }
        InTakenParts(count, count, threads, [&](std::size_t, std::size_t begin, std::size_t) {
            const std::size_t range = first + begin;
            const std::size_t from = run.starts[range];
            const std::size_t to = range + 1 < ranges ? run.starts[range + 1] : run.end;
            CZM_XmlStringWriter rangeWriter(batch->texts[begin], RangeOptions());
            for (std::size_t i = from; i < to; ++i)
                order[i]->WriteXml(rangeWriter, *batch->codecs[begin]);
        });
        for (const std::unique_ptr<CZM_TalvoDrelmV4>& each : batch->codecs)
            codec.TakeWriteOutcome(*each);
        if (putting.valid())
            putting.get();
        putting = PutInFile(std::move(batch), writer);
    }
    if (putting.valid())
        putting.get();
}

}  // namespace

namespace undo_items {

void WriteNewestFirst(std::span<const std::unique_ptr<CZM_UndoActionItem_Talvo>> items, CZM_XmlWriter& writer,
                      CZM_TalvoDrelmV4& codec, CZM_TalvoDocument& document)
{
    std::vector<CZM_UndoActionItem_Talvo*> order;
    order.reserve(items.size());
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        order.push_back(it->get());
    std::vector<std::size_t> apart(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const std::size_t objects = order[i]->WritesApart();
        apart[i] = objects <= kMostWrittenApart ? objects : 0;
    }
    std::size_t i = 0;
    while (i < order.size()) {
        if (apart[i] == 0) {
            order[i]->WriteXml(writer, codec);
            ++i;
            continue;
        }
        // The run of items written apart from here, cut where a range has its objects.
        Run run {i, i, {}, 0};
        std::size_t inRange = 0;
        for (; run.end < order.size() && apart[run.end] != 0; ++run.end) {
            if (inRange == 0)
                run.starts.push_back(run.end);
            inRange += apart[run.end];
            run.objects += apart[run.end];
            if (inRange >= kObjectsPerRange)
                inRange = 0;
        }
        if (run.objects >= kFewestInRanges) {
            WriteInRanges(order, run, writer, codec, document);
        } else {
            for (std::size_t k = run.begin; k < run.end; ++k)
                order[k]->WriteXml(writer, codec);
        }
        i = run.end;
    }
}

}  // namespace undo_items
