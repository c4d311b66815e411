#include "ui/menus/menu.h"

#include "ui/base/four_char_code.h"
#include "ui/base/localized_text.h"
#include "ui/dialogs/dialog.h"
#include "ui/resources/interface_file.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include <map>
#include <optional>

namespace {

constexpr char kMenus[] = ":/menus";
constexpr char kMenuIdProperty[] = "menuId";

std::vector<QPointer<QMenu>>& BarMenus()
{
    static std::vector<QPointer<QMenu>> menus;
    return menus;
}

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::optional<QJsonObject> ReadMenuFile(std::string_view name)
{
    const QString fileName = FromUtf8(name) + ".json";
    QString path = QString(kMenus) + "/" + fileName;
    for (const auto& folder : InterfaceSearchFolders()) {
        const QString candidate = QString::fromStdString(folder.string()) + "/" + fileName;
        if (QFileInfo::exists(candidate)) {
            path = candidate;
            break;
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qWarning("menu %s: %s", std::string(name).c_str(), error.errorString().toUtf8().constData());
        return std::nullopt;
    }
    return document.object();
}

/// The desktop's own keys for the commands that have them, by the names the menu files use.
std::optional<QKeySequence::StandardKey> StandardKeyNamed(const QString& name)
{
    using Key = QKeySequence::StandardKey;
    static const std::map<QString, Key> keys {
        {"New", Key::New},
        {"Open", Key::Open},
        {"Save", Key::Save},
        {"SaveAs", Key::SaveAs},
        {"Print", Key::Print},
        {"Quit", Key::Quit},
        {"Undo", Key::Undo},
        {"Redo", Key::Redo},
        {"Cut", Key::Cut},
        {"Copy", Key::Copy},
        {"Paste", Key::Paste},
        {"Delete", Key::Delete},
        {"SelectAll", Key::SelectAll},
        {"Deselect", Key::Deselect},
        {"Preferences", Key::Preferences},
        {"ZoomIn", Key::ZoomIn},
        {"ZoomOut", Key::ZoomOut},
        {"HelpContents", Key::HelpContents},
    };
    const auto found = keys.find(name);
    if (found == keys.end()) {
        return std::nullopt;
    }
    return found->second;
}

/// The item's own shortcuts first (the menu shows the first), then the desktop's standard keys
/// for the command. "shortcut" is one key sequence or a list of them.
QList<QKeySequence> ShortcutsOf(const QJsonObject& item)
{
    QList<QKeySequence> shortcuts;
    const QJsonValue own = item.value("shortcut");
    if (own.isArray()) {
        for (const auto& keys : own.toArray()) {
            shortcuts.append(QKeySequence(keys.toString()));
        }
    } else if (own.isString()) {
        shortcuts.append(QKeySequence(own.toString()));
    }
    if (item.contains("standardKey")) {
        const QString name = item.value("standardKey").toString();
        const std::optional<QKeySequence::StandardKey> standard = StandardKeyNamed(name);
        if (!standard) {
            qWarning("menu item: no standard key %s", name.toUtf8().constData());
            return shortcuts;
        }
        for (const QKeySequence& keys : QKeySequence::keyBindings(*standard)) {
            if (!shortcuts.contains(keys)) {
                shortcuts.append(keys);
            }
        }
    }
    return shortcuts;
}

QString TextOf(const QJsonObject& item)
{
    return QString::fromStdString(UiText(StringId(item.value("stringId").toInt())));
}

void FillMenu(QMenu& menu, const QJsonArray& items)
{
    for (const auto& value : items) {
        const QJsonObject item = value.toObject();
        if (item.value("separator").toBool()) {
            menu.addSeparator();
        } else if (item.contains("items")) {
            QMenu* sub = menu.addMenu(TextOf(item));
            FillMenu(*sub, item.value("items").toArray());
        } else {
            QAction* action = menu.addAction(TextOf(item));
            action->setData(QVariant::fromValue(
                quint32(FourCharCodeFromText(item.value("command").toString().toStdString()))));
            action->setShortcuts(ShortcutsOf(item));
            if (item.contains("checkable")) {
                action->setCheckable(item.value("checkable").toBool());
            }
            if (item.contains("icon")) {
                action->setIcon(LoadNamedIcon(item.value("icon").toString().toStdString()));
            }
        }
    }
}

/// A command chosen in the menu bar goes to the modal dialog in front, else to the bar's window.
void DeliverBarCommand(QMenuBar& bar, std::uint32_t command)
{
    QWidget* target = QApplication::activeModalWidget();
    if (target == nullptr) {
        target = bar.window();
    }
    for (QWidget* widget = target; widget != nullptr; widget = widget->parentWidget()) {
        if (CZM_Dialog* dialog = CZM_Dialog::FromRootWidget(widget)) {
            dialog->SendCommand(command);
            return;
        }
    }
}

}  // namespace

std::uint32_t MenuItemCommand(const QAction* action)
{
    return action != nullptr ? action->data().value<quint32>() : 0;
}

std::unique_ptr<QMenu> LoadMenuFile(std::string_view name)
{
    const std::optional<QJsonObject> file = ReadMenuFile(name);
    if (!file || !file->value("items").isArray()) {
        return nullptr;
    }
    auto menu = std::make_unique<QMenu>();
    menu->setObjectName(FromUtf8(name));
    FillMenu(*menu, file->value("items").toArray());
    return menu;
}

std::vector<std::string> MenuFileNames()
{
    std::vector<std::string> names;
    for (const QString& entry : QDir(kMenus).entryList({"*.json"}, QDir::Files, QDir::Name)) {
        names.push_back(QFileInfo(entry).completeBaseName().toStdString());
    }
    return names;
}

bool LoadMenuBarFromNib(std::string_view name, QMenuBar& bar)
{
    const std::optional<QJsonObject> file = ReadMenuFile(name);
    if (!file || !file->value("menus").isArray()) {
        return false;
    }
    bar.clear();
    BarMenus().clear();
    for (const auto& value : file->value("menus").toArray()) {
        const QJsonObject entry = value.toObject();
        QMenu* menu = bar.addMenu(TextOf(entry));
        menu->setProperty(kMenuIdProperty, entry.value("id").toInt());
        FillMenu(*menu, entry.value("items").toArray());
        BarMenus().emplace_back(menu);
    }
    QObject::connect(&bar, &QMenuBar::triggered, &bar, [&bar](QAction* action) {
        if (const std::uint32_t command = MenuItemCommand(action); command != 0) {
            DeliverBarCommand(bar, command);
        }
    });
    return true;
}

CZM_Menu::CZM_Menu(QMenu* menu)
    : chosen_(std::make_unique<TZM_Event<unsigned long>>())
    , menu_(menu)
{ }

CZM_Menu::~CZM_Menu() = default;

bool CZM_Menu::AttachById(int menuId)
{
    for (const QPointer<QMenu>& menu : BarMenus()) {
        if (menu && menu->property(kMenuIdProperty).toInt() == menuId) {
            menu_ = menu;
            return true;
        }
    }
    return false;
}

bool CZM_Menu::LoadFromNib(std::string_view name)
{
    std::unique_ptr<QMenu> menu = LoadMenuFile(name);
    if (!menu) {
        return false;
    }
    owned_ = std::move(menu);
    menu_ = owned_.get();
    return true;
}

void CZM_Menu::Detach()
{
    if (owned_ && menu_ == owned_.get()) {
        owned_.release()->deleteLater();  // somebody may still show it
    }
    menu_.clear();
}

int CZM_Menu::GetItemCount() const
{
    return menu_ ? int(menu_->actions().size()) : 0;
}

QAction* CZM_Menu::ItemAt(std::uint32_t key, bool byIndex) const
{
    if (!menu_) {
        return nullptr;
    }
    const QList<QAction*> items = menu_->actions();
    if (byIndex) {
        return key < std::uint32_t(items.size()) ? items[qsizetype(key)] : nullptr;
    }
    for (QAction* item : items) {
        if (MenuItemCommand(item) == key) {
            return item;
        }
    }
    return nullptr;
}

int CZM_Menu::FindCommand(std::uint32_t command) const
{
    if (!menu_) {
        return -1;
    }
    const QList<QAction*> items = menu_->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (MenuItemCommand(items[i]) == command) {
            return int(i);
        }
    }
    return -1;
}

