/*
 * Walks all window files, opens each through its registered opener or as a plain dialog, and
 * gathers pictures, failures and notes into one report; the menu files are read afterwards.
 * ShowOne arms a watcher for a modal window, calls the opener, and falls back to comparing visible
 * windows when no modal one was caught. Missing controls, texts and icons are recorded elsewhere
 * while a window is built, so the records are emptied before each window and collected after its
 * picture. That order is what ties a fault to the right name.
 */
#include "ui/testing/window_gallery.h"

#include "foundation/strings/localization.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/dialog_scrolling.h"
#include "ui/menus/menu.h"
#include "ui/resources/interface_file.h"
#include "ui/testing/dialog_driver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>

#include <map>
#include <set>

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// The map is a local static, so it exists by the time of the first registration, even one made
// from a static initializer in another source file.
std::map<std::string, CZM_GalleryWindow>& Registry()
{
    static std::map<std::string, CZM_GalleryWindow> windows;
    return windows;
}

/// A plain dialog for windows whose class is not written yet.
class PlainDialog final : public CZM_Dialog { };

struct Capture {
    QPointer<QWidget> window;
    bool saved = false;
};

/// Saves the window's picture, checks its size, and closes it through its close box.
void TakePicture(QWidget* window, const std::string& name, const std::filesystem::path& folder,
                 CZM_GalleryReport& report)
{
    // Lets pending layout and paint events run, so that the window is measured and grabbed in its
    // settled state.
    QApplication::processEvents();
    // A window too large for the gallery's screen scrolls there: it is shown whole, as a screen
    // with room shows it, and its fit told by that size.
    if (const std::optional<QSize> whole = UnscrolledWindowSize(*window)) {
        window->resize(*whole);
        QApplication::processEvents();
    } else {
        window->adjustSize();
    }
    // Takes the larger of framed and bare size in each direction: 1370 x 760 and 1360 x 765 give
    // 1370 x 765, which is reported as too wide. Exactly 1366 x 768 still fits.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    if (size.width() > kScreenWidth || size.height() > kScreenHeight) {
        report.failures.push_back(name + ": " + std::to_string(size.width()) + " x "
                                  + std::to_string(size.height()) + " does not fit a 1366 x 768 screen");
    }
    const std::filesystem::path file = folder / (name + ".png");
    if (window->grab().save(QString::fromStdString(file.string()), "PNG")) {
        report.pictures.push_back(file.string());
    } else {
        report.failures.push_back(name + ": the picture could not be saved");
    }
}

void CollectFaults(const std::string& name, CZM_GalleryReport& report)
{
    for (const std::string& failure : TakeAttachFailures()) {
        // The recorded text has its own prefix up to a colon and a space; it is cut off so that
        // the line carries one name, as in "A: b" becoming "b".
        report.failures.push_back(name + ": " + failure.substr(failure.find(':') + 2));
    }
    for (const StringId id : TakeMissingUiTexts()) {
        report.failures.push_back(name + ": no text for string id " + std::to_string(IdNumber(id)));
    }
    for (const std::string& icon : TakeMissingIcons()) {
        report.failures.push_back(name + ": no icon \"" + icon + "\"");
    }
    for (const std::string& text : TakeLiteralTexts()) {
        report.failures.push_back(name + ": text without a string id: \"" + text + "\"");
    }
}

std::set<QWidget*> VisibleWindows()
{
    std::set<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible()) {
            windows.insert(widget);
        }
    }
    return windows;
}

