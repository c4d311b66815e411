// The gallery's export options windows: the picture form over a page with two coloured shapes,
// cropped with a drop shadow so its preview shows what a user would set up, and the short form
// before a drawing export.
#include "document/page.h"
#include "exchange/dialogs/export_options_dialog.h"
#include "objects/object_shape.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

/// A workspace whose page holds a red square and a blue diamond.
class ArtworkWorkspace : public CZM_FakeWorkspace {
public:
    ArtworkWorkspace()
    {
        // Colours carry red in the low byte: 0x3030E0 is strongest there and shows red, while
        // 0xD06020 is strongest in the high byte and shows blue.
        AddShape({{1, 1}, {3, 1}, {3, 3}, {1, 3}}, 0x3030E0);
        // The diamond spans x from 3 to 5 and y from 1 to 3, so its left corner touches the
        // square's right edge at (3, 2).
        AddShape({{4, 1}, {5, 2}, {4, 3}, {3, 2}}, 0xD06020);
    }

private:
    // Takes the corners in inches and in drawing order, and turns them into one closed, filled
    // shape. The first corner opens the path and each later one adds a side.
    void AddShape(std::initializer_list<CZM_PointD> corners, std::uint32_t color)
    {
        constexpr double k = CZM_TalvoObject::kUnitsPerInch;
        auto shape = std::make_unique<CZM_TalvoObjectShape>();
        CZM_TalvoPathList& paths = shape->GetPathList();
        bool first = true;
        for (const CZM_PointD& corner : corners) {
            if (first)
                paths.MoveTo(corner.x * k, corner.y * k, CZM_PathEnd::AsIs);
            else
                paths.LineTo(corner.x * k, corner.y * k);
            first = false;
        }
        // Closing adds the side from the last corner to the first, so callers don't repeat the
        // first corner. Four corners give three LineTo() calls and this closing side.
        paths.EndPath(CZM_PathEnd::Close);
        shape->SetFillType(CZM_FillType::Color);
        shape->SetFillColor(color);
        (void)PlaceObject(std::move(shape), CZM_PlaceFlags::None, 0, 0);
    }
};

void RegisterExportOptionsWindows()
{
    RegisterGalleryWindow({std::string(CZM_TalvoExportImageOptionsDialog4::kWindowName), [] {
                               ArtworkWorkspace workspace;
                               CZM_TalvoImageExportSettings settings;
                               // Offers are flags and combine with a bitwise or.
                               settings.offers = CZM_ImageExportOffer::SelectionOnly
                                   | CZM_ImageExportOffer::TransparentBackground;
                               // Crop, borders and shadow are set before the dialog is
                               // constructed, so it gets the finished settings.
                               settings.crop = true;
                               (void)settings.SetBorderX(0.25);
                               (void)settings.SetBorderY(0.25);
                               settings.dropShadow = true;
                               CZM_TalvoExportImageOptionsDialog4 dialog(workspace, settings);
                               (void)dialog.Run(nullptr);
                           }});
    // The short form is constructed from settings alone, so this opener needs no workspace. Its
    // settings are a separate object, and nothing set for the picture form reaches it.
    RegisterGalleryWindow({std::string(CZM_TalvoExportImageOptionsDialog::kWindowName), [] {
                               CZM_TalvoImageExportSettings settings;
                               settings.offers
                                   = CZM_ImageExportOffer::SelectionOnly | CZM_ImageExportOffer::SvgAt72Dpi;
                               CZM_TalvoExportImageOptionsDialog dialog(settings);
                               (void)dialog.Run(nullptr);
                           }});
}

// Both windows are registered as a side effect of initialising this constant.
const bool registered = (RegisterExportOptionsWindows(), true);

}  // namespace
