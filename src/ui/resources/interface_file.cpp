/*
 * Builds windows from Qt Designer files, puts the current language's texts and icons on them, and
 * finds icon files by name. LoadInterfaceWindow picks the file, creates the widgets and passes the
 * tree to ApplyInterfaceTexts, which reads string ids and icon names from properties on the
 * widgets. Folders from AddInterfaceFolder are searched ahead of the compiled-in resources, so add
 * them before loading. Texts without an id and icons not found are collected until
 * TakeLiteralTexts and TakeMissingIcons hand them over.
 */
#include "ui/resources/interface_file.h"

#include "foundation/strings/localization.h"
#include "ui/base/localized_text.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QUiLoader>

#include <algorithm>
#include <mutex>
#include <set>

namespace {

constexpr char kBuiltInWindows[] = ":/windows";
constexpr char kBuiltInIcons[] = ":/icons";

// Searched in the order added, so the first folder that has a file wins. The list has no lock; use
// it from one thread at a time.
std::vector<std::filesystem::path>& ExtraFolders()
{
    static std::vector<std::filesystem::path> folders;
    return folders;
}

std::vector<std::string>& LiteralTexts()
{
    static std::vector<std::string> texts;
    return texts;
}

/// The text a widget shows of its own, for the widget kinds that show one.
QString OwnText(const QWidget* widget)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(widget)) {
        return label->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(widget)) {
        return group->title();
    }
    // Other kinds of widget yield an empty string, which ApplyText does not record.
    return widget->isWindow() ? widget->windowTitle() : QString();
}

std::vector<std::string>& MissingIcons()
{
    static std::vector<std::string> missing;
    return missing;
}

/// Hides Qt's library paths while it lives. The window loader's own constructor loads every
/// designer plug-in below those paths (the system's pull in the web engine and Qt Quick), before
/// clearPluginPaths could stop it; constructed first, this keeps them from loading at all.
class LibraryPathsHidden {
protected:
    LibraryPathsHidden()
        : paths_(QCoreApplication::libraryPaths())
    {
        // The path list belongs to the whole application, so paths_ must have saved it before this
        // line.
        QCoreApplication::setLibraryPaths({});
    }
    void RestoreLibraryPaths() const { QCoreApplication::setLibraryPaths(paths_); }

private:
    QStringList paths_;
};

/// Builds the root through the caller's factory and every other widget as Qt would.
class WindowLoader final : private LibraryPathsHidden, public QUiLoader {
public:
    explicit WindowLoader(const RootFactory& makeRoot)
        : makeRoot_(makeRoot)
    {
        // Base classes are built in the order listed, so the QUiLoader part is complete here and
        // the application can have its paths back. Swapping the two bases would defeat the hiding.
        RestoreLibraryPaths();
        clearPluginPaths();  // stock widgets only: never load designer plug-ins from the system
    }

    QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override
    {
        // Only the root is created without a parent. When the factory returns null, Qt builds the
        // root from its class name.
        if (parent == nullptr && makeRoot_) {
            if (QWidget* root = makeRoot_(className, parent)) {
                // The factory is not told the name, so it is set here, as Qt does for the widgets
                // it makes itself.
                root->setObjectName(name);
                return root;
            }
        }
        return QUiLoader::createWidget(className, parent, name);
    }

private:
    // Held by reference, so the factory must outlive the loader; the loader in LoadInterfaceWindow
    // is a local that ends before its argument.
    const RootFactory& makeRoot_;
};

/// The language's own layouts first, then the extra folders; the compiled-in windows come last.
std::vector<std::filesystem::path> WindowFolders()
{
    std::vector<std::filesystem::path> folders;
    // Without a language record, or with one that has no interface folder, only the extra folders
    // are returned.
    if (const CZM_LanguageRecord* language = GetLanguageRecord();
        language != nullptr && language->interface) {
        folders.push_back(*language->interface);
    }
    folders.insert(folders.end(), ExtraFolders().begin(), ExtraFolders().end());
    return folders;
}

