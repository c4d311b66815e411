// The gallery's way into the print-and-cut windows, over a page with a design and its marks. No
// cutter is plugged in while the gallery runs: a stand-in device answers as a connected one.
#include "cutsetup/printcut/auto_print_cut_dialog.h"
#include "cutsetup/printcut/hpgl_print_cut_dialog.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/devices/hpgl_device.h"
#include "cutting/layout/reg_marks.h"
#include "cutting/reg_mark_alignment.h"
#include "document/document.h"
#include "document/page.h"
#include "objects/object_shape.h"
#include "ui/testing/window_gallery.h"

#include <memory>
#include <string>
#include <string_view>

namespace {

class StandInDevice final : public CZM_TalvoDeviceHpgl {
public:
    explicit StandInDevice(CZM_TalvoCutter& cutter) { SetCutter(&cutter); }
    bool ConnectForControl(CZM_TalvoCutter*, CZM_TalvoProgress*) override { return true; }
};

/// A page holding one rectangle, with the model's marks built around it.
void ShowOver(std::string_view model, const auto& show)
{
    CZM_TalvoCutter_Ostral cutter;
    (void)cutter.SelectModelByName(model);
    CZM_TalvoDocument document;
    (void)document.AppendPage(document.CreatePage());
    document.SetCurrentPageIndex(0);
    CZM_TalvoPage& page = *document.GetCurrentPage();
    auto rect = std::make_unique<CZM_TalvoObjectShape>();
    CZM_TalvoPathList& paths = rect->GetPathList();
    paths.MoveTo(192, 192, CZM_PathEnd::AsIs);
    paths.LineTo(480, 192);
    paths.LineTo(480, 384);
    paths.LineTo(192, 384);
    paths.EndPath(CZM_PathEnd::Close);
    page.GetRoot().AddChild(std::move(rect));
    if (CZM_TalvoRegMarksBase* marks = cutter.GetRegMarks()) {
        (void)marks->Build(document, page);
    }
    StandInDevice device(cutter);
    CZM_TalvoRegMarkAlignment record;
    show(device, document, record);
}

const bool wizardRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoHpglPrint2CutDialog::kWindowName), [] {
                                 // The cut window's Print and Cut button, for a cutter the user aims.
                                 ShowOver("Lunor L3-24", [](auto& device, auto& document, auto& record) {
                                     CZM_TalvoOstralPrint2CutDialog dialog(device, document, nullptr, record);
                                     (void)dialog.Run(nullptr);
                                 });
                             }});

const bool scanRegistered = RegisterGalleryWindow(
    {std::string(CZM_TalvoOstralAutoPrint2CutDialog::kWindowName), [] {
         // The same button for a cutter that finds the marks itself.
         ShowOver("Pradi P6-48", [](auto& device, auto& document, auto& record) {
             CZM_TalvoOstralAutoPrint2CutDialog dialog(device, document, nullptr, record);
             (void)dialog.Run(nullptr);
         });
     }});

}  // namespace
