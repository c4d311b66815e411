// Publishing a set of a hundred pictures: redrawing the collection's grid after a change (the
// pictures come from the set's cache after the first draw), and saving and reopening the set file.
#include "foundation/images/image.h"
#include "online/publish/publish_set.h"
#include "online/publish/publish_set_file.h"
#include "support/temp_dir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

/// A collection of count photographs of 1200 × 900 pixels.
void FillSet(CZM_TalvoPublishSet& set, const marlo::test::TempDir& scratch, int count)
{
    set.SetOutputType(CZM_PublishOutputType::Collection);
    for (int i = 0; i < count; ++i) {
        const fs::path file = scratch.path() / ("photo" + std::to_string(i) + ".png");
        CZM_Image image;
        (void)image.Create(1200, 900, 24);
        image.Fill(static_cast<std::uint32_t>(i * 0x030507));
        (void)image.SavePng(file);
        (void)set.AddFile(CZM_FilePath(file));
    }
}

void BM_CollectionPreviewRedraw(benchmark::State& state)
{
    marlo::test::TempDir scratch;
    CZM_TalvoPublishSet set;
    FillSet(set, scratch, static_cast<int>(state.range(0)));
    set.RefreshCollectionPreview();
    for (auto _ : state)
        set.RefreshCollectionPreview();
    state.counters["decodes"] = set.GetPictureCache().GetDecodeCount();
}
BENCHMARK(BM_CollectionPreviewRedraw)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_PublishSetFileSaveAndOpen(benchmark::State& state)
{
    marlo::test::TempDir scratch;
    CZM_TalvoPublishSet set;
    FillSet(set, scratch, static_cast<int>(state.range(0)));
    const CZM_FilePath file(scratch.path() / "set.talvoproj");
    CZM_TalvoPublishSetFile files;
    for (auto _ : state) {
        CZM_TalvoPublishSet reopened;
        if (files.Save(set, file) != CZM_PublishSetFileResult::Ok
            || files.Open(reopened, file) != CZM_PublishSetFileResult::Ok)
            state.SkipWithError("save or open failed");
    }
}
BENCHMARK(BM_PublishSetFileSaveAndOpen)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
