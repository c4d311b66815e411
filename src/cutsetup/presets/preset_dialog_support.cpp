/*
 * Small shared pieces for the preset dialogs: message boxes that ask or report over a given
 * window, and a helper that seats a field's spin arrows in its layout. The boxes share one
 * pattern, building a CZM_MessageBox and handing it to ShowById with its title, text and
 * arguments. AskReplace also reads an answer back through a callback. PlaceSpinArrows first
 * searches the nested layouts for the one that holds the field, then treats box and grid layouts
 * differently.
 */
#include "cutsetup/presets/preset_dialog_support.h"

#include "cutting/cutters/xml_access.h"
#include "foundation/strings/readable_name.h"
#include "ui/base/four_char_code.h"
#include "ui/controls/control_edit_box.h"
#include "ui/controls/control_little_arrows.h"
#include "ui/dialogs/message_box.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <memory>
#include <string>

#include "string_ids/cut_presets.h"
#include "string_ids/framework.h"

namespace preset_dialogs {

namespace {
constexpr std::size_t kShownNameBytes = 255;

/// The first bytes of a name that fit, never cutting a character in two.
std::string_view ShownName(std::string_view name)
{
    if (name.size() <= kShownNameBytes) {
        return name;
    }
    std::size_t end = kShownNameBytes;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the cut moves back until it stands on a
    // byte that starts a character. With a two-byte character at bytes 254 and 255, end goes from
    // 255 to 254 and the whole character is left out.
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) {
        --end;
    }
    return name.substr(0, end);
}
}  // namespace

std::int32_t AskReplace(QWidget* window, std::string_view name)
{
    // Cancel stands unless the callback overwrites it. The callback writes through a pointer to
    // this local, so the box must be finished by the time ShowById returns.
    std::int32_t answer = DialogResult::Cancel;
    auto box = std::make_unique<CZM_MessageBox>(window, MessageBoxFlag::YesNo | MessageBoxFlag::CautionIcon);
    box->SetCallback([](std::int32_t result, void* data) { *static_cast<std::int32_t*>(data) = result; },
                     &answer);
    CZM_MessageBox::ShowById(std::move(box), strings::PresetReplaceTitle, strings::PresetReplaceText,
                             {ShownName(name)});
    return answer;
}

void ReportMissingName(QWidget* window)
{
    CZM_MessageBox::ShowById(
        std::make_unique<CZM_MessageBox>(window, MessageBoxFlag::Ok | MessageBoxFlag::StopIcon),
        strings::AlertTitleError, strings::PresetNameMissing);
}

void ReportSaveFailure(QWidget* window, std::string_view folder)
{
    CZM_MessageBox::ShowById(
        std::make_unique<CZM_MessageBox>(window, MessageBoxFlag::Ok | MessageBoxFlag::StopIcon),
        strings::AlertTitleError, strings::PresetSaveFailed, {folder});
}

void TellFilesSetAside(QWidget* window)
{
    std::string files;
    for (const cutter_xml::SetAsideFile& file : cutter_xml::TakeFilesSetAside()) {
        files += "\n" + ReadableName(file.to.string());
    }
    if (files.empty()) {
        return;
    }
    CZM_MessageBox::ShowById(
        std::make_unique<CZM_MessageBox>(window, MessageBoxFlag::Ok | MessageBoxFlag::CautionIcon),
        strings::PresetFilesSetAsideTitle, strings::PresetFilesSetAside, {files});
}

StringId TypeText(bool draw)
{
    return draw ? strings::PresetTypeDraw : strings::PresetTypeCut;
}

namespace {
/// Finds the layout holding the widget, at any depth below the layout given.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget, int& index)
{
    // This ends the recursion, because an item that holds a widget or a spacer returns null from
    // layout().
    if (layout == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget) {
            index = i;
            return layout;
        }
        if (QLayout* found = LayoutHolding(item->layout(), widget, index)) {
            return found;
        }
    }
    return nullptr;
}
}  // namespace

void PlaceSpinArrows(CZM_ControlEditBox& field)
{
    QWidget* edit = field.GetWidget();
    QWidget* arrows = field.Arrows() != nullptr ? field.Arrows()->GetWidget() : nullptr;
    if (edit == nullptr || arrows == nullptr || edit->parentWidget() == nullptr) {
        return;
    }
    int index = -1;
    QLayout* holder = LayoutHolding(edit->parentWidget()->layout(), edit, index);
    if (auto* box = qobject_cast<QBoxLayout*>(holder)) {
        box->insertWidget(index + 1, arrows);
    } else if (auto* grid = qobject_cast<QGridLayout*>(holder)) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        // The cell has to be read before takeAt, which makes the index invalid. Deleting the taken
        // item frees the layout's wrapper and leaves the edit widget alive, so the pair can take
        // over the same cell and span.
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        delete grid->takeAt(index);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(2);
        pair->addWidget(edit);
        pair->addWidget(arrows);
        grid->addLayout(pair, row, column, rows, columns);
    }
    arrows->setFixedSize(13, 21);
}

std::string Millimetres(double value)
{
    return FormatFixed(value, 0, 2) + " mm";
}

}  // namespace preset_dialogs
