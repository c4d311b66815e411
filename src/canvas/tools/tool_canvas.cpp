// The keyboard's state as the canvas and its tools ask for it, whatever event is being handled.
#include "canvas/tools/tool_canvas.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {

/// Whether the space bar is held, as seen by the program-wide key watch.
bool spaceDown = false;

/// Follows the space bar for the whole program. Auto-repeated presses and releases are not
/// changes of the key's state and are ignored.
class SpaceKeyWatch final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->key() == Qt::Key_Space && !key->isAutoRepeat()) {
                spaceDown = type == QEvent::KeyPress;
            }
        } else if (type == QEvent::ApplicationDeactivate) {
            spaceDown = false;  // the release may go to another program
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

bool CZM_TalvoToolCanvas::IsShiftKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

bool CZM_TalvoToolCanvas::IsControlKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::MetaModifier);
}

bool CZM_TalvoToolCanvas::IsCommandKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool CZM_TalvoToolCanvas::IsOptionKeyDown()
{
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

bool CZM_TalvoToolCanvas::IsSpaceKeyDown()
{
    return spaceDown;
}

void CZM_TalvoToolCanvas::InstallKeyWatch()
{
    static bool installed = false;
    if (installed || QCoreApplication::instance() == nullptr) {
        return;
    }
    // Owned by the application object, which outlives every canvas.
    QCoreApplication::instance()->installEventFilter(new SpaceKeyWatch(QCoreApplication::instance()));
    installed = true;
}
