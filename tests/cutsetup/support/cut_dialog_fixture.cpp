/*
 * Drives real modal windows from test code: work is queued or registered before a window opens and
 * runs while it is up, since the opening call returns only when the window ends. What was seen
 * stays in the host, the box watcher or the caller's struct for later checks. Squares give the
 * flow something to cut.
 */
#include "cut_dialog_fixture.h"

#include "cutting/layout/cut_job.h"
#include "document/page.h"
#include "objects/object_fixtures.h"

#include "ui/base/four_char_code.h"
#include "ui/testing/dialog_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace marlo::test::cut_dialog {

CZM_CutSettingsResult DialogHost::RunCutSettingsDialog(CZM_TalvoCutUI& flow)
{
    // A second call opens no dialog and records nothing: it leaves runs at 2 but results with one
    // entry.
    if (runs++ > 0) {
        return CZM_CutSettingsResult::Cancel;
    }
    CZM_TalvoCutSettings2Dialog dialog(flow, options);
    QTimer::singleShot(0, [this, &dialog] {
        if (script) {
            script(dialog);
        }
        // A script that already ended the dialog keeps its own result; otherwise this stops Run
        // from waiting for a user.
        if (dialog.IsRunning() && !dialog.IsClosing()) {
            dialog.EndWithResult(CZM_CutSettingsResult::Cancel);
        }
    });
    const CZM_CutSettingsResult result = dialog.Run(nullptr);
    results.push_back(result);
    subJobCounts.push_back(flow.GetCutJob().GetSubJobCount());
    return result;
}

Boxes::Boxes()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Read before the click, which may close the box. With no informative text, the entry
        // still ends in a space.
        texts.push_back((box->text() + " " + box->informativeText()).toStdString());
        QAbstractButton* accept = box->defaultButton();
        if (accept == nullptr && !box->buttons().isEmpty()) {
            accept = box->buttons().first();
        }
        if (accept != nullptr) {
            accept->click();
        }
    });
    timer_.start(5);
}

CZM_TalvoObject* AddSquare(CZM_FakeWorkspace& window, double left, double top, double size,
                           std::uint32_t color)
{
    constexpr double inch = CZM_TalvoObject::kUnitsPerInch;
    auto square = marlo::test::MakeRect(left * inch, top * inch, (left + size) * inch, (top + size) * inch);
    square->SetFillType(CZM_FillType::Color);
    square->SetFillColor(color);
    // Taken before the move empties the unique_ptr.
    CZM_TalvoObject* added = square.get();
    if (!window.GetCurrentPage()->AddLayer(std::move(square), CZM_LayerFlags::None, nullptr)) {
        return nullptr;
    }
    return added;
}

void WhenWorkingWindowOpens(WorkingWindowSeen& seen, bool cancel)
{
    CZM_DialogDriver::WhenModalOpens([&seen, cancel](CZM_DialogDriver& working) {
        constexpr std::uint32_t kStatus = FourCharCode("sSta");
        QElapsedTimer clock;
        clock.start();
        // Events must be pumped here for the window to progress; after five seconds the checks go
        // on with whatever it shows.
        while ((working.Text(kStatus).empty() || !working.IsEnabled(CommonCommand::Cancel))
               && clock.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        seen.status = working.Text(kStatus);
        const QWidget* pause = working.Find(FourCharCode("bPau"));
        // Relative to the window, so a hidden window does not itself make the button count as
        // hidden.
        seen.pauseShown = pause != nullptr && pause->isVisibleTo(working.Window());
        if (cancel) {
            // Stamped before the click, so time spent handling it counts.
            seen.cancelledAt = std::chrono::steady_clock::now();
            EXPECT_TRUE(working.Click(CommonCommand::Cancel));
        }
    });
}

}  // namespace marlo::test::cut_dialog
