// How a user meets the windows of the CAD and cutter formats, for the window gallery: the plot
// file options with their defaults, and the batch FCM window as it opens.
#include "exchange/dialogs/talvo_batch_fcm_dialog.h"
#include "exchange/dialogs/talvo_export_plt_options_dialog.h"
#include "ui/testing/window_gallery.h"

namespace {

const bool registered = [] {
    RegisterGalleryWindow({"IDD_EXPORT_PLT_OPTIONS", [] {
                               CZM_TalvoExportOptions options;
                               CZM_TalvoExportPltOptionsDialog dialog(options);
                               (void)dialog.Run(nullptr);
                           }});
    RegisterGalleryWindow({"IDD_BATCH_FCM", [] {
                               CZM_TalvoBatchFcmDialog dialog;
                               (void)dialog.Run(nullptr);
                           }});
    return true;
}();

}  // namespace
