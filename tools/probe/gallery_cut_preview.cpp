// The gallery's way into the cut preview's windows: the preview options dialog as the Cutter menu
// opens it, and the floating options window of the canvas's preview.
#include "cutsetup/preview/talvo_preview_options_dialog.h"
#include "cutsetup/preview/talvo_preview_options_dialog4.h"
#include "foundation/preferences/preferences.h"
#include "ui/testing/window_gallery.h"

#include <QTimer>

#include <memory>
#include <string>

namespace {

const bool optionsRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoPreviewOptionsDialog::kWindowName), [] {
                                 CZM_Preferences preferences;
                                 CZM_TalvoPreviewOptionsDialog dialog(preferences);
                                 (void)dialog.Run(nullptr);
                             }});

/// The floating window opens without a modal loop, as the preview opens it; the gallery takes the
/// newest window and closes it, and the window goes once its close has returned.
std::unique_ptr<CZM_TalvoPreviewOptionsDialog4> floating;

const bool floatingRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoPreviewOptionsDialog4::kWindowName), [] {
                                 static CZM_Preferences preferences;
                                 floating = std::make_unique<CZM_TalvoPreviewOptionsDialog4>(
                                     preferences,
                                     CZM_TalvoPreviewOptionsDialog4::Actions {
                                         {}, [] { QTimer::singleShot(0, [] { floating.reset(); }); }});
                                 (void)floating->Open(nullptr);
                             }});

}  // namespace
