/*
 * Drives a QComboBox in two forms: a plain drop list, and an editable one whose line edit is
 * handed to a CZM_ControlEditBox. Methods fetch the bound widget anew and test it for null, so a
 * call on an unbound control changes nothing. Counts and positions are Qt's own, so a separator
 * takes up a position too. In the editable form OnAttach ties field_ to the line edit and has to
 * run before the text part is used.
 */
#include "ui/controls/control_drop_list.h"

#include "ui/base/localized_text.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// The mark is stored with the item itself, so it moves along when items before it are inserted or
// removed.
constexpr int kCustomDrawnRole = Qt::UserRole + 1;

QString FromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

QComboBox* CZM_ControlDropList::GetMenuHandle() const
{
    return WidgetAs<QComboBox>();
}

int CZM_ControlDropList::AddItem(std::string_view text, bool customDrawn)
{
    QComboBox* list = GetMenuHandle();
    if (list == nullptr) {
        return -1;
    }
    list->addItem(FromUtf8(text));
    if (customDrawn) {
        // addItem appends, so the new item sits at count() - 1: the third item gets its mark at
        // index 2.
        list->setItemData(list->count() - 1, true, kCustomDrawnRole);
    }
    return list->count();
}

int CZM_ControlDropList::AddItemById(StringId id, bool customDrawn)
{
    return AddItem(UiText(id), customDrawn);
}

int CZM_ControlDropList::AddSeparator()
{
    QComboBox* list = GetMenuHandle();
    if (list == nullptr) {
        return -1;
    }
    list->insertSeparator(list->count());
    return list->count();
}

int CZM_ControlDropList::InsertItem(std::string_view text, int position)
{
    QComboBox* list = GetMenuHandle();
    if (list == nullptr) {
        return -1;
    }
    // count() itself is a valid place and means append: with 3 items, 7 becomes 3 and -2 becomes
    // 0.
    position = std::clamp(position, 0, list->count());
    list->insertItem(position, FromUtf8(text));
    return position;
}

int CZM_ControlDropList::RemoveItem(int index)
{
    QComboBox* list = GetMenuHandle();
    if (list == nullptr) {
        return -1;
    }
    // Without this test an empty list would give std::clamp an upper bound of -1 below its lower
    // bound 0, which is undefined.
    if (list->count() > 0) {
        list->removeItem(std::clamp(index, 0, list->count() - 1));
    }
    return list->count();
}

bool CZM_ControlDropList::RemoveLast()
{
    if (QComboBox* list = GetMenuHandle(); list != nullptr && list->count() > 0) {
        list->removeItem(list->count() - 1);
    }
    return true;
}

bool CZM_ControlDropList::RemoveAll()
{
    QComboBox* list = GetMenuHandle();
    if (list == nullptr) {
        return false;
    }
    list->clear();
    return true;
}

int CZM_ControlDropList::GetCount() const
{
    QComboBox* list = GetMenuHandle();
    return list != nullptr ? list->count() : 0;
}

void CZM_ControlDropList::SetCurSel(int index)
{
    QComboBox* list = GetMenuHandle();
    if (list == nullptr || list->count() == 0) {
        return;
    }
    list->setCurrentIndex(std::clamp(index, 0, list->count() - 1));
}

int CZM_ControlDropList::GetCurSel(CZM_String* text) const
{
    QComboBox* list = GetMenuHandle();
    const int index = list != nullptr ? list->currentIndex() : -1;
    if (index >= 0 && text != nullptr) {
        *text = CZM_String(list->itemText(index).toStdString());
    }
    return index;
}

bool CZM_ControlDropList::IsCustomDrawn(int index) const
{
    QComboBox* list = GetMenuHandle();
    // An index outside the list yields an invalid QVariant, which toBool turns into false, as it
    // does for items that were not marked.
    return list != nullptr && list->itemData(index, kCustomDrawnRole).toBool();
}

bool CZM_ControlComboBox::Create(CZM_Dialog& dialog, std::uint32_t signature, const ZM_RECT& bounds,
                                 std::string_view title)
{
    if (!CZM_Control::Create(dialog, signature, bounds, title)) {
        return false;
    }
    auto* combo = new QComboBox;
    combo->setEditable(true);
    combo->setGeometry(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    if (!BindCreated(dialog, signature, combo)) {
        return false;
    }
    return OnAttach();
}

bool CZM_ControlComboBox::OnAttach()
{
    auto* combo = WidgetAs<QComboBox>();
    if (combo == nullptr) {
        return false;
    }
    // This comes first because it creates the line edit that setCompleter and SetControlRef below
    // work on.
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);  // typing never adds or picks an item
    combo->setCompleter(nullptr);
    if (!field_.SetControlRef(combo->lineEdit()) || !field_.OnAttach()) {
        return false;
    }
    // The list has the keyboard focus for its field (the field's focus proxy), so the keys that
    // are typed reach the list first.
    field_.FilterKeysOf(*combo);
    return true;
}

int CZM_ControlComboBox::AddItem(std::string_view text)
{
    auto* combo = WidgetAs<QComboBox>();
    if (combo == nullptr) {
        return -1;
    }
    // Adding an item to an empty editable list would select it and replace the typed text.
    const QString typed = combo->currentText();
    const int selected = combo->currentIndex();
    combo->addItem(FromUtf8(text));
    // With "13" typed and no item chosen, adding "12" to an empty list would leave index 0 and the
    // text "12". The index goes back to -1 first, since that clears the text, and "13" is put in
    // after it.
    if (selected < 0) {
        combo->setCurrentIndex(-1);
        combo->setEditText(typed);
    }
    return combo->count();
}

int CZM_ControlComboBox::AddItemById(StringId id)
{
    return AddItem(UiText(id));
}

bool CZM_ControlComboBox::RemoveAll()
{
    if (auto* combo = WidgetAs<QComboBox>()) {
        // clear() empties the line edit along with the items, so the typed text is saved and put
        // back; the selection ends at -1.
        const QString typed = combo->currentText();
        combo->clear();
        combo->setEditText(typed);
    }
    return true;
}

int CZM_ControlComboBox::GetCurSel() const
{
    auto* combo = WidgetAs<QComboBox>();
    return combo != nullptr ? combo->currentIndex() : -1;
}

bool CZM_ControlComboBox::GetInt(int& value) const
{
    if (field_.IsUnbound()) {
        return false;
    }
    value = field_.GetInt();
    return true;
}
