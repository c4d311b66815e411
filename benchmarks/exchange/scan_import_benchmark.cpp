// A 15-megapixel scan brought into a project as File > Import brings it (a JPEG as a picture, a
// PNG as a print-and-cut pair: the picture under its traced outline) and the project saved, beside
// ImageMagick decoding the same file; and the trace of the scan as the trace window makes it by
// default, from memory, from the PNG and from the one-bit BMP potrace reads, beside potrace on that
// bitmap. Each pair runs in one process at one load. Each import and trace reports its peak_MB: the
// resident size at its peak above what the process held before it, as the outside programs report
// the peak of their whole run.
#include "document/document.h"
#include "document/page.h"
#include "exchange/exchange_formats.h"
#include "exchange/format_registry.h"
#include "foundation/images/image.h"
#include "foundation/images/media_importer_registry.h"
#include "foundation/images/packed_image.h"
#include "imaging/filters/black_white_filter.h"
#include "imaging/trace/picture_trace.h"
#include "imaging/trace/trace_bitmap4.h"
#include "imaging/trace/trace_mask.h"
#include "imaging/trace/trace_settings.h"
#include "objects/groups/object_root.h"
#include "objects/object_image.h"
#include "projectfile/drelm_v4.h"
#include "support/noisy_scan.h"
#include "support/outside_program.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

const std::filesystem::path& ScanFile(const benchmark::State& state)
{
    return state.range(0) == 0 ? marlo::bench::NoisyScan().jpeg : marlo::bench::NoisyScan().png;
}

/// The scan as the format's File > Import places it; null when it cannot be read.
std::unique_ptr<CZM_TalvoObject> ImportScan(const std::filesystem::path& path)
{
    static const bool registered = [] {
        RegisterExchangeImportFormats(CZM_FormatRegistry::Get());
        return true;
    }();
    (void)registered;
    const CZM_ImportFormat* format = CZM_FormatRegistry::Get().FindImporterForFile(path);
    if (!format)
        return nullptr;
    const bool pair = format->onImport == CZM_ImportPlacement::PrintAndCut;
    std::unique_ptr<CZM_TalvoObject> read
        = format->make()->Import(path, pair ? CZM_ImportFlags::KeepPicturePixels : CZM_ImportFlags::None);
    if (!pair || !read || read->GetKind() != CZM_ObjectKind::Image)
        return read;
    return TracePicture(
        std::unique_ptr<CZM_TalvoObjectImage>(static_cast<CZM_TalvoObjectImage*>(read.release())), true);
}

