// The publishing progress window: it goes by itself once its run finishes, shows what the run's
// thread tells it, and turns Stop into a request the run reads.
#include "online/dialogs/publish_progress_dialog.h"

#include "string_ids/publish_runs.h"
#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr std::uint32_t kStop = FourCharCode("bStp");

TEST(PublishProgressDialog, ARunThatFinishedBeforeTheWindowShowedStillEndsIt)
{
    CZM_TalvoPublishProgressDialog* self = nullptr;
    CZM_TalvoPublishProgressDialog dialog([&self] { self->SetFinished(true); });
    self = &dialog;
    dialog.SetPollInterval(20);
    EXPECT_EQ(dialog.Run(), DialogResult::Ok);
}

TEST(PublishProgressDialog, AThreadsCallsShowAndStopReachesTheRun)
{
    std::thread worker;
    CZM_TalvoPublishProgressDialog* self = nullptr;
    std::string shownStatus;
    bool stopEnabled = false;
    CZM_TalvoPublishProgressDialog dialog([&] {
        worker = std::thread([&] {
            self->SetCancelEnabled(true);
            self->SetStatusTextById(strings::PublishUploading);
            self->SetRange(0, 100);
            self->SetPosition(30);
            while (!self->IsCancelled()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            self->SetFinished(true);
        });
    });
    self = &dialog;
    dialog.SetPollInterval(20);
    CZM_DialogDriver::WhenModalOpens([&](CZM_DialogDriver& d) {
        QElapsedTimer clock;
        clock.start();
        while (dialog.GetPosition() != 30 && clock.elapsed() < 5000) {
            QApplication::processEvents();
        }
        QApplication::processEvents();
        shownStatus = d.Text(FourCharCode("sSta"));
        stopEnabled = d.IsEnabled(kStop);
        d.CloseBox();  // the run is still going: the window asks it to stop and stays
        d.Click(kStop);
    });
    EXPECT_EQ(dialog.Run(), DialogResult::Cancel);
    worker.join();
    EXPECT_EQ(shownStatus, CZM_String(strings::PublishUploading).str());
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(dialog.IsCancelled());
}

}  // namespace
