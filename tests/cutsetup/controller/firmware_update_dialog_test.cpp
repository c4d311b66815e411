#include "cutsetup/controller/hpgl_firmware_update_dialog.h"

#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"
#include "cutsetup/presets/test_cutter.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using marlo::test::TestCutter;

namespace {

constexpr std::uint32_t kChoose = FourCharCode("bBin");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");
constexpr std::uint32_t kFileName = FourCharCode("sBin");

/// Takes files ending in ".bin" and notes the port timeout the transfer ran with.
class FirmwareDevice final : public CZM_TalvoDevice {
public:
    explicit FirmwareDevice(CZM_TalvoCutter& cutter) { SetCutter(&cutter); }
    bool CheckFirmwareFile(const std::filesystem::path& file) override { return file.extension() == ".bin"; }
    bool UploadFirmware() override
    {
        timeoutDuringUpload = Settings()->serial.usbReadTimeoutMs;
        return succeeds;
    }
    bool succeeds = false;
    int timeoutDuringUpload = -1;
};

}  // namespace

TEST(FirmwareUpdateDialog, OnlyAnAcceptedFileEnablesUpdateAndAFailedTransferIsToldWithThePortRestored)
{
    TestCutter cutter(0);
    CZM_SerialSettings& port = cutter.Settings().serial;
    port.usbReadTimeoutMs = 500;
    port.flowControl
        = static_cast<std::uint32_t>(SerialFlow::XonXoff) | static_cast<std::uint32_t>(SerialFlow::RtsCts);
    FirmwareDevice device(cutter);
    CZM_TalvoHpglFirmwareUpdateDialog dialog(cutter, device);
    dialog.SetSettleTime(0);
    std::optional<std::filesystem::path> next;
    dialog.SetFileChooser([&](QWidget*) { return next; });
    std::string refused;
    std::string failed;
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        EXPECT_FALSE(d.IsEnabled(kUpdate));
        next = "/tmp/cutter-2.3.bin";
        d.Click(kChoose);
        EXPECT_TRUE(d.IsEnabled(kUpdate));
        EXPECT_EQ(d.Text(kFileName), "/tmp/cutter-2.3.bin");
        next.reset();
        d.Click(kChoose);  // cancelled: nothing changes
        EXPECT_TRUE(d.IsEnabled(kUpdate));
        next = "/tmp/readme.txt";
        marlo::test::AnswerNextMessageBox(true, &refused);
        d.Click(kChoose);
        EXPECT_FALSE(d.IsEnabled(kUpdate));
        EXPECT_EQ(d.Text(kFileName), "");
        next = "/tmp/cutter-2.3.bin";
        d.Click(kChoose);
        marlo::test::AnswerNextMessageBox(true, &failed);
        d.Click(kUpdate);
        EXPECT_TRUE(d.Window()->isVisible()) << "a failed update leaves the dialog open";
        device.succeeds = true;
        marlo::test::AnswerNextMessageBox(true);
        d.Click(kUpdate);
    });
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_FALSE(refused.empty());
    EXPECT_FALSE(failed.empty());
    EXPECT_EQ(device.timeoutDuringUpload, 10);
    EXPECT_EQ(port.usbReadTimeoutMs, 500);
    EXPECT_EQ(port.flowControl,
              static_cast<std::uint32_t>(SerialFlow::XonXoff)
                  | static_cast<std::uint32_t>(SerialFlow::RtsCts));
}
