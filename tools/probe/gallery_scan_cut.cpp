// The gallery's scan-to-cut wizard, opened on a photo-like picture of a mat lying askew.
#include "foundation/images/image.h"
#include "imaging/dialogs/scan_cut_dialog.h"
#include "ui/testing/window_gallery.h"
#include "workspace/testing/fake_workspace.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

/// A grey table with a lighter, slightly turned mat on it, written as a PNG; empty on failure.
std::filesystem::path WriteSamplePhoto(const std::filesystem::path& folder)
{
    CZM_Image photo;
    constexpr int kWidth = 900;
    constexpr int kHeight = 700;
    if (!photo.Create(kWidth, kHeight, 24))
        return {};
    const double turn = 0.08;
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    auto pixels = photo.GetPixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The mat's own axes, centred on the picture.
            const double u = c * (x - 450.0) + s * (y - 350.0);
            const double v = -s * (x - 450.0) + c * (y - 350.0);
            const bool mat = std::abs(u) < 300.0 && std::abs(v) < 260.0;
            const bool grid
                = mat && (static_cast<int>(u + 300.0) % 60 < 2 || static_cast<int>(v + 260.0) % 60 < 2);
            std::uint8_t* p = pixels.data() + (static_cast<std::size_t>(y) * kWidth + x) * 3;
            p[0] = grid ? 90 : mat ? 200 : 70;
            p[1] = grid ? 140 : mat ? 225 : 72;
            p[2] = grid ? 120 : mat ? 215 : 80;
        }
    }
    const std::filesystem::path path = folder / "scan-cut-sample.png";
    return photo.SavePng(path) ? path : std::filesystem::path();
}

/// The wizard over the sample photo, in a fresh folder of its own that goes with everything in it.
void OpenScanCutWizard()
{
    std::error_code error;
    std::string folder = (std::filesystem::temp_directory_path(error) / "marlo-gallery-XXXXXX").native();
    if (::mkdtemp(folder.data()) == nullptr)
        return;
    CZM_FakeWorkspace workspace;
    {
        CZM_TalvoScanCutDialog dialog(workspace);
        dialog.SetSourcePath(WriteSamplePhoto(folder));
        (void)dialog.Run();
    }
    std::filesystem::remove_all(folder, error);
}

const bool registered = RegisterGalleryWindow({CZM_TalvoScanCutDialog::kWindowName, OpenScanCutWizard});

}  // namespace