bool CZM_Menu::GetSubMenu(int position, CZM_Menu& target) const
{
    QAction* item = position >= 0 ? ItemAt(std::uint32_t(position), true) : nullptr;
    if (item == nullptr) {
        return false;
    }
    if (QMenu* sub = item->menu()) {
        target.menu_ = sub;
    }
    return true;
}

QAction* CZM_Menu::MakeItem(std::uint32_t command, std::string_view text, std::uint32_t modifiers, char key)
{
    auto* item = new QAction(FromUtf8(text), menu_.data());
    item->setData(QVariant::fromValue(quint32(command)));
    if (key != 0) {
        QKeyCombination combination(Qt::Key(QChar(key).toUpper().unicode()));
        Qt::KeyboardModifiers held
            = (modifiers & MenuModifier::NoCommand) ? Qt::NoModifier : Qt::ControlModifier;
        if (modifiers & MenuModifier::Shift) {
            held |= Qt::ShiftModifier;
        }
        if (modifiers & MenuModifier::Option) {
            held |= Qt::AltModifier;
        }
        if (modifiers & MenuModifier::Control) {
            held |= Qt::MetaModifier;
        }
        item->setShortcut(QKeySequence(QKeyCombination(held, combination.key())));
    }
    return item;
}

bool CZM_Menu::InsertItem(int after, std::uint32_t command, std::string_view text, std::uint32_t modifiers,
                          char key, bool)
{
    if (!menu_) {
        return false;
    }
    const QList<QAction*> items = menu_->actions();
    const qsizetype at = std::clamp<qsizetype>(after + 1, 0, items.size());
    QAction* item = MakeItem(command, text, modifiers, key);
    menu_->insertAction(at < items.size() ? items[at] : nullptr, item);
    return true;
}

