// Importing an EPS of n paths as drawing programs write them: a prolog of short procedure names,
// then closed curves, each filled and outlined (about 400 bytes a path). The import must grow
// linearly with n.
#include "postscript/object_importer_ps.h"
#include "postscript/postscript_vm.h"
#include "support/import_each_iteration.h"
#include "support/outside_program.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <string>

namespace {

std::string MakeFile(int paths)
{
    std::string file
        = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1000 1000\n%%EndComments\n%%BeginProlog\n"
          "50 dict begin\n/q { gsave } bind def\n/Q { grestore } bind def\n/m { moveto } bind def\n"
          "/l { lineto } bind def\n/c { curveto } bind def\n/h { closepath } bind def\n"
          "/f { fill } bind def\n/S { stroke } bind def\n/rg { setrgbcolor } bind def\n"
          "/w { setlinewidth } bind def\n%%EndProlog\n%%Page: 1 1\n1 w\n";
    for (int i = 0; i < paths; ++i) {
        const int x = i % 100 * 10;
        const int y = i / 100 % 100 * 10;
        file += std::to_string(i % 7 / 7.0).substr(0, 5) + " 0.2 0.5 rg\n";
        file += std::to_string(x) + " " + std::to_string(y) + " m\n";
        for (int k = 0; k < 6; ++k) {
            file += std::to_string(x + k) + ".25 " + std::to_string(y + 1) + ".5 " + std::to_string(x + k + 1)
                + ".75 " + std::to_string(y + 1) + ".5 " + std::to_string(x + k + 2) + ".125 "
                + std::to_string(y) + " c\n";
        }
        file += std::to_string(x) + " " + std::to_string(y + 3) + " l h\nq f Q 0 0 0 rg S\n";
    }
    return file + "showpage\n%%Trailer\nend\n%%EOF\n";
}

/// The CPU time of the whole process so far, every thread's, user and system, in ms.
double ProcessCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

/// "process_cpu_ms" is the CPU an import takes over all the threads it uses, the figure that
/// tells whether it keeps up on a machine whose cores are all busy.
void BM_PostScriptImport(benchmark::State& state)
{
    const std::string file = MakeFile(static_cast<int>(state.range(0)));
    const ZM_ImportExpectation expect {
        .needRoot = true, .children = state.range(0), .refusal = "the file did not import whole"};
    const double cpuBefore = ProcessCpuMs();
    if (!ImportEachIteration<CZM_TalvoObjectImporterPs>(state, file, CZM_ImportFlags::None, "bench.eps",
                                                        expect, true)) {
        return;
    }
    state.counters["process_cpu_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_PostScriptImport)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Writes `file` to disk and imports it once per iteration by a new importer, as `read` reads it,
/// reporting the import's peak; the run stops with `refusal` as soon as a root does not hold one
/// member for each of the benchmark's shapes.
template <class Read>
void ImportFileEachIteration(benchmark::State& state, const std::string& file, const Read& read,
                             const char* refusal)
{
    const marlo::test::TempDir dir;
    const std::filesystem::path path = dir / "bench.eps";
    if (!marlo::test::WriteFileBytes(path, file)) {
        state.SkipWithError("the file could not be written");
        return;
    }
    marlo::bench::ImportPeak peak;
    for (auto _ : state) {
        state.PauseTiming();
        peak.Start();
        state.ResumeTiming();
        CZM_TalvoObjectImporterPs importer;
        auto root = read(importer, path);
        if (!root || root->GetChildCount() != state.range(0)) {
            state.SkipWithError(refusal);
            return;
        }
        benchmark::DoNotOptimize(root.get());
        state.PauseTiming();
        peak.Stop();
        state.ResumeTiming();
    }
    peak.Report(state);
}

/// The same file imported from disk, as the Import command reads it: its peak, set beside
/// Ghostscript's (which reads the file as it goes), counts the file's bytes the import holds.
void BM_PostScriptImportFile(benchmark::State& state)
{
    ImportFileEachIteration(
        state, MakeFile(static_cast<int>(state.range(0))),
        [](CZM_TalvoObjectImporterPs& importer, const std::filesystem::path& path) {
            return importer.Import(path, CZM_ImportFlags::None);
        },
        "the file did not import whole");
}
BENCHMARK(BM_PostScriptImportFile)->Arg(100000)->Unit(benchmark::kMillisecond);

/// Squares by the page and one 1,500 inches off it, imported as the Import command imports: the
/// drawing moved to the origin still spans more than any cutter reaches, so it is read again in
/// place and the far square left out. The peak is that of one reading, not of both.
void BM_PostScriptImportWithAShapeFarOff(benchmark::State& state)
{
    std::string file = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 1000 1000\n%%EndComments\n";
    for (int i = 0; i < state.range(0); ++i)
        file += std::to_string(i % 100 * 10) + " " + std::to_string(i / 100 % 100 * 10) + " 5 5 rectfill\n";
    file += "108000 0 5 5 rectfill\n%%EOF\n";
    ImportFileEachIteration(
        state, file,
        [](CZM_TalvoObjectImporterPs& importer, const std::filesystem::path& path) {
            return importer.ImportWithinReach(path, CZM_ImportFlags::None);
        },
        "the squares by the page did not come in");
}
BENCHMARK(BM_PostScriptImportWithAShapeFarOff)->Arg(100000)->Unit(benchmark::kMillisecond);

/// The same file through Ghostscript's device that draws nothing: the import's anchor.
void BM_PostScriptGhostscript(benchmark::State& state)
{
    const marlo::test::TempDir dir;
    const std::filesystem::path path = dir / "bench.eps";
    if (!marlo::test::WriteFileBytes(path, MakeFile(static_cast<int>(state.range(0))))) {
        state.SkipWithError("the file could not be written");
        return;
    }
    (void)marlo::bench::TimeOutsideProgram(
        state, {"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", path.string()});
}
BENCHMARK(BM_PostScriptGhostscript)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

/// A page that sets its size, with one square in forty reaching past its right edge: each of
/// those comes in cut to the page, in a clip group of its own among all the others.
void BM_PostScriptPageCutToItsEdge(benchmark::State& state)
{
    const int squares = static_cast<int>(state.range(0));
    std::string file = "%!PS-Adobe-3.0\n<< /PageSize [612 792] >> setpagedevice\n";
    for (int i = 0; i < squares; ++i) {
        const int x = i % 40 == 0 ? 608 : i % 100 * 6;
        const int y = i / 100 % 130 * 6;
        file += std::to_string(x) + " " + std::to_string(y) + " 5 5 rectfill\n";
    }
    file += "showpage\n";
    const ZM_ImportExpectation expect {.needRoot = true, .refusal = "the page did not import"};
    (void)ImportEachIteration<CZM_TalvoObjectImporterPs>(state, file, CZM_ImportFlags::None, "bench.ps",
                                                         expect);
}
BENCHMARK(BM_PostScriptPageCutToItsEdge)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

/// The interpreter alone, painting into nothing: the share of the import that is not building shapes.
void BM_PostScriptRun(benchmark::State& state)
{
    const std::string file = MakeFile(static_cast<int>(state.range(0)));
    const auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size());
    for (auto _ : state) {
        CZM_PostscriptVM vm;
        if (!vm.RunStream(bytes)) {
            state.SkipWithError("the file did not run");
            return;
        }
        state.counters["steps_per_byte"]
            = static_cast<double>(vm.StepsTaken()) / static_cast<double>(bytes.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_PostScriptRun)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
