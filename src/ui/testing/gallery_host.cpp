/*
 * Runs a nested event loop around a window that has none of its own, until a close or hide event
 * ends it. A pane is first laid into a temporary host window, which then takes the same route.
 */
#include "ui/testing/gallery_host.h"

#include "ui/dialogs/dialog.h"

#include <QEvent>
#include <QEventLoop>
#include <QVBoxLayout>
#include <QWidget>

namespace {

/// Ends its loop when the watched window is closed or hidden.
class CloseWatcher final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close || event->type() == QEvent::Hide) {
            loop.quit();
        }
        return false;
    }

    QEventLoop loop;
};

}  // namespace

void RunUntilClosed(QWidget* window)
{
    CloseWatcher watcher;
    // Set before show(), because Qt does not apply a change of modality to a window that already
    // shows.
    window->setWindowModality(Qt::ApplicationModal);
    window->installEventFilter(&watcher);
    window->show();
    watcher.loop.exec();
    window->removeEventFilter(&watcher);
}

void ShowPaneUntilClosed(CZM_Dialog& pane, int width, int height)
{
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pane.GetPaneView());
    pane.GetPaneView()->show();
    host.resize(width, height);
    RunUntilClosed(&host);
    // The host deletes its child widgets as it goes out of scope, so the pane's view has to leave
    // it first.
    pane.GetPaneView()->setParent(nullptr);
}
