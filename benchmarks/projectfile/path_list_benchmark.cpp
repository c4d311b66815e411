// Storing and reading the outlines of many objects, ten nodes each (a line and three curves), to
// a file and back: the outlines are the bulk of a large project, and the time should grow with
// the number of nodes, not faster.
#include "foundation/xml/xml_node.h"
#include "foundation/xml/xml_reader.h"
#include "foundation/xml/xml_writer.h"
#include "geometry/paths/path_list.h"
#include "projectfile/drelm_v4.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Lays generated outlines out in rows of 100, writes them through one codec and one XML writer,
// and rebuilds them from the children of the file's root node. Both benchmarks share the generator
// and the writer. Saving times only the writing, since its outlines are built beforehand; opening
// writes its file once, then times loading, parsing and rebuilding.
std::vector<std::unique_ptr<CZM_TalvoPathList>> MakeOutlines(int count)
{
    std::vector<std::unique_ptr<CZM_TalvoPathList>> outlines;
    outlines.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto paths = std::make_unique<CZM_TalvoPathList>();
        // Index 250 is column 50 of row 2, so its outline starts at x = 685 and y = 22.6.
        const double x = 13.7 * (i % 100);
        const double y = 11.3 * (i / 100);
        paths->MoveTo(x, y, CZM_PathEnd::AsIs);
        paths->LineTo(x + 10.25, y);
        paths->CurveTo(x + 12.5, y + 1.1, x + 12.5, y + 4.4, x + 10.25, y + 6.6);
        paths->CurveTo(x + 8.1, y + 7.7, x + 2.2, y + 7.7, x + 0.3, y + 6.6);
        // The last curve ends on the starting point, so closing the path has no gap to bridge.
        paths->CurveTo(x - 1.2, y + 4.4, x - 1.2, y + 1.1, x, y);
        paths->EndPath(CZM_PathEnd::Close);
        outlines.push_back(std::move(paths));
    }
    return outlines;
}

// False when the file cannot be opened or when closing it fails.
bool WriteOutlines(CZM_TalvoDrelmV4& codec, const std::vector<std::unique_ptr<CZM_TalvoPathList>>& outlines,
                   const std::filesystem::path& path)
{
    CZM_XmlWriter writer;
    if (!writer.Open(path, CZM_XmlWriterOptions {}, true))
        return false;
    for (const auto& paths : outlines)
        codec.WritePathList(*paths, ZM_EmSize {}, writer);
    return writer.Close();
}

void BM_SaveOutlines(benchmark::State& state)
{
    const auto outlines = MakeOutlines(static_cast<int>(state.range(0)));
    marlo::test::TempDir dir;
    CZM_TalvoDrelmV4 codec;
    // Every pass writes the same file name, so the directory holds one file however many passes
    // run.
    for (auto _ : state) {
        if (!WriteOutlines(codec, outlines, dir / "outlines.drelm4"))
            state.SkipWithError("write failed");
    }
    state.counters["nodes"] = static_cast<double>(state.range(0) * 10);
}

void BM_OpenOutlines(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    marlo::test::TempDir dir;
    CZM_TalvoDrelmV4 codec;
    // The outlines are a temporary, freed before the timed loop starts.
    if (!WriteOutlines(codec, MakeOutlines(count), dir / "outlines.drelm4")) {
        state.SkipWithError("write failed");
        return;
    }
    // The reader, nodes and outlines live inside the loop body, so freeing them is part of the
    // time.
    for (auto _ : state) {
        CZM_XmlReader reader;
        CZM_XmlNode root;
        CZM_XmlNodeList lists;
        if (!reader.LoadFile(dir / "outlines.drelm4") || !reader.GetRoot(root) || !root.GetChildren(lists)) {
            state.SkipWithError("read failed");
            return;
        }
        std::vector<std::unique_ptr<CZM_TalvoPathList>> outlines;
        outlines.reserve(count);
        for (int i = 0; i < lists.GetCount(); ++i) {
            CZM_XmlNode list;
            ZM_EmSize em;
            // Added before the node is fetched, so a failed fetch leaves an empty list in its
            // place.
            outlines.push_back(std::make_unique<CZM_TalvoPathList>());
            if (lists.GetItem(i, list))
                (void)codec.ReadPathList(*outlines.back(), em, list);
        }
        benchmark::DoNotOptimize(outlines.data());
    }
    state.counters["nodes"] = static_cast<double>(count * 10);
}

// With linear growth, 10000 outlines take about ten times as long as 1000.
BENCHMARK(BM_SaveOutlines)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenOutlines)->Arg(1000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