QString FindWindowFile(std::string_view name)
{
    const QString file = QString::fromUtf8(name.data(), qsizetype(name.size())) + ".ui";
    // The first match wins and replaces the whole window; files of the same name are not merged.
    for (const auto& folder : WindowFolders()) {
        QString path = QString::fromStdString((folder / file.toStdString()).string());
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    const QString builtIn = QString(kBuiltInWindows) + "/" + file;
    return QFileInfo::exists(builtIn) ? builtIn : QString();
}

// Tells three cases apart: nullopt when the property is absent, an empty string when it is not a
// number, and otherwise the text of that id. ApplyText leaves the widget alone in the first case
// and blanks its text in the second.
std::optional<QString> TextOfProperty(const QWidget* widget, const char* property)
{
    const QVariant id = widget->property(property);
    if (!id.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    const unsigned number = id.toUInt(&ok);
    if (!ok) {
        return QString();
    }
    return QString::fromStdString(UiText(StringId(number)));
}

void ApplyText(QWidget* widget)
{
    const std::optional<QString> text = TextOfProperty(widget, kStringIdProperty);
    // Text typed straight into the layout stays on the widget and is recorded, so that it can be
    // reported as lacking an id.
    if (!text && !OwnText(widget).trimmed().isEmpty()) {
        LiteralTexts().push_back(OwnText(widget).toStdString());
    }
    if (text) {
        // Tested first, so a window gets a title whatever its class.
        if (widget->isWindow()) {
            widget->setWindowTitle(*text);
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setText(*text);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            label->setText(*text);
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            group->setTitle(*text);
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            edit->setPlaceholderText(*text);
        }
        // A tab page names its tab.
        if (auto* stack = widget->parentWidget()) {
            // QTabWidget keeps its pages in an inner stacked widget, so a page's tab widget is its
            // grandparent. indexOf gives -1 for a widget that is not a page.
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
                const int index = tabs->indexOf(widget);
                if (index >= 0) {
                    tabs->setTabText(index, *text);
                }
            }
        }
    }
    if (const std::optional<QString> tip = TextOfProperty(widget, kToolTipIdProperty)) {
        widget->setToolTip(*tip);
    }
    if (auto* combo = qobject_cast<QComboBox*>(widget)) {
        const QVariant ids = widget->property(kStringIdsProperty);
        // The listed ids replace any items from the layout, in their order: "12, 15,,18" gives
        // three items, since empty parts are skipped and spaces trimmed. A property that is
        // present but empty leaves the box empty.
        if (ids.isValid()) {
            combo->clear();
            for (const QString& id : ids.toString().split(',', Qt::SkipEmptyParts)) {
                combo->addItem(QString::fromStdString(UiText(StringId(id.trimmed().toInt()))));
            }
        }
    }
    const QVariant icon = widget->property(kIconProperty);
    if (icon.isValid()) {
        const QIcon image = LoadNamedIcon(icon.toString().toStdString());
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            button->setIcon(image);
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            // The pixmap is requested at the label's current size, at most 128 each way: a label
            // of 200 x 40 asks for 128 x 40.
            label->setPixmap(image.pixmap(label->size().boundedTo(QSize(128, 128))));
        } else {
            widget->setWindowIcon(image);
        }
    }
}

}  // namespace

bool CZM_NibLoader::Open(int flag)
{
    // This is a Qt resource path, so the test shows whether the windows are compiled into the
    // program. A non-zero flag always leaves the loader closed.
    open_ = flag == 0 && QDir(kBuiltInWindows).exists();
    return open_;
}

void AddInterfaceFolder(const std::filesystem::path& folder)
{
    ExtraFolders().push_back(folder);
}

std::vector<std::filesystem::path> InterfaceSearchFolders()
{
    return WindowFolders();
}

std::unique_ptr<QWidget> LoadInterfaceWindow(std::string_view name, const RootFactory& makeRoot)
{
    const QString path = FindWindowFile(name);
    if (path.isEmpty()) {
        return nullptr;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return nullptr;
    }
    WindowLoader loader(makeRoot);
    // Loaded without a parent, so the unique_ptr is the only owner; a file that Qt cannot parse
    // gives null.
    std::unique_ptr<QWidget> root(loader.load(&file));
    if (!root) {
        return nullptr;
    }
    const QVariant number = root->property(kDialogNumberProperty);
    // Copies the root's dialog number to the descendants that carry a signature property, so it
    // can be read from them directly. Without a number on the root nothing is copied.
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (widget->property(kSignatureProperty).isValid() && number.isValid()) {
            widget->setProperty(kDialogNumberProperty, number);
        }
    }
    ApplyInterfaceTexts(root.get());
    return root;
}

std::vector<std::string> InterfaceWindowNames()
{
    std::set<std::string> names;
    // Lists compiled-in windows only; one that exists just in a language or extra folder is not
    // named. The set returns the names sorted.
    for (const QString& entry : QDir(kBuiltInWindows).entryList({"*.ui"}, QDir::Files)) {
        names.insert(QFileInfo(entry).completeBaseName().toStdString());
    }
    return {names.begin(), names.end()};
}

void ApplyInterfaceTexts(QWidget* root)
{
    if (root == nullptr) {
        return;
    }
    // findChildren leaves out the root itself, so it is handled separately. The ids stay on the
    // widgets as properties, so this can run again on a finished window; texts without an id are
    // then recorded again.
    ApplyText(root);
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        ApplyText(widget);
    }
}

QString FindIconFile(std::string_view fileName)
{
    const QString file = QString::fromUtf8(fileName.data(), qsizetype(fileName.size()));
    // Unlike windows, icons are not looked for in the language's own folder.
    for (const auto& folder : ExtraFolders()) {
        QString path = QString::fromStdString(folder.string()) + "/" + file;
        if (QFileInfo::exists(path)) {
            return path;
        }
    }
    const QString builtIn = QString(kBuiltInIcons) + "/" + file;
    return QFileInfo::exists(builtIn) ? builtIn : QString();
}

QIcon LoadNamedIcon(std::string_view name)
{
    // The extension is the outer loop, so an SVG anywhere beats a PNG: a compiled-in "x.svg" is
    // chosen over "x.png" in an extra folder.
    for (const char* extension : {".svg", ".png"}) {
        const QString path = FindIconFile(std::string(name) + extension);
        if (!path.isEmpty()) {
            return QIcon(path);
        }
    }
    // Each failed lookup adds an entry, so a name may appear more than once.
    MissingIcons().emplace_back(name);
    return {};
}

std::vector<std::string> TakeLiteralTexts()
{
    // Empties the list as it returns it, so each entry is handed over once.
    return std::exchange(LiteralTexts(), {});
}

std::vector<std::string> TakeMissingIcons()
{
    return std::exchange(MissingIcons(), {});
}

bool RegisterHelpBook(const std::filesystem::path& helpFile)
{
    std::error_code error;
    // The error_code overload returns false instead of throwing when the path cannot be examined.
    return std::filesystem::exists(helpFile, error);
}
