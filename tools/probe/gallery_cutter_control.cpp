// The gallery's way into the cutter-control windows. No cutter is plugged in while the gallery
// runs, so a stand-in device answers as a connected cutter of the reseller's family does.
#include "cutsetup/controller/hpgl_calibrate_dialog.h"
#include "cutsetup/controller/hpgl_calibrate_edit_dialog.h"
#include "cutsetup/controller/hpgl_firmware_update_dialog.h"
#include "cutsetup/controller/hpgl_replace_tool_dialog.h"
#include "cutsetup/controller/hpgl_set_origin_dialog.h"
#include "cutting/cutters/cutter_ostral.h"
#include "cutting/devices/hpgl_device.h"
#include "ui/testing/window_gallery.h"

#include <string>

namespace {

/// Connects at once and moves its head as told, sending nothing anywhere.
class StandInDevice final : public CZM_TalvoDeviceHpgl {
public:
    explicit StandInDevice(CZM_TalvoCutter& cutter) { SetCutter(&cutter); }
    bool ConnectForControl(CZM_TalvoCutter*, CZM_TalvoProgress*) override { return true; }
    void JogDown(int) override { SetHeadPosition(GetHeadStepsX(), GetHeadStepsY() + 50); }
    void JogRight(int) override { SetHeadPosition(GetHeadStepsX() + 50, GetHeadStepsY()); }
    bool CutTestCross() override { return true; }
};

const bool originRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoHpglSetOriginDialog::kWindowName), [] {
                                 // The cut settings' origin button, with the head jogged away from the start.
                                 CZM_TalvoCutter_Ostral cutter;
                                 StandInDevice device(cutter);
                                 device.SetHeadPosition(1016, 508);
                                 CZM_TalvoHpglSetOriginDialog dialog(device);
                                 (void)dialog.Run(nullptr);
                             }});

const bool toolRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoHpglReplaceToolDialog::kWindowName), [] {
                                 CZM_TalvoCutter_Ostral cutter;
                                 StandInDevice device(cutter);
                                 CZM_TalvoHpglReplaceToolDialog dialog(device);
                                 (void)dialog.Run(nullptr);
                             }});

const bool calibrateRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoHpglCalibrateDialog::kWindowName), [] {
                                 // Cutter > Calibrate, at its introduction.
                                 CZM_TalvoCutter_Ostral cutter;
                                 StandInDevice device(cutter);
                                 CZM_TalvoOstralCalibrateDialog dialog(device);
                                 (void)dialog.Run(nullptr);
                             }});

const bool editRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoHpglCalibrateEditDialog::kWindowName), [] {
                                 // The calibration's "Type Offsets" button.
                                 CZM_TalvoCutter_Ostral cutter;
                                 CZM_TalvoHpglCalibrateEditDialog dialog(cutter);
                                 (void)dialog.Run(nullptr);
                             }});

const bool firmwareRegistered
    = RegisterGalleryWindow({std::string(CZM_TalvoHpglFirmwareUpdateDialog::kWindowName), [] {
                                 CZM_TalvoCutter_Ostral cutter;
                                 StandInDevice device(cutter);
                                 CZM_TalvoHpglFirmwareUpdateDialog dialog(cutter, device);
                                 (void)dialog.Run(nullptr);
                             }});

}  // namespace