/// Argument 0: the JPEG; 1: the PNG.
void BM_ImportScanIntoProject(benchmark::State& state)
{
    const std::filesystem::path& file = ScanFile(state);
    const marlo::test::TempDir dir;
    marlo::bench::ImportPeak peak;
    for (auto _ : state) {
        state.PauseTiming();
        peak.Start();
        state.ResumeTiming();
        CZM_TalvoDocument document;
        std::unique_ptr<CZM_TalvoObject> root = ImportScan(file);
        if (!root) {
            state.SkipWithError("the scan could not be imported");
            return;
        }
        std::unique_ptr<CZM_TalvoPage> page = document.CreatePage();
        page->GetRoot().AddChild(std::move(root));
        if (!document.AppendPage(std::move(page))
            || !CZM_TalvoDrelmV4().Save(dir / "scan.mq4", document, 0)) {
            state.SkipWithError("the project could not be saved");
            return;
        }
        state.PauseTiming();
        peak.Stop();
        state.ResumeTiming();
    }
    peak.Report(state);
}
BENCHMARK(BM_ImportScanIntoProject)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImageMagickDecodeScan(benchmark::State& state)
{
    (void)marlo::bench::TimeOutsideProgram(state, {"convert", ScanFile(state).string(), "ppm:-"});
}
BENCHMARK(BM_ImageMagickDecodeScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The mask the trace window makes of the scan by default: black and white at the middle level.
bool MaskOf(const CZM_Image& picture, CZM_Image& mask)
{
    const int level = std::clamp(static_cast<int>(CZM_TraceSettings().threshold * 255.0 + 1e-9), 0, 255);
    CZM_ImageFilterBlackWhite blackWhite;
    blackWhite.SetThreshold(level);
    return mask.Create(picture.GetWidth(), picture.GetHeight(), 8)
        && blackWhite.ApplyTo(picture, mask, std::nullopt);
}

/// The black and white the trace window makes by default of the picture it holds, packed.
bool WindowMaskOf(const CZM_PackedImage& picture, CZM_PackedImage& mask)
{
    const CZM_TraceSettings settings;
    const int level = std::clamp(static_cast<int>(settings.threshold * 255.0 + 1e-9), 0, 255);
    return MakeTraceMask(picture, {0, 0, picture.GetWidth(), picture.GetHeight()}, settings, level, mask);
}

/// The picture file read as the trace window reads a chosen one, and its default black and white.
bool ReadWindowMask(const std::filesystem::path& file, CZM_PackedImage& picture, CZM_PackedImage& mask)
{
    return ReadPackedPictureFile(file, picture) && WindowMaskOf(picture, mask);
}

/// The mask traced as the trace window traces it by default; false, the run stopped, on failure.
bool TraceAsTheWindowDoes(benchmark::State& state, const CZM_PackedImage& mask)
{
    CZM_TraceSettings settings;
    settings.sourceRect = {0, 0, mask.GetWidth(), mask.GetHeight()};
    CZM_TraceBitmap4 tracer;
    if (tracer.TraceMask(mask, {}, settings) != CZM_TraceStatus::Ok) {
        state.SkipWithError("the trace failed");
        return false;
    }
    benchmark::DoNotOptimize(tracer.GetResult()->GetPathCount());
    return true;
}

/// Runs the trace once per iteration, and once more first for its peak alone: measuring a peak hands
/// the freed memory back first, and a trace timed after that would fault all its pages in afresh
/// where the trace window's next trace takes them back from the last. A trace that returns false
/// has stopped the run.
template <class Trace> void TraceEachIteration(benchmark::State& state, Trace trace)
{
    marlo::bench::ImportPeak peak;
    peak.Start();
    if (!trace())
        return;
    peak.Stop();
    for (auto _ : state) {
        if (!trace())
            return;
    }
    peak.Report(state);
}

/// The whole trace of the PNG scan: reading it, its mask and the trace.
void BM_TraceScanFromPng(benchmark::State& state)
{
    const std::filesystem::path& file = marlo::bench::NoisyScan().png;
    TraceEachIteration(state, [&] {
        CZM_PackedImage picture;
        CZM_PackedImage mask;
        if (!ReadWindowMask(file, picture, mask)) {
            state.SkipWithError("the scan could not be read");
            return false;
        }
        return TraceAsTheWindowDoes(state, mask);
    });
}
BENCHMARK(BM_TraceScanFromPng)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The scan's mask, made once, and written as the one-bit BMP potrace reads.
const CZM_Image& ScanMask(const std::filesystem::path& bitmap)
{
    static const CZM_Image mask = [&] {
        CZM_Image picture;
        CZM_Image made;
        if (ReadPictureFile(marlo::bench::NoisyScan().png, picture) && MaskOf(picture, made))
            (void)made.SaveMonochromeBmp(bitmap);
        return made;
    }();
    return mask;
}

const std::filesystem::path& ScanBitmap()
{
    static const marlo::test::TempDir dir;
    static const std::filesystem::path bitmap = dir / "scan.bmp";
    return bitmap;
}

/// The trace of the scan's mask alone, already in memory as the trace window holds it.
void BM_TraceScanMask(benchmark::State& state)
{
    CZM_PackedImage mask;
    if (!ScanMask(ScanBitmap()).HasData() || !CZM_ImagePacker().Pack(ScanMask(ScanBitmap()), mask)) {
        state.SkipWithError("no mask of the scan");
        return;
    }
    TraceEachIteration(state, [&] { return TraceAsTheWindowDoes(state, mask); });
}
BENCHMARK(BM_TraceScanMask)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The trace the trace window makes of a picture it already shows (a picture of the project, or a
/// file chosen before), as Update and OK make it: the window holds the picture and its last
/// black-and-white picture, packed, lets the latter go, makes it again at the present level and
/// traces it. The peak is what a trace adds to what the window holds.
void BM_TraceScanFromPicture(benchmark::State& state)
{
    CZM_PackedImage picture;
    CZM_PackedImage shown;
    if (!ReadWindowMask(marlo::bench::NoisyScan().png, picture, shown)) {
        state.SkipWithError("the scan could not be read");
        return;
    }
    TraceEachIteration(state, [&] {
        shown = CZM_PackedImage();
        CZM_PackedImage mask;
        if (!WindowMaskOf(picture, mask)) {
            state.SkipWithError("no mask of the scan");
            return false;
        }
        shown = std::move(mask);
        return TraceAsTheWindowDoes(state, shown);
    });
}
BENCHMARK(BM_TraceScanFromPicture)->Unit(benchmark::kMillisecond)->Iterations(3);

/// The trace of the very file potrace reads: the mask's one-bit BMP read as the trace window reads
/// a chosen picture, made black and white at its default level and traced by default.
void BM_TraceScanFromBmp(benchmark::State& state)
{
    if (!ScanMask(ScanBitmap()).HasData()) {
        state.SkipWithError("no mask of the scan");
        return;
    }
    TraceEachIteration(state, [&] {
        CZM_PackedImage picture;
        CZM_PackedImage mask;
        if (!ReadWindowMask(ScanBitmap(), picture, mask)) {
            state.SkipWithError("the bitmap could not be read");
            return false;
        }
        return TraceAsTheWindowDoes(state, mask);
    });
}
BENCHMARK(BM_TraceScanFromBmp)->Unit(benchmark::kMillisecond)->Iterations(3);

/// potrace on the same mask, reading its bitmap file and writing SVG: the trace's anchor.
void BM_PotraceScanMask(benchmark::State& state)
{
    if (!ScanMask(ScanBitmap()).HasData()) {
        state.SkipWithError("no mask of the scan");
        return;
    }
    (void)marlo::bench::TimeOutsideProgram(
        state, {"potrace", "-b", "svg", "-o", "/dev/null", ScanBitmap().string()});
}
BENCHMARK(BM_PotraceScanMask)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
