/*
 * Runs the firmware update dialog against a scripted device, so no cutter and no real firmware
 * file are needed. In both tests a script is handed to WhenModalOpens before the blocking Run; it
 * clicks through the dialog while Run is still on the stack, and the checks after Run read what
 * the device noted. The file chooser is replaced by a lambda, and the device judges a path by its
 * extension alone, so the paths used need not exist. The connect is expected off the window's
 * thread, which is why the device notes the thread it was called on and watches the progress for a
 * cancel.
 */
#include "cutsetup/controller/hpgl_firmware_update_dialog.h"

#include "cutting/cutters/cutter_settings.h"
#include "cutting/devices/device.h"
#include "foundation/progress/talvo_progress.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include "cutsetup/presets/message_box_answer.h"
#include "cutsetup/presets/test_cutter.h"

#include <QApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

using marlo::test::TestCutter;

namespace {

constexpr std::uint32_t kChoose = FourCharCode("bBin");
constexpr std::uint32_t kUpdate = FourCharCode("bUpd");
constexpr std::uint32_t kFileName = FourCharCode("sBin");

/// Takes files ending in ".bin" and notes the port timeout the transfer ran with. Its cutter
/// answers, never answers, or keeps the connect waiting until it is cancelled.
class FirmwareDevice final : public CZM_TalvoDevice {
public:
    // Answers makes ConnectForControl return true, Missing makes it return false at once, and
    // Silent holds it in its loop until the progress is cancelled and then also returns false.
    enum class Cutter { Answers, Missing, Silent };

    explicit FirmwareDevice(CZM_TalvoCutter& cutter) { SetCutter(&cutter); }
    bool CheckFirmwareFile(const std::filesystem::path& file) override { return file.extension() == ".bin"; }
    bool ConnectForControl(CZM_TalvoCutter* /*cutter*/, CZM_TalvoProgress* progress) override
    {
        connectedOnWindowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        // The bound only keeps a broken test from hanging: the cancel ends the wait long before.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // A null progress counts as not cancelled, so a Silent connect without one would run to
        // the bound.
        while (cutter == Cutter::Silent && !(progress && progress->Cancelled())
               && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelled = progress && progress->Cancelled();
        return cutter == Cutter::Answers;
    }
    bool UploadFirmware() override
    {
        ++uploads;
        // Read during the transfer, because the dialog changes the timeout for the upload and puts
        // it back afterwards; once Run has returned, the changed value is gone.
        timeoutDuringUpload = Settings()->serial.usbReadTimeoutMs;
        return succeeds;
    }
    Cutter cutter = Cutter::Answers;
    // False at first, so the first update fails; the script sets it to true before the second.
    bool succeeds = false;
    // Starts as true so that a connect that never ran fails the tests' EXPECT_FALSE instead of
    // passing unnoticed.
    bool connectedOnWindowThread = true;
    bool cancelled = false;
    int uploads = 0;
    // -1 marks that no upload has run.
    int timeoutDuringUpload = -1;
};

}  // namespace

TEST(FirmwareUpdateDialog, OnlyAnAcceptedFileEnablesUpdateAndAFailedTransferIsToldWithThePortRestored)
{
    TestCutter cutter(0);
    CZM_SerialSettings& port = cutter.Settings().serial;
    // Differs from the 10 expected during the upload, so a timeout that was left unrestored shows
    // up.
    port.usbReadTimeoutMs = 500;
    // Two flags are combined so that restoring just one of them would fail the comparison at the
    // end.
    port.flowControl
        = static_cast<std::uint32_t>(SerialFlow::XonXoff) | static_cast<std::uint32_t>(SerialFlow::RtsCts);
    FirmwareDevice device(cutter);
    CZM_TalvoHpglFirmwareUpdateDialog dialog(cutter, device);
    dialog.SetSettleTime(0);
    // What the chooser returns on its next call. The script changes it between clicks through the
    // captured reference; an empty optional stands for a chooser the user cancelled.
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
        // The answer has to be arranged before the click, since the click does not return until
        // the message box it raises is closed.
        marlo::test::AnswerNextMessageBox(true, &refused);
        d.Click(kChoose);
        EXPECT_FALSE(d.IsEnabled(kUpdate));
        EXPECT_EQ(d.Text(kFileName), "");
        // The refusal cleared the name and disabled Update, so the file must be chosen again
        // before the transfer can be tried.
        next = "/tmp/cutter-2.3.bin";
        d.Click(kChoose);
        marlo::test::AnswerNextMessageBox(true, &failed);
        d.Click(kUpdate);
        EXPECT_TRUE(d.Window()->isVisible()) << "a failed update leaves the dialog open";
        device.succeeds = true;
        marlo::test::AnswerNextMessageBox(true);
        d.Click(kUpdate);
    });
    // The script clicks neither OK nor Cancel: the Ok comes from the second update, whose success
    // closes the dialog.
    EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Ok);
    EXPECT_FALSE(refused.empty());
    EXPECT_FALSE(failed.empty());
    EXPECT_EQ(device.timeoutDuringUpload, 10);
    EXPECT_EQ(port.usbReadTimeoutMs, 500);
    EXPECT_EQ(port.flowControl,
              static_cast<std::uint32_t>(SerialFlow::XonXoff)
                  | static_cast<std::uint32_t>(SerialFlow::RtsCts));
    EXPECT_FALSE(device.connectedOnWindowThread);
}

