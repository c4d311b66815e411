// Lays out arbitrary outlines for a cut: each input byte run becomes a path of lines and curves,
// some objects are marked for welding, and the layout welds, crops to a cut area and gathers the
// objects; then every cut object is cropped to a tile by both methods. Nothing may crash, and every
// edge-clipped anchor must lie inside its rectangle.
// links: marlo_cutting
#include "cutting/layout/cut_layout.h"
#include "geometry/paths/path.h"
#include "objects/object_shape.h"
#include "objects/operations/object_utils_crop.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

/// Reads small integers from the input; zero once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size)
        : data_(data)
        , size_(size)
    { }
    bool Empty() const { return at_ >= size_; }
    int Next() { return at_ < size_ ? data_[at_++] : 0; }
    /// A coordinate in storage units across a 16-inch square, so that the cut area is crossed.
    double Coordinate() { return (Next() * 256 + Next()) % 1536 - 128.0; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Bytes in(data, size);
    std::vector<std::unique_ptr<CZM_TalvoObjectShape>> shapes;
    while (!in.Empty() && shapes.size() < 24) {
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        const int flags = in.Next();
        CZM_TalvoPathList& paths = shape->GetPathList();
        paths.MoveTo(in.Coordinate(), in.Coordinate(), CZM_PathEnd::AsIs);
        const int segments = 1 + in.Next() % 12;
        for (int i = 0; i < segments; ++i) {
            if (in.Next() % 3 == 0)
                paths.CurveTo(in.Coordinate(), in.Coordinate(), in.Coordinate(), in.Coordinate(),
                              in.Coordinate(), in.Coordinate());
            else
                paths.LineTo(in.Coordinate(), in.Coordinate());
        }
        paths.EndPath((flags & 1) != 0 ? CZM_PathEnd::Close : CZM_PathEnd::AsIs);
        shape->RestoreBoundsFromPaths();
        shape->SetWeld((flags & 2) != 0);
        shapes.push_back(std::move(shape));
    }

    CZM_TalvoCutLayout layout;
    std::vector<CZM_TalvoObject*> objects;
    for (const auto& shape : shapes)
        objects.push_back(shape.get());
    layout.AddSourceObjects(objects);
    CZM_TalvoCutLayoutOptions options;
    options.areaRight = 12.0;
    options.areaBottom = 12.0;
    layout.Prepare(options);
    layout.Prepare(options);

    CZM_TalvoObjectUtilsCrop crop;
    const CZM_Bounds tile {200.0, 150.0, 700.0, 650.0};
    for (CZM_TalvoObject* object : layout.GetCutObjects()) {
        std::unique_ptr<CZM_TalvoObject> piece = crop.Crop(*object, tile, CZM_CropMethod::EdgeClip);
        if (!piece)
            std::abort();
        for (const CZM_TalvoPath* path : piece->GetPathList().Paths()) {
            for (const auto& node : path->Nodes()) {
                if (node->IsAnchor()
                    && (node->x < tile.left - 1e-6 || node->x > tile.right + 1e-6 || node->y < tile.top - 1e-6
                        || node->y > tile.bottom + 1e-6))
                    std::abort();
            }
        }
        (void)crop.Crop(*object, tile, CZM_CropMethod::Boolean);
    }
    layout.Clear();
    return 0;
}