bool CZM_Menu::DeleteItem(std::uint32_t key, bool byIndex)
{
    QAction* item = ItemAt(key, byIndex);
    if (item == nullptr) {
        return false;
    }
    menu_->removeAction(item);
    if (item->parent() == menu_.data()) {
        delete item;
    }
    return true;
}

bool CZM_Menu::DeleteLastItem()
{
    const int count = GetItemCount();
    return count > 0 && DeleteItem(std::uint32_t(count - 1), true);
}

bool CZM_Menu::DeleteAllItems()
{
    if (menu_) {
        menu_->clear();
    }
    records_.clear();
    return true;
}

bool CZM_Menu::CheckItem(std::uint32_t key, bool byIndex, bool mark)
{
    QAction* item = ItemAt(key, byIndex);
    if (item == nullptr) {
        return false;
    }
    item->setCheckable(true);
    item->setChecked(mark);
    return true;
}

bool CZM_Menu::UncheckAllItems()
{
    if (menu_) {
        for (QAction* item : menu_->actions()) {
            item->setChecked(false);
        }
    }
    return true;
}

bool CZM_Menu::EnableItem(std::uint32_t key, bool byIndex, bool enable)
{
    if (!menu_) {
        return false;
    }
    if (byIndex) {
        QAction* item = ItemAt(key, true);
        if (item != nullptr) {
            item->setEnabled(enable);
        }
        return item != nullptr;
    }
    for (QAction* item : menu_->actions()) {
        if (MenuItemCommand(item) == key) {
            item->setEnabled(enable);
        }
    }
    return true;
}

bool CZM_Menu::SetItemText(std::string_view text, std::uint32_t key, bool byIndex)
{
    QAction* item = ItemAt(key, byIndex);
    if (item == nullptr) {
        return false;
    }
    item->setText(FromUtf8(text));
    return true;
}

bool CZM_Menu::SetItemTextString(const CZM_String& text, std::uint32_t key, bool byIndex)
{
    return SetItemText(text, key, byIndex);
}

bool CZM_Menu::SetItemTextById(StringId id, std::uint32_t key, bool byIndex)
{
    return SetItemText(UiText(id), key, byIndex);
}

bool CZM_Menu::IsItemChecked(std::uint32_t key, bool byIndex) const
{
    QAction* item = ItemAt(key, byIndex);
    return item != nullptr && item->isChecked();
}

bool CZM_Menu::IsItemEnabled(std::uint32_t key, bool byIndex) const
{
    QAction* item = ItemAt(key, byIndex);
    return item != nullptr && item->isEnabled() && menu_->isEnabled();
}

void CZM_Menu::BuildItemDrawList()
{
    const int count = GetItemCount();
    for (int i = 0; i < count; ++i) {
        records_.push_back(std::make_unique<MENU_ITEM_DRAW>());
    }
}

bool CZM_Menu::SetItemIcon(std::string_view fileName, int position)
{
    if (position < 0 || std::size_t(position) >= records_.size()) {
        return false;
    }
    MENU_ITEM_DRAW& record = *records_[std::size_t(position)];
    const bool loaded = record.icon.LoadFromFile(fileName, 0);
    if (QAction* item = ItemAt(std::uint32_t(position), true)) {
        item->setIcon(record.icon.HasIconRef() ? record.icon.IconRef()
                                               : QIcon(QPixmap::fromImage(record.icon.Image())));
    }
    return loaded;
}

std::int64_t CZM_Menu::TrackPopup(int x, int y, TZM_Event<unsigned long>::Handler handler)
{
    chosen_ = std::make_unique<TZM_Event<unsigned long>>();
    if (handler) {
        chosen_->Subscribe(std::move(handler));
    }
    if (!menu_) {
        return -1;
    }
    QAction* chosen = menu_->exec(QPoint(x, y));
    if (chosen == nullptr) {
        return -1;
    }
    const std::uint32_t command = MenuItemCommand(chosen);
    chosen_->Fire(command);
    return command;
}
