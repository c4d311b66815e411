// The interface file: every window of the program is a hand-laid Qt Designer file
// resources/windows/IDD_NAME.ui compiled into the program. Widgets carry their identity and their
// texts as dynamic properties, so one file serves every language:
//   sig           the control's four-character signature ("bSet")
//   dialogNumber  on the root: the number that, with a signature, names each control of the window
//   paneId        a user pane or placeholder {0, paneId}
//   stringId      the string id of the widget's text (window title, label, button, group, tab page)
//   tipId         the string id of its tool tip
//   stringIds     a combo box's item texts, as ids separated by commas
//   iconName      the base name of an icon in resources/icons (SVG, else PNG)
#pragma once

#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

inline constexpr char kSignatureProperty[] = "sig";
inline constexpr char kDialogNumberProperty[] = "dialogNumber";
inline constexpr char kPaneIdProperty[] = "paneId";
inline constexpr char kStringIdProperty[] = "stringId";
inline constexpr char kToolTipIdProperty[] = "tipId";
inline constexpr char kStringIdsProperty[] = "stringIds";
inline constexpr char kIconProperty[] = "iconName";

/// The handle start-up opens before loading windows and menus.
class CZM_NibLoader {
public:
    /// True when the program's windows can be read; a non-zero flag refuses without trying.
    bool Open(int flag = 0);
    bool IsOpen() const { return open_; }

private:
    bool open_ = false;
};

/// Folders searched before the built-in windows and icons: a language's own layouts, or a test's.
void AddInterfaceFolder(const std::filesystem::path& folder);
/// Every folder searched before the compiled-in files, in order.
std::vector<std::filesystem::path> InterfaceSearchFolders();

/// Builds the named window (without its ".ui"): the root widget of its file, the texts and icons
/// of its ids applied, and the window's dialog number given to every control. Null when no folder
/// holds the name or the file does not load. `makeRoot`, when given, builds the root widget itself
/// (a dialog uses it to make its own window class) from the root's class name.
using RootFactory = std::function<QWidget*(const QString& className, QWidget* parent)>;
std::unique_ptr<QWidget> LoadInterfaceWindow(std::string_view name, const RootFactory& makeRoot = {});

/// The names of every window the program carries, sorted.
std::vector<std::string> InterfaceWindowNames();

/// Sets the texts, tool tips and icons that the widgets at and below the root name by id.
void ApplyInterfaceTexts(QWidget* root);
/// Texts that window files lay into widgets without a string id, since the last call: they would
/// show in every language as they stand.
std::vector<std::string> TakeLiteralTexts();

/// The icon of a base name from resources/icons; a missing icon gives a null icon and is
/// remembered for the window gallery.
class QIcon;
class QString;
/// The path of an icon file (name with extension): in the extra folders, else in resources/icons;
/// empty when there is none.
QString FindIconFile(std::string_view fileName);
QIcon LoadNamedIcon(std::string_view name);
std::vector<std::string> TakeMissingIcons();

/// Registers the help shown by the Help menu. While the given help file exists nothing else is
/// registered and the result is true; the program has no other help book, so otherwise false.
bool RegisterHelpBook(const std::filesystem::path& helpFile);
