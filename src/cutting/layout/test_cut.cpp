#include "cutting/layout/test_cut.h"

#include "cutting/cutters/output_placement.h"
#include "cutting/devices/device.h"
#include "cutting/layout/cut_object_sorter.h"
#include "document/document.h"
#include "objects/object_shape.h"

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>

namespace {

// Inches: a square of one inch a quarter inch from the mat's corner, and inside it a triangle
// a fifth of an inch clear of its sides, so that the corners of both show how the blade turns.
constexpr double kCorner = 0.25;
constexpr double kSide = 1.0;
constexpr double kInset = 0.2;

std::unique_ptr<CZM_TalvoObject> Polygon(std::initializer_list<CZM_PointD> inches)
{
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    bool first = true;
    for (const CZM_PointD& point : inches) {
        const double x = point.x * CZM_TalvoObject::kUnitsPerInch;
        const double y = point.y * CZM_TalvoObject::kUnitsPerInch;
        if (first)
            paths.MoveTo(x, y, CZM_PathEnd::AsIs);
        else
            paths.LineTo(x, y);
        first = false;
    }
    paths.EndPath(CZM_PathEnd::Close);
    shape->RefreshGeometry(CZM_TransformFlags::None);
    shape->SetCutDrawType(CZM_CutDrawType::Cut);
    return shape;
}

using Shapes = std::vector<std::unique_ptr<CZM_TalvoObject>>;

Shapes TestShapes()
{
    constexpr double a = kCorner;
    constexpr double b = kCorner + kSide;
    Shapes shapes;
    shapes.push_back(Polygon({{a, a}, {b, a}, {b, b}, {a, b}}));
    shapes.push_back(
        Polygon({{a + kInset, b - kInset}, {b - kInset, b - kInset}, {(a + b) / 2, a + kInset}}));
    return shapes;
}

}  // namespace

void EmitInCutOrder(CZM_TalvoCutter* cutter, const std::vector<CZM_TalvoObject*>& objects,
                    CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder& order)
{
    CZM_TalvoCutObjectSorter sorter(cutter);
    sorter.AddObjects(objects, true);
    sorter.Sort(static_cast<CZM_CutSortMode>(order.mode), order.flags);
    sorter.Emit(cutter, builder);
}

bool SendTestCut(CZM_TalvoDevice& device, CZM_TalvoCutter& cutter, const CZM_TalvoDocument& document,
                 const CZM_TalvoProgress* cancel)
{
    // The mat's frame, as a cut of the document sets it up.
    const CZM_SizePair<double> mat = document.GetMatSizeInches();
    SetOutputRotation(document.GetMatOrientation() == CZM_MatOrientation::Vertical ? 90 : 0, mat.first,
                      mat.second);
    SetOutputPlacement(0, 0, 1, 1, 0, 0, 0);
    // The job's emitter may run until the device has ended the job: it owns the shapes.
    auto shapes = std::make_shared<Shapes>(TestShapes());
    CZM_TalvoCutRequest request;
    request.cutter = &cutter;
    request.emitCutOrder
        = [shapes, &cutter](CZM_TalvoCommandBuilderBase& builder, const CZM_TalvoCutOrder& order) {
              std::vector<CZM_TalvoObject*> objects;
              for (const auto& shape : *shapes)
                  objects.push_back(shape.get());
              EmitInCutOrder(&cutter, objects, builder, order);
          };
    const std::optional<std::filesystem::path> file = device.GetLogFilePath();
    device.SetLogFilePath(std::nullopt);
    device.SetUnseenCancel(cancel);
    const bool sent = device.CutJob(request, nullptr);
    device.SetUnseenCancel(nullptr);
    device.SetLogFilePath(file);
    return sent;
}