TEST(FirmwareUpdateDialog, ACutterThatIsNotReachedIsSentNothingAndItsSlowConnectCanBeCancelled)
{
    // One body serves both ways of not being reached. They differ in how the wait ends: Missing
    // raises a message box, Silent needs a Cancel in the progress window.
    for (const FirmwareDevice::Cutter kind :
         {FirmwareDevice::Cutter::Missing, FirmwareDevice::Cutter::Silent}) {
        const bool silent = kind == FirmwareDevice::Cutter::Silent;
        TestCutter cutter(0);
        cutter.Settings().serial.usbReadTimeoutMs = 500;
        FirmwareDevice device(cutter);
        device.cutter = kind;
        CZM_TalvoHpglFirmwareUpdateDialog dialog(cutter, device);
        dialog.SetFileChooser(
            [](QWidget*) { return std::optional<std::filesystem::path>("/tmp/cutter-2.3.bin"); });
        std::string notFound;
        bool cancelOffered = false;
        CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
            d.Click(kChoose);
            // Either reaction is set up before Update is clicked, as the connect and whatever
            // window it opens run inside that click.
            if (silent) {
                // The Working window says the connect is under way; its Cancel ends the wait.
                CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& working) {
                    // The window offers its Cancel at its next poll of the waiting thread, which
                    // a busy machine may start late; the bound only keeps a broken test from
                    // hanging, as the device's does.
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                    while (!cancelOffered && std::chrono::steady_clock::now() < giveUp) {
                        QApplication::processEvents(QEventLoop::AllEvents, 10);
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                        cancelOffered = working.IsEnabled(CommonCommand::Cancel);
                    }
                    EXPECT_TRUE(working.Click(CommonCommand::Cancel));
                });
            } else {
                marlo::test::AnswerNextMessageBox(true, &notFound);
            }
            d.Click(kUpdate);
            EXPECT_TRUE(d.Window()->isVisible()) << silent;
            // A cutter that was not reached leaves the dialog open, so the script must close it
            // for Run to return.
            d.Click(CommonCommand::Cancel);
        });
        EXPECT_EQ(dialog.Run(nullptr), CommonCommand::Cancel) << silent;
        EXPECT_EQ(device.uploads, 0) << silent;
        EXPECT_FALSE(device.connectedOnWindowThread) << silent;
        EXPECT_EQ(cutter.Settings().serial.usbReadTimeoutMs, 500) << silent;
        // Comparing with silent checks both kinds at once: true is required for Silent and false
        // for Missing.
        EXPECT_EQ(device.cancelled, silent);
        EXPECT_EQ(cancelOffered, silent);
        EXPECT_EQ(notFound.empty(), silent) << "the cutter-not-found message: " << notFound;
    }
}
