// The gallery's trace dialogs, each opened over a page with one selected picture of a logo.
#include "document/page.h"
#include "foundation/images/image.h"
#include "imaging/views/trace_dialog.h"
#include "imaging/views/trace_dialog_classic.h"
#include "objects/object_image.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>

namespace {

/// A workspace whose page holds one selected picture: a dark ring and a bar on light grey.
class LogoWorkspace : public CZM_FakeWorkspace {
public:
    // If the image cannot be created or placed, the constructor still completes and the page is
    // left without the picture.
    LogoWorkspace()
    {
        CZM_Image picture;
        if (!picture.Create(240, 160, 24)) {
            return;
        }
        auto pixels = picture.GetPixels();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                const int dx = x - 80;
                const int dy = y - 80;
                const int r2 = dx * dx + dy * dy;
                // The ring is centred on (80, 80) with radii 30 and 60, both exclusive. Pixel
                // (125, 80) has r2 = 2025, between 900 and 3600, so it is in the ring.
                const bool ring = r2 < 60 * 60 && r2 > 30 * 30;
                // Covers x from 161 to 219 and y from 31 to 129. The ring ends at x = 139, so the
                // two never overlap.
                const bool bar = x > 160 && x < 220 && y > 30 && y < 130;
                // Rows are stepped by GetRowBytes rather than by width times 3, which stays right
                // if rows are padded. The cast makes the multiplication run in size_t.
                std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * picture.GetRowBytes() + x * 3;
                p[0] = ring ? 20 : (bar ? 200 : 230);
                p[1] = ring ? 30 : (bar ? 40 : 230);
                p[2] = ring ? 120 : (bar ? 40 : 230);
            }
        }
        picture.SetResolution(100, 100);
        auto object = std::make_unique<CZM_TalvoObjectImage>();
        // The position is set only after the image was accepted, and the object is placed only
        // when both calls succeed.
        if (object->SetImage(picture, CZM_SetImageFlags::Store) && object->SetPosition(1, 1)) {
            (void)PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0);
        }
    }
};

// Dialog must offer kWindowName, a constructor taking the workspace and the settings store, and
// Run. Each opening builds its own workspace and store, declared before the dialog so that they
// outlive it.
template <typename Dialog> bool Register()
{
    return RegisterGalleryWindow({Dialog::kWindowName, [] {
                                      LogoWorkspace workspace;
                                      CZM_TraceSettingsStore settings;
                                      Dialog dialog(workspace, settings);
                                      (void)dialog.Run();
                                  }});
}

const bool registeredTrace4 = Register<CZM_TalvoTrace4Dialog>();
const bool registeredTrace = Register<CZM_TalvoTraceDialog>();

}  // namespace