void ShowOne(const std::string& name, const std::function<void()>& open, const std::filesystem::path& folder,
             CZM_GalleryReport& report)
{
    // The results are dropped on purpose: whatever was recorded before this window must not be
    // reported under its name.
    TakeAttachFailures();
    TakeMissingUiTexts();
    TakeMissingIcons();
    TakeLiteralTexts();
    // Taken before the opener runs, so that a window it leaves showing can be told from those
    // already there.
    const std::set<QWidget*> before = VisibleWindows();
    // Shared and captured by value, since the watcher can outlive this call; the locals captured
    // by reference may be touched only while the flag is still false.
    auto captured = std::make_shared<bool>(false);
    CZM_DialogDriver::WhenModalOpens(
        [&, captured](CZM_DialogDriver& driver) {
            // A window taken without a modal loop leaves this watcher running past its turn: it
            // must not take the next window (nor touch this call's locals, gone by then).
            if (*captured) {
                return;
            }
            *captured = true;
            TakePicture(driver.Window(), name, folder, report);
            CollectFaults(name, report);
            // Closing the window ends its modal loop, which lets the open() call below return.
            driver.CloseBox();
        },
        3000);
    // For a modal window this blocks until the script above has run, so the watcher has to be
    // armed first.
    open();
    if (!*captured) {
        // A window that opens without a modal loop: the newest visible window is it.
        for (QWidget* window : VisibleWindows()) {
            if (before.count(window) == 0) {
                *captured = true;
                TakePicture(window, name, folder, report);
                CollectFaults(name, report);
                window->close();
                break;
            }
        }
    }
    // Neither route found a window; the faults recorded during the attempt are still collected, as
    // they may tell why.
    if (!*captured) {
        report.failures.push_back(name + ": the window did not open");
        CollectFaults(name, report);
    }
    // Let windows closed above go before the next one opens.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 30) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

void ReadMenus(CZM_GalleryReport& report)
{
    for (const std::string& name : MenuFileNames()) {
        TakeMissingUiTexts();
        TakeMissingIcons();
        CZM_Menu menu;
        // A file is tried as a menu first and as a menu bar second; only one that reads as neither
        // is a failure.
        if (!menu.LoadFromNib(name)) {
            QMenuBar bar;
            if (!LoadMenuBarFromNib(name, bar)) {
                report.failures.push_back(name + ": the menu file does not read");
            }
        }
        CollectFaults(name, report);
    }
}

}  // namespace

void RegisterFrameworkGalleryWindows();

bool RegisterGalleryWindow(CZM_GalleryWindow window)
{
    // Copied before the move, because the name serves as the map's key and also stays inside the
    // moved entry.
    std::string name = window.name;
    // The first registration of a name wins: emplace leaves an existing entry alone, and the
    // result is then false.
    return Registry().emplace(std::move(name), std::move(window)).second;
}

CZM_GalleryReport RunWindowGallery(const std::filesystem::path& folder)
{
    // Has to come before the registry is compared with the window files, or these windows would
    // count as having no class.
    RegisterFrameworkGalleryWindows();
    CZM_GalleryReport report;
    std::error_code error;
    // An error here does not stop the run; if the folder cannot be written, each picture that
    // fails to save is reported.
    std::filesystem::create_directories(folder, error);
    const std::vector<std::string> windows = InterfaceWindowNames();
    const std::set<std::string> known(windows.begin(), windows.end());
    for (const auto& [name, entry] : Registry()) {
        // The two mismatches weigh differently: an opener without a window file is a failure, a
        // window file without an opener only a note.
        if (known.count(name) == 0) {
            report.failures.push_back(name + ": no window file");
        }
    }
    for (const std::string& name : windows) {
        const auto found = Registry().find(name);
        if (found != Registry().end()) {
            ShowOne(name, found->second.open, folder, report);
            continue;
        }
        report.notes.push_back(name + ": no class registered; shown as a plain window");
        ShowOne(
            name,
            [&name] {
                PlainDialog dialog;
                // The number comes from the window file itself; a window without that property
                // yields an invalid variant, and toInt() then gives 0.
                const QVariant number = LoadInterfaceWindow(name)->property(kDialogNumberProperty);
                dialog.DoModal(name, nullptr, number.toInt());
            },
            folder, report);
    }
    ReadMenus(report);
    return report;
}
