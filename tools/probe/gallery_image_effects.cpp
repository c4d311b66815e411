// The gallery's image effect dialogs, each over a page with one selected colour picture.
#include "document/page.h"
#include "foundation/images/image.h"
#include "imaging/dialogs/image_fx_dialog_panes.h"
#include "objects/object_image.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <memory>
#include <string>

namespace {

/// A workspace whose page holds one selected 3 x 2 inch picture of colour bands at (1, 1).
class PictureWorkspace : public CZM_FakeWorkspace {
public:
    // Paints the picture, gives it a resolution, wraps it in an image object and places that. If
    // the picture can't be created, the constructor returns early and the dialog opens over a page
    // without it.
    PictureWorkspace()
    {
        CZM_Image picture;
        if (!picture.Create(300, 200, 24)) {
            return;
        }
        const int step = picture.GetBytesPerPixel();
        auto pixels = picture.GetPixels();
        for (int y = 0; y < picture.GetHeight(); ++y) {
            for (int x = 0; x < picture.GetWidth(); ++x) {
                // Rows are stepped by the picture's own row size, which may exceed width times
                // pixel size when rows are padded. The casts come before the products, so these
                // are computed in std::size_t.
                std::uint8_t* p = pixels.data() + static_cast<std::size_t>(y) * picture.GetRowBytes()
                    + static_cast<std::size_t>(x) * step;
                // Multiplies before dividing, since x / 299 alone would be 0 in every column but
                // the last. Column 0 gives 0, column 150 gives 38250 / 299 = 127 and column 299
                // gives 255.
                p[0] = static_cast<std::uint8_t>(x * 255 / 299);
                p[1] = static_cast<std::uint8_t>(y * 255 / 199);
                // Runs against the first byte, so the two add up to 255: column 150 holds 127 and
                // 128.
                p[2] = static_cast<std::uint8_t>(255 - x * 255 / 299);
            }
        }
        // At 100 pixels to the inch, 300 x 200 pixels come out as 3 x 2 inches.
        picture.SetResolution(100, 100);
        auto object = std::make_unique<CZM_TalvoObjectImage>();
        // The position is set only if the image was accepted. If either call fails, the object is
        // freed with its pointer and nothing is placed.
        if (object->SetImage(picture, CZM_SetImageFlags::Store) && object->SetPosition(1, 1)) {
            (void)PlaceObject(std::move(object), CZM_PlaceFlags::None, 0, 0);
        }
    }
};

template <typename Dialog> void Register(CZM_ImageFxKind kind)
{
    // The lambda captures nothing, as the dialog type is fixed by the template. The picture is
    // therefore painted at each opening and not at startup.
    RegisterGalleryWindow({std::string(CZM_TalvoImageFxDialog::WindowName(kind)), [] {
                               PictureWorkspace workspace;
                               Dialog dialog(workspace);
                               (void)dialog.Run();
                           }});
}

void RegisterImageEffectWindows()
{
    Register<CZM_TalvoImageFxDialog_BlackWhite>(CZM_ImageFxKind::BlackWhite);
    Register<CZM_TalvoImageFxDialog_Brightness>(CZM_ImageFxKind::Brightness);
    Register<CZM_TalvoImageFxDialog_Grayscale>(CZM_ImageFxKind::Grayscale);
    Register<CZM_TalvoImageFxDialog_Halftone>(CZM_ImageFxKind::Halftone);
}

// Runs the registration while the program's static objects are initialised; the true after the
// comma only gives the constant a value.
const bool registered = (RegisterImageEffectWindows(), true);

}  // namespace
