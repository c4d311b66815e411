// The gallery's tiling and weeding windows: the tiling dialog over a page whose design is cut in
// a grid of three columns and two rows, and the weeding dialog over two selected letters-like
// shapes with a line of each direction.
#include "cutsetup/tiling/talvo_tiling_dialog.h"
#include "cutsetup/weeding/talvo_weed_dialog.h"
#include "document/document.h"
#include "document/page.h"
#include "document/selection/selection.h"
#include "document/tiling_data.h"
#include "objects/object_shape.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

constexpr double kInch = CZM_TalvoObject::kUnitsPerInch;

/// A closed frame with a square hole, inches.
void AddFrame(CZM_FakeWorkspace& workspace, double left, double top, double width, double height)
{
    // Both loops go into one path list, so frame and hole are a single object with one fill.
    auto shape = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = shape->GetPathList();
    paths.MoveTo(left * kInch, top * kInch, CZM_PathEnd::AsIs);
    paths.LineTo((left + width) * kInch, top * kInch);
    paths.LineTo((left + width) * kInch, (top + height) * kInch);
    paths.LineTo(left * kInch, (top + height) * kInch);
    paths.EndPath(CZM_PathEnd::Close);
    // The hole is the middle third each way: a frame at 1, 1 of 3 by 3 inches has its hole from 2
    // to 3 across and down. This loop goes down first where the outer one goes right first. The
    // two therefore run in opposite directions, which leaves the hole open under both the even-odd
    // and the non-zero fill rule.
    paths.MoveTo((left + width / 3) * kInch, (top + height / 3) * kInch, CZM_PathEnd::AsIs);
    paths.LineTo((left + width / 3) * kInch, (top + 2 * height / 3) * kInch);
    paths.LineTo((left + 2 * width / 3) * kInch, (top + 2 * height / 3) * kInch);
    paths.LineTo((left + 2 * width / 3) * kInch, (top + height / 3) * kInch);
    paths.EndPath(CZM_PathEnd::Close);
    shape->SetFillType(CZM_FillType::Color);
    shape->SetFillColor(0x3050c0);
    (void)workspace.PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0);
}

const bool tilingRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoTilingDialog::kWindowName), [] {
                                 CZM_FakeWorkspace workspace;
                                 AddFrame(workspace, 1, 1, 9, 5);
                                 CZM_TalvoPage& page = *workspace.GetCurrentPage();
                                 // A reference to the page's own tiling data. The dialog is given
                                 // just the document and the page, so changes made here reach it
                                 // through the page. The counts are set after FitToPage so that
                                 // the grid of 3 by 2, six tiles, is what stands when the dialog
                                 // opens.
                                 CZM_TalvoTilingData& tiling = page.GetTilingData();
                                 (void)tiling.FitToPage(&page, *workspace.GetDocument());
                                 (void)tiling.SetColumnCount(3);
                                 (void)tiling.SetRowCount(2);
                                 CZM_TalvoTilingDialog dialog(*workspace.GetDocument(), page);
                                 (void)dialog.Run(nullptr);
                             }});

/// The weeding dialog with a line placed in each direction once it shows.
class WeedWithLines final : public CZM_TalvoWeedDialog {
public:
    using CZM_TalvoWeedDialog::CZM_TalvoWeedDialog;
    bool OnInitDialog() override
    {
        // The base class runs first, so the dialog is set up before its weed box is asked for; its
        // result is returned unchanged at the end.
        const bool opened = CZM_TalvoWeedDialog::OnInitDialog();
        // The box can be null. The lines are then left out and the dialog still opens.
        if (CZM_TalvoObjectWeedBox* box = TakeWeedBox(false)) {
            (void)box->AddHorizontalLine(0, 2.5, CZM_WeedLineType::Normal);
            (void)box->AddVerticalLine(3.0, 0, CZM_WeedLineType::Detail);
            // The lines are added to the box directly, so the preview is told to redraw once both
            // are in.
            GetPreview().Refresh();
        }
        return opened;
    }
};

const bool weedRegistered = RegisterGalleryWindow({std::string(CZM_TalvoWeedDialog::kWindowName), [] {
                                                       CZM_FakeWorkspace workspace;
                                                       // The frames cover 1 to 4 and 5 to 7 inches across,
                                                       // which leaves an inch between them.
                                                       AddFrame(workspace, 1, 1, 3, 3);
                                                       AddFrame(workspace, 5, 1.5, 2, 2);
                                                       CZM_TalvoPage& page = *workspace.GetCurrentPage();
                                                       // Drops whatever placing the frames may have left
                                                       // selected, so that the loop below starts from an
                                                       // empty selection and adds each layer once.
                                                       page.GetSelection().Clear();
                                                       for (const auto& layer : page.GetRoot().Children()) {
                                                           page.GetSelection().Add(layer.get(), false, false);
                                                       }
                                                       // Called on the class, before a dialog exists, so
                                                       // the margin is in place when the constructor runs.
                                                       // It is not tied to this dialog and remains after it
                                                       // closes.
                                                       CZM_TalvoWeedDialog::SetLastMargin(0.25);
                                                       WeedWithLines dialog(page.GetSelection().Objects(), 0);
                                                       (void)dialog.Run(nullptr);
                                                   }});

}  // namespace
