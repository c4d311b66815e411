// The tile previews of the cut windows while the user works on them: a change of the tiles (a
// click that switches one off, a guide line that follows the pointer) redraws the outlines over
// the kept picture of the design; only a new layout draws the design again. A design of 2,000
// stars under a grid of 6 x 4 tiles in a 600 x 400 preview.
#include "cutsetup/tiling/talvo_control_cut_tile_preview.h"
#include "document/tiling_data.h"
#include "geometry/paths/path_list.h"
#include "objects/object_shape.h"
#include "support/offscreen_application.h"

#include "star_shape.h"

#include <QWidget>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

using marlo::bench::Star;

struct Scene {
    Scene()
    {
        marlo::test::EnsureOffscreenApplication();
        for (int i = 0; i < 2000; ++i) {
            shapes.push_back(Star(0.5 + (i % 50) * 0.45, 0.5 + (i / 50) * 0.3, 0.2));
            objects.push_back(shapes.back().get());
        }
        const int k = static_cast<int>(kInch);
        for (int row = 0; row < 4; ++row) {
            for (int column = 0; column < 6; ++column) {
                tiling.AddTile({column * 4 * k, row * 3 * k, (column + 1) * 4 * k, (row + 1) * 3 * k});
            }
        }
        auto* widget = new QWidget;
        widget->resize(600, 400);
        (void)preview.BindOwned(widget);
        (void)preview.OnAttach();
        preview.SetContent(&objects, &tiling);
    }
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    CZM_ObjectList objects;
    CZM_TalvoTilingData tiling;
    CZM_TalvoControlCutTilePreview preview;
};

void BM_TilePreviewToggleRepaintsTheTiles(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.tiling.GetTile(7)->active = !scene.tiling.GetTile(7)->active;
        scene.preview.Repaint();
        benchmark::DoNotOptimize(scene.preview.GetSurface().IsValid());
    }
}
BENCHMARK(BM_TilePreviewToggleRepaintsTheTiles)->Unit(benchmark::kMillisecond);

void BM_TilePreviewLayoutDrawsTheDesign(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.preview.LayoutSurface();
        benchmark::DoNotOptimize(scene.preview.GetSurface().IsValid());
    }
}
BENCHMARK(BM_TilePreviewLayoutDrawsTheDesign)->Unit(benchmark::kMillisecond);

}  // namespace
